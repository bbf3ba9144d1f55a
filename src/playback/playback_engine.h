#pragma once
// The playback engine: plays the voices' event queues through the MIDI output against the play
// clock. One run is prepared on the user-interface thread (the queues are built completely
// before the first note) and then driven cycle by cycle, on the playback worker thread; the
// worker sleeps until the next event is due or a command wakes it. Row markers, page switches
// and the end of the run are handed to the user-interface thread in order. Every way out of a
// run (end, stop, pause, a failing output, program exit) releases the sounding notes and sends
// a panic.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace notarion {

// --- Play clock ------------------------------------------------------------------------------
// The play position in milliseconds at normal speed. It runs gPlaySpeed / 4 times as fast as
// real time (speed 1 to 20, 4 normal) and is read from the 64-bit program clock.
double GetPlayPosition();
// The speed slider's value. A change re-anchors the clock at the current position, so the
// position stays continuous and only its rate changes; a running loop is woken to re-plan.
void SetPlaySpeed(int32_t speed);
int32_t PlaySpeed();
// Starts the clock again at position 0 from the current time, speed 4 (start-up and tests).
void ResetPlayClock();

// --- Run control -----------------------------------------------------------------------------
inline constexpr int32_t kPlayStatePlaying = 0;
inline constexpr int32_t kPlayStateStopRequested = 1;
inline constexpr int32_t kPlayStateContinueRequested = 2;
inline constexpr int32_t kPlayStateLeft = 5;  // the loop left after a stop or pause request

inline constexpr int32_t kPlaybackIdle = 0;
inline constexpr int32_t kPlaybackEnded = 1;
inline constexpr int32_t kPlaybackRunning = 2;

inline constexpr int32_t kEndReasonNone = 0;
inline constexpr int32_t kEndReasonEnd = 1;      // every voice played its last event
inline constexpr int32_t kEndReasonStopped = 2;  // stopped or paused on request
inline constexpr int32_t kEndReasonFailed = 3;   // the MIDI output refused a message

extern std::atomic<int32_t> gPlayState;
extern std::atomic<int32_t> gPlaybackStatus;
extern std::atomic<int32_t> gPlaybackEndReason;
extern int32_t gSmoothPlay;       // 1: the run was started by the smooth-play button
extern int32_t gStartRow;         // 1-based score line where a fresh run starts (Text3)
extern std::atomic<bool> gWorkerThreadRunning;

// --- Snapshots -------------------------------------------------------------------------------
// Every gDebugNoteStep events of voice 1 (5 to 100, 15 at start-up) the playing state is kept,
// alternately in slot 0 and 1, so that a paused run can be taken back.
extern int32_t gDebugNoteStep;
extern int32_t gPlayTickCount;   // snapshot requests in this run
extern int32_t gSnapshotIndex;   // the slot of the last request
extern int32_t gPlayStartFlag;   // 1: the next continue goes back to the snapshot
extern double gSnapshotPosition[2];
extern int32_t gVoice1Strikes;   // events voice 1 has struck in this run
extern double gLastCyclePosition;  // play position of the last loop cycle

// --- One run ---------------------------------------------------------------------------------
// The row a fresh run starts from: gStartRow, within the score's lines (a number past the last
// line is the last line).
int32_t RunStartRow();
// Fresh start: applies the start state, builds every queue from RunStartRow() and clears the
// run's counters. The first cycle then only sets the voices' time bases.
void PrepareFreshRun();
// Continue after a pause: every time base moves on by the time spent paused; after the back
// command the run goes back to the snapshot.
void PrepareContinue();

enum class CycleResult { Going, Ended, Left, Failed };
// One cycle of the loop at the current play position. `nextDue` receives the position at
// which something is due next (only meaningful while Going).
CycleResult RunPlaybackCycle(double& nextDue);

// Saves the playing state into slot gSnapshotIndex, and restores it from there (the time
// bases move so that the voices go on from the stored moment). Restoring moves the row
// markers to the events it goes back to.
void SavePlaybackSnapshot();
void RestorePlaybackSnapshot();

// Puts the row markers back after the page was redrawn during a run (the system frame asks for
// it): each voice's marker runs to the note it sounds, or after the back command to the note
// the run goes back to. Nothing is scrolled. User-interface thread.
void ShowPlayMarkers();

// Releases every sounding note of the run and sends a panic.
void SilencePlayback();

// Shows the markers and page of a struck note (user-interface thread): the marker moves when
// the line is shown (normal line or every line shown), the column is not 0 and the cell has no
// slot-45 item; the page follows in every case.
void FollowMusicOnPage(int32_t column, int32_t line);

// --- The worker ------------------------------------------------------------------------------
// Runs the loop of a prepared run on its own thread. `finished` is posted to the
// user-interface thread with the end reason when the loop has left.
class PlaybackWorker {
public:
    ~PlaybackWorker();
    void Start(std::function<void(int32_t reason)> finished);
    // Asks the loop to leave at its next cycle (it is woken at once).
    void RequestStop();
    // Waits for the thread to end (nothing when none runs).
    void Join();
    // Wakes the loop to re-plan (a command or a speed change).
    void Wake();
    bool Joinable() const { return thread_.joinable(); }

private:
    void Loop(std::stop_token stop, std::function<void(int32_t)> finished);
    std::jthread thread_;
};

PlaybackWorker& CurrentPlaybackWorker();
// Program exit: stops a run, joins the worker and silences the output.
void ShutdownPlayback();

// Clears every run value (tests; the program starts with them cleared).
void ResetPlaybackEngine();

}  // namespace notarion
