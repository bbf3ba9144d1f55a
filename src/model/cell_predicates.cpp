/*
 * Answers questions about the items of a cell and changes them through the attribute accessors. An
 * item is reached either by its number, from 1 to the cell's count, with the attribute codes
 * ByNumber makes, or by its slot, with the plain attribute codes. The two must not be mixed, as
 * the attribute code is what tells the accessors how to read the position. The functions towards
 * the end work on text tags, on the notation family of whole lines and on a file path.
 */
#include <unistd.h>
#include "model/cell_predicates.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/numeric.h"
#include "base/text.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {

constexpr int32_t kJianpuNote = -1;
constexpr int32_t kRestFlags = 128;

// The const access keeps a mere read from marking the line as written. A cell without a list
// counts as empty, whatever its count field says.
int32_t ItemCount(int32_t column, int32_t line) {
    const ScoreCell& cell = std::as_const(gCellGrid)(column, line);
    return cell.listNumber == 0 ? 0 : cell.itemCount;
}

int32_t CodeOf(int32_t column, int32_t line, int32_t number) {
    return GetItemCode(column, line, number, ByNumber(kAttrCode));
}

// Attribute codes of the fourteen copied attributes, by number, in their copy order.
constexpr int32_t kCopyAttributes[] = {2, 6, 10, 5, 7, 3, 4, 8, 11, 14, 12, 13, 15, 16};

// Attribute 2 gives 102 and attribute 12 gives 1012.
int32_t ByNumberCode(int32_t attribute) {
    return attribute <= 9 ? 100 + attribute : 1000 + attribute;
}

}  // namespace

bool IsStaffNoteCode(int32_t code) { return code == kCodeStaffNote; }

bool CellHasNote(int32_t column, int32_t line) {
    for (int32_t n = 1, count = ItemCount(column, line); n <= count; ++n)
        if (IsNoteCode(CodeOf(column, line, n))) return true;
    return false;
}

bool StaffSignCrowded(int32_t column, int32_t line) {
    const int32_t before = column - 1;
    // Columns left of the first note column do not count, so a sign in the first note column is
    // not crowded.
    if (before < gFirstNoteColumn || !CellInGrid(before, line)) return false;
    for (int32_t n = 1, count = ItemCount(before, line); n <= count; ++n)
        if (CodeOf(before, line, n) == kCodeStaffNote) return true;
    const int32_t bar = ItemCodeAtSlot(before, line, kSlotBarline);
    return bar == kCodeRepeatStart || bar == kCodeRepeatEndStart;
}

bool CellHasSoundingNote(int32_t column, int32_t line) {
    for (int32_t n = 1, count = ItemCount(column, line); n <= count; ++n) {
        const int32_t code = CodeOf(column, line, n);
        // The pitch attribute is read in two ways: a numbered item sounds unless it holds 128, a
        // staff item only when it holds exactly 1.
        const int32_t pitch = GetItemAttr(column, line, n, ByNumber(kAttrPitch));
        if (code == kJianpuNote && pitch != kRestFlags) return true;
        if (code == kCodeStaffNote && pitch == 1) return true;
    }
    return false;
}

int32_t CountGroupNotes(int32_t column, int32_t line, int32_t layer) {
    int32_t notes = 0;
    for (int32_t n = 1, count = ItemCount(column, line); n <= count; ++n)
        if (IsNoteCode(CodeOf(column, line, n)) && GetItemAttr(column, line, n,
            ByNumber(kAttrLayer)) == layer)
            ++notes;
    return notes;
}

void SetGroupNoteLength(int32_t column, int32_t line, int32_t layer, int32_t duration,
                        int32_t dots) {
    const int32_t count = ItemCount(column, line);
    for (int32_t n = 1; n <= count; ++n) {
        if (!IsNoteCode(CodeOf(column, line, n)) || GetItemAttr(column, line, n,
            ByNumber(kAttrLayer)) != layer)
            continue;
        // Recorded before the change, so that the undo gets the old length back. A cell with no
        // note of the layer is not recorded.
        RecordCellForUndo(column, line);
        SetItemAttr(column, line, n, ByNumber(kAttrDuration), duration);
        SetItemAttr(column, line, n, ByNumber(kAttrDots), dots);
    }
}

