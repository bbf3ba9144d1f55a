#include "render/barlines.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/score_texts.h"
#include "model/voice_playback.h"
#include "page_fixture.h"
#include "render/jianpu_notes.h"
#include "render/page_headings.h"

namespace notarion {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records the upward calls of the barline drawer.
class RecordingPlayback : public BarlinePlayback {
public:
    void CopyDrumFlag(int32_t measure, int32_t voice) override { drumFlags.emplace_back(measure, voice); }
    int32_t ApplyMeasureState(int32_t column, int32_t, int32_t line, int32_t mode) override {
        applied.push_back({column, line, mode});
        return answer;
    }
    void RefreshPlayMarkers() override { ++markerRefreshes; }
    std::vector<std::pair<int32_t, int32_t>> drumFlags;
    std::vector<std::array<int32_t, 3>> applied;
    int32_t answer = 0;
    int markerRefreshes = 0;
};

class BarlinesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        SetBarlinePlayback(&playback);
        // Heads and digits measured on the recording pictures are narrow (a sixth of a column),
        // so that a repeat sign keeps its offsets from its barline; a test of wide notes sets
        // its own digit width.
        screen.advancePerPoint = 0.1;
        preview.advancePerPoint = 0.1;
        MeasureDigitMetrics();
    }
    void TearDown() override {
        SetBarlinePlayback(nullptr);
        PageFixture::TearDown();
    }
    // Pixel column of a column's barline on a line.
    static int BarX(int column, int line = 0, double shift = 0) {
        return Px(ColumnToXReal(column, line) + shift);
    }
    RecordingPlayback playback;
};

// A clear leaves no value in any row written since the clear before, however far apart the
// rows, in one round of writing after another.
TEST(BarExtentTableTest, AClearLeavesNothingInAnyRowWritten) {
    const auto table = std::make_unique<BarExtentTable>();
    const auto empty = [&table] {
        for (int32_t row = 0; row < kBarTablePageRows; ++row)
            for (int32_t column = 0; column < kBarTableColumns; ++column)
                if (table->Get(column, row) != 0) return false;
        return true;
    };
    struct Cell {
        int32_t column, row;
    };
    const std::vector<std::vector<Cell>> rounds = {
        {{3, 40}, {300, 41}},                      // a few rows in the middle
        {{0, kBarTablePageRows - 1}, {7, 0}},      // the last row, then the first
        {{150, 64}},                               // one row
        {{12, 90}, {12, 2}, {299, 128}, {5, 70}},  // rows in no order
    };
    for (const auto& cells : rounds) {
        for (const Cell& c : cells) table->Set(c.column, c.row, 100 + c.row);
        for (const Cell& c : cells) EXPECT_EQ(table->Get(c.column, c.row), 100 + c.row);
        table->Clear();
        EXPECT_TRUE(empty()) << "after writing row " << cells.front().row;
    }
}

TEST_F(BarlinesTest, ARunOfThreeRowsDrawsOneLineAndDotsOnEveryStaff) {
    MakeScore(3, 2);
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 1);
    BarOnAllLines(10);
    DrawPageBarlines();
    // From the top line of the first row to the bottom line of the third.
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10)), ElementsAre(Line{BarX(10), 30, BarX(10), 270, "w1 c0,0,0"}));

    screen.ClearCalls();
    BarOnAllLines(20, kCodeRepeatStart);
    DrawPageBarlines();
    EXPECT_THAT(VerticalLinesAt(screen, BarX(20)), ElementsAre(Line{BarX(20), 30, BarX(20), 270, "w4 c0,0,0"}));
    std::vector<std::string> dots;
    const int dotX = Px(ColumnToXReal(20, 0) + 91);
    for (int row : {2, 1, 0})
        for (double p : {21.5, 24.5})
            dots.push_back("circle " + std::to_string(dotX) + "," + std::to_string(Px(Y(row, p))) +
                           " r1 w1 c0,0,0 filled");
    EXPECT_EQ(Matching(screen, "circle"), dots);
    EXPECT_EQ(screen.Count("fill solid"), 1);
    EXPECT_EQ(screen.Count("fill none"), 1);
}

TEST_F(BarlinesTest, RowsOfGroupZeroDrawTheirOwnLines) {
    MakeScore(3, 2);
    BarOnAllLines(10);
    DrawPageBarlines();
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10)),
                ElementsAre(Line{BarX(10), 30, BarX(10), 70, "w1 c0,0,0"},
                            Line{BarX(10), 130, BarX(10), 170, "w1 c0,0,0"},
                            Line{BarX(10), 230, BarX(10), 270, "w1 c0,0,0"}));
    // Rows of group 0 get no line-start marks at all.
    EXPECT_THAT(VerticalLinesAt(screen, Px(X(gFirstColumn, 0) + 25)), IsEmpty());
}

