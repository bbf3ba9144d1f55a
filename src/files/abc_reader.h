#pragma once
// Import of a melody in ABC notation into a numbered line. The reader parses the whole text into
// a plain tune (notes with their MIDI keys, onsets and lengths in beats), checks that every note
// can be written, and only then writes the notes at the entry cursor through the given-time
// entry, all in one undo step.
//
// The subset read: one tune, one voice (a tune without V: is voice 1; with voices, the music of
// voice 1, from "V:1" lines and from lines opening with "[V:1]"). Header fields X: T: M: L: Q:
// K: (major and minor keys); notes A–G and a–g with any number of "," and "'"; rests z (and x);
// the accidentals ^ ^^ _ __ = holding to the bar line; the key signature of K:; lengths n, /,
// //, /n and n/m of the unit length (L:, by default 1/8, or 1/16 under a header meter below 3/4);
// bar lines with their repeat signs (|: :| :: and :|:, played as the score's repeat barlines),
// first and second endings (|1 :|2 [1 [2, written as the score's voltas) and blanks; an M: in
// the music (a line of its own or [M:…]) changes the meter from there and keeps the unit
// length; chords "[CEG]" (their tones sounding together for the first tone's length, times the
// length after "]") and tuplets "(p:q:r" (under the score's tuplet bracket where one shows them).
// Every other sign is skipped and named once in the report (a colon with no "|" beside
// it other than "::", and a tuplet sign with its colons, are no bar lines). The tune ends at its
// first empty line, or at a second X:; a line holding only a comment is not empty. The import
// bars the line as the tune is barred: a barline at each of the tune's bar lines, or, in a tune
// without any, at each measure of the meter in force (4/4 when it has no M:).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/timed_entry.h"