// Bubble sort by rising slot in which only a note moves towards the front. Slots 11, 5, -1 become
// 5, -1, 11 after the first pass and -1, 5, 11 after the second. Items with equal slots keep their
// order, as the comparison is strict.
void SortCellNotesBySlot(int32_t column, int32_t line) {
    const int32_t count = ItemCount(column, line);
    if (count < 2) return;
    for (int32_t pass = 1; pass < count; ++pass)
        for (int32_t w = 2; w <= count; ++w)
            if (IsNoteCode(CodeOf(column, line, w)) &&
                GetItemSlot(column, line, w) < GetItemSlot(column, line, w - 1))
                SwapItems(column, line, w, w - 1);
}

// Each upper bound belongs to the lower slot: 6 gives 5, 6.5 gives 11 and 18 gives 17. Anything
// above 18 gives 23.
int32_t SnapToNoteSlot(double value) {
    int32_t slot = 23;
    if (value <= 0) slot = -1;
    if (value > 0) slot = 5;
    if (value > 6) slot = 11;
    if (value > 12) slot = 17;
    if (value > 18) slot = 23;
    return slot;
}

bool IsNoteSlot(int32_t slot) {
    for (int32_t s : kChordSlots)
        if (s == slot) return true;
    return false;
}

bool IsNoteSlotType(int32_t slot) { return IsNoteSlot(slot); }

// Digits outside the chord slots do not count, so a cell with two digits of which one stands in a
// chord slot gives 0.
int32_t IsJianpuChordCell(int32_t column, int32_t line) {
    int32_t notes = 0;
    for (int32_t n = 1, count = ItemCount(column, line); n <= count; ++n)
        if (CodeOf(column, line, n) == kJianpuNote && IsNoteSlotType(GetItemSlot(column, line, n)))
            ++notes;
    return notes > 1 ? 1 : 0;
}

std::optional<int32_t> FindFreeNoteSlot(int32_t column, int32_t wantedSlot, int32_t line) {
    // A caller that wants 23 gets it even where a digit already stands there. Otherwise the wanted
    // slot plays no part: with digits in 23 and 17 the answer is 11. A slot counts as free when it
    // holds no digit, even if it holds another item.
    if (GetItemCode(column, line, 23, kAttrCode) != kJianpuNote || wantedSlot == 23) return 23;
    for (int32_t slot : {17, 11, 5, -1})
        if (GetItemCode(column, line, slot, kAttrCode) != kJianpuNote) return slot;
    // All five slots hold digits, so the pending click is dropped with the empty answer.
    gClickPending = 0;
    return std::nullopt;
}

void ClearItemPitchFlags(int32_t column, int32_t number, int32_t line) {
    SetItemAttr(column, line, number, ByNumber(kAttrPitch), 0);
}

// Zeroes attributes 1 to 16 except 4, the text, which is cleared separately because it takes a
// string.
void ResetSlotItem(int32_t column, int32_t line, int32_t slot) {
    for (int32_t attribute : {3, 1, 2, 10, 7, 9, 11, 8, 5, 6, 14, 12, 15, 16, 13})
        SetItemAttr(column, line, slot, attribute, 0);
    SetItemAttr(column, line, slot, kAttrText, std::u16string_view());
}

// Attributes 1 and 9 are not in the list and are not copied. The code (2) and the text (4) have
// getters of their own; the others use one by-number code for reading and writing. Both positions
// are item numbers.
void CopyItemByNumber(int32_t toColumn, int32_t toNumber, int32_t toLine, int32_t fromColumn,
                      int32_t fromNumber, int32_t fromLine) {
    for (int32_t attribute : kCopyAttributes) {
        const int32_t code = ByNumberCode(attribute);
        if (attribute == 4)
            SetItemAttr(toColumn, toLine, toNumber, code, GetItemText(fromColumn, fromLine,
                fromNumber, ByNumber(kAttrText)));
        else if (attribute == 2)
            SetItemAttr(toColumn, toLine, toNumber, code, GetItemCode(fromColumn, fromLine,
                fromNumber, ByNumber(kAttrCode)));
        else
            SetItemAttr(toColumn, toLine, toNumber, code, GetItemAttr(fromColumn, fromLine,
                fromNumber, code));
    }
}

