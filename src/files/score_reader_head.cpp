// The head of a score file: ScoreSection::MidiTexts to ScoreSection::Fonts.
#include <filesystem>
#include <vector>

#include "base/csv.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "files/score_reader_parts.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/element_codes.h"
#include "model/text_helpers.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::score_reader {

namespace {

// The page geometry that ends the layout record of versions 6.0 and 7.x.
void ReadPageGeometry(ValueReader& r, ScoreFileData& d) {
    // The reads follow the order of the values in the file, since each call moves the reader on.
    // Swapping two of them would still compile but would put values into the wrong fields.
    d.firstColumn = r.Int();
    d.typeAreaWidth = r.Int();
    d.typeAreaHeight = r.Int();
    d.typeAreaWidthCopy = r.Int();
    d.marginLeftCopy = r.Int();
    d.paperHeight = r.Int();
    d.paperWidth = r.Int();
    d.paperName = r.Text();
    d.marginTop = r.Int();
    d.marginBottom = r.Int();
    d.marginRight = r.Int();
    // In 7.x the header fills this same field, so whichever of the two sections is parsed later
    // decides its value.
    d.pageExtra = r.IntOrText();
    d.marginLeft = r.Int();
}

// Values of ScoreSection::Reserved in 7.2.
constexpr int kReservedValues = 78;
// Page options in ScoreSection::PageOptions; options 18, 19 and 22 are reals of the display
// alone, the others whole page options as well.
constexpr int kStoredPageOptions = 40;
bool IsDisplayOnlyOption(int k) { return k == 18 || k == 19 || k == 22; }
// Notes per row of a file that does not store them again after its fonts.
constexpr int32_t kDefaultNotesPerRow = 54;

// The role is used directly as the index into gSavedFonts, so it must be one of the font role
// numbers.
void SetFontRole(int role, const std::u16string& face, float size, int32_t bold) {
    gSavedFonts[role].face = face;
    gSavedFonts[role].size = size;
    gSavedFonts[role].bold = bold;
}

// A size of 0 marks a font that has not been set. Such a font gets a face and size here but keeps
// its bold value, while a font with another size is left as it is.
void SetDefaultScoreFonts() {
    if (gSavedTitleFont.size == 0) SetFontRole(kFontTitle, InstalledFaceOr(u"宋体"), 20, gSavedTitleFont.bold);
    if (gSavedLyricFont.size == 0) SetFontRole(kFontLyric, InstalledFaceOr(u"宋体"), 10, gSavedLyricFont.bold);
    if (gSavedJianpuNoteFont.size == 0)
        SetFontRole(kFontJianpuNote, InstalledFaceOr(u"ZIZOV3I"), 14, gSavedJianpuNoteFont.bold);
    if (gSavedStaffSymbolFont.size == 0)
        SetFontRole(kFontStaffSymbol, InstalledFaceOr(u"Duduvoz1"), 20, gSavedStaffSymbolFont.bold);
}

// Covers roles 6 to 9 with the default face, not bold. The size is found at role - 6, so role 8
// takes kSizes[2], which is 15.
void DefaultAuthorRoles() {
    static constexpr float kSizes[] = {9, 12, 15, 10};
    for (int role = 6; role <= 9; ++role) SetFontRole(role, gDefaultFontName, kSizes[role - 6], 0);
}

}  // namespace

void ParseMidiTexts(ValueReader& r, ScoreFileData& d) {
    for (auto& t : d.midi) t = r.Text();
}

