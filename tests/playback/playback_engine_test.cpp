#include "playback/playback_engine.h"

#include <string>
#include <tuple>

#include "model/element_codes.h"
#include "model/measures.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "platform/ui_thread.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "playback/play_commands.h"
#include "playback/playback_view.h"
#include "playback_fixture.h"

namespace notarion {
namespace {

// The engine on the fake clock: the test plays the user-interface thread and calls the cycles
// itself, one fake millisecond apart.
class EngineTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        SetClock(&clock);
        ResetPlayCommands();
        midi.backend->messages.clear();
    }
    void TearDown() override {
        ResetPlayCommands();
        SetClock(nullptr);
        PlaybackTest::TearDown();
    }
    static PlayEvent Note(int32_t key, int32_t gate, double length, int32_t velocity = 100) {
        PlayEvent e;
        e.gate = gate;
        e.length = length;
        e.column = 3;
        e.line = 0;
        e.noteOns = {0x90 + 256 * key + 65536 * velocity};
        e.releases = {0x90 + 256 * key};
        return e;
    }
    // A fresh run whose queues are the given events (voice 1, 2, ...).
    void Prepare(const std::vector<std::vector<PlayEvent>>& voices) {
        gVoiceCount = static_cast<int32_t>(voices.size());
        PrepareFreshRun();
        for (size_t v = 0; v < voices.size(); ++v) gVoiceQueues[v + 1].events = voices[v];
        midi.backend->messages.clear();
    }
    CycleResult Cycle() {
        double due = 0;
        return RunPlaybackCycle(due);
    }
    // Cycles once a fake millisecond until the result is no longer Going or `ms` passed.
    CycleResult RunFor(uint32_t ms) {
        for (uint32_t i = 0; i < ms; ++i) {
            const CycleResult r = Cycle();
            if (r != CycleResult::Going) return r;
            clock.Advance(1);
        }
        return CycleResult::Going;
    }
    // Times at which the key was struck (velocity > 0) and released.
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> KeyTimes(int32_t key) {
        std::vector<uint32_t> on, off;
        for (const auto& m : midi.backend->messages) {
            if (m.bytes.size() != 3 || (m.bytes[0] & 0xF0) != 0x90 || m.bytes[1] != key) continue;
            (m.bytes[2] > 0 ? on : off).push_back(m.time);
        }
        return {on, off};
    }
    bool PanicSent() {
        for (const auto& m : midi.backend->messages)
            if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0xB0 && m.bytes[1] == 123) return true;
        return false;
    }

    FakeClock clock;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
};

TEST_F(EngineTest, AnEventLastsItsLengthScaledBySpeed) {
    const std::tuple<int32_t, uint32_t> cases[] = {{4, 500}, {8, 250}, {2, 1000}};
    for (auto [speed, expected] : cases) {
        ResetPlayCommands();
        SetPlaySpeed(speed);
        Prepare({{Note(60, 500, 500), Note(62, 100, 100)}});
        RunFor(3000);
        auto [on, off] = KeyTimes(60);
        ASSERT_EQ(on.size(), 1u) << speed;
        ASSERT_FALSE(off.empty()) << speed;
        EXPECT_EQ(off[0] - on[0], expected) << "speed " << speed;
        auto [on2, off2] = KeyTimes(62);
        ASSERT_EQ(on2.size(), 1u);
        EXPECT_EQ(on2[0] - on[0], expected) << "the next note starts where the first ends";
    }
}

TEST_F(EngineTest, ASpeedChangeKeepsThePositionContinuous) {
    const double start = GetPlayPosition();
    clock.Advance(200);
    EXPECT_DOUBLE_EQ(GetPlayPosition() - start, 200);
    SetPlaySpeed(8);
    EXPECT_DOUBLE_EQ(GetPlayPosition() - start, 200);
    clock.Advance(100);
    EXPECT_DOUBLE_EQ(GetPlayPosition() - start, 400);
    SetPlaySpeed(1);
    clock.Advance(400);
    EXPECT_DOUBLE_EQ(GetPlayPosition() - start, 500);
}

TEST_F(EngineTest, TheFirstReadingOnlySetsTheTimeBasesThenEveryVoiceStrikesAtOnce) {
    Prepare({{Note(60, 100, 100)}, {Note(64, 100, 100)}, {Note(67, 100, 100)}});
    clock.Advance(37);
    EXPECT_EQ(Cycle(), CycleResult::Going);
    EXPECT_TRUE(midi.backend->messages.empty());
    for (int v = 1; v <= 3; ++v) EXPECT_DOUBLE_EQ(gVoiceQueues[v].timeBase, GetPlayPosition());
    EXPECT_EQ(Cycle(), CycleResult::Going) << "the clock has not moved: nothing is due";
    EXPECT_TRUE(midi.backend->messages.empty());
    clock.Advance(1);
    Cycle();
    for (int key : {60, 64, 67}) EXPECT_EQ(KeyTimes(key).first.size(), 1u) << key;
}

