#include "files/abc_meters.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>
#include <tuple>

#include "base/numeric.h"
#include "model/cell_predicates.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"

namespace notarion {

namespace {

int32_t VoiceStep() { return gVoiceCount > 0 ? gVoiceCount : 1; }

// Where a cell stands in reading order: its system, then its column.
std::pair<int32_t, int32_t> ReadingPlace(EntryCursor at) { return {FirstLineOfSystem(at.line), at.column}; }

AbcMeter HeaderMeter() {
    return {RoundToLong(gSettingsFloats[kSettingMeterNumerator]), RoundToLong(gSettingsFloats[kSettingMeterDenominator])};
}

// True when record `index` holds values; read without handing the record out.
bool Flagged(int32_t index) {
    return index >= 0 && index < MeasureRecordsInUse() && gMeasureStates[static_cast<size_t>(index)].changeFlag == 1;
}

// The meter a record holds, or the header's for record 0 without values.
AbcMeter MeterOfRecordNow(int32_t index) {
    if (!Flagged(index)) return HeaderMeter();
    const MeasureState& record = gMeasureStates[static_cast<size_t>(index)];
    return {record.meterNumerator, record.meterDenominator};
}

// The nearest flagged record at or before `index` (0 when none is).
int32_t RecordInForceNow(int32_t index) {
    while (index > 0 && !Flagged(index)) --index;
    return index;
}

bool Storable(AbcMeter meter) {
    const int32_t den = meter.second;
    return meter.first >= 1 && meter.first <= 16 && den >= 1 && den <= 16 && (den & (den - 1)) == 0;
}

bool SameLength(AbcMeter meter, AbcBeats length) {
    return int64_t{4} * meter.first * length.den == length.num * meter.second;
}

// The meter a measure of `length` beats is played in: the one it is written in when it fills
// it, else one as long as the measure, in the written meter's denominator when it can be (a beat
// of 3/4 is 1/4, five eighths of 6/8 are 5/8); none when no meter the score stores is as long.
std::optional<AbcMeter> MeterOfLength(AbcBeats length, AbcMeter written) {
    if (Storable(written) && SameLength(written, length)) return written;
    std::vector<int32_t> denominators{1, 2, 4, 8, 16};
    if (Storable(written)) denominators.insert(denominators.begin(), written.second);
    for (const int32_t den : denominators) {
        if ((length.num * den) % (4 * length.den) != 0) continue;
        const int64_t num = length.num * den / (4 * length.den);
        if (num >= 1 && num <= 16) return AbcMeter{static_cast<int32_t>(num), den};
    }
    return std::nullopt;
}

// True when a measure of `length` beats is longer than one of `meter`.
bool Longer(AbcBeats length, AbcMeter meter) {
    return meter.second > 0 && length.num * meter.second > int64_t{4} * meter.first * length.den;
}

// Gives the score's first record `meter`, for a first measure of another length than the
// score's meter; the header keeps the score's meter, as a change inside the score leaves it.
// False when the first record holds no values, so that the header's meter plays there.
bool PutStartMeter(AbcMeter meter) {
    if (!Flagged(0)) return false;
    MeasureState& start = MeasureStateAt(0);
    if (AbcMeter{start.meterNumerator, start.meterDenominator} == meter) return true;
    RecordMeasureStateForUndo(0);
    start.meterNumerator = meter.first;
    start.meterDenominator = meter.second;
    return true;
}

bool BeatsBefore(AbcBeats a, AbcBeats b) { return a.num * b.den < b.num * a.den; }

AbcBeats BeatsMinus(AbcBeats a, AbcBeats b) {
    AbcBeats d{a.num * b.den - b.num * a.den, a.den * b.den};
    const int64_t g = std::gcd(d.num, d.den);
    if (g > 1) d = {d.num / g, d.den / g};
    return d;
}

// The meter the tune's music at `at` is written in: its header's, or `meter` where that cannot
// be stored, then each meter change of the body from its time on.
AbcMeter WrittenMeterAt(const AbcTune& tune, AbcBeats at, AbcMeter meter) {
    const AbcMeter header{tune.meterNumerator, tune.meterDenominator};
    AbcMeter written = Storable(header) ? header : meter;
    for (const AbcTune::MeterChange& change : tune.meterChanges)
        if (!BeatsBefore(at, change.at)) written = {change.numerator, change.denominator};
    return written;
}

// True when a note stands after `from` (on any voice's line) in reading order.
bool MusicAfter(EntryCursor from) {
    const int32_t system = FirstLineOfSystem(from.line);
    for (int32_t line = system; line <= ScoreLastLine(); ++line)
        for (int32_t column = line < system + VoiceStep() ? from.column + 1 : gFirstColumn; column < gEndColumn; ++column)
            if (CellInGrid(column, line) && CellHasNote(column, line)) return true;
    return false;
}

// Sets the meter in force from record `index` on: a flagged record there takes it, keeping its
// other values; else a flagged record is written there holding the record in force with that
// meter (nothing when the score's first record holds no values to carry). False when nothing
// could be written.
bool PutMeter(int32_t index, AbcMeter meter) {
    if (Flagged(index)) {
        MeasureState& here = MeasureStateAt(index);
        if (AbcMeter{here.meterNumerator, here.meterDenominator} == meter) return true;
        RecordMeasureStateForUndo(index);
        here.meterNumerator = meter.first;
        here.meterDenominator = meter.second;
        return true;
    }
    if (MeterOfRecordNow(RecordInForceNow(index)) == meter) return true;
    if (!Flagged(RecordInForceNow(index))) return false;
    const MeasureState copy = MeasureStateAt(RecordInForceNow(index));
    RecordMeasureStateForUndo(index);
    MeasureState& change = MeasureStateAt(index);
    change = copy;
    change.changeFlag = 1;
    change.meterNumerator = meter.first;
    change.meterDenominator = meter.second;
    return true;
}

}  // namespace

int32_t MeasureIndexOfCell(EntryCursor at) {
    const int32_t numbered = gFirstColumn + 2;
    const int32_t column = std::max(at.column, numbered);
    if (!CellInGrid(column, at.line)) return 0;
    const int32_t index = gCellGrid(column, at.line).measureIndex;
    if (at.column >= numbered || !IsCountedBarline(numbered, LastLineOfSystem(at.line))) return index;
    return std::max(0, index - 1);
}

MeasureRecordAnchors TakeMeasureRecordAnchors() {
    RenumberMeasures();
    MeasureRecordAnchors taken;
    taken.measureCount = gMeasureCount;
    taken.startMeter = MeterOfRecordNow(0);
    const int32_t inUse = MeasureRecordsInUse();
    std::vector<bool> placed(static_cast<size_t>(std::max(inUse, 1)), false);
    int32_t counted = 0;
    for (int32_t line = 0; line <= ScoreLastLine() && counted < inUse; ++line) {
        if (VoiceOfLine(line) != gVoiceCount - 1) continue;  // the numbering counts the last voice's line
        for (int32_t column = gFirstColumn + 2; column <= gEndColumn - 1; ++column) {
            if (!IsCountedBarline(column, line)) continue;
            ++counted;
            if (counted >= inUse || gMeasureStates[static_cast<size_t>(counted)].changeFlag != 1) continue;
            taken.anchors.push_back({FirstLineOfSystem(line), column, counted, gMeasureStates[static_cast<size_t>(counted)]});
            placed[static_cast<size_t>(counted)] = true;
        }
    }
    // Records past the last barline (a score cut short keeps them) follow every barline.
    for (int32_t index = 1; index < inUse; ++index)
        if (!placed[static_cast<size_t>(index)] && gMeasureStates[static_cast<size_t>(index)].changeFlag == 1)
            taken.anchors.push_back({INT_MAX, INT_MAX, index, gMeasureStates[static_cast<size_t>(index)]});
    return taken;
}

void KeepMeasureRecordsWithMusic(const MeasureRecordAnchors& taken) {
    RenumberMeasures();
    std::vector<int32_t> now;
    bool moves = false;
    for (const auto& anchor : taken.anchors) {
        int32_t index = anchor.index;
        if (anchor.system == INT_MAX) {
            index = std::max(1, anchor.index + gMeasureCount - taken.measureCount);
        } else {
            const int32_t line = anchor.system + VoiceStep() - 1;
            if (CellInGrid(anchor.column, line)) index = std::max(1, gCellGrid(anchor.column, line).measureIndex);
        }
        now.push_back(index);
        moves = moves || index != anchor.index;
    }
    if (!moves) return;
    for (const auto& anchor : taken.anchors) {
        RecordMeasureStateForUndo(anchor.index);
        MeasureStateAt(anchor.index) = MeasureState{};
    }
    // In score order: of two records that come to one measure, the later one holds there.
    for (size_t i = 0; i < taken.anchors.size(); ++i) {
        RecordMeasureStateForUndo(now[i]);
        MeasureStateAt(now[i]) = taken.anchors[i].record;
    }
    RenumberMeasures();
}

AbcMeter MeterInForceWhenTaken(const MeasureRecordAnchors& taken, EntryCursor at) {
    AbcMeter meter = taken.startMeter;
    const auto place = ReadingPlace(at);
    for (const auto& anchor : taken.anchors)
        if (anchor.system != INT_MAX && std::pair(anchor.system, anchor.column) <= place)
            meter = {anchor.record.meterNumerator, anchor.record.meterDenominator};
    return meter;
}

AbcMeter MeterInForceAt(EntryCursor at) {
    RenumberMeasures();
    return MeterOfRecordNow(RecordInForceNow(MeasureIndexOfCell(at)));
}

std::vector<TuneMeasure> TuneMeasuresOf(const AbcTune& tune, EntryCursor first, const std::vector<EntryCursor>& barCells,
                                        EntryCursor after, AbcMeter meter) {
    const auto less = BeatsBefore;
    const auto minus = BeatsMinus;
    AbcBeats end{0, 1};
    for (const AbcNote& note : tune.notes) {
        const AbcBeats noteEnd{note.onset.num * note.length.den + note.length.num * note.onset.den,
                               note.onset.den * note.length.den};
        if (less(end, noteEnd)) end = noteEnd;
    }
    const auto writtenAt = [&](AbcBeats at) { return WrittenMeterAt(tune, at, meter); };
    std::vector<TuneMeasure> measures;
    AbcBeats from{0, 1};
    for (size_t bar = 0; bar < tune.bars.size() && bar < barCells.size(); ++bar) {
        measures.push_back({bar == 0 ? first : barCells[bar - 1], barCells[bar], minus(tune.bars[bar], from),
                            writtenAt(from), true});
        from = tune.bars[bar];
    }
    if (less(from, end) || measures.empty())
        measures.push_back({measures.empty() ? first : barCells[measures.size() - 1], after, minus(end, from),
                            writtenAt(from), false});
    return measures;
}

bool OtherVoicesHoldNotes(EntryCursor from, EntryCursor to, int32_t line) {
    const int32_t voice = line - FirstLineOfSystem(line);
    for (int32_t system = FirstLineOfSystem(from.line); system <= FirstLineOfSystem(to.line); system += VoiceStep()) {
        const int32_t first = system == FirstLineOfSystem(from.line) ? from.column : gFirstColumn;
        const int32_t last = system == FirstLineOfSystem(to.line) ? to.column : gEndColumn;
        for (int32_t other = 0; other < VoiceStep(); ++other) {
            if (other == voice) continue;
            for (int32_t column = first; column < last; ++column)
                if (CellInGrid(column, system + other) && CellHasNote(column, system + other)) return true;
        }
    }
    return false;
}

std::vector<int32_t> BarLongBars(AbcTune& tune, AbcMeter meter, std::vector<int32_t>& barred) {
    std::vector<int32_t> origin;
    AbcBeats from{0, 1};
    size_t note = 0;
    const size_t bars = tune.bars.size();
    std::vector<AbcBeats> barredBars;
    std::vector<AbcTune::BarRepeats> barredRepeats;
    std::vector<int32_t> movedTo(bars, 0);  // each bar line's index once barred
    for (size_t bar = 0; bar < bars; ++bar) {
        const AbcBeats to = tune.bars[bar];
        const AbcMeter written = WrittenMeterAt(tune, from, meter);
        bool split = false;
        // Measures of the written meter are barred off at note onsets, each as long as the meter
        // or, where no note starts there, the longest a meter holds, until the rest is held.
        for (AbcBeats at = from; Storable(written) && Longer(BeatsMinus(to, at), written) &&
                                 !MeterOfLength(BeatsMinus(to, at), written);) {
            while (note < tune.notes.size() && !BeatsBefore(at, tune.notes[note].onset)) ++note;
            std::optional<AbcBeats> cut;
            for (size_t n = note; n < tune.notes.size() && BeatsBefore(tune.notes[n].onset, to); ++n) {
                const AbcBeats length = BeatsMinus(tune.notes[n].onset, at);
                if (Longer(length, written)) break;
                if (MeterOfLength(length, written)) cut = tune.notes[n].onset;
            }
            if (!cut) break;
            barredBars.push_back(*cut);
            barredRepeats.emplace_back();
            origin.push_back(static_cast<int32_t>(bar));
            split = true;
            at = *cut;
        }
        if (split) barred.push_back(static_cast<int32_t>(bar + 1));
        movedTo[bar] = static_cast<int32_t>(barredBars.size());
        barredBars.push_back(to);
        barredRepeats.push_back(tune.barRepeats[bar]);
        origin.push_back(static_cast<int32_t>(bar));
        from = to;
    }
    origin.push_back(static_cast<int32_t>(bars));  // the music after the last bar line
    if (barred.empty()) return origin;
    tune.bars = std::move(barredBars);
    tune.barRepeats = std::move(barredRepeats);
    for (AbcTune::Ending& ending : tune.endings)
        if (ending.closingBar >= 0 && static_cast<size_t>(ending.closingBar) < bars)
            ending.closingBar = movedTo[static_cast<size_t>(ending.closingBar)];
    return origin;
}

void WriteTuneMeasureMeters(const std::vector<TuneMeasure>& measures, int32_t line, const MeasureRecordAnchors& taken,
                            std::vector<int32_t>& kept, std::vector<std::pair<int32_t, AbcMeter>>& overfull) {
    if (measures.empty()) return;
    RenumberMeasures();
    const int32_t lastIndex = gMeasureCount;
    int32_t previous = -1;
    for (size_t k = 0; k < measures.size(); ++k) {
        const TuneMeasure& measure = measures[k];
        const int32_t index = MeasureIndexOfCell(measure.start);
        const int32_t nextIndex = measure.closed ? MeasureIndexOfCell(measure.end) : MeasureIndexOfCell(measure.end) + 1;
        // A measure the tune does not close is barred by what follows it: it keeps its meter.
        std::optional<AbcMeter> own = measure.closed ? MeterOfLength(measure.length, measure.written)
                                                     : std::optional<AbcMeter>(measure.written);
        // At the score's start the tune's meter is the score's, and the program's rule for a
        // short first measure plays a pickup; a first bar longer than its meter gets a meter of
        // its own length, as a bar inside the tune does.
        if (index == 0 && !(measure.closed && Longer(measure.length, measure.written))) own = measure.written;
        const AbcMeter before = MeterInForceWhenTaken(taken, measure.start);
        const bool free = !OtherVoicesHoldNotes(measure.start, measure.end, line);
        const bool plays = own && free && Storable(*own);
        const AbcMeter meter = plays ? *own : before;
        bool named = !plays && (!own || *own != before);
        if (index == 0 && previous < 0 && plays && meter != measure.written && !PutStartMeter(meter)) named = true;
        if (index != previous && index > 0 && !PutMeter(index, meter) && plays) named = true;
        // A measure longer than the meter it keeps loses the notes past that meter's end.
        if (named && measure.closed && Longer(measure.length, before))
            overfull.emplace_back(static_cast<int32_t>(k + 1), before);
        else if (named)
            kept.push_back(static_cast<int32_t>(k + 1));
        // Records the tune's measure covers between its barlines take its meter too.
        for (int32_t inside = index + 1; inside < nextIndex; ++inside)
            if (Flagged(inside)) PutMeter(inside, meter);
        previous = index;
    }
    // After the tune: the meter in force there before, when music follows it; else the tune's.
    const TuneMeasure& last = measures.back();
    const int32_t index = last.closed ? MeasureIndexOfCell(last.end) : MeasureIndexOfCell(last.end) + 1;
    if (index <= previous || index > lastIndex) return;
    if (Flagged(index)) return;  // a record of the music after the tune holds
    const AbcMeter meter = MusicAfter(last.end) ? MeterInForceWhenTaken(taken, last.end)
                                                : (Storable(last.written) ? last.written : MeterInForceAt(last.start));
    PutMeter(index, meter);
}

}  // namespace notarion
