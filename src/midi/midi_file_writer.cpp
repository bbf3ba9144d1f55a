#include "midi/midi_file_writer.h"
#include "base/text.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

#include "base/codec.h"
#include "base/inline_vector.h"
#include "base/numeric.h"
#include "layout/key_names.h"
#include "midi/midi_export_port.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/untouched_rows.h"
#include "model/voices.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "texts/midi_file_texts.h"

namespace notarion {

namespace {

MidiExportServices* gExportServices = nullptr;

constexpr int32_t kMaxVoices = 32;
constexpr int64_t kMaxTicks = 0x0FFFFFFF;  // the largest delta a variable-length number holds
constexpr int32_t kWriterSlotLineHead = 5;

void PutVarLen(std::string& out, uint32_t value) {
    uint8_t buffer[5];
    int n = 0;
    buffer[n++] = static_cast<uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0) buffer[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
    while (n > 0) out.push_back(static_cast<char>(buffer[--n]));
}

void PutBe(std::string& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBytes(std::string& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<char>(b & 0xFF));
}

void PutChunk(std::string& out, const char* tag, const std::string& body) {
    out.append(tag, 4);
    PutBe(out, static_cast<uint32_t>(body.size()), 4);
    out += body;
}

void PutText(std::string& out, int type, const std::string& text) {
    PutBytes(out, {0x00, 0xFF, type});
    PutVarLen(out, static_cast<uint32_t>(text.size()));
    out += text;
}

void PutTempo(std::string& out, uint32_t us) {
    PutBytes(out, {0xFF, 0x51, 0x03});
    PutBe(out, us, 3);
}

// One voice track under construction: events at absolute ticks, the time in exact ticks.
struct VoiceTrack {
    std::string body;
    int64_t lastTick = 0;
    double time = 0;  // start of the next cell, in ticks, never rounded
    int32_t channel = 0;
    int32_t program = -1;
    int32_t tempo = -1;
    // The program and tempo the track starts with: those of the measures no change comes before.
    int32_t startProgram = 0;
    int32_t startTempo = 120;
    // The playing style of the measures no change comes before, and that of the last cell.
    int32_t startStyle = 0;
    int32_t style = 0;
    bool afterRepeat = false;
    bool drum = false;
    // Note-offs not written yet (tick, key): a tone a tie holds sounds past the cells after it.
    std::vector<std::pair<int64_t, int>> pendingOffs;