TEST_F(EngineTest, APauseOfThreeSecondsShiftsEveryTimeBaseByThreeThousand) {
    Prepare({{Note(60, 400, 500), Note(62, 400, 500)}, {Note(64, 400, 500)}});
    RunFor(100);
    gPlayState = kPlayStateStopRequested;
    EXPECT_EQ(Cycle(), CycleResult::Left);
    EXPECT_EQ(gPlaybackEndReason.load(), kEndReasonStopped);
    const double base1 = gVoiceQueues[1].timeBase, base2 = gVoiceQueues[2].timeBase;
    clock.Advance(3000);
    PrepareContinue();
    EXPECT_DOUBLE_EQ(gVoiceQueues[1].timeBase - base1, 3000);
    EXPECT_DOUBLE_EQ(gVoiceQueues[2].timeBase - base2, 3000);
    midi.backend->messages.clear();
    RunFor(1000);
    auto [on, off] = KeyTimes(62);
    ASSERT_EQ(on.size(), 1u);
    // Struck 500 after the first note as if the pause had not been.
    EXPECT_EQ(on[0], 1u + 500u + 3000u);
}

TEST_F(EngineTest, ASpeedChangeWhilePausedGoesOnFromWhereItStopped) {
    Prepare({{Note(60, 400, 500), Note(62, 400, 500)}});
    RunFor(100);
    gPlayState = kPlayStateStopRequested;
    Cycle();
    const double stoppedAt = gLastCyclePosition;
    const double base = gVoiceQueues[1].timeBase;
    clock.Advance(1000);
    SetPlaySpeed(8);
    clock.Advance(1000);
    PrepareContinue();
    EXPECT_DOUBLE_EQ(gVoiceQueues[1].timeBase - base, GetPlayPosition() - stoppedAt);
    EXPECT_NEAR(gVoiceQueues[1].timeBase + 500 - GetPlayPosition(), 500 - (stoppedAt - base), 1e-9);
}

TEST_F(EngineTest, SnapshotsFollowVoiceOneEveryNoteStepInAlternateSlots) {
    gDebugNoteStep = 5;
    std::vector<PlayEvent> events;
    for (int i = 0; i < 20; ++i) events.push_back(Note(40 + i, 5, 10));
    Prepare({events});
    std::vector<std::tuple<int32_t, int32_t, int32_t>> requests;  // strikes, slot, ticks
    int32_t ticks = 0;
    for (int i = 0; i < 200; ++i) {
        if (Cycle() != CycleResult::Going) break;
        if (gPlayTickCount != ticks) {
            ticks = gPlayTickCount;
            requests.emplace_back(gVoice1Strikes, gSnapshotIndex, ticks);
        }
        clock.Advance(1);
    }
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> expected = {
        {1, 0, 1}, {6, 1, 2}, {11, 0, 3}, {16, 1, 4}};
    EXPECT_EQ(requests, expected);
}

TEST_F(EngineTest, BackPlaysOnFromTheSnapshot) {
    gDebugNoteStep = 5;
    std::vector<PlayEvent> events;
    for (int i = 0; i < 20; ++i) events.push_back(Note(40 + i, 50, 100));
    Prepare({events});
    while (gVoice1Strikes < 8) {  // snapshot of slot 1 after the sixth note
        ASSERT_EQ(Cycle(), CycleResult::Going);
        clock.Advance(1);
    }
    gPlayState = kPlayStateStopRequested;
    ASSERT_EQ(Cycle(), CycleResult::Left);
    // The back command, then the continue, both as the play commands do them.
    gPlayStartFlag = 1;
    RestorePlaybackSnapshot();
    if (gPlayTickCount != 1) gSnapshotIndex = 1 - gSnapshotIndex;
    EXPECT_EQ(gVoiceQueues[1].nextEvent, 6);
    clock.Advance(500);
    PrepareContinue();
    midi.backend->messages.clear();
    RunFor(150);
    // The seventh note is the first one struck again.
    int32_t firstKey = -1;
    for (const auto& m : midi.backend->messages)
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) {
            firstKey = m.bytes[1];
            break;
        }
    EXPECT_EQ(firstKey, 46);
}

