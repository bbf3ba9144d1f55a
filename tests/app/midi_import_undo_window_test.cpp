// A MIDI import replaces the score: undo offers nothing from before it, nor takes any part of the
// import back. Sixteen eighth notes imported into a staff score come beamed; undo stays greyed,
// and the next edit is the only step undo takes back.
#include <QAction>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/midi_file_services.h"
#include "main_window_fixture.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class MidiImportUndoWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = fs::path(NOTARION_BINARY_TEST_DIR) / "midi_import_undo";
        fs::remove_all(folder);
        fs::create_directories(folder);
        InstallMidiFileServices();
        InstallMidiFileWindows();
    }

    // Every item of every cell (list numbers left out) and the voice count.
    using Score = std::pair<int32_t, std::vector<std::vector<ScoreItem>>>;
    static Score Cells() {
        std::vector<std::vector<ScoreItem>> cells;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
                cells.push_back(CellInGrid(column, line) ? TakeCellSnapshot(column, line).items
                                                         : std::vector<ScoreItem>{});
        return {gVoiceCount, cells};
    }
    // The staff notes of line 0 that carry a beam mark.
    static int BeamedNotes() {
        int beamed = 0;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column)
            for (int32_t n = 1; CellInGrid(column, 0) && n <= gCellGrid(column, 0).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, 0, n);
                if (item && item->code == kCodeStaffNote && item->group != 0) ++beamed;
            }
        return beamed;
    }
    bool Enabled(const char* menuItem, int toolCode) {
        QAction* item = MenuEntry(menuItem);
        QWidget* button = ButtonWidget(QStringLiteral("Toolbar1_%1").arg(ToolbarOfCode(toolCode)),
                                       QString::fromStdU16String(ButtonKey(toolCode)));
        EXPECT_NE(item, nullptr) << menuItem;
        EXPECT_NE(button, nullptr) << toolCode;
        if (item == nullptr || button == nullptr) return true;
        EXPECT_EQ(item->isEnabled(), button->isEnabled()) << menuItem;
        return item->isEnabled();
    }
    // Ctrl+Z as the user types it, then the undo command itself, which the greyed menu item
    // would not reach.
    void UndoByKeyAndCommand() {
        TypeKey(Qt::Key_Z, Qt::ControlModifier);
        SettleEventLoop();
        UndoStep();
        SettleEventLoop();
    }
    void NewStaffScore() { NewPresetScore(0, true); }
    void ImportMidi(const fs::path& file) {
        boxes.boxes.QueueAnswer(kAnswerNo);  // the edited score is not saved
        MenuImportMidi(dialogs, file);
    }
    // "另存为" to `file`; the bytes written.
    std::string SaveAs(const fs::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("CXWJ")->trigger();
        SettleEventLoop();
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
};

TEST_F(MidiImportUndoWindowTest, AnImportLeavesOnlyTheNextEditToUndo) {
    NewStaffScore();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(IsStaffVoiceRow(0)) << "the wizard made a staff score";
    // An edit of the staff score: undo is offered.
    ClickCanvas(Qt::LeftButton, At(5, 0, 20));
    ASSERT_EQ(ItemCodeAtSlot(5, 0, 20), kCodeStaffNote);
    ASSERT_TRUE(Enabled("undofh", 69));

    const fs::path midi =
        fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "midi" / "corpus" / "good_sixteen_eighths.mid");
    ImportMidi(midi);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(gScoreFilePath, fs::path(midi).replace_extension(".mus").u16string()) << "the file was imported";
    ASSERT_TRUE(IsStaffVoiceRow(0));
    const Score imported = Cells();
    ASSERT_EQ(BeamedNotes(), 16) << "the eighths come beamed";

    // Nothing to undo: the import is the score the user has.
    EXPECT_FALSE(Enabled("undofh", 69));
    EXPECT_FALSE(Enabled("redofh", 70));
    UndoByKeyAndCommand();
    EXPECT_EQ(BeamedNotes(), 16);
    EXPECT_EQ(Cells(), imported);
    Shoot(*form_, "midi_import_undo_imported");
    const std::string saved = SaveAs(folder / "imported.mus");
    ASSERT_FALSE(saved.empty());

    // One edit; the first undo gives the imported score back, beams and all, and is the last.
    ClickCanvas(Qt::LeftButton, At(5, 0, 14));
    ASSERT_NE(Cells(), imported) << "the click entered a note";
    ASSERT_TRUE(Enabled("undofh", 69));
    Shoot(*form_, "midi_import_undo_edited");
    MenuEntry("undofh")->trigger();
    SettleEventLoop();
    EXPECT_EQ(Cells(), imported);
    EXPECT_FALSE(Enabled("undofh", 69));
    UndoByKeyAndCommand();
    EXPECT_EQ(Cells(), imported);
    EXPECT_EQ(BeamedNotes(), 16);
    EXPECT_EQ(SaveAs(folder / "imported.mus"), saved);

    // The saved score reads back as the imported one.
    dialogs.dialogs.QueuePath((folder / "imported.mus").u16string());
    MenuEntry("m12")->trigger();
    SettleEventLoop();
    EXPECT_EQ(gScoreFilePath, (folder / "imported.mus").u16string());
    EXPECT_EQ(Cells(), imported);
}

}  // namespace
}  // namespace notarion
