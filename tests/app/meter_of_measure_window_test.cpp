// The tempo and meter of a measure are those its measure records give it, on the real main window,
// whatever change the last drawing, playing or export of the score passed and left in force. A
// wizard score with a change to 3/4 at ♩=60 at the third measure (set in the voice-settings window
// "设置各声部音色力度节拍等", 作用到小節 2): after an export (转换MIDI), a play or a redraw, four
// quarters complete the first measure and three the third, the status bar shows the tempo and meter of the
// measure the input cursor stands in (the opening after an open), and a save writes the opening
// into the file's head. A staff score changed to 3/4 draws the new meter at the head of a later
// system only where the change stands at the barline before it.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "base/codec.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "layout/page_coords.h"
#include "midi/midi_export_dialog.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/file_dialog.h"
#include "platform/screen.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "render/page_redraw_entry.h"
#include "render/render_device.h"
#include "render/status_bar.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace meter_of_measure {

namespace fs = std::filesystem;

constexpr int kStaffQuarter = -3;

struct Setting {
    int32_t tempo = 0, numerator = 0, denominator = 0;
};
constexpr Setting kOpening{100, 4, 4};
constexpr Setting kChange{60, 3, 4};
// The change stands at the second barline: the first row's third measure on is in 3/4.
constexpr int32_t kChangeAt = 2;

class MeterOfMeasureWindowTest : public ScoreFolderWindowTest {
protected:
    MeterOfMeasureWindowTest() : ScoreFolderWindowTest("meter_of_measure") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A new one-voice score from the wizard, in 4/4 at ♩=100.
    void NewScore(bool staff) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(staff));
        const MeasureState& opening = MeasureStateAt(0);
        ASSERT_EQ(opening.changeFlag, 1);
        ASSERT_EQ(opening.tempo, kOpening.tempo);
        ASSERT_EQ(opening.meterNumerator, kOpening.numerator);
    }

    // In the voice settings window as the menu shows it: 作用到小節 `measure`, the tempo and
    // meter of `setting` (the change's unless named) and, where `volume` is not negative, that
    // volume for the first voice, 生效, 返回主系统.
    void SetChangeAt(int32_t measure, const Setting& setting = kChange, int volume = -1) {
        MenuEntry("xsbsz")->trigger();  // "设置各声部音色力度节拍等"
        SettleEventLoop();
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("OpenDlg") && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr) << "the voice settings window shows";
        const auto bar = [window](const char* name) {
            return window->findChild<QScrollBar*>(QString::fromLatin1(name));
        };
        ASSERT_TRUE(bar("HScroll1") && bar("VScroll3") && bar("VScroll6") && bar("VScroll2"));
        bar("HScroll1")->setValue(measure);
        bar("VScroll3")->setValue(setting.tempo);
        bar("VScroll6")->setValue(setting.numerator);
        bar("VScroll2")->setValue(setting.denominator);
        if (volume >= 0) {
            auto* slider = window->findChild<QSlider*>(QStringLiteral("VScroll8_0"));
            ASSERT_NE(slider, nullptr);
            slider->setValue(volume);
        }
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
        SettleEventLoop();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        SettleEventLoop();
        ASSERT_TRUE(form_->isVisible());
        ASSERT_EQ(MeasureStateAt(measure).changeFlag, 1);
        ASSERT_EQ(MeasureStateAt(measure).meterNumerator, setting.numerator);
        if (volume >= 0) {
            ASSERT_EQ(MeasureStateAt(measure).voiceVolume[0], volume);
        }
    }

    // The column after the `k`-th barline the numbering counts (k 0: the first note column) and
    // the line of its row.
    static std::pair<int32_t, int32_t> AfterBarline(int32_t k) {
        if (k == 0) return {gFirstNoteColumn + 1, 0};
        int32_t counted = 0;
        for (int32_t line = gVoiceCount - 1; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstColumn + 2; column <= gEndColumn - 1; ++column)
                if (IsCountedBarline(column, line) && ++counted == k) {
                    if (column == gEndColumn - 1) return {gFirstNoteColumn + 1, line + gVoiceCount};
                    return {column + 1, line};
                }
        return {-1, -1};
    }

    // A quarter note clicked at a column of a row: in a numbered row the degree at the middle
    // line, in a staff row the note on the middle line.
    void ClickQuarter(int32_t column, int32_t line) {
        if (IsStaffVoiceRow(line)) {
            Click(kStaffQuarter);
        } else {
            Click(kQuarterNote);
            Click(45);  // degree 2
        }
        ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle));
        ASSERT_TRUE(IsNoteCode(GetItemCode(column, line, kSlotMiddle, kAttrCode))) << column << " " << line;
    }
    // The message panel of the status bar after each of the quarters typed into the measure
    // after the `k`-th barline, and the tempo and meter panels after the last.
    std::vector<std::u16string> TypeQuarters(int32_t k, int count) {
        const auto [first, line] = AfterBarline(k);
        EXPECT_GT(first, 0) << "measure after barline " << k;
        std::vector<std::u16string> told;
        if (first <= 0) return told;
        for (int q = 0; q < count; ++q) {
            ClickQuarter(first + 3 * q, line);
            told.push_back(Panel(1));
        }
        return told;
    }

    std::u16string Panel(int number) {
        auto* panel = form_->findChild<QLabel*>(QStringLiteral("Panel%1").arg(number));
        EXPECT_NE(panel, nullptr) << number;
        return panel != nullptr ? panel->text().toStdU16String() : std::u16string();
    }
    // The tempo and meter panels of the status bar as the window shows them, and as they show
    // a setting.
    std::pair<std::u16string, std::u16string> StatusShown() { return {Panel(2), Panel(3)}; }
    static std::pair<std::u16string, std::u16string> StatusOf(const Setting& s) {
        return {gLabelTempo + StatusNumber(s.tempo),
                gLabelRhythm + StatusNumber(s.numerator) + u"/" + StatusNumber(s.denominator)};
    }