// A redraw of the page during a run puts each voice's row marker back at the note it sounds,
// without scrolling; a note in a cell with a barline-slot mark moves no marker.
TEST_F(EngineTest, ARedrawPutsTheMarkersBackAtTheNotesBeingPlayed) {
    using Marker = RecordingPlaybackView::Marker;
    MakeScore(2, 1);
    const auto at = [](PlayEvent e, int32_t column, int32_t line) {
        e.column = column;
        e.line = line;
        return e;
    };
    Prepare({{at(Note(60, 50, 100), 3, 0), at(Note(62, 50, 100), 5, 0), at(Note(64, 50, 100), 7, 0)},
             {at(Note(48, 50, 100), 4, 1), at(Note(50, 50, 100), 9, 1)}});
    ShowPlayMarkers();
    EXPECT_TRUE(view.view.markerPlacements.empty()) << "nothing struck yet";
    RunFor(150);  // both voices are on their second note
    ShowPlayMarkers();
    EXPECT_EQ(view.view.markerPlacements, (std::vector<Marker>{{5, 0}, {9, 1}}));
    view.view.markerPlacements.clear();
    SetItemAttr(9, 1, kSlotBarline, kAttrCode, kCodeFine);
    ShowPlayMarkers();
    EXPECT_EQ(view.view.markerPlacements, (std::vector<Marker>{{5, 0}}));
}

TEST_F(EngineTest, AfterTheBackCommandARedrawShowsTheNotesTheRunGoesBackTo) {
    gDebugNoteStep = 5;
    std::vector<PlayEvent> events;
    for (int i = 0; i < 20; ++i) {
        events.push_back(Note(40 + i, 50, 100));
        events.back().column = 3 + i;
    }
    Prepare({events});
    while (gVoice1Strikes < 8) {
        ASSERT_EQ(Cycle(), CycleResult::Going);
        clock.Advance(1);
    }
    gPlayState = kPlayStateStopRequested;
    ASSERT_EQ(Cycle(), CycleResult::Left);
    view.view.markerPlacements.clear();
    ShowPlayMarkers();
    EXPECT_EQ(view.view.markerPlacements, (std::vector<RecordingPlaybackView::Marker>{{3 + 7, 0}})) << "paused";
    gPlayStartFlag = 1;
    RestorePlaybackSnapshot();
    if (gPlayTickCount != 1) gSnapshotIndex = 1 - gSnapshotIndex;
    view.view.markerPlacements.clear();
    ShowPlayMarkers();
    EXPECT_EQ(view.view.markerPlacements, (std::vector<RecordingPlaybackView::Marker>{{3 + 5, 0}}))
        << "the sixth note, where the continue goes on from";
}

// The page redraw makes a measure's settings current as it draws; the run keeps the playing
// style it started with, so a voice that ends on its length still does.
TEST_F(EngineTest, ThePlayingStyleIsTheOneTheRunStartedWith) {
    struct Case {
        int32_t style;
        uint32_t endsAt;
    };
    for (const Case& c : {Case{1, 301}, Case{0, 101}}) {
        ResetPlayCommands();
        MeasureStateAt(0).voiceDrumKind[0] = c.style;  // the start state the run takes
        Prepare({{Note(60, 100, 300)}});
        ASSERT_EQ(gVoiceDrumKind[0], c.style);
        gVoiceDrumKind[0] = 1 - c.style;  // a redraw during the run changes the table
        const uint32_t start = clock.now;
        CycleResult r = CycleResult::Going;
        uint32_t endedAt = 0;
        for (int i = 0; i < 1000 && r == CycleResult::Going; ++i) {
            r = Cycle();
            endedAt = clock.now - start;
            clock.Advance(1);
        }
        EXPECT_EQ(r, CycleResult::Ended);
        EXPECT_EQ(endedAt, c.endsAt) << "style " << c.style;
    }
    gVoiceDrumKind[0] = 0;
}

TEST_F(EngineTest, TheRunEndsWhenEveryVoicePassedItsLastGate) {
    Prepare({{Note(60, 100, 300)}, {Note(64, 250, 300)}});
    CycleResult r = CycleResult::Going;
    uint32_t endedAt = 0;
    for (int i = 0; i < 1000 && r == CycleResult::Going; ++i) {
        r = Cycle();
        endedAt = clock.now;
        clock.Advance(1);
    }
    EXPECT_EQ(r, CycleResult::Ended);
    EXPECT_EQ(gPlaybackStatus.load(), kPlaybackEnded);
    EXPECT_EQ(gPlaybackEndReason.load(), kEndReasonEnd);
    EXPECT_EQ(endedAt, 251u) << "the bases stand at 0, the longer gate passes after 250";
}

