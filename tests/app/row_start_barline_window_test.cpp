// A barline clicked with the barline tool at the start of a row, on the real main window. The
// scores (tests/files/row_start_barline) hold 32 quarters in rows of three, three and two
// measures, numbered, staff, and numbered over staff; each row but the last ends with a barline,
// and the notes of each row begin a column or two after its first note column. A barline clicked
// at a row's first note column or at the column after it, before the row's first note, stands at
// the row's first note column, beside the barline that ends the row before: the export and the
// playback queues play the notes as before (no measure of silence), the measures keep their
// numbers, an instrument set at a row's third measure sounds from that measure, the barline's
// right click opens the measure the barline ending the row before opens, and a save and a reopen
// keep it so.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "abc_midi_notes.h"
#include "files/score_file.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "score_folder_fixture.h"

namespace notarion::row_start_barline {
namespace {

namespace fs = std::filesystem;

constexpr int kBarlineTool = 54;
constexpr int kExportBeat = 96;    // ticks of a beat in the export
constexpr int kMeasureBeats = 4;   // the scores' 4/4
constexpr int kRowMeasures = 3;    // measures of each full row
constexpr int kProgram = 9;        // the instrument set at a measure

const char* const kScores[] = {"thirty_two_quarters.mjp", "thirty_two_quarters.mus", "thirty_two_quarters.mjw"};

class RowStartBarlineWindowTest : public VoiceSettingsWindowTest {
protected:
    RowStartBarlineWindowTest() : VoiceSettingsWindowTest("row_start_barline") {}

    // The score opened through "调入旧曲", from a copy in the test's folder.
    void OpenScore(const std::string& name) {
        const fs::path copy = folder / name;
        fs::remove(copy);
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_start_barline" / name, copy);
        MenuOpen(copy);
        ASSERT_EQ(gScoreFilePath, copy.u16string()) << "opened";
        ASSERT_EQ(ScoreLastLine() + 1, 3 * gVoiceCount) << "three systems";
    }

    static void Press(const char* name) {
        auto* button = Control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
    }
    // A right click on the barline and its popup's "设置声部力度节拍音色等": the measure the
    // voice settings window opens at; the window is left by "返回主系统".
    int32_t OpenedAt(int32_t column, int32_t line) {
        ClickCanvas(Qt::RightButton, At(column, line, kSlotMiddle));
        QAction* entry = nullptr;
        for (QAction* a : Popup()->actions())
            if (a->objectName() == QStringLiteral("sezisfbulidu") && a->isVisible()) entry = a;
        Popup()->hide();
        if (entry == nullptr) {
            ADD_FAILURE() << "the popup of the barline at " << column << ", " << line << " offers the voice settings";
            return -1;
        }
        entry->trigger();
        SettleEventLoop();
        QScrollBar* measure = Control<QScrollBar>("HScroll1");
        const int32_t shown = measure != nullptr ? measure->value() : -1;
        Press("Command1");
        return shown;
    }
    // Voice 1's instrument set at `measure` in the voice settings window ("作用到小节", the
    // instrument list, "生效", "返回主系统").
    void SetInstrumentAt(int32_t measure) {
        MenuEntry("xsbsz")->trigger();
        SettleEventLoop();
        ASSERT_NE(VoiceWindow(), nullptr);
        Control<QScrollBar>("HScroll1")->setValue(measure);
        auto* list = Control<QListWidget>("List1");
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(kProgram)).center());
        SettleEventLoop();
        ASSERT_NO_FATAL_FAILURE(Press("Command3"));
        ASSERT_NO_FATAL_FAILURE(Press("Command1"));
        ASSERT_EQ(MeasureStateAt(measure).voiceProgram[0], kProgram);
    }
    // The barline tool clicked at `column` of the first line of the system `row` (from 0).
    void ClickBarline(int32_t column, int32_t row) {
        Click(kBarlineTool);
        ClickCanvas(Qt::LeftButton, At(column, row * gVoiceCount, kSlotMiddle));
    }

    // The column of the barline ending the system before `row`: its last barline.
    static int32_t LastBarlineOf(int32_t row) {
        const int32_t line = row * gVoiceCount;
        for (int32_t column = gEndColumn - 1; column > gFirstNoteColumn; --column)
            if (IsBarlineCode(ItemCodeAtSlot(column, line, kSlotBarline))) return column;
        return -1;
    }
    static int32_t MeasureCount() {
        RenumberMeasures();
        return gMeasureCount;
    }
    // The first tick at which voice 1's track of the export changes its instrument to kProgram.
    static int64_t ProgramChangeTick(const fs::path& file) {
        const MidiReadResult read = ReadMidiFileData(file.u16string());
        if (!read.data || read.data->tracks.size() < 2) return -1;
        for (const auto& e : read.data->tracks[1].events)
            if (e.类别 == 0 && e.指令 == 11 && e.音高 == kProgram) return e.tick;
        return -1;
    }
};

