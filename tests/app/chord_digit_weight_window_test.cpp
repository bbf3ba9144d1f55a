// On the real main window, the small digits of numbered chords are drawn in the weight of the
// numbered-note font (bold here, as a new score of the traditional interface has it), and what
// the page writes after them in other faces keeps its own weight: the measure numbers over the
// rows after a chord are regular. The page picture's calls are recorded through a redraw.
#include <algorithm>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/device.h"
#include "render/page_redraw.h"
#include "render/render_device.h"

namespace notarion {
namespace {

constexpr int32_t kChordColumn = 5;
constexpr int32_t kBarColumn = 7;
constexpr int32_t kSecondChordSlot = 17;  // the chord tone above the middle slot

// A recorded text call: its characters (as "[49,50]"), face and weight.
struct DrawnText {
    std::string codes;
    std::string face;
    bool bold = false;
};

std::vector<DrawnText> TextsOfARedraw() {
    const std::vector<std::string> calls = CallsOfARedraw();
    std::vector<DrawnText> texts;
    for (const std::string& call : calls) {
        if (call.rfind("text ", 0) != 0) continue;
        const size_t open = call.find('['), close = call.find(']');
        const size_t faceEnd = call.find(' ', close + 2);
        texts.push_back({call.substr(open, close - open + 1), call.substr(close + 2, faceEnd - close - 2),
                         call.find(" bold ") != std::string::npos});
    }
    return texts;
}

// " 2", " 3", …: a number as the page writes it, with the blank of a positive number.
bool IsWrittenNumber(const std::string& codes) {
    if (codes.rfind("[32,", 0) != 0) return false;
    return std::all_of(codes.begin() + 4, codes.end() - 1, [](char c) { return c == ',' || (c >= '0' && c <= '9'); });
}

class ChordDigitWeightWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        gSavedJianpuNoteFont.bold = 0;
        gZoomedJianpuNoteFont.bold = 0;
        MainWindowTest::TearDown();
    }
};

TEST_F(ChordDigitWeightWindowTest, MeasureNumbersAfterANumberedChordAreWrittenRegular) {
    // The numbered-note font bold, as the font choice sets it; measure numbers over every measure.
    gSavedJianpuNoteFont.bold = 1;
    gZoomedJianpuNoteFont.bold = 1;
    gPageOptions[3] = 0;
    gBarNumberStyle = 1;
    gBarNumberInterval = 0;
    // Every row: a chord of 1 and 3, then a barline; the measure number of each row's second
    // measure is written at that barline, after the chord.
    for (int32_t line = 0; line <= 3; ++line) {
        Note(kChordColumn, line, 1, 12);
        Note(kChordColumn, line, 4, 12, kSecondChordSlot);
        Bar(kBarColumn, line);
    }
    RenumberMeasures();
    BuildShownLineList();
    ComputeLineHeights(0);
    SettleEventLoop();

    const std::vector<DrawnText> texts = TextsOfARedraw();
    int boldDigits = 0, numbers = 0;
    for (const DrawnText& t : texts) {
        if (t.bold && (t.codes == "[49]" || t.codes == "[51]")) ++boldDigits;
        if (!IsWrittenNumber(t.codes)) continue;
        ++numbers;
        EXPECT_FALSE(t.bold) << "measure number " << t.codes << " in " << t.face;
    }
    EXPECT_GE(boldDigits, 8) << "the chord digits are drawn small and bold on the screen";
    EXPECT_GE(numbers, 4) << "a measure number over each row";
    Shoot(*form_, "chord_digit_weight");
}

}  // namespace
}  // namespace notarion
