#include "layout/layout_params.h"

#include <vector>

#include "base/numeric.h"
#include "model/line_tables.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

// A Long length times the zoom, computed in floating point and rounded once.
int32_t Zoomed(int32_t value) {
    return RoundToLong(static_cast<double>(value) * static_cast<double>(gZoom));
}

// An Integer metric: converted to Single, times the zoom, rounded to an Integer.
int16_t ZoomedInteger(int16_t value) {
    return static_cast<int16_t>(RoundHalfEven(static_cast<float>(value) * gZoom));
}

}  // namespace

void InitLayoutZoom() {
    gZoom = 1.0f;
    gClefWidth = 120;
}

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

void SetDefaultLayoutMetrics() {
    gDefaultFirstColumn = gSavedFirstColumn = 2;
    gDefaultFirstNoteColumn = gSavedFirstNoteColumn = 3;
    gDefaultFirstNoteColumnReal = gSavedFirstNoteColumnReal = 3.0f;
    gDefaultEndColumn = gSavedEndColumn = 57;
    gDefaultNoteSpacingX = gSavedNoteSpacingX = 180;
    gDefaultNoteSpacingY = gSavedNoteSpacingY = 60;
    gDefaultMetric3060 = gSavedMetric3060 = 3060;
    gDefaultMetric1020 = gSavedMetric1020 = 1020;
    gDefaultFirstRowTop = gSavedFirstRowTop = 2580;
    gDefaultMetric1200 = gSavedMetric1200 = 1200;
    gDefaultTitleTop = gSavedTitleTop = 100;
    gDefaultScoreTop = gSavedScoreTop = 1000;
    gDefaultAuthorTop = gSavedAuthorTop = 580;
    gDefaultTempoTop = gSavedTempoTop = 1100;
    gDefaultKeyTop = gSavedKeyTop = 580;
    gDefaultTitleTopAlt = gSavedTitleTopAlt = 2160;
    gDefaultLineSpacing = gSavedLineSpacing = 1440;
    gDefaultPageNumberBottom = gSavedPageNumberBottom = 1040;
    gDefaultNotesPerRow = gSavedNotesPerRow = 54;
    gZoomedLineSpacing = Zoomed(1440);
}

void CopyCommittedMetricsToWorking() {
    gWorkFirstColumn = gSavedFirstColumn;
    gWorkFirstNoteColumn = gSavedFirstNoteColumn;
    gWorkFirstNoteColumnReal = gSavedFirstNoteColumnReal;
    gWorkEndColumn = gSavedEndColumn;
    gWorkNoteSpacingX = gSavedNoteSpacingX;
    gWorkNoteSpacingY = gSavedNoteSpacingY;
    gWorkMetric3060 = gSavedMetric3060;
    gWorkMetric1020 = gSavedMetric1020;
    gWorkFirstRowTop = gSavedFirstRowTop;
    gWorkMetric1200 = gSavedMetric1200;
    gWorkTitleTop = gSavedTitleTop;
    gWorkScoreTop = gSavedScoreTop;
    gWorkAuthorTop = gSavedAuthorTop;
    gWorkTempoTop = gSavedTempoTop;
    gWorkKeyTop = gSavedKeyTop;
    gWorkTitleTopAlt = gSavedTitleTopAlt;
    gWorkLineSpacing = gSavedLineSpacing;
    gWorkPageNumberBottom = gSavedPageNumberBottom;
    gWorkNotesPerRow = gSavedNotesPerRow;
}

void CopyCommittedPageToWorking() {
    gPaperName = gSavedPaperName;
    gPaperWidth = gSavedPaperWidth;
    gPaperHeight = gSavedPaperHeight;
    gTypeAreaWidth = gSavedTypeAreaWidth;
    gTypeAreaWidthCopy = gSavedTypeAreaWidthCopy;
    gTypeAreaHeight = gSavedTypeAreaHeight;
    gMarginTop = gSavedMarginTop;
    gMarginBottom = gSavedMarginBottom;
    gMarginLeft = gSavedMarginLeft;
    gMarginLeftCopy = gSavedMarginLeftCopy;
    gMarginRight = gSavedMarginRight;
}

void CopyCommittedFontsToWorking() {
    for (int role = 1; role <= kFontRoleCount; ++role) gWorkFonts[role] = gSavedFonts[role];
}

void CopyAllCommittedToWorking() {
    CopyCommittedMetricsToWorking();
    CopyCommittedPageToWorking();
    CopyCommittedFontsToWorking();
}