TEST_F(BarlinesTest, BarlinesApartJoinOnlyTheLinesOfAForcedGroup) {
    MakeScore(3, 2);
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 1);
    for (int line : {1, 2}) {
        gLineLayouts[line].forceSingleBrace = 1;
        gLineLayouts[line].groupType = 2;
    }
    gGroupBarlinesApart = 0;
    BarOnAllLines(10);
    DrawPageBarlines();
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10)),
                ElementsAre(Line{BarX(10), 30, BarX(10), 70, "w1 c0,0,0"},
                            Line{BarX(10), 130, BarX(10), 270, "w1 c0,0,0"}));
    // The per-voice groups are back after every call.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + v], 1.0f);
}

TEST_F(BarlinesTest, PlainBankTouchesOnlyTheGroupsOfVoicesThatExist) {
    MakeScore(32, 31, kVoiceStaff, 40);
    SetVoiceGroup(31, 2);
    gSettingsFloats[kSettingVoiceGroupFirst + 32] = 7.5f;  // the setting after the last group
    gGroupBarlinesApart = 0;
    Bar(10, 31);
    DrawBarlineAndRepeats(0, 10, 1, 31, 31, kCodeBarline, 0);
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + 31], 2.0f);
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + 32], 7.5f);
}

TEST_F(BarlinesTest, AGroupSplitByAPageBreakIsOpenAtTheBreak) {
    MakeScore(3, 5, kVoiceStaff, 4);  // system 1 (lines 3 to 5) starts on the last row of page 0
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 1);
    BarOnAllLines(10);
    DrawPageBarlines();
    // Row 3 ends half a row height below its bottom line.
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10)),
                ElementsAre(Line{BarX(10), 30, BarX(10), 270, "w1 c0,0,0"},
                            Line{BarX(10), Px(Y(3, 19)), BarX(10), Px(Y(3, 27) + 750), "w1 c0,0,0"}));
    screen.ClearCalls();
    ShowPage(1);
    DrawPageBarlines();
    // The next page starts half a row height above position 14.
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10, 4)),
                ElementsAre(Line{BarX(10, 4), Px(Y(0, 14) - 750), BarX(10, 4), Px(Y(1, 27)), "w1 c0,0,0"}));
}

TEST_F(BarlinesTest, PrintedGroupSplitAtLineSevenUsesItsOwnEnds) {
    MakeScore(10, 9, kVoiceStaff, 8);  // lines 0 to 7 on page 0, lines 8 and 9 on page 1
    for (int v = 0; v < 10; ++v) SetVoiceGroup(v, 1);
    BarOnAllLines(10);
    UsePreview();
    DrawPageBarlines();
    EXPECT_THAT(VerticalLinesAt(preview, BarX(10)),
                ElementsAre(Line{BarX(10), Px(Y(0, 19)), BarX(10), Px(Y(7, 23) + 240 + 300), "w1 c0,0,0"}));
    preview.ClearCalls();
    ShowPage(1);
    DrawPageBarlines();
    EXPECT_THAT(VerticalLinesAt(preview, BarX(10)),
                ElementsAre(Line{BarX(10), Px(Y(0, 23) - 540), BarX(10), Px(Y(1, 27)), "w1 c0,0,0"}));
}

TEST_F(BarlinesTest, JianpuRowsReachBeyondTheStaffPositions) {
    struct Case {
        int32_t type;
        float factor;
        int top, bottom;
    };
    for (const Case& c : {Case{kVoiceJianpu, 1.5f, 450 - 75, 1050 + 75}, Case{kVoiceJianpu, 0.5f, 450 + 75, 1050 - 75},
                          Case{kVoiceStaff, 1.5f, 450, 1050}}) {
        MakeScore(1, 0, c.type);
        gBarlineHeightFactor = c.factor;
        screen.ClearCalls();
        Bar(10, 0);
        DrawPageBarlines();
        EXPECT_THAT(VerticalLinesAt(screen, BarX(10)),
                    ElementsAre(Line{BarX(10), Px(c.top), BarX(10), Px(c.bottom), "w1 c0,0,0"}))
            << c.type << " " << c.factor;
    }
}

TEST_F(BarlinesTest, CounterMelodyRowDrawsNothingAndAppliesNoMeasureState) {
    MakeScore(2, 1);
    gLineLayouts[1].kind = kLineCounterMelody;
    SetRowsPerPage(8);
    BarOnAllLines(10, kCodeRepeatEnd);
    DrawPageBarlines();
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10)), ElementsAre(Line{BarX(10), 30, BarX(10), 70, "w1 c0,0,0"}));
    EXPECT_EQ(screen.Count("circle"), 2);
    ASSERT_EQ(playback.applied.size(), 1u);
    EXPECT_EQ(playback.applied[0], (std::array<int32_t, 3>{10, 0, 3}));
}

