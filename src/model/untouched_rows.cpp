#include "model/untouched_rows.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/lyrics.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"

namespace notarion {

// The rows of a new score as they were made. Named, not file-local, because the kept copy
// (KeptNewScoreRows::Rows) holds one.
namespace untouched_rows {

// One row as it was made: the items a score file stores (slots -3 to 45; column and item, the
// working value, which playback writes into barlines, left out), its lyric text and the line
// settings a user can change.
struct RowPrint {
    std::vector<std::pair<int32_t, ScoreItem>> items;
    int32_t kind = 0, spacingOffset = 0, forceSingleBrace = 0, groupType = 0, customised = 0;
    std::u16string text, lyrics;
    bool operator==(const RowPrint&) const = default;
};

struct NewScoreRows {
    int32_t voiceCount = 0;
    std::vector<std::optional<RowPrint>> rows;  // by line; empty where a row held more
};

}  // namespace untouched_rows

namespace {

using untouched_rows::NewScoreRows;
using untouched_rows::RowPrint;

NewScoreRows& Remembered() {
    static NewScoreRows rows;
    return rows;
}

int gEveryRowStored = 0;

RowPrint PrintOf(int32_t line) {
    RowPrint print;
    for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
        if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
        for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (!item || item->code == kCodeNone) continue;
            if (item->slot < kSlotStaffTop || item->slot > kSlotBarline) continue;
            ScoreItem kept = *item;
            kept.attr1 = 0;
            print.items.emplace_back(column, std::move(kept));
        }
    }
    const LineLayout& layout = gLineLayouts[line];
    print.kind = layout.kind;
    print.spacingOffset = layout.spacingOffset;
    print.forceSingleBrace = layout.forceSingleBrace;
    print.groupType = layout.groupType;
    print.customised = layout.customised;
    print.text = layout.text;
    // Lyric texts rebuilt from the cells hold blanks and line breaks for empty rows too: only
    // the syllables tell whether someone wrote into the row.
    print.lyrics = LyricTextOfLine(line);
    std::erase_if(print.lyrics, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
    return print;
}

// A row the new score made to be written into: barlines, the clef or key item, nothing else.
bool IsEmptyRow(const RowPrint& print) {
    if (!print.text.empty() || !print.lyrics.empty()) return false;
    for (const auto& [column, item] : print.items) {
        const bool barline = item.slot == kSlotBarline;
        const bool clefOrKey = item.code == kCodeClefKey;
        if (!barline && !clefOrKey) return false;
    }
    return true;
}

// The row as it stands, beside the row as it was made: a row hidden since (the part output hides
// every row of the voices it leaves out) holds nothing more for being hidden, and shows nothing.
RowPrint PrintBeside(int32_t line, const RowPrint& made) {
    RowPrint print = PrintOf(line);
    if (print.kind == kLineHidden) print.kind = made.kind;
    return print;
}

bool Untouched(int32_t line) {
    const NewScoreRows& rows = Remembered();
    if (line < 0 || line >= static_cast<int32_t>(rows.rows.size())) return false;
    const auto& remembered = rows.rows[static_cast<size_t>(line)];
    return remembered && *remembered == PrintBeside(line, *remembered);
}

// The items of a row's line head (the columns before the first note column, where the clef, key
// and meter marks that start the row stand), by column and slot.
using HeadItems = std::map<std::pair<int32_t, int32_t>, ScoreItem>;
HeadItems HeadOf(const RowPrint& print) {
    HeadItems head;
    for (const auto& [column, item] : print.items)
        if (column < gFirstNoteColumn) head[{column, item.slot}] = item;
    return head;
}

// The row without its line head.
RowPrint BodyOf(RowPrint print) {
    std::erase_if(print.items, [](const auto& item) { return item.first < gFirstNoteColumn; });
    return print;
}

// A row nobody wrote into: as the new score made it, or changed only in its line head, and there
// only by marks that an earlier row of the same voice holds alike. A key, clef or meter chosen
// for every row from some row on writes its mark into the heads of all the rows after that one;
// those rows hold nothing of their own. A row whose head took a mark no earlier row holds (a
// change chosen for that system, or for every row from it on) holds a mark the user placed there.
bool Unwritten(int32_t line, int32_t voices) {
    if (Untouched(line)) return true;
    const NewScoreRows& rows = Remembered();
    if (line < voices || line >= static_cast<int32_t>(rows.rows.size())) return false;
    const auto& remembered = rows.rows[static_cast<size_t>(line)];
    if (!remembered) return false;
    const RowPrint now = PrintBeside(line, *remembered);
    if (!(BodyOf(*remembered) == BodyOf(now))) return false;
    const HeadItems made = HeadOf(*remembered);
    const HeadItems head = HeadOf(now);
    for (const auto& [place, item] : made)
        if (!head.contains(place)) return false;  // a mark the new score made was taken away
    std::vector<HeadItems> earlier;  // the heads of the earlier rows of the voice, nearest first
    for (const auto& [place, item] : head) {
        const auto was = made.find(place);
        if (was != made.end() && was->second == item) continue;
        bool copied = false;
        for (size_t k = 0; !copied; ++k) {
            const int32_t before = line - static_cast<int32_t>(k + 1) * voices;
            if (before < 0) break;
            if (k == earlier.size()) earlier.push_back(HeadOf(PrintOf(before)));
            const auto there = earlier[k].find(place);
            copied = there != earlier[k].end() && there->second == item;
        }
        if (!copied) return false;
    }
    return true;
}

// A page that holds a page text is not left out: the system that begins it stays.
bool OnPageWithText(int32_t line, int32_t lineBefore) {
    const int32_t page = gLineLayouts[line].page;
    if (page == gLineLayouts[lineBefore].page) return false;
    return page >= 0 && page <= gLastPageIndex && !gPageTable[page].freeText.empty();
}

}  // namespace