// Every way out leaves no note hanging: each struck key is released or a panic follows it.
TEST_F(EngineTest, EveryExitSilences) {
    enum class Exit { End, Stop, Shutdown };
    for (Exit exit : {Exit::End, Exit::Stop, Exit::Shutdown}) {
        ResetPlayCommands();
        Prepare({{Note(60, 900, 1000), Note(62, 900, 1000)}, {Note(64, 2000, 2000)}});
        RunFor(50);
        if (exit == Exit::End) {
            EXPECT_EQ(RunFor(5000), CycleResult::Ended);
        } else if (exit == Exit::Stop) {
            gPlayState = kPlayStateStopRequested;
            EXPECT_EQ(Cycle(), CycleResult::Left);
        } else {
            gPlaybackStatus = kPlaybackRunning;
            ShutdownPlayback();
        }
        for (int key : {60, 62, 64}) {
            auto [on, off] = KeyTimes(key);
            EXPECT_TRUE(on.size() <= off.size() || PanicSent())
                << "key " << key << " exit " << static_cast<int>(exit);
        }
        EXPECT_TRUE(PanicSent()) << static_cast<int>(exit);
    }
}

TEST_F(EngineTest, AFailingOutputStopsTheRun) {
    Prepare({{Note(60, 100, 100), Note(62, 100, 100)}});
    RunFor(10);
    midi.backend->failSends = true;
    EXPECT_EQ(RunFor(500), CycleResult::Failed);
    EXPECT_EQ(gPlaybackEndReason.load(), kEndReasonFailed);
}

TEST_F(EngineTest, StruckNotesMoveTheMarkersOnTheUserInterfaceThread) {
    PlayEvent a = Note(60, 10, 20), b = Note(62, 10, 20);
    a.column = 5;
    b.column = 6;
    Prepare({{a, b}});
    RunFor(100);
    EXPECT_TRUE(view.view.markerMoves.empty()) << "nothing reaches the window before it is run";
    ui.poster.RunPosted();
    const std::vector<RecordingPlaybackView::Marker> expected = {{5, 0}, {6, 0}};
    EXPECT_EQ(view.view.markerMoves, expected);
    EXPECT_EQ(view.view.pageRequests, expected);
}

// The engine sounds each tone of a chord to its own end: a tone tied on into the next chord is
// held through it, not struck again and not cut when that chord strikes; the others end with
// their column, and every column starts on its beat.
TEST_F(EngineTest, ATiedToneOfAChordSoundsOnThroughTheNextChord) {
    constexpr int32_t kQuarter = 12;
    const std::u16string arc = u"~0001~U~-0.00~0.00~-0.00~0.00";
    struct TieCase {
        const char* name;
        int tiedSlot, otherSlot, nextSlot;  // the tied tone, the other tone, the next chord's other
    };
    // Treble clef: E5 20 (76), D5 21 (74), C5 22 (72), A4 24 (69).
    const TieCase cases[] = {{"upper tone tied", 20, 24, 21}, {"lower tone tied", 24, 20, 21}};
    for (const TieCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPlayCommands();
        ScoreBuilder().Voices(1).LastLine(0).Notation(kVoiceStaff).Build();
        ResetCellDataPool(32);
        SetAudibleStart(60);
        gNormalGateSlider = 8;
        StaffHead(0, 0, 0);
        StaffNote(3, 0, c.tiedSlot, kQuarter);
        StaffNote(3, 0, c.otherSlot, kQuarter);
        SetItemAttr(3, 0, c.tiedSlot, kAttrText, u"~延音头" + arc);
        StaffNote(4, 0, c.tiedSlot, kQuarter);
        StaffNote(4, 0, c.nextSlot, kQuarter);
        SetItemAttr(4, 0, c.tiedSlot, kAttrText, u"~延音尾" + arc);
        StaffNote(5, 0, 22, kQuarter);
        SetItemAttr(7, 0, kSlotBarline, kAttrCode, kCodeBarline);
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        gVoiceCount = 1;
        PrepareFreshRun();
        midi.backend->messages.clear();
        RunFor(4000);
        const int tied = c.tiedSlot == 20 ? 76 : 69, other = c.otherSlot == 20 ? 76 : 69;
        const auto [tiedOn, tiedOff] = KeyTimes(tied);
        const auto [otherOn, otherOff] = KeyTimes(other);
        const auto [nextOn, nextOff] = KeyTimes(74);
        const auto [lastOn, lastOff] = KeyTimes(72);
        ASSERT_EQ(tiedOn.size(), 1u) << "the tied tone is struck once";
        ASSERT_EQ(tiedOff.size(), 1u);
        ASSERT_EQ(otherOn.size(), 1u);
        ASSERT_EQ(otherOff.size(), 1u);
        ASSERT_EQ(nextOn.size(), 1u);
        ASSERT_EQ(lastOn.size(), 1u);
        const uint32_t start = tiedOn[0];
        EXPECT_NEAR(tiedOff[0] - start, 2000.0, 2) << "the tied tone sounds two beats";
        EXPECT_EQ(otherOn[0], start);
        EXPECT_NEAR(otherOff[0] - start, 1000.0, 2) << "the other tone one beat";
        EXPECT_NEAR(nextOn[0] - start, 1000.0, 2) << "the next chord on the second beat";
        EXPECT_NEAR(lastOn[0] - start, 2000.0, 2) << "the note after it on the third beat";
    }
}

