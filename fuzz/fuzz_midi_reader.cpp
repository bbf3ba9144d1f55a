// Feeds bytes to the MIDI file reader and converter in the shared test world (its hooks and its
// reset, once, before the first input), converting every file it accepts into a numbered score
// and into a staff score.
//   - An input that starts with "MThd" is a file as it stands: each converted score must export
//     as a file that the reader accepts again.
//   - Any other input describes a file on the grid, built here: one to four tracks over one to
//     twelve measures of 2/4, 3/4 or 4/4 (or no time signature), a key signature of 7 flats to
//     7 sharps or none, in one of several divisions. A track holds notes from a thirty-second
//     to a whole (dotted, and 1.25, 1.75, 2.5 and 3.5 beats among them), each within its
//     measure, and rests, which may run across barlines, end off the beat and end the track; the
//     notes of some tracks are chords of two or three tones now and then, in the key's scale or
//     of any keys, listed and released in any order; now and then a track holds no note at all.
//     A note may be released a tick or two early (no more than a thirty-second of a beat's
//     ticks), as notation programs write notes, or held over the next strike by up to a beat
//     (legato, a sustain pedal, a key struck again while it sounds). A file converts exactly
//     when some track holds a note, and every note must come back from the export of both
//     scores with its pitch, its start and its written length; a sixty-fourth note opening a
//     rest of two beats or more comes back as a thirty-second. A file without a key signature
//     holds a pentatonic tune in its first track that ends on its tonic: the numbered score
//     opens in that key.
//   - A file off the grid (a bit of the first byte) is built the same way, no note held over
//     the next, with notes struck a few ticks early or up to just under a sixty-fourth late
//     (whole notes after a note that fills its measure among them), grace notes up to a tenth
//     of a beat before their notes, chords rolled from the bottom, chords whose tones are
//     struck less than a thirty-second apart in all (up, down or from a middle tone), the
//     second of two eighths swung late and notes struck up to a sixty-fourth before a barline;
//     with another bit of the first byte, the note that fills a beat after a rest ending off the
//     beat is held over one or more barlines, so that a tie chain runs to many times its first
//     piece (a thirty-second tied over a whole measure and more). Every note must come back from
//     both exports: one struck on the grid exactly there, one struck a few ticks off a grid
//     point (less than a sixty-fourth) on that point, each tone of a chord spread less than a
//     thirty-second on its first tone's point, every other within a thirty-second of where it
//     sounds; each as long as the score writes it (its tied pieces summed). No score holds a
//     note or rest shorter than a thirty-second.
//   - In every staff score of a file on the grid, where the import tied a chord's tones together
//     (it ties them all or none), the first of them in its cell loses its tie and the piece it
//     was tied on to, so that the chord is tied in part and the cell after it holds only tones
//     tied over: the export and playback must stay as they were but for that tone, which ends at
//     its own written length.
//   - A file on the grid with the top bit of the first byte is played: chords of six to eight
//     tones, a key of a chord struck again while it sounds, rolls over up to three
//     thirty-seconds, strikes exactly a sixty-fourth off their grid point, and chords struck a
//     little before a barline, one tone exactly on it, under the single note before held into
//     them and released anywhere from the chord's first strike to a sixty-fourth past the
//     barline. Its notes are not compared with the file's one by one; no score holds a piece
//     shorter than a thirty-second, a chord of up to five tones struck a sixty-fourth off is
//     written on the coarser of the two thirty-seconds around it, a roll's first tone and each
//     later tone struck exactly on a thirty-second after it are written where they are struck,
//     the tones of a chord of six or more struck together that come back all last as long, and
//     a chord struck before a barline under a held note is one chord on the barline, the note
//     before it whole unless the strikes of its voice near it make it a tone of a chord the
//     import's rules may leave it out of (midi_held_chords.h).
//   - Every converted score, saved and opened again, exports what it exported right after the
//     conversion: every note with its start, end and velocity.
//   - An input of one to seven bytes (not "MThd") is the start of a longer one: past its end the
//     builder reads bytes drawn from a generator seeded with it, so that the first inputs of a
//     run from an empty corpus describe whole files.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "app/midi_file_services.h"
#include "base/codec.h"
#include "files/score_file.h"
#include "files/new_score.h"
#include "fuzz_files.h"
#include "fuzz_scores.h"
#include "midi_held_chords.h"
#include "midi/midi_converter.h"
#include "midi/midi_export_port.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "model/arc_marks.h"
#include "model/settings.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace {

using namespace notarion;

testworld::Hooks& World() {
    static testworld::Hooks* hooks = [] {
        auto* h = new testworld::Hooks;
        testworld::ResetWorld();
        InstallMidiFileServices();
        return h;
    }();
    return *hooks;
}

// A note as the comparison sees it: its track among the tracks with notes, key, start and end
// in ticks of the export's division.
using HeardNote = std::tuple<int, int, int64_t, int64_t>;

