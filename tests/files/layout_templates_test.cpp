// The layout centre's template commands: a template keeps the layout only, loading it restores
// the layout, and none of them touches the modified mark.
#include "files/layout_templates.h"
#include "files_fixture.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "base/text.h"
#include "model/page_layout.h"
#include "model/score_texts.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace notarion {
namespace {

class LayoutTemplatesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ResetSeZiWindow();
        std::filesystem::remove(File("style.mmb"));
    }
    void TearDown() override {
        ResetSeZiWindow();
        FilesTest::TearDown();
    }
    // The committed line spacing changed through the dialog.
    static void ApplyLineSpacing(const char16_t* spacing) {
        SeZiWindow.Form_Load();
        SeZiWindow.SetText3(kBoxLineSpacing, spacing);
        SeZiWindow.LayoutChanged = 0;
        ASSERT_TRUE(ApplyLayoutCentre());
    }
};

TEST_F(LayoutTemplatesTest, SavedTemplateBringsTheLayoutBackAndKeepsTheModifiedMark) {
    ApplyLineSpacing(u"1300");
    const auto path = PathText(File("style.mmb"));
    gScoreModified = 1;
    ASSERT_TRUE(SaveLayoutTemplate(path));
    EXPECT_EQ(gScoreModified, 1);
    ApplyLineSpacing(u"1500");
    ASSERT_EQ(gSavedLineSpacing, 1500);
    ASSERT_TRUE(LoadLayoutTemplate(path, [] { return true; }));
    EXPECT_EQ(gSavedLineSpacing, 1300);
    EXPECT_EQ(SeZiWindow.Text3[kBoxLineSpacing], u"1300");
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_TRUE(gScoreFilePath.empty());
}

TEST_F(LayoutTemplatesTest, DeclinedOverwriteLeavesTheFileAlone) {
    const auto file = File("old.mmb");
    WriteBytes(file, "keep");
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SaveLayoutTemplate(PathText(file)));
    EXPECT_EQ(FileBytes(file), "keep");
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgFileExistsOverwrite);
}

TEST_F(LayoutTemplatesTest, StaffScoreReadsAScoreFileWholeOnlyAfterTheSaveQuestion) {
    SetVoiceType(kVoiceStaff, 0);
    const auto path = PathText(File("style.mmb"));
    ASSERT_TRUE(SaveLayoutTemplate(path));
    // A template holds no score: read as a whole score it is refused and nothing changes.
    EXPECT_FALSE(LoadLayoutTemplate(path, [] { return true; }));
    EXPECT_EQ(gVoiceInfo[0].notationType, kVoiceStaff);
    bool asked = false;
    EXPECT_FALSE(LoadLayoutTemplate(path, [&] { return asked = true, false; }));
    EXPECT_TRUE(asked);
}

// A staff score that loads a whole score file as its template has opened that file: the file's
// path and the mark of a fresh open, not the mark of the score it replaced.
TEST_F(LayoutTemplatesTest, StaffScoreOpenedWholeAsATemplateTakesTheMarkOfTheOpenedFile) {
    SetVoiceType(kVoiceStaff, 0);
    const auto path = PathText(File("whole.mjp"));
    ASSERT_TRUE(WriteScoreFile(path, 0, ScoreLastLine(), false));
    gScoreModified = 1;
    ASSERT_TRUE(LoadLayoutTemplate(path, [] { return true; }));
    EXPECT_EQ(gScoreFilePath, path);
    EXPECT_EQ(gScoreModified, 0);
}

// The built-in templates in the program's resource folder, each with the values its notes
// (resources/templates/README.md) give.
TEST_F(LayoutTemplatesTest, BuiltInTemplatesSetTheValuesWrittenDownForThem) {
    struct Row {
        int32_t index;
        const char* file;
        int32_t lineSpacing, notesPerRow;
        float noteDistance, noteSize, lyricSize, titleSize;
        int32_t arcStyle;
    };
    const Row rows[] = {
        {5, "biaozhunMb.mmb", 1440, 54, 180.0f, 14, 10, 20, 0},
        {2, "pinhuaMb.mmb", 1440, 54, 180.0f, 14, 10, 20, 2},
        {3, "jinchouMb.mmb", 1200, 64, 157.27f, 13, 9, 20, 0},
        {0, "laonianMb.mmb", 1900, 42, 239.64f, 18, 13, 24, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        ASSERT_EQ(std::filesystem::path(BuiltInTemplatePath(row.index)).filename(), row.file);
        // A layout unlike any template's: each value below is the template's own.
        ApplyLineSpacing(u"1700");
        gArcStyle = 1;
        gScoreModified = 0;
        ASSERT_TRUE(LoadTemplateByIndex(row.index));
        EXPECT_EQ(gSavedLineSpacing, row.lineSpacing);
        EXPECT_EQ(gSavedNotesPerRow, row.notesPerRow);
        EXPECT_NEAR(gSavedNoteSpacingX, row.noteDistance, 0.01);
        EXPECT_FLOAT_EQ(gSavedJianpuNoteFont.size, row.noteSize);
        EXPECT_FLOAT_EQ(gSavedLyricFont.size, row.lyricSize);
        EXPECT_FLOAT_EQ(gSavedTitleFont.size, row.titleSize);
        EXPECT_EQ(gArcStyle, row.arcStyle);
        // The dialog shows what was read, and the score is no more modified than before.
        EXPECT_EQ(SeZiWindow.Text3[kBoxLineSpacing], NumberText(row.lineSpacing));
        EXPECT_EQ(gScoreModified, 0);
        EXPECT_TRUE(gScoreFilePath.empty());
    }
    gArcStyle = 0;
}

TEST_F(LayoutTemplatesTest, MissingTemplateChangesNothing) {
    // A program folder without the template files.
    const std::filesystem::path empty = File("no_resources");
    std::filesystem::create_directories(empty);
    const char* old = std::getenv("NOTARION_RESOURCE_DIR");
    const std::string kept = old != nullptr ? old : "";
    setenv("NOTARION_RESOURCE_DIR", empty.c_str(), 1);
    const int32_t spacing = gSavedLineSpacing;
    const bool read = LoadTemplateByIndex(5);
    if (old != nullptr) setenv("NOTARION_RESOURCE_DIR", kept.c_str(), 1);
    else unsetenv("NOTARION_RESOURCE_DIR");
    EXPECT_FALSE(read);
    EXPECT_FALSE(LoadTemplateByIndex(7)) << "a score without a file has no layout to restore";
    EXPECT_EQ(gSavedLineSpacing, spacing);
    EXPECT_EQ(ProposedTemplateName(), u"曲名没有设置.mmb");
    gScoreFilePath = u"/x/song.mjp";
    EXPECT_EQ(ProposedTemplateName(), u"/x/song.mmb");
}

}  // namespace
}  // namespace notarion
