/*
 * Re-spaces a verse by adding or removing blanks until its wide characters stand under the notes
 * that take them. AlignVerseOfBox cuts the box text into verses and hands the chosen one to
 * AlignLyricText. That first has CollectSyllableColumns scan the score row, with NoteArcRole
 * telling where arcs open and close, and then compares each syllable with its column in
 * gSyllableColumns. The table is shared and holds only the row scanned last, so it must be
 * refilled before another row is aligned.
 */
#include "model/lyric_align.h"

#include <algorithm>

#include "base/numeric.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/text_helpers.h"

namespace notarion {

int32_t gLyricCaretLine = 0;
int32_t gLyricCaretColumn = 0;
std::vector<int32_t> gSyllableColumns;

namespace {

// An item with this code restarts the syllable count of a row.
constexpr int32_t kCodeSyllableRestart = 1017;
// Verses of one lyric text box.
constexpr int32_t kVerseCount = 10;

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// A character outside ASCII takes a whole column, like a double-byte character of the Chinese
// code page.
bool IsWide(char16_t c) { return c >= 0x80; }

// A list number of 0 means the cell has no items, whatever its itemCount holds.
int32_t ItemCountOf(int32_t column, int32_t line) {
    const ScoreCell& cell = gCellGrid(column, line);
    return cell.listNumber == 0 ? 0 : cell.itemCount;
}

// The role of one 3-character tag of a numbered note's arc marks.
int32_t RoleOfJianpuTag(std::u16string_view tag) {
    if (tag == u"~YT" || tag == u"~AT") return 1;
    if (tag == u"~YW" || tag == u"~AW") return -1;
    return 0;
}

}  // namespace

void GetTextBoxCaret(std::u16string_view text, int32_t offset, int32_t& line, int32_t& column) {
    // A negative offset counts as 0 and one past the end as the end of the text.
    const size_t caret = std::min(static_cast<size_t>(std::max(offset, 0)), text.size());
    int32_t lineIndex = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < caret; ++i) {
        if (text[i] == u'\n') {
            ++lineIndex;
            lineStart = i + 1;
        } else if (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')) {
            ++lineIndex;
            lineStart = i + 1;
        }
    }
    line = lineIndex + 1;
    column = static_cast<int32_t>(caret - lineStart) + 1;
}

bool IsFullWidthPunctuation(char16_t c) {
    static constexpr std::u16string_view kMarks = u"　，《！》。、？“”‘’：；〗〖【】";
    return kMarks.find(c) != std::u16string_view::npos;
}

// Ends are tested after starts, so a text holding both kinds of marker gives -1.
int32_t StaffArcRoleOfItem(int32_t column, int32_t item, int32_t line) {
    const std::u16string text = GetItemText(column, line, item, ByNumber(kAttrText));
    int32_t role = 0;
    ArcMarkerFields fields;
    if (ParseArcMarker(text, kSlurHeadKind, fields)) role = 1;
    if (ParseArcMarker(text, kTieHeadKind, fields)) role = 1;
    if (ParseArcMarker(text, kSlurTailKind, fields)) role = -1;
    if (ParseArcMarker(text, kTieTailKind, fields)) role = -1;
    return role;
}

int32_t NoteArcRole(int32_t column, int32_t line) {
    if (!CellInGrid(column, line)) return 0;
    const bool staff = IsStaffVoiceRow(line);
    int32_t role = 0;
    for (int32_t n = 1, count = ItemCountOf(column, line); n <= count; ++n) {
        const int32_t code = GetItemCode(column, line, n, ByNumber(kAttrCode));
        if (staff) {
            const bool noteWithText =
                code == kCodeStaffNote && !GetItemText(column, line, n, ByNumber(kAttrText)).empty();
            if (noteWithText || code == kCodeSlurStart || code == kCodeSlurEnd)
                role = StaffArcRoleOfItem(column, n, line);
            continue;
        }
        if (code == kCodeSlurStart || code == kCodeTieStart) {
            role = 1;
        } else if (code == kCodeSlurEnd || code == kCodeTieEnd) {
            role = -1;
        } else if (code == kCodeJianpuNote) {
            const std::u16string marks = GetItemText(column, line, n, ByNumber(kAttrText));
            if (marks.empty()) continue;
            for (size_t place = 0; place < 3; ++place) {
                // Up to three marks stand side by side at a fixed width, and only the first three
                // characters of each are compared. A place without an arc tag leaves the role
                // found so far.
                const size_t at = place * kJianpuMarkWidth;
                if (at + 3 > marks.size()) break;
                const int32_t r = RoleOfJianpuTag(std::u16string_view(marks).substr(at, 3));
                if (r != 0) role = r;
            }
        }
    }
    return role;
}

