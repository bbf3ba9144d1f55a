// Barlines clicked with the barline tools at the start of a row and before a signed staff note,
// on the real main window. The scores thirty_two_quarters (tests/files/row_start_barline) hold 32
// quarters in rows of three, three and two measures, numbered, staff, and numbered over staff;
// each row but the last ends with a barline, and the notes of each row begin a column or two
// after its first note column. A barline clicked at a row's first note column or at the column
// after it, before the row's first note, stands at the row's first note column, beside the
// barline that ends the row before: the export and the playback queues play the notes as before
// (no measure of silence), the measures keep their numbers, an instrument set at a row's third
// measure sounds from that measure, the barline's right click opens the measure the barline
// ending the row before opens, and a save and a reopen keep it so.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../tools/ink_boxes.h"
#include "abc_midi_notes.h"
#include "app/application.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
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
    void SetUp() override {
        VoiceSettingsWindowTest::SetUp();
        // As much room as a 1024 x 768 screen gives the window.
        form_->resize(1024, 740);
        SettleEventLoop();
    }

    // The score opened through "调入旧曲", from a copy in the test's folder.
    void OpenScore(const std::string& name, int32_t systems = 3) {
        const fs::path copy = folder / name;
        fs::remove(copy);
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_start_barline" / name, copy);
        MenuOpen(copy);
        ASSERT_EQ(gScoreFilePath, copy.u16string()) << "opened";
        ASSERT_EQ(ScoreLastLine() + 1, systems * gVoiceCount) << systems << " systems";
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
    // Chooses a zoom from the zoom box as the user does.
    void Zoom(const QString& percent) {
        auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(zoom, nullptr);
        emit zoom->textActivated(percent);
        SettleEventLoop();
    }
    // The marks of the window's first page as its own redraw draws them, on a picture that keeps
    // the ink box of every mark: the page the window shows at its zoom, or (`print`) the page
    // as a printer of 600 dots an inch prints it. `pixel`: a screen pixel at zoom 1 on that
    // picture. The window's page is drawn again afterwards.
    static std::vector<InkMark> DrawnMarks(bool print, double& pixel) {
        constexpr double kPrinterTwipsPerPixel = 1440.0 / 600;
        OutputDevice* const page = gPic0;
        OutputDevice* const printSurface = gPrintSurface;
        std::unique_ptr<InkBoxDevice> device;
        if (print) {
            device = std::make_unique<InkBoxDevice>(RoundToLong(gZoomedPaperWidth / kPrinterTwipsPerPixel),
                                                    RoundToLong(gZoomedPaperHeight / kPrinterTwipsPerPixel),
                                                    kPrinterTwipsPerPixel);
            device->standsForPrinter = true;
            gPrintSurface = device.get();
            gTargetIsPrinter = -1;
            gDrawingToPrint = 1;
            gPrintPageHeight = RoundToLong(device->HeightPixels() * device->TwipsPerPixelY());
            gCurrentPage = 0;
            gPageFirstLine = gPageTable[0].firstLine;
            gPrintBodyDrawn = 0;
        } else {
            device = std::make_unique<InkBoxDevice>(page->WidthPixels(), page->HeightPixels(), gScreenTwipsPerPixel);
            gPic0 = device.get();
        }
        int32_t a = 0, b = 0, c = 0, p = 0;
        RedrawPage(a, b, c, p);
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gPic0 = page;
        gPrintSurface = printSurface;
        RedrawCurrentPage(0);
        pixel = PixelScaleOf(*device);
        return device->marks;
    }
    // The repeat signs' dots on the window's page at 100 % and 200 % and in print: `dots` of
    // them, each a pixel clear of every head, stem, flag and accidental.
    void ExpectDotsClear(int dots) { ExpectSignsClear(dots, false); }
    // The same, and with `strokes` every barline stroke and accidental of the first system too: no
    // stroke through a head or stem, no accidental over another mark.
    void ExpectSignsClear(int dots, bool strokes = true) {
        for (const char* zoom : {"200%", "100%", "print"}) {
            const bool print = std::string(zoom) == "print";
            if (!print) {
                ASSERT_NO_FATAL_FAILURE(Zoom(QString::fromLatin1(zoom)));
            }
            double pixel = 1.0;
            const std::vector<InkMark> marks = DrawnMarks(print, pixel);
            int drawn = 0;
            for (const InkMark& m : marks)
                if (IsRepeatDotMark(m)) ++drawn;
            EXPECT_EQ(drawn, dots) << zoom;
            const auto stroke = [&](const InkMark& m) {
                return strokes && m.row >= 0 && m.row < gVoiceCount && (m.kind == MarkKind::kVLine || m.kind == MarkKind::kAccidental);
            };
            for (const Collision& c : FindCollisions(marks, 0.5, pixel))
                if (IsRepeatDotMark(c.a) || IsRepeatDotMark(c.b) || stroke(c.a) || stroke(c.b))
                    ADD_FAILURE() << zoom << ": " << c.Describe();
        }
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

// The score tests/files/row_start_barline/signed_after_sixteenth.mjp: two staff voices in 2/4.
// Its first row: a quarter, an eighth and two sixteenths | a quarter with a sharp a column after
// the barline, an empty column and a quarter | a half, each measure closed by a plain barline,
// the row's last barline with nothing after it; the second voice's notes on the same beats. Its
// second row: two quarters from the place after the first note place, over a half, and two
// measures of a half in both voices, closed by the final barline.
constexpr const char* kSignedScore = "signed_after_sixteenth.mjp";
constexpr int kSharpOffset = 5;  // the sharp's column from the first note column
constexpr int kSharpSlot = 24;

// The notes of `notes` with the score's first `ticks` played twice, as a repeat end there plays
// them.
abc_notes::VoiceNotes StartPlayedTwice(const abc_notes::VoiceNotes& notes, int64_t ticks) {
    abc_notes::VoiceNotes out;
    for (const auto& voice : notes) {
        std::vector<abc_notes::SoundingNote> played;
        for (auto note : voice)
            if (std::get<1>(note) < ticks) played.push_back(note);
        for (auto [key, start, length] : voice) played.emplace_back(key, start + ticks, length);
        out.push_back(played);
    }
    return out;
}

// A repeat sign with dots on its right, clicked with its barline tool on the barline between the
// sixteenth and the sharp: the sharp's column moves into the empty column after it, both voices',
// so that the sign's dots keep a pixel of white from the heads, stems and the sharp beside them
// on the window's page at 100 % and 200 % and in print; the empty column takes no time (the
// export and the playback queues play the notes as before, the first measure twice after a
// repeat end), an undo puts the score back, and a save and a reopen keep the moved note.
TEST_F(RowStartBarlineWindowTest, ARepeatSignClickedBeforeASignedStaffNoteMovesItIntoAnEmptyColumn) {
    constexpr int kRepeatEndStartTool = 56, kRepeatStartTool = 80;
    const std::pair<int, int32_t> tools[] = {{kRepeatEndStartTool, kCodeRepeatEndStart},
                                             {kRepeatStartTool, kCodeRepeatStart}};
    for (auto [tool, code] : tools) {
        SCOPED_TRACE(tool);
        ASSERT_NO_FATAL_FAILURE(OpenScore(kSignedScore, 2));
        const int32_t bar = gFirstNoteColumn + kSharpOffset - 1, from = bar + 1, to = bar + 2;
        ASSERT_EQ(ItemCodeAtSlot(bar, 0, kSlotBarline), kCodeBarline);
        ASSERT_EQ(GetItemAttr(from, 0, kSharpSlot, kAttrAccidental), 1);
        const std::string name = std::to_string(tool);
        const abc_notes::VoiceNotes exported = ExportedVoiceNotes(name + "_before.mid");
        ASSERT_EQ(exported[0].size(), 11u);

        Click(tool);
        ClickCanvas(Qt::LeftButton, At(bar, 0, kSlotMiddle));
        for (int32_t line : {0, 1}) {
            EXPECT_EQ(ItemCodeAtSlot(bar, line, kSlotBarline), code) << "line " << line;
            EXPECT_FALSE(CellHasNote(from, line)) << "line " << line << ": the column before the sharp is empty";
            EXPECT_TRUE(CellHasNote(to, line)) << "line " << line << ": the beat moved with it";
        }
        EXPECT_EQ(GetItemAttr(to, 0, kSharpSlot, kAttrAccidental), 1) << "the sharp moved";
        if (tool == kRepeatEndStartTool) Shoot(*form_, "repeat_sign_before_a_sharp");
        // Two dots a side on each staff row.
        ASSERT_NO_FATAL_FAILURE(ExpectDotsClear(code == kCodeRepeatEndStart ? 8 : 4));
        const abc_notes::VoiceNotes played = code == kCodeRepeatEndStart ? StartPlayedTwice(exported, 2 * kExportBeat) : exported;
        EXPECT_EQ(ExportedVoiceNotes(name + "_after.mid"), played) << "the export";
        EXPECT_EQ(abc_notes::PlayedVoiceNotes(), played) << "the playback queues";

        MenuEntry("undofh")->trigger();
        SettleEventLoop();
        EXPECT_EQ(ItemCodeAtSlot(bar, 0, kSlotBarline), kCodeBarline) << "undone";
        EXPECT_EQ(GetItemAttr(from, 0, kSharpSlot, kAttrAccidental), 1) << "undone";
        EXPECT_FALSE(CellHasNote(to, 0)) << "undone";
        EXPECT_FALSE(CellHasNote(to, 1)) << "undone";
        EXPECT_EQ(ExportedVoiceNotes(name + "_undone.mid"), exported) << "undone";

        Click(tool);
        ClickCanvas(Qt::LeftButton, At(bar, 0, kSlotMiddle));
        const fs::path file = folder / ("saved_" + name + ".mjp");
        MenuSaveAs(file);
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        EXPECT_EQ(ItemCodeAtSlot(bar, 0, kSlotBarline), code) << "reopened";
        EXPECT_EQ(GetItemAttr(to, 0, kSharpSlot, kAttrAccidental), 1) << "reopened";
        EXPECT_EQ(ExportedVoiceNotes(name + "_reopened.mid"), played) << "after a save and a reopen";
    }
}

// The score tests/files/row_start_barline/sixteenth_runs.mjp: a MIDI file of two tracks in 4/4
// (eight measures of F#4 G4 A4 B4 as sixteenths, C5 and E5 as quarters and F5 E5 D5 C5 as
// sixteenths over two half notes), imported staff with "调入MIDI" and saved by the program. Each
// measure after the first opens with its F# a column after the barline, which follows the four
// sixteenths ending the measure before; the sixteenth runs stand a column apart, and the row's
// spare columns are shared over its notes.
constexpr const char* kRunsScore = "sixteenth_runs.mjp";
constexpr int kSharpTool = 58;

// The items of a cell that a move keeps: code, slot, length and sign of each.
using CellItems = std::vector<std::tuple<int, int, int, int>>;
// The cells of a system's lines that hold anything, by line, each with its column.
using SystemCells = std::vector<std::vector<std::pair<int32_t, CellItems>>>;

SystemCells CellsOfSystem(int32_t system) {
    SystemCells cells;
    for (int32_t line = system; line < system + gVoiceCount; ++line) {
        cells.emplace_back();
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            CellItems items;
            const int32_t count = CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0
                                      ? gCellGrid(column, line).itemCount : 0;
            for (int32_t n = 1; n <= count; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item != nullptr && item->code != 0) items.emplace_back(item->code, item->slot, item->duration, item->accidental);
            }
            if (!items.empty()) cells.back().emplace_back(column, items);
        }
    }
    return cells;
}

