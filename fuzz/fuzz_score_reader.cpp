// Feeds arbitrary bytes to the score reader, as a score (mode 0) and as a template (mode -1), in
// the shared test world: its hooks (message boxes answer OK or Yes, the design's fonts, a private
// data folder) and its reset, once, before the first input. A score it reads must be written as a
// file that it reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/codec.h"
#include "base/numeric.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "model/settings.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The boxes of one input are not kept: memory stays flat over a long run.
    World().boxes.boxes.shown.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", -1);
    if (notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", 0)) {
        const int32_t last =
            notarion::RoundToLong(notarion::gSettingsFloats[notarion::kSettingLastLine]);
        const std::string written =
            notarion::EncodeGb18030(notarion::ScoreFileText(u"/fuzz/input.mjp", 0, last, false));
        notarion::ResetDocument();
        if (!notarion::ReadScoreBytes(written, u"/fuzz/input.mjp", 0)) std::abort();
        notarion::ResetDocument();
    }
    return 0;
}
