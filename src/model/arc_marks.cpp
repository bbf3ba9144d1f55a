#include "model/arc_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// The text from 1-based position `start`, `length` characters (all when npos); empty when the
// start lies outside the text.
std::u16string_view Mid(std::u16string_view s, size_t start, size_t length = std::u16string::npos) {
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, length);
}

// The id in four digits with leading zeros ("0012").
std::u16string IdText(int32_t id) {
    std::u16string t = NumberText(std::clamp(id, 0, kMaxArcId));
    return std::u16string(4 - t.size(), u'0') + t;
}

double ClampAngle(double a) {
    if (!std::isfinite(a)) return 0.0;
    return std::clamp(a, -kMaxArcAngle, kMaxArcAngle);
}

double ClampHandle(double r) {
    if (!std::isfinite(r)) return 0.0;
    return std::clamp(r, 0.0, kMaxArcHandle);
}

struct MarkName {
    std::u16string_view code;
    std::u16string_view name;
};

constexpr MarkName kMarkNames[] = {
    {u"~ST", u"357头"},  {u"~SW", u"357尾"},  {u"~YT", u"圆滑头"},
    {u"~YW", u"圆滑尾"}, {u"~AT", u"延音头"}, {u"~AW", u"延音尾"},
};

std::u16string ApplyMark(std::u16string marks, std::u16string_view kind, int32_t digit,
                         bool clear) {
    if (marks.empty()) marks = std::u16string(kEmptyJianpuMarks);
    const std::u16string d = NumberText(digit);
    // The marks before and after the field the kind writes, and the field's tag; the text is
    // put together once, at its full length.
    std::u16string_view before, tag, after;
    if (kind == u"圆滑头" || kind == u"圆滑尾") {
        tag = clear ? u"~YY000" : kind == u"圆滑头" ? u"~YT000" : u"~YW000";
        after = Mid(marks, 8);
    } else if (kind == u"延音头" || kind == u"延音尾") {
        before = Mid(marks, 1, 7);
        tag = clear ? u"~AA000" : kind == u"延音头" ? u"~AT000" : u"~AW000";
        after = Mid(marks, 15);
    } else if (kind == u"357头" || kind == u"357尾") {
        before = Mid(marks, 1, 14);
        tag = clear ? u"~SS000" : kind == u"357头" ? u"~ST000" : u"~SW000";
    } else {
        return {};
    }
    std::u16string out;
    out.reserve(before.size() + tag.size() + d.size() + after.size());
    out.append(before).append(tag).append(d).append(after);
    return out;
}

// ---- Conversion of numbered marks into staff markers --------------------------------------

struct TieRecord {
    int32_t id = 0;
    int32_t column = 0;
    int32_t line = 0;
    int32_t slot = 0;
};

// Kept from one conversion to the next: the slur head and one tie record per staff slot.
struct ConversionState {
    int32_t slurHeadColumn = 0;
    int32_t slurHeadSlot = 0;
    int32_t slurHeadLine = 0;
    std::array<TieRecord, kSlotStaffBottom - kSlotStaffTop + 1> ties{};
    TieRecord& Tie(int32_t slot) {
        return ties[static_cast<size_t>(std::clamp(slot, kSlotStaffTop, kSlotStaffBottom) -
                                        kSlotStaffTop)];
    }
};
ConversionState gConversion;

// True while the text is still a marks text of a numbered note (not yet a staff marker).
bool IsMarksText(std::u16string_view text) {
    if (text.size() < 3 || text[0] != u'~') return false;
    const char16_t c = text[1];
    return c == u'Y' || c == u'A' || c == u'S';
}

// The free slot nearest to `slot` in direction `step` (+1 down, -1 up) where an anchor can go
// without replacing another item: the slot next to the note when it is empty, else the next
// empty one further out, within the staff positions. 0 results are impossible to tell from slot
// 0, so the answer is optional-like: `found` says whether one was found.
int32_t FreeAnchorSlot(int32_t column, int32_t line, int32_t slot, int32_t step, bool& found) {
    for (int32_t s = slot + step; s >= kSlotStaffTop && s <= kSlotStaffBottom; s += step) {
        const int32_t n = FindItemBySlot(column, line, s);
        if (n == 0 || GetItemCode(column, line, n, 100) == kCodeNone) {
            found = true;
            return s;
        }
    }
    found = false;
    return slot;
}

