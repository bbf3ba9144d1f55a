#pragma once
// Putting the program's state back to its defaults: the new empty score, the user options, the
// measure widths of automatic barlines, the default input tool, the line widths and the
// fine-tune factors.
namespace notarion {

// A new, empty one-voice score with default layout, fonts, per-voice settings and measure
// state; the user options and the score file path stay.
void ResetDocument();
// Every user option kept in "deza.ini" (and a few more) to its default.
void RestoreDefaultOptions();
// Note columns per measure for 3 to 6 measures a row, from the row width.
void SetMeasureWidthsFromRow();
void SetCompactMeasureWidths();
// The numbered-note tool of degree 3, or the staff-note tool when voice 0 is a staff voice.
void SelectDefaultInputTool();
void ResetLayoutStyleFlags();
// The thirteen fine-tune factors of the layout to 1.
void ResetDisplayFlags();

}  // namespace notarion
