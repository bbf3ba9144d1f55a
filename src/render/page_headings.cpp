#include "render/page_headings.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/codec.h"
#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/view_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/voice_playback.h"
#include "platform/msgbox.h"
#include "render/key_time_marks.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/ui_fonts.h"
#include "texts/global_texts.h"
#include "texts/instrument_names.h"

namespace notarion {

namespace {

constexpr int kOptionAuthors = 7;
constexpr int kOptionTitle = 6;
constexpr int kOptionTitleDown = 16;
constexpr int kOptionTitleRight = 17;
constexpr int32_t kHeadingsLine = 17;
constexpr char16_t kHeadingDigitSeven = u'7';
// The title is centred on an estimate of this many twips per code-page byte at zoom 1.
constexpr double kTitleTwipsPerByte = 85.0;
// Gap between a row label's right end and the row head, twips.
constexpr double kLabelGap = 180.0;
constexpr double kLabelSlot = 22.0;
constexpr int32_t kLabelClearOfHandle = 30;  // twips between a row handle and a label right of it
constexpr int32_t kTimbreMarkCount = 40;

bool HeadingOptionOn(int option) { return gPageOptions[static_cast<size_t>(option)] == 0; }

// An author text counts when it is not its label, not "0" and not empty.
bool AuthorFilled(const std::u16string& text, const std::u16string& label) {
    return !text.empty() && text != label && text != u"0";
}

bool gPageTextNoticeShown = false;

// Writes the text from the text position line by line, as the target's own text output does
// with line breaks in it.
// Each line starts at x (twips).
void PrintLines(std::u16string_view text, int32_t x) {
    std::u16string_view rest = text;
    while (true) {
        const size_t end = rest.find_first_of(u"\r\n");
        SetTargetCurrentX(x);
        PrintOnTarget(rest.substr(0, end));
        if (end == std::u16string_view::npos) break;
        const bool crlf = rest[end] == u'\r' && end + 1 < rest.size() && rest[end + 1] == u'\n';
        rest = rest.substr(end + (crlf ? 2 : 1));
        if (rest.empty()) break;
    }
}

void SetFace(std::u16string_view face) { SetTargetFontName(face); }

}  // namespace

namespace {

// One text of the heading as it is drawn: where, in which face and size.
struct HeadingText {
    std::u16string text;
    std::u16string face;
    float size = 0;
    int32_t x = 0, y = 0;
};

// Makes the title smaller where it is wider than the type area, so that it fits between the
// margins, and moves it in where it would run past one of them. The target's font must be the
// title's.
void KeepWithinPaper(HeadingText& t) {
    const double left = gZoomedMarginLeft;
    const double right = static_cast<double>(gZoomedPaperWidth) - gZoomedMarginRight;
    const double room = right - left;
    double width = TargetTextWidth(t.text);
    // A face's widths do not shrink quite in step with its size: made smaller again until it fits.
    for (int tries = 0; room > 0 && width > room && tries < 8; ++tries) {
        t.size = static_cast<float>(t.size * room / width * (tries == 0 ? 1.0 : 0.98));
        SetTargetFontSize(t.size);
        width = TargetTextWidth(t.text);
    }
    if (t.x + width > right) t.x = RoundToLong(right - width);
    if (t.x < left) t.x = RoundToLong(left);
}

// Measures author texts for their line breaks in one way for every target and zoom: on the glyph
// cache's picture, at four times the text's size at zoom 1, where the screen's whole pixels
// hardly change a text's width, in twips at zoom 1. The screen at each zoom, the preview and the
// printer measure a text a little differently (by up to a few hundredths, wider or narrower),
// and a line that just fits on one of them may not on another: measured here they all break it
// at the same words. Without the glyph cache's picture the current target measures.
class WrapMeasure {
public:
    WrapMeasure(std::u16string_view face, float points)
        : device_(gPic5 != nullptr ? gPic5 : CurrentTarget()), zoom_(gZoom > 0 ? gZoom : 1.0) {
        if (device_ == nullptr) return;
        kept_ = device_->Font();
        const double scale = device_ == gPic5 ? kMeasureScale / zoom_ : 1.0;
        device_->SetFont(FontSpec{std::u16string(face), points * scale, false, false});
        scale_ = device_->TwipsPerPixelX() / scale;
    }
    ~WrapMeasure() {
        if (device_ != nullptr) device_->SetFont(kept_);
    }
    WrapMeasure(const WrapMeasure&) = delete;
    WrapMeasure& operator=(const WrapMeasure&) = delete;
    // Width in zoomed twips of the text as this measure finds it.
    double Width(std::u16string_view text) const { return device_ != nullptr ? device_->TextWidth(text) * scale_ : 0.0; }

private:
    static constexpr double kMeasureScale = 4;
    OutputDevice* device_;
    double zoom_;
    double scale_ = 0;
    FontSpec kept_;
};

// The share of the room up to the right margin a wrapped line takes as `WrapMeasure` finds it:
// the rest keeps the line within the margin where a target draws it a little wider.
constexpr double kWrapRoomShare = 0.98;

// The lines of an author text that starts at x: as many as it takes for none to run past the
// right margin, each broken at its last blank that fits, else between two characters. Where less
// than six wide characters fit after x, the text starts further left. Measured by `measure`, so
// that every target breaks the text at the same places.
std::vector<std::u16string> WrapToMargin(const std::u16string& text, int32_t& x, const WrapMeasure& measure) {
    const double right = static_cast<double>(gZoomedPaperWidth) - gZoomedMarginRight;
    const double least = 6 * measure.Width(u"長");
    if (right - x < least) x = RoundToLong(std::max<double>(gZoomedMarginLeft, right - least));
    const double room = (right - x) * kWrapRoomShare;
    std::vector<std::u16string> lines;
    std::u16string rest = text;
    while (!rest.empty()) {
        if (measure.Width(rest) <= room) {
            lines.push_back(rest);
            break;
        }
        size_t fit = 1;
        while (fit < rest.size() && measure.Width(std::u16string_view(rest).substr(0, fit + 1)) <= room) ++fit;
        const size_t blank = rest.find_last_of(u' ', fit);
        const size_t cut = blank != std::u16string::npos && blank > 0 && blank <= fit ? blank : fit;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == u' ') rest.erase(0, 1);
    }
    return lines;
}

// The heading of the current page: the lyricist and composer lines (on the page that begins
// with the first shown row) and the title (on page 0), each when its page option is ticked.
// Leaves the target in the last text's face and size.
std::vector<HeadingText> HeadingTexts() {
    std::vector<HeadingText> out;
    const double z = gZoom;
    if (HeadingOptionOn(kOptionAuthors) && gPageFirstLine == 0) {
        const float s = gZoomedAuthorFont.size * gFontZoom;
        SetFace(gZoomedAuthorFont.face);
        SetTargetFontSize(s);
        const int32_t x = ColumnToX(gEndColumn - 9, kHeadingsLine);
        const double h = MeasureCharHeightInFont(gZoomedAuthorFont.face, s, kHeadingDigitSeven);
        const double top = 195 * z + gZoomedMarginTop + gPageShiftY + gZoomedAuthorTop;
        // An author's text wrapped to the paper from `x`, its lines a line apart from `from` down,
        // added to `into`; how many lines it took.
        const auto wrapped = [&](const std::u16string& text, double from, std::vector<HeadingText>& into) {
            int32_t at = x;
            const WrapMeasure measure(gZoomedAuthorFont.face, s);
            const std::vector<std::u16string> lines = WrapToMargin(text, at, measure);
            for (size_t k = 0; k < lines.size(); ++k)
                into.push_back({lines[k], gZoomedAuthorFont.face, s, at, RoundToLong(from + 1.2 * h * k)});
            return lines.size();
        };
        // The lyricist's line, then the composer's a line lower; a text too long for the paper
        // goes on in lines below its first, and the composer's below the lyricist's last. The
        // composer's lines are drawn first.
        std::vector<HeadingText> lyricistLines;
        double next = top + 1.2 * h;
        if (AuthorFilled(gLyricistText, gLabelLyricist)) {
            const size_t taken = wrapped(gLyricistText, top, lyricistLines);
            next = top + 1.2 * h * static_cast<double>(std::max<size_t>(1, taken));
        }
        if (AuthorFilled(gComposerText, gLabelComposer)) wrapped(gComposerText, next, out);
        out.insert(out.end(), lyricistLines.begin(), lyricistLines.end());
    }
    if (HeadingOptionOn(kOptionTitle) && gCurrentPage == 0) {
        const std::u16string& title = gScoreTitle;
        // Summed as reals: a score file can store any Long as the title's offset.
        const int32_t y = RoundToLong(static_cast<double>(gPageOptions[kOptionTitleDown]) + gZoomedTitleTop +
                                      gPageShiftY + gZoomedMarginTop);
        const double x0 = ColumnToX(RoundToLong((gEndColumn - gFirstNoteColumn) / 2.0), kHeadingsLine);
        const int32_t bytes = CodePageByteLength(title);
        const int32_t x = RoundToLong(z * gPageOptions[kOptionTitleRight] + x0 - 2 * kTitleTwipsPerByte * z * bytes / 2);
        const float size = gZoomedTitleFont.size * gFontZoom;
        SetTargetFontSize(size);
        SetFace(gZoomedTitleFont.face);
        HeadingText t{title, gZoomedTitleFont.face, size, x, y};
        KeepWithinPaper(t);
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

void DrawScoreHeadings() {
    for (const HeadingText& t : HeadingTexts()) {
        SetTargetFontSize(t.size);
        SetFace(t.face);
        PrintStringAt(t.x, t.y, t.text);
    }
}

std::vector<HeadingBox> MeasureHeadingBoxes() {
    std::vector<HeadingBox> boxes;
    OutputDevice* target = CurrentTarget();
    if (target == nullptr) return boxes;
    const FontSpec kept = target->Font();
    // Measured for the first page whichever page is drawn: the first row is placed by it.
    const int32_t keptPage = gCurrentPage, keptFirst = gPageFirstLine;
    gCurrentPage = 0;
    gPageFirstLine = 0;
    const double z = gZoom > 0 ? gZoom : 1.0;
    const double top = static_cast<double>(gZoomedMarginTop) + gPageShiftY;
    const double tpp = target->TwipsPerPixelY();
    for (const HeadingText& t : HeadingTexts()) {
        SetTargetFontSize(t.size);
        SetFace(t.face);
        const double width = TargetTextWidth(t.text);
        double inkTop = 0, inkBottom = 0;
        TargetInkRows(t.text, inkTop, inkBottom);
        const double bottom = inkBottom > inkTop ? inkBottom : target->TextHeight(t.text) * tpp;
        // Whole sixty-twips steps, so that the screen, the preview and the printer, measuring
        // with their own pixels, find the same place.
        boxes.push_back({t.x / z, (t.x + width) / z, std::ceil((t.y + bottom - top) / z / 60.0) * 60.0});
    }
    gCurrentPage = keptPage;
    gPageFirstLine = keptFirst;
    if (const HeadMarksBox tempo = StaffTempoBox(); tempo.right > tempo.left) {
        boxes.push_back({tempo.left / z, tempo.right / z, std::ceil((tempo.bottom - top) / z / 60.0) * 60.0});
    }
    target->SetFont(kept);
    return boxes;
}

void ResetPageTextNotice() { gPageTextNoticeShown = false; }

void DrawPageFreeText() {
    if (gDrawingToPrint == 0) ResetPageTextNotice();
    SetTargetCurrentX(0);
    SetTargetCurrentY(0);
    if (gCurrentPage < 0) return;
    const auto& pages = gPageTable;
    const PageRecord& p = pages[gCurrentPage];
    if (p.freeTextSize != 0) SetTargetFontSize(p.freeTextSize * gFontZoom);
    if (!p.freeTextFont.empty()) SetFace(p.freeTextFont);
    if (p.freeTextBold != 0) SetTargetFontBold(true);
    if (p.freeTextItalic != 0) SetTargetFontItalic(true);
    if (!p.freeText.empty()) {
        if (gDrawingToPrint == 1 && !gPageTextNoticeShown) {
            gPageTextNoticeShown = true;
            ShowMessage(gMsgPageTextPrintNotice);
        }
        // The text's origin is the page's top-left corner, where the page-text window's box
        // begins: a line typed at a place in that window stands at the same place on the page.
        // Its own line breaks and blanks place it; text typed near the paper's edge is not moved
        // in (the notice above warns about printing it).
        SetTargetCurrentX(0);
        SetTargetCurrentY(0);
        PrintLines(p.freeText, 0);
    }
    SetTargetFontItalic(false);
    SetTargetFontBold(false);
}

void DrawRowVoiceLabel(int32_t line, int32_t shownRow) {
    std::vector<std::u16string> labels;
    if (line >= 0 && line < gVoiceCount && line < kTimbreMarkCount && !gTimbreMarkTexts[line].empty()) {
        labels.push_back(gTimbreMarkTexts[line]);
    }
    if (line >= gLineLayouts.FirstIndex()) {
        const auto& layouts = gLineLayouts;
        if (!layouts[line].text.empty()) labels.push_back(layouts[line].text);
    }
    if (labels.empty()) return;
    SetFace(gDefaultFontName);
    SetTargetFontSize(gZoomedExtraFont.size * gFontZoom);
    double y = LineSlotToY(0, kLabelSlot, shownRow);
    for (const std::u16string& text : labels) {
        // The label ends a gap before the row head by its width as drawn here: the main window's
        // own font (a fixed size) is narrower than the zoomed label, which then ran into the
        // row's first note.
        const double w = TargetTextWidth(text);
        double x = ColumnToX(gFirstColumn, line) - w - kLabelGap * gZoom;
        // On the screen the row's handle stands at the left of the row: a label too long for the
        // room before the head starts right of the handle instead of under it, taking from the
        // gap. The printed page has no handles.
        if (gDrawingToPrint == 0) x = std::max(x, static_cast<double>(kRowHandleLeft + kRowHandleWidth + kLabelClearOfHandle));
        PrintStringAt(RoundToLong(x), RoundToLong(y), text);
        // A second label stands one text line lower instead of over the first.
        if (OutputDevice* t = CurrentTarget()) y += t->TextHeight(text) * t->TwipsPerPixelY();
    }
}

std::u16string VoiceInstrumentLabel(int32_t voice) {
    if (voice < 0 || voice >= kPlaybackVoices) return {};
    const int32_t program = gVoiceProgram[voice];
    const bool drum = gVoicePercussion[voice] != 0;
    const std::vector<std::u16string>& list = drum ? DrumKitNames() : MelodicInstrumentNames();
    const int32_t index = drum ? program - kFirstDrumListKey : program;
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return {};
    const std::u16string& entry = list[static_cast<size_t>(index)];
    const size_t dash = entry.find(u'-');
    return dash == std::u16string::npos ? entry : entry.substr(dash + 1);
}

void DrawRowInstrumentName(int32_t column, int32_t line, double slot, int32_t shownRow) {
    DrawRowTimeSignatureText(column, shownRow, line);
    if (gShowTimbre == 0 || !CellInGrid(column, line)) return;
    const int32_t voice = VoiceOfLine(line);
    if (std::as_const(gCellGrid)(column, line).measureIndex != 0 &&
        voice >= 0 && voice < kPlaybackVoices &&
        GetMeasureVoiceProgram(column, line) == gVoiceProgram[voice]) {
        return;  // the instrument did not change
    }
    SetTargetFontSize(gZoomedPageNumberFont.size * gFontZoom);
    SetFace(gDefaultFontName);
    const std::u16string name = VoiceInstrumentLabel(voice);
    if (!name.empty()) PrintStringAt(ColumnToX(column + 1, line), LineSlotToY(0, slot, shownRow), name);
    SetFace(kBaseMusicFace);
}

}  // namespace notarion
