#include "midi/import_row_spacing.h"

#include <algorithm>
#include <array>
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

// One way of sharing a row's spare columns by time, as tried.
struct Share {
    size_t level = 0;  // notes shorter than the level's length get none
    int64_t later = 0;  // quarters of the columns their stretches earn that go to the next beat
    int64_t byTime = 0;
    int64_t phase = 0;
};

// How far a share keeps a row's notes even: each length's notes within a column of each other,
// within two, or wider apart or a longer note narrower than a shorter one.
enum Miss : int { kEven = 0, kWithinTwo = 1, kWide = 2 };

// The most spare columns an inner barline gets after it.
constexpr int64_t kMostAfterBarline = 2;
constexpr int64_t kQuarters = 4;
// The ways of sharing by time tried, the most columns by time first.
constexpr int64_t kMostTries = 16;
// How far a share bounded near the share by time may move a place from it, in columns.
constexpr int64_t kNear = 2;
// The times the length whose notes stand furthest apart is narrowed by a column at most.
constexpr int64_t kNarrowings = 12;
// The most columns by which the notes of one length stand apart in a share that keeps every
// shorter note from standing wider than a longer one where no share keeps them within two:
// beyond that, a thirty-second a column wider than a sixteenth is the lesser fault.
constexpr int64_t kMostApart = 4;
// The search for bounds within two columns: the sets of bounds it tries at most, and the sets
// it looks at, most of them ruled out by the cycles found without a sweep over the row; both
// keep a row's search to a few sweeps of its notes for each set tried.
constexpr int64_t kMostTrials = 64;
constexpr int64_t kMostPicks = 30000;

// The sharing of one row (see the header).
class RowShare {
public:
    // Starts on a row; the room of the row before is kept for this one.
    void Start(std::span<const RowPlace> places, std::span<const RowNote> notes, int32_t spare) {
        places_ = places;
        spare_ = spare;
        count_ = places.size();
        barsBefore_.assign(count_, 0);
        for (size_t e = 1; e < count_; ++e) {
            const bool afterBar =
                e + 1 < count_ && places[e - 1].bar && !places[e].bar && places[e].tick == places[e - 1].tick;
            barsBefore_[e] = barsBefore_[e - 1] + (afterBar ? 1 : 0);
        }
        bars_ = barsBefore_.back();
        ticks_ = places.back().tick - places.front().tick;
        // The notes by length, each (from, to) once: notes at the same places always get the
        // same room. A key sorts them: length, from, to, columns.
        keys_.clear();
        for (const RowNote& note : notes) {
            if (note.from >= count_ || note.to >= count_) continue;
            const int64_t length = places[note.to].tick - places[note.from].tick;
            if (length <= 0) continue;
            keys_.push_back(static_cast<uint64_t>(length) << 40 | static_cast<uint64_t>(note.from) << 24 |
                            static_cast<uint64_t>(note.to) << 8 | static_cast<uint64_t>(std::clamp(note.columns, 0, 255)));
        }
        std::sort(keys_.begin(), keys_.end());
        notes_.clear();
        levelStart_.clear();
        for (const uint64_t key : keys_) {
            const auto from = static_cast<uint32_t>(key >> 24 & 0xFFFF), to = static_cast<uint32_t>(key >> 8 & 0xFFFF);
            if (!notes_.empty() && notes_.back().from == from && notes_.back().to == to) continue;
            const auto length = static_cast<int64_t>(key >> 40);
            if (notes_.empty() || length != notes_.back().length) levelStart_.push_back(notes_.size());
            notes_.push_back({from, to, length, static_cast<int32_t>(key & 0xFF), levelStart_.size() - 1});
        }
        // A row without notes has one length that counts all its time.
        if (levelStart_.empty()) levelStart_.push_back(0);
        levelStart_.push_back(notes_.size());
        levels_ = levelStart_.size() - 1;
        if (times_.size() < levels_) times_.resize(levels_);
        for (LevelTime& time : times_) time.made = false;
        shift_.assign(count_, 0);
        witnesses_ = {};
        nextWitness_ = 0;
        forward_.clear();
        backward_.clear();
        miss_ = kWide;
    }

    // Whether the row is one the share can work on: its places and lengths fit the keys above.
    bool Workable() const { return count_ < (1u << 16) && ticks_ < (int64_t{1} << 24); }

