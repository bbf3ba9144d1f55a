/*
 * Connects MIDI file export and import to playback and note entry through one service object and
 * two function pointers. The services forward to playback functions, and Walk turns the
 * performance walk into a callback that receives voice, column, line and repeat arrival.
 */
#include "app/midi_file_services.h"

#include "app/file_commands.h"
#include "input/note_entry.h"
#include "midi/midi_export_port.h"
#include "midi/midi_converter.h"
#include "midi/midi_import.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace notarion {

namespace {

class PlaybackExportServices : public MidiExportServices {
public:
    void CompileForExport() override { CompilePlayOrder(kCompileExport); }
    void AssignChannels() override { AssignMidiChannels(); }
    int32_t VoiceChannel(int32_t voice) override {
        // Voices outside 1 to 32 get channel 0 instead of reading past the table's used range.
        return voice >= 1 && voice <= 32 ? gVoiceChannel[voice] : 0;
    }
    bool Walk(const std::function<void(int32_t, int32_t, int32_t, bool)>& visit) override {
        struct Sink : WalkSink {
            const std::function<void(int32_t, int32_t, int32_t, bool)>* visit;
            void Visit(int32_t voice, int32_t column, int32_t line) override {
                (*visit)(voice, column, line, TakeRepeatArrival(voice));
            }
        } sink;
        sink.visit = &visit;
        return WalkPerformance(sink, 1, WalkEnd::LastLine) == WalkResult::Complete;
    }
    bool MeasureEndOnly(int32_t voice) override { return IsMeasureEndVisit(voice); }
    bool PlayedOnThisPass(int32_t voice, int32_t column, int32_t line) override {
        // The qualifier reaches the free function; without it the member would call itself
        // endlessly.
        return notarion::PlayedOnThisPass(voice, column, line);
    }
    bool PassArrivedByJump(int32_t voice) override { return notarion::PassArrivedByJump(voice); }
};

}  // namespace

void InstallMidiFileServices() {
    // Static, because the pointer handed over on the next line must stay valid after this function
    // returns.
    static PlaybackExportServices services;
    SetMidiExportServices(&services);
    ReadMidiFileForImport = &ImportMidiFile;
    gOrderConvertedChord = &NormalizeWrittenChord;
}

}  // namespace notarion
