// The full-screen page text window opened from its menu entry in the real main window: its font
// comes from the text dialog's font button, the text typed into it and moved with the page is
// stored in the page record by "退出" and by the close box alike, and the editing tools stay locked
// while it is open.
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>

#include "app/page_text_window.h"
#include "app/page_text_window_qt.h"
#include "app/main_window_view.h"
#include "input/small_dialogs.h"
#include "input/small_dialogs_qt.h"
#include "main_window_fixture.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/page_text.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"

namespace notarion {
namespace {

class PageTextMenuTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        savedChooser_ = Form10::ChooseFont;
    }
    void TearDown() override {
        Form10::ChooseFont = savedChooser_;
        MainWindowTest::TearDown();
    }
    // The text dialog's font button picks this size (and face); its OK closes it.
    static void ChooseFontInTextDialog(double size, std::u16string_view face = u"宋体") {
        static double chosen = 0;
        static std::u16string chosenFace;
        chosen = size;
        chosenFace = face;
        Form10::ChooseFont = [](QWidget*, Form10State& state) {
            state.FontName = chosenFace;
            state.FontSize = chosen;
            state.FontBold = false;
            state.FontItalic = false;
            return true;
        };
        WhenModal(QStringLiteral("Form10"), [](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
    }
    static QAction* WindowMenu(QWidget* window, const char* name) {
        return window->findChild<QAction*>(QString::fromUtf8(name));
    }

    bool (*savedChooser_)(QWidget*, Form10State&) = nullptr;
};

TEST_F(PageTextMenuTest, TypedMovedAndClosedByExitOrCloseBoxTheTextAndFontReachThePageRecord) {
    struct Row {
        bool byExit;
        double openingSize;   // chosen in the text dialog as the window opens
        double menuSize;      // chosen again through "设置字体"; 0 keeps the opening font
        int16_t stored;
        std::u16string text;  // as stored, lines ended by CR LF
    };
    const Row rows[] = {
        {true, 10.5, 0, 10, u"ab\r\n第一页"},
        {false, 14, 11.5, 12, u"ab\r\n第一页"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.byExit ? "退出" : "close box");
        gCurrentPage = 0;
        gPageTable[0].freeText.clear();
        gScoreModified = 0;
        ChooseFontInTextDialog(row.openingSize);
        struct Seen {
            bool locked = false, inputFlag = false, translucent = false, pageSized = false;
            bool overPage = false;
            int scrollBefore = 0, scrollUp = 0, scrollBack = 0, topUp = 0, topBack = 0;
        };
        static Seen seen;
        seen = Seen{};
        static const Row* current = nullptr;
        current = &row;
        WhenModal(QStringLiteral("全屏文本"), [](QWidget* window) {
            auto* text4 = window->findChild<QPlainTextEdit*>(QStringLiteral("Text4"));
            seen.locked = !ToolbarButtonEnabled(u"a46") && !ToolbarButtonEnabled(u"a69");
            seen.inputFlag = gPageTextInput == 1;
            seen.translucent = window->windowOpacity() < 1.0 && window->windowOpacity() > 0.5;
            seen.pageSized = text4->width() > 0 &&
                             std::abs(window->width() - Form1.Pic0.Width / 15) <= 1;
            // The text area lies over the page picture on the screen.
            const QWidget* page = MainForm()->findChild<QWidget*>(QStringLiteral("Pic0"));
            seen.overPage = page != nullptr && (text4->parentWidget()->mapToGlobal(QPoint(0, 0)) -
                                                page->mapToGlobal(QPoint(0, 0)))
                                                       .manhattanLength() <= 1;
            text4->setFocus();
            QTest::keyClicks(text4, QStringLiteral("ab"));
            QTest::keyClick(text4, Qt::Key_Return);
            MainWindowTest::Commit(text4, QStringLiteral("第一页"));
            seen.scrollBefore = VScroll3.Value;
            const int top = text4->y();
            WindowMenu(window, "sangyi")->trigger();
            seen.scrollUp = VScroll3.Value;
            seen.topUp = text4->y() - top;
            WindowMenu(window, "xiayi")->trigger();
            seen.scrollBack = VScroll3.Value;
            seen.topBack = text4->y() - top;
            if (current->menuSize > 0) {
                ChooseFontInTextDialog(current->menuSize);
                WindowMenu(window, "seziziti")->trigger();
            }
            const QByteArray dir = qgetenv("NOTARION_SHOT_DIR");
            if (current->byExit && !dir.isEmpty()) {
                MainWindowTest::Shoot(*window, "page_text_window");
                // The window over the main window at its opacity, as a compositing desktop shows
                // it (a bare X server shows it opaque).
                QImage screen = MainForm()->grab().toImage();
                QPainter painter(&screen);
                painter.setOpacity(window->windowOpacity());
                painter.drawPixmap(window->pos() - MainForm()->pos(), window->grab());
                painter.end();
                screen.save(QString::fromLocal8Bit(dir) + QStringLiteral("/page_text_over_page.png"));
            }
            if (current->byExit)
                WindowMenu(window, "tvcu")->trigger();
            else
                window->close();
        });
        QAction* entry = MenuEntry("SuRuYewenben");
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        SettleEventLoop();

        EXPECT_TRUE(seen.locked);
        EXPECT_TRUE(seen.inputFlag);
        EXPECT_TRUE(seen.translucent);
        EXPECT_TRUE(seen.pageSized);
        EXPECT_TRUE(seen.overPage);
        EXPECT_EQ(seen.scrollUp, seen.scrollBefore - 1);
        EXPECT_EQ(seen.topUp, 200 / 15);
        EXPECT_EQ(seen.scrollBack, seen.scrollBefore);
        EXPECT_EQ(seen.topBack, 0);
        const PageRecord& record = gPageTable[0];
        EXPECT_EQ(record.freeText, row.text);
        EXPECT_EQ(record.freeTextFont, u"宋体");
        EXPECT_EQ(record.freeTextSize, row.stored);
        EXPECT_EQ(gScoreModified, 1);
        EXPECT_EQ(gPageTextInput, 0);
        EXPECT_TRUE(ToolbarButtonEnabled(u"a46"));
        EXPECT_TRUE(ToolbarButtonEnabled(u"a71"));
        // Undo follows the rings, which the page text does not use.
        EXPECT_EQ(ToolbarButtonEnabled(u"a69"), !gUndoRing[static_cast<size_t>(gUndoIndex)].Empty() &&
                                                    gUndoIndex != static_cast<int32_t>(gSettingsFloats[kSettingUndoFloor]));
    }
}

// Opening and closing without a change leaves the score unmodified.
TEST_F(PageTextMenuTest, ClosingWithoutAChangeLeavesTheScoreUnmodified) {
    gCurrentPage = 0;
    gForm10.FontName = u"宋体";
    gForm10.FontSize = 12;
    StorePageText(0, u"旧", PageTextFont{u"宋体", 12, false, false});
    gScoreModified = 0;
    WhenModal(QStringLiteral("Form10"), [](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    WhenModal(QStringLiteral("全屏文本"), [](QWidget* window) {
        EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("Text4"))->toPlainText(),
                  QStringLiteral("旧"));
        window->close();
    });
    MenuEntry("SuRuYewenben")->trigger();
    EXPECT_EQ(gPageTable[0].freeText, u"旧");
    EXPECT_EQ(gScoreModified, 0);
}

// The box of dark pixels of `picture` inside `area` (where `before` differs, when given); empty
// when none.
QRect InkBox(const QImage& picture, const QRect& area, const QImage* before = nullptr) {
    QRect box;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qGray(p) >= 160) continue;
            if (before != nullptr && x < before->width() && y < before->height() && before->pixel(x, y) == p) continue;
            box |= QRect(x, y, 1, 1);
        }
    return box;
}

