// The body of a score file: ScoreSection::Voices to ScoreSection::LineTexts.
#include <algorithm>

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

// One block more than there are voices.
void WriteVoices(ScoreWriter& w) {
    for (int v = 0; v <= gVoiceCount && v < kPlaybackVoices; ++v) {
        w.IntLine(gVoiceProgram[v]);
        w.IntLine(gVoiceVolume[v]);
        w.IntLine(gBeatVelocity[v]);
        w.IntLine(gVoiceDrumKind[v]);
        w.IntLine(gVoicePercussion[v]);
        w.RealLine(gSettingsFloats[kSettingVoiceGroupFirst + v]);
        w.IntLine(gVoiceInfo[v].notationType);
    }
}

// The count of the records that change a setting, then each with its index.
void WriteMeasures(ScoreWriter& w) {
    int32_t flagged = 0;
    const int32_t lastRecord =
        std::min<int32_t>(kLastStoredMeasure, static_cast<int32_t>(gMeasureStates.size()) - 1);
    for (int32_t index = 0; index <= lastRecord; ++index)
        flagged += gMeasureStates[static_cast<size_t>(index)].changeFlag == 1 ? 1 : 0;
    w.IntLine(flagged);
    for (int32_t index = 0; index <= lastRecord; ++index) {
        const MeasureState& m = gMeasureStates[static_cast<size_t>(index)];
        if (m.changeFlag != 1) continue;
        w.IntLine(index);
        w.Int(m.changeFlag).Int(m.meterNumerator).Int(m.meterDenominator).Int(m.tempo).Int(m.octaveShift).End();
        for (int v = 0; v < kStoredMeasureVoices; ++v) {
            w.IntLine(m.beatVelocity[v]);
            w.IntLine(m.voiceProgram[v]);
            w.IntLine(m.voiceDrumKind[v]);
            w.IntLine(m.voiceDrumFlag[v]);
            w.IntLine(m.voiceVolume[v]);
            w.IntLine(m.voiceSettingCopy[v]);
            // The drum map shares its line with the value that follows it.
            if (m.voiceDrumFlag[v] == 1)
                for (int p = kSlotStaffTop; p <= kSlotStaffBottom; ++p) w.Int(m.DrumMap(p, v));
        }
    }
}

// The count of customised lines (an empty value for none), then their records.
void WriteLineRecords(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    int32_t customised = 0;
    for (int32_t line = firstLine; line <= lastLine; ++line)
        customised += gLineLayouts[line].customised == 1 ? 1 : 0;
    if (customised == 0) w.Empty().End();
    else w.IntLine(customised);
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        const LineLayout& l = gLineLayouts[line];
        if (l.customised != 1) continue;
        w.IntLine(line - firstLine);
        w.IntLine(l.groupCount);
        w.IntLine(l.groupIndex);
        w.IntLine(l.groupType);
        w.IntLine(l.forceSingleBrace);
        w.IntLine(l.height);
        w.RealLine(l.groupMark);
        w.IntLine(l.spacingOffset);
        w.IntLine(l.kind);
    }
}

void WritePans(ScoreWriter& w) {
    for (int i = 0; i < kStoredPanCount; ++i) w.RealLine(gSettingsFloats[kSettingPanFirst + i]);
}

void WriteLyrics(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    for (int32_t line = firstLine; line <= lastLine; ++line)
        w.RawText(LyricFileText(LyricTextOfLine(line))).End();
}

// The page texts of the whole score, whatever lines are written.
void WritePageTexts(ScoreWriter& w) {
    w.IntLine(gLastPageIndex);
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        const PageRecord& r = gPageTable[p];
        w.Text(r.freeText).Int(r.freeTextBold).Int(r.freeTextSize).Text(r.freeTextFont).Int(r.freeTextItalic).End();
    }
}

void WriteLineTexts(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    for (int32_t line = firstLine; line <= lastLine; ++line) w.TextLine(gLineLayouts[line].text);
}

}  // namespace notarion::score_writer
