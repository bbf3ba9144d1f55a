// A right click on a barline and its popup's "设置声部力度节拍音色等" open the voice-settings window
// ("设置各声部音色力度节拍等") at the measure that barline opens, on the real main window: new
// scores from the wizard (one numbered voice, one staff voice, a numbered voice over a staff
// one), a barline clicked with the barline tool at the first note column of rows 2 and 3, then
// every barline of the first three rows right-clicked in every voice's line, the row-start
// barlines and those ending a row included. A tempo set there with "生效" goes into that
// measure's record alone; playback and the export take at a row's first barline the settings of
// the measure it begins.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "score_folder_fixture.h"

namespace notarion::barline_voice_settings {
namespace {

namespace fs = std::filesystem;

constexpr int kBarlineTool = 54;
constexpr int kRows = 3;         // the rows whose barlines are right-clicked
constexpr int kChangedTempo = 77;

struct Kind {
    const char* name;
    std::vector<bool> staff;  // per voice
};

// A barline of the page: its cell.
struct Barline {
    int32_t column, line;
};

// The measure a barline opens: the barlines the measure numbering counts (those of the last
// voice's line of each system, from its numbering column on), in score order, up to and
// including the barline's own column in its system. A barline left of the numbering column
// (at a row's first note column) opens the row's first measure.
int32_t MeasureOpenedBy(const Barline& b) {
    const int32_t numbering = gFirstColumn + 2;
    const int32_t last = LastLineOfSystem(b.line);
    int32_t count = 0;
    for (int32_t line = gVoiceCount - 1; line <= last; line += gVoiceCount)
        for (int32_t column = numbering; column <= gEndColumn - 1; ++column) {
            if (line == last && column > b.column) break;
            if (IsCountedBarline(column, line)) ++count;
        }
    return count;
}

// Every barline of the first rows, in every voice's line, left to right.
std::vector<Barline> BarlinesOfFirstRows() {
    std::vector<Barline> out;
    for (int32_t line = 0; line < kRows * gVoiceCount; ++line)
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
            if (CellInGrid(column, line) && IsBarlineCode(ItemCodeAtSlot(column, line, kSlotBarline)))
                out.push_back({column, line});
    return out;
}

class BarlineVoiceSettingsWindowTest : public VoiceSettingsWindowTest {
protected:
    BarlineVoiceSettingsWindowTest() : VoiceSettingsWindowTest("barline_voice_settings") {}

    static QScrollBar* Bar(const char* name) { return Control<QScrollBar>(name); }
    static void Press(const char* name) {
        auto* button = Control<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
    }

    // A right click on the barline and its popup's entry: the window shows; the measure it is at.
    int32_t OpenAt(const Barline& b) {
        ClickCanvas(Qt::RightButton, At(b.column, b.line, kSlotMiddle));
        EXPECT_TRUE(Popup()->isVisible()) << "the barline's popup";
        QAction* entry = nullptr;
        for (QAction* a : Popup()->actions())
            if (a->objectName() == QStringLiteral("sezisfbulidu") && a->isVisible()) entry = a;
        Popup()->hide();
        if (entry == nullptr) {
            ADD_FAILURE() << "the popup offers the voice settings";
            return -1;
        }
        entry->trigger();
        SettleEventLoop();
        if (VoiceWindow() == nullptr) {
            ADD_FAILURE() << "the voice settings window shows";
            return -1;
        }
        QScrollBar* measure = Bar("HScroll1");
        return measure != nullptr ? measure->value() : -1;
    }
    // The settings records of every measure of the score.
    static std::vector<MeasureState> Records() {
        RenumberMeasures();
        const int32_t count = std::max(MeasureRecordsInUse(), gMeasureCount + 1);
        std::vector<MeasureState> out;
        for (int32_t m = 0; m < count; ++m) out.push_back(MeasureStateAt(m));
        return out;
    }
    // "返回主系统".
    void Leave() {
        ASSERT_NO_FATAL_FAILURE(Press("Command1"));
        ASSERT_EQ(VoiceWindow(), nullptr);
        ASSERT_TRUE(form_->isVisible());
    }