// Mode 0 checks the voice count and the last line, which size the body.
void ParseHeader(ValueReader& r, ScoreFileData& d, int32_t mode) {
    const Version v = d.version;
    d.voiceCount = r.Int();
    d.keptWithScore = r.Real();
    d.tempo = r.Real();
    d.octaveShift = r.Int();
    d.meterNumerator = r.Real();
    d.meterDenominator = r.Real();
    // Held in a local first, because d.lastLine may change only in mode 0 and after the range
    // check below.
    const double last = r.Number();
    d.composer = r.Text();
    d.lyricist = r.Text();
    d.headerLong = r.Text();
    if (v <= V51) {
        d.groupBarlinesApart = r.Int();
        // Each branch accounts for 16 values between headerLong and headerFlag: 1 + 15 here, 2 +
        // 14 for 6.0, and 10 named plus 6 skipped for 7.x. A change to one branch must keep that
        // sum, or headerFlag and the sections after it are read from the wrong place.
        r.Skip(15);
    } else if (v == V60) {
        d.title = r.Text();
        d.hasTitle = true;
        d.groupBarlinesApart = r.Int();
        r.Skip(14);
    } else {
        d.title = r.Text();
        d.hasTitle = true;
        d.groupBarlinesApart = r.Int();
        d.staffWidth = r.Real();
        d.staffSpacing = r.Real();
        d.arcStyle = r.Int();
        r.Skip(6);
        d.forceSync = r.Int();
        d.fontZoom = r.Real();
        d.scriptMarker = r.Text();
        d.pageExtra = r.IntOrText();
        d.formatNumber = r.Number();
    }
    d.headerFlag = r.Int();
    if (mode == 0) {
        if (d.voiceCount < 1 || d.voiceCount > kMaxScoreVoices) throw Damaged{};
        // Written as a negated range so that a NaN, which fails both comparisons, is rejected too.
        // Rounding comes after the check and so works on a bounded number.
        if (!(last >= 0 && last <= kMaxScoreLastLine)) throw Damaged{};
        d.lastLine = RoundToLong(last);
    }
}

// Versions before 6.0 have no layout record: nothing is read for them and hasLayout stays unset,
// which ApplyLayout and ExpectedColumns rely on.
void ParseLayout(ValueReader& r, ScoreFileData& d) {
    const Version v = d.version;
    if (v == V60) {
        d.hasLayout = true;
        d.endColumn = r.Int();
        d.firstNoteColumn = r.Int();
        // This value stands where 7.x has noteSpacingY. It is passed over and hasNoteSpacingY
        // stays unset, so ApplyLayout leaves the current vertical spacing alone.
        r.Skip();
        d.noteSpacingX = r.Real();
        d.notesPerRow = r.Int();
        ReadPageGeometry(r, d);
    } else if (v >= V70) {
        d.hasLayout = true;
        d.hasNoteSpacingY = true;
        d.endColumn = r.Int();
        d.firstNoteColumn = r.Int();
        d.noteSpacingY = r.Real();
        d.noteSpacingX = r.Real();
        d.notesPerRow = r.Int();
        d.titleTopAlt = r.Int();
        d.lineSpacing = r.Int();
        d.titleTop = r.Int();
        d.tempoTop = r.Int();
        d.authorTop = r.Int();
        d.pageNumberBottom = r.Int();
        d.scoreTop = r.Int();
        d.keyTop = r.Int();
        ReadPageGeometry(r, d);
    }
    // ParseItems also derives its limits for item columns from firstColumn and endColumn, so they
    // must be sound before the items are read.
    if (d.hasLayout) {
        // The grid is laid out from these columns: a row of 1 to 240 note columns.
        if (d.firstColumn < 1 || d.firstNoteColumn < d.firstColumn ||
            d.endColumn <= d.firstNoteColumn || d.endColumn > 250)
            throw Damaged{};
    }
}

void ParseReserved(ValueReader& r, ScoreFileData& d) {
    if (d.version == V72) r.Skip(kReservedValues);
}

void ParsePageOptions(ValueReader& r, ScoreFileData& d) {
    for (int k = 0; k < kStoredPageOptions; ++k) {
        d.displayOptions[k] = r.Number();
        // ApplyPageOptions rounds these numbers to whole ones, so a magnitude too large for 32
        // bits is treated as damage here.
        if (std::fabs(d.displayOptions[k]) > 2147483647.0) throw Damaged{};
        d.timbre[k] = r.Text();
    }
    // Set only after all the pairs have been read. ApplyPageOptions, ApplyBackground and the
    // file's part of ApplyFonts depend on this flag.
    d.hasOptions = true;
}

void ParseBackground(ValueReader& r, ScoreFileData& d) {
    d.firstLineIndent = r.Int();
    d.background = r.Text();
}

// The roles each version stores: 4.0 lacks role 4, versions before 7.0 roles 9 and 10.
void ParseFonts(ValueReader& r, ScoreFileData& d) {
    const Version v = d.version;
    std::vector<int> roles;
    if (v == V40) roles = {1, 2, 3, 5, 6, 7, 8};
    else if (v <= V60) roles = {1, 2, 3, 4, 5, 6, 7, 8};
    else roles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int role : roles) {
        FontRead f{role, r.Text(), 0, 0};
        // The staff symbol size is stored as a whole number, the other sizes as reals.
        if (role == kFontStaffSymbol) f.size = static_cast<float>(r.Int());
        else f.size = r.Real();
        f.bold = r.Int();
        d.fonts.push_back(f);
    }
    if (v >= V70) {
        d.hasNotesPerRowAgain = true;
        d.notesPerRowAgain = r.Int();
    }
}

