// The body of a score file: ScoreSection::Voices to ScoreSection::LineTexts.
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

// Notation types that old versions give every voice, and those of a percussion voice.
constexpr int32_t kOldJianpuType = 1;
constexpr int32_t kOldStaffType = 5;
constexpr int32_t kJianpuDrumType = 13;
constexpr int32_t kStaffDrumType = 11;
constexpr int32_t kStaffRhythmType = 12;

// A lyric text as stored, with each "~^" back as the quote it stands for.
std::u16string StoredQuotesRestored(std::u16string_view stored) {
    std::u16string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'~' && i + 1 < stored.size() && stored[i + 1] == u'^') {
            text.push_back(u'"');
            ++i;
        } else {
            text.push_back(stored[i]);
        }
    }
    return text;
}

}  // namespace

// One block more than there are voices.
void ParseVoices(ValueReader& r, ScoreFileData& d) {
    const Version v = d.version;
    for (int voice = 0; voice <= d.voiceCount; ++voice) {
        VoiceRead x;
        x.program = r.Int();
        x.volume = r.Int();
        x.beatVelocity = r.Int();
        x.drumKind = r.Int();
        x.percussion = r.Int();
        if (v != V20) {
            x.bracket = r.Real();
            x.hasBracket = true;
            if (std::fabs(x.bracket) > 2147483647.0) throw Damaged{};
        }
        if (v >= V60) x.type = r.Int(0, 255);
        d.voices.push_back(x);
    }
}

// A count, then the records; 3.0 and 3.1 keep five values per voice, later versions six.
void ParseMeasures(ValueReader& r, ScoreFileData& d) {
    const Version v = d.version;
    if (v == V20) return;
    const int32_t n = r.Int(0, kLastStoredMeasure + 1);
    for (int32_t i = 0; i < n; ++i) {
        MeasureRead m;
        m.index = r.Int(0, kLastStoredMeasure);
        for (auto& h : m.head) h = r.Int();
        const int perVoice = (v == V30 || v == V31) ? 5 : 6;
        for (int voice = 0; voice < kStoredMeasureVoices; ++voice) {
            for (int k = 0; k < perVoice; ++k) m.perVoice[voice][k] = r.Int();
            if (v >= V50 && m.perVoice[voice][3] == 1) {
                m.hasDrums[voice] = true;
                for (auto& b : m.drums[voice]) b = static_cast<uint8_t>(r.Int(0, 255));
            }
        }
        d.measures.push_back(m);
    }
}

void ParseLineRecords(ValueReader& r, ScoreFileData& d) {
    if (d.version < V40) return;
    const int32_t n = r.Int(0, d.lastLine + 1);
    for (int32_t i = 0; i < n; ++i) {
        LineRecordRead l;
        l.line = r.Int(0, d.lastLine);
        l.groupCount = r.Int();
        l.groupIndex = r.Int();
        l.groupType = r.Int();
        l.forceSingleBrace = r.Int();
        l.height = r.Int();
        l.groupMark = r.Real();
        l.spacingOffset = r.Int();
        l.kind = r.Int();
        d.lineRecords.push_back(l);
    }
}

void ParsePans(ValueReader& r, ScoreFileData& d) {
    for (auto& p : d.pans) {
        p = r.Real();
        ++d.panCount;
    }
}

void ParseLyrics(ValueReader& r, ScoreFileData& d) {
    for (int32_t line = 0; line <= d.lastLine; ++line) d.lyrics.push_back(r.Text());
}

void ParsePageTexts(ValueReader& r, ScoreFileData& d) {
    if (d.version != V72) return;
    d.lastPageIndex = r.Int(0, d.lastLine + kShownLinesBeyondLast);
    d.hasPages = true;
    for (int32_t p = 0; p <= d.lastPageIndex; ++p) {
        PageRead page;
        page.text = r.Text();
        page.bold = r.Int(-32768, 32767);
        page.size = r.Int(-32768, 32767);
        page.font = r.Text();
        page.italic = r.Int(-32768, 32767);
        d.pages.push_back(std::move(page));
    }
}