public:
    // 转换MIDI into the folder: the drawing and the export's walk leave the last change in force.
    void Export(const std::string& name) {
        const fs::path file = folder / (std::to_string(++exports) + name);
        dialogs.dialogs.QueuePath(file.u16string());
        ASSERT_TRUE(SaveAsMidiDialog());
        SettleEventLoop();
    }
    // The score compiled and walked as playing does.
    static void Play() {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        ASSERT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
    }
    // The page drawn again, as the window draws it when it comes to the front.
    void Redraw() {
        RedrawPageAt(0);
        SettleEventLoop();
    }

protected:
    // "另存为" under a name; the third line of the file: the head's voices, kept value, tempo,
    // octave and meter.
    std::u16string SaveAs(const std::string& name) {
        const fs::path file = folder / name;
        MenuSaveAs(file);
        EXPECT_EQ(gScoreFilePath, file.u16string()) << "saved";
        return HeadLine(file);
    }
    static std::u16string HeadLine(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::u16string text = DecodeGb18030(bytes);
        size_t at = 0;
        for (int line = 0; line < 2 && at != std::u16string::npos; ++line) at = text.find(u'\n', at) + 1;
        return text.substr(at, text.find(u'\n', at) - at);
    }
    // Line `number` (from 1) of a file, without its line end.
    static std::string FileLine(const fs::path& file, int number) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        for (int n = 0; n < number && std::getline(in, line); ++n) {}
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    void Open(const fs::path& file) {
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
    }

    int exports = 0;
};

// What moves the settings in force to the change's before the user types.
struct Mover {
    const char* name;
    std::function<void(MeterOfMeasureWindowTest&)> run;
};

