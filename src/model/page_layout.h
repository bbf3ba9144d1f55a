#pragma once
// Every number that decides how a page looks and that a score file stores: page geometry, layout
// metrics, font roles, line widths, fine-tune factors and the zoom. The geometry, the metrics and
// the font roles exist as a working copy (what the layout centre edits and the paper presets
// write), a committed copy (what the score file stores and the layout is computed from) and a
// zoomed copy (committed times gZoom: what the coordinate mapping, pagination and all drawing
// read); the metrics also keep a default copy of the built-in values. The operations on them are
// in layout/layout_params.h.
//
// Lengths are twips (1440 to the inch); zoomed lengths are twips times gZoom. Font sizes are
// points.
#include <cstdint>
#include <string>

namespace notarion {

// ---- Zoom, paper scale, orientation ----------------------------------------------------------
extern float gZoom;             // 1.0 = 100 %
extern int32_t gClefWidth;      // clef part of the line head
extern float gPaperScale;       // scale of most line widths by paper size
extern std::u16string gOrientation;  // u"纵向" (portrait) or u"横向" (landscape)

inline constexpr char16_t kOrientationPortrait[] = u"纵向";
inline constexpr char16_t kOrientationLandscape[] = u"横向";

// ---- Page geometry ---------------------------------------------------------------------------
// The paper, the type area and the margins; one record each for the working, committed and
// zoomed copies, copied whole. The names gPaperWidth (working), gSavedPaperWidth (committed),
// gZoomedPaperWidth (zoomed) … stand for the fields.
struct PageGeometry {
    std::u16string paperName;
    int32_t paperWidth = 0;
    int32_t paperHeight = 0;
    int32_t typeAreaWidth = 0;
    int32_t typeAreaWidthCopy = 0;
    int32_t typeAreaHeight = 0;
    int32_t marginTop = 0;
    int32_t marginBottom = 0;
    int32_t marginLeft = 0;
    int32_t marginLeftCopy = 0;
    int32_t marginRight = 0;
};
extern PageGeometry gWorkPage, gSavedPage, gZoomedPage;

inline std::u16string& gPaperName = gWorkPage.paperName;
inline int32_t& gPaperWidth = gWorkPage.paperWidth;
inline int32_t& gPaperHeight = gWorkPage.paperHeight;
inline int32_t& gTypeAreaWidth = gWorkPage.typeAreaWidth;
inline int32_t& gTypeAreaWidthCopy = gWorkPage.typeAreaWidthCopy;
inline int32_t& gTypeAreaHeight = gWorkPage.typeAreaHeight;
inline int32_t& gMarginTop = gWorkPage.marginTop;
inline int32_t& gMarginBottom = gWorkPage.marginBottom;
inline int32_t& gMarginLeft = gWorkPage.marginLeft;
inline int32_t& gMarginLeftCopy = gWorkPage.marginLeftCopy;
inline int32_t& gMarginRight = gWorkPage.marginRight;

inline std::u16string& gSavedPaperName = gSavedPage.paperName;
inline int32_t& gSavedPaperWidth = gSavedPage.paperWidth;
inline int32_t& gSavedPaperHeight = gSavedPage.paperHeight;
inline int32_t& gSavedTypeAreaWidth = gSavedPage.typeAreaWidth;
inline int32_t& gSavedTypeAreaWidthCopy = gSavedPage.typeAreaWidthCopy;
inline int32_t& gSavedTypeAreaHeight = gSavedPage.typeAreaHeight;
inline int32_t& gSavedMarginTop = gSavedPage.marginTop;
inline int32_t& gSavedMarginBottom = gSavedPage.marginBottom;
inline int32_t& gSavedMarginLeft = gSavedPage.marginLeft;
inline int32_t& gSavedMarginLeftCopy = gSavedPage.marginLeftCopy;
inline int32_t& gSavedMarginRight = gSavedPage.marginRight;

inline std::u16string& gZoomedPaperName = gZoomedPage.paperName;
inline int32_t& gZoomedPaperWidth = gZoomedPage.paperWidth;
inline int32_t& gZoomedPaperHeight = gZoomedPage.paperHeight;
inline int32_t& gZoomedTypeAreaWidth = gZoomedPage.typeAreaWidth;
inline int32_t& gZoomedTypeAreaWidthCopy = gZoomedPage.typeAreaWidthCopy;
inline int32_t& gZoomedTypeAreaHeight = gZoomedPage.typeAreaHeight;
inline int32_t& gZoomedMarginTop = gZoomedPage.marginTop;
inline int32_t& gZoomedMarginBottom = gZoomedPage.marginBottom;
inline int32_t& gZoomedMarginLeft = gZoomedPage.marginLeft;
inline int32_t& gZoomedMarginLeftCopy = gZoomedPage.marginLeftCopy;
inline int32_t& gZoomedMarginRight = gZoomedPage.marginRight;

extern int32_t gMarginRightCopy;  // working only: never committed, never copied
extern int32_t gSavedPageExtra;  // stored with the score next to the page; layout ignores it

// ---- Layout metrics --------------------------------------------------------------------------
// Columns, spacings and the tops of the page texts; one record each for the default (built-in),
// working and committed copies, copied whole. gDefaultTitleTop, gWorkTitleTop and
// gSavedTitleTop … stand for the fields; the zoomed values follow below.
struct LayoutMetrics {
    int32_t firstColumn = 0;
    int32_t firstNoteColumn = 0;
    float firstNoteColumnReal = 0;
    int32_t endColumn = 0;
    float noteSpacingX = 0;
    float noteSpacingY = 0;
    int16_t metric3060 = 0;
    int16_t metric1020 = 0;
    int16_t firstRowTop = 0;
    int16_t metric1200 = 0;
    int32_t titleTop = 0;
    int32_t scoreTop = 0;
    int32_t authorTop = 0;
    int32_t tempoTop = 0;
    int32_t keyTop = 0;
    int32_t titleTopAlt = 0;
    int32_t lineSpacing = 0;
    int32_t pageNumberBottom = 0;
    int32_t notesPerRow = 0;
};
extern LayoutMetrics gDefaultMetrics, gWorkMetrics, gSavedMetrics;

inline int32_t& gDefaultFirstColumn = gDefaultMetrics.firstColumn;
inline int32_t& gDefaultFirstNoteColumn = gDefaultMetrics.firstNoteColumn;
inline float& gDefaultFirstNoteColumnReal = gDefaultMetrics.firstNoteColumnReal;
inline int32_t& gDefaultEndColumn = gDefaultMetrics.endColumn;
inline float& gDefaultNoteSpacingX = gDefaultMetrics.noteSpacingX;
inline float& gDefaultNoteSpacingY = gDefaultMetrics.noteSpacingY;
inline int16_t& gDefaultMetric3060 = gDefaultMetrics.metric3060;
inline int16_t& gDefaultMetric1020 = gDefaultMetrics.metric1020;
inline int16_t& gDefaultFirstRowTop = gDefaultMetrics.firstRowTop;
inline int16_t& gDefaultMetric1200 = gDefaultMetrics.metric1200;
inline int32_t& gDefaultTitleTop = gDefaultMetrics.titleTop;
inline int32_t& gDefaultScoreTop = gDefaultMetrics.scoreTop;
inline int32_t& gDefaultAuthorTop = gDefaultMetrics.authorTop;
inline int32_t& gDefaultTempoTop = gDefaultMetrics.tempoTop;
inline int32_t& gDefaultKeyTop = gDefaultMetrics.keyTop;
inline int32_t& gDefaultTitleTopAlt = gDefaultMetrics.titleTopAlt;
inline int32_t& gDefaultLineSpacing = gDefaultMetrics.lineSpacing;
inline int32_t& gDefaultPageNumberBottom = gDefaultMetrics.pageNumberBottom;
inline int32_t& gDefaultNotesPerRow = gDefaultMetrics.notesPerRow;

inline int32_t& gWorkFirstColumn = gWorkMetrics.firstColumn;
inline int32_t& gWorkFirstNoteColumn = gWorkMetrics.firstNoteColumn;
inline float& gWorkFirstNoteColumnReal = gWorkMetrics.firstNoteColumnReal;
inline int32_t& gWorkEndColumn = gWorkMetrics.endColumn;
inline float& gWorkNoteSpacingX = gWorkMetrics.noteSpacingX;
inline float& gWorkNoteSpacingY = gWorkMetrics.noteSpacingY;
inline int16_t& gWorkMetric3060 = gWorkMetrics.metric3060;
inline int16_t& gWorkMetric1020 = gWorkMetrics.metric1020;
inline int16_t& gWorkFirstRowTop = gWorkMetrics.firstRowTop;
inline int16_t& gWorkMetric1200 = gWorkMetrics.metric1200;
inline int32_t& gWorkTitleTop = gWorkMetrics.titleTop;
inline int32_t& gWorkScoreTop = gWorkMetrics.scoreTop;
inline int32_t& gWorkAuthorTop = gWorkMetrics.authorTop;
inline int32_t& gWorkTempoTop = gWorkMetrics.tempoTop;
inline int32_t& gWorkKeyTop = gWorkMetrics.keyTop;
inline int32_t& gWorkTitleTopAlt = gWorkMetrics.titleTopAlt;
inline int32_t& gWorkLineSpacing = gWorkMetrics.lineSpacing;
inline int32_t& gWorkPageNumberBottom = gWorkMetrics.pageNumberBottom;
inline int32_t& gWorkNotesPerRow = gWorkMetrics.notesPerRow;

inline int32_t& gSavedFirstColumn = gSavedMetrics.firstColumn;
inline int32_t& gSavedFirstNoteColumn = gSavedMetrics.firstNoteColumn;
inline float& gSavedFirstNoteColumnReal = gSavedMetrics.firstNoteColumnReal;
inline int32_t& gSavedEndColumn = gSavedMetrics.endColumn;
inline float& gSavedNoteSpacingX = gSavedMetrics.noteSpacingX;
inline float& gSavedNoteSpacingY = gSavedMetrics.noteSpacingY;
inline int16_t& gSavedMetric3060 = gSavedMetrics.metric3060;
inline int16_t& gSavedMetric1020 = gSavedMetrics.metric1020;
inline int16_t& gSavedFirstRowTop = gSavedMetrics.firstRowTop;
inline int16_t& gSavedMetric1200 = gSavedMetrics.metric1200;
inline int32_t& gSavedTitleTop = gSavedMetrics.titleTop;
inline int32_t& gSavedScoreTop = gSavedMetrics.scoreTop;
inline int32_t& gSavedAuthorTop = gSavedMetrics.authorTop;
inline int32_t& gSavedTempoTop = gSavedMetrics.tempoTop;
inline int32_t& gSavedKeyTop = gSavedMetrics.keyTop;
inline int32_t& gSavedTitleTopAlt = gSavedMetrics.titleTopAlt;
inline int32_t& gSavedLineSpacing = gSavedMetrics.lineSpacing;
inline int32_t& gSavedPageNumberBottom = gSavedMetrics.pageNumberBottom;
inline int32_t& gSavedNotesPerRow = gSavedMetrics.notesPerRow;

// Zoomed values. The column range of a row: columns gFirstColumn - 2 to gEndColumn + 2;
// gFirstColumn holds the line head, notes start at gFirstNoteColumn, and the x of gEndColumn is
// the right edge of the type area.
extern int32_t gFirstColumn, gFirstNoteColumn;
extern float gFirstNoteColumnReal;
extern int32_t gEndColumn;
extern float gZoomedNoteSpacingX;  // not rounded
extern float gLineUnit;            // vertical unit of a row (slot step); not rounded
extern int16_t gZoomedMetric3060, gZoomedMetric1020, gZoomedFirstRowTop, gZoomedMetric1200;
extern int32_t gZoomedTitleTop, gZoomedScoreTop, gZoomedAuthorTop, gZoomedTempoTop,
    gZoomedKeyTop, gZoomedTitleTopAlt;
extern int32_t gZoomedLineHeight;   // height of a standard row (line spacing + page option 20)
extern int32_t gZoomedLineSpacing;  // height of the first row of a page
extern int32_t gZoomedPageNumberBottom, gZoomedNotesPerRow;

// ---- Font roles ------------------------------------------------------------------------------
// A face, a size in points and a bold flag (0 regular, -1 bold). Role 4 keeps a whole-number
// size (the design stores it as a Long); every other role keeps its fraction.
struct FontRole {
    std::u16string face;
    float size = 0;
    int32_t bold = 0;
};

enum FontRoleNumber : int {
    kFontTitle = 1,         // "曲名字体"
    kFontLyric = 2,         // "歌词字体"
    kFontJianpuNote = 3,    // "简谱音符字体"
    kFontStaffSymbol = 4,   // "线谱字体"
    kFontOrnament = 5,      // "装饰符号大小"
    kFontPageNumber = 6,
    kFontKeyTempo = 7,      // "调号节拍速度"
    kFontMeasureNumber = 8, // "小节序号字体"
    kFontAuthor = 9,        // "作者字体"
    kFontGraceNote = 10,
    kFontExtra = 11,
};
inline constexpr int kFontRoleCount = 11;

// Indexed by role number 1 to 11; entry 0 is unused.
extern FontRole gWorkFonts[kFontRoleCount + 1];
extern FontRole gSavedFonts[kFontRoleCount + 1];
extern FontRole gZoomedFonts[kFontRoleCount + 1];

// The roles by name: gSavedTitleFont.face / .size / .bold are the committed title face, size
// and bold flag.
inline FontRole& gWorkTitleFont = gWorkFonts[kFontTitle];
inline FontRole& gWorkLyricFont = gWorkFonts[kFontLyric];
inline FontRole& gWorkJianpuNoteFont = gWorkFonts[kFontJianpuNote];
inline FontRole& gWorkStaffSymbolFont = gWorkFonts[kFontStaffSymbol];
inline FontRole& gWorkOrnamentFont = gWorkFonts[kFontOrnament];
inline FontRole& gWorkPageNumberFont = gWorkFonts[kFontPageNumber];
inline FontRole& gWorkKeyTempoFont = gWorkFonts[kFontKeyTempo];
inline FontRole& gWorkMeasureNumberFont = gWorkFonts[kFontMeasureNumber];
inline FontRole& gWorkAuthorFont = gWorkFonts[kFontAuthor];
inline FontRole& gWorkGraceNoteFont = gWorkFonts[kFontGraceNote];
inline FontRole& gWorkExtraFont = gWorkFonts[kFontExtra];

inline FontRole& gSavedTitleFont = gSavedFonts[kFontTitle];
inline FontRole& gSavedLyricFont = gSavedFonts[kFontLyric];
inline FontRole& gSavedJianpuNoteFont = gSavedFonts[kFontJianpuNote];
inline FontRole& gSavedStaffSymbolFont = gSavedFonts[kFontStaffSymbol];
inline FontRole& gSavedOrnamentFont = gSavedFonts[kFontOrnament];
inline FontRole& gSavedPageNumberFont = gSavedFonts[kFontPageNumber];
inline FontRole& gSavedKeyTempoFont = gSavedFonts[kFontKeyTempo];
inline FontRole& gSavedMeasureNumberFont = gSavedFonts[kFontMeasureNumber];
inline FontRole& gSavedAuthorFont = gSavedFonts[kFontAuthor];
inline FontRole& gSavedGraceNoteFont = gSavedFonts[kFontGraceNote];
inline FontRole& gSavedExtraFont = gSavedFonts[kFontExtra];

inline FontRole& gZoomedTitleFont = gZoomedFonts[kFontTitle];
inline FontRole& gZoomedLyricFont = gZoomedFonts[kFontLyric];
inline FontRole& gZoomedJianpuNoteFont = gZoomedFonts[kFontJianpuNote];
inline FontRole& gZoomedStaffSymbolFont = gZoomedFonts[kFontStaffSymbol];
inline FontRole& gZoomedOrnamentFont = gZoomedFonts[kFontOrnament];
inline FontRole& gZoomedPageNumberFont = gZoomedFonts[kFontPageNumber];
inline FontRole& gZoomedKeyTempoFont = gZoomedFonts[kFontKeyTempo];
inline FontRole& gZoomedMeasureNumberFont = gZoomedFonts[kFontMeasureNumber];
inline FontRole& gZoomedAuthorFont = gZoomedFonts[kFontAuthor];
inline FontRole& gZoomedGraceNoteFont = gZoomedFonts[kFontGraceNote];
inline FontRole& gZoomedExtraFont = gZoomedFonts[kFontExtra];

// ---- Line widths -----------------------------------------------------------------------------
// Pen widths of drawing elements, entries 0 to 31: committed and zoomed.
inline constexpr int kLineWidthCount = 32;
extern int32_t gSavedLineWidths[kLineWidthCount];
extern int32_t gLineWidths[kLineWidthCount];

// ---- Fine-tune factors (1.0 = no change) -----------------------------------------------------
extern float gStaffLineWidthFactor;    // "微调五线粗细": staff line width (line width 15)
extern float gStaffLineSpacingFactor;  // "微调五线间距": gLineUnit
extern float gBarlineHeightFactor;     // "微调小节线高"
extern float gBarlineWidthFactor;      // "微调小节线宽": line width 0
extern float gRepeatLineWidthFactor;   // "微调反复线宽": line widths 1 and 2
extern float gBraceLineWidthFactor;    // "微调连谱线宽": line width 3
extern float gDotOffsetFactor;         // "微调附点位置"
extern float gHighDotOffsetFactor;     // "微调高音点位"
extern float gLowDotOffsetFactor;      // "微调低音点位"
extern float gJianpuArcOffsetFactor;   // "微调简弧线位"
extern float gStaffBeamWidthFactor;    // "微调五组合粗"
extern float gJianpuNoteOffsetFactor;  // "微调简音位置"
extern float gJianpuBeamGapFactor;     // "微调简组合线距"

// Score size chosen in the new-score wizard (0, 1 or 2); size 0 draws staff beams one pixel
// heavier, size 1 adds the arc's vertical shift to the height the arc painter returns.
extern int32_t gScoreSizeChoice;

// Zoomed size in points of a font role (1 to 11); 0 for another number.
float ZoomedFontRoleSize(int32_t role);

// ---- Display options stored with the score -----------------------------------------------------
// Display options as read from a score file (entries 0 to 39); entry 41 is 1 only while the
// layout centre takes them over after a read.
extern float gDisplayOptions[42];
extern int32_t gGroupBarlinesApart;  // 1: barlines of a voice group not joined
extern int32_t gLayoutModeFlag;
extern int32_t gLyricBoxSlot;
extern int32_t gPageNumberOffsetX;
extern int32_t gRowEditFirst, gRowEditLast;

// ---- The line head ---------------------------------------------------------------------------
// 75 / gScreenTwipsPerPixel, and the fixed part of a line head that follows from it:
// gPixelsIn75Twips * gScreenTwipsPerPixel + 270 (345 on ordinary screens). Set once at start-up;
// they survive a new score.
extern float gPixelsIn75Twips;
extern float gHeadExtraWidth;

// ---- Default fonts ---------------------------------------------------------------------------
// Default faces by interface language (gDefaultFontName, gDefaultChineseFontName) and the
// committed font roles' defaults.
void LoadUiFontsDefault();
// The same through a hook that a test or the language switch may replace.
extern void (*LoadUiFonts)();

// ---- Score fonts and the interface script -------------------------------------------------
// Score fonts when a score is read under traditional characters: the generic Chinese faces
// ("宋体" in eight roles, "宋體" for title and lyrics, "黑體" for the digits) become the
// interface font.
void ReplaceDefaultScoreFonts();

// The seven text roles take the interface font and the digits role gDefaultChineseFontName.
void UseUiFontForScoreTexts();

// The faces ReplaceDefaultScoreFonts took out of a score read: for each role, the face the file
// named and the interface font the role was given in its place (both empty where the role keeps
// the file's face). The score draws with the interface font; a save writes the file's face again
// while the role still holds that font, so that opening and saving a score keeps its fonts'
// names. Forgotten when the roles get their defaults or the fonts of another file.
struct ReplacedScoreFace {
    std::u16string fileFace;
    std::u16string drawnFace;
};
extern ReplacedScoreFace gReplacedScoreFaces[kFontRoleCount + 1];
void ForgetReplacedScoreFaces();
// The face a save writes for a role: the file's own where the role still draws with the font
// that replaced it, else the committed face.
const std::u16string& FaceToSave(int role);

}  // namespace notarion
