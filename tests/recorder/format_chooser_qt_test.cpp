/*
 * Works the real modal dialog from inside the event loop that Choose runs. A zero-delay timer
 * reads the title and the rows, selects one and closes the dialog, and the result of Choose is
 * checked after that. The loop does this once with accept and once with reject, so only the way of
 * closing differs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>

#include "recorder/encoder.h"
#include "recorder/format_chooser_qt.h"

namespace notarion {
namespace {

// The Qt chooser lists the PCM conversions of the capture format and hands back the row chosen;
// cancelling hands back nothing.
TEST(QtFormatChooserTest, ListsThePcmConversionsAndReturnsTheChosenRow) {
    const auto choices = PcmConversionsFrom(22050, 1);
    for (const bool accept : {true, false}) {
        QStringList shown;
        QString title;
        // Queued before Choose because that call returns only once the dialog is closed; nothing
        // after it could press a button.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstFormats"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
            // Row 3 differs from the 1 passed to Choose, so an accepted 3 can only come from the
            // list.
            list->setCurrentRow(3);
            if (accept) dialog->accept();
            else dialog->reject();
        });
        QtFormatChooser chooser;
        const auto chosen = chooser.Choose(choices, u"选择声音输出格式", 1);
        EXPECT_EQ(title, QStringLiteral("选择声音输出格式"));
        EXPECT_EQ(shown, (QStringList{QStringLiteral("PCM - 22.05 kHz 16 Bit Stereo"),
                                      QStringLiteral("PCM - 22.05 kHz 16 Bit Mono"),
                                      QStringLiteral("PCM - 22.05 kHz 8 Bit Stereo"),
                                      QStringLiteral("PCM - 22.05 kHz 8 Bit Mono")}));
        if (accept) {
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(*chosen, 3u);
        } else {
            EXPECT_FALSE(chosen.has_value());
        }
    }
}

}  // namespace
}  // namespace notarion
