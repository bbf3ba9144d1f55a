#pragma once
// Small functions over the score grid that nearly every subsystem uses: line and system
// arithmetic, note values, element-code tests, scans for notes and the final barline, barline
// writers, searches, bit helpers and the system language.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notarion {

int32_t VoiceOfLine(int32_t line);
int32_t FirstLineOfSystem(int32_t line);
int32_t LastLineOfSystem(int32_t line);
int32_t ShownLineOfSystem(int32_t line);
// The first line of the system whose layout kind is 0; empty when there is none.
std::optional<int32_t> FirstNormalLineOfSystem(int32_t line);
int32_t CountShownLinesOfSystem(int32_t line);

// Length in quarter-note beats of item `number` of the cell, from its duration code.
double NoteBeats(int32_t column, int32_t line, int32_t number);
// The same for a duration code.
double DurationCodeBeats(int32_t durationCode);
bool IsJianpuNoteCode(int32_t code);
bool IsNoteCode(int32_t code);
bool IsBarlineCode(int32_t code);
int32_t GetBit(int32_t byte, int32_t n);
int32_t SetBit(int32_t byte, int32_t n, int32_t on);

bool RangeHasNotes(int32_t firstLine, int32_t lastLine);
int32_t FindFinalBarline(int32_t& column);
// The line of the final barline's place (gRowEditFirst) while the score holds no final
// barline: past any score, so every system is drawn in full.
inline constexpr int32_t kNoFinalBarlineLine = 10000;
// Sets gRowEditFirst and gRowEditLast, where the page redraw ends the score and the staff lines
// of its last system, to the place of the final barline as FindFinalBarline finds it in the
// cells; without one, to the place a new score starts with (kNoFinalBarlineLine, gEndColumn - 1).
// The page redraw calls it first, whatever command, undo step, import or conversion last moved
// the barline, and whether or not the barline's page was ever drawn.
void FollowFinalBarline();
void PutBarlineOnSystem(int32_t firstLine, int32_t column);
void PutFinalBarlineOnSystem(int32_t firstLine);

// Ordinal (1-based) of the first matching cell after the start, or 0. For code 4 or 104 the
// value names an arc mark of a numbered-notation note; for other codes the attribute read with
// the code must equal the value.
int32_t FindTaggedNoteForward(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                              double value, bool bySlot, bool notesOnly, int32_t limit);
int32_t FindTaggedNoteForward(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                              std::u16string_view markName, bool bySlot, bool notesOnly,
                              int32_t limit);
// The same on the start line's voice only: after the start line, the search goes on in the
// voice's lines of the later systems, and the cells of the other voices' lines are not counted.
int32_t FindTaggedNoteOnVoice(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code, double value,
                              bool notesOnly, int32_t limit);
int32_t FindTaggedNoteOnVoice(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                              std::u16string_view markName, bool notesOnly, int32_t limit);
int32_t FindNearbyNote(int32_t column, int32_t line, int32_t slot, int32_t& outColumn,
                       int32_t& outLine, int32_t& outSlot);
double LowestOctaveDotOffset(int32_t firstColumn, int32_t lastColumn, int32_t slot, int32_t line);

std::u16string MapTupletTagName(std::u16string_view name);
std::u16string ReplaceExtension(std::u16string_view name, std::u16string_view extension);
bool WaitMilliseconds(uint32_t ms);
// 1 simplified Chinese, 2 traditional Chinese, 0 any other system language.
int32_t GetSystemLanguageCode();
int32_t LanguageCodeForLcid(int32_t lcid);

// Writes an element code into one column of every line of the system of `line`: into `slot`
// for the volta codes 34 and 35 (with the volta text in slot 16), else into slot 45.
void WriteCodeThroughSystem(int32_t code, int32_t column, int32_t line, int32_t slot);

}  // namespace notarion
