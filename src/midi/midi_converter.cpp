#include "midi/midi_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "base/numeric.h"
#include "midi/import_row_spacing.h"
#include "files/new_score.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/systems.h"
#include "layout/whole_systems.h"
#include "model/arc_marks.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/column_room.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/timed_entry.h"
#include "model/voice_playback.h"
#include "model/voices.h"

namespace notarion {

void (*gOrderConvertedChord)(int32_t column, int32_t line, int32_t slot) = nullptr;

namespace {

using It = MidiNodeList::iterator;

constexpr int32_t kMaxImportVoices = 16;
// Longest music a conversion takes: every measure becomes columns of every voice.
constexpr int64_t kMaxImportMeasures = 5000;
constexpr int32_t kDrumChannel = 9;
constexpr int32_t kSlotLineHead = 5;
constexpr int32_t kCodeLineKey = 19;
constexpr int32_t kCodeStaffNote = 5;

bool IsOn(const 循环链表节点& n) { return n.类别 == 1; }

// The release of a note read from the file; the rests the converter puts in itself (the lead
// rest, start-beat rests and the padding at the end of a shorter track) carry no command.
bool IsNoteRelease(const 循环链表节点& n) { return n.类别 == 8 && (n.指令 == 8 || n.指令 == 9); }

循环链表节点 CopyNodeEvent(const 循环链表节点& from, int64_t time) {
    循环链表节点 n;
    n.类别 = from.类别;
    n.音高 = from.音高;
    n.力度 = from.力度;
    n.指令 = from.指令;
    n.标志 = 1;
    n.时间 = time;
    n.channel = from.channel;
    return n;
}

// A note cut at a bar carries its tie on to the next piece: a note that starts here becomes a
// tie start, a piece that continues a tie becomes a continuation that continues again. So every
// piece of a note held over several bars is tied to the next and the note sounds once.
void CarryTieOn(循环链表节点& n) {
    if (!IsOn(n)) return;
    if (n.延长 == 0) n.延长 = 1;
    else if (n.延长 == 2) n.延长 = 3;
}

std::u16string Number(int64_t n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
}

}  // namespace

// --- Divisions and the grid ------------------------------------------------------------------

void MidiQuantiser::SetFileDivision(int64_t division) {
    fileTicks = division > 0 && division % 16 != 0 ? 16 / std::gcd(division, int64_t{16}) : 1;
    D = division * fileTicks;
}

void MidiQuantiser::ToConversionTicks(MidiNodeList& l) const {
    if (fileTicks == 1) return;
    for (auto& n : l) n.时间 *= fileTicks;
}

int64_t MidiQuantiser::GridPointInFile(int64_t k) const {
    return RoundHalfEven(static_cast<double>(k * (D / 8)) / static_cast<double>(fileTicks)) * fileTicks;
}

bool MidiQuantiser::NearPoint(int64_t distance) const { return std::llabs(distance) * 48 <= D; }

int64_t MidiQuantiser::NearestGridPoint(int64_t t) const {
    const int64_t g = D / 8;
    if (g <= 0) return t;
    // A point rounded to a whole tick of the file lies within half a tick of its place: the
    // nearest is among the two around t and one more either side.
    // Exactly halfway between two points, the point on the coarser grid wins (a beat before an
    // eighth, before a sixteenth, before a thirty-second), so that a strike a sixty-fourth early
    // or late of a beat or barline is written on it.
    const auto coarseness = [](int64_t k) {
        int32_t c = 0;
        while (c < 3 && k % 2 == 0) {
            k /= 2;
            ++c;
        }
        return c;
    };
    if (fileTicks == 1 && t >= 0) {
        // Where the file's ticks divide into sixteenths every point is a whole tick: the nearest
        // is one of the two around t, which differ in coarseness.
        const int64_t below = t / g, past = t - below * g;
        if (2 * past != g) return (2 * past < g ? below : below + 1) * g;
        return (coarseness(below) > coarseness(below + 1) ? below : below + 1) * g;
    }
    int64_t best = 0, distance = -1;
    for (int64_t k = std::max<int64_t>(0, t / g - 1); k <= t / g + 2; ++k) {
        const int64_t d = std::llabs(t - GridPointInFile(k));
        if (distance < 0 || d < distance || (d == distance && coarseness(k) > coarseness(best))) {
            best = k;
            distance = d;
        }
    }
    return best * g;
}

// --- Durations -------------------------------------------------------------------------------

int64_t MidiQuantiser::StandardDurationTicks(int64_t t) const {
    if (t <= 0 || (t * 32) % D != 0) return 0;
    const int64_t n = t * 32 / D;  // thirty-seconds of a quarter note
    switch (n) {
        case 4: case 6: case 8: case 12: case 16: case 24: case 32: case 48: case 64: return t;
        default: break;
    }
    return (n == 32 * (grid - 1) || n == 32 * grid) ? t : 0;
}

int64_t MidiQuantiser::StandardDurationJustAbove(int64_t t) const {
    if (t <= 0) return 0;
    if (D % 32 == 0) {
        // Every length written is a whole number of hundred-twenty-eighths (D/32), so only the
        // first of those past t lies close enough above it: it is written when it is a whole
        // number of thirty-seconds or a dotted thirty-second (every standard duration but that
        // one is a whole number of thirty-seconds).
        const int64_t unit = D / 32, n = t / unit + 1;
        return n % 4 == 0 || n == 6 ? n * unit : 0;
    }
    // Thirty-seconds of a quarter note of the standard durations.
    const int64_t thirtySeconds[] = {4, 6, 8, 12, 16, 24, 32, 48, 64, 32 * (grid - 1), 32 * grid};
    int64_t best = 0;
    const auto consider = [&](int64_t c) {
        if (c > t && (c - t) * 32 <= D && (best == 0 || c < best)) best = c;
    };
    for (int64_t n : thirtySeconds)
        if ((n * D) % 32 == 0) consider(n * D / 32);
    // A length of whole thirty-second notes is written exactly too, as standard lengths tied.
    if (D % 8 == 0) consider((t / (D / 8) + 1) * (D / 8));
    return best;
}

namespace {

// The written values a length can be exactly, as a fraction of a quarter note, with the
// duration code and dots each is written with.
struct ExactLength {
    int64_t num, den;
    int32_t code, dots;
};
constexpr ExactLength kExactLengths[] = {
    {1, 8, 96, 0},  {3, 16, 96, 1}, {7, 32, 96, 2}, {1, 4, 48, 0}, {3, 8, 48, 1}, {7, 16, 48, 2},
    {1, 2, 24, 0},  {3, 4, 24, 1},  {7, 8, 24, 2},  {1, 1, 12, 0}, {3, 2, 12, 1}, {7, 4, 12, 2},
    {2, 1, 6, 0},   {3, 1, 6, 1},   {7, 2, 6, 2},   {4, 1, 3, 0},  {6, 1, 3, 1},
};

// The written value that t ticks are exactly at D ticks a quarter note, if any. The tolerances
// of the routines below serve lengths a little off; a length that is one value exactly is that
// value, also where a tolerance of a shorter value reaches it (at 24 ticks a quarter a
// sixteenth, 6 ticks, lies within a tick of a double-dotted thirty-second).
const ExactLength* ExactLengthOf(int64_t t, int64_t D) {
    for (const ExactLength& e : kExactLengths)
        if (t * e.den == D * e.num) return &e;
    return nullptr;
}

}  // namespace

int32_t MidiQuantiser::TicksToDurationCode(int64_t t) const {
    if (const ExactLength* e = ExactLengthOf(t, D)) return e->code;
    auto is = [&](int64_t num, int64_t den, int64_t tol = 0) {
        const int64_t v = D * num / den;
        return std::llabs(t - v) <= tol;
    };
    if (t * 8 < D) return 192;
    if (is(1, 8) || is(3, 16) || is(7, 32, 1)) return 96;
    if (is(1, 4) || is(3, 8) || is(7, 16)) return 48;
    if (is(1, 2) || is(3, 4) || is(7, 8)) return 24;
    if (is(1, 1) || is(3, 2) || is(7, 4)) return 12;
    if (is(2, 1) || is(3, 1) || is(7, 2)) return 6;
    return 3;
}

int32_t MidiQuantiser::TicksToDots(int64_t t) const {
    if (const ExactLength* e = ExactLengthOf(t, D)) return e->dots;
    auto near = [&](int64_t num, int64_t den, int64_t tol) { return std::llabs(t - D * num / den) <= tol; };
    if (near(6, 1, 3)) return 1;
    if (near(7, 2, 0)) return 2;
    if (near(3, 1, 3)) return 1;
    if (near(7, 4, 0)) return 2;
    if (near(3, 2, 2)) return 1;
    if (near(7, 8, 0)) return 2;
    if (near(3, 4, 2)) return 1;
    if (near(7, 16, 0)) return 2;
    if (near(3, 8, 2)) return 1;
    if (near(3, 16, 2)) return 1;
    if (near(7, 32, 1)) return 2;
    return 0;
}

// --- Passes ------------------------------------------------------------------------------------

namespace {

// Releases at one moment come in the order the notes were struck, whatever order the file
// lists them in: the passes after this read a chord's releases one by one, and a chord released
// top-down or middle first would otherwise take the silence after it into its length. A
// release belongs to the earliest strike of its key still sounding. Only the order of the
// releases within the moment changes; the time to the next moment stays on the last of them.
void OrderReleasesByStrike(MidiNodeList& l) {
    std::array<std::vector<int64_t>, 128> sounding;  // strike numbers per key, earliest first
    std::vector<std::pair<int64_t, 循环链表节点>> moment;
    int64_t strikes = 0;
    const auto strikeOf = [&](const 循环链表节点& n) -> int64_t {
        if (n.音高 >= 128) return -1;
        auto& starts = sounding[static_cast<size_t>(n.音高)];
        if (starts.empty()) return -1;
        const int64_t s = starts.front();
        starts.erase(starts.begin());
        return s;
    };
    for (It n = l.begin(); n != l.end();) {
        if (IsOn(*n)) {
            if (n->音高 < 128) sounding[static_cast<size_t>(n->音高)].push_back(strikes);
            ++strikes;
        }
        if (!IsNoteRelease(*n)) {
            ++n;
            continue;
        }
        // The releases of this moment: every one before the last has no time.
        const It first = n;
        moment.clear();
        for (;;) {
            moment.emplace_back(strikeOf(*n), *n);
            const It next = std::next(n);
            if (n->时间 != 0 || next == l.end() || !IsNoteRelease(*next)) break;
            n = next;
        }
        const It after = std::next(n);
        if (moment.size() > 1) {
            const int64_t time = n->时间;
            std::stable_sort(moment.begin(), moment.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            size_t i = 0;
            for (It m = first; m != after; ++m, ++i) {
                *m = moment[i].second;
                m->时间 = std::next(m) == after ? time : 0;
            }
        }
        n = after;
    }
}

}  // namespace

void MidiQuantiser::TakeBackEarlyRelease(MidiNodeList& l, MidiNodeList::iterator release) const {
    // Notation programs commonly release every note a tick or two before its written end. The
    // note last struck before `release` (alone, in a chord, or held over by the note before it)
    // that falls short of a written length by at most a thirty-second of a beat, and is
    // followed by a silence that covers the difference, takes that length: the silence after it
    // shrinks by as much, so nothing after it moves. `release` is the last release of its
    // moment, the one that holds the silence; at the end of the track (the last node) nothing
    // follows and the silence is as long as it needs to be.
    const bool atEnd = std::next(release) == l.end();
    It q = release;
    It timed = l.end();  // the node whose time runs up to the release
    int64_t length = 0;
    // A file may hold any number of releases without strikes: the search looks at 128 nodes at most.
    for (int looked = 0;; ++looked) {
        if (q == l.begin() || looked > 128) return;
        --q;
        if (q->时间 > 0 && timed == l.end()) timed = q;
        length += q->时间;
        if (IsOn(*q)) break;
        if (!IsNoteRelease(*q)) return;
    }
    if (timed == l.end()) return;
    const int64_t full = StandardDurationJustAbove(length);
    if (full != 0 && (atEnd || full - length <= release->时间)) {
        timed->时间 += full - length;
        if (!atEnd) release->时间 -= full - length;
    }
    // A silence of up to a thirty-second of a beat before the next strike is the note's too: the
    // note sounds up to that strike, wherever the strike is written, and no rest is cut from it
    // (a note released a tick before a chord struck a sixty-fourth before a barline lasts up to
    // the barline the chord is written on).
    const It next = std::next(release);
    if (!atEnd && release->时间 > 0 && release->时间 * 32 <= D && next != l.end() && IsOn(*next)) {
        timed->时间 += release->时间;
        release->时间 = 0;
    }
}

void MidiQuantiser::TakeBackEarlyEnd(MidiNodeList& l) const {
    // The track's last release ends the track: the end of the music is silence enough.
    if (l.size() < 2 || !IsNoteRelease(l.back()) || l.back().时间 != 0) return;
    TakeBackEarlyRelease(l, std::prev(l.end()));
}

bool MidiQuantiser::JoinStrikeAgainThroughItsChordsReleases(MidiNodeList& l, MidiNodeList::iterator& release) const {
    // The releases before `release`, back to the strike they follow: a chord's tones let go one
    // after another (a file may hold any number of releases without strikes: 128 at most).
    It q = std::prev(release);
    int64_t spread = 0;  // from the first of them to `release`
    for (int looked = 0; q->类别 == 8; ++looked) {
        if (q == l.begin() || looked > 128) return false;
        spread += q->时间;
        --q;
    }
    // Only the key's own strike again, its chord letting go within a thirty-second of a beat in
    // any order: the strike sounds on through every release of the chord, its own key's earlier
    // strike among them, up to what follows the last of them.
    if (q->类别 != 1 || q->音高 != release->音高 || spread * 32 > D) return false;
    q->时间 += spread + release->时间;
    q->标志 = 2;
    release = l.erase(std::next(q), std::next(release));
    return true;
}

void MidiQuantiser::JoinNoteOffs(MidiNodeList& l) const {
    if (l.empty()) return;
    OrderReleasesByStrike(l);
    // How many strikes of each key sound at the node the walk is at.
    std::array<int32_t, 128> sounding{};
    // First every note released a little early before a silence gets its length back, so that
    // the joins below see the lengths as written.
    int32_t soundingTotal = 0;
    for (It n = l.begin(); n != l.end(); ++n) {
        if (n->音高 >= 128) continue;
        if (IsOn(*n)) {
            ++sounding[static_cast<size_t>(n->音高)];
            ++soundingTotal;
        } else if (IsNoteRelease(*n) && sounding[static_cast<size_t>(n->音高)] > 0) {
            --sounding[static_cast<size_t>(n->音高)];
            --soundingTotal;
        }
        if (IsNoteRelease(*n) && n->时间 > 0 && soundingTotal == 0) TakeBackEarlyRelease(l, n);
    }
    sounding.fill(0);
    for (It n = std::next(l.begin()); n != l.end();) {
        It p = std::prev(n);
        const bool keyKnown = n->音高 < 128;
        bool struckAgain = false;
        if (keyKnown && IsOn(*n)) ++sounding[static_cast<size_t>(n->音高)];
        if (keyKnown && IsNoteRelease(*n)) {
            int32_t& count = sounding[static_cast<size_t>(n->音高)];
            struckAgain = count >= 2;
            if (count > 0) --count;
        }
        // A note takes the silence after its release when the two make a standard length and
        // the silence is shorter than the note: a longer one is a written rest. A release of a
        // key struck again while it sounded ends the earlier strike, not the strike just before
        // it, which sounds on to its own release: that strike takes the time whatever its length,
        // so legato repeated notes keep their lengths.
        if (n->类别 == 8 && n->音高 == p->音高 &&
            ((p->类别 == 1 && (n->时间 < p->时间 || struckAgain)) || (p->类别 == 8 && p->时间 != 0))) {
            int64_t t = StandardDurationTicks(p->时间 + n->时间);
            // The strike after a release of a key struck again sounds on through that release,
            // whatever length the two make: a length between the standard ones is tied later.
            if (t == 0 && struckAgain && p->类别 == 1) t = p->时间 + n->时间;
            if (t != 0) {
                p->时间 = t;
                p->标志 = 2;
                n = l.erase(n);
                continue;
            }
        } else if (struckAgain && p->类别 == 8 && n->类别 == 8 && JoinStrikeAgainThroughItsChordsReleases(l, n)) {
            continue;
        } else if (p->时间 == 0 && p->类别 == 8 && n->类别 == 8) {
            // Two releases at one moment: the last note sounding before them may take the
            // silence after them.
            It q = p;
            It found = l.end();
            while (q != l.begin()) {
                --q;
                if (q->类别 == 8 && q->时间 != 0) break;
                if (q->类别 == 1 && q->时间 != 0) {
                    found = q;
                    break;
                }
            }
            if (found != l.end()) {
                int64_t t = n->时间 < found->时间 ? StandardDurationTicks(n->时间 + found->时间) : 0;
                // The release of a key struck again while it sounded, among the releases of its
                // chord, ends the earlier strike: the strike again sounds on through it, as above.
                if (t == 0 && struckAgain && found->音高 == n->音高) t = n->时间 + found->时间;
                if (t != 0) {
                    found->时间 = t;
                    found->标志 = 2;
                    l.erase(p);
                    n = l.erase(n);
                    continue;
                }
            }
        }
        ++n;
    }
}

void MidiQuantiser::CollapseNearChords(MidiNodeList& l) const {
    // A roll: strikes one after another, each less than a sixteenth after the one before, which
    // still sounds (a release is a node of its own until DropEmptyOffs, and a note that took the
    // silence after its release is marked so). Its tones struck less than a thirty-second after
    // its first strike are one chord at the point that strike is written at, however the roll is
    // spread: the last of them holds the chord's length, the others sound with it. A tone is no
    // tone of that chord, and starts a chord of its own that the tones after it join, where it
    // is struck
    //   - a thirty-second or more after the chord's point: no tone is written that far before
    //     its strike (a grace note struck late of its point, held into its main note);
    //   - exactly on a thirty-second after the chord's point;
    //   - near one (NearPoint: the ticks by which a program spreading a roll over the grid, or a
    //     player's run or trill, misses its points) and a sixty-fourth or more after the tone
    //     before it: the next note of a run, not the top of a chord spread evenly over almost a
    //     thirty-second.
    // A tone struck exactly on the point the chord is written at (a chord struck a little before
    // a beat, one of its tones on it) is a tone of the chord. Every tone struck a thirty-second or
    // more after the roll's first strike is left a strike of its own, and the grid writes it at
    // the thirty-second nearest it: a wide roll is not drawn into chords a thirty-second or more
    // early.
    const int64_t g = D / 8;
    // Whether a strike at `t`, after a strike at `before` in a chord written at `chordPoint`,
    // starts a chord of its own.
    const auto startsChordOfItsOwn = [&](int64_t t, int64_t before, int64_t chordPoint) {
        if (g <= 0) return false;
        if (t - GridPointInFile(chordPoint / g) >= g) return true;
        const int64_t point = NearestGridPoint(t);
        const int64_t off = t - GridPointInFile(point / g);
        return point > chordPoint && (off == 0 || (NearPoint(off) && (t - before) * 16 >= D));
    };
    int64_t at = 0;          // where the node the walk is at is struck, from the start of the track
    int64_t rollStart = 0;   // the first strike of the roll the walk is in
    // The strike of the node before, when that node is a strike that still sounds (not a note
    // that took the silence after its release); else -1. A roll goes on from it until its own
    // key is released: the release of a note struck before (the note a roll or a chord is
    // struck under, held into it) neither ends the roll nor cuts its chord.
    int64_t lastStrike = -1;
    int32_t lastKey = -1;
    const auto sounding = [](const 循环链表节点& n) { return IsOn(n) && n.标志 != 2; };
    std::vector<int32_t> chordKeys;
    std::vector<It> releasedUnder;  // releases of earlier notes among a chord's strikes
    for (It first = l.begin(); first != l.end(); ++first) {
        const int64_t start = at;
        at += first->时间;
        if (!IsOn(*first)) {
            if (!IsNoteRelease(*first) || first->音高 == lastKey) lastStrike = -1;
            continue;
        }
        if (lastStrike < 0 || (start - lastStrike) * 4 >= D) rollStart = start;
        lastStrike = sounding(*first) ? start : -1;
        lastKey = first->音高;
        // A tone a thirty-second or more into the roll is written at the thirty-second nearest
        // it; so is each later tone of the roll nearest the same one, with it as one chord, so
        // that a roll played into a barline, its last tones on either side of it, is one chord
        // on the barline.
        const bool wide = (start - rollStart) * 8 >= D;
        if (wide) first->rollTone = true;
        const int64_t windowStart = wide ? start : rollStart;
        int64_t span = first->时间;  // from the first tone's strike to the next node's
        const int64_t chordPoint = NearestGridPoint(start);
        It last = first;
        int64_t lastAt = start;  // where `last` is struck
        chordKeys.assign(1, first->音高);
        releasedUnder.clear();
        size_t releasesBeforeLast = 0;
        // A wide chord takes the later tones nearest its thirty-second: two tones exactly halfway
        // on either side of it (the coarser point wins both) lie a whole thirty-second apart.
        const auto inWindow = [&](int64_t t) { return wide ? (t - windowStart) * 8 <= D : (t - windowStart) * 8 < D; };
        for (It k = std::next(first); k != l.end() && inWindow(start + span); ++k) {
            // A release of a note struck before the chord, between its strikes, lets the chord go
            // on; the release of a tone of the chord ends it there (the tone is a note of its own).
            if (IsNoteRelease(*k)) {
                if (std::find(chordKeys.begin(), chordKeys.end(), k->音高) != chordKeys.end()) break;
                releasedUnder.push_back(k);
                span += k->时间;
                continue;
            }
            if (!IsOn(*k)) break;
            if (wide ? NearestGridPoint(start + span) != chordPoint
                     : span != 0 && startsChordOfItsOwn(start + span, lastAt, chordPoint))
                break;
            k->rollTone = wide;
            last = k;
            lastAt = start + span;
            releasesBeforeLast = releasedUnder.size();
            chordKeys.push_back(k->音高);
            lastStrike = sounding(*k) ? start + span : -1;  // the roll goes on from the chord's last tone
            lastKey = k->音高;
            span += k->时间;
        }
        if (last == first) continue;
        // The releases among the chord's strikes come before it: the notes they end sound up to
        // the chord's first strike, and the chord's tones stand together.
        span = 0;
        for (It k = first; k != std::next(last); ++k) span += k->时间;
        for (size_t i = 0; i < releasesBeforeLast; ++i) {
            releasedUnder[i]->时间 = 0;
            l.splice(first, l, releasedUnder[i]);
        }
        for (It k = first; k != last; ++k) k->时间 = 0;
        last->时间 = span;
        at = start + span;
        first = last;
    }
    // How long the strike at `s` (a lone note or the tones of a chord) sounds: to the release
    // of its key, of a chord the last of its tones' releases. The node after a strike is not its
    // end: in legato playing it is the release of the note before. A tone whose release took the
    // silence after it (no release of its key follows before the key is struck again) ends where
    // the chord's time does.
    const auto ownLength = [&](It s) {
        int64_t chordTime = 0;
        for (It k = s; chordTime == 0 && k != l.end() && IsOn(*k); ++k) chordTime = k->时间;
        int64_t length = 0;
        for (It k = s; k != l.end() && IsOn(*k); ++k) {
            int64_t own = chordTime, t = 0;
            It r = k;
            for (int looked = 0; looked < 128; ++looked) {
                t += r->时间;
                if (++r == l.end()) break;
                if (r->音高 != k->音高 || !(IsOn(*r) || IsNoteRelease(*r))) continue;
                if (IsNoteRelease(*r)) own = t;
                break;
            }
            length = std::max(length, own);
            if (k->时间 != 0) break;
        }
        return length;
    };
    at = 0;  // where `n` is struck
    for (It n = l.begin(); n != l.end(); at += n->时间, ++n) {
        It s = std::next(n);
        if (s == l.end() || !IsOn(*n) || !IsOn(*s)) continue;
        // The next strike is measured by its own length, a chord's by its longest tone's, so
        // that a thirty-second before a chord, or before a note it is held into, stays a note of
        // its own. A tone a thirty-second or more into its roll keeps its own place (its
        // length is not known here where the roll's releases took the silence after them), and
        // so does a strike on or near a thirty-second after the point the one before is written
        // at: the notes of a run or trill of thirty-seconds struck a little off their points.
        if (!s->rollTone && n->时间 > 0 && n->时间 * 8 <= D && (n->时间 + ownLength(s)) * 4 < D &&
            !startsChordOfItsOwn(at + n->时间, at, NearestGridPoint(at))) {
            s->时间 += n->时间;
            n->时间 = 0;
        }
    }
}

void MidiQuantiser::MergeOverlaps(MidiNodeList& l) const {
    if (l.empty()) return;
    for (It n = std::next(l.begin()); n != l.end();) {
        It p = std::prev(n);
        // A padding rest after the last note is silence, not the release of an overlapping note.
        // The next note keeps the time up to the release of the one it overlaps, however long it
        // sounds on after that (legato and pedalled playing under long notes).
        if (IsNoteRelease(*n) && IsOn(*p) && p->时间 <= D && n->音高 != p->音高) {
            p->时间 += n->时间;
            n = l.erase(n);
            if (n != l.end() && n->音高 == p->音高 && p->时间 == 0 && !IsOn(*n)) {
                p->时间 += n->时间;
                n = l.erase(n);
            }
            continue;
        }
        ++n;
    }
}

void MidiQuantiser::DropEmptyOffs(MidiNodeList& l) const {
    for (It n = l.begin(); n != l.end();) n = (n->类别 == 8 && n->时间 == 0) ? l.erase(n) : std::next(n);
}

void MidiQuantiser::AbsorbShortGaps(MidiNodeList& l) const {
    if (l.empty()) return;
    for (It n = std::next(l.begin()); n != l.end();) {
        It p = std::prev(n);
        if (!IsOn(*n) && IsOn(*p) && p->时间 * 4 < D && n->时间 < D) {
            p->时间 += n->时间;
            n = l.erase(n);
            continue;
        }
        ++n;
    }
}

std::vector<int64_t> MidiQuantiser::GridPieces(int64_t length, int64_t start) const {
    std::vector<int64_t> pieces;
    if (length <= 0 || D % 8 != 0) return pieces;
    const int64_t g = D / 8, h = D % 16 == 0 ? D / 16 : 0;
    const bool offGridStart = start % g != 0;
    int64_t rest = length;
    // A length that starts or ends on a sixty-fourth holds a dotted thirty-second at that end.
    const bool dotted = length % g != 0;
    if (dotted) {
        if (h == 0 || length % g != h || length < 3 * h) return pieces;
        rest -= 3 * h;
        if (offGridStart) pieces.push_back(3 * h);
    }
    const size_t first = pieces.size();
    const int64_t at = start + (dotted && offGridStart ? 3 * h : 0);
    const int64_t lengths[] = {M(), 3 * D, 2 * D, 3 * D / 2, D, 3 * D / 4, D / 2, 3 * D / 8, D / 4, D / 8};
    while (rest > 0) {
        int64_t take = 0;
        for (int64_t c : lengths)
            if (c <= rest && c <= M() && c > take) take = c;
        pieces.push_back(take);
        rest -= take;
    }
    // Tied pieces run longest first, but a note or rest that starts off the beat and would tie
    // off it again starts with the piece that reaches the next beat, where it has one: a note
    // struck a thirty-second before a beat and held a quarter past it is a thirty-second tied to
    // a quarter on the beat, not a quarter across the beat tied to a thirty-second.
    if (pieces.size() - first > 1 && at % D != 0 && (at + pieces[first]) % D != 0) {
        for (size_t k = first + 1; k < pieces.size(); ++k) {
            if ((at + pieces[k]) % D != 0) continue;
            std::rotate(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                        pieces.begin() + static_cast<std::ptrdiff_t>(k),
                        pieces.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            break;
        }
    }
    if (dotted && !offGridStart) pieces.push_back(3 * h);
    return pieces;
}

bool MidiQuantiser::FitRunToGrid(MidiNodeList& l, It first, It last, bool atBar, It& after) const {
    const It end = std::next(last);
    after = end;
    if (D % 8 != 0 || (!atBar && end != l.end())) return false;
    const int64_t g = D / 8, h = D % 16 == 0 ? D / 16 : 0;
    // The nodes with time, each with its start in the measure: a chord's tones before its last
    // have none and sound from its start.
    struct Timed {
        It node;
        int64_t start;
        bool note;
        bool tiedIn;
    };
    std::vector<Timed> timed;
    int64_t total = 0;
    for (It n = first; n != end; ++n) {
        if (n->时间 > 0) timed.push_back({n, total, IsOn(*n), IsOn(*n) && (n->延长 == 2 || n->延长 == 3)});
        total += n->时间;
    }
    if (timed.empty()) return true;
    size_t kept = timed.size();  // the nodes written in this measure
    // The least distance from a written start to the next: a note before a rest or the end of
    // the measure takes at least a thirty-second (a note too short for any length is written
    // as one, taken from what follows); a note before a strike of the same start joins its
    // chord, except the piece of a note tied over the bar.
    const auto leastAfter = [&](size_t i) -> int64_t {
        if (!timed[i].note) return 0;
        return i + 1 < kept && timed[i + 1].note && !timed[i].tiedIn ? 0 : g;
    };
    // Each start is written at the thirty-second nearest its own start in the file, or on the
    // sixty-fourth a dotted thirty-second ends on where the file has exactly that dotted
    // thirty-second, written where the file has it, and the node after it lasts a dotted
    // thirty-second at least (a played note a little early or late, a grace note, a swung
    // eighth, is meant on the grid), but for a tone a thirty-second or more into a roll, which
    // is written at its nearest thirty-second whatever the roll's spacing. Nothing is carried
    // from one note to the next. From a sixty-fourth the next start is a dotted thirty-second
    // away at least, the shortest length that reaches the grid again.
    // Where a written start on a sixty-fourth leaves a length the grid cannot write (a giving
    // way below takes it nearer the start before than a dotted thirty-second), the measure is
    // written again on thirty-seconds only.
    for (const bool sixtyFourths : {h > 0, false}) {
        kept = timed.size();
        std::vector<int64_t> w(kept + 1, 0);
        for (size_t i = 1; i < kept; ++i) {
            const int64_t t = timed[i].start, before = w[i - 1];
            const int64_t next = i + 1 < kept ? timed[i + 1].start : total;
            const bool exact = sixtyFourths && !timed[i].node->rollTone && t % g == h && before % g == 0 &&
                               before == timed[i - 1].start &&
                               t - before == 3 * h && next - t >= 3 * h;
            int64_t at = std::max(exact ? t : NearestGridPoint(t), before + leastAfter(i - 1));
            if ((at - before) % g != 0 && at - before < 3 * h) at = before + 3 * h;
            w[i] = at;
        }
        const int64_t measureEnd =
            atBar ? total : std::max(NearestGridPoint(total), w[kept - 1] + leastAfter(kept - 1));
        // A note struck so near the bar that it is written on it, held over the bar, starts there:
        // its piece in this measure (with the strikes of its chord) goes, and the piece after the
        // bar becomes its head.
        const Timed& lastTimed = timed[kept - 1];
        const bool startsAtBar = atBar && kept > 1 && lastTimed.note && lastTimed.node == last &&
                                 w[kept - 1] + g > measureEnd && (last->延长 == 1 || last->延长 == 3) &&
                                 end != l.end() && IsOn(*end) && (end->延长 == 2 || end->延长 == 3);
        if (startsAtBar) {
            const int64_t at = w[kept - 1];
            while (kept > 1 && timed[kept - 1].note && w[kept - 1] == at) --kept;
        }
        // Where the strikes near the end leave a note less than a thirty-second, the starts before
        // give way, the latest first.
        w[kept] = measureEnd;
        for (size_t i = kept; i-- > 0;) w[i] = std::min(w[i], w[i + 1] - leastAfter(i));
        if (w[0] != 0) continue;
        std::vector<std::vector<int64_t>> pieces(kept);
        bool writable = true;
        for (size_t i = 0; i < kept && writable; ++i) {
            const int64_t length = w[i + 1] - w[i];
            if (length == 0) continue;
            pieces[i] = GridPieces(length, w[i]);
            writable = !pieces[i].empty();
        }
        if (!writable) continue;

        if (startsAtBar) {
            const It group = std::next(timed[kept - 1].node);
            const bool alone = group == last;
            for (size_t i = kept; i < timed.size(); ++i) timed[i].node->时间 = 0;
            end->延长 = end->延长 == 3 ? 1 : 0;
            l.erase(last);
            after = alone ? end : group;
        }
        for (size_t i = 0; i < kept; ++i) {
            const It node = timed[i].node;
            if (pieces[i].empty()) {
                // A rest of no length goes; a note of none sounds with the next strike.
                if (timed[i].note) node->时间 = 0;
                else l.erase(node);
                continue;
            }
            node->时间 = pieces[i].front();
            const bool continues = node->延长 == 1 || node->延长 == 3;
            if (timed[i].note && pieces[i].size() > 1) CarryTieOn(*node);
            It at = node;
            for (size_t k = 1; k < pieces[i].size(); ++k) {
                循环链表节点 piece = CopyNodeEvent(*node, pieces[i][k]);
                piece.标志 = node->标志;
                if (timed[i].note) {
                    piece.延长 = k + 1 < pieces[i].size() || continues ? 3 : 2;
                } else {
                    piece.类别 = 8;
                    piece.延长 = 0;
                }
                at = l.insert(std::next(at), piece);
            }
        }
        return true;
    }
    return false;
}

void MidiQuantiser::FitMeasures(MidiNodeList& l) const {
    const int64_t m = M();
    // Node `j` ends `over` ticks past a bar and is cut there. A piece past the bar nearer the
    // bar than the thirty-second after it is no tie: the next node starts at the bar, the grid
    // point nearest its start. A longer piece is the note tied on (or the rest going on), and
    // the next measure's grid writes it to the thirty-second nearest the next strike, so no
    // piece shorter than a thirty-second crosses a bar.
    // A strike written on the bar (struck nearer it than the thirty-second before) is tied over
    // it however little it sounds past it, so that the measure's fitting moves it onto the bar
    // with its chord, where the strikes just after the bar nearest it join it.
    const auto cutAtBar = [&](It j, int64_t over) {
        const bool writtenOnTheBar = IsOn(*j) && j->时间 < m && NearestGridPoint(m - j->时间) == m;
        if (NearestGridPoint(over) == 0 && !writtenOnTheBar) {
            const It after = std::next(j);
            if (after != l.end()) after->时间 += over;
            else l.insert(after, CopyNodeEvent(*j, over))->类别 = 8;
            return;
        }
        CarryTieOn(*j);
        循环链表节点 piece = CopyNodeEvent(*j, over);
        piece.延长 = IsOn(*j) ? 2 : 0;
        l.insert(std::next(j), piece);
    };
    It n = l.begin();
    while (n != l.end()) {
        const int64_t f = n->时间;
        if (f >= m) {
            // A node that fills its measure.
            if (f > m) {
                n->时间 = m;
                cutAtBar(n, f - m);
            }
            ++n;
            continue;
        }
        // The nodes of the measure: up to the one that reaches its bar, or to the end of the music.
        int64_t sum = f;
        It j = n;
        bool ended = false;
        while (sum < m) {
            const It next = std::next(j);
            if (next == l.end()) {
                ended = true;
                break;
            }
            j = next;
            sum += j->时间;
        }
        It following;
        if (ended) {
            FitRunToGrid(l, n, j, false, following);
            return;
        }
        if (sum > m) {
            const int64_t over = sum - m;
            j->时间 -= over;
            cutAtBar(j, over);
        }
        FitRunToGrid(l, n, j, true, following);
        n = following;
    }
}

void MidiQuantiser::SplitLongRests(MidiNodeList& l) const {
    for (It n = l.begin(); n != l.end(); ++n) {
        if (n->类别 != 8 || n->时间 <= D) continue;
        It at = std::next(n);
        while (n->时间 > D) {
            n->时间 -= D;
            at = l.insert(at, CopyNodeEvent(*n, D));
        }
    }
}

void MidiQuantiser::MarkMeasureEnds(MidiNodeList& l) const {
    int64_t sum = 0;
    for (auto& n : l) {
        sum += n.时间;
        n.后小节线 = (n.时间 != 0 && sum % M() == 0) ? 1 : 0;
    }
    // The piece's last measure is closed by a barline too where it is short of a whole measure.
    for (auto n = l.rbegin(); n != l.rend(); ++n)
        if (n->时间 != 0) {
            n->后小节线 = 1;
            break;
        }
}

void MidiQuantiser::MarkBeatGroups(MidiNodeList& l) const {
    int64_t c0 = 0, s = 0;
    bool open = false;
    for (It n = l.begin(); n != l.end(); ++n) {
        const int64_t c = c0 + n->时间;
        if (n->延长 == 0 && c0 == 0 && c < D) {
            int64_t sum = c;
            for (It k = std::next(n); k != l.end() && sum < D; ++k) sum += k->时间;
            if (sum == D && IsOn(*n) && n->时间 > 0) {
                n->组合 = 1;
                open = true;
            }
        } else if (n->延长 == 0 && c0 != 0 && c < D && open) {
            n->组合 = 3;
        } else if (n->延长 == 0 && c0 != 0 && c == D) {
            if (open) n->组合 = 2;
            open = false;
        }
        s += n->时间;
        c0 = (s % D != 0) ? c : 0;
    }
}

void MidiQuantiser::RunPasses(MidiNodeList& l) const {
    JoinNoteOffs(l);
    CollapseNearChords(l);
    MergeOverlaps(l);
    DropEmptyOffs(l);
    AbsorbShortGaps(l);
    FitMeasures(l);
    SplitLongRests(l);
    MarkMeasureEnds(l);
    MarkBeatGroups(l);
}

MidiNodeList TrackNodeList(const MidiTrackData& track, bool withoutDrums) {
    std::vector<const 循环链表节点*> notes;
    for (const auto& e : track.events) {
        if (e.指令 != 8 && e.指令 != 9) continue;
        if (withoutDrums && e.channel == kDrumChannel) continue;
        notes.push_back(&e);
    }
    MidiNodeList l;
    循环链表节点 lead;
    lead.类别 = 8;
    lead.时间 = notes.empty() ? 0 : notes.front()->tick;
    l.push_back(lead);
    for (size_t i = 0; i < notes.size(); ++i) {
        循环链表节点 n = *notes[i];
        n.时间 = i + 1 < notes.size() ? notes[i + 1]->tick - n.tick : 0;
        l.push_back(n);
    }
    return l;
}

// --- Pitch -------------------------------------------------------------------------------------

KeyDegreeTable::KeyDegreeTable(int32_t tonic) {
    std::fill(std::begin(entry), std::end(entry), 128);
    static constexpr int32_t kSteps[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int32_t offset = -36; offset <= 36; offset += 12)
        for (int32_t d = 0; d < 7; ++d) {
            const int32_t key = 60 + tonic + offset + kSteps[d];
            if (key >= 0 && key < 128) entry[key] = 1 << d;
        }
}

bool KeyDegreeTable::IsKeyOutsideScale(int32_t key) const {
    return key > 0 && key < 128 && entry[key] == 128;
}

int32_t KeyDegreeTable::MidiKeyToDegreeFlag(int32_t key) const {
    if (key <= 0 || key >= 128) return 128;
    if (entry[key] == 128 && key + 1 < 128) return entry[key + 1];
    return entry[key];
}

int32_t MidiKeyToOctaveCode(int32_t key, int32_t tonic, bool* limited) {
    // Degrees below the tonic of an octave belong to the octave below.
    const int32_t o = static_cast<int32_t>(std::floor((key - 60 - tonic) / 12.0));
    const int32_t clamped = std::clamp(o, -3, 3);
    if (limited) *limited = clamped != o;
    switch (clamped) {
        case 1: return 11;
        case 2: return 12;
        case 3: return 13;
        case -1: return 9;
        case -2: return 8;
        case -3: return 7;
        default: return 0;
    }
}

int32_t DetectImportKey(const MidiNodeList& l) {
    // Keys outside each tonic's scale, the count stopping past 100.
    std::array<int32_t, 12> outside{};
    for (int32_t tonic = 0; tonic < 12; ++tonic) {
        const KeyDegreeTable table(tonic);
        for (const auto& n : l)
            if (IsOn(n) && table.IsKeyOutsideScale(n.音高) && ++outside[static_cast<size_t>(tonic)] > 100) break;
    }
    const int32_t fewest = *std::min_element(outside.begin(), outside.end());
    const auto fits = [&](int32_t tonic) { return tonic >= 0 && outside[static_cast<size_t>(tonic)] == fewest; };
    // Tunes on few tones fit several scales: a tune on do re mi sol la fits those of its own
    // tonic, of the fourth and of the fifth. A tune ends on its tonic, so the tonic of the last
    // note (the lowest tone of a closing chord) decides among them when it is one of them.
    int64_t at = 0, lastStart = -1;
    int32_t lastKey = -1;
    for (const auto& n : l) {
        if (IsOn(n) && n.音高 != 0) {
            if (at != lastStart) lastKey = n.音高;
            else lastKey = std::min<int32_t>(lastKey, n.音高);
            lastStart = at;
        }
        at += n.时间;
    }
    if (lastKey >= 0 && fits(lastKey % 12)) return lastKey % 12;
    // Else the key of the fewest sharps or flats, the higher tonic among equals.
    int32_t best = -1, bestSigns = 0;
    for (int32_t tonic = 11; tonic >= 0; --tonic) {
        if (!fits(tonic)) continue;
        const int32_t signs = std::abs(KeyFromBflatToKeySignature((tonic + 2) % 12));
        if (best < 0 || signs < bestSigns) {
            best = tonic;
            bestSigns = signs;
        }
    }
    return best;
}

int32_t DetectVoiceClef(const MidiNodeList& l) {
    int64_t sum = 0, count = 0;
    for (const auto& n : l)
        if (IsOn(n) && n.音高 != 0) {
            sum += n.音高;
            ++count;
        }
    return (count > 0 && sum <= 55 * count) ? 2 : 0;
}

MidiImportFileFacts FactsOf(const MidiFileData& data) {
    MidiImportFileFacts f;
    f.firstTempo = data.tempi.empty() ? 120 : data.tempi.front().bpm;
    if (!data.timeSignatures.empty()) {
        const auto& ts = *std::min_element(data.timeSignatures.begin(), data.timeSignatures.end(),
                                           [](const auto& a, const auto& b) { return a.tick < b.tick; });
        f.meterBeats = ts.numerator;
        f.meterUnit = ts.denominatorPower < 8 ? 1 << ts.denominatorPower : 0;
    }
    f.keyKnown = data.keyKnown;
    f.keyCode = data.keyKnown ? KeySignatureToKeyCode(data.keySharps) : 0;
    return f;
}

// --- Writing the score -------------------------------------------------------------------------

namespace {

int32_t KeyCodeToAccidentals(int32_t keyCode) {
    return KeyFromBflatToKeySignature(((keyCode + 2) % 12 + 12) % 12);
}

// The key code a numbered import writes into its line heads: -2 .. 9, B-flat and B as -2 and -1
// as the key tables spell them, so that the page shows their key text and an export writes
// their key signature. The middle octave of the page is then the one from the B-flat or B
// below middle C up.
int32_t ImportKeyCode(int32_t tonic) {
    const int32_t pitchClass = ((tonic % 12) + 12) % 12;
    return pitchClass >= 10 ? pitchClass - 12 : pitchClass;
}

// The positions a note or rest of `ticks` takes in its row. Positions count sixteenths; a note
// or rest shorter than that still takes a position of its own, so that the next one is not
// written over it.
int64_t PositionsOf(const MidiQuantiser& q, int64_t ticks) {
    return PositionsOfLength(q.TicksToDurationCode(ticks), q.TicksToDots(ticks));
}

// The note columns of each voice, counted from 0 in the order the voice writes them, that want
// empty positions before them, and how many, in the order of the columns: right after a note or
// rest of one position (a sixteenth or a thirty-second) a staff note's accidental has no room
// between the two heads, nor has the flag of the note before, as every column of a row has one
// width (see ColumnsNeedingRoom). `afterBar` is the part of `room` that the signs of a note right
// after a barline want before it: a row that ends with that barline needs none of it.
struct RoomOfColumn {
    int64_t column = 0, room = 0, afterBar = 0;
};
using RoomBefore = std::vector<std::vector<RoomOfColumn>>;

// The columns a row of the import leaves empty after the line's first note column: one in 3/4,
// two in 4/4.
int32_t ImportRowShift(const MidiQuantiser& q) { return q.grid == 2 ? 0 : q.grid == 3 ? 1 : 2; }
// The positions a row of the import holds: its last is the column its staff ends at, the one
// before the row's end column.
int32_t PositionsPerLine(const MidiQuantiser& q) {
    return std::max(gEndColumn - gFirstNoteColumn - ImportRowShift(q), 1);
}
// The column and the system of a position of the import's rows.
int32_t ImportColumn(const MidiQuantiser& q, int64_t position) {
    return static_cast<int32_t>(position % PositionsPerLine(q)) + gFirstNoteColumn + ImportRowShift(q);
}
int32_t ImportSystem(const MidiQuantiser& q, int64_t position) {
    return static_cast<int32_t>(position / PositionsPerLine(q));
}

// A note or rest column of a voice as the layout reads it: the tick it starts at, the positions
// it takes at least, and whether a barline follows it.
struct VoiceColumn {
    int64_t tick = 0;
    int32_t positions = 0;
    bool barAfter = false;  // a barline follows, as after a voice's last column (MarkMeasureEnds)
};
// The columns of a voice's list, in order (a chord's tones before its last have no time and stand
// in the column of the node that has), and the tick its music ends at.
struct VoiceColumns {
    std::vector<VoiceColumn> columns;
    int64_t end = 0;
};

std::vector<VoiceColumns> ColumnsOfVoices(const MidiQuantiser& q, const std::vector<MidiNodeList>& lists) {
    std::vector<VoiceColumns> voices(lists.size());
    // A piece holds few lengths: each one's positions are worked out once.
    std::vector<std::pair<int64_t, int32_t>> known;
    const auto positionsOf = [&](int64_t ticks) {
        for (const auto& [length, positions] : known)
            if (length == ticks) return positions;
        known.emplace_back(ticks, static_cast<int32_t>(PositionsOf(q, ticks)));
        return known.back().second;
    };
    for (size_t v = 0; v < lists.size(); ++v) {
        VoiceColumns& voice = voices[v];
        voice.columns.reserve(lists[v].size());
        for (const auto& n : lists[v]) {
            if (n.时间 == 0) continue;
            voice.columns.push_back({voice.end, positionsOf(n.时间), n.后小节线 == 1});
            voice.end += n.时间;
        }
    }
    return voices;
}

// Where the columns and barlines of an import stand, in positions counted from the first of the
// first row (a row holds PositionsPerLine of them). The voices of a system stand in lines one
// above the other and share its columns, so one moment of the music stands in one column in
// every voice:
//   - every tick at which a voice starts a column or has a barline is a moment; a barline stands
//     in the column before the columns that start at its tick;
//   - a column reaches at least as many positions to the next column of its voice (or to its
//     barline) as its note or rest takes (a sixteenth and a thirty-second one each), and to a
//     note that wants room for its accidental or for the flag before it one or two more;
//   - a row holds whole measures (from a barline every voice has to the next), as many as fit
//     it as narrow as their music allows: a measure that does not fit the rest of a row starts
//     the next one, and the row's spare positions are shared over its beats, once
//     (ShareRowSpareColumns), so that its last barline stands at the row's end; however
//     unevenly its notes then stand, no measure moves on; the last row keeps its spare
//     positions after its music;
//   - a measure wider than a row starts a row of its own (or goes on in the row the measure
//     before it ends in, where that one was wider than a row too) and runs on into the next rows,
//     each broken at the latest moment that fits at which every voice starts a column, so that
//     every row starts at one moment in every voice;
//   - a measure gets the room its signs and flags want, the earliest first, as far as it stays
//     within a row; a measure wider than a row gets none.
class ImportLayout {
public:
    // One moment of the music: where its barline and where its columns stand, -1 where it has
    // none.
    struct Moment {
        int64_t tick = 0;
        int32_t bar = -1;
        int32_t note = -1;
    };

    ImportLayout(const MidiQuantiser& q, const std::vector<VoiceColumns>& voices) : row_(PositionsPerLine(q)) {
        Collect(voices);
    }

    // Places the moments, with the room `room` wants where the measures have it; with `spread`
    // the spare positions of every row but the last are spread over it.
    void Place(const RoomBefore& room, bool spread) {
        WantRoom(room);
        PlaceRows(spread);
    }

    const std::vector<Moment>& Moments() const { return moments_; }
    // Where each moment's barline and columns stand, -1 where it has none.
    using Places = std::vector<std::pair<int32_t, int32_t>>;
    Places MomentPlaces() const {
        Places places;
        places.reserve(moments_.size());
        for (const Moment& m : moments_) places.emplace_back(m.bar, m.note);
        return places;
    }
    // The system of the last row.
    int32_t LastSystem() const { return lastSystem_; }

    // The moment at `tick`; `cursor` follows a voice's walk, which asks for its ticks in order.
    const Moment& At(size_t& cursor, int64_t tick) const {
        while (cursor + 1 < moments_.size() && moments_[cursor].tick < tick) ++cursor;
        return moments_[cursor];
    }

private:
    static constexpr int32_t kNone = -1;

    // A place in the chain of the import's barlines and columns, in the order they stand.
    struct Event {
        uint32_t moment : 30;
        uint32_t bar : 1;
        uint32_t everyVoice : 1;  // every voice has its barline or starts a column here
        int32_t position;
    };
    // A column's reach: the event `to` stands at least `least` positions after `from`, and
    // `room` more where the measure has room for them. `column` of `voice` is the column after
    // it, the one that wants the room.
    struct Reach {
        int32_t from = 0, to = 0;
        int32_t column = 0;
        int8_t voice = 0;
        int8_t least = 0, room = 0;
        bool given = false;
        int8_t afterBar = 0;  // of `room`, what the signs of the note after its barline want
    };

    // The moments, the chain of events and the reaches, in one walk over the voices' columns
    // in the order of their ticks.
    void Collect(const std::vector<VoiceColumns>& voices) {
        const size_t count = voices.size();
        size_t columns = 0;
        int32_t sounding = 0;
        int64_t end = 0;
        for (const VoiceColumns& v : voices) {
            columns += v.columns.size();
            if (!v.columns.empty()) ++sounding;
            end = std::max(end, v.end);
        }
        reaches_.reserve(columns);
        events_.reserve(columns + columns / 2);
        moments_.reserve(columns);
        // Each voice's next column, the tick it starts at (or its music ends at, past its last
        // column), and the event its column before started at.
        std::vector<size_t> next(count, 0);
        std::vector<int64_t> at(count, 0);
        std::vector<int32_t> started(count, kNone);
        std::vector<bool> done(count, false);
        const auto tickOf = [&](size_t v) {
            return next[v] < voices[v].columns.size() ? voices[v].columns[next[v]].tick : voices[v].end;
        };
        for (size_t v = 0; v < count; ++v) at[v] = tickOf(v);
        std::vector<size_t> here;  // the voices with a column start or end at the moment
        here.reserve(count);
        for (;;) {
            // The next moment: the earliest next column start or column end of a voice.
            int64_t tick = -1;
            for (size_t v = 0; v < count; ++v)
                if (!done[v] && (tick < 0 || at[v] < tick)) tick = at[v];
            if (tick < 0) break;
            // Who has a barline and who starts a column here.
            here.clear();
            int32_t bars = 0, starts = 0;
            for (size_t v = 0; v < count; ++v) {
                if (done[v] || at[v] != tick) continue;
                here.push_back(v);
                const size_t k = next[v];
                if (k > 0 && voices[v].columns[k - 1].barAfter) ++bars;
                if (k < voices[v].columns.size()) ++starts;
            }
            const bool last = tick >= end;
            const auto moment = static_cast<int32_t>(moments_.size());
            moments_.push_back({tick});
            int32_t barEvent = kNone, noteEvent = kNone;
            if (bars > 0 || last) {
                barEvent = static_cast<int32_t>(events_.size());
                events_.push_back({static_cast<uint32_t>(moment), 1, bars >= sounding || last ? 1u : 0u, 0});
            }
            if (starts > 0) {
                noteEvent = static_cast<int32_t>(events_.size());
                events_.push_back({static_cast<uint32_t>(moment), 0, starts >= sounding ? 1u : 0u, 0});
            }
            // The reaches that end here, those to the barline first, so that they stand in the
            // order of their events.
            for (const bool toBar : {true, false}) {
                for (size_t v : here) {
                    const VoiceColumns& voice = voices[v];
                    const size_t k = next[v];
                    if (k == 0) continue;
                    const bool bar = voice.columns[k - 1].barAfter;
                    if (bar != toBar) continue;
                    reaches_.push_back({started[v], bar ? barEvent : noteEvent, static_cast<int32_t>(k),
                                        static_cast<int8_t>(v),
                                        static_cast<int8_t>(std::min(voice.columns[k - 1].positions, 127)), 0, false});
                }
            }
            for (size_t v : here) {
                if (next[v] < voices[v].columns.size()) {
                    started[v] = noteEvent;
                    ++next[v];
                    at[v] = tickOf(v);
                } else {
                    done[v] = true;
                }
            }
            if (last) break;
        }
    }

    // The room each reach wants: that of the column after it, in `room`.
    void WantRoom(const RoomBefore& room) {
        std::vector<std::vector<RoomOfColumn>::const_iterator> at;
        for (const auto& wanted : room) at.push_back(wanted.begin());
        for (Reach& reach : reaches_) {
            reach.room = 0;
            reach.afterBar = 0;
            reach.given = false;
            const auto v = static_cast<size_t>(reach.voice);
            if (v >= room.size()) continue;
            auto& it = at[v];
            while (it != room[v].end() && it->column < reach.column) ++it;
            if (it != room[v].end() && it->column == reach.column) {
                reach.room = static_cast<int8_t>(std::min<int64_t>(it->room, 127));
                reach.afterBar = static_cast<int8_t>(std::min<int64_t>(it->afterBar, reach.room));
            }
        }
    }

    // The earliest position the end of `reach` may take, from the position of its start, where
    // that lies in the measure starting at event `first` (else none): its columns and, where
    // given, its room, but at the end of a row the room the signs after its barline want.
    int32_t Reached(const Reach& reach, size_t first, bool endingRow) const {
        if (reach.from < 0 || static_cast<size_t>(reach.from) < first) return 0;
        return events_[static_cast<size_t>(reach.from)].position + reach.least +
               (reach.given ? reach.room - (endingRow ? reach.afterBar : 0) : 0);
    }

    // The positions of events [first, last] from `first`, each as near the one before as the
    // reaches ending in it (reaches_[r, rEnd)) let it; reaches with room count it where given.
    // Returns the position of `last`.
    int32_t Pack(size_t first, size_t last, size_t r, size_t rEnd) {
        events_[first].position = 0;
        for (size_t e = first + 1; e <= last; ++e) {
            int32_t at = events_[e - 1].position + 1;
            while (r < rEnd && static_cast<size_t>(reaches_[r].to) < e) ++r;
            for (; r < rEnd && static_cast<size_t>(reaches_[r].to) == e; ++r) at = std::max(at, Reached(reaches_[r], first, false));
            events_[e].position = at;
        }
        return events_[last].position;
    }

    // A measure, events [first, last], its reaches reaches_[r, rEnd): the room its notes want,
    // the earliest first, where the measure still fits in a row with its barline. Returns its
    // width, the position of its barline from its first column.
    int32_t PackMeasure(size_t first, size_t last, size_t r, size_t rEnd) {
        const int32_t most = row_ - 1;
        bool wanting = false;
        for (size_t k = r; k < rEnd; ++k) {
            reaches_[k].given = reaches_[k].room > 0;
            wanting = wanting || reaches_[k].given;
        }
        const int32_t all = Pack(first, last, r, rEnd);
        if (!wanting || all <= most) return all;
        // Not all of it fits: none where the measure is wider than a row without it, else the
        // earliest first (the reaches stand in the order of their ends).
        for (size_t k = r; k < rEnd; ++k) reaches_[k].given = false;
        if (const int32_t bare = Pack(first, last, r, rEnd); bare > most) return bare;
        for (size_t k = r; k < rEnd; ++k) {
            if (reaches_[k].room == 0) continue;
            reaches_[k].given = true;
            if (Pack(first, last, r, rEnd) > most) reaches_[k].given = false;
        }
        return Pack(first, last, r, rEnd);
    }

    // The position of the measure's barline `last` where the measure ends its row, from the
    // positions Pack gave its events: the room the signs of the note after the barline want
    // before it is wanted only where that note follows in the row, not at a row's end.
    int32_t EndingARow(size_t first, size_t last, size_t r, size_t rEnd) const {
        int32_t at = events_[last - 1].position + 1;
        for (size_t k = r; k < rEnd; ++k)
            if (static_cast<size_t>(reaches_[k].to) == last) at = std::max(at, Reached(reaches_[k], first, true));
        return at;
    }

    // A row: a run of events [first, last] whose positions count from the row's start, the
    // positions its music takes, and the positions its last barline stands back where the row
    // ends with it (EndingARow).
    struct Row {
        size_t first = 0, last = 0;
        int32_t end = 0;
        int32_t back = 0;
    };

    void PlaceRows(bool spread) {
        std::vector<Row> rows;
        Row open;
        bool any = false;
        bool wideOnly = true;  // the open row holds only pieces of measures wider than a row
        const auto close = [&] {
            if (any) {
                events_[open.last].position -= open.back;
                open.end -= open.back;
                open.back = 0;
                rows.push_back(open);
            }
            any = false;
        };
        size_t r = 0;
        for (size_t first = 0; first < events_.size();) {
            size_t last = first;
            while (!(events_[last].bar && events_[last].everyVoice)) ++last;
            size_t rEnd = r;
            while (rEnd < reaches_.size() && static_cast<size_t>(reaches_[rEnd].to) <= last) ++rEnd;
            const int32_t width = PackMeasure(first, last, r, rEnd);
            const int32_t ending = EndingARow(first, last, r, rEnd);
            if (ending + 1 <= row_) {
                if (any && open.end + ending + 1 > row_) close();
                wideOnly = false;
                if (!any) {
                    open = {first, last, 0, 0};
                    any = true;
                }
                for (size_t e = first; e <= last; ++e) events_[e].position += open.end;
                open.last = last;
                open.end += width + 1;
                open.back = width - ending;
            } else {
                // Wider than a row: it runs on into the next rows, each broken at the latest moment
                // that fits at which every voice starts a column (a row that holds none is left
                // for the next one). It starts in the row that stands open where that row holds
                // only such measures, whose places no room changes, else in a row of its own: so
                // it breaks at the same moments whatever room the measures before it take.
                if (!wideOnly) close();
                wideOnly = true;
                size_t start = first;
                const auto from = [&](size_t e) { return events_[e].position - events_[start].position; };
                for (;;) {
                    const int32_t used = any ? open.end : 0;
                    if (used + from(last) + 1 <= row_) break;
                    size_t at = 0, fitting = 0;
                    for (size_t e = start + 1; e <= last && used + from(e) <= row_; ++e) {
                        fitting = e;
                        if (!events_[e].bar && events_[e].everyVoice) at = e;
                    }
                    if (at == 0 && used > 0) {
                        close();
                        continue;
                    }
                    if (at == 0) at = fitting != 0 ? fitting : start + 1;
                    if (!any) {
                        open = {start, start, 0, 0};
                        any = true;
                    }
                    const int32_t base = events_[start].position;
                    const int32_t next = used + events_[at].position - base;
                    for (size_t e = start; e < at; ++e) events_[e].position += used - base;
                    open.last = at - 1;
                    open.end = next;
                    close();
                    start = at;
                }
                const int32_t used = any ? open.end : 0;
                const int32_t base = events_[start].position;
                for (size_t e = start; e <= last; ++e) events_[e].position += used - base;
                if (!any) {
                    open = {start, last, 0, 0};
                    any = true;
                }
                open.last = last;
                open.end = events_[last].position + 1;
            }
            r = rEnd;
            first = last + 1;
        }
        close();
        lastSystem_ = std::max(static_cast<int32_t>(rows.size()) - 1, 0);
        // Every row but the last: its spare positions spread over its columns.
        if (spread)
            for (size_t i = 0; i + 1 < rows.size(); ++i) Spread(rows[i]);
        for (Moment& m : moments_) m.bar = m.note = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t e = rows[i].first; e <= rows[i].last; ++e) {
                const Event& event = events_[e];
                const auto at = static_cast<int32_t>(i) * row_ + event.position;
                Moment& moment = moments_[static_cast<size_t>(event.moment)];
                (event.bar ? moment.bar : moment.note) = at;
            }
    }

    // Shares the row's spare positions over its beats (see import_row_spacing.h), so
    // that its last barline stands at the row's end.
    void Spread(const Row& row) {
        const int32_t spare = row_ - row.end;
        if (spare <= 0 || row.last <= row.first) return;
        places_.clear();
        notes_.clear();
        for (size_t e = row.first; e <= row.last; ++e)
            places_.push_back({moments_[events_[e].moment].tick, events_[e].position, events_[e].bar != 0});
        // The reaches stand in the order of the events they end in.
        const auto firstReach = std::lower_bound(reaches_.begin(), reaches_.end(), row.first + 1,
                                                 [](const Reach& reach, size_t e) { return static_cast<size_t>(reach.to) < e; });
        for (auto reach = firstReach; reach != reaches_.end() && static_cast<size_t>(reach->to) <= row.last; ++reach)
            if (reach->from >= 0 && static_cast<size_t>(reach->from) >= row.first)
                notes_.push_back({static_cast<uint32_t>(static_cast<size_t>(reach->from) - row.first),
                                  static_cast<uint32_t>(static_cast<size_t>(reach->to) - row.first), reach->least});
        ShareRowSpareColumns(places_, notes_, spare);
        for (size_t e = row.first; e <= row.last; ++e) events_[e].position = places_[e - row.first].position;
    }

    const int32_t row_;
    int32_t lastSystem_ = 0;
    std::vector<Moment> moments_;
    std::vector<Event> events_;
    std::vector<Reach> reaches_;
    std::vector<RowPlace> places_;  // of a row, while it is spread
    std::vector<RowNote> notes_;
};

// Puts the items of a written cell in the order a save stores them, slot by slot upward (items
// of one slot keep their order). Playback and the export read a cell's items in their order (a
// chord's velocities and the column's length come from it), so that the score plays and reads
// the same before a save and after it is opened again. A one-note octave mark thus stands where
// its slot puts it: an upward mark above its note before it, a downward mark below its note
// after it; playback finds a mark's note in its cell in either order.
void OrderCellAsSaved(int32_t column, int32_t line) {
    const int32_t count = CellInGrid(column, line) ? gCellGrid(column, line).itemCount : 0;
    if (count < 2) return;
    ItemList* list = CellItems(column, line);
    if (list == nullptr || static_cast<int32_t>(list->Last()) < count) return;
    const auto n = static_cast<size_t>(count);
    std::array<std::pair<int32_t, uint8_t>, kMaxCellItems> places;  // slot, item number - 1
    bool ordered = true;
    for (size_t w = 0; w < n; ++w) {
        places[w] = {std::as_const(*list)[w + 1].slot, static_cast<uint8_t>(w)};
        if (w > 0 && places[w].first < places[w - 1].first) ordered = false;
    }
    if (ordered) return;
    std::stable_sort(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ScoreItem> items;
    items.reserve(n);
    for (size_t w = 0; w < n; ++w) items.push_back(std::move((*list)[places[w].second + 1u]));
    for (size_t w = 0; w < n; ++w) (*list)[w + 1] = std::move(items[w]);
}

// What an import could not write as the file has it, counted for its report.
struct MidiImportCounts {
    // Not counted but kept for the pass of carried accidentals: the staff notes a tie holds in
    // its head's measure (column, line, staff position), which sound their head's pitch.
    std::set<std::tuple<int32_t, int32_t, int32_t>> heldInMeasure;
    int32_t outOfRange = 0;      // notes beyond the range of their row, written as rests
    int32_t chordOutOfRange = 0; // staff chord tones beyond the staff, beside notes: left out
    int32_t chordDropped = 0;    // tones past the fifth of a numbered chord
    int32_t chordKeyDoubled = 0; // numbered chord tones the chord holds already
    int32_t sharedPosition = 0;  // staff chord tones whose staff position another tone holds
    int32_t tiesUnwritten = 0;   // staff ties left out once the arc ids ran out
};

// Where the items of one cell stand, by staff position: the first item at each position, as a
// search of the cell's list finds it. It follows its cell as items are added to it, reading
// only the new ones, and reads the cell again whole when it holds fewer items than it read (one
// was taken out) or is asked about another cell: the checks of each tone of a staff chord and
// the passes at the chord's end find a position here instead of searching the list each time.
class StaffPositionIndex {
public:
    // The number of the item at the position (kSlotStaffTop .. kSlotStaffBottom), 0 when none.
    int32_t Number(int32_t column, int32_t line, int32_t slot) {
        Follow(column, line);
        return numbers_[static_cast<size_t>(slot - kSlotStaffTop)];
    }
    // The element code at the position, 0 when none.
    int32_t Code(int32_t column, int32_t line, int32_t slot) {
        const ScoreItem* item = Item(column, line, slot);
        return item ? item->code : 0;
    }
    // A staff note (not a rest) at the position.
    bool IsNote(int32_t column, int32_t line, int32_t slot) {
        const ScoreItem* item = Item(column, line, slot);
        return item && IsNote(*item);
    }
    const ScoreItem* Item(int32_t column, int32_t line, int32_t slot) {
        const int32_t n = Number(column, line, slot);
        return n != 0 ? CellItem(column, line, n) : nullptr;
    }
    // Calls visit(slot, number, item) for each position of the cell that holds an item, from
    // the top of the staff down. The visit may change the items' attributes, not add or remove
    // items of this cell.
    template <typename Visit>
    void ForEach(int32_t column, int32_t line, Visit visit) {
        Follow(column, line);
        for (size_t i = 0; i < numbers_.size(); ++i) {
            if (numbers_[i] == 0) continue;
            const ScoreItem* item = CellItem(column, line, numbers_[i]);
            if (item != nullptr) visit(static_cast<int32_t>(i) + kSlotStaffTop, numbers_[i], *item);
        }
    }
    static bool IsNote(const ScoreItem& item) { return item.code == kCodeStaffNote && item.pitch == 1; }

private:
    void Follow(int32_t column, int32_t line) {
        const int32_t count = CellInGrid(column, line) ? std::as_const(gCellGrid)(column, line).itemCount : 0;
        if (column != column_ || line != line_ || count < read_) {
            numbers_.fill(0);
            column_ = column;
            line_ = line;
            read_ = 0;
        }
        for (int32_t n = read_ + 1; n <= count; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item == nullptr || item->slot < kSlotStaffTop || item->slot > kSlotStaffBottom) continue;
            int32_t& at = numbers_[static_cast<size_t>(item->slot - kSlotStaffTop)];
            if (at == 0) at = n;
        }
        read_ = count;
    }

    int32_t column_ = -1, line_ = -1, read_ = 0;
    std::array<int32_t, kSlotStaffBottom - kSlotStaffTop + 1> numbers_{};
};

// A note or rest column a voice wrote: where it stands.
struct WrittenColumn {
    int32_t column = 0, line = 0;
};

// Places the notes and rests of one voice.
class VoiceWriter {
public:
    VoiceWriter(const MidiQuantiser& q, int32_t voice, bool staff, int32_t tonic, int32_t clef,
                int32_t sharps, const ImportLayout& layout, MidiImportCounts& counts, int32_t& lastSystem)
        : q_(q), voice_(voice), staff_(staff), table_(tonic), tonic_(tonic), clef_(clef),
          sharps_(sharps), layout_(layout), counts_(counts), lastSystem_(lastSystem) {
        MoveTo(0);
    }

    void Write(const MidiNodeList& l) {
        for (const auto& n : l) {
            if (n.类别 != 1 && n.时间 == 0) continue;
            // The first node of a column (a chord's first tone, a note, a rest) stands where the
            // layout puts the column's moment.
            if (!columnStarted_) {
                const int64_t at = layout_.At(moment_, tick_).note;
                if (at >= 0) MoveTo(at);
                columnStarted_ = true;
            }
            const int32_t column = Column(), line = Line();
            if (n.类别 == 1) Note(n);
            else Rest(n);
            if (n.时间 != 0) {
                written_.push_back({column, line});
                columnStarted_ = false;
            }
        }
    }

    // The note and rest columns written, in order.
    const std::vector<WrittenColumn>& Written() const { return written_; }

private:
    // The position the next cell is written at: its column and system.
    void MoveTo(int64_t position) {
        column_ = ImportColumn(q_, position);
        system_ = ImportSystem(q_, position);
    }
    int32_t Column() const { return column_; }
    int32_t Line() {
        const int32_t system = system_;
        const int32_t line = gVoiceCount * system + voice_;
        if (line > ScoreLastLine()) {
            const int32_t last = (system + 4) * gVoiceCount - 1;
            SetScoreLineCount(last);
            EnsureLineTables(last + 32);
        }
        lastSystem_ = std::max(lastSystem_, system);
        return line;
    }

    void Attr(int32_t column, int32_t line, int32_t slot, int32_t code, double value) {
        SetItemAttr(column, line, slot, code, value);
    }

    void Advance(const 循环链表节点& n) {
        tick_ += n.时间;
        if (n.后小节线 == 1) {
            // The measure's last column, which the measure check starts from: the barline may
            // stand columns after it, where the other voices or the row's spare columns put it.
            const int32_t lastColumn = Column(), lastLine = Line();
            // The barline's column is the one every voice writes it at.
            const int64_t at = layout_.At(moment_, tick_).bar;
            if (at >= 0) MoveTo(at);
            SetItemAttr(Column(), Line(), kSlotBarline, 2, kCodeBarline);
            // The notes are placed in the score's opening meter, which the first record already
            // holds; the measures are numbered once every voice is written.
            const MeasureState& opening = MeasureStateAt(0);
            const CheckMeter meter{static_cast<float>(opening.meterNumerator),
                                   static_cast<float>(opening.meterDenominator)};
            if (staff_) CheckMeasureStaff(lastColumn, lastLine, kSlotMiddle, meter);
            else CheckMeasureJianpu(lastColumn, lastLine, kSlotMiddle, meter);
        }
    }

    void Note(const 循环链表节点& n) {
        const int32_t column = Column(), line = Line();
        const int32_t duration = q_.TicksToDurationCode(n.时间);
        const int32_t dots = q_.TicksToDots(n.时间);
        const int32_t group = n.组合 == 1 ? 1 : n.组合 == 3 ? 2 : n.组合 == 2 ? 3 : 0;
        if (staff_) StaffNote(n, column, line, duration, dots, group);
        else JianpuNote(n, column, line, duration, dots, group);
        if (n.时间 != 0) {
            Advance(n);
            prevColumn_ = column;
            prevLine_ = line;
            prevEndsMeasure_ = n.后小节线 == 1;
            chordSlot_ = staff_ ? kNoChord : kJianpuChordStart;
            chordIndex_ = 0;
        }
    }

    static constexpr int32_t kJianpuChordStart = 23;
    static constexpr int32_t kChordTones = static_cast<int32_t>(std::size(kChordSlots));
    static constexpr int32_t kNoChord = -100;
    static constexpr int32_t kDegreeRest = 128;

    void JianpuNote(const 循环链表节点& n, int32_t column, int32_t line, int32_t duration, int32_t dots,
                    int32_t group) {
        const bool tiedOn = n.延长 == 2 || n.延长 == 3;
        if (tiedOn && chordIndex_ == 0 && HoldPreviousChord(n, column, line, duration, dots, group)) {
            if (n.时间 != 0) OrderCellAsSaved(column, line);
            return;
        }
        // A key beyond the degree table (more than three octaves from the key's middle octave)
        // has no degree: it is written as a rest.
        const int32_t degree = table_.MidiKeyToDegreeFlag(n.音高);
        const int32_t octave = MidiKeyToOctaveCode(n.音高, tonic_);
        const int32_t accidental = degree != kDegreeRest && table_.IsKeyOutsideScale(n.音高) ? -1 : 0;
        // A tone the chord holds already (a key struck again while it sounds, drawn into one
        // chord with its first strike) is one tone, and a sixth tone has no slot: either is left
        // out and counted. Where it ends the chord it still gives the chord its length, which
        // the tones written take.
        bool written = false;
        if (degree != kDegreeRest && ChordHolds(column, line, degree, octave, accidental)) ++counts_.chordKeyDoubled;
        else if (chordIndex_ >= kChordTones) ++counts_.chordDropped;
        else written = true;
        const int32_t tones = chordIndex_ + (written ? 1 : 0);  // the tones of the chord written
        const int32_t s = kChordSlots[tones - 1];
        if (written) {
            if (degree == kDegreeRest) ++counts_.outOfRange;
            SetItemAttrs(column, line, s, {{kAttrCode, kCodeJianpuNote},
                                           {kAttrOctave, octave},
                                           {kAttrAccidental, accidental},
                                           {kAttrPitch, degree},
                                           {kAttrDuration, duration},
                                           {kAttrDots, dots},
                                           {kAttrGroup, group}});
        }
        if (n.时间 != 0 && chordIndex_ > 0) {
            // The end of a chord whose earlier notes had no time: they take this note's length,
            // also where this note is left out and a single tone stays (a key struck again).
            for (int32_t i = 0; i < tones; ++i) {
                SetItemAttrs(column, line, kChordSlots[i], {{kAttrDuration, duration}, {kAttrDots, dots}});
            }
            if (tones > 1 && gOrderConvertedChord) {
                gOrderConvertedChord(column, line, s);
                // The ordering moves a tone's pitch into another slot, and a tone written twice
                // (two keys beyond the table, both rests) leaves a slot empty, which a tone
                // moving into takes with no dots: every tone left takes the chord's length again.
                for (const int32_t slot : kChordSlots) {
                    if (GetItemCode(column, line, slot, 0) != kCodeJianpuNote || GetItemAttr(column, line, slot, 3) == 0)
                        continue;
                    SetItemAttrs(column, line, slot, {{kAttrDuration, duration}, {kAttrDots, dots}});
                }
            }
        }
        // A tie starts from every tone of the chord, wherever the ordering put it.
        if (n.延长 == 1 && n.时间 != 0) {
            for (int32_t i = 0; i < tones; ++i) SetItemAttr(column, line, kChordSlots[i], 4, TieMarks(u"延音头"));
        } else if (n.延长 == 1 && written) {
            SetItemAttr(column, line, s, 4, TieMarks(u"延音头"));
        }
        if (written && tiedOn) {
            if (n.延长 == 2) SetItemAttr(column, line, s, 4, TieMarks(u"延音尾"));
            for (int32_t other : kChordSlots) {
                if (other == s || prevColumn_ < 0) continue;
                if (GetItemCode(prevColumn_, prevLine_, other, 0) == 0) continue;
                const int32_t held = GetItemAttr(prevColumn_, prevLine_, other, 3);
                if (held == 0 || GetItemCode(column, line, other, 0) != 0) continue;
                SetItemAttrs(column, line, other, {{kAttrCode, GetItemCode(prevColumn_, prevLine_, other, 0)},
                                                   {kAttrOctave, GetItemAttr(prevColumn_, prevLine_, other, 7)},
                                                   {kAttrAccidental, GetItemAttr(prevColumn_, prevLine_, other, 5)},
                                                   {kAttrPitch, held},
                                                   {kAttrDuration, duration},
                                                   {kAttrDots, dots}});
                if (n.延长 == 2) SetItemAttr(column, line, other, 4, TieMarks(u"延音尾"));
            }
        }
        if (n.时间 != 0) OrderCellAsSaved(column, line);
        else chordIndex_ = tones;
    }

    // Whether the chord being written holds the tone already.
    bool ChordHolds(int32_t column, int32_t line, int32_t degree, int32_t octave, int32_t accidental) const {
        for (int32_t i = 0; i < std::min(chordIndex_, kChordTones); ++i) {
            const int32_t slot = kChordSlots[i];
            if (GetItemCode(column, line, slot, 0) == kCodeJianpuNote && GetItemAttr(column, line, slot, 3) == degree &&
                GetItemAttr(column, line, slot, 7) == octave && GetItemAttr(column, line, slot, 5) == accidental)
                return true;
        }
        return false;
    }

    // A piece of a note or chord tied on from the column before: every tone of that column goes
    // on, slot for slot, with this piece's length (a tone the chord left out stays out, and the
    // ordered chord keeps its order); with a tie tail where the chain ends here. False where the
    // column before holds no note.
    bool HoldPreviousChord(const 循环链表节点& n, int32_t column, int32_t line, int32_t duration, int32_t dots,
                           int32_t group) {
        if (prevColumn_ < 0) return false;
        int32_t held = 0;
        for (int32_t slot : kChordSlots) {
            const int32_t degree = GetItemAttr(prevColumn_, prevLine_, slot, 3);
            if (GetItemCode(prevColumn_, prevLine_, slot, 0) != kCodeJianpuNote || degree == 0) continue;
            SetItemAttrs(column, line, slot, {{kAttrCode, kCodeJianpuNote},
                                              {kAttrOctave, GetItemAttr(prevColumn_, prevLine_, slot, 7)},
                                              {kAttrAccidental, GetItemAttr(prevColumn_, prevLine_, slot, 5)},
                                              {kAttrPitch, degree},
                                              {kAttrDuration, duration},
                                              {kAttrDots, dots},
                                              {kAttrGroup, group}});
            if (n.延长 == 2) SetItemAttr(column, line, slot, 4, TieMarks(u"延音尾"));
            ++held;
        }
        if (held == 0) return false;
        if (n.时间 == 0) chordIndex_ = held;
        return true;
    }

    void StaffNote(const 循环链表节点& n, int32_t column, int32_t line, int32_t duration, int32_t dots, int32_t group) {
        int32_t accidental = 0;
        int32_t key = n.音高;
        int32_t p = MidiKeyToStaffPosition(clef_, sharps_, key, accidental);
        const auto onStaff = [](int32_t position) {
            return position != kNoStaffPosition && position >= kSlotStaffTop && position <= kSlotStaffBottom;
        };
        int32_t markSlot = kNoStaffPosition, markCode = 0;
        if (!onStaff(p)) {
            // A key outside the staff is written an octave nearer under a one-note octave mark,
            // whether it lies above or below.
            const bool low = key < 60;
            key += low ? 12 : -12;
            p = MidiKeyToStaffPosition(clef_, sharps_, key, accidental);
            markSlot = low ? p + 2 : p - 2;
            markCode = low ? kCodeOctaveDownOne : kCodeOctaveUpOne;
            if (!onStaff(p) || markSlot < kSlotStaffTop || markSlot > kSlotStaffBottom) p = kNoStaffPosition;
        }
        const bool inRange = onStaff(p);
        // A staff chord holds one item per staff position: a tone whose position (or the place
        // of its octave mark) a tone struck with it already holds, a semitone beside it or the
        // same key twice, is left out and counted.
        const auto isOctaveMark = [&](int32_t slot) {
            const int32_t code = here_.Code(column, line, slot);
            return code == kCodeOctaveUpOne || code == kCodeOctaveDownOne;
        };
        // A continuation holds the notes of the column before as they stand, this key with them
        // where that column holds it; where its chord left it out there (its position, or the place
        // of its octave mark, taken by another tone), it stays out, and takes no place from the
        // tones the column before holds.
        const bool continues = n.延长 == 2 || n.延长 == 3;
        // A tone whose place another tone of its chord holds is spelled so that it stands on a
        // place of its own (C-sharp beside C as D-flat), or that tone is, where it is not the
        // key's own spelling and the new tone is: the key's spelling stays wherever no two tones
        // meet. A key the chord holds already stays one tone.
        if (!(continues && PreviousColumnHoldsNotes()) && inRange && markCode == 0 &&
            (here_.IsNote(column, line, p) || isOctaveMark(p)))
            SpellApart(column, line, key, p, accidental);
        if (continues && PreviousColumnHoldsNotes()) {
        } else if (inRange && (here_.IsNote(column, line, p) || isOctaveMark(p) ||
                               (markCode != 0 && here_.Code(column, line, markSlot) != 0))) {
            ++counts_.sharedPosition;
        } else if (inRange) {
            // A note on the middle line takes the place of the rest tones beyond the staff left
            // there: they are left out of the chord.
            if (p == kSlotMiddle && here_.Code(column, line, p) == kCodeStaffNote) {
                counts_.chordOutOfRange += chordRests_;
                chordRests_ = 0;
            }
            // The chord's end puts the mark and its note in slot order (OrderCellAsSaved).
            if (markCode != 0) Attr(column, line, markSlot, 2, markCode);
            SetItemAttrs(column, line, p, {{kAttrCode, kCodeStaffNote},
                                           {kAttrPitch, 1},
                                           {kAttrAccidental, accidental},
                                           {kAttrDuration, duration},
                                           {kAttrDots, dots},
                                           {kAttrGroup, group}});
            if (n.延长 == 1 && n.时间 == 0) tiedMembers_[static_cast<size_t>(p - kSlotStaffTop)] = true;
            chordTones_.push_back({key, p, accidental, markCode != 0});
        } else if (here_.IsNote(column, line, kSlotMiddle)) {
            // A tone beyond the staff beside a note of its chord on the middle line.
            ++counts_.chordOutOfRange;
        } else {
            // A tone beyond the staff becomes a rest on the middle line; FinishStaffChord decides
            // whether it stays one.
            SetItemAttrs(column, line, kSlotMiddle, {{kAttrCode, kCodeStaffNote},
                                                     {kAttrPitch, 2},
                                                     {kAttrDuration, duration},
                                                     {kAttrDots, dots}});
            ++chordRests_;
        }
        if (n.延长 == 2 || n.延长 == 3) {
            // A continuation holds every note of the previous column (a chord held over the bar),
            // each with this note's length; the last piece ends each tie with its own id.
            CopyHeldStaffNotes(column, line, duration, dots);
            if (n.延长 == 2) {
                here_.ForEach(column, line, [&](int32_t s, int32_t number, const ScoreItem& item) {
                    const int32_t id = tieIds_[static_cast<size_t>(s - kSlotStaffTop)];
                    if (StaffPositionIndex::IsNote(item) && id != kTieUnwritten)
                        SetItemAttr(column, line, number, ByNumber(kAttrText), StaffTieMarker(kTieTailKind, id));
                });
            }
        }
        if (n.时间 == 0) return;
        FinishStaffChord(column, line);
        // Every note of the chord takes the length of its last note. A tie start at a chord's
        // end: every note of the chord starts its own tie (a tone of the chord struck as a tie
        // start alone, only that tone).
        std::vector<int32_t> tied;
        here_.ForEach(column, line, [&](int32_t s, int32_t number, const ScoreItem& item) {
            if (item.code != kCodeStaffNote) return;
            if (StaffPositionIndex::IsNote(item) && (n.延长 == 1 || tiedMembers_[static_cast<size_t>(s - kSlotStaffTop)]))
                tied.push_back(s);
            SetItemAttr(column, line, number, ByNumber(kAttrDuration), duration);
            SetItemAttr(column, line, number, ByNumber(kAttrDots), dots);
        });
        tiedMembers_.fill(false);
        chordTones_.clear();
        StartStaffTies(column, line, tied);
        OrderCellAsSaved(column, line);
    }

    // The accidental that names `key` on staff place `q` (none where the key signature gives it),
    // or nothing when no flat, natural or sharp of that place sounds it.
    std::optional<int32_t> NameOn(const StaffPitchTables& t, int32_t key, int32_t q) const {
        if (q < kSlotStaffTop || q > kSlotStaffBottom) return std::nullopt;
        const int32_t natural = t.NaturalKey(q);
        if (t.InKeyKey(q) == key) return kAccidentalNone;
        if (natural == key) return kAccidentalNatural;
        if (natural + 1 == key) return kAccidentalSharp;
        if (natural - 1 == key) return kAccidentalFlat;
        return std::nullopt;
    }

    // Moves chord tone `i` to another of its names, first onto a place that holds nothing, else
    // onto one another tone holds that moves on in turn (each tone moved once at most).
    bool MoveToneAside(int32_t column, int32_t line, const StaffPitchTables& t, size_t i, std::vector<bool>& moved) {
        moved[i] = true;
        const int32_t from = chordTones_[i].slot;
        for (const bool through : {false, true})
            for (const int32_t q : {from - 1, from + 1}) {
                const std::optional<int32_t> accidental = NameOn(t, chordTones_[i].key, q);
                if (!accidental) continue;
                if (here_.Code(column, line, q) != 0) {
                    if (!through) continue;
                    const auto other = std::find_if(chordTones_.begin(), chordTones_.end(),
                                                    [&](const ChordTone& c) { return c.slot == q && !c.marked; });
                    if (other == chordTones_.end() || moved[static_cast<size_t>(other - chordTones_.begin())] ||
                        !MoveToneAside(column, line, t, static_cast<size_t>(other - chordTones_.begin()), moved))
                        continue;
                }
                const ScoreItem* item = here_.Item(column, line, from);
                SetItemAttrs(column, line, q, {{kAttrCode, kCodeStaffNote},
                                               {kAttrPitch, 1},
                                               {kAttrAccidental, *accidental},
                                               {kAttrDuration, item->duration},
                                               {kAttrDots, item->dots},
                                               {kAttrGroup, item->group}});
                RemoveCellItem(column, line, here_.Number(column, line, from));
                chordTones_[i].slot = q;
                chordTones_[i].accidental = *accidental;
                return true;
            }
        return false;
    }

    // A tone of `key` whose key spelling's place `p` another tone of its chord holds (a semitone
    // beside it) is given a place of its own where a name of it finds one, the key's spelling
    // first: the tone there moves to another name of its own where it is not spelled as the key
    // signature gives it and this one is; else this one takes another name on a place that holds
    // nothing (C-sharp beside C as D-flat); else the tones in the way move to other names of
    // theirs. `p` and `accidental` give the place found; where none is, `p` stays taken and the
    // tone is left out. A key the chord holds already stays one tone.
    void SpellApart(int32_t column, int32_t line, int32_t key, int32_t& p, int32_t& accidental) {
        if (std::any_of(chordTones_.begin(), chordTones_.end(), [&](const ChordTone& c) { return c.key == key; })) return;
        const StaffPitchTables t = BuildStaffPitchTables(clef_, sharps_, gOctaveShift);
        // Moves the tone on place q (not one an octave mark writes) aside; false where none is.
        const auto moveAside = [&](int32_t q) {
            const auto c = std::find_if(chordTones_.begin(), chordTones_.end(),
                                        [&](const ChordTone& tone) { return tone.slot == q && !tone.marked; });
            if (c == chordTones_.end() || !here_.IsNote(column, line, q)) return false;
            std::vector<bool> moved(chordTones_.size(), false);
            return MoveToneAside(column, line, t, static_cast<size_t>(c - chordTones_.begin()), moved);
        };
        const auto there = std::find_if(chordTones_.begin(), chordTones_.end(), [&](const ChordTone& c) { return c.slot == p; });
        if (there != chordTones_.end() && accidental == kAccidentalNone && there->accidental != kAccidentalNone &&
            moveAside(p))
            return;
        for (const bool through : {false, true})
            for (const int32_t q : {p, p - 1, p + 1}) {
                const std::optional<int32_t> name = NameOn(t, key, q);
                if (!name) continue;
                if (here_.Code(column, line, q) != 0 && (!through || !moveAside(q))) continue;
                p = q;
                accidental = *name;
                return;
            }
    }

    // At a chord's end: a rest left by tones beyond the staff stands for them only where the
    // chord has no note; beside notes the tones are left out (a chord of notes and a rest is no
    // chord the score plays), and counted so.
    void FinishStaffChord(int32_t column, int32_t line) {
        if (chordRests_ == 0) return;
        bool notes = false;
        here_.ForEach(column, line, [&](int32_t, int32_t, const ScoreItem& item) {
            notes = notes || StaffPositionIndex::IsNote(item);
        });
        if (notes) {
            if (here_.Code(column, line, kSlotMiddle) == kCodeStaffNote && !here_.IsNote(column, line, kSlotMiddle))
                RemoveCellItem(column, line, here_.Number(column, line, kSlotMiddle));
            counts_.chordOutOfRange += chordRests_;
        } else {
            counts_.outOfRange += chordRests_;
        }
        chordRests_ = 0;
    }

    // Starts the ties of the notes of a chord at the slots. Once the score's arc ids have run
    // out, no later tie of the import finds one (the import only adds markers): the tie is left
    // out, its notes struck again, and counted for the report; the score is not searched again
    // for each. The ties of a chord are written all or none: playback and export time a column by
    // the first of its items that sounds, so a chord tied in part would last the tied note's
    // whole length or the column's own by the order of its items, which a save and reopen
    // changes. Each head is written as its id is found, so that the next search sees it taken.
    void StartStaffTies(int32_t column, int32_t line, const std::vector<int32_t>& slots) {
        std::vector<std::u16string> before;  // the texts the heads written so far replaced
        bool exhausted = counts_.tiesUnwritten != 0;
        for (size_t i = 0; i < slots.size() && !exhausted; ++i) {
            const int32_t id = FreeArcId();
            if (id == 0) {
                exhausted = true;
                break;
            }
            const int32_t number = here_.Number(column, line, slots[i]);
            before.push_back(GetItemText(column, line, number, ByNumber(kAttrText)));
            tieIds_[static_cast<size_t>(slots[i] - kSlotStaffTop)] = id;
            SetItemAttr(column, line, number, ByNumber(kAttrText), StaffTieMarker(kTieHeadKind, id));
        }
        if (!exhausted) return;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (i < before.size())
                SetItemAttr(column, line, here_.Number(column, line, slots[i]), ByNumber(kAttrText), before[i]);
            tieIds_[static_cast<size_t>(slots[i] - kSlotStaffTop)] = kTieUnwritten;
        }
        counts_.tiesUnwritten += static_cast<int32_t>(slots.size());
    }
    static constexpr int32_t kTieUnwritten = -1;  // a tie head that found no free id
    // Whether the previous note column holds a note (not only rests).
    bool PreviousColumnHoldsNotes() {
        if (prevColumn_ < 0) return false;
        bool notes = false;
        before_.ForEach(prevColumn_, prevLine_, [&](int32_t, int32_t, const ScoreItem& item) {
            notes = notes || StaffPositionIndex::IsNote(item);
        });
        return notes;
    }
    // Copies the notes of the previous note column that this column does not hold yet, with
    // their octave marks, and their accidentals past a barline; the chord's end puts them in slot
    // order.
    void CopyHeldStaffNotes(int32_t column, int32_t line, int32_t duration, int32_t dots) {
        if (prevColumn_ < 0) return;
        before_.ForEach(prevColumn_, prevLine_, [&](int32_t s, int32_t, const ScoreItem& item) {
            const int32_t code = item.code;  // read before the write moves the lists
            if ((code == kCodeOctaveUpOne || code == kCodeOctaveDownOne) && here_.Code(column, line, s) == 0)
                Attr(column, line, s, 2, code);
        });
        // In the measure of its head a tied note reads the head's accidental, which holds to the
        // barline: it is written without one, as engravers write ties, and its head column, a
        // thirty-second or sixteenth before it, keeps the room before it clear. Past the barline
        // it carries the accidental again.
        before_.ForEach(prevColumn_, prevLine_, [&](int32_t s, int32_t, const ScoreItem& item) {
            if (!StaffPositionIndex::IsNote(item) || here_.Code(column, line, s) != 0) return;
            const int32_t accidental = prevEndsMeasure_ ? item.accidental : 0;  // read before the writes move the lists
            if (!prevEndsMeasure_) counts_.heldInMeasure.emplace(column, line, s);
            SetItemAttrs(column, line, s, {{kAttrCode, kCodeStaffNote},
                                           {kAttrPitch, 1},
                                           {kAttrAccidental, accidental},
                                           {kAttrDuration, duration},
                                           {kAttrDots, dots}});
        });
    }

    static std::u16string StaffTieMarker(std::u16string_view kind, int32_t id) {
        std::u16string direction = u"U";
        return BuildArcMarker(kind, id, direction, 0, 0, 0, 0);
    }
    // The marks text of a numbered note with the tie head or tail set: the same two texts for
    // every tied note, made once.
    static const std::u16string& TieMarks(std::u16string_view kind) {
        static const std::u16string head = SetJianpuArcMark(u"", u"延音头", 1, 0);
        static const std::u16string tail = SetJianpuArcMark(u"", u"延音尾", 1, 0);
        return kind == u"延音头" ? head : tail;
    }

    void Rest(const 循环链表节点& n) {
        const int32_t column = Column(), line = Line();
        const int32_t duration = q_.TicksToDurationCode(n.时间);
        const int32_t dots = q_.TicksToDots(n.时间);
        if (staff_) {
            SetItemAttrs(column, line, kSlotMiddle, {{kAttrCode, kCodeStaffNote},
                                                     {kAttrPitch, 2},
                                                     {kAttrAccidental, 0}});
        } else {
            SetItemAttrs(column, line, kJianpuChordStart, {{kAttrCode, kCodeJianpuNote},
                                                           {kAttrOctave, 0},
                                                           {kAttrAccidental, 0},
                                                           {kAttrPitch, 128}});
        }
        const int32_t slot = staff_ ? kSlotMiddle : kJianpuChordStart;
        SetItemAttrs(column, line, slot, {{kAttrDuration, duration}, {kAttrDots, dots}});
        Advance(n);
        chordSlot_ = kJianpuChordStart;
        chordIndex_ = 0;
    }

    const MidiQuantiser& q_;
    int32_t voice_;
    bool staff_;
    KeyDegreeTable table_;
    int32_t tonic_, clef_, sharps_;
    const ImportLayout& layout_;
    size_t moment_ = 0;  // the layout's moment of the column being written
    MidiImportCounts& counts_;
    int32_t& lastSystem_;
    std::vector<WrittenColumn> written_;
    bool columnStarted_ = false;  // a node of the column being written was read
    int32_t column_ = 0, system_ = 0;  // where the next cell is written
    int64_t tick_ = 0;        // the ticks of the nodes written
    int32_t chordRests_ = 0;  // tones of the chord being written that became its rest
    int32_t chordSlot_ = kJianpuChordStart;
    int32_t chordIndex_ = 0;
    int32_t prevColumn_ = -1, prevLine_ = 0;
    bool prevEndsMeasure_ = false;  // a barline follows the previous note column
    std::array<int32_t, kSlotStaffBottom - kSlotStaffTop + 1> tieIds_{};
    // The tones of the chord being written that were struck as tie starts of their own.
    std::array<bool, kSlotStaffBottom - kSlotStaffTop + 1> tiedMembers_{};
    // The tones the staff chord being written holds so far: key, place, accidental and whether
    // an octave mark writes it.
    struct ChordTone {
        int32_t key, slot, accidental;
        bool marked;
    };
    std::vector<ChordTone> chordTones_;
    // The staff positions of the cell being written and of the note column before it.
    StaffPositionIndex here_, before_;
};

// The sign a written note needs where an earlier accidental of its measure would otherwise
// change its pitch. Playback carries an accidental to the end of the measure: on a numbered row
// for the same written note (degree and octave), on a staff row for the same staff position. The
// writers give each note the sign of its own key only (a flat outside the scale, or what the
// staff position needs against the key signature), so a plain note after an altered one of the
// same place would sound altered: it gets a natural (numbered) or the sign of the key signature
// (staff). The voice's rows are walked in the order playback compiles them: cell by cell, the
// items of a cell in their order, a barline clearing what the measure carried. The notes of a
// numbered cell sound together, as playback reads them: each reads what the cells before it
// carried, never the sign of another note of its cell (a digit and its flat struck together
// keep their pitches, whatever order a save gives the cell's items).
class ImportCarriedAccidentals {
public:
    ImportCarriedAccidentals(bool staff, const std::set<std::tuple<int32_t, int32_t, int32_t>>& held)
        : staff_(staff), held_(held) {}