// Writes one slur end: on an anchor beside a staff note (code `anchorCode`), or on the item
// itself when it is no staff note (which then becomes the anchor). A note with no free slot
// beside it keeps the marker itself.
void WriteSlurEnd(int32_t column, int32_t line, int32_t slot, int32_t offset, int32_t anchorCode,
                  const std::u16string& marker) {
    if (GetItemCode(column, line, slot, kAttrCode) == kCodeStaffNote) {
        bool found = false;
        const int32_t anchor = FreeAnchorSlot(column, line, slot, offset, found);
        if (found) {
            SetItemAttr(column, line, anchor, kAttrCode, anchorCode);
            SetItemAttr(column, line, anchor, kAttrText, marker);
            // The note gives up its numbered marks; a staff marker written on it earlier in the
            // pass (a tie or tuplet end) stays.
            if (IsMarksText(GetItemText(column, line, slot, kAttrCode)))
                SetItemAttr(column, line, slot, kAttrText, u"");
        } else {
            SetItemAttr(column, line, slot, kAttrText, marker);
        }
        return;
    }
    SetItemAttr(column, line, slot, kAttrCode, anchorCode);
    SetItemAttr(column, line, slot, kAttrText, marker);
}

// The arc ids that the markers of the score carry, kept line by line, so that a free id is
// found without reading the whole score for each: a line is read again only when a cell of it
// was handed out for writing since it was last read (undo, redo, paste and every edit hand their
// cells out so), the whole grid when its contents were made anew (new score, open, a score state
// put back). A line that a smaller grid no longer holds takes its ids with it.
class ArcIdsInUse {
public:
    // The smallest id from 1 to kMaxArcId that no marker of the score carries; 0 when every one
    // is in use.
    int32_t SmallestFree() {
        Refresh();
        for (int32_t id = 1; id <= kMaxArcId; ++id)
            if (markers_[static_cast<size_t>(id)] == 0) return id;
        return 0;
    }

private:
    void Refresh() {
        const auto& grid = std::as_const(gCellGrid);
        if (contents_ != grid.ContentsGeneration() || firstColumn_ != grid.FirstColumn() ||
            lastColumn_ != grid.LastColumn()) {
            contents_ = grid.ContentsGeneration();
            firstColumn_ = grid.FirstColumn();
            lastColumn_ = grid.LastColumn();
            lines_.clear();
            markers_.assign(static_cast<size_t>(kMaxArcId) + 1, 0);
        }
        const int32_t first = GridTable<ScoreCell>::kFirstLine;
        const size_t rows = grid.Empty() ? 0 : static_cast<size_t>(std::max(grid.LastLine() - first + 1, 0));
        while (lines_.size() > rows) {
            Count(lines_.back(), -1);
            lines_.pop_back();
        }
        const size_t known = lines_.size();
        lines_.resize(rows);
        for (size_t row = 0; row < rows; ++row) {
            const int32_t line = static_cast<int32_t>(row) + first;
            if (!gCellGrid.TakeTouched(line, kArcIdReader) && row < known) continue;
            Count(lines_[row], -1);
            lines_[row].clear();
            ReadLine(line, lines_[row]);
            Count(lines_[row], +1);
        }
    }

    // The ids of the markers of the line's items, one for each marker kind an item carries.
    // The cells are read without handing them out for writing.
    void ReadLine(int32_t line, std::vector<int32_t>& ids) const {
        const auto& grid = std::as_const(gCellGrid);
        for (int32_t column = firstColumn_; column <= lastColumn_; ++column) {
            const ScoreCell& cell = grid(column, line);
            if (cell.listNumber <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size())) continue;
            const ItemList& list = gItemLists[static_cast<size_t>(cell.listNumber)];
            const size_t count = std::min(static_cast<size_t>(std::max(cell.itemCount, 0)), list.Last());
            for (size_t n = 1; n <= count; ++n) {
                const std::u16string& text = list[n].text.str();
                if (text.empty()) continue;
                for (std::u16string_view kind : kArcKindsInReadOrder) {
                    ArcMarkerFields f;
                    if (ParseArcMarker(text, kind, f) && f.id > 0 && f.id <= kMaxArcId) ids.push_back(f.id);
                }
            }
        }
    }

    void Count(const std::vector<int32_t>& ids, int32_t step) {
        for (int32_t id : ids) markers_[static_cast<size_t>(id)] += step;
    }

    uint64_t contents_ = 0;
    int32_t firstColumn_ = 0, lastColumn_ = -1;
    std::vector<std::vector<int32_t>> lines_;  // per line from the grid's first: its markers' ids
    std::vector<int32_t> markers_;             // per id: the markers that carry it
};
ArcIdsInUse gArcIdsInUse;

}  // namespace

