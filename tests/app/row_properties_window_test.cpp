// The row handles of the real main window: a click opens the row-properties dialog of the row the
// handle stands beside, what is changed there reaches the score and the page, and only the drag
// mode turns a press into a row drag.
#include <algorithm>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "input/drag.h"
#include "input/tool_state.h"
#include "layout/line_dialog.h"
#include "layout/line_dialog_qt.h"
#include "main_window_fixture.h"
#include "model/page_layout.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "files/score_file.h"
#include "platform/msgbox.h"

namespace notarion {

namespace {

class RowPropertiesWindowTest : public MainWindowTest {
protected:
    QPushButton* Handle(int i) {
        PlaceRowControls();
        SettleEventLoop();
        return form_->findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(i));
    }
    void Menu(const char* name) {
        QAction* action = form_->findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        SettleEventLoop();
    }

    // What the dialog can change, read from the score's tables: the voice count, every voice's
    // notation type and staff lines, every line's settings and every cell's items.
    struct Row {
        int32_t kind, spacing, group, brace;
        std::u16string text;
        bool operator==(const Row&) const = default;
    };
    struct ScoreView {
        int32_t voiceCount = 0;
        std::vector<std::pair<int32_t, int32_t>> voices;
        std::vector<Row> rows;
        std::vector<std::vector<ScoreItem>> cells;
        bool operator==(const ScoreView&) const = default;
    };
    static ScoreView View() {
        ScoreView view;
        view.voiceCount = gVoiceCount;
        for (int32_t v = 0; v < gVoiceCount; ++v)
            view.voices.emplace_back(gVoiceInfo[v].notationType, gVoiceInfo[v].staffLineCount);
        for (int32_t line = 0; line <= ScoreLastLine(); ++line) {
            const LineLayout& r = gLineLayouts[line];
            view.rows.push_back({r.kind, r.spacingOffset, r.groupType, r.forceSingleBrace, r.text});
            for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
                view.cells.push_back(TakeCellSnapshot(column, line).items);
        }
        return view;
    }
    // The shown rows' handles stand where the page puts them.
    std::vector<int32_t> HandleTops() {
        PlaceRowControls();
        std::vector<int32_t> tops;
        for (const RowControl& row : gRowControls) tops.push_back(row.Command1.Top);
        return tops;
    }
};

// A click on the handle beside row 2 opens the dialog for row 2 (the score line shown third on
// the page); the spacing, text and brace set there are in the line's record once it closes, and
// the rows below move down on the page by the new spacing.
TEST_F(RowPropertiesWindowTest, ClickOnAHandleOpensTheDialogOfItsRowAndItsChangesReachThePage) {
    ASSERT_EQ(gInputLocked, 0);
    QPushButton* handle = Handle(2);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    const int32_t line = gShownLineToLine[gPageFirstLine + 2];
    ASSERT_EQ(gRowControls[2].line, line);
    const int32_t belowBefore = gRowControls[3].Command1.Top;
    const int32_t redrawsBefore = MainWindowRedrawPort().redraws;

    int32_t shownFor = -1;
    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* modal) {
        auto* dialog = dynamic_cast<行设置Dialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownFor = dialog->Model().ScoreLine();
        EXPECT_EQ(dialog->Model().lineIndexOnPage, 2);
        dialog->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->setValue(600);
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("Flute"));
        QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("Check4")), Qt::LeftButton);
        Shoot(*dialog, "row_properties_dialog");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(handle, Qt::LeftButton);

    EXPECT_EQ(shownFor, line);
    EXPECT_EQ(gRowDragStart[0], 0);  // a click is no drag
    const LineLayout& record = gLineLayouts[line];
    EXPECT_EQ(record.spacingOffset, 600);
    EXPECT_EQ(record.text, u"Flute");
    EXPECT_EQ(record.forceSingleBrace, 1);
    EXPECT_EQ(record.customised, 1);
    EXPECT_GT(MainWindowRedrawPort().redraws, redrawsBefore);
    // The next row's handle follows it: the page was laid out again with the new spacing.
    EXPECT_NEAR(gRowControls[3].Command1.Top - belowBefore, 600 * gZoom, 2);
}