TEST_F(BarlinesTest, AChangedMeasureStateHasTheInstrumentNameDrawnBelowTheRow) {
    MakeScore(1, 0);
    Bar(10, 0);
    gShowTimbre = 1;
    gVoiceProgram[0] = 40;  // 小提琴
    // "text x,y [codes]" of the name, one column right of the barline, at the row's slot 29.
    const std::string name = "text " + std::to_string(Px(ColumnToX(11, 0))) + "," +
                             std::to_string(Px(LineSlotToY(0, kInstrumentNameSlot, 0))) +
                             " [23567,25552,29748]";
    for (const int32_t changed : {1, 0}) {
        screen.ClearCalls();
        playback.applied.clear();
        playback.answer = changed;
        DrawPageBarlines();
        const auto texts = Matching(screen, "text");
        const bool drawn = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.rfind(name, 0) == 0;
        });
        EXPECT_EQ(drawn, changed == 1) << (texts.empty() ? std::string("no text") : texts[0]);
        // The line-start marker applies nothing: one barline, one measure state.
        EXPECT_EQ(playback.applied.size(), 1u);
    }
    gShowTimbre = 0;
    gVoiceProgram[0] = 0;
}

TEST_F(BarlinesTest, MeasureNumbersOnlyOnTheFirstRowOfEachSystem) {
    MakeScore(2, 3);
    for (int c : {3, 10, 20}) BarOnAllLines(c);
    RenumberMeasures();
    gPageOptions[3] = 0;
    gBarNumberStyle = 1;
    DrawPageBarlines();
    const auto texts = Matching(screen, "text");
    ASSERT_EQ(texts.size(), 4u);
    // Measure 1 closes at column 10: 11 pixels left of column 3's barline, 21 above the top.
    const std::string first = "text " + std::to_string(Px(X(3, 0) - 165)) + "," + std::to_string(Px(450 - 315)) +
                              " [32,49]";
    EXPECT_EQ(texts[0].substr(0, first.size()), first);
    EXPECT_NE(texts[1].find("[32,50]"), std::string::npos);
    EXPECT_NE(texts[2].find("," + std::to_string(Px(Y(2, 19) - 315)) + " [32,51]"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find("[32,52]"), std::string::npos);

    // Off with the page option, or with the style.
    for (auto [option, style] : {std::pair{1, 1}, std::pair{0, 0}}) {
        screen.ClearCalls();
        gPageOptions[3] = option;
        gBarNumberStyle = static_cast<int16_t>(style);
        DrawPageBarlines();
        EXPECT_EQ(screen.Count("text"), 0);
    }
}

TEST_F(BarlinesTest, IncompleteMeasureIsLightRedOnlyOnTheScreen) {
    MakeScore(1, 0);
    gErrorCheckOn = 1;
    DrawBarlineAndRepeats(0, 10, 1, 0, 0, kCodeBarline, 1);
    DrawBarlineAndRepeats(0, 20, 1, 0, 0, kCodeBarline, 0);
    EXPECT_THAT(VerticalLinesAt(screen, BarX(10)), ElementsAre(Line{BarX(10), 30, BarX(10), 70, "w1 c255,0,0"}));
    EXPECT_THAT(VerticalLinesAt(screen, BarX(20)), ElementsAre(Line{BarX(20), 30, BarX(20), 70, "w1 c0,0,0"}));
    EXPECT_EQ(screen.ForeColour(), Colour{});
    EXPECT_EQ(gPenColour, 0);

    UsePreview();
    DrawBarlineAndRepeats(0, 30, 1, 0, 0, kCodeBarline, 1);
    EXPECT_THAT(VerticalLinesAt(preview, BarX(30)), ElementsAre(Line{BarX(30), 30, BarX(30), 70, "w1 c0,0,0"}));
}

TEST_F(BarlinesTest, StrokesOfEveryCode) {
    struct Stroke {
        double dx;
        int width;
    };
    struct Case {
        int32_t code;
        std::vector<Stroke> strokes;
    };
    const std::vector<Case> cases = {
        {kCodeBarline, {{0, 1}}},
        {kCodeRepeatStart, {{0, 4}, {45, 2}}},
        {kCodeRepeatEnd, {{0, 1}, {45, 4}}},
        {kCodeJumpMark243, {{0, 1}, {45, 4}}},
        {kCodeFine, {{0, 1}, {45, 4}}},
        {kCodeDalSegno, {{0, 1}, {45, 4}}},
        {kCodeDaCapo, {{0, 1}, {45, 4}}},
        {kCodeSegno, {{0, 1}}},
        {kCodeDoubleBarline, {{0, 1}, {45, 2}}},
        {kCodeRepeatEndStart, {{0, 1}, {45, 4}, {75, 2}}},
        {kCodePlainRepeatLines, {{0, 4}, {45, 2}}},
        {kCodeFinalBarline, {{-30, 1}, {15, 4}}},
    };
    const int32_t typeArea = gZoomedTypeAreaWidth;
    for (float zoom : {1.0f, 2.0f}) {
        gZoom = zoom;
        gZoomedTypeAreaWidth = RoundToLong(typeArea * zoom);  // the columns grow with the zoom
        for (const Case& c : cases) {
            MakeScore(1, 0);
            screen.ClearCalls();
            ResetRepeatSignState();
            DrawBarlineAndRepeats(0, 10, 1, 0, 0, c.code, 0);
            std::vector<Line> expected;
            for (const Stroke& s : c.strokes) {
                const int x = BarX(10, 0, s.dx * zoom);
                expected.push_back(Line{x, Px(Y(0, 19)), x, Px(Y(0, 27)), "w" + std::to_string(s.width) + " c0,0,0"});
            }
            EXPECT_EQ(Lines(screen), expected) << "code " << c.code << " zoom " << zoom;
        }
    }
}

TEST_F(BarlinesTest, DoubleSidedRepeatDotsAndItsPrintedThirdStroke) {
    MakeScore(1, 0);
    DrawBarlineAndRepeats(0, 10, 1, 0, 0, kCodeRepeatEndStart, 0);
    const double x = ColumnToXReal(10, 0);
    std::vector<std::string> xs;
    for (const auto& c : Matching(screen, "circle")) xs.push_back(c.substr(7, c.find(',') - 7));
    EXPECT_THAT(xs, ElementsAre(std::to_string(Px(x + 121)), std::to_string(Px(x + 121)),
                                std::to_string(Px(x - 46)), std::to_string(Px(x - 46))));

    UsePreview();
    ResetRepeatSignState();
    DrawBarlineAndRepeats(0, 10, 1, 0, 0, kCodeRepeatEndStart, 0);
    EXPECT_EQ(VerticalLinesAt(preview, Px(x + 80)).size(), 1u);
    EXPECT_EQ(preview.Count("circle"), 0);
    EXPECT_EQ(static_cast<int>(Matching(preview, "text").size()), 4);
    for (const auto& t : Matching(preview, "text")) EXPECT_NE(t.find("[121] Duduvoz1 20"), std::string::npos) << t;
}

// The ink of a repeat sign drawn on the screen, in pixels: from the left edge of its leftmost
// stroke or dot to the right edge of its rightmost one, and its dots' centres.
struct SignInk {
    double left = 1e9, right = -1e9;
    std::vector<int> dotCentres;
};
SignInk InkOfSign(const RecordingDevice& d) {
    SignInk ink;
    for (const auto& c : d.calls) {
        int x1, y1, x2, y2, w, r;
        if (std::sscanf(c.c_str(), "line %d,%d %d,%d w%d", &x1, &y1, &x2, &y2, &w) == 5) {
            ink.left = std::min(ink.left, x1 - w / 2.0);
            ink.right = std::max(ink.right, x1 + w / 2.0);
        } else if (std::sscanf(c.c_str(), "circle %d,%d r%d", &x1, &y1, &r) == 3) {
            ink.left = std::min(ink.left, double(x1 - r));
            ink.right = std::max(ink.right, double(x1 + r));
            ink.dotCentres.push_back(x1);
        }
    }
    return ink;
}

// A repeat sign on a numbered row between two notes: where the digits are narrow it keeps its
// offsets from the barline; where they are as wide as our faces' digits (most of a column) it
// stands clear of both notes, in the middle between them where it had to move, its dots still
// clear of its strokes.
TEST_F(BarlinesTest, RepeatSignsStandClearOfTheNotesBesideTheirBarline) {
    struct Case {
        int32_t code;
        std::vector<double> dots;  // offsets of the dots where the sign keeps its place
        bool movesBesideWideNotes;
    };
    const Case cases[] = {
        {kCodeRepeatStart, {91, 91}, true},
        {kCodeRepeatEnd, {-59, -59}, false},
        {kCodeRepeatEndStart, {121, 121, -46, -46}, true},
    };
    const int32_t typeArea = gZoomedTypeAreaWidth;
    for (float zoom : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            for (double digitShare : {0.2, 0.75}) {
                gZoom = zoom;
                gZoomedTypeAreaWidth = RoundToLong(typeArea * zoom);  // the columns grow with the zoom
                MakeScore(1, 0, kVoiceJianpu);
                const double x = ColumnToXReal(10, 0);
                const double columnWidth = ColumnToXReal(11, 0) - x;
                gDigitWidth = RoundToLong(digitShare * columnWidth);
                screen.ClearCalls();
                ResetRepeatSignState();
                DrawBarlineAndRepeats(0, 10, 1, 0, 0, c.code, 0);
                const SignInk ink = InkOfSign(screen);
                const std::string what = "code " + std::to_string(c.code) + " zoom " + std::to_string(zoom) +
                                         " digit share " + std::to_string(digitShare);
                std::vector<int> kept;
                for (double d : c.dots) kept.push_back(Px(x + d * zoom));
                const bool moves = digitShare > 0.5 && c.movesBesideWideNotes;
                EXPECT_EQ(ink.dotCentres != kept, moves) << what;
                // In pixels: the ink of the notes in the columns beside the barline.
                const double previousRight = (ColumnToXReal(9, 0) + gDigitWidth / 2.0) / 15;
                const double nextLeft = (ColumnToXReal(11, 0) - gDigitWidth / 2.0) / 15;
                const double leftWhite = ink.left - previousRight, rightWhite = nextLeft - ink.right;
                EXPECT_GE(std::min(leftWhite, rightWhite), 0.5) << what;
                // A sign that moved stands in the middle.
                if (moves) {
                    EXPECT_NEAR(leftWhite, rightWhite, 1.5) << what;
                }
                // Each dot stays off the strokes.
                for (const auto& l : Lines(screen))
                    for (int d : ink.dotCentres) EXPECT_GE(std::abs(d - l.x1), 2) << what;
            }
        }
    }
}

