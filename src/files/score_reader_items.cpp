// The items of a score file (ScoreSection::Items), with the upgrade rules that bring the items
// of older versions to the current element codes and arrangements.
#include <algorithm>
#include <iterator>
#include <string>

#include "base/csv.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "files/score_reader_parts.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::score_reader {

namespace {

// Element codes of older versions.
constexpr int32_t kOldGroupFirst = 1;    // before 3.0: a numbered note, first of a group
constexpr int32_t kOldGroupLast = 2;     // ... last of a group
constexpr int32_t kOldGroupMiddle = 3;   // ... inside a group
constexpr int32_t kOldDot = 7;           // an augmentation dot in the column after its note
constexpr int32_t kOldCode58 = 58;       // codes 58 and 60 of 2.0 swap places
constexpr int32_t kOldCode60 = 60;
constexpr int32_t kOldUserSymbolFirst = 151;  // user symbols of 3.0 and 3.1, kept higher since
constexpr int32_t kOldUserSymbolLast = 171;
// Slot of the barline in versions 3.0 to 4.0.
constexpr int32_t kOldBarlineSlot = 35;
// Slots of the old duration marks: the mark stood one slot below the note it belongs to.
bool IsOldDurationMarkSlot(int32_t s) { return s == 0 || s == 6 || s == 12 || s == 18 || s == 24; }

// The columns the items of the file will be placed in, as the layout will have them. A file
// without a layout record (before 6.0) is read into a freshly reset score, so its rows are
// those of the built-in layout (an old 2.0 row ends at column 77), never those of the score
// that happens to be open while the file is checked.
void ExpectedColumns(const ScoreFileData& d, int32_t& first, int32_t& end) {
    if (d.hasLayout) {
        first = d.firstColumn;
        end = d.endColumn;
        return;
    }
    const LayoutMetrics builtIn = BuiltInLayoutMetrics();
    first = builtIn.firstColumn;
    end = d.version == V20 ? 77 : builtIn.endColumn;
}

void Set(int32_t c, int32_t l, int32_t s, int attr, double v) { SetItemAttr(c, l, s, attr, v); }

// The upgrade rules of one item just read.
void OldDurationAndGroupRules(int32_t c, int32_t s, int32_t l) {
    // A grouped note of an old file is a numbered note in a group.
    const int32_t code = GetItemAttr(c, l, s, kAttrCode);
    if (IsNoteSlot(s) && code >= kOldGroupFirst && code <= kOldGroupMiddle) {
        Set(c, l, s, kAttrGroup,
            code == kOldGroupFirst  ? kGroupMarkFirst
            : code == kOldGroupLast ? kGroupMarkLast
                                    : kGroupMarkMiddle);
        Set(c, l, s, kAttrCode, kCodeJianpuNote);
    }
    if (GetItemAttr(c, l, s, kAttrCode) == kCodeJianpuNote && GetItemAttr(c, l, s, kAttrDuration) == 0)
        Set(c, l, s, kAttrDuration, kDurationQuarter);
    if (IsOldDurationMarkSlot(s)) {
        Set(c, l, s - 1, kAttrDuration, DurationOfMark(GetItemAttr(c, l, s, kAttrCode)));
        Set(c, l, s, kAttrCode, 0);
    }
}

// The accidental attribute a sign item stands for; 0 for any other code.
int32_t AccidentalOfSign(int32_t code) {
    switch (code) {
        case kCodeSharp: return 1;
        case kCodeFlat: return -1;
        case kCodeDoubleFlat: return -2;
        case kCodeNatural: return 3;
        case kCodeDoubleSharp: return 2;
        default: return 0;
    }
}

void AccidentalAndDotRules(int32_t c, int32_t s, int32_t l) {
    if (!IsNoteSlot(s)) return;
    // Only a numbered note or an old dot has anything to take from the column before.
    const int32_t own = GetItemAttr(c, l, s, kAttrCode);
    if (own != kCodeJianpuNote && own != kOldDot) return;
    const int32_t previous = GetItemAttr(c - 1, l, s, kAttrCode);
    if (own == kCodeJianpuNote) {
        // The accidental item in the column before becomes the note's accidental attribute.
        const int32_t accidental = AccidentalOfSign(previous);
        if (accidental != 0) {
            Set(c, l, s, kAttrAccidental, accidental);
            Set(c - 1, l, s, kAttrCode, 0);
        }
    }
    if (GetItemAttr(c, l, s, kAttrCode) == kOldDot && GetItemAttr(c - 1, l, s, kAttrCode) != kOldDot) {
        Set(c - 1, l, s, kAttrDots, 1);
        ResetSlotItem(c, l, s);
    }
    if (GetItemAttr(c, l, s, kAttrCode) == kOldDot && GetItemAttr(c - 1, l, s, kAttrCode) == kOldDot) {
        Set(c - 1, l, s, kAttrDots, 2);
        ResetSlotItem(c, l, s);
    }
}

// A text value that a write takes as zero: empty, or a number that is 0.
bool IsZeroItemText(std::u16string_view text) {
    double v = 0;
    return text.empty() || (IsNumericText(text, &v) && v == 0);
}

// The attributes of an item of version 5.0 on, written in the file's order with the effect of
// one SetItemAttr each: values of 0 create nothing in a cell without items, the first other
// value creates the item at its slot, and every later value goes to that item. The item is
// looked up once instead of once a value.
void WriteCurrentItem(const ItemRead& it, const std::u16string& text, bool withBeamValues) {
    const int32_t c = it.column, l = it.line, s = it.slot;
    const auto& a = it.attr;
    static constexpr int kOrder[] = {kAttrWork,  kAttrPitch, kAttrCode,  kAttrText,
                                     kAttrAccidental, kAttrDots, kAttrDuration, kAttrGroup,
                                     kAttrLayer, kAttrOctave, kAttrStem, kAttrColour,
                                     kAttrFineOffset, kAttrBeamOffset, kAttrCrossRow, kAttrFlags};
    const size_t count = withBeamValues ? std::size(kOrder) : std::size(kOrder) - 3;
    size_t i = 0;
    // Until the cell has a list, a zero value is no write at all.
    if (CellItems(c, l) == nullptr) {
        for (; i < count; ++i) {
            const int attr = kOrder[i];
            const bool zero = attr == kAttrText ? IsZeroItemText(text) : a[attr] == 0;
            if (zero) continue;
            if (attr == kAttrText) SetItemAttr(c, l, s, attr, text);
            else Set(c, l, s, attr, a[attr]);
            ++i;
            break;
        }
        if (i == count) return;
    }
    if (i == 0) {
        // The cell has items: the first write finds or appends the one at the slot.
        Set(c, l, s, kOrder[0], a[kOrder[0]]);
        i = 1;
    }
    ScoreItem* item = CellItem(c, l, FindItemBySlot(c, l, s));
    if (item == nullptr) return;  // the cell was full: no write reaches an item
    for (; i < count; ++i) {
        const int attr = kOrder[i];
        if (attr == kAttrText) WriteItemAttribute(*item, attr, std::u16string_view(text));
        else WriteItemAttribute(*item, attr, static_cast<double>(a[attr]));
    }
}

bool SlotTextEmpty(int32_t c, int32_t l, int32_t s) {
    const ScoreItem* item = CellItem(c, l, LocateItemBySlot(c, l, s));
    return item == nullptr || item->text.empty();
}

void ApplyItem(const ScoreFileData& d, const ItemRead& it, const std::u16string& path) {
    const std::u16string& itemText = d.itemTexts[it.text];
    const Version v = d.version;
    const int32_t c = it.column, l = it.line;
    int32_t s = it.slot;
    const auto& a = it.attr;
    if (v == V20) {
        Set(c, l, s, kAttrWork, a[kAttrWork]);
        Set(c, l, s, kAttrPitch, a[kAttrPitch]);
        Set(c, l, s, kAttrCode, a[kAttrCode]);
        const int32_t code = GetItemAttr(c, l, s, kAttrCode);
        if (code == kOldCode58) Set(c, l, s, kAttrCode, kOldCode60);
        else if (code == kOldCode60) Set(c, l, s, kAttrCode, kOldCode58);
        OldDurationAndGroupRules(c, s, l);
    } else if (v <= V40) {
        if (s == kOldBarlineSlot) s = kSlotBarline;
        Set(c, l, s, kAttrWork, a[kAttrWork]);
        Set(c, l, s, kAttrPitch, a[kAttrPitch]);
        int32_t code = a[kAttrCode];
        const bool userSymbol = code >= kOldUserSymbolFirst && code <= kOldUserSymbolLast;
        if (v == V30 && userSymbol) code += 850;
        if (v == V31 && userSymbol) code += 150;
        Set(c, l, s, kAttrCode, code);
        SetItemAttr(c, l, s, kAttrText, itemText);
        if (v != V30) {
            Set(c, l, s, kAttrAccidental, a[kAttrAccidental]);
            Set(c, l, s, kAttrDots, a[kAttrDots]);
        }
        OldDurationAndGroupRules(c, s, l);
        AccidentalAndDotRules(c, s, l);
        if (GetItemAttr(c, l, s, kAttrCode) == kCodeText) {
            const std::u16string text = GetItemText(c, l, s, kAttrText);
            if (!text.empty()) {
                const std::u16string number = NumberText(GetItemAttr(c, l, s, kAttrWork));
                SetItemAttr(c, l, s, kAttrText, v == V40 ? text + number : text + u"~False~False~" + number);
            }
        }
    } else {
        if (gScoreTitle == u"0") gScoreTitle = FileTitleFromPath(path);
        WriteCurrentItem(it, itemText, v >= V51);
        AccidentalAndDotRules(c, s, l);
        if (!SlotTextEmpty(c, l, s)) {
            const int32_t id = ArcIdInItemText(c, l, s);
            if (id > gArcIdCounter) gArcIdCounter = id;
        }
    }
    if (v >= V30 && v <= V60 && GetItemAttr(c, l, s, kAttrCode) == kCodeClefKey && !IsStaffVoiceRow(l))
        Set(c, l, s, kAttrPitch, GetItemAttr(c, l, s, kAttrPitch) - 2);
    if (v >= V30 && v <= V70) {
        const std::u16string text = GetItemText(c, l, s, kAttrText);
        for (std::u16string_view name : {u"圆滑头", u"圆滑尾", u"延音头", u"延音尾", u"357头", u"357尾"})
            if (text == name) SetItemAttr(c, l, s, kAttrText, SetJianpuArcMark(u"", name, 1, 0));
    }
    const int32_t code = GetItemAttr(c, l, s, kAttrCode);
    // A code in the barline slot that is no barline or jump moves to the slot above it.
    if (s == kSlotBarline && code != kCodeNone && IsBarOrJumpCodeForLoad(code) == 0) {
        Set(c, l, kSlotBarline - 1, kAttrCode, code);
        Set(c, l, kSlotBarline, kAttrCode, kCodeNone);
    }
    if (v <= V40 && GetItemAttr(c, l, s, kAttrCode) == kCodeText)
        SetItemAttr(c, l, s, kAttrText, GetItemText(c, l, s, kAttrText) + u"~false~false~");
}

}  // namespace

