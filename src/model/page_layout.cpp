/*
 * Holds the storage behind the page-layout globals and the rules for the committed font faces.
 * Defaults go into gSavedFonts; under language 1 faces can then be swapped for the interface
 * fonts, with the replaced face remembered per role so that a save can restore it. The working and
 * zoomed fonts are not touched here.
 */
#include "model/page_layout.h"

#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

float gZoom = 0;
int32_t gClefWidth = 0;
float gPaperScale = 0;
std::u16string gOrientation;

// The field names in the header are references into these objects, so assigning a whole record
// also updates what those names read.
PageGeometry gWorkPage, gSavedPage, gZoomedPage;
int32_t gMarginRightCopy = 0;
int32_t gSavedPageExtra = 0;

LayoutMetrics gDefaultMetrics, gWorkMetrics, gSavedMetrics;

int32_t gFirstColumn = 0, gFirstNoteColumn = 0;
float gFirstNoteColumnReal = 0;
int32_t gEndColumn = 0;
float gZoomedNoteSpacingX = 0;
float gLineUnit = 0;
int16_t gZoomedMetric3060 = 0, gZoomedMetric1020 = 0, gZoomedFirstRowTop = 0,
        gZoomedMetric1200 = 0;
int32_t gZoomedTitleTop = 0, gZoomedScoreTop = 0, gZoomedAuthorTop = 0, gZoomedTempoTop = 0,
        gZoomedKeyTop = 0, gZoomedTitleTopAlt = 0;
int32_t gZoomedLineHeight = 0;
int32_t gZoomedLineSpacing = 0;
int32_t gZoomedPageNumberBottom = 0, gZoomedNotesPerRow = 0;

FontRole gWorkFonts[kFontRoleCount + 1];
FontRole gSavedFonts[kFontRoleCount + 1];
FontRole gZoomedFonts[kFontRoleCount + 1];

int32_t gSavedLineWidths[kLineWidthCount] = {};
int32_t gLineWidths[kLineWidthCount] = {};

float gStaffLineWidthFactor = 0;
float gStaffLineSpacingFactor = 0;
float gBarlineHeightFactor = 0;
float gBarlineWidthFactor = 0;
float gRepeatLineWidthFactor = 0;
float gBraceLineWidthFactor = 0;
float gDotOffsetFactor = 0;
float gHighDotOffsetFactor = 0;
float gLowDotOffsetFactor = 0;
float gJianpuArcOffsetFactor = 0;
float gStaffBeamWidthFactor = 0;
float gJianpuNoteOffsetFactor = 0;
float gJianpuBeamGapFactor = 0;
int32_t gScoreSizeChoice = 0;

float gDisplayOptions[42] = {};
int32_t gGroupBarlinesApart = 0;
int32_t gLayoutModeFlag = 0;
int32_t gLyricBoxSlot = 27;
int32_t gPageNumberOffsetX = 0;
int32_t gRowEditFirst = 0, gRowEditLast = 0;

// Start-up sets these from the screen; the values are those of every ordinary screen
// (15 twips per pixel).
float gPixelsIn75Twips = 5.0f;
float gHeadExtraWidth = 345.0f;

float ZoomedFontRoleSize(int32_t role) {
    return role >= 1 && role <= kFontRoleCount ? gZoomedFonts[role].size : 0.0f;
}

// The two default names must be set first, because the role table below copies them. Only the
// committed roles are filled.
void LoadUiFontsDefault() {
    gDefaultFontName = InterfaceFontName(gLanguage);
    gDefaultChineseFontName = InstalledFaceOr(u"ZIZOV3I");
    struct RoleDefault {
        std::u16string face;
        float size;
        int32_t bold;
    };
    const std::u16string f = gDefaultFontName;
    const std::u16string music = InstalledFaceOr(u"Duduvoz1");
    const RoleDefault roles[kFontRoleCount + 1] = {
        {},
        {f, 20, 0},
        {f, 10, 0},
        {gDefaultChineseFontName, 14, gLanguage == 0 ? 0 : -1},
        {music, 20, 0},
        {music, 20, 0},
        {f, 9, 0},
        {f, 12, 0},
        {f, 15, 0},
        {f, 10, 0},
        {f, 7, 0},
        {f, 10, 0},
    };
    for (int role = 1; role <= kFontRoleCount; ++role) {
        gSavedFonts[role].face = roles[role].face;
        gSavedFonts[role].size = roles[role].size;
        gSavedFonts[role].bold = roles[role].bold;
    }
    // Pairs left from an earlier score must go: if a default face equalled an old drawnFace,
    // FaceToSave would return that score's file face.
    ForgetReplacedScoreFaces();
}

ReplacedScoreFace gReplacedScoreFaces[kFontRoleCount + 1];

void ForgetReplacedScoreFaces() {
    for (ReplacedScoreFace& face : gReplacedScoreFaces) face = {};
}

// An empty fileFace means nothing was replaced. With the pair {宋体, F}, a role still on F saves 宋体,
// while a role since changed to G saves G. The role is not range-checked, and the result refers to
// global storage, so it changes with it.
const std::u16string& FaceToSave(int role) {
    const ReplacedScoreFace& replaced = gReplacedScoreFaces[role];
    const std::u16string& face = gSavedFonts[role].face;
    return !replaced.fileFace.empty() && face == replaced.drawnFace ? replaced.fileFace : face;
}


void (*LoadUiFonts)() = &LoadUiFontsDefault;

void ReplaceDefaultScoreFonts() {
    if (gLanguage != 1) return;
    // A face is swapped if it is 宋体 or equals a non-empty alsoReplaced: 黑體 is replaced in the
    // digits role but kept in the page-number role.
    auto replace = [](int role, std::u16string_view alsoReplaced) {
        FontRole& font = gSavedFonts[role];
        if (font.face != u"宋体" && (alsoReplaced.empty() || font.face != alsoReplaced)) return;
        // The pair is stored before the face is overwritten, since it copies the file's name from
        // that same field.
        gReplacedScoreFaces[role] = {font.face, gDefaultFontName};
        font.face = gDefaultFontName;
    };
    replace(kFontTitle, u"宋體");
    replace(kFontLyric, u"宋體");
    replace(kFontJianpuNote, u"黑體");
    replace(kFontPageNumber, {});
    replace(kFontKeyTempo, {});
    replace(kFontMeasureNumber, {});
    replace(kFontAuthor, {});
    replace(kFontGraceNote, {});
}

// Unlike ReplaceDefaultScoreFonts, this sets the faces whatever they were and records no pair.
// Sizes and bold flags stay.
void UseUiFontForScoreTexts() {
    if (gLanguage != 1) return;
    gSavedTitleFont.face = gDefaultFontName;
    gSavedLyricFont.face = gDefaultFontName;
    gSavedJianpuNoteFont.face = gDefaultChineseFontName;
    gSavedPageNumberFont.face = gDefaultFontName;
    gSavedKeyTempoFont.face = gDefaultFontName;
    gSavedMeasureNumberFont.face = gDefaultFontName;
    gSavedAuthorFont.face = gDefaultFontName;
    gSavedGraceNoteFont.face = gDefaultFontName;
}

}  // namespace notarion