    // A new score of the kind with a barline clicked at the first note column of rows 2 and 3.
    void NewScore(const Kind& kind) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(kind.staff));
        Click(kBarlineTool);
        for (int row = 1; row < kRows; ++row) {
            const int32_t line = row * gVoiceCount;
            ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn, line, kSlotMiddle));
            for (int32_t l = line; l < line + gVoiceCount; ++l)
                ASSERT_EQ(ItemCodeAtSlot(gFirstNoteColumn, l, kSlotBarline), kCodeBarline) << "row " << row + 1 << ", line " << l;
        }
        gScoreModified = 0;
    }
};

const Kind kKinds[] = {{"numbered", {false}}, {"staff", {true}}, {"numbered over staff", {false, true}}};

TEST_F(BarlineVoiceSettingsWindowTest, ARightClickOnEveryBarlineOpensTheWindowAtItsMeasure) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(kind));
        const std::vector<Barline> barlines = BarlinesOfFirstRows();
        // The row-start barlines and those of three full rows.
        ASSERT_GE(barlines.size(), static_cast<size_t>(gVoiceCount * (kRows * 4 + kRows - 1)));
        const std::vector<MeasureState> records = Records();
        std::vector<int32_t> opened;
        for (const Barline& b : barlines) {
            SCOPED_TRACE("column " + std::to_string(b.column) + ", line " + std::to_string(b.line));
            const int32_t measure = OpenAt(b);
            EXPECT_EQ(measure, MeasureOpenedBy(b));
            opened.push_back(measure);
            ASSERT_NO_FATAL_FAILURE(Leave());
        }
        // The barlines open different measures, one after the other along the rows.
        std::vector<int32_t> measures = opened;
        std::sort(measures.begin(), measures.end());
        measures.erase(std::unique(measures.begin(), measures.end()), measures.end());
        EXPECT_GE(measures.size(), static_cast<size_t>(kRows * 4));
        EXPECT_TRUE(Records() == records) << "the looks changed no measure's settings";
    }
}

TEST_F(BarlineVoiceSettingsWindowTest, ATempoAppliedThereGoesToThatMeasureOnly) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(kind));
        // Row 2's first barline (at its first note column), and the barline ending row 2's
        // second measure, in the last voice's line.
        const int32_t line = gVoiceCount + gVoiceCount - 1;
        std::vector<Barline> clicked{{gFirstNoteColumn, line}};
        for (const Barline& b : BarlinesOfFirstRows())
            if (b.line == line && b.column > gFirstNoteColumn && clicked.size() < 3) clicked.push_back(b);
        ASSERT_EQ(clicked.size(), 3u);
        clicked.erase(clicked.begin() + 1);
        for (const Barline& b : clicked) {
            SCOPED_TRACE("column " + std::to_string(b.column));
            const int32_t measure = MeasureOpenedBy(b);
            ASSERT_GT(measure, 0);
            const std::vector<MeasureState> before = Records();
            const auto records = static_cast<int32_t>(before.size());
            ASSERT_EQ(OpenAt(b), measure);
            if (b.column == gFirstNoteColumn) {
                Shoot(*VoiceWindow(), (std::string("barline_voice_settings_") + (kind.staff.back() ? "staff" : "numbered") +
                                       std::to_string(gVoiceCount)).c_str());
            }
            QScrollBar* tempo = Bar("VScroll3");
            ASSERT_NE(tempo, nullptr);
            tempo->setValue(kChangedTempo);
            SettleEventLoop();
            ASSERT_NO_FATAL_FAILURE(Press("Command3"));  // "生效"
            ASSERT_NO_FATAL_FAILURE(Leave());
            EXPECT_EQ(MeasureStateAt(measure).changeFlag, 1);
            EXPECT_EQ(MeasureStateAt(measure).tempo, kChangedTempo);
            for (int32_t m = 0; m < records; ++m)
                if (m != measure) {
                    EXPECT_TRUE(MeasureStateAt(m) == before[static_cast<size_t>(m)]) << "record " << m;
                }
            // Opened there again, the window shows the tempo set.
            ASSERT_EQ(OpenAt(b), measure);
            QScrollBar* shown = Bar("VScroll3");
            EXPECT_TRUE(shown != nullptr && shown->value() == kChangedTempo);
            ASSERT_NO_FATAL_FAILURE(Leave());
        }
    }
}