    // The shift of every place: the first way of sharing by time, in the order they are tried,
    // that keeps the notes even (see the header), else the first that keeps them within two
    // columns, else a share within bounds, else the share by time.
    const std::vector<int64_t>& Shifts() {
        const int64_t fewestByTime = std::max<int64_t>(spare_ - kMostAfterBarline * bars_, 0);
        Share within;
        bool found = false;
        int64_t tries = 0;
        for (int64_t n = spare_; n >= fewestByTime && tries < kMostTries; --n)
            for (size_t level = 0; level < levels_ && tries < kMostTries; ++level) {
                if (Time(level).counted <= 0) continue;
                for (int64_t later = 0; later <= kQuarters && tries < kMostTries; ++later) {
                    if (later > 0 && level == 0) continue;
                    for (size_t p = 0; p < std::size(kPhases) && tries < kMostTries; ++p, ++tries) {
                        const Share share{level, later, n, kPhases[p]};
                        const Miss miss = Check(share, found ? kWithinTwo : kWide);
                        if (miss == kEven) {
                            Fill(share);
                            miss_ = kEven;
                            return shift_;
                        }
                        if (miss == kWithinTwo && !found) {
                            within = share;
                            found = true;
                        }
                    }
                }
            }
        if (found) {
            Fill(within);
            miss_ = kWithinTwo;
            return shift_;
        }
        if (BoundByTime() || BoundBySearch() || BoundByColumns()) {
            miss_ = MissOfShifts();
            return shift_;
        }
        // No share keeps the shorter notes from standing wider than longer ones: the share by
        // time, where they stand a column wider at most.
        Fill(Share{0, 0, spare_, kPhases[0]});
        miss_ = MissOfShifts();
        return shift_;
    }

    // Whether the shifts Shifts gave keep the notes within two columns (see the header).
    bool WithinTwo() const { return miss_ != kWide; }

private:
    struct Timed {
        uint32_t from = 0, to = 0;
        int64_t length = 0;
        int32_t columns = 1;
        size_t rank = 0;
    };

    // The row's time as a share counts it at a level: the ticks of the stretches between two
    // places in which no note shorter than the level's length sounds in any voice, so that such
    // notes get no spare column; per place, the ticks it counts before it (`warped`, times all
    // the row's ticks) and the ticks before the last stretch that counts up to it (`reached`,
    // times the counted ticks).
    struct LevelTime {
        bool made = false;
        int64_t counted = 0;
        std::vector<int64_t> warped, reached;
    };

    const LevelTime& Time(size_t level) {
        LevelTime& time = times_[level];
        if (time.made) return time;
        time.made = true;
        std::vector<int32_t>& shortNotes = scratch_;  // starts and ends by place
        shortNotes.assign(count_ + 1, 0);
        for (size_t i = 0; i < levelStart_[level]; ++i) {
            ++shortNotes[notes_[i].from + 1];
            --shortNotes[notes_[i].to + 1];
        }
        time.warped.assign(count_, 0);
        int32_t sounding = 0;
        for (size_t e = 1; e < count_; ++e) {
            sounding += shortNotes[e];
            time.warped[e] = time.warped[e - 1] + (sounding > 0 ? 0 : places_[e].tick - places_[e - 1].tick);
        }
        time.counted = time.warped.back();
        time.reached.resize(count_);
        const int64_t start = places_.front().tick;
        int64_t reached = 0;
        for (size_t e = 0; e < count_; ++e) {
            if (e + 1 == count_ || (e > 0 && time.warped[e] > time.warped[e - 1])) reached = places_[e].tick - start;
            time.reached[e] = reached * time.counted;
        }
        for (size_t e = 0; e < count_; ++e) time.warped[e] *= ticks_;
        return time;
    }

