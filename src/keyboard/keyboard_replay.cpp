#include "keyboard/keyboard_replay.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/thread_priority.h"
#include "platform/ui_thread.h"

namespace notarion {

std::vector<ReplayStep> ReplaySchedule(const std::vector<KeyboardKeyEvent>& messages) {
    std::vector<ReplayStep> schedule;
    schedule.reserve(messages.size());
    uint32_t due = 0;
    for (size_t k = 0; k < messages.size(); ++k) {
        if (k > 0) {
            // Times run forward; a step back (a clock that wrapped) counts as no pause.
            const uint32_t prev = messages[k - 1].time, cur = messages[k].time;
            const uint32_t gap = cur >= prev ? cur - prev : 0;
            due += gap > kReplayLongPause ? kReplayShortPause : gap;
        }
        schedule.push_back({due, messages[k].message});
    }
    return schedule;
}

namespace {
constexpr uint32_t kSpinWindowMs = 2;  // the last milliseconds before a message are spun, not slept

// Waits on the current clock until `target` (ms after `start`) or a stop; false on a stop. Far
// from the target it sleeps on the clock; in the last milliseconds it naps a tenth of a millisecond at a time,
// so that a message leaves within a fraction of a millisecond of its time. A clock that does
// not move by itself (a test's) is advanced by waiting on it.
bool WaitUntil(Clock& clock, int64_t startUs, uint32_t target, const std::stop_token& stop) {
    const int64_t targetUs = startUs + static_cast<int64_t>(target) * 1000;
    for (;;) {
        if (stop.stop_requested()) return false;
        const int64_t now = clock.Microseconds();
        if (now >= targetUs) return true;
        const int64_t remaining = targetUs - now;
        if (remaining > kSpinWindowMs * 1000) {
            clock.WaitFor(static_cast<uint32_t>(std::min<int64_t>(remaining / 1000 - kSpinWindowMs, 5)));
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(remaining, 100)));
        if (clock.Microseconds() == now) clock.WaitFor(1);
    }
}
}  // namespace

bool RunReplay(const std::vector<ReplayStep>& schedule, bool endPause, std::stop_token stop) {
    if (schedule.empty()) return true;
    Clock& clock = CurrentClock();
    const int64_t start = clock.Microseconds();
    for (const ReplayStep& step : schedule) {
        if (!WaitUntil(clock, start, step.due, stop)) return false;
        CurrentMidiOut().SendPacked(step.message);
    }
    if (endPause && !WaitUntil(clock, start, schedule.back().due + kReplayEndPause, stop)) return false;
    return true;
}

namespace {

std::mutex gWorkerMutex;
std::jthread gWorker;
std::atomic<bool> gWorkerActive{false};

void SetReplayControls(bool running, std::u16string_view caption) {
    gKeyboardView.controlsEnabled = !running;  // falsecon / truecon
    gKeyboardView.replayCaption = caption;
}

// The user stopped the replay: the timbre again and every note silenced.
void AfterStopByHand() {
    CurrentMidiOut().Panic();
    SendKeyboardMessage(ProgramMessage(gKeyboardTimbre));
}

void JoinWorker() {
    std::jthread worker;
    {
        std::lock_guard lock(gWorkerMutex);
        worker = std::move(gWorker);
    }
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
}

}  // namespace

bool ReplayWorkerRunning() { return gWorkerActive.load(); }

void Command6Click() {
    if (gReplayRunning.load() == 0) {
        JoinWorker();
        gReplayRunning = 1;
        SetReplayControls(true, u"重奏停止");
        const auto messages = gKeyboardMessageLog.InUse();
        const bool endPause = !messages.empty() && messages.back().time > 65535;
        auto schedule = ReplaySchedule(messages);
        gWorkerActive = true;
        std::lock_guard lock(gWorkerMutex);
        gWorker = std::jthread([schedule = std::move(schedule), endPause](std::stop_token stop) {
            // Its notes must come on time on a busy machine, as the playback worker's do.
            RaiseCurrentThreadForTiming();
            if (RunReplay(schedule, endPause, stop)) {
                // The end of the log: the user-interface thread puts the window back.
                PostToUiThread([] {
                    if (gReplayRunning.load() == 0) return;
                    gReplayRunning = 0;
                    SetReplayControls(false, u"钢琴重奏");
                });
            }
            gWorkerActive = false;
        });
        return;
    }
    StopReplayAndWait();
}

void StopReplayAndWait() {
    const bool wasRunning = gReplayRunning.exchange(0) != 0;
    JoinWorker();
    gWorkerActive = false;
    if (!wasRunning) return;
    SetReplayControls(false, u"乐曲重奏");
    AfterStopByHand();
}

}  // namespace notarion
