// A whole session on the real main window, replayed from score_session_script.txt: the wizard
// makes a two-voice score with a title, a numbered tune with a slur and a tie is entered on the
// page, a verse is typed in the lyric view and aligned by a double click, a page text is typed in
// its window; every edit on the page is one undo step. The score is saved through "另存为", read
// back into a fresh score and compared cell by cell, page text, title and lyrics included.
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <fstream>
#include <map>
#include <sstream>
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
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "platform/midi_out.h"
#include "platform/screen.h"
#include "playback/voice_settings_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

struct ScriptEvent {
    std::string kind;
    std::vector<std::string> args;
    int lineNumber;
};

std::vector<ScriptEvent> ReadScript() {
    std::ifstream in(fs::path(NOTARION_TEST_DIR) / "score_session_script.txt");
    std::vector<ScriptEvent> events;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        ScriptEvent e{{}, {}, number};
        words >> e.kind;
        for (std::string w; words >> w;) e.args.push_back(w);
        events.push_back(e);
    }
    return events;
}

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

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
        form_->Sync();
    }
    QWidget* Page() { return form_->findChild<QWidget*>(QStringLiteral("Pic0")); }
    static QPoint PointOf(int column, int line, int slot) {
        const double tpp = static_cast<double>(gScreenTwipsPerPixel);
        const int x = ColumnToX(column, line);
        const int y = LineSlotToY(slot, gLineToShownLine[line]);
        return QPoint(static_cast<int>(x / tpp + 0.5), static_cast<int>(y / tpp + 0.5));
    }
    static Snapshot Cells() { return TakeSnapshot(static_cast<int>(gSettingsFloats[kSettingLastLine])); }
    QPlainTextEdit* LyricBox(int row) {
        return form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_%1").arg(row));
    }

    // The items a score file keeps, cell by cell: every item with a code in the note, mark and
    // lyric slots, with its stored attributes.
    using ItemKey = std::tuple<int, int, int, std::u16string, int, int, int, int, int, int, int>;
    static std::map<std::pair<int, int>, std::vector<ItemKey>> StoredCells() {
        std::map<std::pair<int, int>, std::vector<ItemKey>> cells;
        const int last = static_cast<int>(gSettingsFloats[kSettingLastLine]);
        for (int line = 0; line <= last; ++line)
            for (int column = gFirstColumn; column < gEndColumn; ++column)
                for (int n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                    const ScoreItem& i = *CellItem(column, line, n);
                    if (i.code == 0 || i.slot < kSlotStaffTop || i.slot == 46 || i.slot == 47 ||
                        i.slot > kSlotFirstLyric + 9)
                        continue;
                    if (i.slot >= kSlotFirstLyric && i.text.empty()) continue;
                    cells[{column, line}].emplace_back(i.slot, i.code, i.pitch, i.text, i.accidental, i.dots,
                                                       i.duration, i.octave, i.group, i.stem, i.layer);
                }
        for (auto& [cell, items] : cells) std::sort(items.begin(), items.end());
        return cells;
    }

    void RunWizard(int preset, const std::string& title) {
        static int chosen = 0;
        static QString typed;
        chosen = preset;
        typed = Q(title);
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            Shoot(*wizard, "session_wizard");
            auto* option = wizard->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(chosen));
            ASSERT_NE(option, nullptr);
            QTest::mouseClick(option, Qt::LeftButton);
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
        lines = Q(text).split(QLatin1Char('|'));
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

    // An edit on the page: one undo step that Undo takes back and Redo puts again.
    template <typename Edit>
    void OneUndoStep(Edit edit) {
        const Snapshot before = Cells();
        const int undoIndex = gUndoIndex;
        edit();
        const Snapshot after = Cells();
        ASSERT_NE(after, before) << "the edit changed nothing";
        EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);
        UndoStep();
        EXPECT_EQ(Cells(), before);
        RedoStep();
        EXPECT_EQ(Cells(), after);
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
    ScopedRecordingMidiOut midi;
};