    // The shift of place `e` under `share`: its columns by time, and those after the inner
    // barlines before it (the earlier barlines one more where the rest does not go evenly). The
    // columns by time are shared over the ticks the level counts, or, by the quarters `later`,
    // over all the row's ticks, a stretch the level does not count keeping its place and the
    // columns it earns going to the first stretch after it that counts.
    int64_t ShiftAt(const Share& share, const LevelTime& time, size_t e) const {
        const int64_t column = ticks_ * time.counted * kQuarters;
        const int64_t earned = share.later * time.reached[e] + (kQuarters - share.later) * time.warped[e];
        int64_t given = 0;
        if (bars_ > 0) {
            const int64_t rest = spare_ - share.byTime, bar = barsBefore_[e];
            given = rest / bars_ * bar + std::min(rest % bars_, bar);
        }
        return ColumnsBefore(earned, column, share.byTime, share.phase) + given;
    }

    void Fill(const Share& share) {
        const LevelTime& time = Time(share.level);
        for (size_t e = 0; e < count_; ++e) shift_[e] = ShiftAt(share, time, e);
    }

    // How far two notes' rooms miss: of one length, by how much they differ; of two, whether the
    // longer is narrower.
    static Miss MissOf(const Timed& a, int64_t roomA, const Timed& b, int64_t roomB) {
        if (a.rank == b.rank) {
            const int64_t apart = roomA > roomB ? roomA - roomB : roomB - roomA;
            return apart > 2 ? kWide : apart > 1 ? kWithinTwo : kEven;
        }
        return (a.rank < b.rank ? roomA > roomB : roomB > roomA) ? kWide : kEven;
    }

    // A note's room under the shifts as they stand: the columns its length takes and the spare
    // columns it gets.
    int64_t RoomOf(const Timed& note) const { return note.columns + shift_[note.to] - shift_[note.from]; }

    // How far `share` misses, looked at until a miss of `enough` is found. Two notes that missed
    // for an earlier share are looked at first: most shares that miss, miss at the same notes.
    Miss Check(const Share& share, Miss enough) {
        const LevelTime& time = Time(share.level);
        for (const auto& [a, b] : witnesses_) {
            if (a == b) continue;
            const Timed& na = notes_[a];
            const Timed& nb = notes_[b];
            const int64_t roomA = na.columns + ShiftAt(share, time, na.to) - ShiftAt(share, time, na.from);
            const int64_t roomB = nb.columns + ShiftAt(share, time, nb.to) - ShiftAt(share, time, nb.from);
            if (const Miss miss = MissOf(na, roomA, nb, roomB); miss >= enough) return miss;
        }
        Fill(share);
        Miss worst = kEven;
        int64_t shorter = -1;  // the most room any shorter note got, and that note
        size_t shorterNote = 0;
        for (size_t level = 0; level < levels_; ++level) {
            int64_t least = std::numeric_limits<int64_t>::max(), most = -1;
            size_t leastNote = 0, mostNote = 0;
            for (size_t i = levelStart_[level]; i < levelStart_[level + 1]; ++i) {
                const int64_t room = RoomOf(notes_[i]);
                if (room < least) {
                    least = room;
                    leastNote = i;
                }
                if (room > most) {
                    most = room;
                    mostNote = i;
                }
            }
            const Miss spread = most - least > 2 ? kWide : most - least > 1 ? kWithinTwo : kEven;
            if (spread >= enough) {
                Remember(leastNote, mostNote);
                return spread;
            }
            if (shorter > least) {
                Remember(shorterNote, leastNote);
                return kWide;
            }
            worst = std::max(worst, spread);
            if (most > shorter) {
                shorter = most;
                shorterNote = mostNote;
            }
        }
        return worst;
    }

    void Remember(size_t a, size_t b) {
        witnesses_[nextWitness_] = {a, b};
        nextWitness_ = (nextWitness_ + 1) % witnesses_.size();
    }

    // --- Shares within bounds -----------------------------------------------------------
    //
    // Where no way of sharing by time keeps the notes within two columns, the share is looked
    // for among those that keep each length's rooms between two bounds: with the bounds fixed,
    // whether such a share exists is a question of differences between the places' shifts (a
    // note's spare columns are its end's shift less its start's), which a few sweeps over the
    // places answer (Bound). The bounds come from the share by time, moved where a shorter note
    // stands wider than a longer one (BoundByTime), else from the notes' columns, the notes one
    // column long getting none (BoundByColumns).