// The notes of a read file, note-ons paired with their releases, by the track's place among the
// tracks that hold notes.
std::vector<HeardNote> NotesOf(const MidiFileData& file) {
    std::vector<HeardNote> notes;
    int voice = 0;
    for (const MidiTrackData& track : file.tracks) {
        std::map<std::pair<int, int>, std::vector<int64_t>> sounding;
        bool any = false;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[{e.channel, e.音高}];
            if (e.类别 == 1) {
                starts.push_back(e.tick);
            } else if (!starts.empty()) {
                notes.emplace_back(voice, e.音高, starts.front(), e.tick);
                starts.erase(starts.begin());
                any = true;
            }
        }
        if (any) ++voice;
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Track(const std::string& events) { return "MTrk" + Be32(static_cast<uint32_t>(events.size())) + events; }
std::string VarLen(uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

// A format 1 file on the grid, and the notes it holds in ticks of the export's division. A file
// without a key signature whose first track keeps to the pentatonic scale of `tonic` and ends
// on it gives `tonic` as the key of a numbered score (-1: no such claim).
// A note of a file off the grid: its track's place, key, where it sounds in the file's ticks, and
// where it must be written: exactly there (struck on the grid), on the grid point `grid` (struck
// a few ticks, less than a sixty-fourth, off it), or within a thirty-second of where it sounds.
enum class Placed { Exact, OnGridPoint, Near };
struct PlacedNote {
    int voice, key;
    int64_t sounds, grid;
    Placed placed;
    int64_t nominal = -1;  // a strike a sixty-fourth off: the point it was meant on
};

struct GridFile {
    std::string bytes;
    std::vector<HeardNote> notes;
    int tonic = -1;
    // Off the grid: the notes with where each is written, instead of `notes`.
    bool offGrid = false;
    // Played chords, rolls and strikes a sixty-fourth off: only the save and reopen is checked.
    bool played = false;
    int division = 0;
    std::vector<PlacedNote> placed;
    // Played: the strikes whose written start the import's rules fix (a chord of up to five
    // tones struck a sixty-fourth off, on the coarser of the two grid points around it; a roll's
    // first tone, and each later one struck exactly on a thirty-second, there), and the chords of
    // six tones or more struck together: their voice, start in the export's ticks and keys.
    std::vector<PlacedNote> playedStarts;
    struct StruckChord {
        int voice;
        int64_t start;
        std::vector<int> keys;
    };
    std::vector<StruckChord> wideChords;
    // Played: chords struck a little before a barline, one tone exactly on it, under the single
    // note before held into them: each tone written on the barline (`start`, in the export's
    // ticks), and the note before (`before`: its key, start and end) whole up to it.
    struct ChordUnderAHeldNote {
        StruckChord chord;
        HeardNote before;
        // The strikes of its voice written on the note before's point with it, and whether one
        // ends it.
        fuzz::NoteBeforeNeighbours near;
    };
    std::vector<ChordUnderAHeldNote> heldChords;
};

// The figures a beat may start, in thirty-seconds: a note's length, negative for a rest. A
// figure of more than one beat fits in its measure or gives way to a quarter note.
struct Figure {
    int beats;
    int parts[8];
};
constexpr Figure kFigures[] = {
    {1, {8}},                       // quarter
    {1, {4, 4}},                    // two eighths
    {1, {4, -4}},                   // eighth and eighth rest
    {1, {6, 2}},                    // dotted eighth and sixteenth
    {1, {2, 2, 4}},                 // two sixteenths and an eighth
    {2, {16}},                      // half
    {2, {12, 4}},                   // dotted quarter and eighth
    {3, {24}},                      // dotted half
    {1, {1, 1, 1, 1, 1, 1, 1, 1}},  // eight thirty-seconds
    {1, {3, 1, 3, 1}},              // dotted sixteenth and thirty-second, twice
    {1, {1, 1, 2, 4}},              // two thirty-seconds, a sixteenth and an eighth
    {3, {20, 4}},                   // two and a half beats and an eighth
    {2, {10, 6}},                   // a beat and a quarter and a dotted eighth
    {2, {14, 2}},                   // a beat and three quarters and a sixteenth
    {4, {28, 4}},                   // three and a half beats and an eighth
    {4, {32}},                      // whole
};

bool InMajorScale(int key, int tonic) {
    static constexpr bool kMajor[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    return kMajor[((key - tonic) % 12 + 12) % 12];
}

// The key itself when the major scale of the key signature of `sharps` holds it, else the key
// a semitone below (above at the lowest key, 42).
int InScale(int key, int sharps) {
    const int tonic = ((7 * sharps) % 12 + 12) % 12;
    if (InMajorScale(key, tonic)) return key;
    return key > 42 ? key - 1 : key + 1;
}

// The key, or the nearest below it (above at the lowest keys), in the pentatonic scale of
// `tonic`: do re mi sol la.
int InPentatonic(int key, int tonic) {
    static constexpr bool kPentatonic[12] = {true, false, true, false, true, false, false, true, false, true, false, false};
    const auto in = [&](int k) { return kPentatonic[((k - tonic) % 12 + 12) % 12]; };
    for (int d = 0;; ++d) {
        if (key - d >= 42 && in(key - d)) return key - d;
        if (in(key + d)) return key + d;
    }
}

// A channel event of the file at an absolute tick; at one tick releases come before strikes,
// each kind in its rank.
struct GridEvent {
    uint32_t tick;
    int kind;  // 0 release, 1 strike
    int rank;
    std::string bytes;
    bool operator<(const GridEvent& o) const { return std::tie(tick, kind, rank) < std::tie(o.tick, o.kind, o.rank); }
};

GridFile BuildGridFile(fuzz::ByteStream& in) {
    static constexpr int kDivisions[] = {96, 192, 480, 120, 24, 384, 960, 48};
    const uint8_t shape = in.Byte();
    const int tracks = 1 + (shape & 3);
    const int division = kDivisions[(shape >> 2) & 7];
    // Without a key signature the first track is a pentatonic tune that ends on its tonic.
    const bool keySignature = (shape & 0x20) == 0;
    // Off the grid: notes struck a few ticks early or late, grace notes, rolled chords, swung
    // eighths and notes struck just before a barline, no note held over the next.
    const bool offGrid = (shape & 0x40) != 0;
    // Off the grid: a note that fills a beat after a rest ending off the beat is held over
    // barlines, into a long tie chain.
    const bool heldOverBarlines = offGrid && (shape & 0x80) != 0;
    // On the grid otherwise: chords of six to eight tones, a key of a chord struck again while it
    // sounds, rolls over up to three thirty-seconds and strikes exactly a sixty-fourth off their
    // grid point. What comes back of these is the program's choice: the export right after the
    // conversion must equal the export of the score saved and opened again.
    const bool played = !offGrid && (shape & 0x80) != 0;
    const int sharps = in.Below(15) - 7;
    const int tonic = in.Below(12);
    const int meter = in.Below(4);  // 0: none (read as 4/4), else 2/4, 3/4 or 4/4
    const int measureBeats = meter == 0 ? 4 : meter + 1;
    const int endBeat = measureBeats * (1 + in.Below(12));
    // Two bits a track: 0 leaves the track without notes, 1 gives it single notes of any key, 2
    // single notes and chords of the key signature's major scale, 3 single notes and chords of
    // any keys. Chord tones are listed and released in any order.
    uint8_t kinds = in.Byte();
    if (!keySignature) kinds = static_cast<uint8_t>((kinds & ~3) | 1);
    const auto ticks = [division](int units) { return static_cast<uint32_t>(units * division / 8); };
    const auto exported = [](int units) { return int64_t{units} * kMidiExportDivision / 8; };
    const auto sounding = [kinds](int t) { return ((kinds >> (2 * t)) & 3) != 0; };
    const auto kindOf = [kinds](int t) { return (kinds >> (2 * t)) & 3; };
    // Releases a tick or two early, as notation programs write them: no more than a
    // thirty-second of a beat's ticks.
    std::vector<uint32_t> earlies;
    for (uint32_t e : {1u, 2u, static_cast<uint32_t>(division / 32)})
        if (e > 0 && e * 32 <= static_cast<uint32_t>(division)) earlies.push_back(e);
    // Overlaps of a note into the next: a thirty-second, an eighth, a quarter, a half and a
    // whole beat, and 0.03 beat as a sustain pedal holds.
    const uint32_t overlaps[] = {static_cast<uint32_t>(std::max(1, division / 32)), static_cast<uint32_t>(division / 8),
                                 static_cast<uint32_t>(division / 4), static_cast<uint32_t>(division / 2),
                                 static_cast<uint32_t>(division),
                                 static_cast<uint32_t>(std::max(1, (3 * division + 50) / 100))};
    // The last track with notes ends in a note, so that every track's closing rests are the
    // silence to the end of the file.
    int lastSounding = -1;
    for (int t = 0; t < tracks; ++t)
        if (sounding(t)) lastSounding = t;
    GridFile file;
    std::vector<std::pair<int, int64_t>> strikeTicks;  // every strike of every voice: voice and tick
    // Every note of every voice as the file sounds it: voice, key, strike and release; and the
    // strikes of a track still waiting for their releases, by key.
    struct KeyTime {
        int voice, key;
        int64_t on, off;
    };
    std::vector<KeyTime> keyTimes;
    std::map<int, std::vector<int64_t>> waiting;
    if (!keySignature) file.tonic = tonic;
    file.offGrid = offGrid;
    file.played = played;
    file.division = division;
    // A played strike comes up to a thirty-second of a beat's ticks early (at least one) and up
    // to just under a sixty-fourth late, nearer its grid point than the next; a note struck
    // before a barline up to a sixty-fourth, a grace note comes up to a tenth of a beat before
    // its note, a rolled chord's tones a sixty-fourth apart at most, a spread chord's tones
    // less than a thirty-second after its first, a swung eighth a sixty-fourth to a sixth of a
    // beat late.
    const int playedEarly = std::max(1, division / 32);
    const int playedLate = std::max(playedEarly, (division - 1) / 16);
    const int spreadMost = std::max(1, (division - 1) / 8);
    const int sixtyFourth = std::max(1, division / 16);
    const int graceLeast = std::max(1, division / 32), graceMost = std::max(graceLeast, division / 10);
    // The conductor track: tempo, key signature and time signature at the start.
    std::string conductor = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
    if (keySignature) conductor += std::string("\x00\xFF\x59\x02", 4) + static_cast<char>(sharps) + '\0';
    if (meter > 0) conductor += std::string("\x00\xFF\x58\x04", 4) + static_cast<char>(meter + 1) + std::string("\x02\x18\x08", 3);
    conductor += std::string("\x00\xFF\x2F\x00", 4);
    std::string body = Track(conductor);
    int voice = 0;
    for (int t = 0; t < tracks; ++t) {
        std::vector<GridEvent> events;
        bool any = false;
        // A rest after a note is at least as long as the note: a shorter silence is the note
        // played short, which the conversion writes as a longer note when the two make a length.
        // After a thirty-second note a rest is a beat or more (a short note takes a short
        // silence after it, as played staccato).
        int lastNote = 0;
        int at = 0;  // in thirty-seconds
        bool endsInRest = false;  // the last figure ended in a rest
        // The release of the last single note written, when another may overlap it, and its key.
        size_t overlapRelease = SIZE_MAX;
        int lastKey = -1;
        uint32_t lastStrike = 0;  // the latest strike of the note before
        // The note before when it is a single note struck on its point and struck once (not
        // again while it sounds): its start in thirty-seconds, else -1.
        int lastPlainAt = -1;
        // Without a key signature: the first track's last note and its strike and release.
        size_t lastTuneNote = SIZE_MAX, lastTunePlaced = SIZE_MAX;
        std::pair<size_t, size_t> lastTuneEvents;
        // Off the grid: the release events of the note or chord before, none after a rest; the
        // length of the note or rest before.
        std::vector<size_t> lastReleases;
        int lastItem = 0;
        const auto rest = [&](int length) {
            at += length;
            lastNote = 0;
            lastItem = length;
            lastPlainAt = -1;
            lastReleases.clear();
            overlapRelease = SIZE_MAX;
        };
        // The note before is released no later than `tick`, so that nothing sounds over a strike.
        const auto releaseBefore = [&](uint32_t tick) {
            for (size_t r : lastReleases) events[r].tick = std::min(events[r].tick, tick);
        };
        const auto channel = [t](int status) { return static_cast<char>(status | t); };
        const auto note = [&](int length, uint8_t choice) {
            const uint8_t extra = in.Byte();
            const uint8_t timing = in.Byte();
            const int releaseOrder = in.Byte();
            const int kind = kindOf(t);
            const bool tune = !keySignature && t == 0;
            // Keys three octaves around middle C, which every key writes in numbers and on
            // staves. A chord has two or three tones, each a minor third to a fifth above the
            // one below (so that no two share a staff position or a numbered degree), in the
            // key's scale on tracks of kind 2.
            const bool chord = kind >= 2 && (choice & 0x80) != 0;
            const int count = !chord ? 1 : played && (extra & 0x40) != 0 ? 6 + (extra & 3) % 3 : 2 + (extra & 1);
            int key = 42 + in.Byte() % 43;
            if (!chord && (extra & 0x30) == 0x30 && lastKey >= 0) key = lastKey;  // struck again
            if (tune) key = InPentatonic(key, tonic);
            if (chord) key = std::min(key, 84 - 8 * (count - 1));
            if (kind == 2) key = InScale(key, sharps);
            const int scaleTonic = ((7 * sharps) % 12 + 12) % 12;
            std::vector<int> keys;
            for (int i = 0; i < count; ++i) {
                if (i > 0) key += 3 + (extra >> (2 + i)) % 3;
                if (kind == 2 && chord)
                    while (!InMajorScale(key, scaleTonic)) ++key;
                keys.push_back(key);
            }
            // Listed bottom-up, top-down, or from the second or third tone on.
            std::vector<int> listed = keys;
            const int order = (extra >> 1) & 3;
            if (count > 1 && order == 1) std::reverse(listed.begin(), listed.end());
            if (count > 1 && order >= 2) std::rotate(listed.begin(), listed.begin() + (order - 1) % count, listed.end());
            const uint32_t on = ticks(at);
            uint32_t off = ticks(at + length);
            // Released early, as notation programs write a note, by a tick or two.
            const bool early = (timing & 1) != 0 && !earlies.empty();
            if (early) off -= earlies[(timing >> 1) % earlies.size()];
            // A single note may hold the single note before it over this strike (legato, a
            // sustain pedal, a note struck again while it sounds), by less than this note's
            // length and no more than a beat.
            bool holdsTheOneBefore = false;
            if (!offGrid && !chord && overlapRelease != SIZE_MAX && (timing & 8) != 0) {
                const uint32_t o = overlaps[(timing >> 4) % 6];
                if (o > 0 && o < off - on && o <= static_cast<uint32_t>(division)) {
                    events[overlapRelease].tick += o;
                    holdsTheOneBefore = true;
                }
            }
            // Off the grid, each tone's strike (in the order of `keys`) and where it is written.
            std::vector<uint32_t> strikes(keys.size(), on);
            std::vector<Placed> placed(keys.size(), Placed::Exact);
            std::vector<uint32_t> points(keys.size(), on);  // where each tone must be written
            if (offGrid) {
                const uint8_t play = in.Byte();
                const int amount = play >> 3;
                // A zero byte (also past the input's end) strikes a note on a barline early.
                switch ((play % 6 + 5) % 6) {
                    case 1:  // played a few ticks early or late
                        if (length >= 2) {
                            int moved = amount * (playedEarly + playedLate) / 31 - playedEarly;
                            // Struck early, it cuts the note before short: a thirty-second cut
                            // short would be drawn into a chord with the one before it, as near
                            // strikes are.
                            if (at == 0 || lastItem < 2) moved = std::abs(moved);
                            for (auto& s : strikes) s = static_cast<uint32_t>(static_cast<int>(on) + moved);
                            if (moved != 0) placed.assign(keys.size(), Placed::OnGridPoint);
                            releaseBefore(strikes.front());
                        }
                        break;
                    case 2:  // a grace note before it, taken from the note or rest before (of
                             // three thirty-seconds at least: what is left of a shorter note, struck
                             // late, would be drawn into a chord with the grace note)
                        if (length >= 2 && at > 0 && lastItem >= 3 && !tune) {
                            const uint32_t grace = static_cast<uint32_t>(graceLeast + amount % (graceMost - graceLeast + 1));
                            int graceKey = keys.front() - 3 - amount % 3;
                            if (graceKey < 42) graceKey = keys.back() + 3 + amount % 3;
                            releaseBefore(on - grace);
                            events.push_back({on - grace, 1, 0, VarLen(0) + channel(0x90) + static_cast<char>(graceKey) + '\x50'});
                            events.push_back({on, 0, 0, VarLen(0) + channel(0x80) + static_cast<char>(graceKey) + '\0'});
                            file.placed.push_back({voice, graceKey, on - grace, -1, Placed::Near});
                        }
                        break;
                    case 3:  // a rolled chord, bottom up, of three thirty-seconds or more
                             // (after a thirty-second its first tone would be drawn into the chord
                             // before, as near strikes are, and a shorter one's last tone into a
                             // short note after it); or a chord spread less than a thirty-second,
                             // its tones struck in the order they are listed, written as one
                             // chord on its beat
                        if (chord && length >= 2 && (at == 0 || lastItem >= 2) && (amount & 1) != 0) {
                            const int span = 1 + (amount >> 1) * (spreadMost - 1) / 15;
                            const int count = static_cast<int>(listed.size());
                            // A tone struck on a thirty-second after the point its chord is
                            // written at, or within a 48th of a beat of one (at 48 ticks a beat
                            // one tick, at 24 none; no division here lies halfway) and a
                            // sixty-fourth or more after the tone before it, starts a chord of
                            // its own there, which the tones after it join on the same terms.
                            const uint32_t g = static_cast<uint32_t>(division / 8);
                            uint32_t chordPoint = on;
                            for (int i = 1; i < count; ++i) {
                                const auto toneOf = [&](int k) {
                                    return static_cast<size_t>(
                                        std::find(keys.begin(), keys.end(), listed[static_cast<size_t>(k)]) - keys.begin());
                                };
                                const size_t tone = toneOf(i);
                                strikes[tone] = on + static_cast<uint32_t>(span * i / (count - 1));
                                placed[tone] = Placed::OnGridPoint;
                                const uint32_t point = (strikes[tone] + g / 2) / g * g;
                                const uint32_t miss = strikes[tone] > point ? strikes[tone] - point : point - strikes[tone];
                                const uint32_t after = strikes[tone] - strikes[toneOf(i - 1)];
                                if (point > chordPoint &&
                                    (miss == 0 || (miss * 48 <= static_cast<uint32_t>(division) &&
                                                   after * 16 >= static_cast<uint32_t>(division))))
                                    chordPoint = point;
                                points[tone] = chordPoint;
                            }
                        } else if (chord && length >= 3 && (at == 0 || lastItem >= 2)) {
                            const int apart = 1 + amount % sixtyFourth;
                            for (size_t i = 1; i < keys.size(); ++i) {
                                strikes[i] = on + static_cast<uint32_t>(apart * static_cast<int>(i));
                                placed[i] = Placed::Near;
                            }
                        }
                        break;
                    case 4:  // the second of two eighths, swung late
                        if (!chord && length == 4 && at % 8 == 4 && lastNote == 4 && lastReleases.size() == 1) {
                            const int late = sixtyFourth + amount % std::max(1, division / 6 - sixtyFourth + 1);
                            strikes.front() = on + static_cast<uint32_t>(late);
                            events[lastReleases.front()].tick = strikes.front();
                            placed.front() = Placed::Near;
                        }
                        break;
                    case 5:  // struck just before a barline
                        if (length >= 2 && at > 0 && at % (8 * measureBeats) == 0 && lastItem >= 2) {
                            const uint32_t before = static_cast<uint32_t>(1 + amount % sixtyFourth);
                            for (auto& s : strikes) s = on - before;
                            placed.assign(keys.size(), Placed::OnGridPoint);
                            releaseBefore(strikes.front());
                        }
                        break;
                    default:
                        break;
                }
            }
            size_t againRelease = SIZE_MAX;  // the release of a key struck again
            if (played && !tune) {
                const uint8_t play = in.Byte();
                const uint32_t amount = play >> 2, thirtySecond = std::max<uint32_t>(1, ticks(1));
                switch (play & 3) {
                    case 0:  // a chord struck a little before a barline, one tone exactly on it,
                             // under the single note before (a sixteenth or longer, no key of
                             // the chord) held into it and released anywhere from the chord's
                             // first strike to a sixty-fourth past the barline
                        if (chord && keys.size() <= 5 && at > 0 && at % (8 * measureBeats) == 0 && lastPlainAt >= 0 &&
                            lastNote >= 2 && lastReleases.size() == 1 && division >= 32 &&
                            std::find(keys.begin(), keys.end(), lastKey) == keys.end()) {
                            // Nearer the barline than the thirty-second before it.
                            const uint32_t h = static_cast<uint32_t>(division / 16);
                            const size_t onTheBarline = amount % listed.size();
                            uint32_t first = on;
                            for (size_t i = 0; i < listed.size(); ++i) {
                                if (i == onTheBarline) continue;
                                const size_t tone = static_cast<size_t>(
                                    std::find(keys.begin(), keys.end(), listed[i]) - keys.begin());
                                strikes[tone] = on - 1 - (amount + 7 * static_cast<uint32_t>(i)) % (h - 1);
                                first = std::min(first, strikes[tone]);
                            }
                            events[lastReleases.front()].tick = first + (amount * 5) % (on + h - first + 1);
                            file.heldChords.push_back(
                                {{voice, exported(at), keys}, {voice, lastKey, exported(lastPlainAt), exported(at)}, {}});
                        }
                        break;
                    case 1:  // a key of the chord struck again a little later, held with it
                        if (off > on + 1) {
                            const uint32_t again = on + 1 + amount % std::min(thirtySecond, off - on - 1);
                            const int key = keys[amount % keys.size()];
                            events.push_back({again, 1, 9, VarLen(0) + channel(0x90) + static_cast<char>(key) + '\x50'});
                            events.push_back({off, 0, 9, VarLen(0) + channel(0x80) + static_cast<char>(key) + '\0'});
                            againRelease = events.size() - 1;
                        }
                        break;
                    case 2:  // a roll over up to three thirty-seconds, in the order listed
                        for (size_t i = 1; i < listed.size(); ++i) {
                            const size_t tone = static_cast<size_t>(
                                std::find(keys.begin(), keys.end(), listed[i]) - keys.begin());
                            strikes[tone] = std::min(off - 1, on + static_cast<uint32_t>(
                                (1 + amount * 3 * thirtySecond / 63) * i / (listed.size() - 1)));
                        }
                        // The first tone is written where it is struck, and so is each later
                        // one struck exactly on a thirty-second after it (at a division of
                        // whole thirty-seconds); the others near where they sound, which is
                        // not claimed here.
                        if (keys.size() <= 5 && division % 8 == 0 && listed.size() > 1)
                            for (size_t i = 0; i < keys.size(); ++i) {
                                const uint32_t after = strikes[i] - on;
                                if (after % thirtySecond == 0 && strikes[i] + thirtySecond <= off)
                                    file.playedStarts.push_back({voice, keys[i], strikes[i], strikes[i], Placed::Exact});
                            }
                        break;
                    case 3:  // struck exactly a sixty-fourth early or late
                        if (division % 16 == 0) {
                            const uint32_t h = static_cast<uint32_t>(division / 16);
                            // Not early onto a strike of the note before it (one struck a
                            // sixty-fourth late): two notes are not struck as one chord.
                            const bool early = (amount & 1) != 0 && on >= h && on - h >= lastStrike + 2 * h;
                            if (early || off > on + h) {
                                for (auto& s : strikes) s = early ? on - h : on + h;
                                // Halfway between two thirty-seconds: written on the one of
                                // them on the coarser grid (the even one).
                                const int other = early ? at - 1 : at + 1;
                                const int point = at % 2 == 0 ? at : other;
                                // A thirty-second struck late has no room on the point after it,
                                // its own end: where it goes is not claimed.
                                if (keys.size() <= 5 && point < at + length)
                                    for (size_t i = 0; i < keys.size(); ++i)
                                        file.playedStarts.push_back(
                                            {voice, keys[i], strikes[i], ticks(point), Placed::OnGridPoint, ticks(at)});
                            }
                        }
                        break;
                    default:
                        break;
                }
            }
            const auto strikeOf = [&](int key) {
                return strikes[static_cast<size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin())];
            };
            for (size_t i = 0; i < listed.size(); ++i)
                events.push_back({strikeOf(listed[i]), 1, static_cast<int>(i),
                                  VarLen(0) + channel(0x90) + static_cast<char>(listed[i]) + '\x50'});
            lastReleases.clear();
            for (size_t i = 0; i < listed.size(); ++i) {
                events.push_back({off, 0, (releaseOrder >> (2 * i)) & 3, VarLen(0) + channel(0x80) + static_cast<char>(listed[i]) + '\0'});
                lastReleases.push_back(events.size() - 1);
            }
            if (againRelease != SIZE_MAX) lastReleases.push_back(againRelease);
            // A chord of six tones or more struck together, no key of it struck again.
            if (played && keys.size() >= 6 && againRelease == SIZE_MAX &&
                std::all_of(strikes.begin(), strikes.end(), [on](uint32_t s) { return s == on; }))
                file.wideChords.push_back({voice, exported(at), keys});
            for (int k : keys) file.notes.emplace_back(voice, k, exported(at), exported(at + length));
            for (size_t i = 0; i < keys.size(); ++i) file.placed.push_back({voice, keys[i], strikes[i], points[i], placed[i]});
            if (tune) {
                lastTuneNote = file.notes.size() - 1;
                lastTunePlaced = file.placed.size() - 1;
                lastTuneEvents = {events.size() - 2, events.size() - 1};
            }
            // Only a single note of a sixteenth or more, released on time, is held over the next.
            overlapRelease = !chord && !early && length >= 2 ? events.size() - 1 : SIZE_MAX;
            lastPlainAt = !chord && !holdsTheOneBefore && keys.front() != lastKey && strikes.front() == on &&
                                  againRelease == SIZE_MAX
                              ? at
                              : -1;
            lastKey = keys.front();
            lastStrike = *std::max_element(strikes.begin(), strikes.end());
            at += length;
            lastNote = length;
            lastItem = length;
            any = true;
        };
        while (sounding(t) && at < 8 * endBeat) {
            const uint8_t choice = in.Byte();
            const int beat = at / 8;
            const int room = measureBeats - beat % measureBeats;  // beats left in the measure
            if (choice % 8 == 0 && !endsInRest) {
                // A rest of one to four beats, or (now and then) of any thirty-seconds, through
                // the barline, not after an eighth rest (two rests in a row are one silence); a
                // track ends in rests only once it holds a note. After a rest that ends off the
                // beat a note fills the beat.
                const bool offBeat = (choice & 0x40) != 0;
                int length = offBeat ? 1 + (choice >> 3) % 8 + 4 * ((choice >> 7) & 1) : 8 * (1 + (choice >> 3) % 4);
                length = std::max(length, lastNote);
                if (lastNote == 1) length = std::max(length, 8);
                if (!offBeat) length = (length + 7) / 8 * 8;
                length = std::min(length, 8 * endBeat - at);
                const bool ends = at + length == 8 * endBeat;
                if (length >= lastNote && (lastNote != 1 || length >= 8) && (!ends || (any && t != lastSounding))) {
                    // A sixty-fourth note may open a rest of two beats or more: too short for a
                    // written length, it comes back as a thirty-second at its start, the rest after
                    // it written in what is left.
                    if (!offBeat && (choice & 0x80) != 0 && length >= 16 && division % 16 == 0 && lastNote != 1) {
                        int key = 42 + in.Byte() % 43;
                        if (!keySignature && t == 0) key = InPentatonic(key, tonic);
                        if (kindOf(t) == 2) key = InScale(key, sharps);
                        const uint32_t on = ticks(at);
                        events.push_back({on, 1, 0, VarLen(0) + channel(0x90) + static_cast<char>(key) + '\x50'});
                        events.push_back({on + static_cast<uint32_t>(division / 16), 0, 0,
                                          VarLen(0) + channel(0x80) + static_cast<char>(key) + '\0'});
                        file.notes.emplace_back(voice, key, exported(at), exported(at + 1));
                        file.placed.push_back({voice, key, on, on, Placed::Exact});
                        if (!keySignature && t == 0) {
                            lastTuneNote = file.notes.size() - 1;
                            lastTunePlaced = file.placed.size() - 1;
                            lastTuneEvents = {events.size() - 2, events.size() - 1};
                        }
                        any = true;
                    }
                    rest(length);
                    if (at % 8 != 0) {
                        // Held over barlines: to the end of the next measure, or of the one
                        // after it, and at least a whole measure of 4/4 more than the piece up to
                        // its beat (its first piece), so that a chain begun on a thirty-second
                        // runs past 32 times its head; never past the track's end.
                        int length = 8 - at % 8;
                        if (heldOverBarlines) {
                            const int measure = 8 * measureBeats;
                            const int toBarline = measure - at % measure;
                            int held = toBarline + measure * (1 + ((choice >> 7) & 1));
                            while (held < length + 32) held += measure;
                            length = std::min(held, 8 * endBeat - at);
                        }
                        note(length, choice);
                    }
                    endsInRest = false;
                    continue;
                }
            }
            const Figure* figure = &kFigures[(choice >> 3) % 16];
            // A figure too long for its measure, or one that would end the last track with notes
            // in a rest, gives way to a quarter.
            if (figure->beats > room || (t == lastSounding && beat + 1 == endBeat && figure == &kFigures[2]))
                figure = &kFigures[0];
            // A figure's rest follows its note and is as long.
            for (int part : figure->parts) {
                if (part > 0) note(part, choice);
                if (part < 0) rest(-part);
                if (part != 0) endsInRest = part < 0;
            }
        }
        // The tune ends on its tonic.
        if (lastTuneNote != SIZE_MAX) {
            int& key = std::get<1>(file.notes[lastTuneNote]);
            key -= ((key - tonic) % 12 + 12) % 12;
            if (key < 42) key += 12;
            events[lastTuneEvents.first].bytes[2] = static_cast<char>(key);
            events[lastTuneEvents.second].bytes[2] = static_cast<char>(key);
            file.placed[lastTunePlaced].key = key;
        }
        std::stable_sort(events.begin(), events.end());
        std::string bytes;
        uint32_t now = 0;
        for (auto& e : events) {
            bytes += VarLen(e.tick - now) + e.bytes.substr(1);
            now = e.tick;
            if (e.kind == 1) strikeTicks.emplace_back(voice, e.tick);
            const int key = static_cast<uint8_t>(e.bytes[2]);
            if (e.kind == 1) {
                waiting[key].push_back(e.tick);
            } else if (!waiting[key].empty()) {
                keyTimes.push_back({voice, key, waiting[key].front(), e.tick});
                waiting[key].erase(waiting[key].begin());
            }
        }
        waiting.clear();
        bytes += VarLen(ticks(at) > now ? ticks(at) - now : 0) + std::string("\xFF\x2F\x00", 3);
        body += Track(bytes);
        if (any) ++voice;
    }
    file.bytes = "MThd" + Be32(6) + std::string("\x00\x01\x00", 3) + static_cast<char>(tracks + 1) +
                 static_cast<char>(division >> 8) + static_cast<char>(division & 0xFF) + body;
    std::sort(file.notes.begin(), file.notes.end());
    // A strike's claim holds only where no other strike of its voice is written on its point: a
    // note struck a sixty-fourth off, halfway to the point of the note before or after it (a
    // thirty-second away), cannot take that point from it, and of two such strikes rounded to
    // one point one gives way. Nor where a strike of its voice came a thirty-second or less before
    // it (it is a tone of that strike's chord, or a short chord after it is drawn into that one);
    // where a strike, a release or a barline lies a dotted thirty-second before it (it is written
    // where it is struck, a sixty-fourth off the grid, where the note or rest before it lasts
    // exactly that dotted thirty-second; a strike within a 48th of a beat of that, a release up
    // to a thirty-second of a beat earlier, which the import gives back as a note's written
    // length, or a 48th of a beat later); where, struck a sixty-fourth off,
    // another strike of its voice comes up to a sixty-fourth after its point; or while its key, or
    // a key struck with it, still sounds from a strike before it. The notes are still checked as
    // played.
    std::vector<PlacedNote> kept;
    for (const PlacedNote& n : file.playedStarts) {
        // A key a wide chord reaches below the keys every score writes (a key of it struck again)
        // may come back as a rest.
        const bool contested =
            n.key < 42 || n.key > 84 ||
            std::any_of(keyTimes.begin(), keyTimes.end(),
                        [&](const KeyTime& k) {
                            // Its key, or a key struck with it, still sounding from before.
                            return k.voice == n.voice && k.on < n.sounds && k.off > n.sounds &&
                                   (k.key == n.key ||
                                    std::any_of(keyTimes.begin(), keyTimes.end(), [&](const KeyTime& again) {
                                        return again.voice == n.voice && again.key == k.key && again.on == n.sounds;
                                    }));
                        }) ||
            std::any_of(file.playedStarts.begin(), file.playedStarts.end(),
                        [&](const PlacedNote& other) {
                            return other.voice == n.voice && other.grid == n.grid && other.sounds != n.sounds;
                        }) ||
            std::any_of(strikeTicks.begin(), strikeTicks.end(),
                        [&](const std::pair<int, int64_t>& other) {
                            return other.first == n.voice && other.second < n.sounds &&
                                   (n.sounds - other.second) * 8 <= division;
                        }) ||
            (n.sounds % (int64_t{measureBeats} * division)) * 16 == 3 * division ||
            std::any_of(keyTimes.begin(), keyTimes.end(),
                        [&](const KeyTime& k) {
                            // How far past a dotted thirty-second before the strike `from` lies,
                            // in 48ths of a tick.
                            const auto past = [&](int64_t from) { return (n.sounds - from) * 48 - 9 * division; };
                            const bool struck = std::llabs(past(k.on)) <= division;
                            const bool released = past(k.off) >= -division && past(k.off) * 2 <= 3 * division;
                            return k.voice == n.voice && (struck || released);
                        }) ||
            // A strike a sixty-fourth off: another strike of its voice (a chord of six tones or more,
            // which claims no point of its own, among them) up to a sixty-fourth after the point it
            // is claimed on takes that point under the same halfway rule as well, and one of the two
            // gives way.
            (n.nominal >= 0 &&
             std::any_of(strikeTicks.begin(), strikeTicks.end(),
                         [&](const std::pair<int, int64_t>& other) {
                             return other.first == n.voice && other.second != n.sounds && other.second > n.grid &&
                                    (other.second - n.grid) * 16 <= division;
                         })) ||
            (n.nominal >= 0 && n.nominal != n.grid &&
             std::any_of(file.notes.begin(), file.notes.end(), [&](const HeardNote& other) {
                 return std::get<0>(other) == n.voice && std::get<2>(other) * division == n.grid * kMidiExportDivision;
             }));
        if (!contested) kept.push_back(n);
    }
    file.playedStarts = std::move(kept);
    // Nor is a wide chord claimed where another strike of its voice lies within a thirty-second
    // of it: the two are one chord, whose tones written are the five of it written last.
    std::vector<GridFile::StruckChord> wide;
    for (const GridFile::StruckChord& chord : file.wideChords) {
        const int64_t start = chord.start * division / kMidiExportDivision;
        const bool joined = std::any_of(strikeTicks.begin(), strikeTicks.end(), [&](const std::pair<int, int64_t>& other) {
            return other.first == chord.voice && other.second != start && std::llabs(other.second - start) * 8 <= division;
        });
        if (!joined) wide.push_back(chord);
    }
    file.wideChords = std::move(wide);
    // The strikes of its voice near the note before a chord under a held note.
    for (GridFile::ChordUnderAHeldNote& chord : file.heldChords) {
        const int64_t struck = std::get<2>(chord.before) * division / kMidiExportDivision;
        std::vector<fuzz::NearStrike> strikes;
        for (const KeyTime& k : keyTimes)
            if (k.voice == std::get<0>(chord.before)) strikes.push_back({k.key, k.on - struck});
        chord.near = fuzz::NeighboursOfNoteBefore(strikes, division,
                                                  (std::get<2>(chord.before) / (kMidiExportDivision / 8)) % 2 == 0);
    }
    return file;
}

// Converts the file into a score of the notation, exports it and reads the export: the notes it
// holds, or nothing when the file was not converted.
std::optional<std::vector<HeardNote>> ConvertAndExport(const MidiFileData& file, VoiceInfo notation) {
    ResetDocument();
    gVoiceInfo[0] = notation;
    const MidiConversion done = ConvertMidiToScore(file, {});
    if (!done.ok) return std::nullopt;
    const auto written = BuildMidiFileBytes();
    fuzz::Require(written.has_value(), "a converted score exports");
    const MidiReadResult again = ParseMidiBytes(*written);
    fuzz::Require(again.data.has_value(), "the export of a converted score reads again");
    return NotesOf(*again.data);
}

// Stops the run when the export's notes are not the file's, showing the first that differs.
void RequireSameNotes(const std::vector<HeardNote>& got, const std::vector<HeardNote>& expected, const char* what) {
    if (got == expected) return;
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const auto show = [](const std::vector<HeardNote>& notes, size_t i) {
        if (i >= notes.size()) return std::string("none");
        const auto& [voice, key, on, off] = notes[i];
        return "voice " + std::to_string(voice) + " key " + std::to_string(key) + " ticks " + std::to_string(on) +
               " to " + std::to_string(off);
    };
    std::fprintf(stderr, "%zu notes exported, %zu in the file; note %zu:\n  got      %s\n  expected %s\n",
                 got.size(), expected.size(), at, show(got, at).c_str(), show(expected, at).c_str());
    if (std::getenv("NOTARION_FUZZ_DUMP"))
        for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
            std::fprintf(stderr, "  %zu: %s | %s\n", i, show(got, i).c_str(), show(expected, i).c_str());
    fuzz::Require(false, what);
}

// The strikes the converted score writes, each at its written start and to its written end in
// ticks of the export's division, read from the score compiled and walked as the export walks it:
// each cell moves on by its own written value, and a tied piece (compiled without a length of its
// own) lengthens the strike of its key that is still sounding. (The export moves on by a tied
// note's pieces summed in thousandths of its first piece's value, rounded, so that after a tie
// whose pieces are no whole thousandths of the first, such as a dotted half tied to a
// thirty-second, its times run a tick off.)
std::vector<HeardNote> WrittenStrikes() {
    std::vector<HeardNote> strikes;
    MidiExportServices* services = CurrentMidiExportServices();
    if (services == nullptr) return strikes;
    RenumberMeasures();
    services->CompileForExport();
    std::map<int32_t, double> beatsSoFar;
    // Each strike as (voice, key, start, end) in beats, and the strike each key of a voice sounds.
    std::vector<std::tuple<int32_t, int32_t, double, double>> written;
    std::map<std::pair<int32_t, int32_t>, size_t> sounding;
    services->Walk([&](int32_t voice, int32_t column, int32_t line, bool) {
        if (!gCellGrid.Contains(column, line)) return;
        static const CellDataRecord kNone{};
        const int32_t record = gCellDataIndex.Contains(column, line) ? gCellDataIndex(column, line).record : 0;
        const CellDataRecord& rec =
            record > 0 && static_cast<size_t>(record) < gCellData.size() ? gCellData[static_cast<size_t>(record)] : kNone;
        const bool staff = IsStaffVoiceRow(line);
        double& at = beatsSoFar[voice];
        double beats = 0;
        std::vector<std::pair<int32_t, bool>> keys;  // the cell's keys, struck or tied on
        for (int32_t f = 1; f <= gCellGrid(column, line).itemCount; ++f) {
            const ScoreItem* item = CellItem(column, line, f);
            if (item == nullptr || item->code == 0 || IsBarOrJumpCode(item->code) == 1) continue;
            if (!staff && item->code == kCodeJianpuNote && !IsNoteSlot(item->slot)) continue;
            const CellSlotEntry& e = rec.ItemOrZero(f);
            // A tied note's first piece is compiled with the beats of all its pieces: the cell
            // moves on by its own written value.
            if (beats == 0 && e.Beats != 0)
                beats = NoteBeats(column, line, f) * (item->dots == 1 ? 1.5 : item->dots == 2 ? 1.75 : 1.0);
            if (std::getenv("NOTARION_FUZZ_DUMP"))
                std::fprintf(stderr, "voice %d column %d line %d at %.4f: code %d slot %d duration %d dots %d text %s; length %g beats %g key %d velocity %d\n",
                             voice, column, line, at, item->code, item->slot, item->duration, item->dots,
                             ToUtf8(item->text.str()).c_str(), static_cast<double>(e.Length), static_cast<double>(e.Beats),
                             static_cast<int>(e.Key), static_cast<int>(e.Velocity));
            if (e.Key <= 0 || e.Key >= 128) continue;
            if (e.Length != 0 && e.Velocity > 0) keys.emplace_back(e.Key, true);
            else if (e.Length == 0 && e.Beats != 0) keys.emplace_back(e.Key, false);
        }
        // A tied piece lengthens the notes its voice still sounds (the compiled key of a chord's
        // tied pieces need not be each tone's own); a cell that takes time with no tied piece
        // ends them; a struck key starts a note.
        const bool tiedOn = std::any_of(keys.begin(), keys.end(), [](const auto& k) { return !k.second; });
        for (auto it = sounding.begin(); it != sounding.end();) {
            if (it->first.first != voice || beats == 0) {
                ++it;
            } else if (tiedOn) {
                std::get<3>(written[it->second]) += beats;
                ++it;
            } else {
                it = sounding.erase(it);
            }
        }
        for (const auto& [key, struck] : keys)
            if (struck) {
                sounding[{voice, key}] = written.size();
                written.emplace_back(voice, key, at, at + beats);
            }
        at += beats;
    });
    for (const auto& [voice, key, start, end] : written)
        strikes.emplace_back(voice - 1, key, std::llround(start * kMidiExportDivision),
                             std::llround(end * kMidiExportDivision));
    std::sort(strikes.begin(), strikes.end());
    return strikes;
}

// Stops the run when a note of a file off the grid is not written where it must be: a note
// struck on the grid exactly there, one struck a few ticks off a grid point on that point, every
// other within a thirty-second of where it sounds; no rounding passes from one note to the next.
// The notes of each key of a voice are paired in the order they sound.
void RequirePlacedStarts(const std::vector<HeardNote>& got, const GridFile& file, const char* what) {
    std::map<std::pair<int, int>, std::vector<std::pair<int64_t, int64_t>>> exported;
    for (const auto& [voice, key, on, off] : got) exported[{voice, key}].emplace_back(on, off);
    std::map<std::pair<int, int>, std::vector<PlacedNote>> placed;
    for (const PlacedNote& n : file.placed) placed[{n.voice, n.key}].push_back(n);
    const int64_t division = file.division;
    const auto fail = [&](const PlacedNote& n, int64_t on, const char* why) {
        std::fprintf(stderr, "voice %d key %d sounds at %lld of %lld ticks a beat, written at %lld of %lld: %s\n",
                     n.voice, n.key, static_cast<long long>(n.sounds), static_cast<long long>(division),
                     static_cast<long long>(on), static_cast<long long>(kMidiExportDivision), why);
        fuzz::Require(false, what);
    };
    if (got.size() != file.placed.size()) {
        std::fprintf(stderr, "%zu notes exported, %zu in the file\n", got.size(), file.placed.size());
        fuzz::Require(false, what);
    }
    for (auto& [voiceKey, notes] : placed) {
        std::stable_sort(notes.begin(), notes.end(),
                         [](const PlacedNote& a, const PlacedNote& b) { return a.sounds < b.sounds; });
        const auto& written = exported[voiceKey];
        if (written.size() != notes.size()) fail(notes.front(), -1, "the key is exported a different number of times");
        for (size_t i = 0; i < notes.size(); ++i) {
            const PlacedNote& n = notes[i];
            const auto [on, off] = written[i];
            // Times in ticks of both divisions: the export's times x the file's division.
            const int64_t at = on * division;
            if (n.placed == Placed::Exact && at != n.sounds * kMidiExportDivision)
                fail(n, on, "a note struck on the grid is not written there");
            if (n.placed == Placed::OnGridPoint && at != n.grid * kMidiExportDivision)
                fail(n, on, "a note struck a few ticks off a grid point is not written on it");
            if (n.placed == Placed::Near && std::llabs(at - n.sounds * kMidiExportDivision) * 8 > kMidiExportDivision * division)
                fail(n, on, "a note is written farther than a thirty-second from where it sounds");
        }
    }
}

// Stops the run when a played strike whose written start the import's rules fix is not written
// there: a note of its key must start there in its voice's export.
void RequirePlayedStarts(const std::vector<HeardNote>& got, const GridFile& file, const char* what) {
    for (const PlacedNote& n : file.playedStarts) {
        const int64_t at = n.grid * kMidiExportDivision;
        const bool found = std::any_of(got.begin(), got.end(), [&](const HeardNote& h) {
            return std::get<0>(h) == n.voice && std::get<1>(h) == n.key && std::get<2>(h) * file.division == at;
        });
        if (found) continue;
        std::fprintf(stderr, "voice %d key %d struck at %lld of %d ticks a beat, not written at %lld\n", n.voice, n.key,
                     static_cast<long long>(n.sounds), file.division, static_cast<long long>(n.grid));
        if (std::getenv("NOTARION_FUZZ_DUMP"))
            for (const auto& [voice, key, on, off] : got)
                if (voice == n.voice)
                    std::fprintf(stderr, "  written: key %d from %lld to %lld (ticks of the file)\n", key,
                                 static_cast<long long>(on * file.division / kMidiExportDivision),
                                 static_cast<long long>(off * file.division / kMidiExportDivision));
        fuzz::Require(false, what);
    }
}

// Stops the run when a chord struck a little before a barline under the note before held into
// it is not one chord on the barline, or the note before does not last up to it.
void RequireChordsUnderHeldNotes(const std::vector<HeardNote>& got, const GridFile& file, bool staff, const char* what) {
    const auto has = [&](const HeardNote& note, bool whole) {
        return std::any_of(got.begin(), got.end(), [&](const HeardNote& h) {
            return std::get<0>(h) == std::get<0>(note) && std::get<1>(h) == std::get<1>(note) &&
                   std::get<2>(h) == std::get<2>(note) && (!whole || std::get<3>(h) == std::get<3>(note));
        });
    };
    for (const GridFile::ChordUnderAHeldNote& held : file.heldChords) {
        if (!fuzz::NoteBeforeKeptWhole(std::get<1>(held.before), held.near, staff)) continue;
        const auto& [voice, key, start, end] = held.before;
        bool holds = has(held.before, true);
        for (const int tone : held.chord.keys) holds = holds && has({voice, tone, held.chord.start, 0}, false);
        if (holds) continue;
        std::fprintf(stderr, "voice %d: the chord struck before the barline at %lld (of %d ticks a beat) under key %d from %lld is not one chord on it with that note whole\n",
                     voice, static_cast<long long>(held.chord.start), kMidiExportDivision, key,
                     static_cast<long long>(start));
        for (const auto& [v, k, on, off] : got)
            if (v == voice && on + 4 * kMidiExportDivision >= end && on <= end + kMidiExportDivision)
                std::fprintf(stderr, "  written: key %d from %lld to %lld\n", k, static_cast<long long>(on),
                             static_cast<long long>(off));
        fuzz::Require(false, what);
    }
}

// Stops the run when the tones of a chord of six tones or more struck together that come back
// from the export (five of a numbered chord, the others counted) do not all last as long.
void RequireWideChordsKeepOneLength(const std::vector<HeardNote>& got, const GridFile& file, const char* what) {
    for (const GridFile::StruckChord& chord : file.wideChords) {
        std::vector<int64_t> ends;
        for (const auto& [voice, key, on, off] : got)
            if (voice == chord.voice && on == chord.start &&
                std::find(chord.keys.begin(), chord.keys.end(), key) != chord.keys.end())
                ends.push_back(off);
        if (ends.size() >= 2 && std::adjacent_find(ends.begin(), ends.end(), std::not_equal_to<>()) != ends.end()) {
            std::fprintf(stderr, "voice %d: a chord of %zu tones at %lld comes back with %zu tones of different lengths\n",
                         chord.voice, chord.keys.size(), static_cast<long long>(chord.start), ends.size());
            fuzz::Require(false, what);
        }
        if (ends.empty()) {
            std::fprintf(stderr, "voice %d: a chord of %zu tones at %lld does not come back\n", chord.voice,
                         chord.keys.size(), static_cast<long long>(chord.start));
            fuzz::Require(false, what);
        }
    }
}

// Stops the run when a note of the export is not as long as the score writes it: the notes of
// each key of a voice, paired in the order they sound, last their written length (a tied note the
// sum of its pieces) to within a tick of the export's division, which its rounding of a tie's
// pieces in thousandths of the first may take.
void RequireWrittenLengths(const std::vector<HeardNote>& exported, const std::vector<HeardNote>& written,
                           const char* what) {
    std::map<std::pair<int, int>, std::vector<std::pair<int64_t, int64_t>>> got, expected;
    for (const auto& [voice, key, on, off] : exported) got[{voice, key}].emplace_back(on, off);
    for (const auto& [voice, key, on, off] : written) expected[{voice, key}].emplace_back(on, off);
    for (const auto& [voiceKey, notes] : expected) {
        const auto& sounded = got[voiceKey];
        for (size_t i = 0; i < notes.size(); ++i) {
            const int64_t length = notes[i].second - notes[i].first;
            const int64_t exportedLength = i < sounded.size() ? sounded[i].second - sounded[i].first : -1;
            if (std::llabs(exportedLength - length) <= 1) continue;
            std::fprintf(stderr, "voice %d key %d written at %lld for %lld of %d ticks a beat, exported for %lld\n",
                         voiceKey.first, voiceKey.second, static_cast<long long>(notes[i].first),
                         static_cast<long long>(length), kMidiExportDivision, static_cast<long long>(exportedLength));
            fuzz::Require(false, what);
        }
    }
}

// Stops the run when the score holds a note or rest shorter than a thirty-second: the import
// writes none.
void RequireNoPieceShorterThanAThirtySecond(const char* what) {
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item != nullptr && item->duration > 96) {
                    std::fprintf(stderr, "a piece of duration code %d at column %d, line %d\n", item->duration, column, line);
                    fuzz::Require(false, what);
                }
            }
        }
}

