// A score whose text roles name "宋体", a face this machine lacks, opened with "调入旧曲" under
// the traditional interface and saved at once with "另存为": the score draws those roles with the
// interface's font, and the file is written as it was, byte for byte, naming "宋体" again.
#include <QApplication>

#include <filesystem>
#include <string>

#include "app/language_switch.h"
#include "model/page_layout.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace kept_fonts {

namespace fs = std::filesystem;

class KeptFontsWindowTest : public ScoreFolderWindowTest {
protected:
    KeptFontsWindowTest() : ScoreFolderWindowTest("kept_fonts") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        // The free faces that stand in for the Windows ones, and the program's own faces; no 宋体.
        fonts.names = {u"ZIZOV3I", u"Duduvoz1", u"Noto Serif CJK SC", u"Noto Serif CJK TC", u"Noto Sans CJK SC",
                       u"Noto Sans CJK TC"};
        // The traditional interface, as the program starts; the new score it makes opens the
        // wizard, which the user closes.
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) { wizard->close(); });
        ftzw_Click();
        SettleEventLoop();
        ASSERT_EQ(gLanguage, 1);
        ASSERT_EQ(gDefaultFontName, kTraditionalUiFont) << "the interface font stands in for MingLiU";
    }
    void TearDown() override {
        gLanguage = 0;
        LoadUiFonts();
        ApplyGlobalTexts();
        ScoreFolderWindowTest::TearDown();
    }
};

TEST_F(KeptFontsWindowTest, AScoreOpenedAndSavedKeepsTheNamesOfItsFonts) {
    const fs::path old = folder / "song_faces.mjp";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "kept_fonts" / "song_faces.mjp", old);
    MenuOpen(old);
    ASSERT_EQ(gScoreFilePath, old.u16string()) << "opened";
    // Drawn with the interface's font in place of the missing face.
    for (int role : {kFontTitle, kFontLyric, kFontPageNumber, kFontKeyTempo, kFontMeasureNumber, kFontAuthor,
                     kFontGraceNote}) {
        EXPECT_EQ(gZoomedFonts[role].face, kTraditionalUiFont) << "role " << role;
    }
    const fs::path saved = folder / "saved.mjp";
    MenuSaveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(FileBytes(saved), FileBytes(old)) << "written as it was read, naming 宋体 again";
}

}  // namespace kept_fonts
}  // namespace notarion
