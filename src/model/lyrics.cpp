#include "model/lyrics.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "model/element_codes.h"

namespace notarion {

namespace {

constexpr int kLyricSlot = 48;
constexpr int kLyricVerseCount = 10;

bool IsLyricHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLyricLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One character of a text: its units (a surrogate pair stays whole) and its value in the
// Chinese code page as a signed 16-bit number (1 to 127 single-byte, negative double-byte).
struct LyricChar {
    std::u16string units;
    int32_t ansi;
};

std::vector<LyricChar> SplitChars(const std::u16string& text) {
    std::vector<LyricChar> out;
    for (size_t i = 0; i < text.size(); ++i) {
        LyricChar c{std::u16string(1, text[i]), text[i] < 0x80 ? static_cast<int32_t>(text[i]) : -1};
        if (IsLyricHighSurrogate(text[i]) && i + 1 < text.size() && IsLyricLowSurrogate(text[i + 1]))
            c.units.push_back(text[++i]);
        out.push_back(std::move(c));
    }
    return out;
}

void PlaceChar(double x, int32_t slot, int32_t line, const std::u16string& c) {
    const int32_t column = static_cast<int32_t>(Int(x));
    if (!CellInGrid(column, line)) return;
    SetItemAttr(column, line, slot, kAttrCode, kCodeLyric);
    SetItemAttr(column, line, slot, kAttrText, GetItemText(column, line, slot, kAttrText) + c);
}

void ReportOverflow(const std::u16string& verse) {
    ShowMessage(gMsgLyricsMayBeLost + u"\r“" + verse + u"”\r" + gMsgLyricsLineBreakHint);
}

// Verses separated by CR LF, CR or LF; at most ten, later text dropped.
std::vector<std::u16string> SplitVerses(const std::u16string& text) {
    std::vector<std::u16string> verses(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (verses.size() == kLyricVerseCount) break;
            verses.emplace_back();
        } else {
            verses.back().push_back(c);
        }
    }
    verses.resize(kLyricVerseCount);
    return verses;
}

}  // namespace

GrowableTable<std::u16string, -10> gLyricTexts(kInitialLastLine + 32);

std::u16string& LyricTextOfLine(int32_t line) { return gLyricTexts[line]; }

void ClearLyricTexts() { gLyricTexts.Clear(); }

bool HasVisibleText(const std::u16string& text) {
    for (char16_t c : text)
        if (c != u' ' && c != u'\r' && c != u'\n') return true;
    return false;
}

void ClearLyricCells(int32_t line) {
    if (gLyricAutoAlign == 0) return;
    for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
        if (!CellInGrid(column, line)) continue;
        for (int32_t slot = 47; slot <= 57; ++slot)
            if (LocateItemBySlot(column, line, slot) != 0)
                SetItemAttr(column, line, slot, kAttrText, std::u16string_view{});
    }
}

namespace {

// Spreads a lyric text over a line's note columns: `place(x, slot, character)` for each
// character in the order it is placed, and `overflow(verse)` for each verse that runs past the
// type area.
template <typename Place, typename Overflow>
void SpreadLyricText(const std::u16string& text, Place place, Overflow overflow) {
    const double gridEnd = gEndColumn + 2;
    if (text.find_first_of(u"\r\n") == std::u16string::npos) {
        double x = gFirstNoteColumn;
        bool over = false;
        for (const LyricChar& c : SplitChars(text)) {
            if (c.ansi >= 128 || c.ansi <= 0) {
                if (x < gEndColumn) place(x, kLyricSlot, c.units);
                x += 1;
            } else {
                x += 0.5;
                place(x, kLyricSlot, c.units);  // nothing beyond the grid's last column
            }
            if (x > gridEnd && c.units != u" ") over = true;
        }
        if (x > gridEnd && over) overflow(text);
        return;
    }
    const std::vector<std::u16string> verses = SplitVerses(text);
    for (int v = 0; v < kLyricVerseCount; ++v) {
        if (!HasVisibleText(verses[static_cast<size_t>(v)])) continue;
        double x = gFirstNoteColumn;
        bool over = false;
        for (const LyricChar& c : SplitChars(verses[static_cast<size_t>(v)])) {
            if (x < gEndColumn) place(x, kLyricSlot + v, c.units);
            x += (c.ansi >= 255 || c.ansi <= 0) ? 1.0 : 0.5;
            if (x > gridEnd && c.units != u" ") over = true;
        }
        if (x > gridEnd && over) overflow(verses[static_cast<size_t>(v)]);
    }
}

}  // namespace

