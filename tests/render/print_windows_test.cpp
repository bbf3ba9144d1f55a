/*
 * Opens the print dialogs and the preview window as real Qt widgets, finds their controls by
 * object name, works them and checks the globals they write. The language, score and paper size
 * are globals too, and each test sets those it needs before constructing its window. A control's
 * object name is part of the contract here: findChild gives null for an unknown name, and the
 * tests use the result directly.
 */
#include "render/print_windows_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "print_fixture.h"

namespace notarion::testing {
namespace {

using PrintWindowsTest = PrintTest;

// Saves a picture of the window when NOTARION_SHOTS names a folder, for a look by eye.
void Shot(QWidget& window, const char* name) {
    // Fits the window to its contents first, so that the grabbed picture shows all of its
    // controls.
    window.adjustSize();
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (const char* folder = std::getenv("NOTARION_SHOTS")) image.save(QString(folder) + "/" + name + ".png");
}

TEST_F(PrintWindowsTest, TheStartPageDialogShowsItsTextsAndSetsTheStartPage) {
    for (int language : {0, 1}) {
        gLanguage = language;
        StartPageDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), language == 0 ? QStringLiteral("打印前设置") : QStringLiteral("印前設定"));
        EXPECT_EQ(dialog.findChild<QPushButton*>("OKButton")->text(),
                  language == 0 ? QStringLiteral("确定") : QStringLiteral("確定"));
        dialog.findChild<QLineEdit*>("Text1")->setText("12");
        // The global follows the text as it is typed, without a press of OK.
        EXPECT_EQ(gStartPage, 12);
        dialog.findChild<QPushButton*>("CancelButton")->click();
        // Cancel does more than close the dialog: it puts the start page back from 12 to 0.
        EXPECT_EQ(gStartPage, 0);
        Shot(dialog, language == 0 ? "start_page_simplified" : "start_page_traditional");
    }
    gLanguage = 0;
}

TEST_F(PrintWindowsTest, ThePartOutputDialogHidesTheUntickedVoices) {
    MakeScore(3, 8);
    // Clears the ticks remembered from earlier use before the dialog is built.
    ResetPartOutputMemory();
    PartOutputDialog dialog;
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("Check1_2")->isEnabled());
    // Box names count from 0, so three voices enable Check1_0 to Check1_2 and this is the first
    // one without a voice.
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("Check1_3")->isEnabled());
    dialog.findChild<QCheckBox*>("Check1_1")->setChecked(false);
    dialog.findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(gLineLayouts[1].kind, kLineHidden);
    EXPECT_EQ(gLineLayouts[4].kind, kLineHidden);
    EXPECT_EQ(gLineLayouts[0].kind, kLineNormal);
    Shot(dialog, "part_output");
}

TEST_F(PrintWindowsTest, ThePreviewShowsItsPageAndCaptions) {
    gZoomedPaperWidth = 11906;
    gZoomedPaperHeight = 16838;
    PrintPreviewWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览与设置"));
    EXPECT_EQ(window.findChild<QComboBox*>("Combo1")->currentText(), QStringLiteral("放缩"));
    window.RenderAndShow();
    const QImage& picture = window.Picture().Picture();
    // Whole-number division: 11906 / 15 gives 793, and the extra pixel makes 794.
    EXPECT_EQ(picture.width(), 11906 / 15 + 1);
    // The page body was drawn on the picture: some pixel is not white.
    bool inked = false;
    for (int y = 80; y < 130 && !inked; ++y)
        for (int x = 80; x < 200 && !inked; ++x) inked = qGray(picture.pixel(x, y)) < 128;
    // One dark pixel within x 80 to 199 and y 80 to 129 is enough; both loops stop at the first.
    EXPECT_TRUE(inked);
    window.resize(900, 700);
    if (std::getenv("NOTARION_SHOTS")) window.grab().save(QString(std::getenv("NOTARION_SHOTS")) + "/printshow.png");
}

}  // namespace
}  // namespace notarion::testing