TEST_F(MeterOfMeasureWindowTest, TheMeasureCheckCountsInTheMeterOfTheMeasureAfterAnyRedraw) {
    const Mover movers[] = {
        {"export", [](MeterOfMeasureWindowTest& t) { t.Export("moved.mid"); }},
        {"redraw", [](MeterOfMeasureWindowTest& t) { t.Redraw(); }},
        {"play", [](MeterOfMeasureWindowTest&) { Play(); }},
    };
    for (const Mover& mover : movers) {
        SCOPED_TRACE(mover.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(false));
        ASSERT_NO_FATAL_FAILURE(SetChangeAt(kChangeAt));
        mover.run(*this);
        ASSERT_EQ(RoundToLong(gSettingsFloats[kSettingMeterNumerator]), kChange.numerator)
            << "the change is the setting in force";
        // Measure 1, in 4/4: short after three quarters, complete on the fourth.
        const std::vector<std::u16string> first = TypeQuarters(0, 4);
        ASSERT_EQ(first.size(), 4u);
        EXPECT_EQ(first[2], gMsgMeasureIncomplete) << "three quarters of 4/4";
        EXPECT_EQ(first[3], gMsgMeasureComplete) << "four quarters of 4/4";
        EXPECT_EQ(StatusShown(), StatusOf(kOpening)) << "the status bar at measure 1";
        // Measure 3, in 3/4 after the change, whatever the last redraw left: complete on the third.
        mover.run(*this);
        const std::vector<std::u16string> third = TypeQuarters(kChangeAt, 3);
        ASSERT_EQ(third.size(), 3u);
        EXPECT_EQ(third[1], gMsgMeasureIncomplete) << "two quarters of 3/4";
        EXPECT_EQ(third[2], gMsgMeasureComplete) << "three quarters of 3/4";
        EXPECT_EQ(StatusShown(), StatusOf(kChange)) << "the status bar at measure 3";
    }
}

TEST_F(MeterOfMeasureWindowTest, OpenedTheStatusBarShowsTheOpeningAndASaveKeepsTheHead) {
    ASSERT_NO_FATAL_FAILURE(NewScore(false));
    ASSERT_NO_FATAL_FAILURE(SetChangeAt(kChangeAt));
    ASSERT_NO_FATAL_FAILURE(ClickQuarter(gFirstNoteColumn + 1, 0));
    const std::u16string head = SaveAs("change.mjp");
    ASSERT_FALSE(head.empty());

    ASSERT_NO_FATAL_FAILURE(Open(folder / "change.mjp"));
    EXPECT_EQ(StatusShown(), StatusOf(kOpening)) << "after the open, the opening";
    // After an export, a play and a redraw, each of which leaves the change in force, a save
    // writes the head the file had.
    ASSERT_NO_FATAL_FAILURE(Export("opened.mid"));
    EXPECT_EQ(SaveAs("after_export.mjp"), head) << "the head after an export";
    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_EQ(SaveAs("after_play.mjp"), head) << "the head after a play";
    Redraw();
    EXPECT_EQ(StatusShown(), StatusOf(kOpening)) << "the status bar after a redraw";
    EXPECT_EQ(SaveAs("after_redraw.mjp"), head) << "the head after a redraw";
    // A note typed after the change: the status bar shows that measure's tempo and meter.
    const auto [column, line] = AfterBarline(kChangeAt);
    ASSERT_GT(column, 0);
    ASSERT_NO_FATAL_FAILURE(ClickQuarter(column, line));
    EXPECT_EQ(StatusShown(), StatusOf(kChange)) << "the status bar at measure 3";
    EXPECT_EQ(SaveAs("typed.mjp"), head) << "the head after typing after the change";
}