void DistributeLyrics(int32_t line) {
    ClearLyricCells(line);
    SpreadLyricText(
        LyricTextOfLine(line),
        [line](double x, int32_t slot, const std::u16string& c) { PlaceChar(x, slot, line, c); },
        [](const std::u16string& verse) { ReportOverflow(verse); });
}

bool LyricTextMatchesCells(int32_t line, const std::u16string& text) {
    // What a distribution would leave in each lyric slot of each column: the cleared slots
    // empty, the placed characters joined.
    constexpr int32_t kFirstCleared = kLyricSlot - 1, kLastCleared = kLyricSlot + kLyricVerseCount - 1;
    const int32_t columns = std::max(gEndColumn - gFirstColumn + 1, 0);
    std::vector<std::u16string> spread(static_cast<size_t>(columns) * (kLastCleared - kFirstCleared + 1));
    const auto at = [&](int32_t column, int32_t slot) -> std::u16string& {
        return spread[static_cast<size_t>(column - gFirstColumn) * (kLastCleared - kFirstCleared + 1) +
                      static_cast<size_t>(slot - kFirstCleared)];
    };
    bool inside = true;
    SpreadLyricText(
        text,
        [&](double x, int32_t slot, const std::u16string& c) {
            const auto column = static_cast<int32_t>(Int(x));
            if (!CellInGrid(column, line)) return;
            if (column < gFirstColumn || column > gEndColumn) {
                inside = false;  // a character the cells past the type area would take
                return;
            }
            at(column, slot) += c;
        },
        [](const std::u16string&) {});
    if (!inside) return false;
    for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
        if (!CellInGrid(column, line)) continue;
        for (int32_t slot = kFirstCleared; slot <= kLastCleared; ++slot) {
            const std::u16string& wanted = at(column, slot);
            if (LocateItemBySlot(column, line, slot) == 0) {
                if (!wanted.empty()) return false;
                continue;
            }
            if (GetItemText(column, line, slot, kAttrText) != wanted) return false;
            if (!wanted.empty() && GetItemAttr(column, line, slot, kAttrCode) != kCodeLyric) return false;
        }
    }
    return true;
}

void DistributeLyricsUnlessInCells(int32_t line) {
    if (!LyricTextMatchesCells(line, LyricTextOfLine(line))) DistributeLyrics(line);
}

void DistributeAllLyrics() {
    if (gLyricAutoAlign == 0) return;
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line) DistributeLyrics(line);
}

void CollectLyricsFromCells(int32_t line) {
    std::u16string text;
    for (int32_t slot = kLyricSlot; slot < kLyricSlot + kLyricVerseCount; ++slot) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            const std::u16string r = CellInGrid(column, line) ? GetItemText(column, line, slot,
                kAttrText)
                                                              : std::u16string();
            if (r.empty()) {
                const std::u16string before = CellInGrid(column - 1, line)
                                                  ? GetItemText(column - 1, line, slot, kAttrText)
                                                  : std::u16string();
                text += AnsiByteLength(before) <= 2 ? u"  " : u" ";
            } else {
                text += r;
            }
        }
        text += u"\r\n";
    }
    LyricTextOfLine(line) = text;
}

namespace {

std::u16string SyllablesOf(std::u16string text) {
    std::erase_if(text, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
    return text;
}

}  // namespace

void CollectLyricsKeepingTypedVerse(int32_t line) {
    const std::u16string typed = LyricTextOfLine(line);
    // The cells hold the text as it stands: it stays in the form it was typed (or read) in.
    if (LyricTextMatchesCells(line, typed)) return;
    CollectLyricsFromCells(line);
    const std::u16string typedSyllables = SyllablesOf(typed);
    if (typedSyllables.empty() || typedSyllables == SyllablesOf(LyricTextOfLine(line))) return;
    LyricTextOfLine(line) = typed;
    DistributeLyrics(line);
}

void CollectAllLyricsFromCells() {
    if (gLyricAutoAlign == 0 || gLyricEntryView == 1) return;
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line) {
        // A line whose syllables did not move (one without lyrics too) keeps its text as it was
        // typed: the edit did not change it, and its step records nothing of it.
        if (LyricTextMatchesCells(line, LyricTextOfLine(line))) continue;
        std::u16string before = LyricTextOfLine(line);
        CollectLyricsFromCells(line);
        if (LyricTextOfLine(line) == before || !UndoStepOpen()) continue;
        // The block edit that asked for the rebuild keeps the text as it was, so that undoing
        // it gives back the lyric as typed (recording the line's first cell keeps its text).
        std::swap(LyricTextOfLine(line), before);
        RecordCellForUndo(gFirstColumn, line);
        LyricTextOfLine(line) = std::move(before);
    }
}

}  // namespace notarion
