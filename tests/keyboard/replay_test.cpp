/*
 * Checks how logged messages are played back: the schedule shortens long pauses, RunReplay sends
 * each message when its time comes, and Command6Click starts or stops a worker thread around it.
 * The schedule tests run on a fake clock, so seconds of music take no real time. A natural end is
 * posted to the UI thread and takes effect when that thread runs it, while a stop by hand is
 * complete when the click returns. The last tests use a steady clock to act in the middle of a
 * replay.
 */
#include "keyboard/keyboard_replay.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "keyboard_fixture.h"
#include "platform/clock.h"
#include "platform/ui_thread.h"

namespace notarion {
namespace {

using testing::KeyboardTest;

std::vector<KeyboardKeyEvent> Messages(std::initializer_list<uint32_t> times) {
    std::vector<KeyboardKeyEvent> out;
    int note = 60;
    // Rising notes from 60 tell the messages apart, so order and cut-offs show in what was sent.
    for (uint32_t t : times) out.push_back({0, t, 0, NoteOnMessage(note++, 100)});
    return out;
}

class ReplayTest : public KeyboardTest {
protected:
    // The times (ms after the start) at which the recording sink got each message.
    std::vector<uint32_t> Play(const std::vector<KeyboardKeyEvent>& messages, bool endPause = false) {
        ClearSent();
        const uint32_t start = clock.clock.now;
        EXPECT_TRUE(RunReplay(ReplaySchedule(messages), endPause, {}));
        std::vector<uint32_t> times;
        for (const auto& m : midi.backend->messages) times.push_back(m.time - start);
        end = clock.clock.now - start;
        return times;
    }
    uint32_t end = 0;
};

TEST_F(ReplayTest, LongPausesAreShortenedAndFiveSecondsAreKept) {
    const struct {
        const char* name;
        std::vector<KeyboardKeyEvent> messages;
        std::vector<uint32_t> times;
    } cases[] = {
        {"12 s gap plays as 3 s", Messages({1000, 1500, 13500, 13600}), {0, 500, 3500, 3600}},
        {"5000 ms is kept", Messages({1000, 6000, 6001}), {0, 5000, 5001}},
        {"5001 ms is shortened", Messages({1000, 6001}), {0, 3000}},
        {"two long pauses", Messages({100, 20100, 40100}), {0, 3000, 6000}},
        {"one message", Messages({777}), {0}},
    };
    // A gap above 5000 ms becomes 3000 ms. Times 1000, 1500, 13500 and 13600 start at 0 and give
    // 500, then 500 + 3000 = 3500, then 3600.
    for (const auto& c : cases) EXPECT_EQ(Play(c.messages), c.times) << c.name;
}

// A fake clock on which the user presses stop at a given time.
class StoppingClock : public FakeClock {
public:
    void WaitFor(uint32_t ms) override {
        FakeClock::WaitFor(ms);
        if (now >= stopAt) source.request_stop();
    }
    uint32_t stopAt = 0;
    std::stop_source source;
};

TEST_F(ReplayTest, AStopEndsTheReplayBeforeTheNextMessage) {
    StoppingClock stopping;
    stopping.now = 1000;
    stopping.stopAt = 1000 + 2000;
    SetClock(&stopping);
    ClearSent();
    // The messages are due at 0, 1000, 4000 and 4100 ms, and the stop comes at 2000, in the pause
    // before the third. A wait taken in one piece would carry the clock past the bound checked
    // below.
    EXPECT_FALSE(RunReplay(ReplaySchedule(Messages({100, 1100, 4100, 4200})), false, stopping.source.get_token()));
    // The clock is restored before the local one goes out of scope.
    SetClock(&clock.clock);
    EXPECT_EQ(Sent(), (std::vector<uint32_t>{NoteOnMessage(60, 100), NoteOnMessage(61, 100)}));
    EXPECT_LE(stopping.now, 3005u) << "the stop is seen within a few milliseconds";
}

TEST_F(ReplayTest, TheSinkGetsTheMessagesInOrder) {
    Play(Messages({10, 20, 30}));
    EXPECT_EQ(Sent(), (std::vector<uint32_t>{NoteOnMessage(60, 100), NoteOnMessage(61, 100), NoteOnMessage(62, 100)}));
}

TEST_F(ReplayTest, ALateLastMessageEndsThreeSecondsAfterIt) {
    Play(Messages({70000, 70100}), true);
    // The second message is due at 100 ms and the end pause adds 3000.
    EXPECT_EQ(end, 3100u);
}

TEST_F(ReplayTest, AnEmptyLogSendsNothingAndEndsOnTheUiThread) {
    ScopedUiPoster ui;
    Command6Click();
    EXPECT_EQ(gKeyboardView.replayCaption, u"重奏停止");
    EXPECT_FALSE(gKeyboardView.controlsEnabled);
    while (ReplayWorkerRunning()) std::this_thread::yield();
    // The worker is done, but its ending waits as one posted call; the caption and controls change
    // when it runs here.
    EXPECT_EQ(ui.poster.RunPosted(), 1);
    EXPECT_EQ(gReplayRunning.load(), 0);
    EXPECT_EQ(gKeyboardView.replayCaption, u"钢琴重奏");
    EXPECT_TRUE(gKeyboardView.controlsEnabled);
    EXPECT_TRUE(Sent().empty());
}

class ReplayRealTimeTest : public ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        SetClock(&steady);
    }
    void TearDown() override {
        // The worker may still be using the steady clock, so it is stopped before the clock is
        // swapped.
        StopReplayAndWait();
        SetClock(&clock.clock);
        ReplayTest::TearDown();
    }
    SteadyClock steady;
};

TEST_F(ReplayRealTimeTest, AStopByHandSilencesAndSendsTheTimbreAgain) {
    gKeyboardTimbre = 5;
    gKeyboardMessageLog.Append({0, 100, 0, NoteOnMessage(60, 100)});
    gKeyboardMessageLog.Append({0, 4100, 0, NoteOnMessage(61, 100)});
    Command6Click();
    while (Sent().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The logged gap of 4000 ms is kept, so this second click lands in the pause and stops the
    // replay.
    Command6Click();
    EXPECT_EQ(gReplayRunning.load(), 0);
    EXPECT_FALSE(ReplayWorkerRunning());
    EXPECT_EQ(gKeyboardView.replayCaption, u"乐曲重奏");
    const auto sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), NoteOnMessage(61, 100)), 0) << "the second note never came";
    EXPECT_NE(std::find(sent.begin(), sent.end(), 0xB1u | 123u << 8), sent.end()) << "all notes off";
    EXPECT_EQ(sent.back(), ProgramMessage(5));
}

TEST_F(ReplayRealTimeTest, KeysDoNothingWhileAReplayRuns) {
    gKeyboardMessageLog.Append({0, 100, 0, NoteOnMessage(60, 100)});
    // The 60-second gap is shortened to 3 seconds, which keeps the replay running during the calls
    // below; teardown then stops it.
    gKeyboardMessageLog.Append({0, 60100, 0, NoteOnMessage(61, 100)});
    gKeyboardKeyMap[14] = 65;
    Command6Click();
    const int32_t keys = gKeyboardKeyLog.count;
    Form_KeyDown(65, 0);
    KeyClick(14);
    Label1Click(0);
    EXPECT_EQ(gKeyboardKeyLog.count, keys);
    EXPECT_EQ(gTimbreSliderOnAccomp, 0);
    EXPECT_FALSE(FormDzqQueryUnload());
}

}  // namespace
}  // namespace notarion