void ParseLineTexts(ValueReader& r, ScoreFileData& d) {
    if (d.version < V70) return;
    for (int32_t line = 0; line <= d.lastLine; ++line) d.lineTexts.push_back(r.Text());
}

// Old versions first give every voice their one notation type; percussion voices of 3.x and
// 6.0 take the drum types.
void ApplyVoices(const ScoreFileData& d) {
    const Version v = d.version;
    // Versions before 5.0 hold numbered scores only (2.0 as well: it stores no voice types, and
    // its voices must not keep the types of whatever score was open before).
    if (v == V20 || v == V30 || v == V31 || v == V40) SetAllVoiceTypes(kOldJianpuType);
    if (v == V50 || v == V51) SetAllVoiceTypes(kOldStaffType);
    for (int voice = 0; voice < static_cast<int>(d.voices.size()); ++voice) {
        const VoiceRead& x = d.voices[static_cast<size_t>(voice)];
        gVoiceProgram[voice] = x.program;
        gVoiceVolume[voice] = x.volume;
        gBeatVelocity[voice] = x.beatVelocity;
        gVoiceDrumKind[voice] = x.drumKind;
        gVoicePercussion[voice] = x.percussion;
        if (x.hasBracket) {
            gSettingsFloats[kSettingVoiceGroupFirst + voice] = x.bracket;
            gMeasureStates[0].voiceSettingCopy[voice] = RoundToLong(x.bracket);
        }
        if ((v == V30 || v == V31) && gVoicePercussion[voice] == 1) {
            gVoiceInfo[voice].notationType = kJianpuDrumType;
            gVoiceDrumKind[voice] = 1;
        }
        if (x.type >= 0) gVoiceInfo[voice].notationType = x.type;
        if (v == V60 && gVoicePercussion[voice] == 1) {
            const int32_t kind = gVoiceDrumKind[voice];
            if (kind == 1) gVoiceInfo[voice].notationType = kJianpuDrumType;
            else if (kind == 2) gVoiceInfo[voice].notationType = kStaffDrumType;
            else if (kind == 0) gVoiceInfo[voice].notationType = kStaffRhythmType;
        }
    }
}

namespace {

// The meter and tempo a record can hold: the ranges of the voice settings, a meter's note value
// a power of two. Out of range, the record takes a new score's.
constexpr int32_t kNewScoreTempo = 100, kNewScoreMeter = 4;
bool TempoInRange(int32_t tempo) { return tempo >= 20 && tempo <= 600; }
bool MeterInRange(int32_t numerator, int32_t denominator) {
    return numerator >= 1 && numerator <= 16 && denominator >= 1 && denominator <= 16 &&
           (denominator & (denominator - 1)) == 0;
}

// Record 0 holds the settings at the start and is written only with its change flag. A file whose
// record 0 lacks the flag would lose that record when written, and a second read would put the
// new score's defaults in its place: the record is taken as the start's record instead, built
// as a new score builds it, from the header's meter and tempo and the voice values just read.
// The record's own values are not used (a damaged record holds such as tempo 0 or meter 4/14),
// nor a header meter or tempo out of range.
void StartRecordFromHead() {
    FillFirstMeasureState();
    MeasureState& s = gMeasureStates[0];
    if (!TempoInRange(s.tempo)) s.tempo = kNewScoreTempo;
    if (!MeterInRange(s.meterNumerator, s.meterDenominator)) {
        s.meterNumerator = kNewScoreMeter;
        s.meterDenominator = kNewScoreMeter;
    }
}

}  // namespace

