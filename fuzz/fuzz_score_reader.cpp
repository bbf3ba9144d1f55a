// Feeds arbitrary bytes to the score reader, as a score (mode 0) and as a template (mode -1), in
// the shared test world: its hooks (message boxes answer OK or Yes, the design's fonts, a private
// data folder) and its reset, once, before the first input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "platform/screen.h"
#include "support/test_world.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace {

notarion::testworld::Hooks& World() {
    static notarion::testworld::Hooks* hooks = [] {
        auto* h = new notarion::testworld::Hooks;
        notarion::testworld::ResetWorld();
        return h;
    }();
    return *hooks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The boxes of one input are not kept: memory stays flat over a long run.
    World().boxes.boxes.shown.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", -1);
    if (notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", 0)) notarion::ResetDocument();
    return 0;
}