// The export of the open score, read back.
std::vector<HeardNote> ExportedNotes() {
    const auto written = BuildMidiFileBytes();
    fuzz::Require(written.has_value(), "a converted score exports");
    const MidiReadResult again = ParseMidiBytes(*written);
    fuzz::Require(again.data.has_value(), "the export of a converted score reads again");
    return NotesOf(*again.data);
}

// What playback strikes: every tone from its event's start for its own length (a tie head to the
// end of the notes it holds), in ticks of the export's division, by voice.
std::vector<HeardNote> PlayedNotes() {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    fuzz::Require(BuildPlaybackQueues() == WalkResult::Complete, "a converted score plays to its end");
    const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kMidiExportDivision;
    std::vector<HeardNote> notes;
    for (int32_t v = 1; v <= gVoiceCount && static_cast<size_t>(v) < gVoiceQueues.size(); ++v) {
        double at = 0;
        for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v)].events) {
            for (size_t i = 0; i < e.noteOns.size(); ++i) {
                if ((e.noteOns[i] >> 16) == 0) continue;
                const double length = i < e.noteLengths.size() ? e.noteLengths[i] : e.length;
                notes.emplace_back(v - 1, (e.noteOns[i] >> 8) & 0x7F, std::llround(at / msPerTick),
                                   std::llround((at + length) / msPerTick));
            }
            at += e.length;
        }
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// True when the text holds the one marker of that kind and no other.
bool OnlyMarker(std::u16string_view text, std::u16string_view kind, ArcMarkerFields& fields) {
    return text.size() == kArcMarkerLength && ParseArcMarker(text, kind, fields);
}