std::u16string BuildArcMarker(std::u16string_view kind, int32_t id, std::u16string& direction,
                              double a1, double r1, double a2, double r2) {
    if (direction.empty()) direction = u"U";
    std::u16string m(kind);
    m += u'~';
    m += IdText(id);
    m += u'~';
    m += direction.substr(0, 1);
    m += u'~';
    m += FormatSigned(ClampAngle(a1), u"0.00");
    m += u'~';
    m += FormatWithPattern(ClampHandle(r1), u"0.00");
    m += u'~';
    m += FormatSigned(ClampAngle(a2), u"0.00");
    m += u'~';
    m += FormatWithPattern(ClampHandle(r2), u"0.00");
    return m;
}

bool ParseArcMarker(std::u16string_view text, std::u16string_view kind, ArcMarkerFields& out) {
    const size_t found = kind.empty() ? std::u16string_view::npos : text.find(kind);
    const size_t p = found == std::u16string_view::npos ? 0 : found + 1;  // 1-based, 0 absent
    const double id = Val(Mid(text, p + 5, 4));
    if (id != 0 && std::isfinite(id)) {
        out.id = static_cast<int32_t>(std::clamp(id, -1e9, 1e9));
        out.direction = std::u16string(Mid(text, p + 10, 1));
        out.a1 = Val(Mid(text, p + 12, 5));
        out.r1 = Val(Mid(text, p + 18, 4));
        out.a2 = Val(Mid(text, p + 23, 5));
        out.r2 = Val(Mid(text, p + 29, 4));
    }
    return p != 0;
}

int32_t ArcIdInItemText(int32_t column, int32_t line, int32_t slot) {
    const std::u16string text = GetItemText(column, line, slot, kAttrText);
    ArcMarkerFields f;
    for (std::u16string_view kind : kArcKindsInReadOrder) ParseArcMarker(text, kind, f);
    return f.id;
}

int32_t FreeArcId() {
    if (gArcIdCounter < kMaxArcId) {
        gArcIdCounter = std::max(gArcIdCounter, 0) + 1;
        return gArcIdCounter;
    }
    // Every id up to the limit has been handed out: find one that no marker carries any more.
    return gArcIdsInUse.SmallestFree();
}

int32_t NextArcId() {
    const int32_t id = FreeArcId();
    if (id == 0) ShowMessage(gMsgArcIdsExhausted, {}, MsgIcon::Warning);
    return id;
}

bool IsArcEndNoteCode(int32_t code) { return code == kCodeStaffNote || code == kCodeJianpuNote; }

void FlipStaffArc(int32_t column, int32_t line, int32_t slot) {
    const std::u16string text = GetItemText(column, line, slot, kAttrText);
    ArcMarkerFields f;
    std::u16string_view kind;
    for (std::u16string_view k : kArcKindsInReadOrder)
        if (ParseArcMarker(text, k, f)) kind = k;
    if (kind.empty()) return;
    if (kind == kTieHeadKind || kind == kTieTailKind) {
        const bool turnsUp = f.direction == u"X" || (f.direction == u"U" && slot >= kSlotMiddle);
        f.direction = turnsUp ? u"S" : u"X";
    }
    const std::u16string marker = BuildArcMarker(kind, f.id, f.direction, -f.a1, f.r1, -f.a2, f.r2);
    SetItemAttr(column, line, slot, kAttrText, marker);
}

int32_t JianpuArcMarkNames(std::u16string_view marks, std::u16string_view name) {
    for (size_t field = 0; field < 3; ++field) {
        const size_t start = field * kJianpuMarkWidth;
        if (start >= marks.size()) break;
        const std::u16string_view code = marks.substr(start, 3);
        for (const auto& m : kMarkNames)
            if (m.code == code && m.name == name) return 1;
    }
    return 0;
}

std::u16string SetJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t,
                                int32_t digit) {
    return ApplyMark(std::move(marks), kindName, digit, false);
}