// Records to the end of the file; a record cut short is damage.
void ParseItems(ValueReader& r, ScoreFileData& d) {
    const Version v = d.version;
    int32_t firstColumn = 0, endColumn = 0;
    ExpectedColumns(d, firstColumn, endColumn);
    // The order of the values after column and slot: attribute numbers, -1 for the line.
    static constexpr int kOrder[] = {kAttrWork,  kAttrPitch,       kAttrCode,   -1,
                                     kAttrText,  kAttrAccidental,  kAttrDots,   kAttrDuration,
                                     kAttrGroup, kAttrLayer,       kAttrOctave, kAttrStem,
                                     kAttrBeamOffset, kAttrCrossRow, kAttrFlags, kAttrColour,
                                     kAttrFineOffset};
    const int values = kItemValues[v];
    // One record a line, each of at least one character a value (a separator or the line end
    // after it): room for all of them at once, rather than moving every item read so far each
    // time the list grows. A file of blank lines or empty values cannot promise more than a
    // million records this way; a larger score grows past them as it is read.
    constexpr size_t kMostRecordsAtOnce = size_t{1} << 20;
    d.items.reserve(d.items.size() +
                    std::min(r.RecordsAhead(static_cast<size_t>(values)), kMostRecordsAtOnce));
    while (!r.AtEnd()) {
        ItemRead item;
        std::u16string text;
        item.column = r.Int(firstColumn - 1, endColumn + 1);
        item.slot = r.Int(kSlotStaffTop, kSlotLastLyric);
        for (int i = 0; i < values - 2; ++i) {
            const int attr = kOrder[i];
            if (attr == -1) item.line = r.Int(0, d.lastLine);
            else if (attr == kAttrText) text = r.Text();
            else item.attr[attr] = r.Int();
        }
        // Only a whole record is kept, its text with it.
        if (!text.empty()) {
            item.text = static_cast<uint32_t>(d.itemTexts.size());
            d.itemTexts.push_back(std::move(text));
        }
        d.items.push_back(item);
    }
}