// Takes the tie off one tone of a chord of a staff score whose tones the import tied together
// (it ties a chord's tones all or none): the first tone in its cell's order, the one that used to
// time the cell, loses its tie head and the piece it was tied on to, so that the chord's other
// tones stay tied over a cell that holds no tone of its own. Returns the written length of that
// tone in ticks of the export's division, 0 when the score holds no such chord.
int64_t UntieFirstToneOfATiedChord() {
    for (int32_t line = 0; line <= ScoreLastLine(); ++line) {
        if (!IsStaffVoiceRow(line)) continue;
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            const int32_t items = gCellGrid(column, line).itemCount;
            int32_t first = 0, tones = 0;
            for (int32_t n = 1; n <= items; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item == nullptr || item->code != kCodeStaffNote || item->pitch == kStaffKindRest) continue;
                if (first == 0) first = n;
                ++tones;
            }
            if (tones < 2) continue;
            const ScoreItem* head = CellItem(column, line, first);
            ArcMarkerFields tie;
            if (!OnlyMarker(head->text.str(), kTieHeadKind, tie)) continue;
            // The piece it is tied on to: the next note at its slot in the row, the tie's tail and
            // nothing more (not the head of a chain that goes on).
            for (int32_t c = column + 1; c < gEndColumn; ++c) {
                if (!CellInGrid(c, line)) continue;
                for (int32_t n = 1; n <= gCellGrid(c, line).itemCount; ++n) {
                    const ScoreItem* piece = CellItem(c, line, n);
                    if (piece == nullptr || piece->code != kCodeStaffNote || piece->slot != head->slot) continue;
                    ArcMarkerFields end;
                    if (!OnlyMarker(piece->text.str(), kTieTailKind, end) || end.id != tie.id) return 0;
                    const double beats = NoteBeats(column, line, first) *
                                         (head->dots == 1 ? 1.5 : head->dots == 2 ? 1.75 : 1.0);
                    SetItemAttr(column, line, head->slot, kAttrText, u"");
                    SetItemAttr(c, line, piece->slot, kAttrCode, 0);
                    return std::llround(beats * kMidiExportDivision);
                }
            }
            return 0;
        }
    }
    return 0;
}