// The slot of the staff note of the cell, 0 where it holds none; `accidental` is its sign.
int32_t StaffNoteSlot(int32_t column, int32_t line, int32_t* accidental = nullptr) {
    const int32_t count = CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0 ? gCellGrid(column, line).itemCount : 0;
    for (int32_t n = 1; n <= count; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item == nullptr || item->code != kCodeStaffNote || item->pitch != kStaffKindHead) continue;
        if (accidental != nullptr) *accidental = item->accidental;
        return item->slot;
    }
    return 0;
}

// The music's columns before an edit that moved the system's cells from `from` on: each cell of
// each line comes again in its order, its column moved one right from `from` up to the empty
// column the row gave, the same on every line (the voices in step), nothing moved before `from`
// or from the row's last barline on.
void ExpectLaterColumnsMovedRight(const SystemCells& before, const SystemCells& after, int32_t from) {
    ASSERT_EQ(before.size(), after.size());
    int32_t given = -1;  // the first column of the row that no longer moved
    for (size_t line = 0; line < before.size(); ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        ASSERT_EQ(before[line].size(), after[line].size()) << "the cells";
        for (size_t i = 0; i < before[line].size(); ++i) {
            const auto& [was, items] = before[line][i];
            const auto& [is, moved] = after[line][i];
            EXPECT_EQ(moved, items) << "column " << was;
            const int32_t shift = is - was;
            if (was < from) {
                EXPECT_EQ(shift, 0) << "before the note, column " << was;
            } else if (shift == 0) {
                if (given < 0 || was < given) given = was;
            } else {
                EXPECT_EQ(shift, 1) << "column " << was;
                if (given >= 0) {
                    EXPECT_LT(was, given) << "a column moved after one that stayed";
                }
            }
        }
    }
    EXPECT_GT(given, from + 1) << "the row gave a column after the note's next";
    // The row's last barline stays.
    const int32_t system = FirstLineOfSystem(0);
    EXPECT_TRUE(IsBarlineCode(ItemCodeAtSlot(gEndColumn - 1, system, kSlotBarline))) << "the row's end";
}