// A repeat sign on the barline at a row's end (a note column on its left only) or at its head (a
// note column on its right only), beside digits as wide as a column (as our faces' digits are at
// zoom 1): it is drawn beside its barline, with its dots where they stand inside a row, just clear
// of the note on its one side.
TEST_F(BarlinesTest, RepeatSignsAtARowsEndOrHeadStandBesideTheirBarline) {
    const int32_t typeArea = gZoomedTypeAreaWidth;
    for (float zoom : {1.0f, 2.0f}) {
        for (const bool atEnd : {true, false}) {
            for (int32_t code : {kCodeRepeatStart, kCodeRepeatEnd, kCodeRepeatEndStart}) {
                gZoom = zoom;
                gZoomedTypeAreaWidth = RoundToLong(typeArea * zoom);
                MakeScore(1, 0, kVoiceJianpu);
                const int32_t column = atEnd ? gEndColumn - 1 : gFirstNoteColumn;
                const double x = ColumnToXReal(column, 0);
                const double columnWidth = ColumnToXReal(column, 0) - ColumnToXReal(column - 1, 0);
                gDigitWidth = RoundToLong(columnWidth);
                const std::string what = std::string(atEnd ? "row end" : "row head") + " code " +
                                         std::to_string(code) + " zoom " + std::to_string(zoom);
                screen.ClearCalls();
                ResetRepeatSignState();
                DrawBarlineAndRepeats(0, column, 1, 0, 0, code, 0);
                const SignInk ink = InkOfSign(screen);
                const std::vector<Line> lines = Lines(screen);
                ASSERT_FALSE(lines.empty()) << what;
                // Beside its barline: within a column of it.
                EXPECT_GT(ink.left, Px(x - columnWidth)) << what;
                EXPECT_LT(ink.right, Px(x + columnWidth)) << what;
                // The dots stand where they stand inside a row, from the sign's first stroke.
                const int stroke = lines.front().x1;
                std::vector<int> offsets, kept;
                for (int d : ink.dotCentres) offsets.push_back(d - stroke);
                const double dotsOf242 = -59, dotsOf241 = 91;
                for (double d : code == kCodeRepeatStart ? std::vector<double>{dotsOf241, dotsOf241}
                                : code == kCodeRepeatEnd ? std::vector<double>{dotsOf242, dotsOf242}
                                                         : std::vector<double>{121, 121, -46, -46})
                    kept.push_back(Px(x + d * zoom) - Px(x));
                for (size_t k = 0; k < kept.size() && k < offsets.size(); ++k)
                    EXPECT_NEAR(offsets[k], kept[k], 1) << what;
                EXPECT_EQ(offsets.size(), kept.size()) << what;
                // Clear of the note on its one side.
                if (atEnd) {
                    EXPECT_GE(ink.left - (ColumnToXReal(column - 1, 0) + gDigitWidth / 2.0) / 15, 0.5) << what;
                }
                else EXPECT_GE((ColumnToXReal(column + 1, 0) - gDigitWidth / 2.0) / 15 - ink.right, 0.5) << what;
            }
        }
    }
}

