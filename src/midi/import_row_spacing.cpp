#include "midi/import_row_spacing.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace notarion {

namespace {

// Whole columns shared by time: the columns `n` spare columns give the first `t` of a row of
// `total` ticks, the moment they move to one column more set by `phase` eighths of a share
// (a share the ticks of one column). Never more than n, 0 at the row's start.
int64_t ColumnsBefore(int64_t t, int64_t total, int64_t n, int64_t phase) {
    return (8 * n * t + phase * total) / (8 * total);
}

// A note of the row by the ticks it stands at and lasts, and the rank of its length among the
// row's lengths.
struct TimedNote {
    int64_t from = 0, to = 0;
    size_t rank = 0;
};

// How many times sharing `n` columns with `phase` gives notes of one length spare columns that
// differ by more than one, or a shorter note more than a longer one. The notes come by the rank
// of their length, each (from, to) once; `any` stops at the first fault.
int32_t Unevenness(const std::vector<TimedNote>& notes, int64_t total, int64_t n, int64_t phase, bool any) {
    int32_t faults = 0;
    int64_t shorter = -1;  // the most any shorter note got
    for (size_t i = 0; i < notes.size();) {
        const size_t rank = notes[i].rank;
        int64_t least = std::numeric_limits<int64_t>::max(), most = -1;
        for (; i < notes.size() && notes[i].rank == rank; ++i) {
            const int64_t got =
                ColumnsBefore(notes[i].to, total, n, phase) - ColumnsBefore(notes[i].from, total, n, phase);
            least = std::min(least, got);
            most = std::max(most, got);
        }
        if (most - least > 1) ++faults;
        if (shorter > least) ++faults;
        if (any && faults > 0) return faults;
        shorter = std::max(shorter, most);
    }
    return faults;
}

}  // namespace

void ShareRowSpareColumns(std::span<RowPlace> places, std::span<const RowNote> notes, int32_t spare) {
    if (spare <= 0 || places.size() < 2) return;
    const int64_t start = places.front().tick;
    const int64_t total = places.back().tick - start;
    // The places right after an inner barline at its moment: the space before them belongs to
    // no note.
    std::vector<size_t> afterBars;
    for (size_t e = 1; e + 1 < places.size(); ++e)
        if (places[e - 1].bar && !places[e].bar && places[e].tick == places[e - 1].tick) afterBars.push_back(e);
    if (total <= 0) {
        places.back().position += spare;
        return;
    }
    // The notes by their ticks and the rank of their lengths, by length and each (from, to)
    // once: notes at the same ticks always get the same columns.
    std::vector<TimedNote> timed;
    timed.reserve(notes.size());
    for (const RowNote& note : notes) {
        if (note.from >= places.size() || note.to >= places.size()) continue;
        const int64_t from = places[note.from].tick - start, to = places[note.to].tick - start;
        if (to <= from) continue;
        timed.push_back({from, to, 0});
    }
    std::sort(timed.begin(), timed.end(), [](const TimedNote& a, const TimedNote& b) {
        const int64_t la = a.to - a.from, lb = b.to - b.from;
        return la != lb ? la < lb : a.from < b.from;
    });
    timed.erase(std::unique(timed.begin(), timed.end(),
                            [](const TimedNote& a, const TimedNote& b) { return a.from == b.from && a.to == b.to; }),
                timed.end());
    for (size_t i = 1; i < timed.size(); ++i)
        timed[i].rank = timed[i - 1].rank + (timed[i].to - timed[i].from != timed[i - 1].to - timed[i - 1].from ? 1 : 0);
    // The most columns shared by time that keep the notes even, each tried at a few phases (the
    // middle of a share first); the rest go after the inner barlines. A row without inner
    // barlines shares all of them by time, at the phase that keeps it most even.
    static constexpr int64_t kPhases[] = {4, 0, 2, 6, 1, 3, 5, 7};
    int64_t byTime = spare, phase = kPhases[0];
    int32_t fewest = std::numeric_limits<int32_t>::max();
    // With inner barlines all that counts is whether a phase is even (where none is, fewer
    // columns are tried): the count stops at the first fault.
    const bool evenOnly = !afterBars.empty();
    for (const int64_t p : kPhases) {
        const int32_t faults = Unevenness(timed, total, spare, p, evenOnly);
        if (faults < fewest) {
            fewest = faults;
            phase = p;
        }
        if (faults == 0) break;
    }
    if (fewest > 0 && !afterBars.empty()) {
        bool even = false;
        // Fewer columns by time: the four phases of a quarter share are enough to find them.
        for (int64_t n = spare - 1; n >= 0 && !even; --n)
            for (const int64_t p : std::span(kPhases).first(4))
                if (Unevenness(timed, total, n, p, true) == 0) {
                    byTime = n;
                    phase = p;
                    even = true;
                    break;
                }
    }
    const int64_t rest = spare - byTime;
    const auto bars = static_cast<int64_t>(afterBars.size());
    int64_t given = 0;  // after the inner barlines so far
    size_t bar = 0;
    for (size_t e = 0; e < places.size(); ++e) {
        if (bar < afterBars.size() && afterBars[bar] == e) {
            // The earlier barlines take one more where the rest does not share evenly.
            ++bar;
            given = rest / bars * static_cast<int64_t>(bar) + std::min<int64_t>(rest % bars, static_cast<int64_t>(bar));
        }
        const int64_t moved = ColumnsBefore(places[e].tick - start, total, byTime, phase) + given;
        places[e].position += static_cast<int32_t>(moved);
    }
}

}  // namespace notarion