    // The least and the most room of the notes of each length under the shifts as they stand.
    void RoomsOfLevels() {
        least_.assign(levels_, std::numeric_limits<int64_t>::max());
        most_.assign(levels_, std::numeric_limits<int64_t>::min());
        for (const Timed& note : notes_) {
            const int64_t room = RoomOf(note);
            least_[note.rank] = std::min(least_[note.rank], room);
            most_[note.rank] = std::max(most_[note.rank], room);
        }
    }

    // How far the shifts as they stand miss.
    Miss MissOfShifts() {
        RoomsOfLevels();
        Miss worst = kEven;
        int64_t shorter = std::numeric_limits<int64_t>::min();
        for (size_t level = 0; level < levels_; ++level) {
            if (shorter > least_[level]) return kWide;
            const int64_t apart = most_[level] - least_[level];
            worst = std::max(worst, apart > 2 ? kWide : apart > 1 ? kWithinTwo : kEven);
            shorter = std::max(shorter, most_[level]);
        }
        return worst;
    }

    // A bound of the differences between two places' shifts: the shift of `to` at most `weight`
    // more than that of `from` (a weight below 0: at least that much less). What it bounds.
    enum class Bounds : uint8_t { kStretch, kMost, kLeast, kAll, kAtMost, kAtLeast };
    struct Edge {
        uint32_t from = 0, to = 0;
        Bounds what = Bounds::kStretch;
        uint32_t of = 0;  // the note or place it bounds
    };

    // The bounds, forward (from an earlier place to a later one, by their earlier place) and
    // backward (by their later place, last first), made once.
    void MakeEdges() {
        if (!forward_.empty()) return;
        // The notes by one of their places, counted into the places' starts (a counting sort).
        const auto sortBy = [this](uint32_t Timed::*place, std::vector<size_t>& starts, std::vector<size_t>& order) {
            starts.assign(count_ + 1, 0);
            for (const Timed& note : notes_) ++starts[note.*place + 1];
            for (size_t e = 0; e < count_; ++e) starts[e + 1] += starts[e];
            order.resize(notes_.size());
            std::vector<size_t> at(starts.begin(), starts.end() - 1);
            for (size_t i = 0; i < notes_.size(); ++i) order[at[notes_[i].*place]++] = i;
        };
        std::vector<size_t>& byFrom = scratchSizes_;
        std::vector<size_t>& byTo = scratchSizes2_;
        sortBy(&Timed::from, byFrom, order_);
        sortBy(&Timed::to, byTo, orderTo_);
        const auto last = static_cast<uint32_t>(count_ - 1);
        forward_.reserve(2 * count_ + notes_.size());
        backward_.reserve(3 * count_ + notes_.size());
        // Forward: from the first place the whole row and the shifts' upper bounds.
        forward_.push_back({0, last, Bounds::kAll, 0});
        for (uint32_t e = 1; e <= last; ++e) forward_.push_back({0, e, Bounds::kAtMost, e});
        for (uint32_t e = 0; e < last; ++e) {
            forward_.push_back({e, e + 1, Bounds::kStretch, e + 1});
            for (size_t k = byFrom[e]; k < byFrom[e + 1]; ++k)
                forward_.push_back({e, notes_[order_[k]].to, Bounds::kMost, static_cast<uint32_t>(order_[k])});
        }
        // Backward: the notes' lower bounds, the stretches' (none less than 0) and the shifts'.
        for (uint32_t e = last; e > 0; --e) {
            if (e == last) backward_.push_back({last, 0, Bounds::kAll, 0});
            for (size_t k = byTo[e]; k < byTo[e + 1]; ++k)
                backward_.push_back({e, notes_[orderTo_[k]].from, Bounds::kLeast, static_cast<uint32_t>(orderTo_[k])});
            backward_.push_back({e, e - 1, Bounds::kStretch, e});
            backward_.push_back({e, 0, Bounds::kAtLeast, e});
        }
    }