// A line typed into the window with blanks and empty lines before it is drawn on the page where
// it stood in the window: the window's text box lies over the page from its top-left corner, and
// the page draws its text from that corner, not from the margins.
TEST_F(PageTextMenuTest, ALineTypedAtAPlaceIsDrawnAtThatPlaceOnThePage) {
    gCurrentPage = 0;
    gPageTable[0].freeText.clear();
    SettleEventLoop();
    const QImage before = form_->PagePicture();
    // An installed face (the program's stand-in for the design's text faces): the window and the
    // page then draw the same glyphs, not each its own fallback for a face that is missing.
    ChooseFontInTextDialog(12, u"Noto Serif CJK SC");
    static QRect typed;
    typed = QRect();
    WhenModal(QStringLiteral("全屏文本"), [](QWidget* window) {
        auto* text4 = window->findChild<QPlainTextEdit*>(QStringLiteral("Text4"));
        text4->setFocus();
        for (int i = 0; i < 6; ++i) QTest::keyClick(text4, Qt::Key_Return);
        QTest::keyClicks(text4, QStringLiteral("      "));
        MainWindowTest::Commit(text4, QStringLiteral("页文本"));
        // Only the text's ink is measured: the text cursor after it is not drawn.
        text4->setCursorWidth(0);
        QApplication::processEvents();
        const QImage box = text4->viewport()->grab().toImage();
        const QRect ink = InkBox(box, box.rect());
        const QWidget* page = MainForm()->findChild<QWidget*>(QStringLiteral("Pic0"));
        if (!ink.isEmpty() && page != nullptr)
            typed = QRect(page->mapFromGlobal(text4->viewport()->mapToGlobal(ink.topLeft())), ink.size());
        window->findChild<QAction*>(QStringLiteral("tvcu"))->trigger();
    });
    MenuEntry("SuRuYewenben")->trigger();
    SettleEventLoop();
    ASSERT_FALSE(typed.isEmpty());
    // What the page drew near that place; text drawn from elsewhere (the margins lie some 40
    // pixels to the right and 70 below) leaves nothing here.
    const QRect drawn = InkBox(form_->PagePicture(), typed.adjusted(-12, -12, 12, 12), &before);
    ASSERT_FALSE(drawn.isEmpty());
    // Left of the margin and above the first row: a place only the page's corner reaches.
    EXPECT_LT(typed.left(), gZoomedMarginLeft / 15) << typed.left();
    // The window and the page each step down a line by their own measure of the font's line
    // height; the two differ by less than a pixel a line.
    EXPECT_LE(std::abs(drawn.left() - typed.left()), 2) << drawn.left() << " " << typed.left();
    EXPECT_LE(std::abs(drawn.top() - typed.top()), 4) << drawn.top() << " " << typed.top();
    EXPECT_LE(std::abs(drawn.width() - typed.width()), 3) << drawn.width() << " " << typed.width();
    EXPECT_LE(std::abs(drawn.height() - typed.height()), 3) << drawn.height() << " " << typed.height();
    EXPECT_EQ(gPageTable[0].freeText, u"\r\n\r\n\r\n\r\n\r\n\r\n      页文本");
}

}  // namespace
}  // namespace notarion