// Stops the run when untying one tone of a chord changed more than that tone: every note starts
// where it started, every other note ends where it ended, the untied tone lasts its own written
// length.
void RequireOnlyTheUntiedToneShorter(const std::vector<HeardNote>& before, const std::vector<HeardNote>& after,
                                     int64_t own, const char* what) {
    bool same = before.size() == after.size();
    int changed = 0;
    for (size_t i = 0; same && i < before.size(); ++i) {
        const auto& [v0, k0, on0, off0] = before[i];
        const auto& [v1, k1, on1, off1] = after[i];
        same = v0 == v1 && k0 == k1 && std::llabs(on0 - on1) <= 1;
        if (same && std::llabs(off0 - off1) > 1) {
            ++changed;
            same = std::llabs(off1 - on1 - own) <= 1;
        }
    }
    if (same && changed == 1) return;
    std::fprintf(stderr, "untied a tone of %lld ticks: %zu notes before, %zu after, %d ended otherwise\n",
                 static_cast<long long>(own), before.size(), after.size(), changed);
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const auto show = [](const std::vector<HeardNote>& n, size_t k) {
            if (k >= n.size()) return std::string("none");
            const auto& [v, key, on, off] = n[k];
            return std::to_string(v) + " " + std::to_string(key) + " " + std::to_string(on) + "-" + std::to_string(off);
        };
        if (show(before, i) != show(after, i))
            std::fprintf(stderr, "  %zu: %s | %s\n", i, show(before, i).c_str(), show(after, i).c_str());
    }
    fuzz::Require(false, what);
}

