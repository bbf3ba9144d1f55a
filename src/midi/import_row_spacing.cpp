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

// The phases a share is tried at, the middle of a share first.
constexpr int64_t kPhases[] = {4, 0, 2, 6, 1, 3, 5, 7};

// One way of sharing a row's spare columns, as tried.
struct Share {
    size_t level = 0;  // notes shorter than the level's length get none
    int64_t later = 0;  // quarters of the columns their stretches earn that go to the next beat
    int64_t byTime = 0;
    int64_t phase = 0;
};

// The sharing of one row: the ways tried and the one that keeps its notes even.
class RowShare {
public:
    RowShare(std::span<const RowPlace> places, std::span<const RowNote> notes, int32_t spare)
        : places_(places), spare_(spare), shift_(places.size(), 0) {
        for (size_t e = 1; e + 1 < places.size(); ++e)
            if (places[e - 1].bar && !places[e].bar && places[e].tick == places[e - 1].tick) afterBars_.push_back(e);
        for (const RowNote& note : notes) {
            if (note.from >= places.size() || note.to >= places.size()) continue;
            const int64_t length = places[note.to].tick - places[note.from].tick;
            if (length <= 0) continue;
            notes_.push_back({note.from, note.to, length, note.columns, 0});
        }
        // By length, each (from, to) once: notes at the same places always get the same room.
        std::sort(notes_.begin(), notes_.end(), [](const Timed& a, const Timed& b) {
            return a.length != b.length ? a.length < b.length : a.from != b.from ? a.from < b.from : a.to < b.to;
        });
        notes_.erase(std::unique(notes_.begin(), notes_.end(),
                                 [](const Timed& a, const Timed& b) { return a.from == b.from && a.to == b.to; }),
                     notes_.end());
        for (size_t i = 0; i < notes_.size(); ++i) {
            if (i > 0 && notes_[i].length != notes_[i - 1].length) ++levels_;
            notes_[i].rank = levels_;
        }
        ++levels_;
        for (size_t level = 0; level < levels_; ++level) warps_.push_back(Warp(level));
    }

    // The shift of every place: the way that keeps the notes even with the most columns by time
    // and the fewest notes going without (see the header); where none does, the one with the
    // fewest faults, mended column by column.
    const std::vector<int64_t>& Shifts() {
        const int64_t bars = static_cast<int64_t>(afterBars_.size());
        const int64_t fewestByTime = std::max<int64_t>(spare_ - kMostAfterBarline * bars, 0);
        Share best;
        int64_t fewest = 0;
        // First the ways that keep the notes wholly even (the count stops at the first fault),
        // then, where none does, the one that misses by the fewest columns.
        for (const bool any : {true, false}) {
            fewest = std::numeric_limits<int64_t>::max();
            for (int64_t n = spare_; n >= fewestByTime; --n)
                for (size_t level = 0; level < levels_; ++level) {
                    if (warps_[level].back() <= 0) continue;
                    for (int64_t later = 0; later <= kQuarters; ++later) {
                        if (later > 0 && level == 0) continue;
                        for (const int64_t phase : kPhases) {
                            const Share share{level, later, n, phase};
                            const int64_t faults = Faults(share, any);
                            if (faults < fewest) {
                                fewest = faults;
                                best = share;
                            }
                            if (faults == 0) {
                                Fill(best);
                                even_ = true;
                                return shift_;
                            }
                        }
                    }
                }
        }
        Fill(best);
        Mend();
        even_ = Unevenness(true, false) == 0;
        return shift_;
    }

    // Whether the shifts Shifts gave keep the notes even.
    bool Even() const { return even_; }

private:
    // The most spare columns an inner barline gets after it.
    static constexpr int64_t kMostAfterBarline = 2;
    static constexpr int64_t kQuarters = 4;
    // The most notes the mending of a row looks at, all its tries together.
    static constexpr int64_t kMendLooks = 4'000'000;

    struct Timed {
        uint32_t from = 0, to = 0;
        int64_t length = 0;
        int32_t columns = 1;
        size_t rank = 0;
    };