// The first barline of the first row that a staff note with an accidental follows a column after.
int32_t BarlineBeforeTheSharp() {
    for (int32_t column = gFirstNoteColumn + 1; column + 1 < gEndColumn; ++column) {
        int32_t accidental = 0;
        if (ItemCodeAtSlot(column, 0, kSlotBarline) == kCodeBarline && StaffNoteSlot(column + 1, 0, &accidental) != 0 &&
            accidental != 0)
            return column;
    }
    return -1;
}

// In an imported row of sixteenth runs, where the columns after the signed note hold the rest of
// its run: a `::` or a `|:` clicked with its barline tool on the barline before the F# moves the
// F# and the row's later columns of both voices a column right, into the row's spare room, so
// that the sign's dots and strokes keep a pixel of white from the heads and the sharp beside
// them at 100 % and 200 % and in print; the sharp tool given to the sixteenth after the F# does
// the same for its new sharp. The row keeps its end; an undo gives the row back; the export and
// the playback queues differ by the repeat only; a save and a reopen keep the room.
TEST_F(RowStartBarlineWindowTest, ASignGivenInARunOfSixteenthsMovesTheRowsLaterColumnsRight) {
    constexpr int kRepeatEndStartTool = 56, kRepeatStartTool = 80;
    constexpr int64_t kMeasureTicks = kMeasureBeats * kExportBeat;
    const int tools[] = {kRepeatEndStartTool, kRepeatStartTool, kSharpTool};
    for (const int tool : tools) {
        SCOPED_TRACE(tool);
        ASSERT_NO_FATAL_FAILURE(OpenScore(kRunsScore, 3));
        const int32_t bar = BarlineBeforeTheSharp();
        ASSERT_GT(bar, gFirstNoteColumn) << "a barline before a sharp";
        const int32_t sharp = bar + 1;
        const int32_t next = tool == kSharpTool ? sharp + 1 : sharp;  // the note given its room
        for (int32_t line = 0; line < gVoiceCount; ++line)
            ASSERT_TRUE(CellHasNote(next + 1, line) || line > 0) << "the column after the note holds its run";
        ASSERT_TRUE(CellHasNote(next + 1, 0));
        const SystemCells before = CellsOfSystem(0);
        const std::string name = std::to_string(tool);
        const abc_notes::VoiceNotes exported = ExportedVoiceNotes(name + "_runs_before.mid");
        ASSERT_EQ(exported[0].size(), 80u);

        Click(tool);
        if (tool == kSharpTool) ClickCanvas(Qt::LeftButton, At(next, 0, StaffNoteSlot(next, 0)));
        else ClickCanvas(Qt::LeftButton, At(bar, 0, kSlotMiddle));
        if (tool == kSharpTool) {
            int32_t accidental = 0;
            EXPECT_NE(StaffNoteSlot(next + 1, 0, &accidental), 0) << "the note moved a column";
            EXPECT_EQ(accidental, 1) << "with its sharp";
        } else {
            EXPECT_NE(ItemCodeAtSlot(bar, 0, kSlotBarline), kCodeBarline) << "the sign is written";
        }
        for (int32_t line = 0; line < gVoiceCount; ++line)
            EXPECT_FALSE(CellHasNote(next, line)) << "line " << line << ": the column before the note is empty";
        SystemCells after = CellsOfSystem(0);
        if (tool != kSharpTool) {
            // The sign itself is the one change in place.
            for (auto& line : after)
                for (auto& [column, items] : line)
                    if (column == bar)
                        for (auto& item : items)
                            if (std::get<1>(item) == kSlotBarline) std::get<0>(item) = kCodeBarline;
        } else {
            for (auto& [column, items] : after[0])
                if (column == next + 1)
                    for (auto& item : items) std::get<3>(item) = 0;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLaterColumnsMovedRight(before, after, next));
        if (tool == kRepeatEndStartTool) Shoot(*form_, "repeat_sign_in_a_sixteenth_run");
        if (tool == kSharpTool) Shoot(*form_, "sharp_in_a_sixteenth_run");
        ASSERT_NO_FATAL_FAILURE(ExpectSignsClear(tool == kRepeatEndStartTool ? 8 : tool == kRepeatStartTool ? 4 : 0));
        // A `::` repeats the measures before it, from the score's start.
        int64_t measures = 0;
        for (int32_t column = gFirstNoteColumn; column <= bar; ++column)
            if (IsBarlineCode(ItemCodeAtSlot(column, 0, kSlotBarline))) ++measures;
        const abc_notes::VoiceNotes played =
            tool == kRepeatEndStartTool ? StartPlayedTwice(exported, measures * kMeasureTicks) : exported;
        if (tool == kSharpTool) {
            // The G a half tone higher, the rest as before.
            const abc_notes::VoiceNotes notes = ExportedVoiceNotes(name + "_runs_after.mid");
            ASSERT_EQ(notes.size(), exported.size());
            ASSERT_EQ(notes[0].size(), exported[0].size());
            size_t changed = 0;
            for (size_t i = 0; i < notes[0].size(); ++i)
                if (notes[0][i] != exported[0][i]) {
                    ++changed;
                    EXPECT_EQ(std::get<0>(notes[0][i]), std::get<0>(exported[0][i]) + 1);
                    EXPECT_EQ(std::get<1>(notes[0][i]), std::get<1>(exported[0][i]));
                }
            EXPECT_GE(changed, 1u);
            EXPECT_EQ(notes[1], exported[1]);
        } else {
            EXPECT_EQ(ExportedVoiceNotes(name + "_runs_after.mid"), played) << "the export";
            EXPECT_EQ(abc_notes::PlayedVoiceNotes(), played) << "the playback queues";
        }

        MenuEntry("undofh")->trigger();
        SettleEventLoop();
        EXPECT_EQ(CellsOfSystem(0), before) << "undone";
        EXPECT_EQ(ExportedVoiceNotes(name + "_runs_undone.mid"), exported) << "undone";

        if (tool != kRepeatEndStartTool) continue;
        Click(tool);
        ClickCanvas(Qt::LeftButton, At(bar, 0, kSlotMiddle));
        const SystemCells edited = CellsOfSystem(0);
        const fs::path file = folder / ("saved_runs_" + name + ".mjp");
        MenuSaveAs(file);
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        EXPECT_EQ(CellsOfSystem(0), edited) << "reopened";
        EXPECT_EQ(ExportedVoiceNotes(name + "_runs_reopened.mid"), played) << "after a save and a reopen";
    }
}

