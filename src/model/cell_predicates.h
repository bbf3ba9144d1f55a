#pragma once
// Small tests and helpers over the items of one cell: notes, chords, chord slots, sorting,
// item reset and copy, barline counts, arc tags and the notation family of lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notarion {

bool IsStaffNoteCode(int32_t code);
bool CellHasNote(int32_t column, int32_t line);
bool CellHasSoundingNote(int32_t column, int32_t line);
// True when an accidental of a staff note in `column` of `line` has no room before it: the
// column before holds a staff note or rest of the line, or a repeat sign whose dots stand on its
// right. Every column of a row has one width, and a head fills most of it.
bool StaffSignCrowded(int32_t column, int32_t line);
int32_t CountGroupNotes(int32_t column, int32_t line, int32_t layer);
void SetGroupNoteLength(int32_t column, int32_t line, int32_t layer, int32_t duration, int32_t dots);
void SortCellNotesBySlot(int32_t column, int32_t line);
int32_t SnapToNoteSlot(double value);
bool IsNoteSlot(int32_t slot);
bool IsNoteSlotType(int32_t slot);
int32_t IsJianpuChordCell(int32_t column, int32_t line);
// The chord slot a new numbered-notation note takes (23, 17, 11, 5, -1 in that order), or none.
std::optional<int32_t> FindFreeNoteSlot(int32_t column, int32_t wantedSlot, int32_t line);
void ClearItemPitchFlags(int32_t column, int32_t number, int32_t line);
void ResetSlotItem(int32_t column, int32_t line, int32_t slot);
void CopyItemByNumber(int32_t toColumn, int32_t toNumber, int32_t toLine, int32_t fromColumn,
                      int32_t fromNumber, int32_t fromLine);
void CopyItemByType(int32_t toColumn, int32_t toSlot, int32_t toLine, int32_t fromColumn,
                    int32_t fromSlot, int32_t fromLine);
int32_t CountBarlineItems(int32_t column, int32_t line);
bool IsArcTag(std::u16string_view text);
bool IsStaffVoiceRow(int32_t line);
bool ScoreMixesNotations();
bool IsFirstSystemJianpuRow(int32_t shownLine);
int32_t FileExists(std::u16string_view path);

}  // namespace notarion
