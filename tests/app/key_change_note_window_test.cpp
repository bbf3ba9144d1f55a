// A key change given with "调性选择" never takes a note, on the real main window over a song of
// ten mixed systems (tests/files/mixed_song/ten_systems.mjw: each system a numbered row over a
// staff row). A numbered key ("1=D" chosen in its window, 确定) clicked on a digit or under it,
// inside a row (the row's "2 –") or at a later row's first note, goes into a slot of its own over
// the digit: the cell keeps its note and holds the key item above it, and the export plays every
// note. A staff key clicked on a staff note, inside the row or at its head, leaves the notes as
// they are. One undo gives the system back as it was.
#include <QAbstractButton>
#include <QListWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "app/midi_file_services.h"
#include "layout/key_change.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "model/voices.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kKeyTool = 39;           // "调性选择"
constexpr int kKeyOfD = 2;             // the numbered key code of "1=D"
constexpr int kTwoSharpsEntry = 5;     // the staff key window's list entry i is the key signature 7 - i
constexpr int kHalfNote = 6;

class KeyChangeNoteWindowTest : public ScoreFolderWindowTest {
protected:
    KeyChangeNoteWindowTest() : ScoreFolderWindowTest("key_change_note") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        form_->resize(1024, 740);
        SettleEventLoop();
        boxes.boxes.defaultAnswer = kAnswerNo;
        const fs::path score = folder / "song.mjw";
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "mixed_song" / "ten_systems.mjw", score);
        MenuOpen(score);
        ASSERT_EQ(gScoreFilePath, score.u16string());
        ASSERT_EQ(gVoiceCount, 2);
        ASSERT_FALSE(IsStaffVoiceRow(0));
        ASSERT_TRUE(IsStaffVoiceRow(1));
    }

    // "调性选择" in the mixed score: its question answered "yes" for a numbered key, chosen as
    // "1=D" in the key window and confirmed; "no" for a staff key, two sharps chosen in the staff
    // key window for the clicked row alone.
    void ChooseKey(bool numbered) {
        boxes.boxes.QueueAnswer(numbered ? kAnswerYes : kAnswerNo);
        if (numbered) {
            WhenModal(QStringLiteral("Form8"), [](QWidget* keys) {
                auto* d = keys->findChild<QAbstractButton*>(QStringLiteral("Command1_3"));
                auto* ok = keys->findChild<QAbstractButton*>(QStringLiteral("Command2"));
                EXPECT_TRUE(d != nullptr && ok != nullptr);
                if (d != nullptr) QTest::mouseClick(d, Qt::LeftButton);
                if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
                else keys->close();
            });
        } else {
            WhenModal(QStringLiteral("五线谱调号"), [](QWidget* keys) {
                auto* list = keys->findChild<QListWidget*>(QStringLiteral("List1"));
                auto* box = keys->findChild<QAbstractButton*>(QStringLiteral("Check1"));
                EXPECT_TRUE(list != nullptr && box != nullptr);
                if (box != nullptr && box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
                if (list != nullptr)
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(kTwoSharpsEntry)).center());
                keys->close();
            });
        }
        Click(kKeyTool);
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // The note items of the system's lines (staff and numbered), in order.
    static std::vector<ScoreItem> NotesOfSystem(int32_t line) {
        std::vector<ScoreItem> notes;
        for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
            for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
                if (!CellInGrid(column, l)) continue;
                for (const ScoreItem& item : TakeCellSnapshot(column, l).items)
                    if (IsNoteCode(item.code) || item.code == kCodeStaffNote) notes.push_back(item);
            }
        return notes;
    }
    static std::vector<UndoCellSnapshot> System(int32_t line) {
        std::vector<UndoCellSnapshot> cells;
        for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
            for (int32_t column = gFirstColumn; column <= gEndColumn + 2; ++column)
                if (CellInGrid(column, l)) cells.push_back(TakeCellSnapshot(column, l));
        return cells;
    }
    static int Changed(const std::vector<UndoCellSnapshot>& cells) {
        int changed = 0;
        for (const UndoCellSnapshot& cell : cells) changed += CellMatchesSnapshot(cell) ? 0 : 1;
        return changed;
    }
    // The highest slot of a note in the cell, and the key item's slot (-100 where it has none).
    static int TopNoteSlot(int32_t column, int32_t line) {
        int top = 100;
        for (const ScoreItem& item : TakeCellSnapshot(column, line).items)
            if (IsNoteCode(item.code)) top = std::min<int>(top, item.slot);
        return top;
    }
    static const ScoreItem* KeyItem(int32_t column, int32_t line) {
        if (!CellInGrid(column, line)) return nullptr;
        for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item != nullptr && item->code == kLineHeadCode) return item;
        }
        return nullptr;
    }
    static size_t ExportedNotes(const abc_notes::VoiceNotes& voices) {
        size_t n = 0;
        for (const auto& voice : voices) n += voice.size();
        return n;
    }
};