// The plain barline at a row's end stays at the row's edge beside a note that leaves it room,
// moves right off a note that reaches it, a pixel of white kept, and by one column at most
// however far the note reaches (digits of a face far wider than a column), at both zooms.
TEST_F(BarlinesTest, TheBarlineAtARowsEndMovesOffItsLastNoteByAColumnAtMost) {
    const int32_t typeArea = gZoomedTypeAreaWidth;
    for (float zoom : {1.0f, 2.0f}) {
        for (double digitColumns : {0.5, 2.6, 6.0}) {
            gZoom = zoom;
            gZoomedTypeAreaWidth = RoundToLong(typeArea * zoom);
            MakeScore(1, 0, kVoiceJianpu);
            const int32_t column = gEndColumn - 1;
            SetItemAttr(column - 1, 0, kSlotMiddle, kAttrCode, kCodeJianpuNote);
            SetItemAttr(column - 1, 0, kSlotMiddle, kAttrPitch, 1);
            SetItemAttr(column - 1, 0, kSlotMiddle, kAttrDuration, kDurationQuarter);
            const double x = ColumnToXReal(column, 0);
            const double columnWidth = ColumnToXReal(column + 1, 0) - x;
            gDigitWidth = RoundToLong(digitColumns * columnWidth);
            const std::string what = "zoom " + std::to_string(zoom) + " digits " + std::to_string(digitColumns) + " columns";
            screen.ClearCalls();
            ResetRepeatSignState();
            DrawBarlineAndRepeats(0, column, 1, 0, 0, kCodeBarline, 0);
            const std::vector<Line> lines = Lines(screen);
            ASSERT_FALSE(lines.empty()) << what;
            const int drawn = lines.front().x1;
            const double noteRight = ColumnToXReal(column - 1, 0) + gDigitWidth / 2.0;
            if (digitColumns < 1) {
                EXPECT_EQ(drawn, BarX(column)) << what << ": the note leaves it room";
            } else if (noteRight + 2 * 15 * zoom < x + columnWidth) {
                EXPECT_GT(drawn, BarX(column)) << what;
                EXPECT_GE(drawn - noteRight / 15, zoom - 1) << what << ": a pixel of white from the note";
            } else {
                EXPECT_NEAR(drawn, BarX(column, 0, columnWidth), 1) << what << ": a column at most";
            }
        }
    }
}

