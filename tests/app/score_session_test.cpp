// A whole session on the real main window, replayed from score_session_script.txt: the wizard
// makes a two-voice score with a title, a numbered tune with a slur and a tie is typed with the
// computer keyboard, a verse is typed in the lyric view and aligned by a double click, a page text is typed in
// its window; every edit on the page is one undo step. The score is saved through "另存为", read
// back into a fresh score and compared cell by cell, page text, title and lyrics included.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <map>
#include <tuple>

#include "app/file_commands.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "input/button_dispatch.h"
#include "layout/page_coords.h"
#include "main_window_fixture.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/lyric_align.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/page_text.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "platform/midi_out.h"
#include "platform/screen.h"
#include "playback/voice_settings_dialog.h"
#include "recorded_session.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

QString Utf8ToQ(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// A cell's lyric text without the half-column blanks spread into it.
std::u16string WithoutBlanks(std::u16string text) {
    std::erase(text, u' ');
    return text;
}

class ScoreSessionTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = dataDir.Path() / "session";
        fs::create_directories(folder);
        ClearRecentFiles();
        gScoreFilePath.clear();
        gScoreModified = 0;
    }
    void TearDown() override {
        fs::remove(RecentFilesPath());
        MainWindowTest::TearDown();
    }

    QMenu* MenuHolding(QAction* action) {
        for (QMenu* menu : form_->findChildren<QMenu*>())
            if (menu->actions().contains(action)) return menu;
        return nullptr;
    }
    // A menu entry clicked in its opened menu, as the user chooses it.
    void ChooseMenuEntry(const char* name) {
        SCOPED_TRACE(name);
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr);
        QMenu* menu = MenuHolding(action);
        ASSERT_NE(menu, nullptr);
        menu->popup(form_->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        menu->hide();
        QCoreApplication::processEvents();
        SettleEventLoop();
    }
    static Snapshot Cells() { return TakeSnapshot(static_cast<int>(gSettingsFloats[kSettingLastLine])); }
    QPlainTextEdit* LyricBox(int row) {
        return form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_%1").arg(row));
    }

    // The items a score file keeps, cell by cell: every item with a code in the note, mark and
    // lyric slots, with its stored attributes.
    static StoredCellMap StoredCells() {
        return StoredCellsWhere([](const ScoreItem& i) {
            if (i.slot < kSlotStaffTop || i.slot == 46 || i.slot == 47 || i.slot > kSlotFirstLyric + 9) return false;
            return i.slot < kSlotFirstLyric || !i.text.empty();
        });
    }

    void RunWizard(int preset, int bars, const std::string& title) {
        static int chosen = 0, barsItem = 0;
        static QString typed;
        chosen = preset;
        barsItem = bars;
        typed = Utf8ToQ(title);
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            Shoot(*wizard, "session_wizard");
            auto* option = wizard->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(chosen));
            ASSERT_NE(option, nullptr);
            QTest::mouseClick(option, Qt::LeftButton);
            // The bars-per-row list, stepped through with the arrow key to its item.
            auto* bars = wizard->findChild<QComboBox*>(QStringLiteral("Combo1"));
            ASSERT_NE(bars, nullptr);
            bars->setFocus();
            for (int k = 0; k <= barsItem; ++k) QTest::keyClick(bars, Qt::Key_Down);
            EXPECT_EQ(gBarsPerRowMode, barsItem - 1);
            auto* box = wizard->findChild<QLineEdit*>(QStringLiteral("Text4"));
            ASSERT_NE(box, nullptr);
            box->setFocus();
            box->end(false);
            Commit(box, typed);
            QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        });
        ChooseMenuEntry("opennew");
    }

    void TypePageText(const std::string& text) {
        static QStringList lines;
        lines = Utf8ToQ(text).split(QLatin1Char('|'));
        WhenModal(QStringLiteral("Form10"), [](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        WhenModal(QStringLiteral("全屏文本"), [](QWidget* window) {
            auto* text4 = window->findChild<QPlainTextEdit*>(QStringLiteral("Text4"));
            ASSERT_NE(text4, nullptr);
            text4->setFocus();
            for (int i = 0; i < lines.size(); ++i) {
                if (i > 0) QTest::keyClick(text4, Qt::Key_Return);
                Commit(text4, lines[i]);
            }
            Shoot(*window, "session_page_text");
            window->findChild<QAction*>(QStringLiteral("tvcu"))->trigger();
        });
        ChooseMenuEntry("SuRuYewenben");
    }

    void Undo() {
        MenuEntry("undofh")->trigger();
        SettleEventLoop();
    }
    void Redo() {
        MenuEntry("redofh")->trigger();
        SettleEventLoop();
    }
    // The arc role of every note column of the first row.
    static std::vector<int> ArcRolesOfFirstRow() {
        std::vector<int> roles;
        for (int c = gFirstNoteColumn; c <= gEndColumn; ++c) roles.push_back(NoteArcRole(c, 0));
        return roles;
    }
    static Qt::Key KeyOf(const std::string& token) {
        static const std::map<std::string, Qt::Key> named = {
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
            {"[", Qt::Key_BracketLeft}, {"]", Qt::Key_BracketRight}, {";", Qt::Key_Semicolon},
            {"'", Qt::Key_Apostrophe}, {"\\", Qt::Key_Backslash}, {".", Qt::Key_Period}};
        if (auto it = named.find(token); it != named.end()) return it->second;
        if (token.size() == 1 && token[0] >= '0' && token[0] <= '9') return Qt::Key(Qt::Key_0 + (token[0] - '0'));
        if (token.size() == 1 && token[0] >= 'A' && token[0] <= 'Z') return Qt::Key(Qt::Key_A + (token[0] - 'A'));
        ADD_FAILURE() << "unknown key " << token;
        return Qt::Key_unknown;
    }
    // A key typed on the page picture. A key that changes the score is one undo step: Undo gives
    // back the score before it (after a closing arc key: without both ends of the arc), Redo the
    // score after it.
    void TypeKey(const std::string& token) {
        SCOPED_TRACE("key " + token);
        const bool opensArc = token == "[" || token == ";";
        const bool closesArc = token == "]" || token == "'";
        if (opensArc) rolesBeforeArc_ = ArcRolesOfFirstRow();
        const Snapshot before = Cells();
        const int undoIndex = gUndoIndex;
        gScoreModified = 0;
        QTest::keyClick(Canvas(), KeyOf(token));
        SettleEventLoop();
        const Snapshot after = Cells();
        if (after == before) return;  // the cursor keys
        ++changingKeys_;
        EXPECT_EQ(gScoreModified, 1);
        EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);
        Undo();
        if (closesArc)
            EXPECT_EQ(ArcRolesOfFirstRow(), rolesBeforeArc_);
        else
            EXPECT_EQ(Cells(), before);
        Redo();
        EXPECT_EQ(Cells(), after);
    }

    // An edit on the page: one undo step that Undo takes back and Redo puts again.
    template <typename Edit>
    void OneUndoStep(Edit edit) {
        const Snapshot before = Cells();
        const int undoIndex = gUndoIndex;
        edit();
        const Snapshot after = Cells();
        ASSERT_NE(after, before) << "the edit changed nothing";
        EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);
        Undo();
        EXPECT_EQ(Cells(), before);
        Redo();
        EXPECT_EQ(Cells(), after);
    }

    std::vector<int> rolesBeforeArc_;
    int changingKeys_ = 0;
    fs::path folder;
    ScopedFileDialogs dialogs;
    ScopedRecordingMidiOut midi;
};