// The barline tool clicked on the head of a staff row's first note, which stands at the place
// after the row's first note place, the row before ending with its barline: the barline goes
// where it reads, at the row's first note place, through the system, and the notes play as
// before; an undo takes it away, a save and a reopen keep it. A click on a head further in the
// row writes nothing.
TEST_F(RowStartBarlineWindowTest, ABarlineClickedOnAStaffRowsFirstHeadGoesToTheRowsStart) {
    ASSERT_NO_FATAL_FAILURE(OpenScore(kSignedScore, 2));
    const int32_t row = gVoiceCount, head = gFirstNoteColumn + 1;
    ASSERT_TRUE(CellHasNote(head, row)) << "the row's first note";
    ASSERT_FALSE(CellHasNote(gFirstNoteColumn, row));
    const abc_notes::VoiceNotes exported = ExportedVoiceNotes("head_before.mid");
    const int32_t measures = MeasureCount();

    ASSERT_NO_FATAL_FAILURE(Click(kBarlineTool));
    ClickCanvas(Qt::LeftButton, At(head, row, 21));  // the quarter's head
    for (int32_t line = row; line < row + gVoiceCount; ++line)
        EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, line, kSlotBarline), kCodeBarline) << "line " << line;
    EXPECT_EQ(ItemCodeAtSlot(head, row, 21), kCodeStaffNote) << "the note stays";
    Shoot(*form_, "barline_on_a_rows_first_head");
    EXPECT_EQ(ExportedVoiceNotes("head_after.mid"), exported) << "the export";
    EXPECT_EQ(MeasureCount(), measures) << "the measures keep their numbers";

    // The second quarter's head, inside the row: nothing.
    const int32_t undo = gUndoIndex;
    ClickCanvas(Qt::LeftButton, At(head + 1, row, 22));
    for (int32_t line = row; line < row + gVoiceCount; ++line)
        EXPECT_EQ(ItemCodeAtSlot(head + 1, line, kSlotBarline), 0) << "line " << line;
    EXPECT_EQ(gUndoIndex, undo);

    // An undo takes the barline away again; a save and a reopen keep it.
    MenuEntry("undofh")->trigger();
    SettleEventLoop();
    for (int32_t line = row; line < row + gVoiceCount; ++line)
        EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, line, kSlotBarline), 0) << "undone, line " << line;
    ClickCanvas(Qt::LeftButton, At(head, row, 21));
    const fs::path file = folder / "saved_head.mjp";
    MenuSaveAs(file);
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, row, kSlotBarline), kCodeBarline) << "reopened";
    EXPECT_EQ(ExportedVoiceNotes("head_reopened.mid"), exported) << "after a save and a reopen";
}

