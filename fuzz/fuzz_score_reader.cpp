// Feeds arbitrary bytes to the score reader, as a score (mode 0) and as a template (mode -1), in
// the shared test world: its hooks (message boxes answer OK or Yes, the design's fonts, a private
// data folder) and its reset, once, before the first input. A score it reads (also what a file
// cut short keeps) is laid out by the reader, then drawn on a recording page and compiled and
// walked for playback as any open score is; it must be written as a file that it reads again
// whole (a text the program wrote is never cut short or damaged), and that score, drawn and
// played the same way, must be written as the same text. The question about empty systems at a
// score's end is answered Yes when the input is read, so that the clean-up that removes them
// (and moves the final barline to the new last system) runs, and No when the written score is
// read again, so that the second read finds the score the first one kept.
// A failure may depend on what earlier inputs left behind: with NOTARION_FUZZ_KEEP_LAST set to a
// folder, the last inputs are kept, and before the target aborts they are written there oldest
// first (input-00, input-01, …) with the text that did not read back or did not come back the
// same (written.mjp, and written-again.mjp as it came back), so that the sequence can be run
// again in order (fuzz_score_reader <folder>/input-*).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "base/codec.h"
#include "base/numeric.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "model/settings.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "support/test_world.h"
#include "texts/global_texts.h"

namespace {

// The world's scripted boxes, but for the question about empty systems at the end of a score
// that was read: answered `emptySystemsAnswer`. The clean-up does not always settle in one pass,
// so a Yes when the written score is read again would give it another score to write.
class EmptySystemsAnswered : public notarion::MessageBoxes {
public:
    explicit EmptySystemsAnswered(notarion::MessageBoxes& others) : others_(others) {}
    int Show(std::u16string_view text, std::u16string_view title, notarion::MsgButtons buttons,
             notarion::MsgIcon icon) override {
        if (!title.empty() && title == notarion::gMsgExtraEmptyRows) return emptySystemsAnswer;
        return others_.Show(text, title, buttons, icon);
    }
    int emptySystemsAnswer = notarion::kAnswerNo;

private:
    notarion::MessageBoxes& others_;
};

EmptySystemsAnswered* gBoxes = nullptr;

notarion::testworld::Hooks& World() {
    static notarion::testworld::Hooks* hooks = [] {
        auto* h = new notarion::testworld::Hooks;
        notarion::testworld::ResetWorld();
        static EmptySystemsAnswered boxes(h->boxes.boxes);
        notarion::SetMessageBoxes(&boxes);
        gBoxes = &boxes;
        return h;
    }();
    return *hooks;
}

// The open score as a save writes it.
std::string WrittenScore() {
    const int32_t last = notarion::RoundToLong(notarion::gSettingsFloats[notarion::kSettingLastLine]);
    return notarion::EncodeGb18030(notarion::ScoreFileText(u"/fuzz/input.mjp", 0, last, false));
}

// Draws the current page of the open score on a recording page, and compiles and walks the
// score for playback.
void DrawAndPlay() {
    static notarion::RecordingDevice page;
    notarion::OutputDevice* const saved = notarion::gPic0;
    notarion::gPic0 = &page;
    notarion::gDrawingToPrint = 0;
    int32_t a = 0, b = 0, c = 0, p = 0;
    notarion::RedrawPage(a, b, c, p);
    page.ClearCalls();
    notarion::gPic0 = saved;
    notarion::CompilePlayOrder(notarion::kCompilePlayback);
    notarion::BuildPlaybackQueues();
    notarion::ResetPlaybackQueues();
}

// The last inputs, kept only when NOTARION_FUZZ_KEEP_LAST names a folder.
class LastInputs {
public:
    static constexpr size_t kKept = 64;

    LastInputs() {
        const char* folder = std::getenv("NOTARION_FUZZ_KEEP_LAST");
        if (folder != nullptr && *folder != '\0') folder_ = folder;
    }
    void Add(std::string_view bytes) {
        if (folder_.empty()) return;
        if (inputs_.size() == kKept) inputs_.pop_front();
        inputs_.emplace_back(bytes);
    }
    // Writes the kept inputs, oldest first, the text that did not read back or was written
    // differently after reading it, and that second text.
    void Write(std::string_view written, std::string_view again = {}) const {
        if (folder_.empty()) return;
        for (size_t i = 0; i < inputs_.size(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "input-%02zu", i);
            WriteFile(name, inputs_[i]);
        }
        WriteFile("written.mjp", written);
        if (!again.empty()) WriteFile("written-again.mjp", again);
    }

private:
    void WriteFile(const char* name, std::string_view bytes) const {
        const std::string path = folder_ + "/" + name;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }

    std::string folder_;
    std::deque<std::string> inputs_;
};

LastInputs& Kept() {
    static LastInputs kept;
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The boxes of one input are not kept: memory stays flat over a long run.
    World().boxes.boxes.shown.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Kept().Add(bytes);
    gBoxes->emptySystemsAnswer = notarion::kAnswerYes;
    notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", -1);
    if (notarion::ReadScoreBytes(bytes, u"/fuzz/input.mjp", 0)) {
        DrawAndPlay();
        const std::string written = WrittenScore();
        notarion::ResetDocument();
        gBoxes->emptySystemsAnswer = notarion::kAnswerNo;
        // What the program wrote reads back whole: a body that the reader took as cut short
        // would still open, with the records after the fault lost.
        if (!notarion::ReadScoreBytes(written, u"/fuzz/input.mjp", 0) || notarion::LastScoreReadCutShort()) {
            std::fprintf(stderr, "fuzz check failed: a written score reads again whole\n");
            Kept().Write(written);
            std::abort();
        }
        DrawAndPlay();
        const std::string again = WrittenScore();
        notarion::ResetDocument();
        if (again != written) {
            size_t at = 0;
            while (at < again.size() && at < written.size() && again[at] == written[at]) ++at;
            std::fprintf(stderr, "fuzz check failed: a written score read and written again is the same text "
                                 "(the texts part at byte %zu of %zu and %zu)\n", at, written.size(), again.size());
            Kept().Write(written, again);
            std::abort();
        }
    }
    return 0;
}