void RememberNewScoreRows() {
    NewScoreRows& rows = Remembered();
    rows.voiceCount = gVoiceCount;
    rows.rows.clear();
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line) {
        RowPrint print = PrintOf(line);
        if (IsEmptyRow(print)) rows.rows.emplace_back(std::move(print));
        else rows.rows.emplace_back(std::nullopt);
    }
}

void ForgetNewScoreRows() {
    Remembered() = NewScoreRows{};
}

namespace {

// True for an item the save writes with the score: what stands in slots -3 to 45 and the lyric
// syllables. A block selection's marks (slot 47) and the conversion mark (slot 46) are the
// program's own while it runs, never written: where the score ends does not depend on them.
bool IsScoreContent(const ScoreItem& item) {
    if (item.code == kCodeNone) return false;
    return item.slot <= kSlotBarline || (item.slot >= kSlotFirstLyric && item.slot <= kSlotLastLyric);
}

// True where a cell of the system holds a barline (any line of it).
bool SystemBarlineAt(int32_t system, int32_t column) {
    for (int32_t line = system; line < system + gVoiceCount; ++line) {
        if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
        for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item && item->slot == kSlotBarline && IsBarOrJumpCode(item->code) == 1) return true;
        }
    }
    return false;
}

// The last note column of the system that holds something other than a barline (any line of
// it), or the column before the first note column where nothing does.
int32_t LastWrittenColumn(int32_t system) {
    for (int32_t column = gEndColumn - 1; column >= gFirstNoteColumn; --column) {
        for (int32_t line = system; line < system + gVoiceCount; ++line) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item && IsScoreContent(*item) && item->slot != kSlotBarline) return column;
            }
        }
    }
    return gFirstNoteColumn - 1;
}

// True where the system's empty end holds the barlines a new score draws into a row to be
// written into: every `width` columns from the row's first column, at least twice in the row,
// as far as a measure still fits before the row's end, and one at the row's end. Music written
// over the first of them has its own barlines in their place, and a barline the user clicked into
// an empty measure stands beside them: only the places after the barline that closes the system's
// last written measure must hold theirs, and the row's last measure must be empty. The barline at
// the end of such a row closes the row's own last measure, empty or not, and stays where it is,
// as the measures before it: the row shows, plays and prints them all.
bool HoldsGuideBarlines(int32_t system) {
    const int32_t rowEnd = gEndColumn - 1;
    int32_t closed = LastWrittenColumn(system) + 1;
    while (closed < rowEnd && !SystemBarlineAt(system, closed)) ++closed;
    for (int32_t width = 1; gFirstColumn + 2 * width < rowEnd; ++width) {
        int32_t last = gFirstColumn + width;
        while (last + width < rowEnd) last += width;
        if (last + width <= gEndColumn - 4) continue;  // room for another measure before the end
        if (last < closed) continue;                   // no empty measure of the guides left
        bool guides = true;
        for (int32_t column = gFirstColumn + width; column <= last && guides; column += width)
            guides = column <= closed || SystemBarlineAt(system, column);
        if (guides) return true;
    }
    return false;
}