// A tie from the last note before a repeat end into the measure after it holds on only on the
// pass that goes on there: on the pass that jumps back, the tied tone ends at the jump and the
// repeat's first note sounds alone; on the last pass it sounds over the barline. Staff and
// numbered: C D E G⌒ :| G F E D, the repeat from the start.
TEST_F(EngineTest, ATieOverARepeatEndEndsAtTheJumpBackAndHoldsOnTheLastPass) {
    constexpr int32_t kQuarter = 12;
    const std::u16string arc = u"~0001~U~-0.00~0.00~-0.00~0.00";
    for (const int notation : {kVoiceJianpu, kVoiceStaff}) {
        const bool staff = notation == kVoiceStaff;
        SCOPED_TRACE(staff ? "staff" : "numbered");
        ResetPlayCommands();
        ScoreBuilder().Voices(1).LastLine(0).Notation(notation).Build();
        ResetCellDataPool(32);
        SetAudibleStart(60);
        gNormalGateSlider = 8;
        if (staff) StaffHead(0, 0, 0);
        // Treble staff: C4 29, D4 28, E4 27, F4 26, G4 25. Numbered: 1 2 3 4 5.
        const auto note = [staff](int column, int step) {
            if (staff) StaffNote(column, 0, 29 - step, kQuarter);
            else testworld::Note(column, 0, 1 << step, kQuarter);  // not the fixture's event
        };
        int column = gFirstNoteColumn;
        for (const int step : {0, 1, 2, 4}) note(column++, step);
        const int head = column - 1;
        Bar(column++, 0, kCodeRepeatEnd);
        const int tail = column;
        for (const int step : {4, 3, 2, 1}) note(column++, step);
        Bar(column, 0, kCodeFinalBarline);
        const int32_t tiedSlot = staff ? 25 : kSlotMiddle;
        SetItemAttr(head, 0, tiedSlot, kAttrText, staff ? u"~延音头" + arc : std::u16string(u"~YY0000~AT0000~SS0000"));
        SetItemAttr(tail, 0, tiedSlot, kAttrText, staff ? u"~延音尾" + arc : std::u16string(u"~YY0000~AW0000~SS0000"));
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        PrepareFreshRun();
        midi.backend->messages.clear();
        RunFor(15000);
        const auto [gOn, gOff] = KeyTimes(67);
        const auto [cOn, cOff] = KeyTimes(60);
        const auto [fOn, fOff] = KeyTimes(65);
        ASSERT_EQ(cOn.size(), 2u) << "the repeat is played";
        ASSERT_EQ(gOn.size(), 2u) << "G is struck once a pass";
        ASSERT_EQ(gOff.size(), 2u);
        ASSERT_EQ(fOn.size(), 1u);
        const uint32_t start = cOn[0];
        EXPECT_NEAR(gOn[0] - start, 3000.0, 2);
        EXPECT_NEAR(gOff[0] - start, 4000.0, 2) << "the tied G ends at the jump back";
        EXPECT_NEAR(cOn[1] - start, 4000.0, 2) << "the repeat starts on its beat";
        EXPECT_NEAR(gOn[1] - start, 7000.0, 2);
        EXPECT_NEAR(gOff[1] - start, 9000.0, 2) << "on the last pass the G is held over the barline";
        EXPECT_NEAR(fOn[0] - start, 9000.0, 2);
    }
}

}  // namespace
}  // namespace notarion
