// The head of a score file: ScoreSection::Tag to ScoreSection::Fonts.
#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "files/score_writer_parts.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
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
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::score_writer {

namespace {

// Empty values kept in the header after the arc style.
constexpr int kHeaderSpareValues = 6;
// ScoreSection::Reserved: one empty value and 77 zeros.
constexpr int kReservedZeros = 77;
// Page options written in ScoreSection::PageOptions, and the font roles of ScoreSection::Fonts.
constexpr int kStoredPageOptions = 40;
constexpr int kFirstFontRole = 1;
constexpr int kLastFontRole = 10;
// The format number that closes the header, and the script marker of what this program writes.
constexpr double kFormatNumber = 7.2;
constexpr char16_t kScriptMarker[] = u"繁体";

}  // namespace

void WriteTag(ScoreWriter& w) { w.TextLine(kCurrentScoreTag); }

void WriteMidiTexts(ScoreWriter& w) {
    w.Text(gMidiWriteValue).Text(gMidiCopyrightText).Text(gMidiWriteBuffer).End();
}

void WriteHeader(ScoreWriter& w, int32_t firstLine, int32_t lastLine, const PartMeasures& part) {
    // A part that starts after a change opens in the tempo, octave and meter in force there.
    const MeasureState* start = part.ChangedStart();
    w.Int(gVoiceCount)
        .Real(gSettingsFloats[kSettingKeptWithScore])
        .Real(start ? static_cast<float>(start->tempo) : gSettingsFloats[kSettingTempo])
        .Int(start ? start->octaveShift : gOctaveShift)
        .Real(start ? static_cast<float>(start->meterNumerator) : gSettingsFloats[kSettingMeterNumerator])
        .Real(start ? static_cast<float>(start->meterDenominator) : gSettingsFloats[kSettingMeterDenominator])
        .Real(lastLine - firstLine)
        .Text(gComposerText)
        .Text(gLyricistText)
        .Text(gHeaderLong)
        .Text(gScoreTitle)
        .Int(gGroupBarlinesApart)
        .Real(gStaffLineWidthFactor)
        .Real(gStaffLineSpacingFactor)
        .Int(gArcStyle);
    for (int i = 0; i < kHeaderSpareValues; ++i) w.Int(0);
    w.Int(gForceSync)
        .Real(gFontZoom)
        .Text(kScriptMarker)
        .Text(NumberText(gSavedPageExtra))
        .Int(kFormatNumber)
        .Int(gScoreHeaderFlag)
        .End();
}

// The committed layout values and the page geometry.
void WriteLayout(ScoreWriter& w) {
    w.Int(gSavedEndColumn)
        .Int(gSavedFirstNoteColumn)
        .Real(gSavedNoteSpacingY)
        .Real(gSavedNoteSpacingX)
        .Int(gSavedNotesPerRow)
        .Int(gSavedTitleTopAlt)
        .Int(gSavedLineSpacing)
        .Int(gSavedTitleTop)
        .Int(gSavedTempoTop)
        .Int(gSavedAuthorTop)
        .Int(gSavedPageNumberBottom)
        .Int(gSavedScoreTop)
        .Int(gSavedKeyTop)
        .Int(gSavedFirstColumn)
        .Int(gSavedTypeAreaWidth)
        .Int(gSavedTypeAreaHeight)
        .Int(gSavedTypeAreaWidthCopy)
        .Int(gSavedMarginLeftCopy)
        .Int(gSavedPaperHeight)
        .Int(gSavedPaperWidth)
        .Text(gSavedPaperName)
        .Int(gSavedMarginTop)
        .Int(gSavedMarginBottom)
        .Int(gSavedMarginRight)
        .Text(NumberText(gSavedPageExtra))
        .Int(gSavedMarginLeft)
        .End();
}

void WriteReserved(ScoreWriter& w) {
    w.Empty();
    for (int i = 0; i < kReservedZeros; ++i) w.Int(0);
    w.End();
}

// Each page option on its own line, followed by its timbre-mark text.
void WritePageOptions(ScoreWriter& w) {
    for (int k = 0; k < kStoredPageOptions; ++k) {
        w.IntLine(gPageOptions[static_cast<size_t>(k)]);
        w.TextLine(gTimbreMarkTexts[k]);
    }
}

void WriteBackground(ScoreWriter& w) {
    w.IntLine(gFirstLineIndent);
    w.TextLine(gBackgroundPicture);
}

// Face (as the score file named it where the interface font only draws in its place), size
// (whole for the staff symbols) and weight of each role, then the notes per row.
void WriteFonts(ScoreWriter& w) {
    for (int role = kFirstFontRole; role <= kLastFontRole; ++role) {
        const FontRole& f = gSavedFonts[role];
        w.TextLine(FaceToSave(role));
        if (role == kFontStaffSymbol) w.IntLine(RoundToLong(f.size));
        else w.RealLine(f.size);
        w.IntLine(f.bold);
    }
    w.IntLine(gSavedNotesPerRow);
}

}  // namespace notarion::score_writer