void CommitWorkingMetrics() {
    if (gWorkFirstColumn != 0) gSavedFirstColumn = gWorkFirstColumn;
    if (gWorkFirstNoteColumn != 0) gSavedFirstNoteColumn = gWorkFirstNoteColumn;
    if (gWorkFirstNoteColumnReal != 0.0f) gSavedFirstNoteColumnReal = gWorkFirstNoteColumnReal;
    gSavedEndColumn = gWorkEndColumn;
    gSavedNoteSpacingX = gWorkNoteSpacingX;
    gSavedNoteSpacingY = gWorkNoteSpacingY;
    gSavedMetric3060 = gWorkMetric3060;
    gSavedMetric1020 = gWorkMetric1020;
    gSavedFirstRowTop = gWorkFirstRowTop;
    gSavedMetric1200 = gWorkMetric1200;
    gSavedTitleTop = gWorkTitleTop;
    gSavedScoreTop = gWorkScoreTop;
    gSavedAuthorTop = gWorkAuthorTop;
    gSavedTempoTop = gWorkTempoTop;
    gSavedKeyTop = gWorkKeyTop;
    gSavedTitleTopAlt = gWorkTitleTopAlt;
    gSavedLineSpacing = gWorkLineSpacing;
    gSavedPageNumberBottom = gWorkPageNumberBottom;
    gSavedNotesPerRow = gWorkNotesPerRow;
}

void CommitWorkingPage() {
    gSavedPaperName = gPaperName;
    gSavedPaperWidth = gPaperWidth;
    gSavedPaperHeight = gPaperHeight;
    gSavedTypeAreaWidth = gTypeAreaWidth;
    gSavedTypeAreaWidthCopy = gTypeAreaWidthCopy;
    gSavedTypeAreaHeight = gTypeAreaHeight;
    gSavedMarginTop = gMarginTop;
    gSavedMarginBottom = gMarginBottom;
    gSavedMarginLeft = gMarginLeft;
    gSavedMarginLeftCopy = gMarginLeftCopy;
    gSavedMarginRight = gMarginRight;
}

void CommitWorkingFonts() {
    for (int role = 1; role <= kFontRoleCount; ++role) {
        if (!gWorkFonts[role].face.empty()) gSavedFonts[role] = gWorkFonts[role];
    }
}

void ComputeZoomedLayoutMetrics() {
    gFirstColumn = gSavedFirstColumn;
    gEndColumn = gSavedEndColumn;
    gLineUnit = gZoom * gSavedNoteSpacingY * gStaffLineSpacingFactor;
    gFirstNoteColumn = gSavedFirstNoteColumn;
    gFirstNoteColumnReal = gSavedFirstNoteColumnReal;
    gZoomedNoteSpacingX = gSavedNoteSpacingX * gZoom;
    gZoomedMetric1200 = ZoomedInteger(gSavedMetric1200);
    gZoomedFirstRowTop = ZoomedInteger(gSavedFirstRowTop);
    gZoomedMetric3060 = ZoomedInteger(gSavedMetric3060);
    gZoomedMetric1020 = ZoomedInteger(gSavedMetric1020);
    gZoomedTitleTopAlt = Zoomed(gSavedTitleTopAlt);
    gZoomedLineHeight = Zoomed(gSavedLineSpacing + gPageOptions[20]);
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
    gZoomedPaperName = gSavedPaperName;
    gZoomedMarginLeft = Zoomed(gSavedMarginLeft);
    gZoomedMarginRight = Zoomed(gSavedMarginRight);
    gZoomedMarginLeftCopy = Zoomed(gSavedMarginLeftCopy);
    gZoomedTypeAreaWidth = Zoomed(gSavedTypeAreaWidth);
    gZoomedTypeAreaHeight = Zoomed(gSavedTypeAreaHeight);
    gZoomedTypeAreaWidthCopy = Zoomed(gSavedTypeAreaWidthCopy);
    gZoomedPaperWidth = Zoomed(gSavedPaperWidth);
    gZoomedPaperHeight = Zoomed(gSavedPaperHeight);
    gZoomedMarginTop = Zoomed(gSavedMarginTop);
    gZoomedMarginBottom = Zoomed(gSavedMarginBottom);
}

void ComputeZoomedFonts() {
    for (int role = 1; role <= kFontRoleCount; ++role) {
        const FontRole& saved = gSavedFonts[role];
        FontRole& zoomed = gZoomedFonts[role];
        zoomed.face = saved.face;
        zoomed.bold = saved.bold;
        if (role == kFontStaffSymbol) {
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

void ReplaceMissingFonts() {
    const std::vector<std::u16string> installed = CurrentFontCatalog().InstalledFontNames();
    auto isInstalled = [&installed](const std::u16string& face) {
        for (const auto& name : installed) {
            if (name == face) return true;  // exact, case-sensitive
        }
        return false;
    };
    for (int role : {kFontTitle, kFontLyric, kFontJianpuNote, kFontPageNumber, kFontKeyTempo,
                     kFontMeasureNumber}) {
        FontRole& zoomed = gZoomedFonts[role];
        if (isInstalled(zoomed.face)) continue;
        ShowMessage(gMsgFontNotFound + zoomed.face, {}, MsgIcon::None);
        zoomed.face = (role == kFontTitle || role == kFontLyric) ? gDefaultFontName
                                                                 : gDefaultChineseFontName;
        zoomed.bold = 0;
    }
}

}  // namespace notarion