    // The weight of a bound under the lengths' room bounds `range_` and, with `windowed`, the
    // shifts kept within two columns of the share by time (`near_`).
    int64_t WeightOf(const Edge& edge, bool forward, bool windowed) const {
        constexpr int64_t kFree = std::numeric_limits<int32_t>::max();
        switch (edge.what) {
            case Bounds::kStretch: {
                if (!forward) return 0;
                const size_t e = edge.of;
                if (places_[e].tick > places_[e - 1].tick) return spare_;
                return barsBefore_[e] > barsBefore_[e - 1] ? kMostAfterBarline : 0;
            }
            case Bounds::kMost: return range_[notes_[edge.of].rank].second - notes_[edge.of].columns;
            case Bounds::kLeast: return notes_[edge.of].columns - range_[notes_[edge.of].rank].first;
            case Bounds::kAll: return forward ? spare_ : -spare_;
            case Bounds::kAtMost: return windowed ? near_[edge.of] + kNear : kFree;
            case Bounds::kAtLeast: return windowed ? kNear - near_[edge.of] : kFree;
        }
        return kFree;
    }

    // Whether a share keeps every note's room within the bounds of its length (`range_`), each
    // stretch of time at 0 or more, a stretch after an inner barline at two at most, any other
    // stretch of no time at none, and, with `windowed`, every shift within two columns of the
    // share by time: the shortest paths from the first place over the bounds, found by sweeping
    // forward and backward until nothing changes, are the shifts of such a share, the
    // furthest right each place may move (Bellman and Ford). Bounds that cannot all hold make
    // a cycle that shortens the first place's own path below 0: then there is none.
    bool Bound(bool windowed, bool keepCycle = false) {
        MakeEdges();
        // Far beyond any shift, and far from overflowing when a weight is added.
        constexpr int64_t kFar = std::numeric_limits<int64_t>::max() / 4;
        std::vector<int64_t>& d = distance_;
        d.assign(count_, kFar);
        d[0] = 0;
        cycleFound_ = false;
        if (keepCycle) reachedBy_.assign(count_, {0, false});
        forwardWeight_.resize(forward_.size());
        backwardWeight_.resize(backward_.size());
        for (size_t k = 0; k < forward_.size(); ++k) forwardWeight_[k] = WeightOf(forward_[k], true, windowed);
        for (size_t k = 0; k < backward_.size(); ++k) backwardWeight_[k] = WeightOf(backward_[k], false, windowed);
        // Forward, every place is reached from the one before it before its own bounds are
        // looked at; a bound back to the first place that shortens its path makes a cycle.
        for (size_t sweep = 0; sweep <= count_; ++sweep) {
            bool changed = false;
            for (size_t k = 0; k < forward_.size(); ++k) {
                const Edge& edge = forward_[k];
                if (const int64_t via = d[edge.from] + forwardWeight_[k]; via < d[edge.to]) {
                    d[edge.to] = via;
                    if (keepCycle) reachedBy_[edge.to] = {k + 1, true};
                    changed = true;
                }
            }
            for (size_t k = 0; k < backward_.size(); ++k) {
                const Edge& edge = backward_[k];
                if (const int64_t via = d[edge.from] + backwardWeight_[k]; via < d[edge.to]) {
                    if (edge.to == 0) {
                        if (keepCycle) KeepCycle(edge, false);
                        return false;
                    }
                    d[edge.to] = via;
                    if (keepCycle) reachedBy_[edge.to] = {k + 1, false};
                    changed = true;
                }
            }
            if (!changed) {
                for (size_t e = 0; e < count_; ++e) shift_[e] = d[e];
                return true;
            }
        }
        return false;
    }

