// The body of a score file: ScoreSection::Voices to ScoreSection::LineTexts.
#include <algorithm>
#include <utility>
#include <vector>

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

// True when the tempo, meter and octave in force are a later record's and not the opening's:
// drawing, playing or exporting last took a later record into the settings in force (whatever
// its values, which may equal the opening's in part), or a command left a later change's values
// in force.
bool SettingsInForceAreALaterChange() {
    if (gRecordTakenIntoSettings > 0) return true;
    const auto same = [](const MeasureState& m) {
        return m.tempo == gSettingsFloats[kSettingTempo] && m.meterNumerator == gSettingsFloats[kSettingMeterNumerator] &&
               m.meterDenominator == gSettingsFloats[kSettingMeterDenominator] && m.octaveShift == gOctaveShift;
    };
    const int32_t records = MeasureRecordsInUse();
    if (records < 1 || gMeasureStates[0].changeFlag != 1 || same(gMeasureStates[0])) return false;
    for (int32_t k = 1; k < records; ++k) {
        const MeasureState& m = gMeasureStates[static_cast<size_t>(k)];
        if (m.changeFlag == 1 && same(m)) return true;
    }
    return false;
}

}  // namespace

const MeasureState* PartMeasures::ChangedStart() const {
    // A part from the score's start writes the settings in force, unless they are a later
    // record's: then it writes the score's opening record, which the save question compares
    // with in any case.
    if (barlinesBefore == 0) {
        const bool opening = fromFirstRecord || SettingsInForceAreALaterChange();
        return opening && MeasureRecordsInUse() > 0 && gMeasureStates[0].changeFlag == 1 ? &gMeasureStates[0] : nullptr;
    }
    if (barlinesBefore == 0 || inForce <= 0) return nullptr;
    return &gMeasureStates[static_cast<size_t>(inForce)];
}

PartMeasures PartMeasuresOf(int32_t firstLine, int32_t lastLine) {
    PartMeasures part;
    if (firstLine <= 0) return part;
    // The barlines the numbering pass counts, on the lines before the part and on its own.
    for (int32_t line = 0; line <= lastLine && line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn + 2; column <= gEndColumn - 1; ++column)
            if (IsCountedBarline(column, line)) ++(line < firstLine ? part.barlinesBefore : part.barlinesInPart);
    part.inForce = -1;
    const int32_t lastRecord = std::min(part.barlinesBefore, MeasureRecordsInUse() - 1);
    for (int32_t index = lastRecord; index >= 0 && part.inForce < 0; --index)
        if (gMeasureStates[static_cast<size_t>(index)].changeFlag == 1) part.inForce = index;
    return part;
}

// One block more than there are voices. A part that starts after a change gives the voices the
// values of the record in force there (the voice settings window and the playing of a note being
// entered take these until the first record is applied).
void WriteVoices(ScoreWriter& w, const PartMeasures& part) {
    const MeasureState* start = part.ChangedStart();
    for (int v = 0; v <= gVoiceCount && v < kPlaybackVoices; ++v) {
        const bool fromRecord = start != nullptr && v < kStoredMeasureVoices;
        w.IntLine(fromRecord ? start->voiceProgram[v] : gVoiceProgram[v]);
        w.IntLine(fromRecord ? start->voiceVolume[v] : gVoiceVolume[v]);
        w.IntLine(fromRecord ? start->beatVelocity[v] : gBeatVelocity[v]);
        w.IntLine(fromRecord ? start->voiceDrumKind[v] : gVoiceDrumKind[v]);
        w.IntLine(fromRecord ? start->voiceDrumFlag[v] : gVoicePercussion[v]);
        w.RealLine(gSettingsFloats[kSettingVoiceGroupFirst + v]);
        w.IntLine(gVoiceInfo[v].notationType);
    }
}

namespace {

void WriteMeasureRecord(ScoreWriter& w, int32_t index, const MeasureState& m) {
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

}  // namespace

// The count of the records that change a setting, then each with its index. A part that starts
// after the score's first line takes the record in force at its start as its first record and
// leaves out the records before it; a record at one of its own barlines goes with that barline,
// so it is numbered as the part numbers it. Records after the part's last barline are written
// as they stand.
void WriteMeasures(ScoreWriter& w, const PartMeasures& part) {
    // The records past those in use are still zero, with no change flag: they are not read, so
    // that a write leaves the untouched pages of the table untouched.
    const int32_t lastRecord = std::min<int32_t>(kLastStoredMeasure, MeasureRecordsInUse() - 1);
    std::vector<std::pair<int32_t, const MeasureState*>> records;
    const int32_t before = part.barlinesBefore;
    if (before > 0 && part.inForce >= 0) records.emplace_back(0, &gMeasureStates[static_cast<size_t>(part.inForce)]);
    // The part's own barlines: those before its first line and those on its lines.
    const int32_t ownLast = before > 0 ? before + part.barlinesInPart : 0;
    for (int32_t index = before > 0 ? before + 1 : 0; index <= lastRecord; ++index) {
        const MeasureState& m = gMeasureStates[static_cast<size_t>(index)];
        if (m.changeFlag != 1) continue;
        records.emplace_back(index <= ownLast ? index - before : index, &m);
    }
    w.IntLine(static_cast<int32_t>(records.size()));
    for (const auto& [index, m] : records) WriteMeasureRecord(w, index, *m);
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
