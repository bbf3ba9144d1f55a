// Feeds arbitrary bytes to the ABC import in the shared test world (message boxes answer OK,
// a private data folder), each into a fresh one-voice numbered score. A refused text must leave
// the score without a note; an accepted one must enter exactly the notes it parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/abc_reader.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "support/test_world.h"

namespace {

notarion::testworld::Hooks& World() {
    static notarion::testworld::Hooks* hooks = [] {
        auto* h = new notarion::testworld::Hooks;
        notarion::testworld::ResetWorld();
        return h;
    }();
    return *hooks;
}

size_t CountNotes() {
    using namespace notarion;
    size_t notes = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n)
                if (CellItem(column, line, n)->code == kCodeJianpuNote) ++notes;
        }
    return notes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace notarion;
    World().boxes.boxes.shown.clear();
    testworld::ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const AbcTune tune = ParseAbcText(bytes);
    EntryCursor cursor{gFirstNoteColumn, 0};
    const bool imported = ImportAbcText(bytes, cursor);
    const size_t notes = CountNotes();
    if (!imported && notes != 0) std::abort();
    if (imported && notes != tune.notes.size()) std::abort();
    return 0;
}
