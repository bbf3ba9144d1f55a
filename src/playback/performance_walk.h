#pragma once
// The performance walk: every voice through the compiled score in performance order, following
// the repeats, voltas, measure repeats, "D.C.", "D.S.", "FINE" and segno marks that the
// compiler recorded. Each visited cell goes to a sink: the playback event queues below, or the
// MIDI file writer's tracks.
#include <cstdint>
#include <vector>

#include "base/inline_vector.h"

namespace notarion {

// Receives the cells of the walk in performance order.
class WalkSink {
public:
    virtual ~WalkSink() = default;
    virtual void Visit(int32_t voice, int32_t column, int32_t line) = 0;
    // A walk toward a later start row: the voice's visits so far came before the start and only
    // brought the walk's state (passes, taken jumps, instruments in force) to where the
    // performance has it there; a sink that plays drops what they gave. Also called at the end
    // for a voice that never came to the start.
    virtual void DropLeadIn(int32_t /*voice*/) {}
};

enum class WalkResult {
    Complete,         // every voice passed its end
    Malformed,        // the walk went round far more often than any score needs: it was stopped
    StartNotReached,  // the performance from the first row never comes to the start row
};

// How a walk toward a later start row begins.
enum class WalkFrom {
    // The performance from the first row, of which each voice keeps what comes from the moment it
    // first reaches the system of the start row: every repeat, ending and jump after it is
    // taken as that performance takes it there.
    FirstRow,
    // The start row's system as if the score began there (for a row the performance never
    // reaches).
    StartRow,
};

// Where a voice's walk ends: after the last system holding compiled music (playback), or after
// the score's last line, so that the empty measures of the systems after the music count as
// rests (the MIDI file).
enum class WalkEnd { Music, LastLine };

// Walks voices 1 to gVoiceCount from the system holding `startRow` (1-based). Changes only the
// walk state of the compiled data (taken flags, counters, volta passes, measure-repeat arming).
WalkResult WalkPerformance(WalkSink& sink, int32_t startRow = 1, WalkEnd end = WalkEnd::Music,
                           WalkFrom from = WalkFrom::FirstRow);
// True once after a repeat jump of the voice (the arrival cell's barlines and jump marks are
// not played); clears the mark. For sinks other than the playback queues.
bool TakeRepeatArrival(int32_t voice);
// True while the walk visits the barline a jump of the voice leaves from: only the silence that
// fills the measure it closes counts, not its marks nor the settings of the measure it opens.
bool IsMeasureEndVisit(int32_t voice);
// True when the voice's current pass (from the walk's start, or from where its last jump
// arrived, to where it is) has played the cell at (column, line) of its own lines.
bool PlayedOnThisPass(int32_t voice, int32_t column, int32_t line);
// True when the voice's current pass began where a jump arrived (not at the walk's start, nor
// where a run started at a later row begins on its own way there).
bool PassArrivedByJump(int32_t voice);

// One playback event: the notes of one cell of a voice, struck together.
struct PlayEvent {
    static constexpr size_t kEventTones = 4;  // tones kept in place; a bigger chord takes the heap
    int32_t gate = 0;     // from the event's start to the release of its notes
    double length = 0;    // from the event's start to the start of the next event
    int32_t column = 0;   // the cell that produced it
    int32_t line = 0;
    // The lists of the event's notes hold a chord of a few tones in place: building the queues
    // of a long score makes no allocation per event.
    InlineVector<int32_t, kEventTones> noteOns;   // 0x90 + channel + 256 x key + 65536 x velocity
    InlineVector<int32_t, kEventTones> releases;  // 0x90 + channel + 256 x key
    // Per note: from the event's start to its release, and to the end of its written value (a
    // tie head: of the last note it holds). A tied tone may outlast its event.
    InlineVector<int32_t, kEventTones> noteGates;
    InlineVector<double, kEventTones> noteLengths;
    // The first event after a repeat jump: a tie does not hold a tone over the jump back.
    bool endsTies = false;
    // The voice's playing style in the event's measure lets its notes ring (styles 1 and 2): they
    // are not released after their sounding part, only when their key is struck again or the run
    // stops, as the MIDI export writes them.
    bool holdsNotes = false;
    // The measure changes its settings here: the record to apply and its program changes.
    bool settingsChange = false;
    int32_t measureIndex = 0;
    std::vector<int32_t> programChanges;
};

struct VoiceQueue {
    std::vector<PlayEvent> events;
    int32_t nextEvent = 0;  // the next event to strike
    double timeBase = 0;    // play position at which the current event started
};

// Queues of voices 1 to 32 (entry 0 unused).
extern std::vector<VoiceQueue> gVoiceQueues;

// Empties every queue for a fresh start.
void ResetPlaybackQueues();
// Turns the cell into at most one event at the end of the voice's queue.
void BuildVoiceEventQueue(int32_t voice, int32_t column, int32_t line);

// The sink that fills the playback queues.
class QueueSink : public WalkSink {
public:
    void Visit(int32_t voice, int32_t column, int32_t line) override {
        BuildVoiceEventQueue(voice, column, line);
    }
    void DropLeadIn(int32_t voice) override;
};

// Resets the queues and walks the whole score into them, from the start row on.
WalkResult BuildPlaybackQueues(int32_t startRow = 1, WalkFrom from = WalkFrom::FirstRow);

}  // namespace notarion