// Each strike of MIDI bytes: track among the tracks with notes, key, tick and velocity.
std::vector<std::tuple<int, int, int64_t, int>> StrikesOf(const std::string& bytes) {
    std::vector<std::tuple<int, int, int64_t, int>> strikes;
    const MidiReadResult read = ParseMidiBytes(bytes);
    if (!read.data) return strikes;
    int voice = 0;
    for (const MidiTrackData& track : read.data->tracks) {
        if (!track.hasNotes) continue;
        for (const auto& e : track.events)
            if (e.指令 == 9 && e.类别 == 1) strikes.emplace_back(voice, e.音高, e.tick, e.力度);
        ++voice;
    }
    std::sort(strikes.begin(), strikes.end());
    return strikes;
}

// Stops the run when the converted score, saved and opened again, does not export what it
// exported right after the conversion: every note with its start, end and velocity.
void RequireSameAfterSaveAndReopen(bool staff, const char* what) {
    const auto before = BuildMidiFileBytes();
    fuzz::Require(before.has_value(), "a converted score exports");
    // The bytes a save writes, read again as an open reads them, under one name in every run: no
    // folder, process number or time enters what the target runs, so that its coverage, and the
    // inputs it keeps, are the same on every machine.
    const std::u16string name = staff ? u"/fuzz/saved.mus" : u"/fuzz/saved.mjp";
    const std::string saved = EncodeGb18030(ScoreFileText(name, 0, ScoreLastLine(), false));
    fuzz::Require(ReadScoreBytes(saved, name, 0), "a converted score opens again");
    const auto after = BuildMidiFileBytes();
    fuzz::Require(after.has_value(), "a reopened score exports");
    const MidiReadResult a = ParseMidiBytes(*before), b = ParseMidiBytes(*after);
    fuzz::Require(a.data.has_value() && b.data.has_value(), "the exports read again");
    RequireSameNotes(NotesOf(*b.data), NotesOf(*a.data), what);
    fuzz::Require(StrikesOf(*after) == StrikesOf(*before), what);
}

