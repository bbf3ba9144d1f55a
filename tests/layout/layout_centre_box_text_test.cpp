// The layout centre's number boxes show their whole numbers, also the long ones that the window
// works out itself from what is typed into another box.
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include "layout/layout_centre_qt.h"
#include "layout_centre_fixture.h"

namespace notarion::testing {
namespace {

using LayoutCentreBoxTextTest = LayoutCentreTest;

// The room a line edit has for its text: inside its frame and text margins, less the edit's
// inner margin of 2 pixels a side.
int TextRoom(const QLineEdit& box) {
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = box.rect();
    frame.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box);
    const QMargins margins = box.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

void TypeInto(QLineEdit& box, const QString& text) {
    box.selectAll();
    QTest::keyClicks(&box, text);
}

// A jianpu note size of 13 makes the ornament size 17.33333; a left margin of 1000 makes the
// note distance a long decimal. Every box, in either script, holds its text whole: the text is
// no wider than the room inside the box, and the first character stands at the box's left.
TEST_F(LayoutCentreBoxTextTest, EveryBoxShowsItsWholeNumberInBothScripts) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        gLanguage = language;
        ResetSeZiWindow();
        SeZiWindowDialog dialog;
        dialog.Prepare();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* noteSize = dialog.findChild<QLineEdit*>(QStringLiteral("Text3_%1").arg(kBoxJianpuNoteSize));
        auto* margin = dialog.findChild<QLineEdit*>(QStringLiteral("Text4_7"));
        ASSERT_NE(noteSize, nullptr);
        ASSERT_NE(margin, nullptr);
        TypeInto(*noteSize, QStringLiteral("13"));
        TypeInto(*margin, QStringLiteral("1000"));
        QCoreApplication::processEvents();
        auto* ornament = dialog.findChild<QLineEdit*>(QStringLiteral("Text3_%1").arg(kBoxOrnamentSize));
        auto* spacing = dialog.findChild<QLineEdit*>(QStringLiteral("Text3_%1").arg(kBoxNoteSpacingX));
        ASSERT_NE(ornament, nullptr);
        ASSERT_NE(spacing, nullptr);
        ASSERT_TRUE(ornament->text().startsWith(QStringLiteral("17.33333"))) << ornament->text().toStdString();
        ASSERT_GE(spacing->text().size(), 8) << spacing->text().toStdString();
        dialog.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) +
                           (language == 0 ? "/layout_centre_numbers.png" : "/layout_centre_numbers_traditional.png"));
        int checked = 0;
        for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
            const QString name = box->objectName();
            if (!name.startsWith(QStringLiteral("Text")) || !box->isVisible() || box->text().isEmpty()) continue;
            SCOPED_TRACE(name.toStdString() + " \"" + box->text().toStdString() + "\"");
            ++checked;
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), TextRoom(*box));
            box->setCursorPosition(box->text().size());  // as a filled box stands: the caret at the end
            box->grab();
            EXPECT_EQ(box->cursorPositionAt(QPoint(4, box->height() / 2)), 0) << "the start is in view";
        }
        EXPECT_GT(checked, 20);
    }
}

}  // namespace
}  // namespace notarion::testing