// The dialog's voice commands act on the voice of the handle's row at once: the notation type
// option turns the one voice into a staff voice, and closing with Escape still writes back.
TEST_F(RowPropertiesWindowTest, VoiceTypeChosenInTheDialogChangesTheVoiceAndEscapeKeepsTheValues) {
    QPushButton* handle = Handle(1);
    ASSERT_NE(handle, nullptr);
    const int32_t line = gShownLineToLine[gPageFirstLine + 1];
    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("Option6_5")), Qt::LeftButton);
        // The piano-brace box has no text of its own: the click goes to its square.
        auto* brace = dialog->findChild<QCheckBox*>(QStringLiteral("Check3_0"));
        QTest::mouseClick(brace, Qt::LeftButton, {}, QPoint(6, brace->height() / 2));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_EQ(gVoiceInfo[line % gVoiceCount].notationType, kVoiceStaff);
    EXPECT_EQ(gLineLayouts[line].groupType, 3);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// Without the drag mode a press and a move on the handle drag nothing: the release opens the
// dialog. With the drag mode on the same gesture drops the row, and a release without a move
// still opens the dialog.
TEST_F(RowPropertiesWindowTest, OnlyTheDragModeTurnsAPressIntoARowDrag) {
    QPushButton* handle = Handle(1);
    ASSERT_NE(handle, nullptr);
    const int32_t line = gShownLineToLine[gPageFirstLine + 1];
    const int32_t before = gLineLayouts[line].spacingOffset;
    const QPoint onPage = Canvas()->mapFromGlobal(handle->mapToGlobal(QPoint(2, 2))) + QPoint(40, 30);
    int dialogs = 0;
    auto closeDialog = [&](QWidget* dialog) {
        ++dialogs;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    };

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(gRowDragStart[0], 0);
    WhenModal(QString::fromUtf8("行设置Dialog"), closeDialog);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(Canvas(), onPage));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(gLineLayouts[line].spacingOffset, before);

    Click(31);  // drag mode
    ASSERT_EQ(gInputLocked, 1);
    handle = Handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_NE(gRowDragStart[0], 0);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(Canvas(), onPage));
    EXPECT_EQ(dialogs, 1);
    EXPECT_GT(gLineLayouts[line].spacingOffset, before + 400);
    EXPECT_EQ(gRowDragStart[0], 0);

    const int32_t dropped = gLineLayouts[line].spacingOffset;
    handle = Handle(1);
    WhenModal(QString::fromUtf8("行设置Dialog"), closeDialog);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(gRowDragStart[0], 0);
    EXPECT_EQ(gLineLayouts[line].spacingOffset, std::min(dropped, 1000));  // the dialog clamps on opening
}

// "插入声部" in the dialog of the row labelled "第二行" of a stored score moves that row down; on
// closing, the row keeps its label and settings at its new place, and no other row takes them.
// "删除声部" takes the dialog's row away: closing then writes nothing onto the row that moved up.
TEST_F(RowPropertiesWindowTest, TheDialogsValuesFollowItsRowThroughTheVoiceCommands) {
    const std::filesystem::path file = std::filesystem::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / "split_range.mjp";
    for (const char* command : {"Command3", "Command1"}) {
        SCOPED_TRACE(command);
        gScoreModified = 0;
        ASSERT_TRUE(OpenScoreFile(PathText(file)));
        // The score has one voice: a second one below it first, so that a voice can be deleted.
        if (command[7] == '1') {
            ASSERT_TRUE(InsertVoiceAfter(0));
        }
        gPageFirstLine = 0;
        ComputeLineHeights(0);
        SettleEventLoop();
        int32_t labelled = -1;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            if (gLineLayouts[line].text == u"第二行") labelled = line;
        ASSERT_GE(labelled, 0) << "the fixture labels a row";
        int row = -1;
        for (int i = 0; i < CurrentPageLineCount(); ++i)
            if (gShownLineToLine[gPageFirstLine + i] == labelled) row = i;
        ASSERT_GE(row, 0);
        const ScoreView before = View();
        const int32_t voices = gVoiceCount;
        if (command[7] == '1') boxes.boxes.QueueAnswer(kAnswerYes);  // "删除声部" asks first
        WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(command)), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        });
        QTest::mouseClick(Handle(row), Qt::LeftButton);
        SettleEventLoop();
        // The rows as they must stand: every old row at its new place, the new voice's rows empty.
        std::vector<Row> expected;
        const int32_t voice = labelled % voices;
        for (int32_t line = 0; line < static_cast<int32_t>(before.rows.size()); ++line) {
            const bool dialogsVoice = line % voices == voice;
            if (!dialogsVoice || command[7] == '3') expected.push_back(before.rows[static_cast<size_t>(line)]);
            if (dialogsVoice && command[7] == '3') expected.push_back(Row{});
        }
        const ScoreView after = View();
        ASSERT_EQ(after.rows.size(), expected.size());
        for (size_t line = 0; line < expected.size(); ++line)
            EXPECT_EQ(after.rows[line], expected[line]) << "line " << line;
        int labels = 0;
        for (const Row& r : after.rows) labels += r.text == u"第二行" ? 1 : 0;
        EXPECT_EQ(labels, command[7] == '3' ? 1 : 0);
    }
}

