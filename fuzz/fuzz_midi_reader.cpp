// Feeds arbitrary bytes to the MIDI file reader and, for a file it accepts, to the converter in
// the shared test world (its hooks and its reset, once, before the first input). A converted
// score must export as a file that the reader accepts again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/midi_file_services.h"
#include "files/new_score.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "support/test_world.h"

namespace {

notarion::testworld::Hooks& World() {
    static notarion::testworld::Hooks* hooks = [] {
        auto* h = new notarion::testworld::Hooks;
        notarion::testworld::ResetWorld();
        notarion::InstallMidiFileServices();
        return h;
    }();
    return *hooks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World().boxes.boxes.shown.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const notarion::MidiReadResult read = notarion::ParseMidiBytes(bytes);
    if (!read.data) return 0;
    // Conversion grows the score with the file's length: keep the inputs it takes small.
    int64_t notes = 0;
    for (const auto& t : read.data->tracks) notes += static_cast<int64_t>(t.events.size());
    if (notes > 4000) return 0;
    const notarion::MidiConversion done = notarion::ConvertMidiToScore(*read.data, {});
    if (done.ok) {
        const auto written = notarion::BuildMidiFileBytes();
        if (written && !notarion::ParseMidiBytes(*written).data) std::abort();
    }
    notarion::ResetDocument();
    return 0;
}
