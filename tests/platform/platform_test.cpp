/*
 * Checks the small platform services: message boxes, clock, data folder, fonts and file dialogs.
 * Scripted or fake versions are installed behind the global functions, which are then called as
 * the program calls them, and the recorded requests are compared. The clock and font tests put the
 * default back by passing null. The path tests work through environment variables and real files
 * instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/fonts.h"
#include "platform/fonts_qt.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace notarion {
namespace {

TEST(MessageBoxTest, ScriptedAnswers) {
    ScopedMessageBoxes scoped;
    scoped.boxes.QueueAnswer(kAnswerNo);
    scoped.boxes.QueueAnswer(kAnswerCancel);
    // Queued answers are used in order, No as 7 and Cancel as 2; once the queue is empty,
    // questions get 6 and a plain message 1.
    EXPECT_EQ(AskYesNo(u"问题", u"标题"), 7);
    EXPECT_EQ(AskYesNoCancel(u"再问"), 2);
    EXPECT_EQ(AskYesNoCancel(u"三问"), 6);  // default for a question: Yes
    EXPECT_EQ(ShowMessage(u"好"), 1);
    ASSERT_EQ(scoped.boxes.shown.size(), 4u);
    EXPECT_EQ(scoped.boxes.shown[0].text, u"问题");
    EXPECT_EQ(scoped.boxes.shown[0].title, u"标题");
    EXPECT_EQ(scoped.boxes.shown[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(scoped.boxes.shown[3].buttons, MsgButtons::Ok);
}

TEST(ClockTest, FakeAndSteady) {
    FakeClock fake;
    SetClock(&fake);
    EXPECT_EQ(TimeGetTime(), 0u);
    CurrentClock().WaitFor(250);
    EXPECT_EQ(TimeGetTime(), 250u);
    SetClock(nullptr);
    uint32_t start = TimeGetTime();
    CurrentClock().WaitFor(20);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF6 to 10 is 20.
    EXPECT_GE(TimeGetTime() - start, 20u);
}

TEST(PathsTest, DataDirFromEnvironment) {
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string saved = std::getenv("NOTARION_DATA_DIR") ? std::getenv("NOTARION_DATA_DIR") : "";
    auto base = std::filesystem::path(saved.empty() ? "/tmp" : saved);
    setenv("NOTARION_DATA_DIR", (base / "sub").c_str(), 1);
    EXPECT_EQ(UserDataDir(), base / "sub");
    EXPECT_TRUE(std::filesystem::is_directory(base / "sub"));
    // NOTARION_DATA_DIR is tried first, so it must be unset before XDG_DATA_HOME counts; only the
    // latter gets a "notarion" subfolder.
    unsetenv("NOTARION_DATA_DIR");
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    EXPECT_EQ(UserDataDir(), base / "xdg" / "notarion");
    unsetenv("XDG_DATA_HOME");
    setenv("NOTARION_DATA_DIR", saved.c_str(), 1);
}

TEST(PathsTest, FindFileNoCase) {
    auto dir = UserDataDir();
    std::ofstream(dir / "pagesize.txt") << "1,2";
    EXPECT_EQ(FindFileNoCase(dir, "Pagesize.txt"), dir / "pagesize.txt");
    // Without a match the path comes back as asked for, not empty.
    EXPECT_EQ(FindFileNoCase(dir, "none.txt"), dir / "none.txt");
}

TEST(FontsTest, CatalogLookups) {
    FakeFontCatalog fake;
    fake.names = {u"Noto Sans CJK SC", u"DejaVu Sans"};
    SetFontCatalog(&fake);
    EXPECT_TRUE(CurrentFontCatalog().HasFont(u"dejavu sans"));
    EXPECT_FALSE(CurrentFontCatalog().HasFont(u"宋体"));
    SetFontCatalog(nullptr);
    QtFontCatalog qt;
    EXPECT_FALSE(qt.InstalledFontNames().empty());
}

TEST(FileDialogTest, AskOpenPathShowsTheRequestAndTreatsAnEmptyNameAsCancelled) {
    struct Case {
        std::optional<std::u16string> answer;
        std::optional<std::u16string> path;
    };
    const Case cases[] = {
        {u"/scores/a.mjp", u"/scores/a.mjp"},
        {std::nullopt, std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedFileDialogs dialogs;
        dialogs.dialogs.QueuePath(c.answer);
        EXPECT_EQ(AskOpenPath(u"调入", u"乐谱(*.mjp)|*.mjp|AllFiles(*.*)|*.*", u"*.mjp"), c.path);
        ASSERT_EQ(dialogs.dialogs.shown.size(), 1u);
        const ScriptedFileDialogs::Shown& shown = dialogs.dialogs.shown[0];
        EXPECT_EQ(shown.kind, ScriptedFileDialogs::Kind::Open);
        EXPECT_EQ(shown.request.title, u"调入");
        EXPECT_EQ(shown.request.filter, u"乐谱(*.mjp)|*.mjp|AllFiles(*.*)|*.*");
        // No index was passed to AskOpenPath, so this is the one it fills in itself.
        EXPECT_EQ(shown.request.filterIndex, 1);
        EXPECT_EQ(shown.request.fileName, u"*.mjp");
    }
}

}  // namespace
}  // namespace notarion