// A sharp, flat or natural before the first note after a repeat start, or after a repeat end
// that starts the next repeat: the sign stands left of the accidental as drawn by the note, at
// both zooms, on columns wide enough for both (half as wide again as the fixture's), where it
// would keep its offsets beside a note without one.
TEST_F(BarlinesTest, RepeatSignsStandClearOfTheAccidentalOfTheNextNote) {
    const int32_t typeArea = gZoomedTypeAreaWidth;
    for (float zoom : {1.0f, 2.0f}) {
        for (int32_t code : {kCodeRepeatStart, kCodeRepeatEndStart}) {
            for (int32_t accidental : {1, -1, 3}) {
                gZoom = zoom;
                gZoomedTypeAreaWidth = RoundToLong(typeArea * zoom * 1.5);
                MakeScore(1, 0, kVoiceJianpu);
                SetItemAttr(11, 0, kSlotMiddle, kAttrCode, kCodeJianpuNote);
                SetItemAttr(11, 0, kSlotMiddle, kAttrPitch, 1);
                SetItemAttr(11, 0, kSlotMiddle, kAttrDuration, kDurationQuarter);
                SetItemAttr(11, 0, kSlotMiddle, kAttrAccidental, accidental);
                const std::string what = "code " + std::to_string(code) + " zoom " + std::to_string(zoom) +
                                         " accidental " + std::to_string(accidental);
                // The note draws its accidental as text: its left edge is the text position.
                JianpuArcState arcs;
                screen.ClearCalls();
                DrawJianpuElement(arcs, ColumnToX(11, 0), LineSlotToY(kSlotMiddle, 0), 0, 11,
                                  FindItemBySlot(11, 0, kSlotMiddle), 0);
                const auto texts = Matching(screen, "text");
                ASSERT_EQ(texts.size(), 1u) << what;
                int signLeft = 0, signTop = 0;
                ASSERT_EQ(std::sscanf(texts[0].c_str(), "text %d,%d", &signLeft, &signTop), 2) << what;

                screen.ClearCalls();
                ResetRepeatSignState();
                DrawBarlineAndRepeats(0, 10, 1, 0, 0, code, 0);
                const SignInk ink = InkOfSign(screen);
                EXPECT_LT(ink.right, signLeft) << what;
                // The sign still stands clear of the previous column's note.
                EXPECT_GT(ink.left, (ColumnToXReal(9, 0) + gDigitWidth / 2.0) / 15) << what;
            }
        }
    }
}