void ApplyMidiTexts(const ScoreFileData& d) {
    gMidiWriteValue = d.midi[0];
    gMidiCopyrightText = d.midi[1];
    gMidiWriteBuffer = d.midi[2];
    gVariantTable[30] = gMidiCopyrightText;
    gVariantTable[31] = gMidiWriteValue;
    gVariantTable[32] = gMidiWriteBuffer;
}

// A template (mode -1) takes only the arc style of the header.
void ApplyHeader(const ScoreFileData& d, int32_t mode) {
    const Version v = d.version;
    if (mode != 0) {
        // Older headers carry no arc style, so with them a template leaves the current one in
        // place.
        if (v >= V70) gArcStyle = d.arcStyle;
        return;
    }
    gVoiceCount = d.voiceCount;
    gSettingsFloats[kSettingKeptWithScore] = d.keptWithScore;
    gSettingsFloats[kSettingTempo] = d.tempo;
    gOctaveShift = d.octaveShift;
    gSettingsFloats[kSettingMeterNumerator] = d.meterNumerator;
    gSettingsFloats[kSettingMeterDenominator] = d.meterDenominator;
    gSettingsFloats[kSettingLastLine] = static_cast<float>(d.lastLine);
    gComposerText = d.composer;
    gLyricistText = d.lyricist;
    gHeaderLong = d.headerLong;
    // Versions before 6.0 store no title. For 5.x, ApplyItem later puts the file's name in place
    // of a title that is still "0".
    if (d.hasTitle) gScoreTitle = d.title;
    gGroupBarlinesApart = d.groupBarlinesApart;
    gScoreHeaderFlag = d.headerFlag;
    if (v >= V70) {
        gArcStyle = d.arcStyle;
        gForceSync = d.forceSync;
        gFontZoom = d.fontZoom;
        gLoadedScriptMarker = d.scriptMarker;
        gSavedPageExtra = d.pageExtra;
        gLoadedFormatNumber = d.formatNumber;
        // Staff factors count only for formats 7.1 and 7.2 with a width below 10. A width of 1.2
        // is taken, a width of 0 keeps the current factor, and a width of 12 leaves the spacing
        // unapplied as well.
        if (d.staffWidth < 10 && (Near(gLoadedFormatNumber, 7.1) || Near(gLoadedFormatNumber, 7.2))) {
            if (d.staffWidth != 0) gStaffLineWidthFactor = d.staffWidth;
            if (d.staffSpacing != 0) gStaffLineSpacingFactor = d.staffSpacing;
        }
    }
    // The small margin lets a 7.1 that comes out slightly high still count, while 7.2 does not.
    // The hint says that page two starts at the top since 6.92 and names the page setting that
    // turns this off.
    if (gLoadedFormatNumber <= 7.1 + 1e-6 && gInfoWindowOff == 0) {
        CurrentScoreWindow().ShowHint(
            gLanguage == 0
                ? u"6.92开始，第二页从顶部开始排版，如果是以前的版本，请在“开心创作-页面设置”中，勾取“第二页不从顶部开始”选项。"
                : u"6.92開始，第二頁從頂部開始排版，如果是以前的版本，請在「開心創作-頁面設置」中，勾取「第二頁不從頂部開始」選項。");
    }
    // Older files store no zoom, and a stored zoom of 0 is handled the same way: zoom becomes 1
    // and the user is told about forced sync.
    if (v < V70 || gFontZoom == 0) {
        gFontZoom = 1;
        gForceSync = 1;
        ShowMessage(gMsgForcedSyncDisabled);
    }
    // The value 1 goes with the menu item being unchecked, the reverse of what the variable's name
    // suggests. Other values leave the item as it was.
    if (gForceSync == 1) CurrentScoreWindow().SetMenuItemChecked(u"qztb", false);
}

