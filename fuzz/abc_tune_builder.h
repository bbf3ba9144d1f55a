#pragma once
// The tunes the ABC fuzz target writes from its input, and what each plays read as ABC reads
// it, worked out here from the tune's own parts and bars without the import's reader: its notes
// with their keys, starts and lengths in units of kQuarter to a quarter note, the repeats and
// first and second endings unfolded as they play.
//
// A tune has a header meter (2/4 to 12/8, C, 2/2), perhaps a unit length (1/4, 1/8, 1/16, or the
// default), a key of up to three sharps or flats, major or minor, and a body of parts: plain
// bars, "|: … :|" repeats, and repeats with a first and second ending ("|1 … :|2 …" or the
// bracket forms). Two repeats in a row meet at "::", ":|:" or ":||:". Every bar holds its
// meter's length exactly, of notes and rests from a thirty-second to a dotted whole (dotted,
// double-dotted), with accidentals that hold to the bar line, ties, and chords; the meter may
// change before a bar (an M: line of its own or [M:…], which keeps the unit length). A tune may
// open with a pickup of one or two beats, or of half a beat or a beat and a half; a repeat may
// end in ":|" with no "|:" before it (at the tune's start, or after another repeat's end). The
// tune ends in "|]", "||", "|" or, after a repeat, in its ":|". A repeated part after another may
// leave out its "|:" (the ":|" before it starts it), and one after a second ending opens with
// "::" (written " :: " too).
//
// Chords ("[CEG]2", "[C2EG]", "[C4EG]/2": the first tone's length, times the length after "]";
// the other tones' own lengths are not the chord's) of two to seven tones sound their first five
// distinct tones together (the import names the rest); tuplets (2, (3, (4 and (6 (with or
// without their q), and (5 and (7 of notes five or seven units long, of notes, rests and chords
// play at their factor, and may run on over a bar line into the next bar of their part; a bar
// may be longer than its meter. What the import does not read as ABC
// does, the tunes hold as the import documents it: a tie sign is skipped (the tied note is
// struck again). Left out: a pickup before the first repeat.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_scores.h"