    void Row(int32_t line) {
        if (staff_) {
            tables_ = BuildStaffPitchTables(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch),
                                            GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental), 0);
        }
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            const int32_t count = gCellGrid(column, line).itemCount;
            // An empty cell carries nothing on (the cell before it ended its signs).
            if (count <= 0) continue;
            ItemList* list = CellItems(column, line);
            if (list == nullptr) continue;
            const int32_t last = std::min(count, static_cast<int32_t>(list->Last()));
            for (int32_t n = 1; n <= last; ++n) {
                ScoreItem* item = &(*list)[static_cast<size_t>(n)];
                if (IsBarlineCode(item->code)) {
                    carried_.fill(0);
                    numbered_.Clear();
                } else if (staff_ && item->code == kCodeStaffNote) {
                    // A note a tie holds in its head's measure sounds the head's pitch, which the
                    // measure carries: it takes no sign.
                    if (held_.count({column, line, item->slot}) == 0) StaffNote(*item);
                } else if (!staff_ && item->code == kCodeJianpuNote) {
                    JianpuNote(*item);
                }
            }
            numbered_.EndCell();
        }
    }

private:
    // Numbered notes: one place per degree (7) and octave code.
    static constexpr int32_t kDegrees = 7;

    void JianpuNote(ScoreItem& item) {
        int32_t degree = -1;
        for (int32_t d = 0; d < kDegrees; ++d)
            if (item.pitch == (1 << d)) degree = d;
        if (degree < 0) return;  // a rest
        const int32_t place = item.octave * kDegrees + degree;
        const std::optional<int32_t> carried = numbered_.Carried(place);
        if (item.accidental == 0 && carried && *carried != 0) item.accidental = kAccidentalNatural;
        numbered_.ApplyInCell(place, item.accidental);
    }

    void StaffNote(ScoreItem& item) {
        const int32_t p = item.slot;
        if (item.pitch != 1 || p < kSlotStaffTop || p > kSlotStaffBottom) return;  // a rest
        int32_t& carried = carried_[static_cast<size_t>(p - kSlotStaffTop)];
        if (item.accidental == 0 && carried != 0) {
            const int32_t natural = tables_.NaturalKey(p);
            const int32_t sounding = carried == kAccidentalNatural ? natural : natural + carried;
            if (sounding != tables_.InKeyKey(p)) {
                const int32_t inKey = tables_.KeyAccidental(p);
                item.accidental = inKey > 0 ? kAccidentalSharp : inKey < 0 ? kAccidentalFlat : kAccidentalNatural;
            }
        }
        if (item.accidental != 0) carried = item.accidental;
    }

    bool staff_;
    const std::set<std::tuple<int32_t, int32_t, int32_t>>& held_;
    StaffPitchTables tables_;
    std::array<int32_t, kSlotStaffBottom - kSlotStaffTop + 1> carried_{};  // staff positions
    CarriedAccidentals numbered_;
};