    void Event(int64_t tick, std::initializer_list<int> bytes) {
        FlushOffs(tick);
        Put(tick, bytes);
    }
    // The note-offs due by `tick`, in time order.
    void FlushOffs(int64_t tick) {
        if (pendingOffs.empty()) return;
        // Mostly in order already (a cell's tones end together): sorted only where they are not,
        // which spares the sort's buffer at every event.
        const auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(pendingOffs.begin(), pendingOffs.end(), earlier))
            std::stable_sort(pendingOffs.begin(), pendingOffs.end(), earlier);
        size_t done = 0;
        for (; done < pendingOffs.size() && pendingOffs[done].first <= tick; ++done)
            Put(pendingOffs[done].first, {0x80 + channel, pendingOffs[done].second, 0});
        pendingOffs.erase(pendingOffs.begin(), pendingOffs.begin() + static_cast<std::ptrdiff_t>(done));
    }
    // A key struck again at `tick` ends the sound it still has there.
    void EndKey(int64_t tick, int key) {
        for (auto it = pendingOffs.begin(); it != pendingOffs.end(); ++it) {
            if (it->second != key) continue;
            Put(tick, {0x80 + channel, key, 0});
            pendingOffs.erase(it);
            return;
        }
    }

private:
    void Put(int64_t tick, std::initializer_list<int> bytes) {
        PutVarLen(body, static_cast<uint32_t>(std::max<int64_t>(tick - lastTick, 0)));
        lastTick = std::max(tick, lastTick);
        PutBytes(body, bytes);
    }
};

int32_t MeterNumerator() {
    const MeasureState& m = MeasureStateAt(0);
    if (m.changeFlag == 1 && m.meterNumerator > 0) return m.meterNumerator;
    const int32_t n = RoundToLong(gSettingsFloats[kSettingMeterNumerator]);
    return n > 0 ? n : 4;
}
int32_t MeterDenominator() {
    const MeasureState& m = MeasureStateAt(0);
    if (m.changeFlag == 1 && m.meterDenominator > 0) return m.meterDenominator;
    const int32_t d = RoundToLong(gSettingsFloats[kSettingMeterDenominator]);
    return d > 0 ? d : 4;
}
int32_t InitialTempo() {
    const MeasureState& m = MeasureStateAt(0);
    if (m.changeFlag == 1 && m.tempo > 0) return m.tempo;
    const int32_t t = RoundToLong(gSettingsFloats[kSettingTempo]);
    return t > 0 ? t : 120;
}

// Power of two of a time-signature denominator (4 gives 2, 8 gives 3), at most 7.
int32_t DenominatorPower(int32_t denominator) {
    double copy = denominator;
    for (int32_t counter = 0; counter < 7; ++counter) {
        copy /= 2;
        if (copy < 1) return counter;
    }
    return 7;
}

int32_t KeySignatureOfScore() {
    if (IsStaffVoiceRow(0)) return GetItemAttr(gFirstColumn, 0, kWriterSlotLineHead, 5);
    const int32_t keyCode = GetItemAttr(gFirstColumn, 0, kWriterSlotLineHead, 3);
    return JianpuKeyTextToKeySignature(KeyCodeToJianpuKeyText(KeyCodeOfKeyItem(keyCode)));
}

int32_t Voices() { return std::clamp(gVoiceCount, 1, kMaxVoices); }

int32_t ProgramOf(int32_t voice, const MeasureState& state) {
    if (gVoiceInfo[voice - 1].notationType > 10) return 0;  // drum voices
    return std::clamp(state.voiceProgram[static_cast<size_t>(voice - 1)], 0, 127);
}

const CellDataRecord& RecordOf(int32_t column, int32_t line) {
    static const CellDataRecord kZero{};
    if (!gCellDataIndex.Contains(column, line)) return kZero;
    const int32_t record = gCellDataIndex(column, line).record;
    if (record <= 0 || static_cast<size_t>(record) >= gCellData.size()) return kZero;
    return gCellData[static_cast<size_t>(record)];
}

// Playing styles of a voice ("演奏方式" in the voice settings). Style 0 releases every chord
// after its sounding part. Styles 1 and 2 write no note-offs: the notes ring on (percussion,
// plucked sounds). A style-1 voice sounds each chord for its full length and ends its track with
// a note-off of key 0. A style-2 voice (drum voices only) also keeps the full length of each
// chord in time, so that it stays in step with the other voices and with the player.
constexpr int32_t kStyleReleased = 0;
constexpr int32_t kStyleHeld = 1;

// The style of the voice in a measure: that of the record in force there, so that a change holds
// from its own measure on and the measures before it keep theirs.
int32_t PlayingStyle(const VoiceTrack& t, int32_t voice, const MeasureState& inForce) {
    if (inForce.changeFlag != 1) return t.startStyle;
    return inForce.voiceDrumKind[static_cast<size_t>(std::clamp(voice - 1, 0, kMeasureVoiceSlots - 1))];
}

// The cell's events in voice `voice`'s track; of the barline a jump leaves from
// (`measureEndOnly`), only the silence that fills the measure it closes.
void EmitCell(VoiceTrack& t, int32_t voice, int32_t column, int32_t line, bool measureEndOnly,
              MidiExportServices& services, const RecordsInForce& records) {
    if (!gCellGrid.Contains(column, line)) return;
    const int32_t items = gCellGrid(column, line).itemCount;
    if (items == 0) return;
    const int64_t start = RoundHalfEven(t.time);
    // A tie does not hold a tone over a jump back: the repeat ends it where the jump lands.
    if (t.afterRepeat)
        for (auto& off : t.pendingOffs) off.first = std::min(off.first, start);
    // Program and tempo of the measure the barline opens, only where they differ from the
    // track's: the measure's own record where it changes them, else the record in force for it.
    // Played in score order the two agree; after a jump back (a repeat) into measures before a
    // change, the measure is played with its own program and tempo, as playback plays it. They
    // come after the silence that fills the measure the barline closes.
    const int32_t barlineItem = LocateItemBySlot(column, line, kSlotBarline);
    const bool opensMeasure = barlineItem != 0;
    const MeasureState& inForce = records.At(column, line);
    const auto emitChanges = [&](int64_t at) {
        if (!opensMeasure || measureEndOnly) return;
        const bool changed = inForce.changeFlag == 1;
        const int32_t program = changed ? ProgramOf(voice, inForce) : t.startProgram;
        if (program != t.program) {
            t.Event(at, {0xC0 + t.channel, program});
            t.program = program;
        }
        const int32_t tempo = !changed ? t.startTempo : inForce.tempo > 0 ? inForce.tempo : t.tempo;
        if (tempo != t.tempo) {
            t.Event(at, {});
            PutTempo(t.body, TempoMicroseconds(tempo));
            t.tempo = tempo;
        }
    };
    const bool staff = IsStaffVoiceRow(line);
    const int32_t style = PlayingStyle(t, voice, inForce);
    t.style = style;
    const CellDataRecord& rec = RecordOf(column, line);
    // The time the column takes, as the compiler gave it (entry 0 of the record: quarter beats
    // in export): the same for a staff and a numbered cell, whatever tie runs through it.
    const double columnBeats = rec.items.empty() ? 0.0 : rec.items[0].Beats;
    bool first = true, filler = false, timedNote = false;
    double ticks = 0;
    struct Member {
        int key, velocity;
        double sounding;  // ticks from the start to the release
    };
    InlineVector<Member, 8> keys;  // the sounding members (held in place: no allocation a cell)
    for (int32_t f = 1; f <= items; ++f) {
        if (measureEndOnly && f != barlineItem) continue;
        const ScoreItem* item = CellItem(column, line, f);
        if (!item || item->code == 0) continue;
        const bool barLike = IsBarOrJumpCode(item->code) == 1;
        if (t.afterRepeat && barLike) continue;
        // The items playback sounds or times, by the one rule they share: the silence that
        // fills a short or empty measure counts whichever barline closes it (a repeat start after
        // a voice's empty first measure too), the final barline's as well, so that music written
        // after a final barline comes where playback plays it.
        if (!TakesPartInPerformance(item->code, opensMeasure)) continue;
        if (!staff && item->code == kCodeJianpuNote && !IsNoteSlot(item->slot)) continue;
        // A tone a tie holds over is struck after all where this pass did not play the note the
        // tie comes from (the walk arrived between them by a jump).
        const TiedOverTone* tied = !barLike && rec.ItemOrZero(f).Length == 0 ? rec.TiedOver(f) : nullptr;
        const CellSlotEntry e = tied && !services.PlayedOnThisPass(voice, tied->fromColumn, tied->fromLine)
                                    ? tied->Struck(services.PassArrivedByJump(voice))
                                    : rec.ItemOrZero(f);
        const bool note = !barLike && columnBeats != 0;
        if (note) timedNote = true;
        if (e.Length == 0) continue;  // nothing, or a tone a tie holds over: not struck again
        // The length is in thousandths of the written value. For a staff whole rest the
        // compiler has already given it its measure's length (750 in 3/4), so the written
        // whole note's four beats are the base here, not the measure's beats.
        const double own = kMidiExportDivision * NoteBeats(column, line, f) * e.Length / 1000;
        const double ownFraction = style == kStyleHeld ? 1.0 : std::clamp(e.Gate / 8.0, 0.0, 1.0);
        if (first && note) {
            first = false;
            ticks = kMidiExportDivision * columnBeats;
        } else if (first) {
            first = false;
            ticks = own;
            if (barLike) {  // the filler of an incomplete measure: its length is in beats
                filler = true;
                ticks = kMidiExportDivision * e.Length;
            }
        }
        const int key = rec.ItemOrZero(f).Key;  // a tied-over tone's key is its entry's
        if (!barLike && key > 0 && key < 128 && e.Velocity > 0)
            keys.push_back({key, std::min<int>(e.Velocity, 127), own * ownFraction});
    }
    // A column whose tones a tie holds over still takes its time.
    if (first && timedNote) {
        first = false;
        ticks = kMidiExportDivision * columnBeats;
    }
    if (first) {
        emitChanges(start);
        return;
    }
    if (!filler) emitChanges(start);
    t.FlushOffs(start);
    for (const Member& m : keys) {
        t.EndKey(start, m.key);
        t.Event(start, {0x90 + t.channel, m.key, m.velocity});
    }
    // Each tone is released at its own end: a tie head after the notes it holds.
    if (style == kStyleReleased)
        for (const Member& m : keys)
            t.pendingOffs.emplace_back(std::max(RoundHalfEven(t.time + m.sounding), start), m.key);
    t.time += std::max(ticks, 0.0);
    if (filler) emitChanges(RoundHalfEven(t.time));
}

}  // namespace

