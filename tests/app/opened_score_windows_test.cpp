// The real main window over scores read from fixture files through its open command, and the
// windows it opens from there: the row handles beside the rows, the percussion styles that the
// row-properties dialog's "自动配器" opens, and the voice-count window.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/file_commands.h"
#include "keyboard/style_window_qt.h"
#include "layout/transform_dialogs_qt.h"
#include "main_window_fixture.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class OpenedScoreWindowTest : public MainWindowTest {
protected:
    // Opens the fixture through the window's open command.
    void OpenFixture(const char* name) {
        const fs::path file = fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / name;
        gScoreModified = 0;
        dialogs.dialogs.QueuePath(fs::weakly_canonical(file).u16string());
        Menu("m12");
        ASSERT_EQ(gScoreFilePath, fs::weakly_canonical(file).u16string());
    }
    void Menu(const char* name) {
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        SettleEventLoop();
    }
    // Every item of every cell, and the voice count.
    static std::pair<int32_t, std::vector<std::vector<ScoreItem>>> Score() {
        std::vector<std::vector<ScoreItem>> cells;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
                cells.push_back(TakeCellSnapshot(column, line).items);
        return {gVoiceCount, cells};
    }

    ScopedFileDialogs dialogs;
};

// The second row of this fixture carries the label "第二行", longer than the room between the
// row's handle and its head at zoom 1. At zoom 1 and 2 the page picture under the row's handle
// holds none of it, and the label stands between the handle and the row's head.
TEST_F(OpenedScoreWindowTest, RowLabelsStartClearOfTheirHandles) {
    ASSERT_NO_FATAL_FAILURE(OpenFixture("split_range.mjp"));
    ASSERT_EQ(gLineLayouts[1].text, u"第二行");
    auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(zoom, nullptr);
    for (const QString& percent : {QStringLiteral("100%"), QStringLiteral("200%")}) {
        SCOPED_TRACE(percent.toStdString());
        emit zoom->textActivated(percent);
        SettleEventLoop();
        ASSERT_EQ(gShownLineToLine[gPageFirstLine + 1], 1);
        auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_1"));
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->isVisible());
        const QRect under = handle->geometry();
        const QImage page = form_->PagePicture();
        EXPECT_EQ(DarkPixels(page, under), 0) << "nothing of the label lies under the handle";
        const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
        const int head = static_cast<int>(ColumnToX(gFirstColumn, 1) / tpp);
        const QRect beside(under.right() + 1, under.top() - under.height(), head - under.right() - 1, 3 * under.height());
        EXPECT_GT(DarkPixels(page, beside), 20) << "the label is drawn beside the handle";
        Shoot(*form_, percent == QStringLiteral("100%") ? "row_label_zoom1" : "row_label_zoom2");
    }
}

// The handles drag their rows only in the drag mode, and only then show the up-down pointer.
TEST_F(OpenedScoreWindowTest, TheHandlesShowTheDragPointerOnlyInTheDragMode) {
    PlaceRowControls();
    SettleEventLoop();
    auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_1"));
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(gInputLocked, 0);
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
    Click(31);  // drag mode on
    ASSERT_EQ(gInputLocked, 1);
    EXPECT_EQ(handle->cursor().shape(), Qt::SizeVerCursor);
    Click(31);  // and off again
    ASSERT_EQ(gInputLocked, 0);
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
}