// The columns of each voice that follow, in their measure, a note or rest of one position, and
// whose note carries an accidental or the note before a flag or a dot: the sign would stand
// under the head and stem before it, the flag over the head after it, the dot (a column right
// of its note, or right of its flag) on the head, sign or stem after it. Each wants an empty
// position before it, one more for each of them (a dot after a flag two). So does the barline
// after a note or rest of one position with a flag or a dot, which would lie on the barline (at
// a row's end, on the staff's end); its room is keyed by the column after the barline. On a
// numbered row (`staff` false) only dots want room, a position more where the digit after the
// dot carries a sign. After a longer note a staff column wants the positions its stacked signs
// and a head left of its stem reach beyond the note's own empty ones, and after an eighth whose
// flag points up one more for its sign, as the flag reaches over the empty one
// (RoomAfterColumns); right after a barline those beyond the barline's column, before the
// barline (RoomAfterBarline), wanted only where the barline stands inside a row. The layout
// gives them as far as the measure stays within a row.
RoomBefore ColumnsNeedingRoom(const std::vector<VoiceColumns>& voices,
                              const std::vector<std::vector<WrittenColumn>>& written, bool staff) {
    RoomBefore room(written.size());
    for (size_t v = 0; v < written.size() && v < voices.size(); ++v) {
        const std::vector<WrittenColumn>& cells = written[v];
        const std::vector<VoiceColumn>& columns = voices[v].columns;
        ColumnMarks before;
        for (size_t k = 0; k < cells.size() && k < columns.size(); ++k) {
            const ColumnMarks here = MarksOfColumn(cells[k].column, cells[k].line);
            const bool inMeasure = k > 0 && !columns[k - 1].barAfter;
            const int64_t gap = inMeasure ? RoomAfterColumns(before, here, staff, columns[k - 1].positions) : 0;
            if (gap > 0) room[v].push_back({static_cast<int64_t>(k), gap, 0});
            // Right after a barline the signs' room stands before the barline, beside the room the
            // note before it wants there.
            if (const int64_t signs = k > 0 && columns[k - 1].barAfter
                                          ? RoomAfterBarline(here, staff, columns[k - 1].positions)
                                          : 0;
                signs > 0) {
                if (!room[v].empty() && room[v].back().column == static_cast<int64_t>(k)) {
                    room[v].back().room += signs;
                    room[v].back().afterBar += signs;
                } else {
                    room[v].push_back({static_cast<int64_t>(k), signs, signs});
                }
            }
            // A voice's last column has its barline too: the last measure is closed by one.
            if (columns[k].barAfter && columns[k].positions == 1 && RoomBeforeBarline(here, staff) > 0)
                room[v].push_back({static_cast<int64_t>(k + 1), RoomBeforeBarline(here, staff), 0});
            before = here;
        }
    }
    return room;
}

