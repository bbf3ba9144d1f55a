/*
 * Builds small scores from notes and marks, walks them and checks what each voice plays and in
 * which order. The path is fixed: measures are numbered, the play order is compiled from the
 * marks, and the walk then fills one event queue per voice. Play runs these steps and reduces the
 * queue to the sounding events, and Degrees reduces them further to scale degrees. Repeats,
 * endings and jumps thus show up as plain number sequences. The last test sends the same walk to
 * another sink and compares the orders.
 */
#include "playback/performance_walk.h"

#include <tuple>

#include "model/measures.h"
#include "playback/channels.h"
#include "playback/play_order.h"
#include "playback_fixture.h"
#include "score_builder.h"

namespace notarion {
namespace {

constexpr int32_t kWholeCode = 3, kQuarterCode = 12;
// Degree flags 1 to 7 and their keys in 1=C.
constexpr int32_t kDegree[8] = {0, 1, 2, 4, 8, 16, 32, 64};
// Index 0 is a filler so that the degree itself is the index: degree 5 has flag 16 and key 67.
constexpr int32_t kKey[8] = {0, 60, 62, 64, 65, 67, 69, 71};

// What the tests compare of an event: its cell, its keys, gate and length.
struct Heard {
    int32_t column, line;
    std::vector<int32_t> keys;
    int32_t gate;
    double length;
    // Lets whole event lists be compared with one EXPECT_EQ; the lengths used here are whole
    // numbers, so exact comparison of the doubles works.
    bool operator==(const Heard&) const = default;
};

// GoogleTest finds this operator by argument lookup and uses it to print a Heard when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    os << "(" << h.column << "," << h.line << " keys";
    for (int32_t k : h.keys) os << " " << k;
    return os << " gate " << h.gate << " length " << h.length << ")";
}

class WalkTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        gVoiceInfo[0].notationType = kVoiceJianpu;
        SetAudibleStart(60);
    }
    // A measure holding one whole note of a degree (1 to 7) at the column.
    static void Measure(int32_t column, int32_t degree, int32_t line = 0) {
        Note(column, line, kDegree[degree], kWholeCode);
    }
    // The voice counts from 1 here and in gVoiceQueues, but from 0 in gVoiceInfo.
    std::vector<Heard> Play(int32_t voice = 1) {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        std::vector<Heard> out;
        for (const auto& e : gVoiceQueues[static_cast<size_t>(voice)].events) {
            if (e.noteOns.empty()) continue;  // settings and fillers
            Heard h{e.column, e.line, {}, e.gate, e.length};
            // A note-on is packed as velocity, key and status from the high byte down, so 0x643C90
            // >> 8 & 0x7F gives 0x3C, key 60.
            for (int32_t on : e.noteOns) h.keys.push_back((on >> 8) & 0x7F);
            out.push_back(h);
        }
        return out;
    }
    // The degrees heard, one per event (its first note).
    std::vector<int32_t> Degrees(int32_t voice = 1) {
        std::vector<int32_t> out;
        // Each call compiles and walks the score again. A first key outside kKey adds nothing to
        // the list, so a wrong pitch shows up as a missing degree.
        for (const auto& h : Play(voice))
            for (int d = 1; d <= 7; ++d)
                if (!h.keys.empty() && h.keys[0] == kKey[d]) out.push_back(d);
        return out;
    }
};

TEST_F(WalkTest, ARepeatPlaysItsMeasuresTwice) {
    Measure(3, 1);
    Mark(5, 0, kCodeBarline);
    Measure(6, 2);
    Mark(8, 0, kCodeRepeatStart);
    Measure(9, 3);
    Mark(11, 0, kCodeBarline);
    Measure(12, 4);
    Mark(14, 0, kCodeRepeatEnd);
    Measure(15, 5);
    Mark(17, 0, kCodeFinalBarline);
    const auto heard = Play();
    const std::vector<Heard> expected = {
        {3, 0, {60}, 4000, 4000}, {6, 0, {62}, 4000, 4000}, {9, 0, {64}, 4000, 4000},
        {12, 0, {65}, 4000, 4000}, {9, 0, {64}, 4000, 4000}, {12, 0, {65}, 4000, 4000},
        {15, 0, {67}, 4000, 4000}};
    EXPECT_EQ(heard, expected);
    // The jump table still holds the walk's record afterwards: the jump back was taken once.
    EXPECT_EQ(gJumpTable.At(kMarkRepeatEnd, 1, 1).Taken, 1);
}