MidiExportServices* CurrentMidiExportServices() { return gExportServices; }
void SetMidiExportServices(MidiExportServices* services) { gExportServices = services; }

uint32_t TempoMicroseconds(double bpm) {
    if (bpm <= 0) return 500000;
    return static_cast<uint32_t>(std::clamp<int64_t>(RoundHalfEven(60000000.0 / bpm), 1, 0xFFFFFF));
}

std::optional<std::string> BuildMidiFileBytes() {
    MidiExportServices* services = CurrentMidiExportServices();
    if (!services) return std::nullopt;
    // The file holds the score as a save stores it: a new score's untouched systems at its end
    // add no empty measures to it, before its first save as after it.
    const ScopedScoreAsStored stored;
    const int32_t voices = Voices();
    const int32_t numerator = MeterNumerator(), denominator = MeterDenominator();
    const int32_t tempo = InitialTempo();
    int32_t sharps = KeySignatureOfScore();
    // The playing style of the opening, before the compile makes a later change's current.
    std::vector<int32_t> openingStyles(static_cast<size_t>(voices) + 1);
    for (int32_t v = 1; v <= voices; ++v) openingStyles[static_cast<size_t>(v)] = gVoiceDrumKind[v - 1];
    RenumberMeasures();
    services->CompileForExport();
    services->AssignChannels();
    const RecordsInForce records;

    std::vector<VoiceTrack> tracks(static_cast<size_t>(voices) + 1);
    const MeasureState& start = MeasureStateAt(0);
    for (int32_t v = 1; v <= voices; ++v) {
        VoiceTrack& t = tracks[static_cast<size_t>(v)];
        t.channel = std::clamp(services->VoiceChannel(v), 0, 15);
        t.drum = gVoiceInfo[v - 1].notationType > 10;
        t.program = start.changeFlag == 1 ? ProgramOf(v, start)
                                          : (t.drum ? 0 : std::clamp(gVoiceProgram[v - 1], 0, 127));
        t.tempo = tempo;
        t.startProgram = t.program;
        t.startTempo = tempo;
        t.startStyle = start.changeFlag == 1 ? start.voiceDrumKind[static_cast<size_t>(v - 1)]
                                             : openingStyles[static_cast<size_t>(v)];
        t.style = t.startStyle;
        const int32_t pan = std::clamp(RoundToLong(gSettingsFloats[kSettingPanFirst + v - 1]), 0, 127);
        t.Event(0, {0xC0 + t.channel, t.program});
        t.Event(0, {0xB0 + t.channel, 10, pan});
    }
    const bool complete = services->Walk([&](int32_t voice, int32_t column, int32_t line, bool afterRepeat) {
        if (voice < 1 || voice > voices) return;
        VoiceTrack& t = tracks[static_cast<size_t>(voice)];
        // The arrival of a repeat jump passes over the marks of its own cell only.
        t.afterRepeat = afterRepeat;
        EmitCell(t, voice, column, line, services->MeasureEndOnly(voice), *services, records);
    });
    if (!complete) return std::nullopt;

    std::string file;
    file += "MThd";
    PutBe(file, 6, 4);
    PutBe(file, 1, 2);
    PutBe(file, static_cast<uint32_t>(voices + 1), 2);
    PutBe(file, kMidiExportDivision, 2);

    std::string conductor;
    PutText(conductor, 0x03, EncodeGb18030(gMidiWriteValue));
    PutText(conductor, 0x02, EncodeGb18030(gMidiCopyrightText + kMidiCreditText));
    PutText(conductor, 0x01, EncodeGb18030(gMidiWriteBuffer));
    const int32_t cc = static_cast<int32_t>(RoundHalfEven(96.0 / denominator));
    PutBytes(conductor, {0x00, 0xFF, 0x58, 0x04, numerator, DenominatorPower(denominator), cc, 0x08});
    sharps = std::clamp(sharps, -7, 7);
    PutBytes(conductor, {0x00, 0xFF, 0x59, 0x02, sharps < 0 ? sharps + 256 : sharps, 0x00});
    PutBytes(conductor, {0x00});
    PutTempo(conductor, TempoMicroseconds(tempo));
    PutBytes(conductor, {0x83, 0x00, 0xFF, 0x2F, 0x00});
    PutChunk(file, "MTrk", conductor);

    for (int32_t v = 1; v <= voices; ++v) {
        VoiceTrack& t = tracks[static_cast<size_t>(v)];
        t.FlushOffs(std::numeric_limits<int64_t>::max());
        // The track runs to the score's last measure: a measure the final barline closes early
        // ends it with the missing beats as silence (taken at that barline).
        const int64_t end = std::max(RoundHalfEven(t.time), t.lastTick);
        if (end > kMaxTicks) return std::nullopt;
        if (t.style == kStyleHeld) t.Event(end, {0x80 + t.channel, 0, 0});
        PutVarLen(t.body, static_cast<uint32_t>(end - t.lastTick));
        PutBytes(t.body, {0xFF, 0x2F, 0x00});
        PutChunk(file, "MTrk", t.body);
    }
    return file;
}

bool WriteMidiFile(const std::u16string& path) {
    const std::optional<std::string> bytes = BuildMidiFileBytes();
    if (!bytes) {
        ShowMessage(MidiFileText(CurrentMidiExportServices() ? MidiText::ExportTooLong : MidiText::ExportFailed, path),
                    {}, MsgIcon::Warning);
        return false;
    }
    if (!WriteFileAtomically(PathOfText(path), *bytes)) {
        ShowMessage(MidiFileText(MidiText::ExportFailed, path), {}, MsgIcon::Warning);
        return false;
    }
    return true;
}

}  // namespace notarion