    // From the share by time, whose shorter notes stand wider than longer ones: the lengths'
    // bounds as that share gives them, widened to two columns where the lengths around allow it,
    // and moved, one pair of lengths after another, so that the shorter length's most room is
    // the longer one's least, by lowering the shorter's or else raising the longer's.
    bool BoundByTime() {
        Fill(Share{0, 0, spare_, kPhases[0]});
        near_ = shift_;
        RoomsOfLevels();
        range_.resize(levels_);
        for (size_t level = 0; level < levels_; ++level) range_[level] = {least_[level], most_[level]};
        std::vector<bool>& fixed = fixed_;
        fixed.assign(levels_, false);
        for (size_t step = 0; step < levels_; ++step) {
            // The first length whose least room a shorter note's room passes.
            size_t wider = 0, narrower = levels_;
            int64_t shorter = std::numeric_limits<int64_t>::min();
            for (size_t level = 0; level < levels_; ++level) {
                if (shorter > range_[level].first) {
                    narrower = level;
                    break;
                }
                if (range_[level].second > shorter) {
                    shorter = range_[level].second;
                    wider = level;
                }
            }
            if (narrower == levels_) return MissOfShifts() != kWide;
            bool bound = false;
            for (const bool lower : {true, false}) {
                trial_ = range_;
                size_t moved = 0;
                if (lower) {
                    moved = wider;
                    trial_[wider].second = trial_[narrower].first;
                    for (size_t k = 0; k <= wider; ++k) {
                        trial_[k].second = std::min(trial_[k].second, trial_[wider].second);
                        trial_[k].first = std::min(trial_[k].first, trial_[k].second);
                    }
                } else {
                    moved = narrower;
                    trial_[narrower].first = trial_[wider].second;
                    for (size_t k = narrower; k < levels_; ++k) {
                        trial_[k].first = std::max(trial_[k].first, trial_[narrower].first);
                        trial_[k].second = std::max(trial_[k].second, trial_[k].first);
                    }
                }
                for (size_t k = 0; k < levels_; ++k) {
                    if (fixed[k] || k == moved) continue;
                    auto& [least, most] = trial_[k];
                    if (most - least >= 2) continue;
                    const int64_t below = k > 0 ? trial_[k - 1].second : std::numeric_limits<int64_t>::min();
                    least = std::min(least, std::max(least - 1, below));
                    if (most - least < 2) {
                        const int64_t above = k + 1 < levels_ ? trial_[k + 1].first : std::numeric_limits<int64_t>::max();
                        most = std::max(most, std::min(least + 2, above));
                    }
                }
                std::swap(range_, trial_);
                if (Bound(true)) {
                    RoomsOfLevels();
                    for (size_t level = 0; level < levels_; ++level) range_[level] = {least_[level], most_[level]};
                    fixed[moved] = true;
                    bound = true;
                    break;
                }
                std::swap(range_, trial_);
            }
            if (!bound) return false;
        }
        return MissOfShifts() != kWide;
    }

    // Each length's columns, the fewest any of its notes takes, in columns_.
    void FewestColumns() {
        columns_.assign(levels_, std::numeric_limits<int64_t>::max());
        for (const Timed& note : notes_) columns_[note.rank] = std::min<int64_t>(columns_[note.rank], note.columns);
    }

    // Bounds for each length's rooms within two columns, a longer length's never below a
    // shorter one's, found by trial: a set of bounds is picked that every cycle found so far
    // allows, and where the places' bounds under it make a cycle that shortens the first place's
    // path, that cycle becomes a bound on the lengths' bounds themselves (its weight, a sum of
    // the bounds of the lengths it passes, at 0 or more).
    bool BoundBySearch() {
        FewestColumns();
        cuts_.clear();
        pickLeast_.assign(levels_, 0);
        pickMost_.assign(levels_, 0);
        range_.resize(levels_);
        picks_ = 0;
        for (int64_t trial = 0; trial < kMostTrials; ++trial) {
            if (!Pick(trial > 0)) return false;
            for (size_t level = 0; level < levels_; ++level) range_[level] = {pickLeast_[level], pickMost_[level]};
            if (Bound(false, true)) {
                // Found: as near the share by time as those bounds let it be.
                Fill(Share{0, 0, spare_, kPhases[0]});
                near_ = shift_;
                if (!Bound(true)) Bound(false);
                return true;
            }
            if (!cycleFound_) return false;
        }
        return false;
    }

    // Picks the next bounds, in order (each length's least from the fewest up, its most from
    // two columns more down), that the cycles found allow: from the first, or past the bounds
    // picked last. As a cycle only ever rules bounds out, those passed before stay ruled out.
    bool Pick(bool next) {
        size_t level = 0;
        if (next) {
            level = levels_ - 1;
            Advance(level);
        } else {
            pickLeast_[0] = columns_[0];
            pickMost_[0] = columns_[0] + 2;
        }
        while (true) {
            if (pickLeast_[level] > columns_[level] + spare_) {
                if (level == 0) return false;
                Advance(--level);
                continue;
            }
            if (++picks_ > kMostPicks) return false;
            if (!CutsAllow(level)) {
                Advance(level);
                continue;
            }
            if (level + 1 == levels_) return true;
            ++level;
            pickLeast_[level] = std::max(pickMost_[level - 1], columns_[level]);
            pickMost_[level] = pickLeast_[level] + 2;
        }
    }
    void Advance(size_t level) {
        if (pickMost_[level] > pickLeast_[level]) {
            --pickMost_[level];
        } else {
            ++pickLeast_[level];
            pickMost_[level] = pickLeast_[level] + 2;
        }
    }