// A note in row 2, voice 1's instrument changed at measure 2 (作用到小節 2, 生效), and a barline
// clicked at row 2's first note column: playback and the export keep the changed instrument
// through row 2. The row's first barline takes the settings of the measure it begins, not the
// opening's.
TEST_F(BarlineVoiceSettingsWindowTest, ARowStartBarlineKeepsTheInstrumentInForce) {
    constexpr int kChangeMeasure = 2, kProgram = 9, kQuarterButton = 76, kDegreeOne = 44;
    ASSERT_NO_FATAL_FAILURE(NewWizardScore(false));
    const int32_t line = 1;  // row 2
    Click(kQuarterButton);
    Click(kDegreeOne);
    ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 2, line, kSlotMiddle));
    ASSERT_EQ(ItemCodeAtSlot(gFirstNoteColumn + 2, line, kSlotMiddle), kCodeJianpuNote) << "a note in row 2";
    MenuEntry("xsbsz")->trigger();  // "设置各声部音色力度节拍等"
    SettleEventLoop();
    ASSERT_NE(VoiceWindow(), nullptr);
    Bar("HScroll1")->setValue(kChangeMeasure);
    auto* list = VoiceWindow()->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(kProgram)).center());
    SettleEventLoop();
    ASSERT_NO_FATAL_FAILURE(Press("Command3"));  // "生效"
    ASSERT_NO_FATAL_FAILURE(Leave());
    ASSERT_EQ(MeasureStateAt(kChangeMeasure).voiceProgram[0], kProgram);
    Click(kBarlineTool);
    ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn, line, kSlotMiddle));
    ASSERT_EQ(ItemCodeAtSlot(gFirstNoteColumn, line, kSlotBarline), kCodeBarline);

    // Playback: each event that changes the settings takes those of the measure it begins, and
    // the last change before row 2's note, the changed instrument (the row's first barline,
    // which begins the measure the barline before it begins, changes nothing).
    const abc_notes::VoiceNotes played = abc_notes::PlayedVoiceNotes();
    ASSERT_EQ(played.size(), 1u);
    ASSERT_EQ(played[0].size(), 1u);
    int32_t lastChange = -1;
    bool sawNote = false;
    for (const PlayEvent& e : gVoiceQueues[1].events) {
        if (e.column == gFirstNoteColumn + 2 && e.line == line) {
            sawNote = true;
            break;
        }
        if (!e.settingsChange) continue;
        lastChange = e.measureIndex;
        EXPECT_FALSE(e.column == gFirstNoteColumn && e.line == line &&
                     RecordOfMeasure(e.measureIndex).voiceProgram[0] != kProgram)
            << "the row's first barline takes the settings of measure " << e.measureIndex;
    }
    EXPECT_TRUE(sawNote) << "row 2's note is walked";
    ASSERT_GE(lastChange, 0) << "the change is walked";
    EXPECT_EQ(RecordOfMeasure(lastChange).voiceProgram[0], kProgram) << "the settings row 2's note sounds with";

    // The export: the instrument in force when row 2's note sounds.
    const fs::path file = folder / "instrument.mid";
    dialogs.dialogs.QueuePath(file.u16string());
    ASSERT_TRUE(SaveAsMidiDialog());
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    ASSERT_TRUE(read.data.has_value());
    ASSERT_GE(read.data->tracks.size(), 2u);
    int program = -1;
    int64_t noteAt = -1;
    for (const auto& e : read.data->tracks[1].events) {
        if (e.类别 == 1) {
            noteAt = e.tick;
            break;
        }
        if (e.类别 == 0 && e.指令 == 11) program = e.音高;
    }
    EXPECT_GE(noteAt, 0) << "row 2's note";
    EXPECT_EQ(program, kProgram) << "the instrument in force at row 2's note";
}

}  // namespace
}  // namespace notarion::barline_voice_settings