// A later change whose tempo and meter are the opening's, with another volume for the first
// voice: whatever drawing, playing or exporting took into the settings in force last, the file's
// voices are the opening's.
TEST_F(MeterOfMeasureWindowTest, ASaveWritesTheOpeningAfterALaterChangeOfTheOpeningsTempoAndMeter) {
    constexpr int kLaterVolume = 40;
    ASSERT_NO_FATAL_FAILURE(NewScore(false));
    ASSERT_NO_FATAL_FAILURE(SetChangeAt(kChangeAt));
    ASSERT_NO_FATAL_FAILURE(SetChangeAt(kChangeAt + 2, kOpening, kLaterVolume));
    const int32_t openingVolume = MeasureStateAt(0).voiceVolume[0];
    ASSERT_NE(openingVolume, kLaterVolume);
    ASSERT_NO_FATAL_FAILURE(ClickQuarter(gFirstNoteColumn + 1, 0));
    const Mover movers[] = {
        {"export", [](MeterOfMeasureWindowTest& t) { t.Export("moved.mid"); }},
        {"play", [](MeterOfMeasureWindowTest&) { Play(); }},
        {"redraw", [](MeterOfMeasureWindowTest& t) { t.Redraw(); }},
    };
    std::vector<fs::path> saved;
    for (const Mover& mover : movers) {
        mover.run(*this);
        ASSERT_EQ(gVoiceVolume[0], kLaterVolume) << mover.name << ": the later change is in force";
        saved.push_back(folder / (std::string(mover.name) + ".mjp"));
        SaveAs(saved.back().filename().string());
    }
    // The first voice's volume in the file's voices, which follow the page options, the
    // background and the fonts.
    constexpr int kFirstVoiceVolumeLine = 120;
    for (size_t k = 0; k < saved.size(); ++k)
        EXPECT_EQ(FileLine(saved[k], kFirstVoiceVolumeLine), std::to_string(openingVolume)) << movers[k].name;
}

// The numbers written in the head of the row of `line` (between the row's first column and its
// first note column, over the height of its staff), in a redraw of its page into a recorder.
std::vector<int32_t> HeadNumbers(int32_t line) {
    std::vector<int32_t> numbers;
    OutputDevice* picture = gPic0;
    if (picture == nullptr) return numbers;
    RecordingPagePicture device(*picture);
    gPic0 = &device;
    RedrawPageAt(0);
    gPic0 = picture;
    const int32_t shown = gLineToShownLine[line];
    const double t = gScreenTwipsPerPixel;
    const double left = ColumnToX(gFirstColumn, line) / t, right = ColumnToX(gFirstNoteColumn, line) / t;
    const double top = LineSlotToY(0, 15, shown) / t, bottom = LineSlotToY(0, 31, shown) / t;
    for (const std::string& call : device.calls) {
        if (call.rfind("text ", 0) != 0) continue;
        int x = 0, y = 0;
        if (std::sscanf(call.c_str(), "text %d,%d", &x, &y) != 2) continue;
        if (x < left || x > right || y < top || y > bottom) continue;
        // " 3" is written as the codes [32,51].
        const size_t open = call.find('['), close = call.find(']');
        std::string digits;
        std::stringstream codes(call.substr(open + 1, close - open - 1));
        for (std::string code; std::getline(codes, code, ',');) {
            const int c = std::stoi(code);
            if (c >= '0' && c <= '9') digits += static_cast<char>(c);
            else if (c != ' ') digits.clear();
        }
        if (!digits.empty()) numbers.push_back(std::stoi(digits));
    }
    return numbers;
}

// The first line of each system after the first on the score's first page.
std::vector<int32_t> LaterSystemsOnFirstPage() {
    std::vector<int32_t> lines;
    for (int32_t line = gVoiceCount; line <= ScoreLastLine() && gLineLayouts[line].page == 0; line += gVoiceCount)
        lines.push_back(line);
    return lines;
}