void CollectSyllableColumns(int32_t line) {
    gSyllableColumns.clear();
    size_t counter = 0;
    bool inArc = false;
    int32_t depth = 0;
    for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        for (int32_t n = 1, count = ItemCountOf(c, line); n <= count; ++n)
            if (GetItemCode(c, line, n, ByNumber(kAttrCode)) == kCodeSyllableRestart) counter = 0;
        // The note is counted before its own arc role is applied, so the note that opens an arc
        // still takes a syllable and the one that closes it does not. With notes in columns 1, 3,
        // 5 and 7 and an arc from 3 to 5, the table becomes 1, 3, 7.
        if (!inArc && CellHasSoundingNote(c, line)) {
            ++counter;
            // After a restart the count runs through entries that already exist and overwrites
            // them, so the table grows only when the count passes its size.
            if (gSyllableColumns.size() < counter) gSyllableColumns.resize(counter, 0);
            gSyllableColumns[counter - 1] = c - gFirstNoteColumn + 1;
        }
        const int32_t role = NoteArcRole(c, line);
        if (role == 1) {
            inArc = true;
            ++depth;
        } else if (role == -1) {
            --depth;
            // Nested arcs count as one: syllables resume only when the outermost has ended.
            if (depth == 0) inArc = false;
        }
    }
}

std::u16string AlignLyricText(int32_t line, std::u16string_view source) {
    std::u16string text(source);
    if (text.empty()) return text;
    CollectSyllableColumns(line);
    // Each pass scans from the start and stops at the first syllable it moves. Moving a
    // syllable changes nothing before it and every move brings it closer to its column, so the
    // passes end; the bound only guards against a table that would say otherwise.
    const size_t maxPasses = 4 * (text.size() + 1) * (gSyllableColumns.size() + 1) + 64;
    for (size_t pass = 0; pass < maxPasses; ++pass) {
        // Width passed so far in columns: half for an ASCII character, one for a wide character.
        double x = 0;
        size_t syllable = 0;
        bool moved = false;
        for (size_t k = 0; k < text.size() && !moved; ++k) {
            const char16_t c = text[k];
            // The high half has already counted the full column, so a surrogate pair is one
            // syllable.
            if (IsLowSurrogate(c) && k > 0 && IsHighSurrogate(text[k - 1])) continue;
            if (!IsWide(c)) {
                x += 0.5;
                continue;
            }
            x += 1;
            // Punctuation takes up its column but uses no note, so the next syllable still gets
            // the next table entry.
            if (IsFullWidthPunctuation(c)) continue;
            // A target of 0 means no note is left for this syllable; neither branch below then
            // moves it.
            const int32_t target =
                syllable < gSyllableColumns.size() ? gSyllableColumns[syllable] : 0;
            ++syllable;
            const int32_t at = static_cast<int32_t>(Int(x));
            // The text helpers take 1-based positions, hence k + 1.
            const int32_t position = static_cast<int32_t>(k) + 1;
            if (target > at) {
                // A syllable in column 1 whose note is in column 3 asks for two blanks; the next
                // pass measures it again.
                InsertBlanks(text, position, target - at);
                moved = true;
            } else if (target != 0 && target < at) {
                size_t blanks = 0;
                while (blanks < k && text[k - 1 - blanks] == u' ') ++blanks;
                // Each blank is only half a column wide, so taking at most at - target of them
                // cannot carry the syllable left of its note. From column 6 towards 4, two blanks
                // bring it to 5, and a later pass takes the rest.
                const size_t take = std::min(blanks, static_cast<size_t>(at - target));
                // With no blank to take, the scan goes on, so later syllables can still be
                // aligned.
                if (take > 0) {
                    DeleteBeforePosition(text, position, static_cast<int32_t>(take));
                    moved = true;
                }
            }
        }
        // A pass that moves nothing has found every syllable either in place or unable to move.
        if (!moved) break;
    }
    return text;
}

std::u16string AlignVerseOfBox(int32_t line, std::u16string_view boxText, int32_t caretLine) {
    // The verses and the line breaks after them, as they stand.
    std::vector<std::u16string> verses(1), breaks(1);
    // Each verse keeps its own break at the same index, CR LF as one, and the last verse has an
    // empty one. Joining the pairs therefore restores the box text exactly, apart from the aligned
    // verse.
    for (size_t i = 0; i < boxText.size(); ++i) {
        const char16_t c = boxText[i];
        if (c == u'\r' || c == u'\n') {
            std::u16string lineBreak(1, c);
            if (c == u'\r' && i + 1 < boxText.size() && boxText[i + 1] == u'\n') {
                lineBreak.push_back(u'\n');
                ++i;
            }
            breaks.back() = lineBreak;
            verses.emplace_back();
            breaks.emplace_back();
        } else {
            verses.back().push_back(c);
        }
    }
    // Caret lines count from 1, so the reset value 0 gives index -1 and leaves the text unchanged.
    const int32_t index = caretLine - 1;
    if (index >= 0 && index < kVerseCount && static_cast<size_t>(index) < verses.size())
        verses[static_cast<size_t>(index)] =
            AlignLyricText(line, verses[static_cast<size_t>(index)]);
    std::u16string out;
    for (size_t v = 0; v < verses.size(); ++v) out += verses[v] + breaks[v];
    return out;
}

void ResetLyricAlignment() {
    gLyricCaretLine = 0;
    gLyricCaretColumn = 0;
    gSyllableColumns.clear();
}

}  // namespace notarion