std::u16string SetJianpuArcMarkInPlace(std::u16string& marks, std::u16string_view kindName,
                                       int32_t digit) {
    if (marks.empty()) marks = std::u16string(kEmptyJianpuMarks);
    return ApplyMark(marks, kindName, digit, false);
}

std::u16string ClearJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t,
                                  int32_t digit) {
    std::u16string r = ApplyMark(std::move(marks), kindName, digit, true);
    return r == kEmptyJianpuMarks ? std::u16string() : r;
}

void ResetArcConversionState() { gConversion = ConversionState{}; }

void ExpandCompactArcCodes(int32_t voice) {
    const int32_t voices = std::max(gVoiceCount, 1);
    const int32_t lastLine = static_cast<int32_t>(gSettingsFloats[kSettingLastLine]);
    int32_t tupletId = 0;
    int32_t slurId = 0;
    // A voice converted after the ids ran out tells the user once, not once for each arc.
    bool told = false;
    const auto nextId = [&told] {
        const int32_t id = FreeArcId();
        if (id == 0 && !told) ShowMessage(gMsgArcIdsExhausted, {}, MsgIcon::Warning);
        if (id == 0) told = true;
        return id;
    };
    for (int32_t line = voice; line <= lastLine; line += voices) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            const int32_t count = gCellGrid(column, line).itemCount;
            for (int32_t n = 1; n <= count; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item == nullptr || item->text.empty()) continue;
                const std::u16string text = item->text;  // as read, before any change
                const int32_t slot = item->slot;
                for (size_t k = 0; k < 3; ++k) {
                    const std::u16string_view code = Mid(text, 7 * k + 1, 3);
                    if (code == u"~ST") {
                        tupletId = nextId();
                        SetItemAttr(column, line, slot, kAttrText,
                                    std::u16string(kTupletHeadKind) + u"~" + IdText(tupletId) +
                                        std::u16string(kZeroShapeTail));
                    } else if (code == u"~SW") {
                        SetItemAttr(column, line, slot, kAttrText,
                                    std::u16string(kTupletTailKind) + u"~" + IdText(tupletId) +
                                        std::u16string(kZeroShapeTail));
                    } else if (code == u"~YT") {
                        slurId = nextId();
                        gConversion.slurHeadColumn = column;
                        gConversion.slurHeadSlot = slot;
                        gConversion.slurHeadLine = line;
                    } else if (code == u"~YW") {
                        const double mean = (slot + gConversion.slurHeadSlot) / 2.0;
                        const bool below = mean > kSlotMiddle;
                        const int32_t offset = below ? 1 : -1;
                        const std::u16string_view shape =
                            below ? kSlurBelowShapeTail : kSlurAboveShapeTail;
                        const std::u16string id = IdText(slurId);
                        WriteSlurEnd(column, line, slot, offset, kCodeSlurEnd,
                                     std::u16string(kSlurTailKind) + u"~" + id + std::u16string(shape));
                        WriteSlurEnd(gConversion.slurHeadColumn, gConversion.slurHeadLine,
                                     gConversion.slurHeadSlot, offset, kCodeSlurStart,
                                     std::u16string(kSlurHeadKind) + u"~" + id + std::u16string(shape));
                    } else if (code == u"~AT") {
                        const int32_t id = nextId();
                        SetItemAttr(column, line, slot, kAttrText,
                                    std::u16string(kTieHeadKind) + u"~" + IdText(id) +
                                        std::u16string(kZeroShapeTail));
                        gConversion.Tie(slot) = TieRecord{id, column, line, slot};
                    } else if (code == u"~AW") {
                        const TieRecord tie = gConversion.Tie(slot);
                        const double mean = (tie.slot + slot) / 2.0;
                        const std::u16string_view shape =
                            mean > kSlotMiddle ? kZeroShapeTail : kZeroShapeTailPlus;
                        SetItemAttr(column, line, slot, kAttrText,
                                    std::u16string(kTieTailKind) + u"~" + IdText(tie.id) +
                                        std::u16string(shape));
                        SetItemAttr(tie.column, tie.line, tie.slot, kAttrText,
                                    std::u16string(kTieHeadKind) + u"~" + IdText(tie.id) +
                                        std::u16string(shape));
                    }
                }
            }
        }
    }
}

}  // namespace notarion
