/*
 * Moves the page layout values between three sets of globals: committed ones are copied to working
 * ones and back, and the zoomed ones are derived from the committed. The zoomed set is computed
 * afresh from the committed set, so repeated zoom changes do not pile up rounding. gZoom, and
 * gPaperScale for the line widths, have to be set before that computation. ReplaceMissingFonts
 * goes after it, because it edits the zoomed faces that ComputeZoomedFonts writes.
 */
#include "layout/layout_params.h"

#include <utility>
#include <vector>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "model/line_tables.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

// A Long length times the zoom, computed in floating point and rounded once.
int32_t Zoomed(int32_t value) {
    // Half to even matters at exact halves: the default type area height 16115 at zoom 1.5 is
    // 24172.5 and becomes 24172, not 24173.
    return RoundToLong(static_cast<double>(value) * static_cast<double>(gZoom));
}

// An Integer metric: converted to Single, times the zoom, rounded to an Integer.
int16_t ZoomedInteger(int16_t value) {
    // The rounded result has to fit 16 bits; a metric of 3060 reaches the limit of 32767 at a zoom
    // of about 10.7.
    return static_cast<int16_t>(RoundHalfEven(static_cast<float>(value) * gZoom));
}

}  // namespace

void InitLayoutZoom() {
    gZoom = 1.0f;
    gClefWidth = 120;
    gStaffHeadMarks = {};  // measured again by the next redraw
}

// The type area width and the left margin are each held twice, and both copies get the same value
// here.
void SetDefaultPageGeometry() {
    gSavedPaperWidth = 11910;
    gSavedPaperHeight = 16845;
    gSavedTypeAreaWidth = 10375;
    gSavedTypeAreaWidthCopy = 10375;
    gSavedTypeAreaHeight = 16115;
    gSavedMarginTop = 1160;
    gSavedMarginBottom = 1245;
    gSavedMarginLeft = 690;
    gSavedMarginLeftCopy = 690;
    gSavedMarginRight = 690;
}

// The column values belong together: notes run from column 3 to column 56, the one before
// endColumn 57, which makes the 54 of notesPerRow.
LayoutMetrics BuiltInLayoutMetrics() {
    return LayoutMetrics{
        .firstColumn = 2,
        .firstNoteColumn = 3,
        .firstNoteColumnReal = 3.0f,
        .endColumn = 57,
        .noteSpacingX = 180,
        .noteSpacingY = 60,
        .metric3060 = 3060,
        .metric1020 = 1020,
        .firstRowTop = 2580,
        .metric1200 = 1200,
        .titleTop = 100,
        .scoreTop = 1000,
        .authorTop = 580,
        .tempoTop = 1100,
        .keyTop = 580,
        .titleTopAlt = 2160,
        .lineSpacing = 1440,
        .pageNumberBottom = 1040,
        .notesPerRow = 54,
    };
}

void SetDefaultLayoutMetrics() {
    gDefaultMetrics = BuiltInLayoutMetrics();
    gSavedMetrics = gDefaultMetrics;
    // Uses the current gZoom, so the zoom has to be set first; the other zoomed metrics keep their
    // old values until ComputeZoomedLayoutMetrics runs.
    gZoomedLineSpacing = Zoomed(1440);
}

void CopyCommittedMetricsToWorking() { gWorkMetrics = gSavedMetrics; }

void CopyCommittedPageToWorking() { gWorkPage = gSavedPage; }

void CopyCommittedFontsToWorking() {
    // Roles count from 1, so entry 0 is not copied.
    for (int role = 1; role <= kFontRoleCount; ++role) gWorkFonts[role] = gSavedFonts[role];
}

void CopyAllCommittedToWorking() {
    CopyCommittedMetricsToWorking();
    CopyCommittedPageToWorking();
    CopyCommittedFontsToWorking();
}

