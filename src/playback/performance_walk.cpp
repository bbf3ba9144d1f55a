#include "playback/performance_walk.h"

#include <algorithm>

#include "model/page_layout.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "playback/channels.h"
#include "playback/midi_messages.h"
#include "playback/performance_records.h"
#include "model/voice_playback.h"

namespace notarion {

std::vector<VoiceQueue> gVoiceQueues(33);

namespace {

constexpr int32_t kWalkMaxVoices = 32;

struct WalkPosition {
    int32_t column = 0;
    int32_t rowBase = 0;
    int32_t line = 0;
    bool finished = false;
    bool skipArrivalMarks = false;  // right after a repeat jump
    bool jumped = false;            // a jump rule moved the voice on this step
    bool measureEndOnly = false;    // the visit of a barline a jump leaves from
    bool endsTies = false;          // a repeat jump came: the next event ends the tied tones
    bool leadIn = false;            // on its way to a later start row: nothing it gives is played
    // Where the voice's current pass began: the walk's start, or where its last jump arrived.
    // Since then it has played every cell in score order up to where it is.
    int32_t passColumn = 0, passLine = 0;
    bool passAfterJump = false;  // the current pass began where a jump arrived
};

std::vector<WalkPosition> gWalk(kWalkMaxVoices + 1);

// The records in force, found once for the build of the queues.
const RecordsInForce* gBuildRecords = nullptr;

const MeasureState& InForceIn(int32_t measureIndex) {
    return gBuildRecords ? gBuildRecords->OfMeasure(measureIndex) : RecordOfMeasure(measureIndex);
}

int32_t Voices() { return std::clamp(gVoiceCount, 1, kWalkMaxVoices); }

void JumpTo(WalkPosition& w, int32_t voice, int32_t column, int32_t line) {
    w.jumped = true;
    w.passAfterJump = true;
    w.passColumn = column;
    w.passLine = line;
    w.column = column;
    w.rowBase = line - voice + 1;
    w.line = line;
}

void JumpToRecord(WalkPosition& w, int32_t voice, int32_t kind, int32_t occurrence) {
    const JumpRecord& r = gJumpTable.At(kind, occurrence, voice);
    JumpTo(w, voice, r.Column, r.Line);
}

// Numeric value of one character of a volta text ("1.", "1,2" …); -1 when it is no digit.
int32_t DigitValue(char16_t c) { return (c >= u'0' && c <= u'9') ? c - u'0' : -1; }

bool VoltaRule(WalkPosition& w, int32_t voice) {
    if (GetItemCode(w.column, w.line, kSlotMarkAbove, 0) != kCodeVoltaStart) return false;
    CellDataRecord& rec = CellRecord(w.column, w.line);
    int32_t& pass = rec.voltaPass;
    if (rec.voltaStampC != gMidiEventCounterC) {
        rec.voltaStampC = gMidiEventCounterC;
        if (pass > 1) pass -= 1;
    }
    if (rec.voltaStampB != gMidiEventCounterB) {
        rec.voltaStampB = gMidiEventCounterB;
        pass = 1;
    }
    if (rec.voltaStampA != gMidiEventCounterA) {
        rec.voltaStampA = gMidiEventCounterA;
        pass = 1;
    }
    pass += 1;
    const std::u16string text = GetItemText(w.column, w.line, kSlotMarkAbove, 4);
    bool skip = false;
    for (size_t at : {size_t{0}, size_t{2}, size_t{4}, size_t{6}})
        if (at < text.size() && DigitValue(text[at]) == pass - 1) skip = true;
    const int32_t number = rec.voltaNumber;
    if (skip && gJumpTable.At(kMarkVoltaStart, number, voice).Taken == 0) {
        JumpToRecord(w, voice, kMarkVoltaEnd, number);
        // The barline the skipped ending ends with closes a measure not played on this pass:
        // its silence is not played either.
        w.skipArrivalMarks = true;
    }
    return true;
}

// A jump back to a repeat start, from a repeat end or from an end-and-start barline alike. The
// start's barline closes the measure before it, and the silence that fills that measure (a voice's
// empty first measure, a short measure) was played on the way there: the arrival passes over the
// barline and its marks, so the repeat plays at once.
void RepeatEndRule(WalkPosition& w, int32_t voice, int32_t number, int32_t start) {
    JumpRecord& end = gJumpTable.At(kMarkRepeatEnd, number, voice);
    if (end.Taken != 0) return;
    if (gRepeatMarkState == 1) {
        gRepeatMarkColumn = number;
        gRepeatMarkState = 2;
    }
    gRepeatMarkVoice = number;
    end.Taken = 1;
    JumpToRecord(w, voice, kMarkRepeatStart, start);
    if (w.column == gFirstColumn && w.line == 0) gMidiEventCounterC += 1;
    w.skipArrivalMarks = true;
}

void ClearNavigationTaken(int32_t voice) {
    gJumpTable.At(kMarkRepeatEnd, 0, voice).Taken = 0;
    gJumpTable.At(kMark243, 0, voice).Taken = 0;
}

void ApplyJumpRules(WalkPosition& w, int32_t voice) {
    if (VoltaRule(w, voice)) return;
    if (GetItemCode(w.column, w.line, kSlotMiddle, 0) == kCodeRepeatMeasure) {
        CellDataRecord& rec = CellRecord(w.column, w.line);
        if (rec.measureRepeatArmed == 1) {
            rec.measureRepeatArmed = 0;
            JumpTo(w, voice, rec.measureRepeatColumn, rec.measureRepeatLine);
            return;
        }
        rec.measureRepeatArmed = 1;
    }
    const int32_t code = GetItemCode(w.column, w.line, kSlotBarline, 0);
    if (code <= 240) return;
    const CellDataRecord& rec = CellRecordOrZero(w.column, w.line);
    switch (code) {
        case kCodeRepeatEnd: RepeatEndRule(w, voice, rec.markNumber, rec.markLink); break;
        case kCodeRepeatEndStart: RepeatEndRule(w, voice, rec.repeatEndNumber, rec.repeatCloses); break;
        case kCodeJumpMark243: {
            JumpRecord& r = gJumpTable.At(kMark243, 0, voice);
            if (r.Taken != 0) break;
            r.Taken = 1;
            JumpToRecord(w, voice, kMarkRepeatEnd, 0);
            break;
        }
        case kCodeFine:
            if (gJumpTable.At(kMarkDalSegno, 0, voice).Taken == 1 ||
                gJumpTable.At(kMarkDaCapo, 0, voice).Taken == 1)
                w.finished = true;
            break;
        case kCodeDalSegno: {
            ClearNavigationTaken(voice);
            JumpRecord& r = gJumpTable.At(kMarkDalSegno, 0, voice);
            if (r.Taken != 0) break;
            r.Taken = 1;
            JumpToRecord(w, voice, kMarkSegno, 0);
            gMidiEventCounterB += 1;
            // The segno is a barline too: the silence that fills the measure it closes was
            // played on the way there, and the passage after it follows the jump at once, as
            // after a jump back to a repeat start.
            w.skipArrivalMarks = true;
            break;
        }
        case kCodeDaCapo: {
            ClearNavigationTaken(voice);
            JumpRecord& r = gJumpTable.At(kMarkDaCapo, 0, voice);
            if (r.Taken != 0) break;
            r.Taken = 1;
            JumpTo(w, voice, gFirstColumn, voice - 1);
            gMidiEventCounterA += 1;
            break;
        }
        case kCodeSegno:
            if (gRepeatMarkState != 2) gRepeatMarkState = 1;
            break;
        default: break;
    }
}

// A cell whose barline closes a measure (every barline-like mark but 243, which ends none).
bool ClosesMeasure(int32_t column, int32_t line) {
    const int32_t code = GetItemCode(column, line, kSlotBarline, 0);
    return code != kCodeJumpMark243 && IsBarOrJumpCode(code) == 1;
}

bool IsSoundingCode(int32_t code) {
    switch (code) {
        case 20: case -1: case -5: case -2: case -3: case -6: case 5: return true;
        default: return false;
    }
}

// The program change of the voice's own channel only: a voice reaches the barline of a measure
// at its own time (a voice silent through a measure reaches the next barline a measure early),
// and changes no other voice's instrument while that one still plays the measure before.
void ProgramChangesOf(const MeasureState& state, int32_t voice, std::vector<int32_t>& out) {
    out.clear();
    const bool drum = gVoiceInfo[voice - 1].notationType > 10;
    const int32_t program = drum ? 0 : state.voiceProgram[static_cast<size_t>(voice - 1)];
    out.push_back(PackMidiMessage(0xC0 + gVoiceChannel[voice], program, 0));
}

}  // namespace

void ResetPlaybackQueues() {
    // The queues keep their memory for the next build (the next press of play).
    gVoiceQueues.resize(kWalkMaxVoices + 1);
    for (VoiceQueue& q : gVoiceQueues) {
        std::vector<PlayEvent> kept = std::move(q.events);
        kept.clear();
        q = VoiceQueue{};
        q.events = std::move(kept);
    }
    gWalk.assign(kWalkMaxVoices + 1, WalkPosition{});
}

void BuildVoiceEventQueue(int32_t voice, int32_t column, int32_t line) {
    if (!gCellGrid.Contains(column, line)) return;
    const int32_t items = gCellGrid(column, line).itemCount;
    if (items == 0) return;
    WalkPosition& w = gWalk[static_cast<size_t>(voice)];
    const bool staff = IsStaffVoiceRow(line);
    const int32_t barlineItem = LocateItemBySlot(column, line, kSlotBarline);
    const int32_t mainNote = LocateItemBySlot(column, line, kSlotMiddle);
    const bool mainIsNote = GetItemCode(column, line, kSlotMiddle, 0) == kCodeJianpuNote;
    const CellDataRecord& rec = CellRecordOrZero(column, line);
    const CellSlotEntry& column_ = ColumnEntryOf(rec);
    const int32_t channel = gVoiceChannel[voice] & 0x0F;
    if (w.skipArrivalMarks) w.endsTies = true;
    PlayEvent e;
    e.column = column;
    e.line = line;
    bool sounding = false;
    // The instruments of the measure the barline opens, by the one rule for the record in force:
    // where the measure changes its settings, and wherever the record in force there differs from
    // what the voice played last (a jump's arrival after a change). The engine gives each voice
    // the instruments of the measure it starts or goes on in.
    const auto takeMeasureSettings = [&] {
        const int32_t m = MeasureIndexAt(column, line);
        const MeasureState& inForce = InForceIn(m);
        if (inForce.changeFlag != 1) return false;
        const size_t v = static_cast<size_t>(voice - 1);
        const bool differs = gVoiceProgram[voice - 1] != inForce.voiceProgram[v] ||
                             gVoicePercussion[voice - 1] != inForce.voiceDrumFlag[v];
        // Played in score order the voice already has them, but where it changes them itself;
        // after a jump or at the walk's start it may not.
        const bool own = m >= 0 && m < static_cast<int32_t>(gMeasureStates.size()) &&
                         gMeasureStates[static_cast<size_t>(m)].changeFlag == 1;
        if (!own && !differs) return false;
        gVoiceProgram[voice - 1] = inForce.voiceProgram[v];
        gVoicePercussion[voice - 1] = inForce.voiceDrumFlag[v];
        GetVoiceChannel(voice - 1);
        e.settingsChange = true;
        e.measureIndex = m;
        ProgramChangesOf(inForce, voice, e.programChanges);
        return true;
    };
    for (int32_t o = 1; o <= items; ++o) {
        if (w.measureEndOnly && o != barlineItem) continue;
        const ScoreItem* item = CellItem(column, line, o);
        if (!item || item->code == 0) continue;
        const int32_t code = item->code;
        const bool barLike = IsBarOrJumpCode(code) == 1;
        if (barLike && w.skipArrivalMarks) {
            // A repeat jump passes over the time and marks of the barline it arrives at, but the
            // measure it opens is played with its own instruments, as the export plays it.
            if (o == barlineItem && takeMeasureSettings()) sounding = true;
            continue;
        }
        if (!TakesPartInPerformance(code, barlineItem != 0)) continue;
        if (!staff) {
            if (!mainIsNote && !barLike) continue;
            if (code == kCodeJianpuNote && !IsNoteSlot(item->slot)) continue;
        }
        const CellSlotEntry& entry = rec.ItemOrZero(o);
        // A note's column takes the time the measure count gives it, in staff and numbered
        // voices alike: a tie lengthens the tones it holds, not the column, and a column whose
        // tones a tie holds over still takes its time.
        const bool timedColumn = IsSoundingCode(code) && column_.Beats != 0;
        if (!sounding) {
            const CellSlotEntry& timing = timedColumn ? column_ : staff ? entry : rec.ItemOrZero(mainNote);
            e.gate = timing.Gate;
            e.length = timing.Length;
            // A barline's event lasts the silence that fills its measure, to the fraction of a
            // millisecond, so that many short measures add up to their written time.
            if (barLike) {
                e.gate = entry.Gate;
                e.length = entry.Length;
            }
        }
        // Barlines and marks time and change settings only; a tone a tie holds over is not
        // struck again (nor released: its head sounds on to its own end).
        // A tone a tie holds over is struck after all where this pass did not play the note the
        // tie comes from (the walk arrived between them by a jump).
        const TiedOverTone* tied = IsSoundingCode(code) && entry.Length == 0 ? rec.TiedOver(o) : nullptr;
        const CellSlotEntry sound = tied && !PlayedOnThisPass(voice, tied->fromColumn, tied->fromLine)
                                        ? tied->Struck(PassArrivedByJump(voice))
                                        : entry;
        if (IsSoundingCode(code) && sound.Length != 0) {
            e.noteOns.push_back(0x90 + channel + 256 * entry.Key + 65536 * sound.Velocity);
            e.releases.push_back(0x90 + channel + 256 * entry.Key);
            e.noteGates.push_back(sound.Gate);
            e.noteLengths.push_back(sound.Length);
            sounding = true;
        }
        if (o == barlineItem && !w.measureEndOnly && takeMeasureSettings()) sounding = true;
        if (entry.Length != 0 || (timedColumn && column_.Length != 0)) sounding = true;
    }
    if (!sounding) return;
    {
        // The playing style of the measure the cell sounds in.
        const MeasureState& inForce = InForceIn(MeasureIndexAt(column, line));
        const int32_t style = inForce.changeFlag == 1 ? inForce.voiceDrumKind[static_cast<size_t>(voice - 1)]
                                                      : gVoiceDrumKind[voice - 1];
        e.holdsNotes = style != 0;
    }
    e.endsTies = w.endsTies;
    w.endsTies = false;
    gVoiceQueues[static_cast<size_t>(voice)].events.push_back(std::move(e));
}

WalkResult WalkPerformance(WalkSink& sink, int32_t startRow, WalkEnd end, WalkFrom from) {
    const int32_t voices = Voices();
    const int32_t lastLine = std::min(static_cast<int32_t>(gSettingsFloats[kSettingLastLine]),
                                      gCellGrid.LastLine());
    gWalk.assign(kWalkMaxVoices + 1, WalkPosition{});
    const int32_t firstRow = std::max(FirstLineOfSystem(std::max(startRow - 1, 0)), 0);
    // A later start row is reached the way the performance from the first row reaches it, so
    // that the passes of its repeats and endings and the jumps taken before it are as they are
    // there.
    const bool leadIn = firstRow > 0 && from == WalkFrom::FirstRow;
    const int32_t walkFrom = leadIn ? 0 : firstRow;
    for (int32_t v = 1; v <= kWalkMaxVoices; ++v) {
        WalkPosition& w = gWalk[static_cast<size_t>(v)];
        w.column = gFirstColumn - 1;
        w.rowBase = walkFrom;
        w.passColumn = w.column;
        w.passLine = walkFrom + v - 1;
        w.leadIn = leadIn;
    }
    bool anyStarted = !leadIn;
    // The voice stands in the start row's system for the first time: what it gave before is
    // dropped, and its pass begins here, so that a tone a tie holds over from the row before
    // is struck (afresh where a jump brought the voice there, as in the run from the first row).
    const auto startHere = [&](WalkPosition& w, int32_t v, bool afterJump) {
        if (!w.leadIn || w.rowBase != firstRow) return;
        w.leadIn = false;
        w.passAfterJump = afterJump;
        w.passColumn = w.column;
        w.passLine = w.line;
        anyStarted = true;
        sink.DropLeadIn(v);
    };
    // No score needs more visits than this: every mark sends a voice back at most a few times.
    const int64_t cells = static_cast<int64_t>(gEndColumn - gFirstColumn + 1) * (lastLine + 1);
    const int64_t bound = cells * 64 + 100000;
    int64_t visits = 0;
    bool malformed = false;
    for (;;) {
        bool anyActive = false;
        for (int32_t v = 1; v <= voices; ++v) {
            WalkPosition& w = gWalk[static_cast<size_t>(v)];
            if (w.finished) continue;
            anyActive = true;
            if (++visits > bound) {
                malformed = true;
                break;
            }
            w.column += 1;
            if (w.column > gEndColumn - 1) {
                w.column = gFirstColumn;
                w.rowBase += voices;
                const int32_t next = w.rowBase + v - 1;
                if (next > lastLine || (end == WalkEnd::Music && next > gCompiledLastLine)) {
                    w.finished = true;
                    continue;
                }
            }
            w.line = w.rowBase + v - 1;
            const int32_t column = w.column, line = w.line;
            startHere(w, v, false);
            w.jumped = false;
            ApplyJumpRules(w, v);
            if (w.jumped) startHere(w, v, true);
            if (w.finished) {
                // "FINE" ends the voice after the measure it closes: an empty or short measure
                // before it takes its time on the last pass too.
                if (ClosesMeasure(column, line)) {
                    w.skipArrivalMarks = false;
                    w.measureEndOnly = true;
                    sink.Visit(v, column, line);
                    w.measureEndOnly = false;
                }
                continue;
            }
            if (w.jumped && ClosesMeasure(column, line)) {
                // The barline a jump leaves from closes the measure just played: the silence
                // that fills it (an empty or short measure) is played before the jump, on every
                // pass, as where no jump is taken. Its marks and the settings of the measure it
                // opens are not.
                const bool arrival = w.skipArrivalMarks;
                w.skipArrivalMarks = false;
                w.measureEndOnly = true;
                sink.Visit(v, column, line);
                w.measureEndOnly = false;
                w.skipArrivalMarks = arrival;
            }
            sink.Visit(v, w.column, w.line);
            // The arrival of a jump passes over the marks of its own cell only.
            w.skipArrivalMarks = false;
        }
        if (malformed || !anyActive) break;
    }
    // A voice that never came to the start plays nothing.
    for (int32_t v = 1; v <= voices; ++v)
        if (gWalk[static_cast<size_t>(v)].leadIn) sink.DropLeadIn(v);
    if (malformed) return WalkResult::Malformed;
    return anyStarted ? WalkResult::Complete : WalkResult::StartNotReached;
}

bool PlayedOnThisPass(int32_t voice, int32_t column, int32_t line) {
    if (voice < 1 || voice > kWalkMaxVoices) return true;
    const WalkPosition& w = gWalk[static_cast<size_t>(voice)];
    return line > w.passLine || (line == w.passLine && column >= w.passColumn);
}

bool PassArrivedByJump(int32_t voice) {
    return voice >= 1 && voice <= kWalkMaxVoices && gWalk[static_cast<size_t>(voice)].passAfterJump;
}

bool IsMeasureEndVisit(int32_t voice) {
    return voice >= 1 && voice <= kWalkMaxVoices && gWalk[static_cast<size_t>(voice)].measureEndOnly;
}

bool TakeRepeatArrival(int32_t voice) {
    if (voice < 1 || voice > kWalkMaxVoices) return false;
    WalkPosition& w = gWalk[static_cast<size_t>(voice)];
    const bool arrived = w.skipArrivalMarks;
    w.skipArrivalMarks = false;
    return arrived;
}

void QueueSink::DropLeadIn(int32_t voice) {
    if (voice >= 1 && voice <= kWalkMaxVoices) gVoiceQueues[static_cast<size_t>(voice)].events.clear();
}

WalkResult BuildPlaybackQueues(int32_t startRow, WalkFrom from) {
    ResetPlaybackQueues();
    // About one event per compiled cell of the voice (repeats add some): a first build of a long
    // score's queues grows them seldom.
    const size_t perVoice = static_cast<size_t>(std::max(gCellDataCount, 0)) / static_cast<size_t>(Voices());
    for (int32_t v = 1; v <= Voices(); ++v) gVoiceQueues[static_cast<size_t>(v)].events.reserve(perVoice + perVoice / 8);
    AssignMidiChannels();
    const RecordsInForce records;
    gBuildRecords = &records;
    QueueSink sink;
    const WalkResult result = WalkPerformance(sink, startRow, WalkEnd::Music, from);
    gBuildRecords = nullptr;
    return result;
}

}  // namespace notarion