// The barline after each voice's last measure becomes the final barline, as the last measure of
// a typed score is closed.
void CloseWithFinalBarline(int32_t voices) {
    for (int32_t v = 0; v < voices; ++v)
        for (int32_t line = ScoreLastLine() - (voices - 1 - v); line >= v; line -= voices) {
            int32_t column = gEndColumn - 1;
            while (column >= gFirstNoteColumn && ItemCodeAtSlot(column, line, kSlotBarline) == 0 &&
                   !CellHasNote(column, line))
                --column;
            if (column < gFirstNoteColumn) continue;  // an empty row: the voice ends in a row before
            if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeBarline)
                SetItemAttr(column, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
            break;
        }
}

// The score's lines made up to the last system's.
void MakeSystems(int32_t lastSystem, int32_t voices) {
    const int32_t last = (lastSystem + 1) * voices - 1;
    if (last <= ScoreLastLine()) return;
    SetScoreLineCount(last);
    EnsureLineTables(last + 32);
}

// Moves the written cells of every voice from where `from` put their moments to where `to`
// does, into lines already made. A position holds one moment's barline or columns, so a cell
// moves onto a cell that moves away or onto an empty one.
void MoveToLayout(const MidiQuantiser& q, int32_t voices, const ImportLayout::Places& from,
                  const std::vector<ImportLayout::Moment>& to) {
    std::vector<CellMove> moves;
    const auto move = [&](int64_t a, int64_t b) {
        if (a < 0 || b < 0 || a == b) return;
        const int32_t fromColumn = ImportColumn(q, a), toColumn = ImportColumn(q, b);
        const int32_t fromSystem = ImportSystem(q, a), toSystem = ImportSystem(q, b);
        for (int32_t v = 0; v < voices; ++v) {
            const int32_t fromLine = fromSystem * voices + v;
            if (CellItems(fromColumn, fromLine) != nullptr)
                moves.push_back({fromColumn, fromLine, toColumn, toSystem * voices + v});
        }
    };
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        move(from[i].first, to[i].bar);
        move(from[i].second, to[i].note);
    }
    MoveCells(moves);
}

}  // namespace