TEST_F(WalkTest, AFirstEndingPlaysOnTheFirstPassOnly) {
    Measure(3, 1);
    Mark(5, 0, kCodeRepeatStart);
    Measure(6, 2);
    Mark(8, 0, kCodeBarline);
    Mark(8, 0, kCodeVoltaStart, kSlotMarkAbove);
    // The ending's pass number is the text in attribute 4 of the bracket's start mark. The bracket
    // uses the slot above, so it shares column 8 with the barline.
    SetItemAttr(8, 0, kSlotMarkAbove, 4, u"1.");
    Measure(9, 3);
    Mark(11, 0, kCodeRepeatEnd);
    Mark(11, 0, kCodeVoltaEnd, kSlotMarkAbove);
    Mark(12, 0, kCodeVoltaStart, kSlotMarkAbove);
    SetItemAttr(12, 0, kSlotMarkAbove, 4, u"2.");
    Measure(12, 4);
    Mark(14, 0, kCodeVoltaEnd, kSlotMarkAbove);
    Mark(14, 0, kCodeFinalBarline);
    // On the second pass the walk goes from degree 2 straight past columns 8 to 11 to the second
    // ending, so 3 is heard once.
    EXPECT_EQ(Degrees(), (std::vector<int32_t>{1, 2, 3, 2, 4}));
}

TEST_F(WalkTest, DaCapoReturnsOnceAndFineEndsTheVoice) {
    Measure(3, 1);
    Mark(5, 0, kCodeBarline);
    Measure(6, 2);
    Mark(8, 0, kCodeFine);
    Measure(9, 3);
    Mark(11, 0, kCodeDaCapo);
    // Fine is passed over the first time and ends the voice only after the jump back, so 3 is not
    // heard again.
    EXPECT_EQ(Degrees(), (std::vector<int32_t>{1, 2, 3, 1, 2}));
    EXPECT_EQ(gMidiEventCounterA, 1);
}

TEST_F(WalkTest, DalSegnoReturnsToTheSegno) {
    Measure(3, 1);
    Mark(5, 0, kCodeSegno);
    Measure(6, 2);
    Mark(8, 0, kCodeBarline);
    Measure(9, 3);
    Mark(11, 0, kCodeDalSegno);
    Measure(12, 4);
    Mark(14, 0, kCodeFinalBarline);
    // The second time round, the jump mark is passed and the walk goes on to degree 4.
    EXPECT_EQ(Degrees(), (std::vector<int32_t>{1, 2, 3, 2, 3, 4}));
    EXPECT_EQ(gMidiEventCounterB, 1);
}

TEST_F(WalkTest, DalSegnoAlFine) {
    Measure(3, 1);
    Mark(5, 0, kCodeSegno);
    Measure(6, 2);
    Mark(8, 0, kCodeFine);
    Measure(9, 3);
    Mark(11, 0, kCodeDalSegno);
    Measure(12, 4);
    Mark(14, 0, kCodeFinalBarline);
    // Degree 4 stands after the jump mark, and Fine ends the replay before the walk can get there.
    EXPECT_EQ(Degrees(), (std::vector<int32_t>{1, 2, 3, 2}));
}

TEST_F(WalkTest, AMeasureRepeatPlaysThePreviousMeasureAgain) {
    Measure(3, 1);
    Mark(5, 0, kCodeBarline);
    Measure(6, 2);
    Mark(8, 0, kCodeBarline);
    // This measure holds the sign and no note of its own; the walk plays column 6 again in its
    // place.
    Mark(9, 0, kCodeRepeatMeasure, kSlotMiddle);
    Mark(11, 0, kCodeBarline);
    Measure(12, 4);
    Mark(14, 0, kCodeFinalBarline);
    EXPECT_EQ(Degrees(), (std::vector<int32_t>{1, 2, 2, 4}));
    EXPECT_EQ(GetItemAttr(9, 0, kSlotMiddle, 1), 0);  // the arming stays out of the score
}

TEST_F(WalkTest, AChordIsOneEventTimedByItsMainNote) {
    Note(3, 0, kDegree[1], kQuarterCode);
    Note(3, 0, kDegree[3], kWholeCode, 17);  // a longer lower note: the main note times
    Note(3, 0, kDegree[5], kQuarterCode, 11);
    const auto heard = Play();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].keys.size(), 3u);
    // The quarter lasts 1000 units where a whole note lasts 4000, so the longer note in slot 17
    // would show here.
    EXPECT_EQ(heard[0].gate, 1000);
    EXPECT_EQ(heard[0].length, 1000);
}

TEST_F(WalkTest, AStaffChordTakesTheTimingOfItsFirstNote) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    StaffHead(0, 0, 0);
    StaffNote(3, 0, 23, kQuarterCode);
    StaffNote(3, 0, 25, kQuarterCode);
    StaffNote(3, 0, 27, kQuarterCode);
    const auto heard = Play();
    ASSERT_EQ(heard.size(), 1u);
    // Staff positions count downwards, so 23, 25 and 27 give falling keys, kept in the order they
    // were entered.
    EXPECT_EQ(heard[0], (Heard{3, 0, {71, 67, 64}, 1000, 1000}));
}