// The column of the user's last barline in the system, where only empty cells lie between it and
// the final barline at the row's end, in every line of the system; -1 where the final barline does
// not stand at the row's end, something else stands before it or the row holds the barlines a new
// score draws. A tune saved while the save still moved the final barline of left-out systems to
// the row's end ends so.
int32_t WrittenBarlineBeforeFinalAtRowEnd(int32_t system) {
    const int32_t rowEnd = gEndColumn - 1;
    for (int32_t line = system; line < system + gVoiceCount; ++line) {
        if (!CellInGrid(rowEnd, line) || !CellItems(rowEnd, line)) return -1;
        for (int32_t n = 1; n <= gCellGrid(rowEnd, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(rowEnd, line, n);
            if (!item || !IsScoreContent(*item)) continue;
            if (item->slot != kSlotBarline || item->code != kCodeFinalBarline) return -1;
        }
    }
    if (HoldsGuideBarlines(system)) return -1;
    const int32_t column = ColumnTakingFinalBarline(system, rowEnd - 1);
    return column < rowEnd ? column : -1;
}

// True where the last column of the system holds a plain barline and nothing else, in every
// line of it.
bool PlainBarlineAtRowEnd(int32_t system) {
    const int32_t rowEnd = gEndColumn - 1;
    for (int32_t line = system; line < system + gVoiceCount; ++line) {
        if (!CellInGrid(rowEnd, line) || !CellItems(rowEnd, line)) return false;
        for (int32_t n = 1; n <= gCellGrid(rowEnd, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(rowEnd, line, n);
            if (!item || !IsScoreContent(*item)) continue;
            if (item->slot != kSlotBarline || item->code != kCodeBarline) return false;
        }
    }
    return true;
}

// The end of a score that leaves out no system: where the final barline stands at the end of the
// last row after an empty stretch, the user's last barline before it takes it.
StoredScoreEnd EndAtWrittenBarline(StoredScoreEnd end) {
    if (gVoiceCount < 1) return end;
    int32_t column = 0;
    const int32_t finalLine = FindFinalBarline(column);
    if (finalLine < 0 || column != gEndColumn - 1) return end;
    const int32_t system = FirstLineOfSystem(finalLine);
    if (system + gVoiceCount - 1 != end.lastLine) return end;
    const int32_t written = WrittenBarlineBeforeFinalAtRowEnd(system);
    if (written < 0) return end;
    end.finalBarlineSystem = system;
    end.finalBarlineFromSystem = system;
    end.finalBarlineColumn = written;
    return end;
}

}  // namespace

StoredScoreEnd ScoreEndToStore() {
    StoredScoreEnd end;
    const int32_t last = ScoreLastLine();
    end.lastLine = last;
    if (gEveryRowStored > 0) return end;
    const int32_t vc = gVoiceCount;
    const NewScoreRows& rows = Remembered();
    if (rows.rows.empty() || vc < 1 || vc != rows.voiceCount || (last + 1) % vc != 0) return EndAtWrittenBarline(end);
    int32_t kept = last;
    while (kept >= 2 * vc - 1) {
        const int32_t first = kept - vc + 1;
        bool untouched = true;
        for (int32_t line = first; line <= kept && untouched; ++line)
            untouched = Unwritten(line, vc) && !OnPageWithText(line, first - 1);
        if (!untouched) break;
        kept = first - 1;
    }
    if (kept == last) return EndAtWrittenBarline(end);
    end.lastLine = kept;
    int32_t column = 0;
    const int32_t finalLine = FindFinalBarline(column);
    if (finalLine > kept) {
        const int32_t system = kept - vc + 1;
        end.finalBarlineSystem = system;
        end.finalBarlineFromSystem = FirstLineOfSystem(finalLine);
        end.finalBarlineColumn = ColumnTakingFinalBarline(system);
        const int32_t written = PlainBarlineAtRowEnd(system)
                                    ? ColumnTakingFinalBarline(system, gEndColumn - 2) : gEndColumn - 1;
        if (written < gEndColumn - 1 && !HoldsGuideBarlines(system)) {
            end.finalBarlineColumn = written;
            end.rowEndBarlineLeftOut = true;
        }
    }
    return end;
}

// A tune typed with its own barlines into rows without guide barlines ends at its last barline,
// not with an empty measure the user never wrote between that barline and the row's end.
int32_t ColumnTakingFinalBarline(int32_t system, int32_t from) {
    const int32_t rowEnd = gEndColumn - 1;
    for (int32_t column = from < 0 ? rowEnd : from; column >= gFirstNoteColumn; --column) {
        bool barline = false, other = false;
        for (int32_t line = system; line < system + gVoiceCount; ++line) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (!item || !IsScoreContent(*item)) continue;
                if (item->slot == kSlotBarline && IsBarOrJumpCode(item->code) == 1) barline = true;
                else other = true;
            }
        }
        if (barline) return column;
        if (other) return rowEnd;
    }
    return rowEnd;
}