namespace notarion::fuzz {

inline constexpr int kQuarter = 24;  // units in a quarter note: a triplet's thirty-seconds are whole

// A note as played: MIDI key, start and length in thirty-seconds.
struct TuneNote {
    int key = 0;
    int start = 0;
    int length = 0;
    bool operator==(const TuneNote& o) const { return key == o.key && start == o.start && length == o.length; }
};

struct BuiltTune {
    std::string text;
    std::vector<TuneNote> notes;  // in playing order, repeats unfolded
    std::vector<TuneNote> straight;  // as written, repeats and endings played once
    int length = 0;               // of the whole performance
};

// Shapes left out until the score plays them as ABC reads them; turn each on once it does.
// A ":|" with no "|:" before it: at a new score's start (the first measure then counts as the
// pickup and is dropped), and after another ":|" (the import writes the first as a plain repeat
// end, so the second goes back to the tune's start).
inline constexpr bool kRepeatEndsWithoutStart = true;
// A repeated part with no "|:" after another repeated part (its ":|" ends the part before and
// starts it), chosen part by part, so that "::" joins and endings follow it in one tune
// (|:A:|B::C:|, |:A:|B:|C::D:|).
inline constexpr bool kPartsWithoutStartAfterRepeats = true;
// A repeated part right after a second ending, joined to it by "::" (A|1 B:|2 C::D:|): the "::"
// starts the part's repeat only, the repeat before being played.
inline constexpr bool kRepeatsAfterSecondEndings = true;
// A pickup of part of a beat (half a beat, a beat and a half): the play order rounds a pickup to
// whole beats.
inline constexpr bool kPickupsOfPartBeats = true;

// Tuplets (2, (3, (4, (6 of notes and rests.
inline constexpr bool kTuplets = true;
// Bars longer than their meter, by one to five eighths, in tunes that go where no other voice
// holds music beside them.
inline constexpr bool kLongBars = true;

namespace tune_builder {

struct Meter {
    const char* text;
    int numerator;
    int denominator;
    int Length() const { return numerator * 4 * kQuarter / denominator; }
};
inline constexpr Meter kMeters[] = {{"4/4", 4, 4}, {"3/4", 3, 4}, {"2/4", 2, 4}, {"6/8", 6, 8}, {"C", 4, 4},
                                    {"2/2", 2, 2}, {"3/8", 3, 8}, {"9/8", 9, 8}, {"12/8", 12, 8}, {"5/4", 5, 4}};

struct Key {
    const char* text;
    int sharps;  // negative: flats
};
inline constexpr Key kKeys[] = {{"C", 0},  {"G", 1},  {"D", 2},   {"A", 3},   {"F", -1}, {"Bb", -2},
                                {"Eb", -3}, {"Am", 0}, {"Em", 1}, {"Dm", -1}, {"Gm", -2}, {"Bm", 2}};

// Note lengths in thirty-seconds, the likelier first: each is written by a duration with up to
// two dots.
inline constexpr int kLengths32[] = {8, 4, 16, 12, 4, 8, 6, 2, 24, 32, 3, 14, 7, 28, 1, 48};
inline constexpr int kThirtySecond = kQuarter / 8;

// Steps of the letters C D E F G A B from C, and the order sharps and flats take them.
inline constexpr int kSteps[] = {0, 2, 4, 5, 7, 9, 11};
inline constexpr char kLetters[] = "CDEFGAB";
inline constexpr int kSharpOrder[] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
inline constexpr int kFlatOrder[] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F

inline int SignatureAlteration(int sharps, int letter) {
    for (int i = 0; i < std::abs(sharps); ++i)
        if ((sharps > 0 ? kSharpOrder : kFlatOrder)[i] == letter) return sharps > 0 ? 1 : -1;
    return 0;
}

inline int Gcd(int a, int b) { return b == 0 ? a : Gcd(b, a % b); }

// The length suffix of `length` thirty-seconds in units of `unit`, in one of the ways ABC
// writes it.
inline std::string LengthText(int length, int unit, uint8_t style) {
    const int g = Gcd(length, unit);
    const int num = length / g, den = unit / g;
    if (den == 1) return num == 1 ? std::string() : std::to_string(num);
    if (num == 1) {
        if (den == 2 && (style & 1)) return "/";
        if (den == 4 && (style & 1)) return "//";
        return "/" + std::to_string(den);
    }
    if (den == 2 && (style & 1)) return std::to_string(num) + "/";
    return std::to_string(num) + "/" + std::to_string(den);
}

// One bar as written and as played (starts from the bar's start).
struct Bar {
    std::string text;
    std::vector<TuneNote> notes;
    int length = 0;
    std::string meterBefore;  // a meter change before the bar: "[M:…]" or "\nM:…\n"
    bool carriesTuplet = false;  // a tuplet runs on over the bar line after it
};

enum class PartKind { Plain, Repeat, Endings };

struct Part {
    PartKind kind = PartKind::Plain;
    bool withoutStart = false;  // after a repeated part: its ":|" starts this one
    std::vector<Bar> common, first, second;
};

class Builder {
public:
    Builder(ByteStream& in, bool fourBeatBars, bool longBars)
        : in_(in), fourBeatBars_(fourBeatBars), longBars_(longBars && !fourBeatBars) {}