TEST_F(ScoreSessionTest, WizardTuneLyricsAndPageTextAreSavedAndReadBackCellByCell) {
    const std::vector<ScriptEvent> events = ReadScript("score_session_script.txt");
    ASSERT_FALSE(events.empty());
    std::u16string saved;
    bool armed = false;  // the first click of a two-click arc tool is in
    Snapshot arcBefore;
    int arcUndoIndex = 0;
    for (const ScriptEvent& e : events) {
        SCOPED_TRACE(testing::Message() << "script line " << e.lineNumber);
        if (e.kind == "wizard") {
            RunWizard(std::stoi(e.args[0]), std::stoi(e.args[1]), e.args[2]);
            ResetUndoRings();
        } else if (e.kind == "menu") {
            ChooseMenuEntry(e.args[0].c_str());
        } else if (e.kind == "button") {
            Click(std::stoi(e.args[0]));
            SettleEventLoop();
            armed = false;
        } else if (e.kind == "click") {
            const QPoint at = At(std::stoi(e.args[0]), std::stoi(e.args[1]), std::stoi(e.args[2]));
            const bool arcTool = gCurrentTool == 51 || gCurrentTool == 52;
            if (arcTool && !armed) {
                // The first end of an arc: the step is finished by the second click.
                arcBefore = Cells();
                arcUndoIndex = gUndoIndex;
                QTest::mouseClick(Canvas(), Qt::LeftButton, {}, at);
                armed = true;
                continue;
            }
            if (arcTool) {
                // Both ends together are one step: one Undo takes the whole arc back.
                QTest::mouseClick(Canvas(), Qt::LeftButton, {}, at);
                armed = false;
                EXPECT_EQ(gUndoIndex, (arcUndoIndex + 1) % kUndoRingSize);
                const Snapshot after = Cells();
                EXPECT_NE(after, arcBefore);
                UndoStep();
                EXPECT_EQ(Cells(), arcBefore);
                RedoStep();
                EXPECT_EQ(Cells(), after);
                continue;
            }
            OneUndoStep([&] { QTest::mouseClick(Canvas(), Qt::LeftButton, {}, at); });
            QCoreApplication::processEvents();
        } else if (e.kind == "key") {
            for (const std::string& token : e.args) TypeKey(token);
        } else if (e.kind == "lyrics") {
            QPlainTextEdit* box = LyricBox(std::stoi(e.args[0]));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            box->clear();
            Commit(box, Utf8ToQ(e.args[1]));
        } else if (e.kind == "align") {
            QPlainTextEdit* box = LyricBox(std::stoi(e.args[0]));
            QTextCursor cursor(box->document()->findBlockByNumber(std::stoi(e.args[1]) - 1));
            cursor.movePosition(QTextCursor::EndOfBlock);
            QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(cursor).center() - QPoint(3, 0));
            Shoot(*form_, "session_lyric_view");
        } else if (e.kind == "pagetext") {
            TypePageText(e.args[0]);
        } else if (e.kind == "save") {
            saved = PathText(folder / e.args[0]);
            dialogs.dialogs.QueuePath(saved);
            ChooseMenuEntry("CXWJ");  // "另存为"
        } else {
            ADD_FAILURE() << "unknown event " << e.kind;
        }
    }

    // What the session made.
    EXPECT_EQ(gVoiceCount, 2);
    EXPECT_EQ(gScoreTitle, u"茉莉花");
    const int line = 0;
    // The tune, typed from the cursor's first column on: degrees as their bits (do 1, re 2, mi 4,
    // sol 16, la 32), barlines after four quarters.
    EXPECT_EQ(changingKeys_, 14);  // eight notes, two barlines, two slur keys and two tie keys
    const int c = gFirstNoteColumn + 1;
    const std::pair<int, int> notes[] = {{c, 1},      {c + 1, 2},  {c + 2, 4},  {c + 3, 16},
                                         {c + 5, 16}, {c + 6, 32}, {c + 7, 16}, {c + 8, 4}};
    for (const auto& [column, degree] : notes) EXPECT_EQ(GetItemAttr(column, line, 23, kAttrPitch), degree) << column;
    EXPECT_EQ(GetItemCode(c + 4, line, kSlotBarline, kAttrCode), kCodeBarline);
    EXPECT_EQ(GetItemCode(c + 9, line, kSlotBarline, kAttrCode), kCodeBarline);
    EXPECT_EQ(NoteArcRole(c + 1, line), 1);  // the slur
    EXPECT_EQ(NoteArcRole(c + 2, line), -1);
    EXPECT_EQ(NoteArcRole(c + 3, line), 1);  // the tie over the barline
    EXPECT_EQ(NoteArcRole(c + 5, line), -1);
    // The syllables stand under the notes that take one: not under the slur's or the tie's end.
    const std::pair<int, std::u16string> syllables[] = {{c, u"好"},      {c + 1, u"一"}, {c + 2, u""},
                                                        {c + 3, u"朵"},  {c + 5, u""},  {c + 6, u"茉"},
                                                        {c + 7, u"莉"},  {c + 8, u"花"}};
    for (const auto& [column, syllable] : syllables)
        EXPECT_EQ(WithoutBlanks(GetItemText(column, line, kSlotFirstLyric, kAttrText)), syllable) << column;
    EXPECT_EQ(gPageTable[0].freeText, u"第一页\r\n说明");
    ASSERT_EQ(gScoreFilePath, saved);
    EXPECT_EQ(gScoreModified, 0);
    Shoot(*form_, "session_score");
    if (const QByteArray dir = qgetenv("NOTARION_SHOT_DIR"); !dir.isEmpty())
        fs::copy_file(fs::path(saved), fs::path(dir.toStdString()) / "session.mjp",
                      fs::copy_options::overwrite_existing);

    // Read back into a fresh score: the same cells, page text, title and voices. The wizard's
    // rows after the tune, which nobody touched, are not stored: the score reads back as it
    // stands without them, and nothing is asked. Only empty cells follow the tune's last barline
    // in the first system, so that barline takes the final barline.
    gSettingsFloats[kSettingLastLine] = static_cast<float>(gVoiceCount - 1);
    for (int l = 0; l < gVoiceCount; ++l) SetItemAttr(c + 9, l, kSlotBarline, kAttrCode, kCodeFinalBarline);
    const auto session = StoredCells();
    const PageRecord page = gPageTable[0];
    ResetDocument();
    EXPECT_NE(StoredCells(), session);
    boxes.boxes.shown.clear();
    ASSERT_TRUE(ReadScoreFile(saved, 0));
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_EQ(gVoiceCount, 2);
    EXPECT_EQ(gScoreTitle, u"茉莉花");
    EXPECT_EQ(gPageTable[0].freeText, page.freeText);
    EXPECT_EQ(gPageTable[0].freeTextFont, page.freeTextFont);
    EXPECT_EQ(gPageTable[0].freeTextSize, page.freeTextSize);
    ExpectSameCells(session, StoredCells());
}

}  // namespace
}  // namespace notarion
