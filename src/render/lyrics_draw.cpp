#include "render/lyrics_draw.h"

#include <algorithm>
#include <limits>

#include "base/codec.h"
#include "base/numeric.h"
#include "layout/layout_params.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "model/score_store.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

// Page options of the lyric placement, twips.
constexpr int kOptionLyricDown = 14;
constexpr int kOptionLyricRight = 15;
constexpr int kOptionVerseSpacing = 21;
// The splitting looks at most this many line breaks.
constexpr int kMaxVerseSplits = 11;
// The standard lyric size, which the screen writes one point smaller in the interface face.
constexpr float kStandardLyricPoints = 10.0f;
constexpr char16_t kLyricDigitSeven = u'7';

}  // namespace

std::vector<std::u16string> SplitLyricVerses(std::u16string_view text) {
    std::vector<std::u16string> verses;
    std::u16string_view s = text;
    for (int k = 0; k < kMaxVerseSplits; ++k) {
        const size_t cr = s.find(u'\r');
        if (cr == std::u16string_view::npos) {
            verses.emplace_back(s);
            break;
        }
        verses.emplace_back(s.substr(0, cr));
        s = s.substr(std::min(s.size(), cr + 2));  // the CR and the LF after it
        if (s.find(u'\r') == std::u16string_view::npos) {
            verses.emplace_back(s);
            break;
        }
    }
    return verses;
}

double LyricCharacterAdvance(char16_t ch) {
    return CodePageByteLength(std::u16string_view(&ch, 1)) >= 2 ? 1.0 : 0.5;
}

void DrawLineLyrics(int32_t shownRow, int32_t line) {
    if (gLyricsOff == 1) return;
    const std::u16string uiFace = gDefaultFontName;
    const float fz = gFontZoom;
    const float lyricPoints = gZoomedLyricFont.size;
    SetTargetFontSize(fz * lyricPoints);
    SetTargetFontName(uiFace);
    const auto& lyricTexts = gLyricTexts;  // reading never grows the table
    const bool hasText = line >= lyricTexts.FirstIndex() && line <= lyricTexts.LastIndex();
    const std::vector<std::u16string> verses = SplitLyricVerses(hasText ? lyricTexts[line] : u"");

    float e = fz * lyricPoints;
    if (gPic0 != nullptr && gPic0->Font().face == uiFace && lyricPoints == kStandardLyricPoints) {
        SetTargetFontSize(fz * lyricPoints - 1);
        e = (lyricPoints - 1) * fz;
    } else {
        SetTargetFontSize(fz * lyricPoints);
        SetTargetFontName(gZoomedLyricFont.face);
    }
    SetTargetFontBold(gZoomedLyricFont.bold != 0);

    // Every verse is placed character by character, each under its note column, at every zoom
    // and on every target: written as one string, the font's own advances would drift away from
    // the columns, and the screen at one zoom would differ from the others and from the print.
    const size_t drawn = std::min<size_t>(verses.size(), kDrawnLyricVerses);
    for (size_t k = 0; k < drawn; ++k) {
        const std::u16string& verse = verses[k];
        // Lower than their own place where the row's notes reach down into it.
        const int32_t y = RoundToLong(LineSlotToY(0, gLyricBoxSlot, shownRow) + LyricsDrop(line) +
                                      gZoom * static_cast<double>(k) * gPageOptions[kOptionVerseSpacing] +
                                      gPageOptions[kOptionLyricDown]);
        double xc = gFirstNoteColumn;
        // Where the half-width characters written so far end: a letter (or blank) whose half
        // column begins before that stands after it instead, so that the letters of a word
        // wider than its half columns do not overprint each other. A full-width character
        // keeps its column, and the one after it its own.
        double written = -std::numeric_limits<double>::infinity();
        for (const char16_t ch : verse) {
            const std::u16string_view text(&ch, 1);
            const bool halfWidth = LyricCharacterAdvance(ch) < 1.0;
            const double w = MeasureCharWidthInFont(gZoomedLyricFont.face, e, kLyricDigitSeven);
            const double x = std::max(ColumnToXReal(xc, line) + gPageOptions[kOptionLyricRight] - w, written);
            if (ch != u' ') PrintStringAt(RoundToLong(x), y, text);
            written = halfWidth ? x + TargetTextWidth(text) : -std::numeric_limits<double>::infinity();
            xc += LyricCharacterAdvance(ch);
        }
    }

    if (gPic0 != nullptr) {
        FontSpec f = gPic0->Font();
        f.bold = false;
        gPic0->SetFont(f);
    }
    if (gDrawingToPrint == 1) SetTargetFontBold(false);
}

}  // namespace notarion