    BuiltTune Build() {
        const uint8_t head = in_.Byte();
        const Meter& meter = MeterOf(head);
        const Key& key = kKeys[in_.Below(static_cast<int>(std::size(kKeys)))];
        sharps_ = key.sharps;
        // The unit: the default (1/16 under a meter below 3/4, else 1/8), or L: 1/8, 1/4, 1/16.
        const int unitChoice = (head >> 4) & 3;
        static constexpr int kUnits[] = {0, kQuarter / 2, kQuarter, kQuarter / 4};
        static constexpr const char* kUnitTexts[] = {"", "1/8", "1/4", "1/16"};
        unit_ = kUnits[unitChoice];
        if (unit_ == 0) unit_ = meter.numerator * 4 < meter.denominator * 3 ? kQuarter / 4 : kQuarter / 2;
        barLength_ = meter.Length();
        meterNumerator_ = meter.numerator;
        std::string text = "X:1\nT:Fuzz tune\nM:" + std::string(meter.text) + "\n";
        if (unitChoice != 0) text += "L:" + std::string(kUnitTexts[unitChoice]) + "\n";
        text += "K:" + std::string(key.text) + "\n";

        // A pickup of one or two beats (less an eighth, when such pickups are in), shorter
        // than the bar.
        std::vector<Part> parts;
        const uint8_t shape = in_.Byte();
        Bar pickup;
        const int pickupLength = (shape & 0x80) ? (1 + (shape >> 5) % 2) * kQuarter - (kPickupsOfPartBeats && (shape & 0x10) ? kQuarter / 2 : 0) : 0;
        if (pickupLength > 0 && pickupLength < barLength_ && !fourBeatBars_) pickup = MakeBar(pickupLength);
        const int partCount = 1 + shape % 4;
        for (int p = 0; p < partCount; ++p) {
            const uint8_t kind = in_.Byte();
            Part part;
            part.kind = static_cast<PartKind>(kind % 3);
            // A pickup opens plain music: a repeat after it would start at its barline.
            if (p == 0 && pickup.length > 0) part.kind = PartKind::Plain;
            // After a second ending, plain music, or a repeat joined to it by "::": where a
            // second ending that runs into a ":|" or ":|:" ends is not read alike everywhere.
            if (p > 0 && parts.back().kind == PartKind::Endings && !(kRepeatsAfterSecondEndings && (kind & 0x40)))
                part.kind = PartKind::Plain;
            // A repeated part after a repeat may leave out its "|:".
            part.withoutStart = kPartsWithoutStartAfterRepeats && (kind & 0x80) != 0;
            const int bars = 1 + (kind >> 2) % 4;
            for (int b = 0; b < bars; ++b) part.common.push_back(MakeBar(0, false, b + 1 < bars));
            if (part.kind == PartKind::Endings) {
                const int firstBars = 1 + (kind >> 4) % 2;
                for (int b = 0; b < firstBars; ++b) part.first.push_back(MakeBar(0, b == 0));
                const int secondBars = 1 + (kind >> 5) % firstBars;
                for (int b = 0; b < secondBars; ++b) part.second.push_back(MakeBar(0, b == 0));
            }
            parts.push_back(std::move(part));
        }

        // The body, with the bar lines between the parts.
        std::string body;
        const uint8_t style = in_.Byte();
        const auto put = [&](const Bar& bar) {
            // A meter line keeps off an empty line, which would end the tune.
            if (!bar.meterBefore.empty() && bar.meterBefore[0] == '\n' && (body.empty() || body.back() == '\n'))
                body += bar.meterBefore.substr(1);
            else
                body += bar.meterBefore;
            body += bar.text;
            if ((in_.Byte() & 7) == 0 && !bar.carriesTuplet) body += "\n";
        };
        if (pickup.length > 0) {
            put(pickup);
            body += " |";
        } else if (parts.front().kind == PartKind::Plain && (style & 1)) {
            body += "|";
        }
        for (size_t p = 0; p < parts.size(); ++p) {
            const Part& part = parts[p];
            const bool repeats = part.kind != PartKind::Plain;
            const bool previousRepeats = p > 0 && parts[p - 1].kind == PartKind::Repeat;
            const bool previousEndings = p > 0 && parts[p - 1].kind == PartKind::Endings;
            if (repeats) {
                // Opens with "|:", or shares its bar line with the repeat end before it.
                if (previousRepeats && kRepeatEndsWithoutStart && part.withoutStart) {
                    // A repeat end with no start: the repeat runs from the one before.
                    body += ":|";
                } else if (previousEndings) {
                    // After a second ending only "::" starts the repeat alone.
                    body += (style & 2) ? " :: " : "::";
                } else if (previousRepeats) {
                    static constexpr const char* kJoins[] = {"::", ":|:", ":| |:", " :: "};
                    body += kJoins[(style >> 1) % 4];
                } else if (kRepeatEndsWithoutStart && p == 0 && (style & 0x10)) {
                    // No "|:": the repeat runs from the tune's start.
                } else {
                    if (p > 0 && parts[p - 1].kind == PartKind::Plain) body.pop_back();  // its "|"
                    body += p > 0 ? "|:" : (style & 8) ? "|: " : "|:";
                }
            } else if (previousRepeats) {
                body += ":|";
            }
            for (size_t b = 0; b < part.common.size(); ++b) {
                put(part.common[b]);
                if (b + 1 < part.common.size()) body += " | ";
            }
            if (part.kind == PartKind::Endings) {
                static constexpr const char* kFirsts[] = {" |1 ", " |[1 ", " | [1 "};
                static constexpr const char* kSeconds[] = {" :|2 ", " :|[2 ", " :| [2 "};
                body += kFirsts[(style >> 3) % 3];
                for (size_t b = 0; b < part.first.size(); ++b) {
                    put(part.first[b]);
                    if (b + 1 < part.first.size()) body += " | ";
                }
                body += kSeconds[(style >> 5) % 3];
                for (size_t b = 0; b < part.second.size(); ++b) {
                    put(part.second[b]);
                    if (b + 1 < part.second.size()) body += " | ";
                }
                // The second ending closes at a double bar line or at the next repeat.
                if (p + 1 < parts.size() && parts[p + 1].kind == PartKind::Plain) body += (style & 0x80) ? " || " : " | ";
                else if (p + 1 < parts.size()) body += " ";
            } else if (part.kind == PartKind::Plain) {
                body += " |";
            }
        }
        // The end: a closing repeat end, or a final, double or plain bar line.
        const Part& last = parts.back();
        if (last.kind == PartKind::Repeat) {
            body += ":|";
        } else {
            while (!body.empty() && (body.back() == '|' || body.back() == ' ')) body.pop_back();
            static constexpr const char* kEnds[] = {" |]", " ||", " |", " |]"};
            body += kEnds[(style >> 6) % 4];
        }
        text += body + "\n";

        // Played: the pickup, then each part, its repeat unfolded.
        BuiltTune tune;
        tune.text = std::move(text);
        int at = 0;
        const auto play = [&](const std::vector<Bar>& bars) {
            for (const Bar& bar : bars) {
                for (TuneNote n : bar.notes) {
                    n.start += at;
                    tune.notes.push_back(n);
                }
                at += bar.length;
            }
        };
        if (pickup.length > 0) play({pickup});
        for (const Part& part : parts) {
            play(part.common);
            if (part.kind == PartKind::Repeat) play(part.common);
            if (part.kind == PartKind::Endings) {
                play(part.first);
                play(part.common);
                play(part.second);
            }
        }
        tune.length = at;
        // Played as written: each bar once, in the order of the text.
        std::vector<TuneNote> unfolded = std::move(tune.notes);
        tune.notes.clear();
        at = 0;
        if (pickup.length > 0) play({pickup});
        for (const Part& part : parts) {
            play(part.common);
            play(part.first);
            play(part.second);
        }
        tune.straight = std::move(tune.notes);
        tune.notes = std::move(unfolded);
        return tune;
    }

private:
    // A meter of the list; 4/4 for one whose bars are not of four beats where all must be.
    const Meter& MeterOf(int choice) const {
        const Meter& meter = kMeters[static_cast<size_t>(choice) % std::size(kMeters)];
        return fourBeatBars_ && meter.Length() != 4 * kQuarter ? kMeters[0] : meter;
    }