void CommitWorkingMetrics() {
    // Kept because the assignment below replaces the whole struct, and the old first columns are
    // needed when the working ones are 0.
    const LayoutMetrics before = gSavedMetrics;
    gSavedMetrics = gWorkMetrics;
    // The first columns are committed only when set.
    if (gWorkFirstColumn == 0) gSavedFirstColumn = before.firstColumn;
    if (gWorkFirstNoteColumn == 0) gSavedFirstNoteColumn = before.firstNoteColumn;
    if (gWorkFirstNoteColumnReal == 0.0f) gSavedFirstNoteColumnReal = before.firstNoteColumnReal;
}

// Copies the page whole, with no test for unset values: a zero length or an empty paper name is
// committed too.
void CommitWorkingPage() { gSavedPage = gWorkPage; }

void CommitWorkingFonts() {
    for (int role = 1; role <= kFontRoleCount; ++role) {
        // An empty face marks the whole role as unset, so its size and bold are not committed
        // either.
        if (!gWorkFonts[role].face.empty()) gSavedFonts[role] = gWorkFonts[role];
    }
}

// Columns and notes per row are counts and are taken over unscaled; only the lengths follow the
// zoom.
void ComputeZoomedLayoutMetrics() {
    gFirstColumn = gSavedFirstColumn;
    gEndColumn = gSavedEndColumn;
    // The line unit stays a fraction, like the note spacing below, so positions built from
    // multiples of it do not collect a rounding error.
    gLineUnit = gZoom * gSavedNoteSpacingY * gStaffLineSpacingFactor;
    gFirstNoteColumn = gSavedFirstNoteColumn;
    gFirstNoteColumnReal = gSavedFirstNoteColumnReal;
    gZoomedNoteSpacingX = gSavedNoteSpacingX * gZoom;
    gZoomedMetric1200 = ZoomedInteger(gSavedMetric1200);
    gZoomedFirstRowTop = ZoomedInteger(gSavedFirstRowTop);
    gZoomedMetric3060 = ZoomedInteger(gSavedMetric3060);
    gZoomedMetric1020 = ZoomedInteger(gSavedMetric1020);
    gZoomedTitleTopAlt = Zoomed(gSavedTitleTopAlt);
    // Rounds twice, first the sum and then the zoomed length: 1440 with an option of 10.4 gives
    // 1450, and at zoom 1.5 that is 2175, where a single rounding would give 2176.
    gZoomedLineHeight = Zoomed(RoundToLong(static_cast<double>(gSavedLineSpacing) + gPageOptions[20]));
    gZoomedLineSpacing = Zoomed(gSavedLineSpacing);
    gZoomedNotesPerRow = gSavedNotesPerRow;
    gZoomedTitleTop = Zoomed(gSavedTitleTop);
    gZoomedTempoTop = Zoomed(gSavedTempoTop);
    gZoomedAuthorTop = Zoomed(gSavedAuthorTop);
    gZoomedPageNumberBottom = Zoomed(gSavedPageNumberBottom);
    gZoomedScoreTop = Zoomed(gSavedScoreTop);
    gZoomedKeyTop = Zoomed(gSavedKeyTop);
}

void ComputeZoomedPageGeometry() {
    // Every length of the committed page times the zoom; the paper name as it is.
    static constexpr int32_t PageGeometry::*kLengths[] = {
        &PageGeometry::paperWidth,    &PageGeometry::paperHeight,    &PageGeometry::typeAreaWidth,
        &PageGeometry::typeAreaWidthCopy, &PageGeometry::typeAreaHeight, &PageGeometry::marginTop,
        &PageGeometry::marginBottom,  &PageGeometry::marginLeft,     &PageGeometry::marginLeftCopy,
        &PageGeometry::marginRight};
    gZoomedPage.paperName = gSavedPage.paperName;
    // A length missing from kLengths would keep its previous zoomed value.
    for (int32_t PageGeometry::*length : kLengths) gZoomedPage.*length = Zoomed(gSavedPage.*length);
}

void ComputeZoomedFonts() {
    for (int role = 1; role <= kFontRoleCount; ++role) {
        const FontRole& saved = gSavedFonts[role];
        FontRole& zoomed = gZoomedFonts[role];
        zoomed.face = saved.face;
        zoomed.bold = saved.bold;
        if (role == kFontStaffSymbol) {
            // This role gets a whole size, while the others keep fractions: 20 at zoom 1.27 is
            // 25.4 and becomes 25.
            zoomed.size = static_cast<float>(
                RoundToLong(static_cast<double>(gZoom) * static_cast<double>(saved.size)));
        } else {
            zoomed.size = gZoom * saved.size;
        }
    }
}