constexpr VoiceInfo kNotations[] = {{kVoiceJianpu, 0}, {kVoiceStaff, 5}};

// An input of one to seven bytes grows into a whole file: past its end the builder reads bytes
// drawn from a generator seeded with the input. A run from an empty corpus starts with inputs a
// few bytes long, which would otherwise describe a file of one short track with nothing after
// its first note (every byte past the end reads 0); grown, each of them is a file of many
// measures, chords, rolls and played strikes from its first inputs on. Inputs of eight bytes or
// more are read as they stand.
std::vector<uint8_t> GrownInput(const uint8_t* data, size_t size) {
    constexpr size_t kShortest = 8, kGrown = 4096;
    std::vector<uint8_t> bytes(data, data + size);
    if (size == 0 || size >= kShortest) return bytes;
    uint64_t state = 1469598103934665603ull;  // FNV-1a of the input
    for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211ull;
    while (bytes.size() < kGrown) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes.push_back(static_cast<uint8_t>(state >> 56));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::UsePrivateDataDir("midi");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World().boxes.boxes.shown.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 4) == "MThd") {
        const MidiReadResult read = ParseMidiBytes(bytes);
        if (!read.data) return 0;
        // Conversion grows the score with the file's length: keep the inputs it takes small.
        int64_t events = 0;
        for (const auto& t : read.data->tracks) events += static_cast<int64_t>(t.events.size());
        if (events > 4000) return 0;
        for (const VoiceInfo& notation : kNotations)
            if (ConvertAndExport(*read.data, notation))
                RequireSameAfterSaveAndReopen(notation.notationType == kVoiceStaff,
                                              "a converted file exports the same after save and reopen");
        ResetDocument();
        return 0;
    }
    const std::vector<uint8_t> grown = GrownInput(data, size);
    fuzz::ByteStream in(grown.data(), grown.size());
    const GridFile grid = BuildGridFile(in);
    // NOTARION_FUZZ_GRID_FILE names a file to keep the built MIDI file in, to look at a failure.
    if (const char* path = std::getenv("NOTARION_FUZZ_GRID_FILE")) std::ofstream(path, std::ios::binary) << grid.bytes;
    const MidiReadResult read = ParseMidiBytes(grid.bytes);
    fuzz::Require(read.data.has_value(), "a file on the grid reads");
    for (const VoiceInfo& notation : kNotations) {
        const auto exported = ConvertAndExport(*read.data, notation);
        fuzz::Require(exported.has_value() == !grid.notes.empty(),
                      grid.notes.empty() ? "a file without notes is refused" : "a file with notes converts");
        if (!exported) continue;
        const bool staff = notation.notationType == kVoiceStaff;
        RequireNoPieceShorterThanAThirtySecond(staff ? "a staff score holds no piece shorter than a thirty-second"
                                                     : "a numbered score holds no piece shorter than a thirty-second");
        if (grid.played) {
            RequirePlayedStarts(*exported, grid, staff ? "a played strike of a staff score is written where the import's rules put it"
                                                       : "a played strike of a numbered score is written where the import's rules put it");
            RequireWideChordsKeepOneLength(*exported, grid, staff ? "a staff chord of six tones or more keeps one length"
                                                                  : "a numbered chord of six tones or more keeps one length");
            RequireChordsUnderHeldNotes(*exported, grid, staff,
                                        staff ? "a staff chord struck before a barline under a held note is one chord on it"
                                              : "a numbered chord struck before a barline under a held note is one chord on it");
        } else if (grid.offGrid) {
            fuzz::Require(exported->size() == grid.placed.size(), staff ? "every note comes back from a staff score's export"
                                                                        : "every note comes back from a numbered score's export");
            const std::vector<HeardNote> written = WrittenStrikes();
            RequirePlacedStarts(written, grid, staff ? "every note of a staff score starts where it is written"
                                                     : "every note of a numbered score starts where it is written");
            RequireWrittenLengths(*exported, written, staff ? "every note of a staff score's export is as long as it is written"
                                                            : "every note of a numbered score's export is as long as it is written");
        }
        else
            RequireSameNotes(*exported, grid.notes, staff ? "every note comes back from a staff score's export"
                                                          : "every note comes back from a numbered score's export");
        // A chord tied in part keeps its column's length in playback and export.
        if (staff) {
            const std::vector<HeardNote> playedBefore = PlayedNotes();
            if (const int64_t own = UntieFirstToneOfATiedChord(); own > 0) {
                RequireOnlyTheUntiedToneShorter(*exported, ExportedNotes(), own,
                                                "a chord tied in part keeps its column's length in the export");
                RequireOnlyTheUntiedToneShorter(playedBefore, PlayedNotes(), own,
                                                "a chord tied in part keeps its column's length in playback");
            }
        }
        if (grid.tonic >= 0 && notation.notationType == kVoiceJianpu) {
            const int32_t key = GetItemAttr(gFirstColumn, 0, kLineHeadSlot, 3);
            fuzz::Require((key % 12 + 12) % 12 == grid.tonic,
                          "a pentatonic tune without a key signature opens in the key of its last note");
        }
        RequireSameAfterSaveAndReopen(staff, staff ? "a staff score exports the same after save and reopen"
                                                   : "a numbered score exports the same after save and reopen");
    }
    ResetDocument();
    return 0;
}
