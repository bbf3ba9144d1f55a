#include "keyboard/keyboard_replay.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/midi_out.h"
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
// Waits on the current clock until `target` (ms after `start`) or a stop; false on a stop.
bool WaitUntil(Clock& clock, uint32_t start, uint32_t target, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) return false;
        const uint32_t elapsed = clock.Milliseconds() - start;
        if (elapsed >= target) return true;
        // Short waits, so that a stop is seen at once and a message is late by at most a tick.
        clock.WaitFor(std::min<uint32_t>(target - elapsed, 1));
    }
}
}  // namespace

bool RunReplay(const std::vector<ReplayStep>& schedule, bool endPause, std::stop_token stop) {
    if (schedule.empty()) return true;
    Clock& clock = CurrentClock();
    const uint32_t start = clock.Milliseconds();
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