    // A bar of `length` (the meter's when 0), perhaps after a meter change (not where an ending
    // starts: its sign comes first).
    Bar MakeBar(int length = 0, bool opensEnding = false, bool mayCarryOut = false) {
        Bar bar;
        const uint8_t choice = in_.Byte();
        if (length == 0 && !opensEnding && pendingTuplet_.notes == 0 && (choice & 0x0F) == 0x0F) {
            const Meter& meter = MeterOf(choice >> 4);
            barLength_ = meter.Length();
            meterNumerator_ = meter.numerator;
            bar.meterBefore = (choice & 0x80) ? "[M:" + std::string(meter.text) + "] " : "\nM:" + std::string(meter.text) + "\n";
        }
        bar.length = length > 0 ? length : barLength_;
        // A bar longer than its meter by one to five eighths, a note starting where the meter
        // ends: the import bars it there when no meter is as long as the whole bar.
        int segmentEnd = bar.length;
        if (kLongBars && longBars_ && length == 0 && !opensEnding) {
            const uint8_t longer = in_.Byte();
            if ((longer & 7) == 7) bar.length += (1 + (longer >> 3) % 5) * kQuarter / 2;
        }
        carried_.clear();
        int at = 0;
        bool tied = false;  // the note before ends in a tie sign: this one has its key
        int tiedKey = 0;
        // The rest of a tuplet that ran over the bar line before.
        for (; pendingTuplet_.notes > 0; --pendingTuplet_.notes)
            TupletNote(bar, at, pendingTuplet_.written, pendingTuplet_.played);
        if (at > 0) bar.text += " ";
        while (at < bar.length) {
            if (at >= segmentEnd) segmentEnd = bar.length;
            const uint8_t what = in_.Byte();
            // A length that fits in the rest of the bar.
            const auto pickLength = [&](uint8_t b) {
                const int room = segmentEnd - at;
                int length = kThirtySecond * kLengths32[b % std::size(kLengths32)];
                while (length > room)
                    length = kThirtySecond * kLengths32[(b = static_cast<uint8_t>(b + 1)) % std::size(kLengths32)];
                return length;
            };
            if (!tied && (what & 7) == 7) {  // a rest
                const int length = pickLength(in_.Byte());
                bar.text += (what & 8) ? "x" : "z";
                bar.text += LengthText(length, unit_, what >> 4) + " ";
                at += length;
                continue;
            }
            if (!tied && (what & 7) == 6) {  // a chord: its tones sound together for its length
                const int count = 2 + (what >> 3) % 6;
                const int length = pickLength(in_.Byte());
                // The length after "]" or after the first tone (which gives the chord's), or both
                // (the first tone's times the one after "]"); the other tones may have lengths of
                // their own, which the chord does not take.
                const uint8_t form = in_.Byte();
                const int firstLength = (form & 1) && (form & 0x80) ? 2 * length : length;
                std::string chord = "[";
                const std::vector<int> keys = ChordTones(chord, count, [&](int i) {
                    if (i == 0 && (form & 1)) chord += LengthText(firstLength, unit_, form >> 2);
                    else if (i > 0 && (form & 2)) chord += LengthText(kThirtySecond * kLengths32[form % std::size(kLengths32)], unit_, 0);
                });
                chord += "]";
                if (!(form & 1)) chord += LengthText(length, unit_, form >> 2);
                else if (firstLength != length) chord += (form & 0x40) ? "/" : "/2";
                for (int key : keys) bar.notes.push_back({key, at, length});
                at += length;
                bar.text += chord + " ";
                continue;
            }
            if (kTuplets && !tied && (what & 7) == 5) {  // a tuplet of notes, rests and chords
                // (2, (3, (4 and (6, each p notes in the time of q, of eighths or sixteenths; (5
                // and (7 (in the time of 2, or 3 in a compound meter, or of 4 written) of notes
                // five or seven units long, so that every played length is of whole units.
                static constexpr int kCounts[][2] = {{3, 2}, {2, 3}, {4, 3}, {6, 2}, {5, 0}, {7, 0}};
                const uint8_t shape = in_.Byte();
                const size_t index = (shape & 0x10) ? 4 + ((shape >> 5) & 1) : (what >> 3) % 4;
                const int p = kCounts[index][0];
                int q = kCounts[index][1];
                if (q == 0) q = (what & 0x40) && (shape & 0x40) ? 4 : meterNumerator_ % 3 == 0 && meterNumerator_ > 3 ? 3 : 2;
                const int written = p >= 5 ? p * 3 : (what & 0x20) ? kQuarter / 4 : kQuarter / 2;
                const int played = written * q / p;
                if (written * q % p != 0) continue;
                // A tuplet longer than the rest of the bar runs on over its bar line into the
                // next bar, when one follows in the same part and the line ends on a note.
                int here = p;
                if (written * q > segmentEnd - at) {
                    const int room = segmentEnd - at;
                    if (!mayCarryOut || segmentEnd != bar.length || room % played != 0 || (shape & 0x80) == 0) continue;
                    here = room / played;
                    if ((p - here) * played > barLength_) continue;
                }
                bar.text += "(" + std::to_string(p) + ((what & 0x40) ? ":" + std::to_string(q) : std::string());
                for (int i = 0; i < here; ++i) TupletNote(bar, at, written, played);
                if (here < p) {
                    pendingTuplet_ = {p - here, written, played};
                    bar.carriesTuplet = true;
                    break;
                }
                bar.text += " ";
                continue;
            }
            const int length = pickLength(in_.Byte());
            // A note tied to the one before has its key: the same letter and octave, with the
            // sign that gives that key where the bar's accidentals would not.
            const int key = tied ? Spell(bar.text, tieLetter_, tieOctave_, tiedKey) : Pitch(bar.text);
            bar.text += LengthText(length, unit_, what >> 4);
            bar.notes.push_back({key, at, length});
            at += length;
            tied = (in_.Byte() & 3) == 0 && at < bar.length;
            tiedKey = key;
            if (tied) bar.text += "-";
            if (what & 0x80) bar.text += " ";
        }
        return bar;
    }