TEST_F(MeterOfMeasureWindowTest, AStaffRowHeadShowsTheMeterOnlyWhereItChangesAtTheRowStart) {
    ASSERT_NO_FATAL_FAILURE(NewScore(true));
    // The change at measure 2, inside the first system.
    ASSERT_NO_FATAL_FAILURE(SetChangeAt(2));
    const std::vector<int32_t> later = LaterSystemsOnFirstPage();
    ASSERT_GE(later.size(), 2u);
    ASSERT_EQ(AfterBarline(2).second, 0) << "the change stands inside the first system";
    // Whatever the last drawing, playing or export left in force, the later heads show no meter
    // (the first system's head shows the opening).
    const Mover movers[] = {
        {"redraw", [](MeterOfMeasureWindowTest& t) { t.Redraw(); }},
        {"export", [](MeterOfMeasureWindowTest& t) { t.Export("moved.mid"); }},
        {"play", [](MeterOfMeasureWindowTest&) { Play(); }},
    };
    for (const Mover& mover : movers) {
        SCOPED_TRACE(mover.name);
        mover.run(*this);
        EXPECT_EQ(HeadNumbers(0), (std::vector<int32_t>{kOpening.numerator, kOpening.denominator})) << "first system";
        for (const int32_t line : later) EXPECT_EQ(HeadNumbers(line), std::vector<int32_t>{}) << "system of line " << line;
    }

    // A change at the barline that ends the second system: the third system's head shows it, the
    // others nothing, again after each of them.
    ASSERT_NO_FATAL_FAILURE(NewScore(true));
    int32_t endOfSecond = 0;
    for (int32_t k = 1; endOfSecond == 0 && AfterBarline(k).first > 0; ++k)
        if (AfterBarline(k).second == later[1] && AfterBarline(k).first == gFirstNoteColumn + 1) endOfSecond = k;
    ASSERT_GT(endOfSecond, 0) << "a barline ends the second system";
    ASSERT_NO_FATAL_FAILURE(SetChangeAt(endOfSecond));
    for (const Mover& mover : movers) {
        SCOPED_TRACE(std::string("row start, ") + mover.name);
        mover.run(*this);
        for (const int32_t line : later) {
            const std::vector<int32_t> expected =
                line == later[1] ? std::vector<int32_t>{kChange.numerator, kChange.denominator} : std::vector<int32_t>{};
            EXPECT_EQ(HeadNumbers(line), expected) << "system of line " << line;
        }
    }
}

// A staff row that opens with a note and then a barline the numbering counts, in its second
// column: its first column lies in the measure that runs on over the row's start, which a change
// at that barline does not reach. The row's head shows no meter, and the status bar shows the
// opening's tempo and meter at the row's first note and the change's after the barline.
TEST_F(MeterOfMeasureWindowTest, ARowOpeningWithACountedBarlineShowsTheMeterOfTheMeasureBeforeIt) {
    constexpr int kBarlineTool = 54;
    ASSERT_NO_FATAL_FAILURE(NewScore(true));
    const std::vector<int32_t> later = LaterSystemsOnFirstPage();
    ASSERT_GE(later.size(), 2u);
    const int32_t row = later[0], barline = gFirstColumn + 2;
    ASSERT_GT(barline, gFirstNoteColumn) << "the row's first note column lies before the barline";
    // A note in the row's first column: the barline after it closes the measure it lies in (a
    // barline with nothing before it would stand beside the row's first note place instead).
    Click(kStaffQuarter);
    ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn, row, kSlotMiddle - 2));
    ASSERT_TRUE(CellHasNote(gFirstNoteColumn, row));
    Click(kBarlineTool);
    ClickCanvas(Qt::LeftButton, At(barline, row, kSlotMiddle));
    ASSERT_TRUE(IsCountedBarline(barline, row)) << "a barline in the row's second column";
    int32_t k = 0;
    for (int32_t n = 1; k == 0 && AfterBarline(n).first > 0; ++n)
        if (AfterBarline(n) == std::pair<int32_t, int32_t>{barline + 1, row}) k = n;
    ASSERT_GT(k, 0);
    ASSERT_NO_FATAL_FAILURE(SetChangeAt(k));
    Redraw();
    EXPECT_EQ(HeadNumbers(row), std::vector<int32_t>{}) << "the row's first measure is still in 4/4";
    ASSERT_NO_FATAL_FAILURE(ClickQuarter(gFirstNoteColumn, row));
    EXPECT_EQ(StatusShown(), StatusOf(kOpening)) << "at the row's first note";
    ASSERT_NO_FATAL_FAILURE(ClickQuarter(barline + 1, row));
    EXPECT_EQ(StatusShown(), StatusOf(kChange)) << "after the barline";
}

}  // namespace meter_of_measure
}  // namespace notarion
