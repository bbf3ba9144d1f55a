// The page text window and the editing lock of the other modes: the window unlocks the tools
// only when it locked them itself, so the lyric entry view and drag mode keep their lock (and
// the button that ends them) while the window comes and goes.
#include <optional>
#include <string>

#include "app/page_text_window.h"
#include "app_fixture.h"
#include "input/button_dispatch.h"
#include "input/input_window.h"
#include "input/tool_state.h"
#include "model/line_tables.h"

namespace notarion {
namespace {

class PageTextLockTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        input_.emplace();  // over the window the app world installs
        gCurrentPage = 0;
        Form1.Pic0.Width = 9000;
        Form1.Pic0.Height = 6000;
    }
    void TearDown() override {
        input_.reset();
        AppTest::TearDown();
    }
    RecordingInputWindow& W() { return input_->window; }
    // The page text window opened over the page and closed again by its close box.
    static void OpenAndClosePageText() {
        PageTextWindowModel model;
        model.Open();
        model.Form_Load();
        model.text = std::u16string(u"页");
        model.Form_QueryUnload();
    }

private:
    std::optional<ScopedInputWindow> input_;
};

TEST_F(PageTextLockTest, ClosingLeavesTheLockOfTheModeThatHoldsIt) {
    struct Case {
        const char* mode;
        int32_t button;       // the button that starts and ends the mode; 0: no mode
        int32_t toolbar;      // where the mode's own button sits
        const char16_t* own;  // the mode's own button, enabled under its lock
    };
    const Case cases[] = {
        {"lyric view", 62, 1, u"a62"},
        {"drag mode", 31, 0, u"a31"},
        {"no mode", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        if (c.button != 0) PressButton(c.button);
        const bool locked = c.button != 0;
        EXPECT_EQ(W().Enabled(1, u"a46"), !locked) << c.mode;

        OpenAndClosePageText();
        EXPECT_EQ(gPageTable[0].freeText, u"页") << c.mode;
        EXPECT_EQ(gPageTextInput, 0) << c.mode;
        // The tools and the editing menus stay as the mode left them.
        EXPECT_EQ(W().Enabled(1, u"a46"), !locked) << c.mode;
        EXPECT_EQ(W().Enabled(kToolbar4, ButtonKey(3)), !locked) << c.mode;
        EXPECT_EQ(W().MenuEnabled(u"m1"), !locked) << c.mode;
        if (c.own != nullptr) {
            EXPECT_TRUE(W().Enabled(c.toolbar, c.own)) << c.mode;
        }

        // Ending the mode unlocks.
        if (c.button != 0) PressButton(c.button);
        EXPECT_EQ(gLyricEntryView, 0) << c.mode;
        EXPECT_EQ(gInputLocked, 0) << c.mode;
        EXPECT_TRUE(W().Enabled(1, u"a46")) << c.mode;
        EXPECT_TRUE(W().MenuEnabled(u"m1")) << c.mode;
    }
}

}  // namespace
}  // namespace notarion