    // The row's time as the share counts it at `level`, per place the ticks before it: those of
    // the stretches between two places in which no note shorter than the level's length sounds
    // in any voice, so that such notes get no spare column.
    std::vector<int64_t> Warp(size_t level) const {
        std::vector<int32_t> shortNotes(places_.size() + 1, 0);  // starts and ends by place
        for (const Timed& note : notes_) {
            if (note.rank >= level) break;
            ++shortNotes[note.from + 1];
            --shortNotes[note.to + 1];
        }
        std::vector<int64_t> warped(places_.size(), 0);
        int32_t sounding = 0;
        for (size_t e = 1; e < places_.size(); ++e) {
            sounding += shortNotes[e];
            const int64_t ticks = places_[e].tick - places_[e - 1].tick;
            warped[e] = warped[e - 1] + (sounding > 0 ? 0 : ticks);
        }
        return warped;
    }

    // The shift of every place under `share`: its columns by time, and those after the inner
    // barlines before it (the earlier barlines one more where the rest does not go evenly). The
    // columns by time are shared over the ticks the level counts, or, by the quarters `later`,
    // over all the row's ticks, a stretch the level does not count keeping its place and the
    // columns it earns going to the first stretch after it that counts.
    void Fill(const Share& share) {
        const std::vector<int64_t>& warped = warps_[share.level];
        const int64_t start = places_.front().tick;
        const int64_t ticks = places_.back().tick - start, counted = warped.back();
        // Shares of the row's columns by time: a column is `ticks` x `counted` x kQuarters.
        const int64_t column = ticks * counted * kQuarters;
        const int64_t rest = spare_ - share.byTime;
        const auto bars = static_cast<int64_t>(afterBars_.size());
        int64_t given = 0, reached = 0;  // the ticks before the last stretch that counts
        size_t bar = 0;
        for (size_t e = 0; e < places_.size(); ++e) {
            if (bar < afterBars_.size() && afterBars_[bar] == e) {
                ++bar;
                given = rest / bars * static_cast<int64_t>(bar) + std::min<int64_t>(rest % bars, static_cast<int64_t>(bar));
            }
            if (e + 1 == places_.size() || (e > 0 && warped[e] > warped[e - 1])) reached = places_[e].tick - start;
            const int64_t earned = share.later * reached * counted + (kQuarters - share.later) * warped[e] * ticks;
            shift_[e] = ColumnsBefore(earned, column, share.byTime, share.phase) + given;
        }
    }

    // Whether `share` gives notes of one length rooms that differ by more than a column, or a
    // longer note fewer columns than a shorter one (`any`, 0 or 1), or else the columns by
    // which it misses.
    int64_t Faults(const Share& share, bool any) {
        Fill(share);
        return Unevenness(any, !any);
    }

    // The faults of the shifts as they stand (see Faults), or, `weigh`, the columns by which
    // they miss: a note's room is the columns its length takes and the spare columns it gets.
    int64_t Unevenness(bool any, bool weigh) const {
        int64_t faults = 0;
        int64_t shorter = -1;  // the most room any shorter note got
        for (size_t i = 0; i < notes_.size();) {
            const size_t rank = notes_[i].rank;
            int64_t least = std::numeric_limits<int64_t>::max(), most = -1;
            for (; i < notes_.size() && notes_[i].rank == rank; ++i) {
                const int64_t room = RoomOf(notes_[i]);
                least = std::min(least, room);
                most = std::max(most, room);
            }
            if (most - least > 1) faults += weigh ? most - least - 1 : 1;
            if (shorter > least) faults += weigh ? shorter - least : 1;
            if (any && faults > 0) return faults;
            shorter = std::max(shorter, most);
        }
        return faults;
    }

    // A note's room: the columns its length takes and the spare columns it gets.
    int64_t RoomOf(const Timed& note) const { return note.columns + shift_[note.to] - shift_[note.from]; }