void ApplyLayout(const ScoreFileData& d) {
    const Version v = d.version;
    // Applies with or without a layout record, as "0" stands for an orientation not yet chosen.
    if (gOrientation == u"0") gOrientation = kOrientationPortrait;
    if (d.hasLayout) {
        gSavedEndColumn = d.endColumn;
        gSavedFirstNoteColumn = d.firstNoteColumn;
        if (d.hasNoteSpacingY) gSavedNoteSpacingY = d.noteSpacingY;
        gSavedNoteSpacingX = d.noteSpacingX;
        gSavedNotesPerRow = d.notesPerRow;
        if (v >= V70) {
            gSavedTitleTopAlt = d.titleTopAlt;
            gSavedLineSpacing = d.lineSpacing;
            gSavedTitleTop = d.titleTop;
            gSavedTempoTop = d.tempoTop;
            gSavedAuthorTop = d.authorTop;
            gSavedPageNumberBottom = d.pageNumberBottom;
            gSavedScoreTop = d.scoreTop;
            gSavedKeyTop = d.keyTop;
        }
        gSavedFirstColumn = d.firstColumn;
        gSavedTypeAreaWidth = d.typeAreaWidth;
        gSavedTypeAreaHeight = d.typeAreaHeight;
        gSavedTypeAreaWidthCopy = d.typeAreaWidthCopy;
        gSavedMarginLeftCopy = d.marginLeftCopy;
        gSavedPaperHeight = d.paperHeight;
        gSavedPaperWidth = d.paperWidth;
        gSavedPaperName = d.paperName;
        gSavedMarginTop = d.marginTop;
        gSavedMarginBottom = d.marginBottom;
        gSavedMarginRight = d.marginRight;
        // For 7.x this repeats what ApplyHeader stored from the same field; for 6.0 it is the one
        // place where the value is applied.
        gSavedPageExtra = d.pageExtra;
        gSavedMarginLeft = d.marginLeft;
    }
}

void ApplyPageOptions(const ScoreFileData& d) {
    if (!d.hasOptions) return;
    for (int k = 0; k < kStoredPageOptions; ++k) {
        // The display keeps the fraction and the page option is rounded: 2.6 gives 2.6 and 3. For
        // option 18 only the display value is written.
        gDisplayOptions[k] = static_cast<float>(d.displayOptions[k]);
        if (!IsDisplayOnlyOption(k))
            gPageOptions[static_cast<size_t>(k)] = RoundToLong(d.displayOptions[k]);
        gTimbreMarkTexts[k] = d.timbre[k];
    }
    SeZiWindow.保留初始化();
}

void ApplyBackground(const ScoreFileData& d) {
    // The background section has no flag of its own, so the page options flag tells whether the
    // file got this far.
    if (!d.hasOptions) return;
    gFirstLineIndent = d.firstLineIndent;
    gBackgroundPicture = d.background;
}

// The fonts of the file, then the defaults of the roles an older version does not store.
void ApplyFonts(const ScoreFileData& d) {
    const Version v = d.version;
    if (d.hasOptions) {
        ForgetReplacedScoreFaces();
        for (const FontRead& f : d.fonts) {
            std::u16string face = f.face;
            // The ornament face "Ntfont" is replaced by the face that the defaults below also ask
            // for.
            if (f.role == kFontOrnament && face == u"Ntfont") face = u"Duduvoz1";
            SetFontRole(f.role, face, f.size, f.bold);
        }
        // The count stored after the fonts wins over the one in the layout record. A 6.0 file gets
        // 54 here even though its layout record holds a count.
        if (d.hasNotesPerRowAgain) gSavedNotesPerRow = d.notesPerRowAgain;
        else gSavedNotesPerRow = kDefaultNotesPerRow;
        if (v == V40) DefaultAuthorRoles();
        if (gLanguage == 1) ReplaceDefaultScoreFonts();
    }
    // Runs after the loop over the file's fonts, so for these versions the ornament font and roles
    // 6 to 9 take the defaults even where the file stored a font.
    if (v == V40 || v == V50 || v == V51) {
        SetFontRole(kFontOrnament, InstalledFaceOr(u"Duduvoz1"), 20, 0);
        DefaultAuthorRoles();
    }
    // Must follow the file's fonts, as it fills only sizes that are still 0.
    SetDefaultScoreFonts();
    // A file marked "繁体" (traditional characters) keeps its own fonts; others switch to the
    // interface font when gLanguage is 1.
    if (gLoadedScriptMarker != u"繁体" && gLanguage == 1) UseUiFontForScoreTexts();
}

}  // namespace notarion::score_reader