struct KeyClick {
    const char* name;
    bool numbered;  // a numbered key (else a staff key)
    int32_t line;
    bool rowHead;   // at the row's first note (else the half note inside row 1, or a staff note there)
    int slotFromNote;  // the click's slot, from the note's (0 on the note, 4 under it)
    bool writes;    // the click writes a key (a staff key inside a row goes only to a system's first line)
};

TEST_F(KeyChangeNoteWindowTest, AKeyChangeClickedOnOrUnderANoteStandsOverItAndTheNoteStays) {
    // Row 1's half note "2 –", and the first note of a row.
    int32_t half = -1;
    for (int32_t column = gFirstNoteColumn; column < gEndColumn && half < 0; ++column)
        if (GetItemAttr(column, 0, kSlotMiddle, kAttrDuration) == kHalfNote) half = column;
    ASSERT_GT(half, gFirstNoteColumn + 4);
    const auto firstNote = [](int32_t line) {
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            if (CellHasNote(column, line)) return column;
        return -1;
    };
    const size_t exported = ExportedNotes(ExportedVoiceNotes("before.mid"));
    ASSERT_GT(exported, 0u);

    const KeyClick clicks[] = {
        {"numbered, on the half note inside row 1", true, 0, false, 0, true},
        {"numbered, under the half note inside row 1", true, 0, false, 4, true},
        {"numbered, on the first note of row 2", true, 2, true, 0, true},
        {"numbered, under the first note of row 3", true, 4, true, 4, true},
        {"staff, on a staff note inside row 1", false, 1, false, 0, false},
        {"staff, on the first staff note of row 1", false, 1, true, 0, true},
    };
    int exports = 0;
    for (const KeyClick& k : clicks) {
        SCOPED_TRACE(k.name);
        const int32_t column = k.rowHead ? firstNote(k.line) : k.numbered ? half : firstNote(k.line) + 5;
        ASSERT_TRUE(CellHasNote(column, k.line)) << column;
        int noteSlot = kSlotMiddle;
        for (const ScoreItem& item : TakeCellSnapshot(column, k.line).items)
            if (item.code == kCodeStaffNote) noteSlot = item.slot;
        const std::vector<ScoreItem> notes = NotesOfSystem(k.line);
        const std::vector<UndoCellSnapshot> system = System(k.line);

        ChooseKey(k.numbered);
        ClickCanvas(Qt::LeftButton, At(column, k.line, noteSlot + k.slotFromNote));
        EXPECT_EQ(NotesOfSystem(k.line), notes) << "every note of the system stays as it was";
        if (!k.writes) {
            EXPECT_EQ(Changed(system), 0) << "nothing written";
            continue;
        }
        if (k.numbered) {
            const ScoreItem* key = KeyItem(column, k.line);
            ASSERT_NE(key, nullptr) << "the key change is written into the clicked cell";
            EXPECT_EQ(key->pitch, kKeyOfD);
            EXPECT_LT(key->slot, TopNoteSlot(column, k.line)) << "above the note";
        } else {
            EXPECT_EQ(GetItemAttr(gFirstColumn, k.line, kLineHeadSlot, kAttrAccidental), 7 - kTwoSharpsEntry);
        }
        EXPECT_EQ(ExportedNotes(ExportedVoiceNotes("keyed" + std::to_string(++exports) + ".mid")), exported) << "the export plays every note";

        TypeKey(Qt::Key_Z, Qt::ControlModifier);
        SettleEventLoop();
        EXPECT_EQ(Changed(system), 0) << "one undo gives the system back";
    }
}

}  // namespace
}  // namespace notarion
