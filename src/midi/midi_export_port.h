#pragma once
// What the MIDI file writer needs of the play-order compiler and its performance walk, which
// live in a peer layer: the application installs the real services, tests may install their own.
#include <cstdint>
#include <functional>

namespace notarion {

class MidiExportServices {
public:
    virtual ~MidiExportServices() = default;
    // Compiles the whole score in export mode: entry lengths in thousandths of the written
    // value, gates in eighths.
    virtual void CompileForExport() = 0;
    // Assigns the voices their channels; then the channel 0..15 of voice 1..32.
    virtual void AssignChannels() = 0;
    virtual int32_t VoiceChannel(int32_t voice) = 0;
    // Walks voices 1..gVoiceCount in performance order to the score's last line (the empty
    // measures after the music are rests of the file), one call per visited cell; the flag is
    // true on the first cell after a repeat jump, whose barlines and jump marks do not count.
    // False when the walk had to be stopped (a score whose marks loop).
    virtual bool Walk(const std::function<void(int32_t voice, int32_t column, int32_t line,
                                               bool afterRepeat)>& visit) = 0;
    // During a visit of the walk: true when the cell is the barline a jump of the voice leaves
    // from, of which only the silence that fills the measure it closes counts.
    virtual bool MeasureEndOnly(int32_t /*voice*/) { return false; }
    // During a visit of the walk: true when the voice's current pass (from the start, or from
    // where its last jump arrived) has played the cell at (column, line).
    virtual bool PlayedOnThisPass(int32_t /*voice*/, int32_t /*column*/, int32_t /*line*/) { return true; }
    // During a visit of the walk: true when the voice's current pass began where a jump arrived.
    virtual bool PassArrivedByJump(int32_t /*voice*/) { return true; }
};

// The services in use; nullptr until the application installs them.
MidiExportServices* CurrentMidiExportServices();
void SetMidiExportServices(MidiExportServices* services);

class ScopedMidiExportServices {
public:
    explicit ScopedMidiExportServices(MidiExportServices* services)
        : saved_(CurrentMidiExportServices()) {
        SetMidiExportServices(services);
    }
    ~ScopedMidiExportServices() { SetMidiExportServices(saved_); }
    ScopedMidiExportServices(const ScopedMidiExportServices&) = delete;
    ScopedMidiExportServices& operator=(const ScopedMidiExportServices&) = delete;

private:
    MidiExportServices* saved_;
};

}  // namespace notarion