TEST_F(WalkTest, ARestIsAnEventWithoutVelocity) {
    // Degree flag 128 is a rest. It still gets a note-on, with velocity 0, so it counts as an
    // event and holds its 1000 units. Heard leaves the velocity out, which is why this test reads
    // the queue directly.
    Note(3, 0, 128, kQuarterCode);
    Note(4, 0, kDegree[1], kQuarterCode);
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    BuildPlaybackQueues();
    std::vector<const PlayEvent*> notes;
    // The pointers stay valid only while the queue is not rebuilt.
    for (const auto& e : gVoiceQueues[1].events)
        if (!e.noteOns.empty()) notes.push_back(&e);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->noteOns[0] >> 16, 0);
    EXPECT_EQ(notes[0]->length, 1000);
    EXPECT_EQ(notes[1]->noteOns[0] >> 16, 100);
}

TEST_F(WalkTest, ASettingsChangeCarriesTheProgramChanges) {
    Measure(3, 1);
    Mark(5, 0, kCodeBarline);
    Measure(6, 2);
    Mark(8, 0, kCodeFinalBarline);
    MeasureState& second = MeasureStateAt(1);
    // Copying the first measure's state leaves the program as the one difference.
    second = MeasureStateAt(0);
    second.voiceProgram[0] = 40;
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    BuildPlaybackQueues();
    const PlayEvent* change = nullptr;
    for (const auto& e : gVoiceQueues[1].events)
        if (e.settingsChange && e.column == 5) change = &e;
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->measureIndex, 1);
    EXPECT_TRUE(change->noteOns.empty());
    // Packed like a note-on, with the program in the second byte: 0xC0 + 256 * 40 is 0x28C0,
    // program 40 on channel 0.
    EXPECT_EQ(change->programChanges, (std::vector<int32_t>{0xC0 + 256 * 40}));
}

TEST_F(WalkTest, EveryVoiceIsWalkedToItsOwnEnd) {
    MakeScore(2, 1);
    gVoiceInfo[1].notationType = kVoiceJianpu;
    Measure(3, 1, 0);
    Mark(5, 0, kCodeDaCapo);
    Measure(3, 2, 1);
    Mark(5, 1, kCodeFinalBarline);
    EXPECT_EQ(Degrees(1), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(Degrees(2), (std::vector<int32_t>{2}));
}

TEST_F(WalkTest, TheWalkCrossesSystems) {
    MakeScore(1, 2);
    Measure(3, 1, 0);
    Mark(5, 0, kCodeRepeatStart);
    Measure(6, 2, 0);
    Mark(8, 0, kCodeBarline);  // the row's end closes no measure by itself
    Measure(3, 3, 1);
    Mark(5, 1, kCodeRepeatEnd);
    Measure(3, 4, 2);
    EXPECT_EQ(Degrees(), (std::vector<int32_t>{1, 2, 3, 2, 3, 4}));
}

// A sink that keeps the cells in the order the walk gives them.
class CellOrder : public WalkSink {
public:
    void Visit(int32_t voice, int32_t column, int32_t line) override {
        cells.emplace_back(voice, column, line);
    }
    std::vector<std::tuple<int32_t, int32_t, int32_t>> cells;
};

TEST_F(WalkTest, TwoSinksSeeTheSameOrder) {
    MakeScore(2, 1);
    gVoiceInfo[1].notationType = kVoiceJianpu;
    for (int32_t line : {0, 1}) {
        Measure(3, 1, line);
        Mark(5, line, kCodeRepeatStart);
        Measure(6, 2, line);
        Mark(8, line, kCodeRepeatEnd);
        Measure(9, 3, line);
        Mark(11, line, kCodeFinalBarline);
    }
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    CellOrder order;
    ASSERT_EQ(WalkPerformance(order), WalkResult::Complete);
    CompilePlayOrder(kCompilePlayback);  // the walk state starts afresh
    ASSERT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
    for (int32_t voice : {1, 2}) {
        std::vector<std::pair<int32_t, int32_t>> fromQueue, fromOrder;
        for (const auto& e : gVoiceQueues[static_cast<size_t>(voice)].events)
            fromQueue.emplace_back(e.column, e.line);
        // The walk also visits cells that make no event, so cells absent from the queue are
        // dropped. A cell visited twice stays in twice, which keeps the repeat visible in the
        // comparison.
        for (const auto& [v, c, l] : order.cells) {
            if (v != voice) continue;
            const std::pair<int32_t, int32_t> cell{c, l};
            if (std::find(fromQueue.begin(), fromQueue.end(), cell) != fromQueue.end())
                fromOrder.push_back(cell);
        }
        EXPECT_EQ(fromQueue, fromOrder) << "voice " << voice;
        EXPECT_EQ(fromQueue.size(), 5u);  // the settings at the start, then 1 2 2 3
    }
}

}  // namespace
}  // namespace notarion