// Digits written in the grid on both sides of a repeat end that starts the next repeat, as wide
// as our faces' digits (three quarters of a column): a column apart the three strokes and four
// dots do not fit between them, so the sign keeps its thick stroke alone, its dots a pixel of
// white from the digits' boxes as drawn (the circle's pen included); with empty columns on the
// left (the note before stands four columns off) it keeps its three strokes and moves left into
// them, as far as it must. At both zooms.
TEST_F(BarlinesTest, ARepeatEndThatStartsTheNextBetweenDigitsKeepsWhiteFromThem) {
    const int32_t typeArea = gZoomedTypeAreaWidth;
    for (float zoom : {1.0f, 2.0f}) {
        for (int32_t before : {9, 6}) {
            gZoom = zoom;
            gZoomedTypeAreaWidth = RoundToLong(typeArea * zoom);
            MakeScore(1, 0, kVoiceJianpu);
            const double columnWidth = ColumnToXReal(11, 0) - ColumnToXReal(10, 0);
            gDigitWidth = RoundToLong(0.75 * columnWidth);
            for (int32_t c : {before, 11}) {
                SetItemAttr(c, 0, kSlotMiddle, kAttrCode, kCodeJianpuNote);
                SetItemAttr(c, 0, kSlotMiddle, kAttrPitch, 32);
                SetItemAttr(c, 0, kSlotMiddle, kAttrDuration, kDurationQuarter);
            }
            SetItemAttr(10, 0, kSlotBarline, kAttrCode, kCodeRepeatEndStart);
            const std::string what = "note before in column " + std::to_string(before) + " zoom " + std::to_string(zoom);
            screen.ClearCalls();
            ResetRepeatSignState();
            DrawBarlineAndRepeats(0, 10, 1, 0, 0, kCodeRepeatEndStart, 0);
            const std::vector<Line> lines = Lines(screen);
            ASSERT_EQ(lines.size(), before == 9 ? 1u : 3u) << what;
            if (before == 9) {
                EXPECT_EQ(lines[0].pen.substr(0, 2), "w4") << what << ": the thick stroke";
            }
            // The dots' ink: the circle and half its one-pixel pen.
            double left = 1e9, right = -1e9;
            int dots = 0;
            for (const auto& c : screen.calls) {
                int x, y, r;
                if (std::sscanf(c.c_str(), "circle %d,%d r%d", &x, &y, &r) != 3) continue;
                left = std::min(left, x - r - 0.5);
                right = std::max(right, x + r + 0.5);
                ++dots;
            }
            EXPECT_EQ(dots, 4) << what;
            const double previousRight = (ColumnToXReal(before, 0) + gDigitWidth / 2.0) / 15;
            const double nextLeft = (ColumnToXReal(11, 0) - gDigitWidth / 2.0) / 15;
            EXPECT_GE(nextLeft - right, 1.0) << what;
            EXPECT_GE(left - previousRight, 1.0) << what;
            // Each dot stays off the strokes.
            for (const Line& l : lines)
                for (const auto& c : screen.calls) {
                    int x, y, r;
                    if (std::sscanf(c.c_str(), "circle %d,%d r%d", &x, &y, &r) == 3) {
                        EXPECT_GE(std::abs(x - l.x1), 2) << what;
                    }
                }
        }
    }
}

TEST_F(BarlinesTest, NavigationTextsHangBelowTheClosingRow) {
    struct Case {
        int32_t code;
        const char* codes;
        int screenLeft, printLeft;
    };
    for (const Case& c : {Case{kCodeFine, "[70,73,78,69]", 165, 205}, Case{kCodeDalSegno, "[68,46,83,46]", 160, 230},
                          Case{kCodeDaCapo, "[68,46,67,46]", 160, 230}}) {
        for (float zoom : {1.0f, 2.0f}) {
            gZoom = zoom;
            MakeScore(1, 0);
            gDrawingToPrint = 0;
            screen.ClearCalls();
            preview.ClearCalls();
            DrawBarlineAndRepeats(0, 10, 1, 0, 0, c.code, 0);
            const double x = ColumnToXReal(10, 0);
            const int32_t bottom = Y(0, 27);
            // On the screen the offsets are twips that the zoom does not scale.
            EXPECT_THAT(Matching(screen, "text"),
                        ElementsAre("text " + std::to_string(Px(RoundToLong(x - c.screenLeft))) + "," +
                                    std::to_string(Px(bottom)) + " " + c.codes + " 宋体 9 c0,0,0"));
            UsePreview();
            ResetRepeatSignState();
            DrawBarlineAndRepeats(0, 10, 1, 0, 0, c.code, 0);
            EXPECT_THAT(Matching(preview, "text"),
                        ElementsAre("text " + std::to_string(Px(RoundToLong(x - c.printLeft * zoom))) + "," +
                                    std::to_string(Px(RoundToLong(bottom + 10 * zoom))) + " " + c.codes +
                                    " 宋体 9 c0,0,0"));
        }
    }
}