// Everything changed in one opening of the dialog is one undo step: Undo gives back the line
// record, the voice's type and staff lines, the cleared notes and the voice count as they were,
// and lays the page out again; Redo brings the changes back.
TEST_F(RowPropertiesWindowTest, TheDialogsChangesAreOneUndoStep) {
    const int32_t line = gShownLineToLine[gPageFirstLine + 2];
    for (int32_t c = gFirstNoteColumn; c < gFirstNoteColumn + 3; ++c) {
        SetItemAttr(c, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
        SetItemAttr(c, line, kSlotMiddle, kAttrPitch, 4);
    }
    ComputeLineHeights(0);
    RedrawCurrentPage(0);
    const ScoreView before = View();
    const std::vector<int32_t> topsBefore = HandleTops();

    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("Option1_2")), Qt::LeftButton);
        dialog->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->setValue(600);
        auto* group = dialog->findChild<QCheckBox*>(QStringLiteral("Check2_0"));
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(6, group->height() / 2));
        QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("Check4")), Qt::LeftButton);
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("Flute"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command4")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("Option6_5")), Qt::LeftButton);
        emit dialog->findChild<QComboBox*>(QStringLiteral("Combo2"))->activated(3);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(Handle(2), Qt::LeftButton);
    SettleEventLoop();
    SettleEventLoop();

    const ScoreView after = View();
    ASSERT_NE(after, before);
    EXPECT_EQ(after.voiceCount, 2);
    EXPECT_EQ(after.voices[0], std::make_pair(int32_t{kVoiceStaff}, int32_t{3}));
    EXPECT_TRUE(std::any_of(after.rows.begin(), after.rows.end(),
                            [](const Row& row) { return row.text == u"Flute" && row.spacing == 600; }));
    const std::vector<int32_t> topsAfter = HandleTops();
    ASSERT_NE(topsAfter, topsBefore);

    Menu("undofh");
    EXPECT_EQ(View(), before);
    EXPECT_EQ(HandleTops(), topsBefore);
    EXPECT_FALSE(form_->findChild<QAction*>(QStringLiteral("undofh"))->isEnabled());

    Click(70);  // redo on the toolbar
    EXPECT_EQ(View(), after);
    EXPECT_EQ(HandleTops(), topsAfter);
    Click(69);
    EXPECT_EQ(View(), before);
}

// A dialog closed without a change makes no undo step: Undo still takes back the edit before it.
TEST_F(RowPropertiesWindowTest, ADialogClosedUnchangedLeavesTheUndoHistory) {
    const int32_t line = gShownLineToLine[gPageFirstLine + 2];
    const ScoreView empty = View();
    BeginUndoStep();
    RecordCellForUndo(gFirstNoteColumn, line);
    SetItemAttr(gFirstNoteColumn, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
    SetItemAttr(gFirstNoteColumn, line, kSlotMiddle, kAttrPitch, 4);
    const ScoreView edited = View();

    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(Handle(2), Qt::LeftButton);
    SettleEventLoop();
    EXPECT_EQ(View(), edited);

    Menu("undofh");
    EXPECT_EQ(View(), empty);
}

}  // namespace

}  // namespace notarion