namespace {

// The barline item of a cell, whatever its code, or null.
ScoreItem* BarlineItemOf(int32_t column, int32_t line) {
    if (!CellInGrid(column, line) || !CellItems(column, line)) return nullptr;
    for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
        ScoreItem* item = CellItem(column, line, n);
        if (item && item->slot == kSlotBarline) return item;
    }
    return nullptr;
}

}  // namespace

ScopedScoreAsStored::ScopedScoreAsStored() {
    const StoredScoreEnd end = ScoreEndToStore();
    if (end.lastLine >= ScoreLastLine() && end.finalBarlineSystem < 0) return;
    active_ = true;
    lastLine_ = gSettingsFloats[kSettingLastLine];
    gSettingsFloats[kSettingLastLine] = static_cast<float>(end.lastLine);
    if (end.finalBarlineSystem < 0) return;
    const int32_t rowEnd = gEndColumn - 1;
    const int32_t column = end.finalBarlineColumn;
    const bool withinSystem = end.finalBarlineFromSystem == end.finalBarlineSystem && column < rowEnd;
    for (int32_t line = end.finalBarlineSystem; line < end.finalBarlineSystem + gVoiceCount; ++line) {
        // The final barline at the row's end that the user's last barline takes is left out, and
        // so is the plain barline there when the final barline of left-out systems goes before it.
        ScoreItem* atRowEnd = withinSystem || end.rowEndBarlineLeftOut ? BarlineItemOf(rowEnd, line) : nullptr;
        if (atRowEnd && (atRowEnd->code == kCodeFinalBarline ||
                         (end.rowEndBarlineLeftOut && atRowEnd->code == kCodeBarline))) {
            changed_.push_back({rowEnd, line, atRowEnd->code, false});
            atRowEnd->code = kCodeNone;
        }
        // A plain barline where the system takes the final barline turns final; a cell without
        // a barline gets one (a row without guide barlines); any other barline stays.
        if (ScoreItem* item = BarlineItemOf(column, line)) {
            if (item->code != kCodeBarline) continue;
            changed_.push_back({column, line, item->code, false});
            item->code = kCodeFinalBarline;
        } else if (CellInGrid(column, line)) {
            SetItemAttr(column, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
            changed_.push_back({column, line, kCodeNone, true});
        }
    }
}

ScopedScoreAsStored::~ScopedScoreAsStored() {
    if (!active_) return;
    for (const ChangedBarline& c : changed_) {
        if (c.added) {
            const int32_t number = LocateItemBySlot(c.column, c.line, kSlotBarline);
            if (number > 0) RemoveCellItem(c.column, c.line, number);
        } else if (ScoreItem* item = BarlineItemOf(c.column, c.line)) {
            item->code = c.code;
        }
    }
    gSettingsFloats[kSettingLastLine] = lastLine_;
    RenumberMeasures();
}

ScopedEveryRowStored::ScopedEveryRowStored() { ++gEveryRowStored; }
ScopedEveryRowStored::~ScopedEveryRowStored() { --gEveryRowStored; }

struct KeptNewScoreRows::Rows {
    untouched_rows::NewScoreRows rows;
};

KeptNewScoreRows::KeptNewScoreRows() : rows_(std::make_unique<Rows>(Rows{Remembered()})) {}
KeptNewScoreRows::~KeptNewScoreRows() = default;

void KeptNewScoreRows::PutBack() const { Remembered() = rows_->rows; }

}  // namespace notarion