TEST_F(BarlinesTest, SegnoOnceAboveTheRunAndNotWhereTheRunContinues) {
    MakeScore(3, 5, kVoiceStaff, 4);
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 1);
    BarOnAllLines(10, kCodeSegno);
    gGlyphRects[79] = GlyphRect{10, 20, 8, 16};
    DrawPageBarlines();
    const int cx = RoundToLong(ColumnToXReal(10, 0));
    auto copy = [&](int32_t top) {
        return "copyand pic5 10,20 8x16 -> " + std::to_string(RoundToLong(cx / 15.0 - 4)) + "," +
               std::to_string(RoundToLong((top - 130) / 15.0 - 8));
    };
    EXPECT_THAT(Matching(screen, "copyand"), ElementsAre(copy(Y(0, 19)), copy(Y(3, 19))));

    // Printed, the page that continues the run draws no segno; the first page draws both.
    UsePreview();
    DrawPageBarlines();
    const auto segnos = [&] {
        std::vector<std::string> out;
        for (const auto& t : Matching(preview, "text"))
            if (t.find("[79] Duduvoz1") != std::string::npos) out.push_back(t);
        return out;
    };
    EXPECT_EQ(segnos().size(), 2u);
    preview.ClearCalls();
    ShowPage(1);
    DrawPageBarlines();
    EXPECT_THAT(segnos(), IsEmpty());
}

TEST_F(BarlinesTest, ColumnsAndRowsBeyondTheTablesAreDrawnOnTheirOwn) {
    MakeScore(3, 2);
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 1);
    for (int line = 0; line < 3; ++line) DrawBarlineAndRepeats(0, 400, 1, line, line, kCodeBarline, 0);
    const int x = Px(ColumnToXReal(400, 0));
    EXPECT_THAT(VerticalLinesAt(screen, x), ElementsAre(Line{x, 230, x, 270, "w1 c0,0,0"}));
    EXPECT_EQ(gBarTopY.Get(400, 0), 0);
    gBarTopY.Set(-1, 0, 5);
    gBarTopY.Set(0, kBarTablePageRows, 5);
    EXPECT_EQ(gBarTopY.Get(-1, 0), 0);
    EXPECT_EQ(gBarTopY.Get(0, kBarTablePageRows), 0);
}

TEST_F(BarlinesTest, ResetClearsCountersAndTablesButKeepsRememberedLines) {
    MakeScore(2, 1);
    SetVoiceGroup(0, 1);
    SetVoiceGroup(1, 1);
    BarOnAllLines(10);
    DrawPageBarlines();
    EXPECT_NE(gBarTopY.Get(10, 0), 0);
    gRepeatDrawCarry = 5;
    gBarOwnTopY.Set(3, 3, 77);
    ResetRepeatSignState();
    EXPECT_EQ(gBarTopY.Get(10, 0), 0);
    EXPECT_EQ(gBarBottomY.Get(10, 1), 0);
    EXPECT_EQ(gGroupedRunCounts, (RunCounters{}));
    EXPECT_EQ(gPlainRunCounts, (RunCounters{}));
    EXPECT_EQ(gRepeatDrawCarry, 5);
    EXPECT_EQ(gBarOwnTopY.Get(3, 3), 77);
}

TEST_F(BarlinesTest, DisplayedRowKind) {
    MakeScore(3, 5);
    SetVoiceGroup(0, 2);
    SetVoiceGroup(1, 3);
    gSettingsFloats[kSettingVoiceGroupFirst + 2] = 9;  // no group
    gLineLayouts[4].forceSingleBrace = 1;
    gLineLayouts[4].groupType = 1;
    EXPECT_EQ(GetDisplayedRowKind(-1), 0);
    EXPECT_EQ(GetDisplayedRowKind(0), 2);
    EXPECT_EQ(GetDisplayedRowKind(1), 3);
    EXPECT_EQ(GetDisplayedRowKind(2), 0);
    EXPECT_EQ(GetDisplayedRowKind(4), 1);
    gSystemFramePass = 1;
    EXPECT_EQ(GetDisplayedRowKind(4), 3);
    gSystemFramePass = 0;
    // A counter-melody line above the first normal line of its system has no group.
    gLineLayouts[3].kind = kLineCounterMelody;
    EXPECT_EQ(GetDisplayedRowKind(3), 0);
    gLineLayouts[3].kind = kLineNormal;
    gLineLayouts[5].kind = kLineCounterMelody;
    EXPECT_EQ(GetDisplayedRowKind(5), 0);  // voice 2 has no valid group either
    SetVoiceGroup(2, 1);
    EXPECT_EQ(GetDisplayedRowKind(5), 1);  // below the normal lines it keeps its group
}

}  // namespace
}  // namespace notarion