// 2.0 keeps no records: its header's meter, tempo and voice values become the first record.
void ApplyMeasures(const ScoreFileData& d) {
    const Version v = d.version;
    for (const MeasureRead& m : d.measures) {
        MeasureState& s = MeasureStateAt(m.index);
        s.changeFlag = m.head[0];
        s.meterNumerator = m.head[1];
        s.meterDenominator = m.head[2];
        s.tempo = m.head[3];
        s.octaveShift = m.head[4];
        for (int voice = 0; voice < kStoredMeasureVoices; ++voice) {
            const int32_t* x = m.perVoice[voice];
            s.beatVelocity[voice] = x[0];
            s.voiceProgram[voice] = x[1];
            s.voiceDrumKind[voice] = x[2];
            s.voiceDrumFlag[voice] = x[3];
            s.voiceVolume[voice] = x[4];
            if (v != V30 && v != V31) s.voiceSettingCopy[voice] = x[5];
            if (m.hasDrums[voice])
                for (int p = kSlotStaffTop; p <= kSlotStaffBottom; ++p)
                    s.DrumMap(p, voice) = m.drums[voice][p - kSlotStaffTop];
            if (v <= V40 && s.voiceDrumFlag[voice] == 1) s.voiceDrumKind[voice] = 1;
        }
    }
    if (v != V20 && gMeasureStates[0].changeFlag != 1) StartRecordFromHead();
    if (v == V20) {
        MeasureState& s = gMeasureStates[0];
        s.changeFlag = 1;
        s.meterNumerator = RoundToLong(gSettingsFloats[kSettingMeterNumerator]);
        s.meterDenominator = RoundToLong(gSettingsFloats[kSettingMeterDenominator]);
        s.tempo = RoundToLong(gSettingsFloats[kSettingTempo]);
        s.octaveShift = gOctaveShift;
        for (int voice = 0; voice < kMeasureVoiceSlots; ++voice) {
            s.beatVelocity[voice] = gBeatVelocity[voice];
            s.voiceProgram[voice] = gVoiceProgram[voice];
            s.voiceDrumFlag[voice] = gVoicePercussion[voice];
            s.voiceDrumKind[voice] = gVoiceDrumKind[voice];
            s.voiceVolume[voice] = gVoiceVolume[voice];
        }
    }
}

void ApplyLineRecords(const ScoreFileData& d) {
    for (const LineRecordRead& r : d.lineRecords) {
        LineLayout& l = gLineLayouts[r.line];
        l.customised = 1;
        l.groupCount = r.groupCount;
        l.groupIndex = r.groupIndex;
        l.groupType = r.groupType;
        l.forceSingleBrace = r.forceSingleBrace;
        l.height = r.height;
        l.groupMark = r.groupMark;
        l.spacingOffset = r.spacingOffset;
        l.kind = r.kind;
    }
}

void ApplyPans(const ScoreFileData& d) {
    for (int i = 0; i < d.panCount && i < kStoredPanCount; ++i) gSettingsFloats[kSettingPanFirst + i] = d.pans[i];
}

// A quote is stored as "~^"; 3.x and 4.0 kept their lyric lines in another line form.
void ApplyLyrics(const ScoreFileData& d) {
    const Version v = d.version;
    const auto lines = static_cast<int32_t>(d.lyrics.size());  // fewer in a file cut short
    for (int32_t line = 0; line < lines; ++line) {
        std::u16string text = StoredQuotesRestored(d.lyrics[static_cast<size_t>(line)]);
        if (v == V30 || v == V31 || v == V40) text = ReflowTextLines(text);
        LyricTextOfLine(line) = text;
        if (gLyricAutoAlign != 0) DistributeLyrics(line);
    }
}

void ApplyPageTexts(const ScoreFileData& d) {
    if (d.hasPages) {
        gLastPageIndex = d.lastPageIndex;
        for (int32_t p = 0; p < static_cast<int32_t>(d.pages.size()); ++p) {
            const PageRead& x = d.pages[static_cast<size_t>(p)];
            PageRecord& r = gPageTable[p];
            r.freeText = x.text;
            r.freeTextBold = static_cast<int16_t>(x.bold);
            r.freeTextSize = static_cast<int16_t>(x.size);
            r.freeTextFont = x.font;
            r.freeTextItalic = static_cast<int16_t>(x.italic);
        }
    }
}

void ApplyLineTexts(const ScoreFileData& d) {
    for (size_t line = 0; line < d.lineTexts.size(); ++line)
        gLineLayouts[static_cast<int32_t>(line)].text = d.lineTexts[line];
}

}  // namespace notarion::score_reader