    // A tuplet's note written `written` long and played `played`: a note, a rest or a chord.
    void TupletNote(Bar& bar, int& at, int written, int played) {
        const uint8_t b = in_.Byte();
        if ((b & 7) == 7) {
            bar.text += "z";
        } else if ((b & 7) == 6) {
            bar.text += "[";
            for (int key : ChordTones(bar.text, 2 + (b >> 3) % 5, [](int) {})) bar.notes.push_back({key, at, played});
            bar.text += "]";
        } else {
            bar.notes.push_back({Pitch(bar.text), at, played});
        }
        bar.text += LengthText(written, unit_, 0);
        at += played;
    }

    // The tones of a chord of `count` written into `text`, `after(i)` called after the i-th: the
    // keys it plays, the first five distinct ones (a cell holds five; the import names the rest).
    template <typename After>
    std::vector<int> ChordTones(std::string& text, int count, After after) {
        std::vector<int> keys;
        for (int i = 0; i < count; ++i) {
            const int key = Pitch(text);
            after(i);
            if (std::find(keys.begin(), keys.end(), key) == keys.end() && keys.size() < 5) keys.push_back(key);
        }
        return keys;
    }

    // A note of any letter in the octaves from C, to b' (keys 48 to 95 before accidentals,
    // kept from 48 to 83), written into `text`; its key.
    int Pitch(std::string& text) {
        const uint8_t b = in_.Byte();
        const uint8_t signs = in_.Byte();
        const int letter = b % 7;
        int octave = (b / 7) % 3 - 1;  // -1: "C," … 1: "c"
        // Once a letter has an accidental in the bar, it keeps to that octave: whether a sign
        // holds for the letter's other octaves is left open.
        const auto held = carried_.find(letter);
        if (held != carried_.end()) octave = held->second.first;
        int accidental = 0;
        bool written = false;
        switch (signs % 24) {
            case 0: accidental = 1; written = true; break;
            case 1: accidental = -1; written = true; break;
            case 2: accidental = 0; written = true; break;
            case 3: accidental = (signs & 0x10) ? 2 : -2; written = true; break;
            default: break;
        }
        if (!written) {
            if (held != carried_.end()) accidental = held->second.second;
            else accidental = SignatureAlteration(sharps_, letter);
        }
        return Write(text, letter, octave, accidental, written);
    }