    // The weight of the cycle kept at `at` of cuts_ with the bounds picked up to `level` and the
    // longer lengths' bounds as loose as they may be: the most it can weigh.
    int64_t CycleWeight(size_t at, size_t level) const {
        int64_t weight = cuts_[at + 2 * levels_];
        for (size_t k = 0; k < levels_; ++k) {
            const int64_t most = k <= level ? pickMost_[k] : columns_[k] + spare_ + 2;
            const int64_t least = k <= level ? pickLeast_[k] : std::max(columns_[k], pickMost_[level]);
            weight += cuts_[at + k] * most - cuts_[at + levels_ + k] * least;
        }
        return weight;
    }

    // Whether every cycle found can still weigh 0 or more with the bounds picked up to `level`.
    bool CutsAllow(size_t level) const {
        for (size_t at = 0; at < cuts_.size(); at += 2 * levels_ + 1)
            if (CycleWeight(at, level) < 0) return false;
        return true;
    }

    // The cycle that ended a bounding, as a bound on the lengths' bounds: the times it passes
    // each length's most and least and the weight of the rest.
    void KeepCycle(const Edge& last, bool lastForward) {
        const size_t width = 2 * levels_ + 1;
        const size_t at = cuts_.size();
        cuts_.resize(at + width, 0);
        const auto add = [&](const Edge& edge, bool forward) {
            switch (edge.what) {
                case Bounds::kMost:
                    ++cuts_[at + notes_[edge.of].rank];
                    cuts_[at + 2 * levels_] -= notes_[edge.of].columns;
                    break;
                case Bounds::kLeast:
                    ++cuts_[at + levels_ + notes_[edge.of].rank];
                    cuts_[at + 2 * levels_] += notes_[edge.of].columns;
                    break;
                default: cuts_[at + 2 * levels_] += WeightOf(edge, forward, false);
            }
        };
        // The bounds that last shortened the paths, followed back from the last one's start:
        // they reach the first place (with the last bound, a cycle through it), or come round
        // to a place passed before (a cycle of their own; any such cycle weighs less than 0).
        walk_.clear();
        seenAt_.assign(count_, -1);
        size_t place = last.from;
        size_t from = 0;
        bool throughFirst = false;
        while (true) {
            if (place == 0) {
                throughFirst = true;
                break;
            }
            if (seenAt_[place] >= 0) {
                from = static_cast<size_t>(seenAt_[place]);
                break;
            }
            if (reachedBy_[place].first == 0) {
                cuts_.resize(at);
                return;
            }
            seenAt_[place] = static_cast<int32_t>(walk_.size());
            walk_.push_back(reachedBy_[place]);
            const auto [k, forward] = reachedBy_[place];
            place = (forward ? forward_[k - 1] : backward_[k - 1]).from;
        }
        if (throughFirst) add(last, lastForward);
        for (size_t i = from; i < walk_.size(); ++i) {
            const auto [k, forward] = walk_[i];
            add(forward ? forward_[k - 1] : backward_[k - 1], forward);
        }
        // Its weight under the bounds picked, which it must rule out.
        if (CycleWeight(at, levels_ - 1) >= 0) {
            cuts_.resize(at);
            return;
        }
        cycleFound_ = true;
    }

    // While searching: the cycles found (per cycle, the times it passes each length's most,
    // then its least, then the weight of the rest), the bounds picked, the sets looked at, the
    // bound that last shortened each place's path (1-based, 0 for none, and whether forward),
    // and the bounds followed back from a place.
    std::vector<int64_t> cuts_, pickLeast_, pickMost_;
    int64_t picks_ = 0;
    bool cycleFound_ = false;
    std::vector<std::pair<size_t, bool>> reachedBy_, walk_;
    std::vector<int32_t> seenAt_;