TEST_F(ScoreSessionTest, WizardTuneLyricsAndPageTextAreSavedAndReadBackCellByCell) {
    const std::vector<ScriptEvent> events = ReadScript();
    ASSERT_FALSE(events.empty());
    std::u16string saved;
    bool armed = false;  // the first click of a two-click arc tool is in
    Snapshot arcBefore;
    int arcUndoIndex = 0;
    for (const ScriptEvent& e : events) {
        SCOPED_TRACE(testing::Message() << "script line " << e.lineNumber);
        if (e.kind == "wizard") {
            RunWizard(std::stoi(e.args[0]), e.args[1]);
            gClickOnlyInput = 1;
            ResetUndoRings();
        } else if (e.kind == "menu") {
            ChooseMenuEntry(e.args[0].c_str());
        } else if (e.kind == "button") {
            Click(std::stoi(e.args[0]));
            form_->Sync();
            armed = false;
        } else if (e.kind == "click") {
            const QPoint at = PointOf(std::stoi(e.args[0]), std::stoi(e.args[1]), std::stoi(e.args[2]));
            const bool arcTool = gCurrentTool == 51 || gCurrentTool == 52;
            if (arcTool && !armed) {
                // The first end of an arc: the step is finished by the second click.
                arcBefore = Cells();
                arcUndoIndex = gUndoIndex;
                QTest::mouseClick(Page(), Qt::LeftButton, {}, at);
                armed = true;
                continue;
            }
            if (arcTool) {
                // Both ends together are one step: one Undo takes the whole arc back.
                QTest::mouseClick(Page(), Qt::LeftButton, {}, at);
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
            OneUndoStep([&] { QTest::mouseClick(Page(), Qt::LeftButton, {}, at); });
            QCoreApplication::processEvents();
        } else if (e.kind == "lyrics") {
            QPlainTextEdit* box = LyricBox(std::stoi(e.args[0]));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            box->clear();
            Commit(box, Q(e.args[1]));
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
    // The tune: degrees as their bits (do 1, re 2, mi 4, sol 16, la 32).
    const std::pair<int, int> notes[] = {{3, 1}, {6, 2}, {9, 4}, {12, 16}, {17, 16}, {20, 32}, {23, 16}, {26, 4}};
    for (const auto& [column, degree] : notes) EXPECT_EQ(GetItemAttr(column, line, 23, kAttrPitch), degree) << column;
    EXPECT_EQ(GetItemCode(16, line, kSlotBarline, kAttrCode), kCodeBarline);
    EXPECT_EQ(NoteArcRole(6, line), 1);   // the slur
    EXPECT_EQ(NoteArcRole(9, line), -1);
    EXPECT_EQ(NoteArcRole(12, line), 1);  // the tie over the barline
    EXPECT_EQ(NoteArcRole(17, line), -1);
    // The syllables stand under the notes that take one: not under the slur's or the tie's end.
    const std::pair<int, std::u16string> syllables[] = {{3, u"好"}, {6, u"一"}, {9, u""},  {12, u"朵"},
                                                        {17, u""},  {20, u"茉"}, {23, u"莉"}, {26, u"花"}};
    for (const auto& [column, syllable] : syllables)
        EXPECT_EQ(WithoutBlanks(GetItemText(column, line, kSlotFirstLyric, kAttrText)), syllable) << column;
    EXPECT_EQ(gPageTable[0].freeText, u"第一页\r\n说明");
    ASSERT_EQ(gScoreFilePath, saved);
    EXPECT_EQ(gScoreModified, 0);
    Shoot(*form_, "session_score");
    if (const QByteArray dir = qgetenv("NOTARION_SHOT_DIR"); !dir.isEmpty())
        fs::copy_file(fs::path(saved), fs::path(dir.toStdString()) / "session.mjp",
                      fs::copy_options::overwrite_existing);

    // Read back into a fresh score: the same cells, page text, title and voices.
    const auto session = StoredCells();
    const PageRecord page = gPageTable[0];
    ResetDocument();
    EXPECT_NE(StoredCells(), session);
    boxes.boxes.QueueAnswer(kAnswerNo);  // keep the empty systems at the end
    ASSERT_TRUE(ReadScoreFile(saved, 0));
    EXPECT_EQ(gVoiceCount, 2);
    EXPECT_EQ(gScoreTitle, u"茉莉花");
    EXPECT_EQ(gPageTable[0].freeText, page.freeText);
    EXPECT_EQ(gPageTable[0].freeTextFont, page.freeTextFont);
    EXPECT_EQ(gPageTable[0].freeTextSize, page.freeTextSize);
    const auto readBack = StoredCells();
    EXPECT_EQ(readBack.size(), session.size());
    for (const auto& [cell, items] : session) {
        const auto found = readBack.find(cell);
        if (found == readBack.end()) {
            ADD_FAILURE() << "cell " << cell.first << "," << cell.second << " not read back";
            continue;
        }
        EXPECT_EQ(found->second, items) << "cell " << cell.first << "," << cell.second;
    }
}

}  // namespace
}  // namespace notarion