// The same attributes as in CopyItemByNumber, but both positions are slots, so the plain attribute
// codes are used.
void CopyItemByType(int32_t toColumn, int32_t toSlot, int32_t toLine, int32_t fromColumn,
                    int32_t fromSlot, int32_t fromLine) {
    for (int32_t attribute : kCopyAttributes) {
        if (attribute == 4)
            SetItemAttr(toColumn, toLine, toSlot, kAttrText, GetItemText(fromColumn, fromLine,
                fromSlot, kAttrText));
        else if (attribute == 2)
            SetItemAttr(toColumn, toLine, toSlot, kAttrCode, GetItemCode(fromColumn, fromLine,
                fromSlot, kAttrCode));
        else
            SetItemAttr(toColumn, toLine, toSlot, attribute, GetItemAttr(fromColumn, fromLine,
                fromSlot, attribute));
    }
}

// Counts by code in whatever slot an item stands, which lets TidyCellItems notice a second barline
// outside the barline slot.
int32_t CountBarlineItems(int32_t column, int32_t line) {
    int32_t sum = 0;
    for (int32_t n = 1, count = ItemCount(column, line); n <= count; ++n)
        sum += IsBarOrJumpCode(CodeOf(column, line, n));
    return sum;
}

bool IsArcTag(std::u16string_view text) {
    static constexpr std::u16string_view kTags[] = {u"~圆滑头", u"~圆滑尾", u"~延音头",
                                                    u"~延音尾", u"~连音头", u"~连音尾"};
    if (text.size() < 4) return false;
    // Each tag is four UTF-16 units long, so whatever follows the first four is ignored.
    const std::u16string_view head = text.substr(0, 4);
    for (auto tag : kTags)
        if (head == tag) return true;
    return false;
}

// False also without voices and for a voice outside gVoiceInfo, so such a row is treated as not
// being a staff.
bool IsStaffVoiceRow(int32_t line) {
    if (gVoiceCount == 0) return false;
    const int32_t voice = VoiceOfLine(line);
    if (voice < 0 || voice >= kVoiceInfoCount) return false;
    return IsStaffFamilyType(gVoiceInfo[voice].notationType);
}

bool ScoreMixesNotations() {
    const double last = gSettingsFloats[kSettingLastLine];
    // Comparing neighbours is enough, since a mix must change family somewhere. With a last line
    // of 3 the pairs are 0-1, 1-2 and 2-3; a single line has no pair and gives false.
    for (int32_t i = 0; i <= last - 1; ++i)
        if (IsStaffVoiceRow(i) != IsStaffVoiceRow(i + 1)) return true;
    return false;
}

bool IsFirstSystemJianpuRow(int32_t shownLine) {
    if (gVoiceCount <= 0) return false;
    const int32_t line = LineOfShownIndex(shownLine);
    // In the first system the line number is also the voice number, so it indexes gVoiceInfo
    // directly; lines of later systems give false.
    if (line < 0 || line > gVoiceCount - 1) return false;
    return !IsStaffFamilyType(gVoiceInfo[line].notationType);
}

int32_t FileExists(std::u16string_view path) {
    if (path.empty()) return 0;
    // Only a regular file that can be read counts; a folder, pipe or device does not.
    FileReadProblem problem = FileReadProblem::None;
    // Opening the file is the whole test: nothing is read, and the descriptor is closed again at
    // once.
    const int fd = OpenRegularFile(PathOfText(path), problem);
    if (fd < 0) return 0;
    ::close(fd);
    return 1;
}

}  // namespace notarion