    // The note of `letter` in `octave` whose key is `key`.
    int Spell(std::string& text, int letter, int octave, int key) {
        const int natural = 60 + 12 * octave + kSteps[letter];
        const int accidental = key - natural;
        const auto held = carried_.find(letter);
        const int implied = held != carried_.end() ? held->second.second : SignatureAlteration(sharps_, letter);
        const bool written = accidental != implied;
        return Write(text, letter, octave, accidental, written);
    }

    int Write(std::string& text, int letter, int octave, int accidental, bool written) {
        if (written) {
            static constexpr const char* kSigns[] = {"__", "_", "=", "^", "^^"};
            text += kSigns[accidental + 2];
            carried_[letter] = {octave, accidental};
        }
        text += octave >= 1 ? static_cast<char>(kLetters[letter] - 'A' + 'a') : kLetters[letter];
        if (octave < 0) text += ",";
        if (octave > 1) text += "'";
        tieLetter_ = letter;
        tieOctave_ = octave;
        return 60 + 12 * octave + kSteps[letter] + accidental;
    }

    ByteStream& in_;
    bool fourBeatBars_ = false;
    bool longBars_ = false;
    int sharps_ = 0;
    int unit_ = kQuarter / 2;
    int barLength_ = 4 * kQuarter;
    int meterNumerator_ = 4;
    struct PendingTuplet {
        int notes = 0, written = 0, played = 0;
    } pendingTuplet_;
    std::map<int, std::pair<int, int>> carried_;  // letter: its octave and accidental in the bar
    int tieLetter_ = -1, tieOctave_ = 0;
};

}  // namespace tune_builder

// A tune; with `fourBeatBars`, every bar of it is of four beats (its meters 4/4, C or 2/2, no
// pickup); with `longBars`, some bars may be longer than their meter.
inline BuiltTune BuildTune(ByteStream& in, bool fourBeatBars = false, bool longBars = false) {
    return tune_builder::Builder(in, fourBeatBars, longBars).Build();
}

}  // namespace notarion::fuzz
