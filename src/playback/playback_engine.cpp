#include "playback/playback_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/thread_priority.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "playback/playback_view.h"

namespace notarion {

std::atomic<int32_t> gPlayState{kPlayStatePlaying};
std::atomic<int32_t> gPlaybackStatus{kPlaybackIdle};
std::atomic<int32_t> gPlaybackEndReason{kEndReasonNone};
int32_t gSmoothPlay = 0;
int32_t gStartRow = 1;
std::atomic<bool> gWorkerThreadRunning{false};

int32_t gDebugNoteStep = 15;
int32_t gPlayTickCount = 0;
int32_t gSnapshotIndex = 0;
int32_t gPlayStartFlag = 0;
double gSnapshotPosition[2] = {0, 0};
int32_t gVoice1Strikes = 0;
double gLastCyclePosition = 0;

namespace {

constexpr int32_t kEngineMaxVoices = 32;
constexpr int32_t kNormalSpeed = 4;

// --- Clock -------------------------------------------------------------------------------------

struct PlayClockState {
    std::mutex mutex;
    int32_t speed = kNormalSpeed;
    int64_t anchorMicros = 0;
    double anchorPosition = 0;
};
PlayClockState gClock;

double PositionAt(int64_t micros) {
    return gClock.anchorPosition +
           (static_cast<double>(gClock.speed) / kNormalSpeed) *
               (static_cast<double>(micros - gClock.anchorMicros) / 1000.0);
}

// --- Waking the loop -----------------------------------------------------------------------------

std::mutex gWakeMutex;
std::condition_variable gWakeCv;
uint64_t gWakeCount = 0;

void WakeLoop() {
    {
        std::lock_guard lock(gWakeMutex);
        ++gWakeCount;
    }
    gWakeCv.notify_all();
}

// --- Run state (written by the loop while it runs, by the user-interface thread otherwise) ------

// A note struck with a velocity and not released yet: its release message and when it is due.
// A note whose written value reaches past its event's length (a tie head, held over the
// columns its tie holds) is `heldOver`: the next event does not end it, its own end does.
struct HeldNote {
    int32_t release = 0;
    double due = 0;
    bool heldOver = false;
};
// The due time of a note whose playing style lets it ring: never by itself.
constexpr double kRinging = std::numeric_limits<double>::infinity();
std::array<std::vector<HeldNote>, kEngineMaxVoices + 1> gHeld{};  // per voice, the notes on
bool gLoopStarted = false;                     // the first cycle set the time bases
bool gSnapshotRequest = false;
bool gSendFailed = false;

struct VoiceSnapshot {
    double timeBase = 0;
    int32_t nextEvent = 0;
};
struct PlaybackSnapshot {
    int32_t strikes = 0;
    std::array<VoiceSnapshot, kEngineMaxVoices + 1> voices{};
};
std::array<PlaybackSnapshot, 2> gSnapshots{};

// Per voice the event whose note the row marker shows (-1: none yet). The loop writes it as it
// strikes; the page redraw reads it on the user-interface thread to put the markers back.
std::array<std::atomic<int32_t>, kEngineMaxVoices + 1> gMarkedEvent{};

void ClearMarkedEvents() {
    for (auto& e : gMarkedEvent) e.store(-1, std::memory_order_relaxed);
}

int32_t Voices() { return std::clamp(gVoiceCount, 1, kEngineMaxVoices); }

VoiceQueue& Queue(int32_t v) { return gVoiceQueues[static_cast<size_t>(v)]; }

int32_t EventCount(int32_t v) { return static_cast<int32_t>(Queue(v).events.size()); }

// The playing style of each voice where its run ends, as the run started or continued: a voice
// of style 1 ends on its last event's length, not its gate. Kept by the run, so that the page
// redraw, which makes a measure's settings the current ones as it draws, never changes what the
// loop reads.
std::array<int32_t, kEngineMaxVoices + 1> gRunDrumKind{};

// The record in force at event k of the voice's queue; nullptr where no record changes a setting
// (the opening's settings are then the tables as they are).
const MeasureState* RecordAtEvent(const RecordsInForce& records, int32_t v, int32_t k) {
    if (k < 0 || k >= EventCount(v)) return nullptr;
    const PlayEvent& e = Queue(v).events[static_cast<size_t>(k)];
    const MeasureState& r = records.At(e.column, e.line);
    return r.changeFlag == 1 ? &r : nullptr;
}

void TakeRunDrumKinds() {
    const RecordsInForce records;
    for (int32_t v = 1; v <= kEngineMaxVoices; ++v) {
        int32_t style = gVoiceDrumKind[v - 1];
        if (v <= Voices())
            if (const MeasureState* r = RecordAtEvent(records, v, EventCount(v) - 1))
                style = r->voiceDrumKind[static_cast<size_t>(v - 1)];
        gRunDrumKind[static_cast<size_t>(v)] = style;
    }
}

// Every voice's playing tables become those of the record in force where its queue goes on (the
// event it strikes next, else the one it is on), and every voice's program is sent: a run begun
// at a later row, or continued after a pause, sounds each voice as the measure it plays in says,
// not as the last measure the compiler passed.
void TakeSettingsWhereTheRunGoesOn() {
    const RecordsInForce records;
    for (int32_t v = 1; v <= Voices(); ++v) {
        const int32_t k = std::min(Queue(v).nextEvent, EventCount(v) - 1);
        const MeasureState* r = RecordAtEvent(records, v, k);
        if (!r) continue;
        const auto i = static_cast<size_t>(v - 1);
        gVoiceProgram[i] = r->voiceProgram[i];
        gVoicePercussion[i] = r->voiceDrumFlag[i];
        gVoiceDrumKind[i] = r->voiceDrumKind[i];
        gVoiceVolume[i] = r->voiceVolume[i];
    }
    SendProgramChanges(1);
}

// The event the voice is on (-1 before its first strike): a virtual event of no length.
double CurrentLength(int32_t v) {
    const VoiceQueue& q = Queue(v);
    const int32_t k = q.nextEvent - 1;
    return k >= 0 && k < EventCount(v) ? q.events[static_cast<size_t>(k)].length : 0.0;
}
double CurrentGate(int32_t v) {
    const VoiceQueue& q = Queue(v);
    const int32_t k = q.nextEvent - 1;
    return k >= 0 && k < EventCount(v) ? q.events[static_cast<size_t>(k)].gate : 0.0;
}

void Send(int32_t message) {
    if (!CurrentMidiOut().SendPacked(static_cast<uint32_t>(message))) gSendFailed = true;
}

// Releases the voice's notes that `ends` says are over.
template <typename Ends>
void ReleaseNotes(int32_t v, Ends&& ends) {
    std::vector<HeldNote>& held = gHeld[static_cast<size_t>(v)];
    for (const HeldNote& n : held)
        if (ends(n)) Send(n.release);
    std::erase_if(held, ends);
}

// Every note of the voice off (a stop, a pause, the end).
void ReleaseAll(int32_t v) {
    ReleaseNotes(v, [](const HeldNote&) { return true; });
}

// Before the voice's next event, which starts at `start`: its notes end, but a note held over
// by a tie that is not due yet.
void ReleaseBefore(int32_t v, double start) {
    // A gate rounded to whole milliseconds may pass the event's length by half of one.
    ReleaseNotes(v, [start](const HeldNote& n) { return !n.heldOver || n.due <= start + 1.0; });
}

void Strike(int32_t v, double position) {
    VoiceQueue& q = Queue(v);
    const PlayEvent& e = q.events[static_cast<size_t>(q.nextEvent)];
    // A jump ends the tones a tie held over it; notes left ringing by their playing style ring
    // on through it, as the MIDI export lets them, until their key is struck again.
    if (e.endsTies) ReleaseNotes(v, [](const HeldNote& n) { return n.due != kRinging; });
    // The measure changes its settings: its program changes, as the walk stored them.
    if (e.settingsChange)
        for (int32_t pc : e.programChanges) Send(pc);
    std::vector<HeldNote>& held = gHeld[static_cast<size_t>(v)];
    for (size_t i = 0; i < e.noteOns.size(); ++i) {
        const int32_t on = e.noteOns[i];
        // A rest is struck at velocity 0: it sounds nothing and sends nothing, so that it never
        // ends a note of its key that rings (the MIDI export writes nothing for it either).
        if (on < 65536) continue;
        if (i < e.releases.size()) {
            // A key struck again ends the sound it still has.
            const int32_t release = e.releases[i];
            ReleaseNotes(v, [release](const HeldNote& n) { return n.release == release; });
        }
        Send(on);
        if (i >= e.releases.size()) continue;
        if (e.holdsNotes) {  // rings until its key is struck again or the run stops
            held.push_back({e.releases[i], kRinging, true});
            continue;
        }
        const double gate = i < e.noteGates.size() ? e.noteGates[i] : e.gate;
        const bool over = i < e.noteLengths.size() && e.noteLengths[i] > e.length + 1.0;
        held.push_back({e.releases[i], q.timeBase + gate, over});
    }
    gMarkedEvent[static_cast<size_t>(v)].store(q.nextEvent, std::memory_order_release);
    const int32_t column = e.column, line = e.line;
    PostToUiThread([column, line] { FollowMusicOnPage(column, line); });
    if (v == 1) {
        gVoice1Strikes += 1;
        const int32_t step = std::max(gDebugNoteStep, 1);
        if (gVoice1Strikes % step == 1 || step == 1) {
            const int32_t slot = (gVoice1Strikes / step) % 2;
            gPlayTickCount += 1;
            gSnapshotIndex = slot;
            gSnapshotRequest = true;
            gSnapshotPosition[slot] = position;
        }
    }
    q.nextEvent += 1;
}

// True when the voice has nothing left to play or to release.
bool VoiceDone(int32_t v, double p) {
    const VoiceQueue& q = Queue(v);
    if (q.nextEvent < EventCount(v)) return false;
    if (EventCount(v) == 0) return true;
    const double until = gRunDrumKind[static_cast<size_t>(v)] == 1 ? CurrentLength(v) : CurrentGate(v);
    // Notes left ringing by their playing style do not keep the run going: the end silences them.
    const std::vector<HeldNote>& held = gHeld[static_cast<size_t>(v)];
    return q.timeBase + until < p &&
           std::all_of(held.begin(), held.end(), [](const HeldNote& n) { return n.due == kRinging; });
}

double NextDue(double p) {
    double due = std::numeric_limits<double>::infinity();
    for (int32_t v = 1; v <= Voices(); ++v) {
        const VoiceQueue& q = Queue(v);
        for (const HeldNote& n : gHeld[static_cast<size_t>(v)]) due = std::min(due, n.due);
        if (q.nextEvent < EventCount(v)) due = std::min(due, q.timeBase + CurrentLength(v));
        else if (EventCount(v) > 0 && gRunDrumKind[static_cast<size_t>(v)] == 1)
            due = std::min(due, q.timeBase + CurrentLength(v));
    }
    return std::isinf(due) ? p : due;
}

// The row marker follows a note of a shown line (normal, or every line shown) that has a
// column and no barline-slot item in its cell.
bool MarkerFollows(int32_t column, int32_t line) {
    const GrowableTable<LineLayout, -1>& layouts = gLineLayouts;
    const bool shownLine = line < layouts.FirstIndex() || layouts[line].kind == kLineNormal ||
                           gShowAllLines != 0;
    return shownLine && column != 0 && LocateItemBySlot(column, line, kSlotBarline) == 0;
}

}  // namespace

// --- Clock -------------------------------------------------------------------------------------

double GetPlayPosition() {
    const int64_t now = CurrentClock().Microseconds();
    std::lock_guard lock(gClock.mutex);
    return PositionAt(now);
}

void SetPlaySpeed(int32_t speed) {
    speed = std::clamp(speed, 1, 20);
    {
        const int64_t now = CurrentClock().Microseconds();
        std::lock_guard lock(gClock.mutex);
        if (speed == gClock.speed) return;
        gClock.anchorPosition = PositionAt(now);
        gClock.anchorMicros = now;
        gClock.speed = speed;
    }
    WakeLoop();
}

int32_t PlaySpeed() {
    std::lock_guard lock(gClock.mutex);
    return gClock.speed;
}

void ResetPlayClock() {
    const int64_t now = CurrentClock().Microseconds();
    std::lock_guard lock(gClock.mutex);
    gClock.speed = kNormalSpeed;
    gClock.anchorMicros = now;
    gClock.anchorPosition = 0;
}

// --- Runs --------------------------------------------------------------------------------------

int32_t RunStartRow() { return std::clamp(gStartRow, 1, std::max(ScoreLastLine(), 0) + 1); }

void PrepareFreshRun() {
    ResetPlaybackQueues();
    // The opening's settings, without sending its programs: the walk gives each voice those of
    // the measure it starts in.
    ApplyInitialMeasureState(1);
    const int32_t start = RunStartRow();
    if (BuildPlaybackQueues(start) == WalkResult::StartNotReached) {
        // The performance never comes to the row (it ends at a "FINE" before it, or a jump
        // passes it by): the row plays as written from there. The compile starts the walk's
        // passes and jumps afresh.
        CompilePlayOrder(kCompilePlayback);
        ApplyInitialMeasureState(1);
        BuildPlaybackQueues(start, WalkFrom::StartRow);
    }
    ApplyInitialMeasureState(1);
    TakeSettingsWhereTheRunGoesOn();
    TakeRunDrumKinds();
    for (auto& held : gHeld) held.clear();
    ClearMarkedEvents();
    gLoopStarted = false;
    gSnapshotRequest = false;
    gSendFailed = false;
    gVoice1Strikes = 0;
    gPlayTickCount = 0;
    gSnapshotIndex = 0;
    gPlayStartFlag = 0;
    gPlayState = kPlayStatePlaying;
    gPlaybackEndReason = kEndReasonNone;
}

void PrepareContinue() {
    const double p = GetPlayPosition();
    if (gLoopStarted)
        for (int32_t v = 1; v <= Voices(); ++v) Queue(v).timeBase += p - gLastCyclePosition;
    gLastCyclePosition = p;
    if (gPlayStartFlag == 1) {
        gPlayStartFlag = 0;
        if (gPlayTickCount != 1) gSnapshotIndex = 1 - gSnapshotIndex;
        RestorePlaybackSnapshot();
    }
    TakeSettingsWhereTheRunGoesOn();
    TakeRunDrumKinds();
    gSendFailed = false;
    gPlayState = kPlayStatePlaying;
    gPlaybackEndReason = kEndReasonNone;
}

CycleResult RunPlaybackCycle(double& nextDue) {
    const double p = GetPlayPosition();
    gLastCyclePosition = p;
    nextDue = p;
    if (gPlayState.load() == kPlayStateStopRequested) {
        SilencePlayback();
        gPlayState = kPlayStateLeft;
        gPlaybackEndReason = kEndReasonStopped;
        return CycleResult::Left;
    }
    const int32_t voices = Voices();
    if (!gLoopStarted) {  // the first reading of a run only sets the time bases
        gLoopStarted = true;
        for (int32_t v = 1; v <= voices; ++v) Queue(v).timeBase = p;
        return CycleResult::Going;
    }
    for (int32_t v = 1; v <= voices; ++v)
        ReleaseNotes(v, [p](const HeldNote& n) { return n.due < p; });
    bool ended = true;
    for (int32_t v = 1; v <= voices; ++v) ended = ended && VoiceDone(v, p);
    if (ended) {
        SilencePlayback();
        gPlaybackStatus = kPlaybackEnded;
        gPlaybackEndReason = gSendFailed ? kEndReasonFailed : kEndReasonEnd;
        return gSendFailed ? CycleResult::Failed : CycleResult::Ended;
    }
    std::array<int32_t, kEngineMaxVoices + 1> due{};
    int32_t dueCount = 0;
    for (int32_t v = 1; v <= voices; ++v) {
        const VoiceQueue& q = Queue(v);
        if (q.nextEvent < EventCount(v) && q.timeBase + CurrentLength(v) < p)
            due[static_cast<size_t>(dueCount++)] = v;
    }
    for (int32_t i = 0; i < dueCount; ++i) {
        const int32_t v = due[static_cast<size_t>(i)];
        // The new event starts where the previous one was due to end: a late cycle adds no
        // drift.
        ReleaseBefore(v, Queue(v).timeBase + CurrentLength(v));
        Queue(v).timeBase += CurrentLength(v);
        Strike(v, p);
    }
    if (gSnapshotRequest) {
        gSnapshotRequest = false;
        SavePlaybackSnapshot();
    }
    if (gSendFailed) {
        SilencePlayback();
        gPlayState = kPlayStateLeft;
        gPlaybackEndReason = kEndReasonFailed;
        return CycleResult::Failed;
    }
    nextDue = NextDue(p);
    return CycleResult::Going;
}

void SavePlaybackSnapshot() {
    PlaybackSnapshot& s = gSnapshots[static_cast<size_t>(gSnapshotIndex & 1)];
    s.strikes = gVoice1Strikes;
    for (int32_t v = 1; v <= kEngineMaxVoices; ++v)
        s.voices[static_cast<size_t>(v)] = {Queue(v).timeBase, Queue(v).nextEvent};
}

void RestorePlaybackSnapshot() {
    const int32_t slot = gSnapshotIndex & 1;
    const PlaybackSnapshot& s = gSnapshots[static_cast<size_t>(slot)];
    const double p = GetPlayPosition();
    gVoice1Strikes = s.strikes;
    for (int32_t v = 1; v <= kEngineMaxVoices; ++v) {
        VoiceQueue& q = Queue(v);
        const VoiceSnapshot& vs = s.voices[static_cast<size_t>(v)];
        q.timeBase = vs.timeBase + (p - gSnapshotPosition[slot]);
        q.nextEvent = std::clamp(vs.nextEvent, 0, EventCount(v));
        gHeld[static_cast<size_t>(v)].clear();  // the pause silenced everything
    }
    gLastCyclePosition = p;
    for (int32_t v = 1; v <= Voices(); ++v) {
        const VoiceQueue& q = Queue(v);
        const int32_t k = q.nextEvent - 1;
        gMarkedEvent[static_cast<size_t>(v)].store(k, std::memory_order_release);
        if (k < 0 || k >= EventCount(v)) continue;
        const PlayEvent& e = q.events[static_cast<size_t>(k)];
        if (e.column != 0) CurrentPlaybackView().MoveRowMarker(e.column, e.line);
    }
}

void ShowPlayMarkers() {
    PlaybackView& view = CurrentPlaybackView();
    for (int32_t v = 1; v <= Voices(); ++v) {
        const int32_t k = gMarkedEvent[static_cast<size_t>(v)].load(std::memory_order_acquire);
        if (k < 0 || k >= EventCount(v)) continue;
        const PlayEvent& e = Queue(v).events[static_cast<size_t>(k)];
        if (MarkerFollows(e.column, e.line)) view.PlaceRowMarker(e.column, e.line);
    }
}

void SilencePlayback() {
    for (int32_t v = 1; v <= kEngineMaxVoices; ++v) ReleaseAll(v);
    CurrentMidiOut().Panic();
}

void FollowMusicOnPage(int32_t column, int32_t line) {
    PlaybackView& view = CurrentPlaybackView();
    if (MarkerFollows(column, line)) view.MoveRowMarker(column, line);
    view.ShowPageOfRow(line, column);
}

// --- Worker ------------------------------------------------------------------------------------

PlaybackWorker::~PlaybackWorker() {
    RequestStop();
    Join();
}

void PlaybackWorker::Start(std::function<void(int32_t)> finished) {
    Join();
    gWorkerThreadRunning = true;
    thread_ = std::jthread([this, f = std::move(finished)](std::stop_token st) mutable {
        // Note-ons are due to the millisecond: where the system allows it, the worker's
        // wake-ups go ahead of the ordinary threads of a busy machine.
        RaiseCurrentThreadForTiming();
        Loop(st, std::move(f));
    });
}

void PlaybackWorker::Loop(std::stop_token stop, std::function<void(int32_t)> finished) {
    CycleResult result = CycleResult::Going;
    for (;;) {
        if (stop.stop_requested()) gPlayState = kPlayStateStopRequested;
        uint64_t seen;
        {
            std::lock_guard lock(gWakeMutex);
            seen = gWakeCount;
        }
        double nextDue = 0;
        result = RunPlaybackCycle(nextDue);
        if (result != CycleResult::Going) break;
        // Sleep until the next due event (just past it: an event is due once the position has
        // passed its time) or until a command wakes the loop.
        const double ahead = nextDue - GetPlayPosition();
        const double micros =
            std::max(0.0, ahead * kNormalSpeed / PlaySpeed() * 1000.0) + 20.0;
        std::unique_lock lock(gWakeMutex);
        gWakeCv.wait_for(lock, std::chrono::microseconds(static_cast<int64_t>(micros)), [&] {
            return gWakeCount != seen || stop.stop_requested();
        });
    }
    const int32_t reason = gPlaybackEndReason.load();
    gWorkerThreadRunning = false;
    if (finished) PostToUiThread([finished, reason] { finished(reason); });
}

void PlaybackWorker::RequestStop() {
    if (thread_.joinable()) {
        gPlayState = kPlayStateStopRequested;
        thread_.request_stop();
    }
    WakeLoop();
}

void PlaybackWorker::Join() {
    if (thread_.joinable()) thread_.join();
}

void PlaybackWorker::Wake() { WakeLoop(); }

PlaybackWorker& CurrentPlaybackWorker() {
    static PlaybackWorker worker;
    return worker;
}

void ShutdownPlayback() {
    PlaybackWorker& w = CurrentPlaybackWorker();
    const bool running = w.Joinable();
    w.RequestStop();
    w.Join();
    if (running || gPlaybackStatus.load() != kPlaybackIdle) SilencePlayback();
    gPlaybackStatus = kPlaybackIdle;
}

void ResetPlaybackEngine() {
    ShutdownPlayback();
    ResetPlaybackQueues();
    for (auto& held : gHeld) held.clear();
    gLoopStarted = false;
    gSnapshotRequest = false;
    gSendFailed = false;
    gSnapshots = {};
    gRunDrumKind.fill(0);
    ClearMarkedEvents();
    gSnapshotPosition[0] = gSnapshotPosition[1] = 0;
    gVoice1Strikes = gPlayTickCount = gSnapshotIndex = gPlayStartFlag = 0;
    gLastCyclePosition = 0;
    gDebugNoteStep = 15;
    gSmoothPlay = 0;
    gStartRow = 1;
    gPlayState = kPlayStatePlaying;
    gPlaybackStatus = kPlaybackIdle;
    gPlaybackEndReason = kEndReasonNone;
    ResetPlayClock();
}

}  // namespace notarion