TEST_F(RowStartBarlineWindowTest, ABarlineAtARowsStartPlaysNoMeasureOfSilence) {
    for (const char* score : kScores)
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t offset = 0; offset <= 1; ++offset) {
                const int32_t column = gFirstNoteColumn + offset;
                SCOPED_TRACE(std::string(score) + ", row " + std::to_string(row + 1) + ", column " + std::to_string(column));
                ASSERT_NO_FATAL_FAILURE(OpenScore(score));
                const int32_t system = row * gVoiceCount;
                for (int32_t line = system; line < system + gVoiceCount; ++line)
                    ASSERT_FALSE(CellHasNote(column, line)) << "the row's notes begin later";
                const std::string name = fs::path(score).extension().string().substr(1) + std::to_string(row) + std::to_string(offset);
                const abc_notes::VoiceNotes exported = ExportedVoiceNotes(name + "_before.mid");
                ASSERT_EQ(exported[0].size(), 32u);
                const int32_t measures = MeasureCount();

                ASSERT_NO_FATAL_FAILURE(ClickBarline(column, row));
                for (int32_t line = system; line < system + gVoiceCount; ++line) {
                    EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, line, kSlotBarline), kCodeBarline) << "line " << line;
                    EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn + 1, line, kSlotBarline), 0) << "line " << line;
                }
                if (row == 1 && offset == 1) Shoot(*form_, ("row_start_barline_" + name).c_str());
                EXPECT_EQ(ExportedVoiceNotes(name + "_after.mid"), exported) << "the export";
                EXPECT_EQ(abc_notes::PlayedVoiceNotes(), exported) << "the playback queues";
                EXPECT_EQ(MeasureCount(), measures) << "the measures keep their numbers";
                // The right click opens the measure the barline ending the row before opens (the
                // score's first measure in the first row).
                const int32_t expected = row == 0 ? 0 : OpenedAt(LastBarlineOf(row - 1), system - gVoiceCount);
                EXPECT_EQ(OpenedAt(gFirstNoteColumn, system + gVoiceCount - 1), expected) << "the right click";
            }
}

// An instrument set at the third measure of the second row, then a barline clicked at the start
// of that row: the instrument sounds from that measure, also after a save and a reopen.
TEST_F(RowStartBarlineWindowTest, AnInstrumentSetInTheRowSoundsFromItsMeasure) {
    // The third measure of the second row begins after five measures of four beats.
    constexpr int64_t kThirdMeasureTick = (kRowMeasures + 2) * kMeasureBeats * kExportBeat;
    for (const char* score : kScores) {
        SCOPED_TRACE(score);
        ASSERT_NO_FATAL_FAILURE(OpenScore(score));
        const std::string name = fs::path(score).extension().string().substr(1);
        // The measure the last column of the first row lies in is the second row's first.
        const int32_t measure = MeasureIndexAt(gEndColumn - 1, gVoiceCount - 1) + 2;
        ASSERT_NO_FATAL_FAILURE(SetInstrumentAt(measure));
        const fs::path before = folder / (name + "_set.mid");
        const abc_notes::VoiceNotes set = ExportedVoiceNotes(before.filename().string());
        // The first note of the third measure of the second row: the 21st of the voice.
        constexpr size_t kThirdMeasureNote = (kRowMeasures + 2) * kMeasureBeats;
        ASSERT_GT(set[0].size(), kThirdMeasureNote);
        ASSERT_EQ(std::get<1>(set[0][kThirdMeasureNote]), kThirdMeasureTick);
        ASSERT_EQ(ProgramChangeTick(before), kThirdMeasureTick) << "the instrument sounds from the measure";

        ASSERT_NO_FATAL_FAILURE(ClickBarline(gFirstNoteColumn + 1, 1));
        EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, gVoiceCount, kSlotBarline), kCodeBarline) << "at the first note column";
        const fs::path clicked = folder / (name + "_clicked.mid");
        const abc_notes::VoiceNotes notes = ExportedVoiceNotes(clicked.filename().string());
        EXPECT_EQ(notes, set) << "the notes after the barline";
        EXPECT_EQ(ProgramChangeTick(clicked), kThirdMeasureTick) << "after the barline";
        EXPECT_EQ(OpenedAt(gFirstNoteColumn, gVoiceCount), measure - 2) << "the right click opens the row's first measure";

        const fs::path file = folder / ("saved." + name);
        MenuSaveAs(file);
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        ASSERT_EQ(ItemCodeAtSlot(gFirstNoteColumn, gVoiceCount, kSlotBarline), kCodeBarline) << "saved";
        const fs::path reopened = folder / (name + "_reopened.mid");
        EXPECT_EQ(ExportedVoiceNotes(reopened.filename().string()), set) << "after a save and a reopen";
        EXPECT_EQ(ProgramChangeTick(reopened), kThirdMeasureTick) << "after a save and a reopen";
    }
}

}  // namespace
}  // namespace notarion::row_start_barline