namespace notarion {

// A length or onset in beats (quarter notes) as an exact fraction.
struct AbcBeats {
    int64_t num = 0;
    int64_t den = 1;
};

struct AbcNote {
    int32_t key = kEntryRestKey;  // MIDI key, or kEntryRestKey for a rest; a chord's lowest tone
    std::vector<int32_t> chord;   // a chord's other tones, ascending (at most kMaxAbcChordTones in all)
    AbcBeats onset;               // from the start of the tune
    AbcBeats length;              // as it sounds
    // As it is written: the length, or inside a tuplet bracket the length the bracket's factor
    // turns into the sounding one.
    AbcBeats written;
    int32_t tupletCount = 0;      // on the first note of a tuplet bracket: the notes it spans
    bool tupletEnd = false;       // the last note of a tuplet bracket
    int32_t line = 0;             // line of the file (from 1), for messages
};

// The tones a numbered cell holds in its chord slots.
inline constexpr size_t kMaxAbcChordTones = 5;

// Why a text cannot be imported.
enum class AbcProblem {
    None,
    NotText,         // NUL bytes or bytes that are neither UTF-8 nor GB18030 text
    NoNotes,         // no note of voice 1 in the first tune
    BadUnit,         // L: with a zero or missing denominator, or an unreadable value
    BadLength,       // a length with a zero divisor or too large to hold
    UnwritableLength,  // a length no duration code with up to two dots writes
    KeyOutOfRange,   // a pitch outside MIDI 0–127 or more than three octaves from the line's key
    TooLong,         // more notes than a score holds (kMaxAbcNotes)
};

// The most notes one import writes: about 700 systems of a one-voice score.
inline constexpr size_t kMaxAbcNotes = 10000;

struct AbcTune {
    std::u16string title;     // first T: of the tune
    int32_t keySignature = 0; // sharps (+) or flats (−) of K:
    bool minor = false;
    double tempo = 0;         // Q: in quarter notes per minute, 0 when absent
    AbcBeats meter{4, 1};     // beats of a measure under the header's M: (4 when absent)
    // The header's M: as a meter (C is 4/4, C| 2/2); 0/0 when the tune has none, unless the
    // tune has no bar lines either: then it is barred in 4/4, and 4/4 is its meter.
    int32_t meterNumerator = 0;
    int32_t meterDenominator = 0;
    std::vector<AbcNote> notes;
    // Onsets of the tune's bar lines, from the start of the tune, ascending, each after some
    // music (a bar line at the start and repeated bar lines at one time count once); in a tune
    // without bar lines, one after each whole measure of `meter`.
    std::vector<AbcBeats> bars;
    // The repeat signs of each bar line of `bars` (same index): a bar line that ends a repeat
    // (":|") and one that starts one ("|:"); both for ":|:" and "::", and for a ":|" that another
    // ":|" follows with no "|:" between (other than a first ending's), which starts the next part.
    struct BarRepeats {
        bool ends = false;
        bool starts = false;
    };
    std::vector<BarRepeats> barRepeats;
    // "|:" before the first note: the repeat starts with the tune.
    bool repeatFromStart = false;
    // The first and second endings the score holds, each as a volta: its number (1 or 2), the
    // onset of its sign and the index in `bars` of the bar line that closes it (a first ending's
    // repeat end), or -1 when it runs to the tune's last note. Ending signs the score cannot hold
    // (a third ending, "[1,3", an ending without its repeat end) are left out and named in
    // `skipped`, with the other signs of their repeat.
    struct Ending {
        int32_t number = 1;
        AbcBeats from;
        int32_t closingBar = -1;
    };
    std::vector<Ending> endings;
    // The meter changes inside the tune (an M: line of the body or an inline [M:…]), each with
    // the time of the music it comes before and the meter as written, ascending; a change at the
    // tune's start is its meter instead. A change keeps the unit length, as abc2midi does.
    struct MeterChange {
        AbcBeats at;
        int32_t numerator = 0;
        int32_t denominator = 0;
    };
    std::vector<MeterChange> meterChanges;
    std::vector<std::u16string> skipped;  // signs skipped, each named once, in order met
    // The tones of chords past the ones a cell holds, as written, each with its line.
    std::vector<std::u16string> tonesLeftOut;
    AbcProblem problem = AbcProblem::None;
    int32_t problemLine = 0;
};

// Parses ABC text (UTF-8, or GB18030 when it is not valid UTF-8) into a tune; `problem` says why
// it cannot be imported. Lengths are checked here (a zero divisor, an overflow); whether each
// length can be written is checked by CheckAbcTune.
AbcTune ParseAbcText(std::string_view bytes);
// Checks that every note of the tune can be written into a numbered line in `keyCode`: each
// length has a duration code with at most two dots and each key a numbered spelling.
void CheckAbcTune(AbcTune& tune, int32_t keyCode);

// The message for a problem, in the interface language, naming the file line when known.
std::u16string AbcProblemMessage(const AbcTune& tune);

// Imports ABC text at the cursor, which must stand on a numbered line: parses and checks the
// whole text, then writes all its notes and bar lines as one undo step and leaves the cursor
// after the last. The tune replaces the music of the columns it takes (from its first note to
// its closing bar line, or to the last column its last note draws): the notes and rests there
// go, the music after stays. The plain barlines the tune passes over are taken out, so that
// each measure holds the tune's bar, and its bar lines stand on every voice's line of the
// systems it fills, as a score read again has them; a voice whose line holds music in the
// measures those columns touch keeps its barlines, and the message names it. Where that is the
// first voice and the tune goes into another, the tune is written into the first voice's
// measures instead (by time, a note crossing a barline split and tied, without the tune's bar
// lines, repeats, endings and meters), as a save read again bars the system; a tune those
// measures cannot hold is refused. A note whose
// drawn length would run past the row's end (with its bar line, when one follows) starts the
// next system instead.
// A tune that runs past a final barline takes it along: on the other voices' lines that barline
// becomes a plain one, and the final barline stands after the last note and all it draws (on
// the tune's closing bar line when there is one, unless that is a repeat end: it stays the
// last barline) on every voice's line of its system. A tune whose first ":|" has no "|:" before
// it repeats from its own start: the barline before it becomes a repeat start.
// A staff line, a text that cannot be imported or a failure shows a message and changes
// nothing; the score's title is set from T: only when it has none. A tune whose M: differs from
// the meter in force where it starts brings its meter: at the score's start as the score's
// starting meter, after music as a meter change at the barline before its first note; the
// import's undo step gives the meter back. The tune's first and second endings become voltas
// through the system ("1." from the ending's first note to its repeat end, "2." from the note
// after it to the bar line that closes it), so that the repeat plays each once. The measure
// records stay with their music, the tune's meter changes and bars of other lengths get meters
// of their own, and after the tune the meter of the music that follows comes back
// (files/abc_meters.h); a bar no meter the score stores is as long as is barred into measures
// it holds, and bars so barred, bars that keep the score's meter and the notes past the end of
// a meter kept are named in the message. Returns true on success.
bool ImportAbcText(std::string_view bytes, EntryCursor& cursor);
// The same for a file; a file that cannot be read is reported and changes nothing.
bool ImportAbcFile(const std::u16string& path, EntryCursor& cursor);

// Largest ABC file read (a long tune is a few kilobytes).
inline constexpr uint64_t kMaxAbcFileBytes = uint64_t{16} << 20;

}  // namespace notarion