    // The notes one column long get no spare column; every longer length's room lies between
    // the middles of its share by time and its neighbours', the longest with no most. Then the
    // length whose notes stand furthest apart is narrowed a column at a time while a share keeps
    // the others as they stand.
    bool BoundByColumns() {
        FewestColumns();
        range_.resize(levels_);
        for (size_t level = 0; level < levels_; ++level) {
            const int64_t columns = columns_[level];
            if (columns <= 1) {
                range_[level] = {columns, columns};
                continue;
            }
            const int64_t least = std::max(level > 0 ? range_[level - 1].second : columns, columns);
            int64_t most = std::numeric_limits<int32_t>::max();
            if (level + 1 < levels_) {
                // The middle of the two lengths' rooms by time (columns and the spare columns
                // their ticks earn), in whole columns.
                const int64_t length = notes_[levelStart_[level]].length, next = notes_[levelStart_[level + 1]].length;
                const int64_t twice = ticks_ * (columns + columns_[level + 1]) + spare_ * (length + next);
                most = std::max(least, twice / (2 * ticks_));
            }
            range_[level] = {least, most};
        }
        for (size_t level = 1; level < levels_; ++level) {
            range_[level].first = std::max(range_[level].first, range_[level - 1].second);
            range_[level].second = std::max(range_[level].second, range_[level].first);
        }
        if (!Bound(false)) return false;
        near_ = shift_;
        for (int64_t step = 0; step < kNarrowings; ++step) {
            RoomsOfLevels();
            size_t widest = 0;
            for (size_t level = 1; level < levels_; ++level)
                if (most_[level] - least_[level] > most_[widest] - least_[widest]) widest = level;
            if (most_[widest] - least_[widest] <= 1) break;
            bool narrowed = false;
            for (const bool raise : {true, false}) {
                for (size_t level = 0; level < levels_; ++level) range_[level] = {least_[level], most_[level]};
                (raise ? range_[widest].first : range_[widest].second) += raise ? 1 : -1;
                if (Bound(false)) {
                    near_ = shift_;
                    narrowed = true;
                    break;
                }
            }
            if (!narrowed) break;
        }
        shift_ = near_;
        RoomsOfLevels();
        for (size_t level = 0; level < levels_; ++level)
            if (most_[level] - least_[level] > kMostApart) return false;
        return true;
    }

    std::span<const RowPlace> places_;
    std::vector<uint64_t> keys_;
    int32_t spare_ = 0;
    size_t count_ = 0;                 // the places
    int64_t ticks_ = 0;                // the row's
    std::vector<int64_t> barsBefore_;  // per place, the inner barlines before it at its moment
    int64_t bars_ = 0;
    std::vector<Timed> notes_;
    std::vector<size_t> levelStart_;   // per length, its first note, and the notes' end
    size_t levels_ = 0;                // the lengths of the row's notes
    std::vector<LevelTime> times_;     // per level, the row's time as the share counts it
    std::array<std::pair<size_t, size_t>, 8> witnesses_{};  // notes that missed, looked at first
    size_t nextWitness_ = 0;
    std::vector<int64_t> shift_;       // per place, the columns it moves right
    std::vector<int32_t> scratch_;
    std::vector<size_t> scratchSizes_, scratchSizes2_, order_, orderTo_;
    // While bounding: each length's least and most room, the bounds of its rooms, the shifts
    // a share is kept near, the bounds between places and their weights.
    std::vector<int64_t> least_, most_, columns_;
    std::vector<std::pair<int64_t, int64_t>> range_, trial_;
    std::vector<bool> fixed_;
    std::vector<int64_t> near_, distance_, forwardWeight_, backwardWeight_;
    std::vector<Edge> forward_, backward_;
    Miss miss_ = kWide;
};

}  // namespace

bool ShareRowSpareColumns(std::span<RowPlace> places, std::span<const RowNote> notes, int32_t spare) {
    if (spare <= 0 || places.size() < 2) return true;
    // The room a share works in, kept from one row to the next.
    thread_local RowShare share;
    share.Start(places, notes, spare);
    if (places.back().tick <= places.front().tick || !share.Workable()) {
        places.back().position += spare;
        return true;
    }
    const std::vector<int64_t>& shifts = share.Shifts();
    for (size_t e = 0; e < places.size(); ++e) places[e].position += static_cast<int32_t>(shifts[e]);
    return share.WithinTwo();
}

}  // namespace notarion