void ComputeZoomedLineWidths() {
    // How each entry follows the zoom and the paper scale; entries 5, 20 and 21 keep their
    // zoomed value.
    enum Rule { kZoomAndPaper, kPaperOnly, kZoomOnly, kKeep };
    // Indexed like gLineWidths; an entry left out at the end would silently become kZoomAndPaper,
    // the rule with value 0.
    static constexpr Rule kRules[kLineWidthCount] = {
        kZoomAndPaper, kZoomAndPaper, kZoomAndPaper, kZoomAndPaper,  // 0-3
        kPaperOnly,    kKeep,                                        // 4, 5
        kZoomOnly,     kZoomOnly,     kZoomOnly,     kZoomOnly,      // 6-9
        kZoomAndPaper, kZoomAndPaper, kZoomAndPaper, kZoomAndPaper,  // 10-13
        kZoomAndPaper, kZoomAndPaper, kZoomAndPaper, kZoomAndPaper,  // 14-17
        kZoomAndPaper, kZoomAndPaper,                                // 18, 19
        kKeep,         kKeep,                                        // 20, 21
        kZoomOnly,     kZoomOnly,     kZoomOnly,     kZoomOnly,      // 22-25
        kZoomAndPaper, kZoomAndPaper, kZoomAndPaper, kZoomAndPaper,  // 26-29
        kZoomAndPaper, kZoomAndPaper,                                // 30, 31
    };
    const double zoom = gZoom;
    const double paper = gPaperScale;
    for (int i = 0; i < kLineWidthCount; ++i) {
        const double saved = gSavedLineWidths[i];
        switch (kRules[i]) {
            // The product is rounded once, after both factors: 3 at zoom 1.5 and paper scale 0.5
            // is 2.25 and gives 2. A small product can round to 0, as 0.5 does.
            case kZoomAndPaper: gLineWidths[i] = RoundToLong(saved * zoom * paper); break;
            case kPaperOnly: gLineWidths[i] = RoundToLong(saved * paper); break;
            case kZoomOnly: gLineWidths[i] = RoundToLong(saved * zoom); break;
            case kKeep: break;
        }
    }
}

void ComputeZoomedLayout() {
    ComputeZoomedLayoutMetrics();
    ComputeZoomedPageGeometry();
    ComputeZoomedFonts();
    ComputeZoomedLineWidths();
}

// Has to run again after each ComputeZoomedFonts, which puts the committed faces back.
void ReplaceMissingFonts() {
    const std::vector<std::u16string> installed = CurrentFontCatalog().InstalledFontNames();
    auto isInstalled = [&installed](const std::u16string& face) {
        for (const auto& name : installed) {
            if (name == face) return true;  // exact, case-sensitive
        }
        return false;
    };
    // Roles outside this list are not checked and keep their face even when it is not installed.
    for (int role : {kFontTitle, kFontLyric, kFontJianpuNote, kFontPageNumber, kFontKeyTempo,
                     kFontMeasureNumber}) {
        FontRole& zoomed = gZoomedFonts[role];
        if (isInstalled(zoomed.face)) continue;
        // A Windows face with an installed free stand-in draws with it, without a warning.
        std::u16string mapped = MappedFontFace(zoomed.face);
        if (!mapped.empty()) {
            // Only the face changes here; the role's bold and size stay as they were.
            zoomed.face = std::move(mapped);
            continue;
        }
        // Shown before the face is replaced, because the text names the missing one.
        ShowMessage(gMsgFontNotFound + zoomed.face, {}, MsgIcon::None);
        zoomed.face = (role == kFontTitle || role == kFontLyric) ? gDefaultFontName
                                                                 : gDefaultChineseFontName;
        zoomed.bold = 0;
    }
}

}  // namespace notarion
