#pragma once
// The play-order compiler: turns the score grid into per-cell performance data (pitch, length,
// gate and velocity of every sounding item), flags incomplete measures and gives them a filler,
// and records where every repeat, volta and navigation mark stands. It does not follow repeats:
// the walks that play or export the score follow its records.
#include <cstdint>

namespace notarion {

// Compile modes.
inline constexpr int32_t kCompilePlayback = 0;  // lengths in milliseconds
inline constexpr int32_t kCompileExport = 1;    // lengths in thousandths of the written value

// Compiles the whole score. It writes nothing into the score except the row-start marks
// (code 253 in slot 45 of the line heads of the first system) and, while gFillRestsMode is 1,
// the rests that fill empty measures. The numbers that link repeat, volta and measure-repeat
// marks stay in the compiled records: the marks' own attributes keep what was read or entered,
// so a save writes the same before and after a playback or an export.
void CompilePlayOrder(int32_t mode);
// Discards every earlier result.
void ClearPlayOrderTables();
// Compiles one row of a voice (1-based).
void CompileRowPerformance(int32_t voice, int32_t line);

// --- Running state of a compilation (module-level, reset per compilation or voice) ---------
extern int32_t gCompileMode;        // kCompilePlayback or kCompileExport
extern int32_t gCompileRestart;     // 1 before the voice's first barline, 2 restart, 0 normal
extern float gPickupBeats;          // beats the score's first measure lacks (0: none, a full measure)
extern float gMeasureBeats;         // count of the current measure, in meter-denominator units
extern float gPrevMeasureBeats;     // the count after the last compiled note; 0 after a barline
extern int32_t gSyncColumn, gSyncLine;  // the last note that added to the count
extern int32_t gMeasureLayer;       // 0 none yet, else the measure's staff layer + 1
extern int32_t gOctaveMarkShift;    // octave marks met so far, kept within -3 .. 4
extern int32_t gOctaveOffset;       // octave setting + marks: octave base of the pitches
extern int32_t gInitialOctaveOffset;
extern int32_t gTenutoPending, gStaccatoPending;  // one-note marks
extern int32_t gInSlur, gInTuplet, gTupletCount;
extern float gNoteBeats;            // beats of the note being compiled
extern int32_t gLastNoteColumn, gLastNoteLine;
extern float gLastNoteMeasureBeats;

// Occurrences of each mark kind met so far by a voice (repeat starts 1, ends 2, voltas 9, 10).
int32_t& MarkCounter(int32_t voice, int32_t kind);

// Tie state by slot (-5 .. 49): 0 none, 1 the next note starts a tie, 2 a tie is running.
int32_t& TieState(int32_t slot);
struct TieChain {
    int32_t headColumn = 0, headItem = 0, headLine = 0;
    int32_t length = 0;
    float beats = 0;
    int32_t gate = 0;
    int32_t velocity = 0;
};
TieChain& TieChainAt(int32_t slot);

// --- Pitch and accidentals ---------------------------------------------------------------
// Accidental memories, indexed -30 .. 128 (staff positions, or keys on numbered rows).
enum class AccidentalMemory {
    MeasureSharps, MeasureDoubleSharps, MeasureFlats, MeasureDoubleFlats, MeasureNaturals,
    KeySharps, KeyDoubleSharps, KeyFlats, KeyDoubleFlats, KeyNaturals, KeyFlatPitch,
};
int32_t& Accidental(AccidentalMemory memory, int32_t index);
// Clears the custom key signature (every key memory).
void ResetKeyAccidentals();
// Clears the accidentals carried through the measure.
void ResetMeasureAccidentals();
void ClearMeasureAccidentalAt(int32_t position);
// A standalone accidental sign (codes 8, 9, 10, 12, 13) at a slot of a column.
void CompileAccidentalSign(int32_t code, int32_t column, int32_t slot);
// A staff note's own accidental (item attribute 5) before its pitch is compiled.
void CompileStaffNoteAccidental(int32_t accidental, int32_t column, int32_t slot);
void ResolveStaffNotePitch(int32_t voice, int32_t column, int32_t itemNo, int32_t line);
void ResolveJianpuNotePitch(int32_t voice, int32_t column, int32_t itemNo, int32_t line);

// --- Timing ---------------------------------------------------------------------------------
void CompileNoteTiming(int32_t voice, int32_t column, int32_t itemNo, int32_t line);
// Marks that stand as items of their own: which = -3 before the cell's items, 45 after them.
void CompileCellMarkers(int32_t column, int32_t which, int32_t line);
// Beats of the second item divided by beats of the first.
float DurationRatio(int32_t column1, int32_t item1, int32_t line1, int32_t column2, int32_t item2,
                    int32_t line2);
void NoteStartsStaffArc(int32_t column, int32_t itemNo, int32_t slot, int32_t line);
void NoteEndsStaffArc(int32_t column, int32_t itemNo, int32_t slot, int32_t line);
// Notes (a chord once) from the tuplet head at the cell to its tail, across the voice's rows.
// 0 when no tail follows.
int32_t CountTupletNotes(int32_t column, int32_t line);

}  // namespace notarion