// Row handle, "自动配器" in the row-properties dialog, a style chosen in the style window that
// the program installs, "确  定": the style's two layers are in the row's voice and the voice
// below it after every measure start, the notes these voices held are gone, and both voices are
// numbered drum voices.
TEST_F(OpenedScoreWindowTest, AStyleChosenFromARowHandleLandsInTheScore) {
    ASSERT_NO_FATAL_FAILURE(OpenFixture("two_voices_wide.mjp"));
    PlaceRowControls();
    SettleEventLoop();
    auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_2"));
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    const int32_t rowLine = gShownLineToLine[gPageFirstLine + 2];
    ASSERT_EQ(rowLine, 2);  // voice 0 of the second system

    PercussionStyle style;
    int32_t rowOfStyles = -1;
    bool styleWindowClosed = false;
    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* rowDialog) {
        WhenModal(QString::fromUtf8("自动打击乐风格"), [&](QWidget* styles) {
            auto* window = dynamic_cast<自动打击乐风格*>(styles);
            ASSERT_NE(window, nullptr);
            rowOfStyles = window->Model().RowDialogRowIndex;
            QTest::mouseClick(styles->findChild<QPushButton*>(QStringLiteral("Command1_0")), Qt::LeftButton);
            ASSERT_EQ(window->Model().SelectedStyleIndex, 0);
            style = window->Model().StyleTable[0];
            QTest::mouseClick(styles->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        });
        QTest::mouseClick(rowDialog->findChild<QPushButton*>(QStringLiteral("Command6")), Qt::LeftButton);
        styleWindowClosed = LoadedPercussionStyleWindow() == nullptr;
        QTest::mouseClick(rowDialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(handle, Qt::LeftButton);

    EXPECT_EQ(rowOfStyles, 2);
    EXPECT_TRUE(styleWindowClosed);
    ASSERT_EQ(style.metre, u"4/4");
    ASSERT_GE(style.lastColumn, 1);
    ASSERT_LE(style.lastColumn, 8);  // clear of column 13 in the first measure
    for (int32_t voice : {0, 1}) EXPECT_EQ(gVoiceInfo[voice].notationType, kVoiceJianpuDrum) << voice;
    int written = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); line += 2) {
        SCOPED_TRACE(line);
        std::vector<int32_t> starts = {15, 27, 39};
        if (line == 0) starts.insert(starts.begin(), gFirstNoteColumn);
        for (int32_t start : starts)
            for (int32_t k = 0; k <= style.lastColumn; ++k)
                for (int32_t slot = -3; slot <= 44; ++slot)
                    for (int32_t layer : {0, 1}) {
                        const int32_t pitch = style.Cell(k, slot, layer).pitchFlags;
                        if (pitch == 0) continue;
                        ++written;
                        EXPECT_EQ(GetItemAttr(start + 1 + k, line + layer, slot, kAttrPitch), pitch)
                            << "column " << start + 1 + k << " slot " << slot << " layer " << layer;
                        EXPECT_EQ(GetItemAttr(start + 1 + k, line + layer, slot, kAttrCode), kCodeJianpuNote);
                    }
        for (int32_t voice : {0, 1})
            EXPECT_EQ(LocateItemBySlot(13, line + voice, kSlotMiddle), 0) << "the old note goes, voice " << voice;
        EXPECT_TRUE(IsBar(27, line));
    }
    EXPECT_GT(written, 16);
}

// The voice-count window "转换到任意声部" as the menu opens it over a two-voice score: what is
// typed into the count box is the count converted to, with no completion from the box's list,
// and a count not greater than the current one is refused with the program's message and leaves
// the score and its undo history as they were.
TEST_F(OpenedScoreWindowTest, TheTypedVoiceCountIsConvertedAndACountNotGreaterIsRefused) {
    ASSERT_NO_FATAL_FAILURE(OpenFixture("two_voices_wide.mjp"));
    ASSERT_EQ(gVoiceCount, 2);
    // An edit before the conversion, so that the undo history can be seen to stay.
    BeginUndoStep();
    RecordCellForUndo(gFirstNoteColumn, 0);
    SetItemAttr(gFirstNoteColumn, 0, kSlotMiddle, kAttrCode, kCodeJianpuNote);
    SetItemAttr(gFirstNoteColumn, 0, kSlotMiddle, kAttrPitch, 2);
    SettleEventLoop();
    const auto before = Score();
    ASSERT_TRUE(undofh.Enabled);

    struct Typed {
        QString text;
        int32_t voices;  // the voice count after "开始转换"
        bool refused;
    };
    const std::vector<Typed> typed = {{"1", 2, true}, {"2", 2, true}, {"3", 3, false}};
    std::vector<QString> shownInBox;
    WhenModal(QStringLiteral("转换到任意声部"), [&](QWidget* dialog) {
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("Combo2"));
        auto* start = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
        for (const Typed& t : typed) {
            const size_t messages = boxes.boxes.shown.size();
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), t.text);
            shownInBox.push_back(box->currentText());
            QTest::mouseClick(start, Qt::LeftButton);
            EXPECT_EQ(gVoiceCount, t.voices) << t.text.toStdString();
            if (t.refused) {
                ASSERT_EQ(boxes.boxes.shown.size(), messages + 1) << t.text.toStdString();
                EXPECT_EQ(boxes.boxes.shown.back().text, gMsgVoiceCountNotGreater);
                EXPECT_EQ(Score(), before) << t.text.toStdString();
                EXPECT_TRUE(undofh.Enabled) << "the undo history stays";
            }
        }
        dialog->close();
    });
    Menu("zhdrysb");

    EXPECT_EQ(shownInBox, (std::vector<QString>{"1", "2", "3"})) << "no completion from the list";
    EXPECT_EQ(gVoiceCount, 3);
    EXPECT_FALSE(undofh.Enabled) << "a conversion cannot be undone";
    EXPECT_FALSE(QApplication::activeModalWidget());
}

}  // namespace
}  // namespace notarion