void ApplyItems(const ScoreFileData& d, const std::u16string& path) {
    for (const ItemRead& item : d.items) ApplyItem(d, item, path);
}

// A 2.0 score keeps its accidentals and dots as items of their own, which its page draws beside
// the notes but which would reach the notes only at the next open of a saved file (whose reading
// joins a sign or dot item to the note of the column before). So they are joined now, column by
// column, and the score plays and draws the same before and after a save: a sign item directly
// before a numbered note becomes the note's accidental; a dot item gives the item before it a
// dot, and a second dot item right after it makes that two dots. A dot beyond the second goes to
// the column before it, as a later version's reading gives it.
void JoinOldSignsAndDots() {
    const int32_t firstColumn = gCellGrid.FirstColumn(), lastColumn = gCellGrid.LastColumn();
    for (int32_t l = 0; l <= gCellGrid.LastLine(); ++l) {
        for (const int32_t s : kChordSlots) {
            // The column of the dot item joined last, and the column that took it.
            int32_t dotColumn = firstColumn - 2, dottedColumn = firstColumn - 2;
            for (int32_t c = firstColumn + 1; c <= lastColumn; ++c) {
                if (CellItems(c, l) == nullptr) continue;
                const int32_t code = ItemCodeAtSlot(c, l, s);
                if (code == kCodeJianpuNote) {
                    const int32_t accidental = AccidentalOfSign(ItemCodeAtSlot(c - 1, l, s));
                    if (accidental != 0) {
                        Set(c, l, s, kAttrAccidental, accidental);
                        ResetSlotItem(c - 1, l, s);
                    }
                } else if (code == kOldDot) {
                    if (dotColumn == c - 1 && GetItemAttr(dottedColumn, l, s, kAttrDots) == 1) {
                        Set(dottedColumn, l, s, kAttrDots, 2);
                    } else {
                        Set(c - 1, l, s, kAttrDots, 1);
                        dottedColumn = c - 1;
                    }
                    dotColumn = c;
                    ResetSlotItem(c, l, s);
                }
            }
        }
    }
}

}  // namespace notarion::score_reader