    // The stretches between two places, by the place they end at, that lie in a note making
    // the row uneven: the widest and narrowest of a length whose notes differ by more than a
    // column, a shorter note wider than a longer one and that longer one.
    std::vector<bool> UnevenStretches() const {
        std::vector<int64_t> least(levels_, std::numeric_limits<int64_t>::max()), most(levels_, -1);
        for (const Timed& note : notes_) {
            least[note.rank] = std::min(least[note.rank], RoomOf(note));
            most[note.rank] = std::max(most[note.rank], RoomOf(note));
        }
        std::vector<bool> marked(places_.size(), false);
        int64_t shorter = -1;
        for (size_t rank = 0; rank < levels_; ++rank) {
            const bool spread = most[rank] - least[rank] > 1, inverted = shorter > least[rank];
            for (const Timed& note : notes_) {
                const int64_t room = RoomOf(note);
                const bool faulty = note.rank == rank ? (inverted || spread) && (room == least[rank] || (spread && room == most[rank]))
                                                      : inverted && note.rank < rank && room > least[rank];
                if (faulty)
                    for (size_t e = note.from + 1; e <= note.to; ++e) marked[e] = true;
            }
            shorter = std::max(shorter, most[rank]);
        }
        return marked;
    }

    // Moves a column from one stretch between two places to another as long as that makes the
    // notes more even, or two where one does not, the first out of or into a note that makes
    // them uneven; an inner barline keeps at most two columns after it. The notes looked at are
    // counted, so that a row of many voices and places takes no longer than a few thousand
    // notes' looks over its places.
    void Mend() {
        int64_t missed = Unevenness(false, true);
        int64_t looks = 0;
        const int64_t mostLooks = kMendLooks;
        const size_t count = places_.size();
        std::vector<bool> afterBar(count, false);
        for (const size_t e : afterBars_) afterBar[e] = true;
        // A stretch of no time takes columns only after an inner barline.
        const auto legal = [&](size_t from, size_t to) {
            if (from == to || shift_[from] == shift_[from - 1]) return false;
            return afterBar[to] ? shift_[to] - shift_[to - 1] < kMostAfterBarline : places_[to].tick > places_[to - 1].tick;
        };
        const auto move = [&](size_t from, size_t to, int64_t by) {
            for (size_t e = std::min(from, to); e < std::max(from, to); ++e) shift_[e] += from < to ? -by : by;
        };
        const auto single = [&] {
            for (size_t from = 1; from < count; ++from)
                for (size_t to = 1; to < count; ++to) {
                    if (!legal(from, to) || looks > mostLooks) continue;
                    move(from, to, 1);
                    looks += static_cast<int64_t>(notes_.size());
                    if (const int64_t now = Unevenness(false, true); now < missed) {
                        missed = now;
                        return true;
                    }
                    move(from, to, -1);
                }
            return false;
        };
        for (int32_t round = 0; missed > 0 && round < spare_ * 4 && looks <= mostLooks; ++round) {
            if (single()) continue;
            const std::vector<bool> uneven = UnevenStretches();
            bool better = false;
            for (size_t from = 1; from < count && !better; ++from)
                for (size_t to = 1; to < count && !better; ++to) {
                    if (!(uneven[from] || uneven[to]) || !legal(from, to)) continue;
                    move(from, to, 1);
                    better = single();
                    if (!better) move(from, to, -1);
                }
            if (!better) break;
        }
    }

    std::span<const RowPlace> places_;
    int32_t spare_ = 0;
    std::vector<size_t> afterBars_;  // the places right after an inner barline at its moment
    std::vector<Timed> notes_;
    size_t levels_ = 0;                        // the lengths of the row's notes
    std::vector<std::vector<int64_t>> warps_;  // per level, the row's time as the share counts it
    std::vector<int64_t> shift_;   // per place, the columns it moves right
    bool even_ = false;
};

}  // namespace

bool ShareRowSpareColumns(std::span<RowPlace> places, std::span<const RowNote> notes, int32_t spare) {
    if (spare <= 0 || places.size() < 2) return true;
    if (places.back().tick <= places.front().tick) {
        places.back().position += spare;
        return true;
    }
    RowShare share(places, notes, spare);
    const std::vector<int64_t>& shifts = share.Shifts();
    for (size_t e = 0; e < places.size(); ++e) places[e].position += static_cast<int32_t>(shifts[e]);
    return share.Even();
}

}  // namespace notarion