// The file tests/files/row_start_barline/thirty_two_quarters.mid (32 quarters in 4/4, one track)
// imported with "调入MIDI" into a new staff score: the import begins each row after the first a
// place or more after the place after the first note place. The barline tool clicked on the head
// of each such row's first note puts the row-start barline at the row's first note place, through
// the system, the note staying; the notes play and export as imported, the measures keep their
// numbers, and a save and a reopen keep every barline so.
TEST_F(RowStartBarlineWindowTest, ABarlineClickedOnAnImportedStaffRowsFirstHeadGoesToTheRowsStart) {
    InstallMidiFileWindows();
    ASSERT_NO_FATAL_FAILURE(NewWizardScore(true));
    const fs::path midi = folder / "thirty_two_quarters.mid";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_start_barline" / "thirty_two_quarters.mid", midi);
    MenuImportMidi(dialogs, midi);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(gScoreFilePath, fs::path(midi).replace_extension(".mus").u16string()) << "imported";
    ASSERT_TRUE(IsStaffVoiceRow(0));
    const int32_t systems = (ScoreLastLine() + 1) / gVoiceCount;
    ASSERT_GE(systems, 2) << "rows to click on";
    const abc_notes::VoiceNotes exported = ExportedVoiceNotes("imported_before.mid");
    ASSERT_EQ(exported[0].size(), 32u);
    const int32_t measures = MeasureCount();

    // The column of the first note of each system's first line, and its head's slot.
    const auto firstHead = [](int32_t line, int32_t& slot) {
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n)
                if (const ScoreItem* item = CellItem(column, line, n); item && item->code == kCodeStaffNote) {
                    slot = item->slot;
                    return column;
                }
        return -1;
    };
    int clicked = 0;
    for (int32_t row = 1; row < systems; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const int32_t line = row * gVoiceCount;
        int32_t slot = 0;
        const int32_t head = firstHead(line, slot);
        ASSERT_GT(head, gFirstNoteColumn) << "the row's notes begin after its first note place";
        ASSERT_EQ(ItemCodeAtSlot(gFirstNoteColumn, line, kSlotBarline), 0);
        ASSERT_NE(ItemCodeAtSlot(gEndColumn - 1, line - gVoiceCount, kSlotBarline), 0) << "the row before ends with its barline";
        if (head > gFirstColumn + 2) ++clicked;
        const int32_t undo = gUndoIndex;
        ASSERT_NO_FATAL_FAILURE(Click(kBarlineTool));
        ClickCanvas(Qt::LeftButton, At(head, line, slot));
        for (int32_t l = line; l < line + gVoiceCount; ++l)
            EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, l, kSlotBarline), kCodeBarline) << "line " << l;
        EXPECT_EQ(ItemCodeAtSlot(head, line, kSlotBarline), 0) << "none at the head";
        EXPECT_EQ(ItemCodeAtSlot(head, line, slot), kCodeStaffNote) << "the note stays";
        EXPECT_NE(gUndoIndex, undo) << "one step to undo";
        if (row == 1) Shoot(*form_, "barline_on_an_imported_rows_first_head");
    }
    EXPECT_GT(clicked, 0) << "a row whose first head stands two places after the first note place";
    EXPECT_EQ(ExportedVoiceNotes("imported_after.mid"), exported) << "the export";
    EXPECT_EQ(abc_notes::PlayedVoiceNotes(), exported) << "the playback queues";
    EXPECT_EQ(MeasureCount(), measures) << "the measures keep their numbers";

    const fs::path file = folder / "imported_with_barlines.mus";
    MenuSaveAs(file);
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    for (int32_t row = 1; row < systems; ++row)
        EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn, row * gVoiceCount, kSlotBarline), kCodeBarline) << "reopened, row " << row + 1;
    EXPECT_EQ(ExportedVoiceNotes("imported_reopened.mid"), exported) << "after a save and a reopen";
}

}  // namespace
}  // namespace notarion::row_start_barline