MidiConversion ConvertMidiToScore(const MidiFileData& data, const MidiImportOptions& options) {
    MidiConversion result;
    // Tracks that become voices: the first sixteen with melodic notes.
    std::vector<const MidiTrackData*> kept;
    int32_t pastSixteen = 0;
    for (size_t t = 0; t < data.tracks.size(); ++t) {
        const MidiTrackData& track = data.tracks[t];
        if (!track.hasNotes) continue;
        if (!track.hasMelodicNotes) {
            result.report.push_back(MidiFileText(MidiText::DrumTrackLeftOut, Number(static_cast<int64_t>(t) + 1)));
            continue;
        }
        if (static_cast<int32_t>(kept.size()) >= kMaxImportVoices) {
            ++pastSixteen;
            continue;
        }
        if (track.hasDrumNotes)
            result.report.push_back(MidiFileText(MidiText::DrumNotesLeftOut, Number(static_cast<int64_t>(t) + 1)));
        kept.push_back(&track);
    }
    if (pastSixteen > 0) result.report.push_back(MidiFileText(MidiText::TracksPastSixteen, Number(pastSixteen)));
    if (kept.empty()) {
        result.error = MidiText::NoMelodicNotes;
        return result;
    }
    if (data.tempoZeroCount > 0) result.report.push_back(MidiFileText(MidiText::TempoZeroSkipped));
    for (int32_t bpm : data.tempoLimited) result.report.push_back(MidiFileText(MidiText::TempoLimited, Number(bpm)));

    // Meter: the earliest time signature; 4/4 without one. The grid counts quarter beats.
    const MidiImportFileFacts facts = FactsOf(data);
    int32_t beats = facts.meterBeats, unit = facts.meterUnit;
    if (beats != 2 && beats != 3 && beats != 4) beats = 4;
    unit = 4;
    int32_t laterMeters = 0;
    for (const auto& ts : data.timeSignatures)
        if (ts.numerator != facts.meterBeats || (ts.denominatorPower < 8 ? 1 << ts.denominatorPower : 0) != facts.meterUnit)
            ++laterMeters;
    if (laterMeters > 0) result.report.push_back(MidiFileText(MidiText::LaterMeterIgnored, Number(laterMeters)));
    MidiQuantiser q;
    q.SetFileDivision(data.division);
    q.grid = beats;
    if (options.beatsChoice >= 2 && options.beatsChoice <= 4) {
        beats = options.beatsChoice;
        unit = options.beatUnitChoice > 0 ? options.beatUnitChoice : 4;
        q.grid = beats;
    }

    std::vector<MidiNodeList> lists;
    for (const MidiTrackData* track : kept) {
        lists.push_back(TrackNodeList(*track, true));
        q.ToConversionTicks(lists.back());
    }
    // Start-beat rests, then every track padded to the longest.
    if (options.startBeat > 0)
        for (auto& l : lists) {
            循环链表节点 rest;
            rest.类别 = 8;
            rest.时间 = options.startBeat * q.D;
            l.insert(std::next(l.begin()), rest);
        }
    // A last note released a little early ends where it was written, before the tracks are
    // padded to the longest.
    for (auto& l : lists) q.TakeBackEarlyEnd(l);
    int64_t longest = 0;
    for (auto& l : lists) {
        int64_t total = 0;
        for (const auto& n : l) total += n.时间;
        longest = std::max(longest, total);
    }
    if (longest / q.M() > kMaxImportMeasures) {
        result.error = MidiText::ImportTooLong;
        return result;
    }
    for (auto& l : lists) {
        int64_t total = 0;
        for (const auto& n : l) total += n.时间;
        循环链表节点 pad;
        pad.类别 = 8;
        pad.时间 = longest - total;
        l.push_back(pad);
    }
    for (auto& l : lists) q.RunPasses(l);

    int32_t tonic = 0, sharps = 0;
    if (options.keyChosen == 1) tonic = options.keyChoice;
    else if (data.keyKnown) tonic = KeySignatureToKeyCode(data.keySharps);
    else tonic = DetectImportKey(lists.front());
    sharps = options.keyChosen == 1 ? KeyCodeToAccidentals(options.keyChoice)
             : data.keyKnown        ? data.keySharps
                                    : KeyCodeToAccidentals(tonic);
    tonic = ImportKeyCode(tonic);

    // The new score. Its notes are written in rows packed as close as their columns let them,
    // where the measure checks read the fewest columns; on a staff the room of the signs and
    // flags is known once the notes and the signs the measures carry are written (and the
    // measures checked, which beams their short notes). The written cells then move to where the
    // rows as they are read put them: with that room, each row's spare positions spread over it.
    const int32_t notation = gVoiceInfo[0].notationType;
    const int32_t staffLines = gVoiceInfo[0].staffLineCount;
    const int32_t voices = static_cast<int32_t>(lists.size());
    ResetDocument();
    gVoiceCount = voices;
    for (int32_t v = 0; v < voices; ++v) {
        gVoiceInfo[v].notationType = notation;
        gVoiceInfo[v].staffLineCount = staffLines;
    }
    SetScoreLineCount(4 * voices - 1);
    EnsureLineTables(4 * voices + 31);
    CurrentScoreWindow().XXSZ_Click();
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(beats);
    gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(unit);
    MeasureState& start = MeasureStateAt(0);
    start.changeFlag = 1;
    // The meter the notes were placed in, also when it was chosen over the file's: playback
    // and export measure the bars by it.
    start.meterNumerator = beats;
    start.meterDenominator = unit;
    int32_t tempo = options.tempoChoice > 0 ? options.tempoChoice : facts.firstTempo;
    gSettingsFloats[kSettingTempo] = static_cast<float>(tempo);
    start.tempo = tempo;
    for (int32_t v = 0; v < voices; ++v) {
        gVoicePercussion[v] = 0;
        gVoiceProgram[v] = kept[static_cast<size_t>(v)]->program;
        start.voiceProgram[static_cast<size_t>(v)] = kept[static_cast<size_t>(v)]->program;
        start.voiceDrumFlag[static_cast<size_t>(v)] = 0;
    }

    const bool staff = IsStaffVoiceRow(0);
    MidiImportCounts counts;
    std::vector<std::vector<WrittenColumn>> written(lists.size());
    int32_t lastSystem = 0;
    std::vector<VoiceColumns> columns = ColumnsOfVoices(q, lists);
    ImportLayout layout(q, columns);
    layout.Place({}, false);
    // The lines of the systems made at once, on a staff with an eighth more for the room of the
    // signs and flags, so that the score's table of cells is not made again as it grows.
    MakeSystems(staff ? layout.LastSystem() + layout.LastSystem() / 8 + 1 : layout.LastSystem(), voices);
    for (int32_t v = 0; v < voices; ++v) {
        const size_t i = static_cast<size_t>(v);
        const int32_t clef = staff ? DetectVoiceClef(lists[i]) : 0;
        gMidiImportTable[v] = clef;
        VoiceWriter writer(q, v, staff, tonic, clef, sharps, layout, counts, lastSystem);
        writer.Write(lists[i]);
        written[i] = writer.Written();
    }
    // The score's lines up to the last system's, each line head with its clef and key.
    int32_t last = 0;
    const auto lineHeads = [&](int32_t lastSystemWritten) {
        last = (lastSystemWritten + 1) * voices - 1;
        SetScoreLineCount(last);
        EnsureLineTables(last + 32);
        if (staff) {
            SetStaffLinesKeySignature(sharps);
            return;
        }
        for (int32_t line = 0; line <= last; ++line) {
            SetItemAttr(gFirstColumn, line, kSlotLineHead, 2, kCodeLineKey);
            SetItemAttr(gFirstColumn, line, kSlotLineHead, 3, tonic);
        }
        for (int32_t v = 0; v < voices; ++v) gLineClefOffset[v + 1] = tonic;
    };
    lineHeads(lastSystem);
    // Signs against what the measure carries, once every line head holds its clef and key.
    for (int32_t v = 0; v < voices; ++v) {
        ImportCarriedAccidentals carried(staff, counts.heldInMeasure);
        for (int32_t line = v; line <= last; line += voices) carried.Row(line);
    }
    // The rows as they are read: the room of the signs and flags the notes now hold, and every
    // row's spare positions spread over it.
    const RoomBefore room = ColumnsNeedingRoom(columns, written, staff);
    std::vector<VoiceColumns>().swap(columns);
    std::vector<std::vector<WrittenColumn>>().swap(written);
    const ImportLayout::Places packed = layout.MomentPlaces();
    layout.Place(room, true);
    MakeSystems(layout.LastSystem(), voices);
    MoveToLayout(q, voices, packed, layout.Moments());
    if (layout.LastSystem() != lastSystem) lineHeads(layout.LastSystem());
    CloseWithFinalBarline(voices);
    const std::pair<MidiText, int32_t> reported[] = {
        {MidiText::OutOfRangeRests, counts.outOfRange},
        {MidiText::ChordOutOfRangeDropped, counts.chordOutOfRange},
        {MidiText::ChordNotesDropped, counts.chordDropped},
        {MidiText::ChordKeyDoubled, counts.chordKeyDoubled},
        {MidiText::StaffPositionShared, counts.sharedPosition},
        {MidiText::TiesNotWritten, counts.tiesUnwritten},
    };
    for (const auto& [text, count] : reported)
        if (count > 0) result.report.push_back(MidiFileText(text, Number(count)));
    gScoreModified = 0;
    RenumberMeasures();
    BuildShownLineList();
    // The pages: where systems are kept whole on them, that pass makes them.
    if (!KeepsSystemsOnWholePages()) ComputeLineHeights(0);
    KeepSystemsOnWholePages();
    result.ok = true;
    return result;
}

}  // namespace notarion
