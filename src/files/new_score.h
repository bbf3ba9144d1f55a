#pragma once
// Putting the score back to its defaults: the new empty score, the measure widths of automatic
// barlines, the default input tool, the line widths and the fine-tune factors. (The user
// options are put back by RestoreDefaultOptions in app/options.h.)
#include <cstdint>

namespace notarion {

// How many times ResetDocument ran: a caller sees from it whether the open score was reset.
extern uint64_t gDocumentResetCount;

// A new, empty one-voice score with default layout, fonts, per-voice settings and measure
// state; the user options and the score file path stay.
void ResetDocument();
// Voices 0 to lastVoice: volume 110, beat velocity 116, program, percussion, playing style and
// bracket group 0.
void SetDefaultVoiceTables(int lastVoice);
// Meter 4/4 and the beat velocities of the first four beats.
void SetDefaultMeterAndBeats();
// Measure-state record 0 from the settings in force: flag 1, the meter and tempo settings, the
// octave, and per voice the beat velocity, program, percussion flag, playing style, volume,
// bracket group and drum map.
void FillFirstMeasureState();
// Note columns per measure for 3 to 6 measures a row, from the row width.
void SetMeasureWidthsFromRow();
void SetCompactMeasureWidths();
// The numbered-note tool of degree 3, or the staff-note tool when voice 0 is a staff voice.
void SelectDefaultInputTool();
// The 32 committed line widths to their defaults (entry 20 unchanged).
void ResetLayoutStyleFlags();
// The thirteen fine-tune factors of the layout to 1.
void ResetDisplayFlags();
// The same under the name the layout centre uses.
void ResetFineTuneFactors();

}  // namespace notarion
