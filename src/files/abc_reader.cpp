#include "files/abc_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <system_error>
#include <utility>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/abc_meters.h"
#include "layout/systems.h"
#include "model/arc_marks.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/regular_file.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// The largest numerator or denominator a length may have; far beyond any written note.
constexpr int64_t kMaxLengthPart = 1 << 20;

AbcBeats Reduce(int64_t num, int64_t den) {
    const int64_t g = std::gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    return {num, den};
}

AbcBeats Add(AbcBeats a, AbcBeats b) {
    return Reduce(a.num * b.den + b.num * a.den, a.den * b.den);
}

bool IsNoteLetter(char16_t c) { return (c >= u'A' && c <= u'G') || (c >= u'a' && c <= u'g'); }

// Semitones of the natural notes above C.
int32_t LetterStep(char16_t upper) {
    switch (upper) {
        case u'C': return 0;
        case u'D': return 2;
        case u'E': return 4;
        case u'F': return 5;
        case u'G': return 7;
        case u'A': return 9;
        default: return 11;  // B
    }
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Sharps (+) or flats (−) of a key named by its tonic (with # or b) and an optional minor mode;
// empty when the name is none of the major and minor keys.
std::optional<int32_t> KeySignatureOfName(std::u16string_view text, bool& minor) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i == text.size()) return 0;  // K: alone is C major
    const std::u16string_view rest = text.substr(i);
    if (rest.substr(0, 4) == u"none") return 0;
    const char16_t tonic = Upper(rest[0]);
    if (tonic < u'A' || tonic > u'G') return std::nullopt;
    size_t j = 1;
    int32_t alter = 0;
    if (j < rest.size() && rest[j] == u'#') { alter = 1; ++j; }
    else if (j < rest.size() && rest[j] == u'b') { alter = -1; ++j; }
    while (j < rest.size() && rest[j] == u' ') ++j;
    std::u16string mode;
    while (j < rest.size() && rest[j] != u' ' && rest[j] != u'%') mode += Upper(rest[j++]);
    minor = false;
    if (mode == u"M" || mode == u"MIN" || mode == u"MINOR") minor = true;
    else if (!(mode.empty() || mode == u"MAJ" || mode == u"MAJOR")) return std::nullopt;
    // Fifths of the natural tonics in major: C 0, G 1, D 2, A 3, E 4, B 5, F −1.
    static const std::map<char16_t, int32_t> kFifths = {{u'C', 0}, {u'G', 1}, {u'D', 2}, {u'A', 3},
                                                        {u'E', 4}, {u'B', 5}, {u'F', -1}};
    int32_t fifths = kFifths.at(tonic) + 7 * alter - (minor ? 3 : 0);
    if (fifths < -7 || fifths > 7) return std::nullopt;
    return fifths;
}

// The key signature's alteration of a letter: sharps in the order F C G D A E B, flats the reverse.
int32_t SignatureAlteration(int32_t fifths, char16_t upper) {
    static const char16_t kSharpOrder[] = u"FCGDAEB";
    for (int32_t i = 0; i < 7; ++i) {
        if (fifths > 0 && i < fifths && kSharpOrder[i] == upper) return 1;
        if (fifths < 0 && i < -fifths && kSharpOrder[6 - i] == upper) return -1;
    }
    return 0;
}

// Reads a fraction "n/m" (either part optional) as ABC writes a meter or a unit; empty on a
// zero or missing denominator.
std::optional<AbcBeats> ReadFraction(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    int64_t num = 0, den = 0;
    bool any = false;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        num = num * 10 + (text[i++] - u'0');
        any = true;
        if (num > kMaxLengthPart) return std::nullopt;
    }
    if (!any || i >= text.size() || text[i] != u'/') return std::nullopt;
    ++i;
    any = false;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        den = den * 10 + (text[i++] - u'0');
        any = true;
        if (den > kMaxLengthPart) return std::nullopt;
    }
    if (!any || den == 0 || num == 0) return std::nullopt;
    return Reduce(num, den);
}

// The numerator and denominator of a fraction ReadFraction accepted, as written (6/8 stays 6/8).
void WrittenFraction(std::u16string_view text, int64_t& numerator, int64_t& denominator) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    numerator = denominator = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') numerator = numerator * 10 + (text[i++] - u'0');
    ++i;  // the slash
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') denominator = denominator * 10 + (text[i++] - u'0');
}

class Parser {
public:
    explicit Parser(AbcTune& tune) : tune_(tune) {}

    void Line(std::u16string_view text, int32_t number) {
        lineNumber_ = number;
        if (tune_.problem != AbcProblem::None) return;
        if (finished_) {
            // Text after the tune is not read; a further tune is named as left out.
            if (text.substr(0, 2) == u"X:") Skip(u"X:");
            return;
        }
        // An empty line ends the tune once it has begun (a line holding only a comment is not
        // empty); before its X: and K: it separates a file's header from the tune.
        if (IsBlankLine(text)) {
            finished_ = sawX_ || inBody_;
            return;
        }
        // A comment runs to the end of the line.
        if (const size_t pc = text.find(u'%'); pc != std::u16string_view::npos) text = text.substr(0, pc);
        while (!text.empty() && (text.back() == u'\r' || text.back() == u' ' || text.back() == u'\t'))
            text.remove_suffix(1);
        if (text.empty()) return;
        if (text.size() >= 2 && text[1] == u':' && IsFieldLetter(text[0])) {
            Field(text[0], text.substr(2));
            return;
        }
        if (text.substr(0, 3) == u"[V:") {
            const size_t close = text.find(u']');
            if (close == std::u16string_view::npos) return;
            SetVoice(text.substr(3, close - 3));
            inBody_ = true;
            if (voiceOne_) Music(text.substr(close + 1));
            return;
        }
        if (inBody_ && voiceOne_) Music(text);
    }

    void Finish() {
        if (tuplet_.left > 0) CloseTuplet();
        if (tune_.problem == AbcProblem::None && tune_.notes.empty()) tune_.problem = AbcProblem::NoNotes;
        if (tune_.problem == AbcProblem::None) ResolveEndings();
        if (tune_.problem == AbcProblem::None) StartRepeatsAtPartEnds();
        if (tune_.problem != AbcProblem::None || !tune_.bars.empty()) return;
        // A tune without bar lines is barred by its meter: a bar line after each whole measure.
        if (tune_.meterDenominator == 0) {
            tune_.meterNumerator = 4;
            tune_.meterDenominator = 4;
        }
        for (AbcBeats at = MeasureAt({0, 1}); !Less(time_, at); at = Add(at, MeasureAt(at))) {
            if (tune_.bars.size() >= kMaxAbcNotes) return Fail(AbcProblem::TooLong);
            tune_.bars.push_back(at);
            tune_.barRepeats.emplace_back();
        }
    }

    static bool Less(AbcBeats a, AbcBeats b) { return a.num * b.den < b.num * a.den; }

private:
    // Beats of a measure of the meter in force at a time of the tune.
    AbcBeats MeasureAt(AbcBeats at) const {
        AbcBeats measure = tune_.meter;
        for (const AbcTune::MeterChange& change : tune_.meterChanges)
            if (!Less(at, change.at)) measure = Reduce(4 * int64_t{change.numerator}, change.denominator);
        return measure;
    }

    static bool IsFieldLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

    static bool IsBlankLine(std::u16string_view text) {
        return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; });
    }

    void Skip(std::u16string name) {
        for (const auto& s : tune_.skipped)
            if (s == name) return;
        tune_.skipped.push_back(std::move(name));
    }

    void Fail(AbcProblem problem) {
        if (tune_.problem != AbcProblem::None) return;
        tune_.problem = problem;
        tune_.problemLine = lineNumber_;
    }

    void SetVoice(std::u16string_view id) {
        size_t i = 0;
        while (i < id.size() && id[i] == u' ') ++i;
        size_t j = i;
        while (j < id.size() && id[j] != u' ' && id[j] != u']') ++j;
        const std::u16string name(id.substr(i, j - i));
        if (firstVoice_.empty()) firstVoice_ = name;
        voiceOne_ = name == u"1" || name == firstVoice_;
        if (!voiceOne_) Skip(u"V:" + name);
    }

    void Field(char16_t letter, std::u16string_view value) {
        switch (letter) {
            case u'X':
                if (sawX_) finished_ = true;  // a second tune: only the first is read
                if (sawX_) Skip(u"X:");
                sawX_ = true;
                break;
            case u'T':
                if (tune_.title.empty()) {
                    size_t i = 0;
                    while (i < value.size() && value[i] == u' ') ++i;
                    tune_.title = std::u16string(value.substr(i));
                }
                break;
            case u'M': Meter(value); break;
            case u'L': {
                const auto unit = ReadFraction(value);
                if (!unit) return Fail(AbcProblem::BadUnit);
                unit_ = *unit;
                unitSet_ = true;
                break;
            }
            case u'Q': Tempo(value); break;
            case u'K': {
                bool minor = false;
                const auto fifths = KeySignatureOfName(value, minor);
                if (!fifths) {
                    Skip(u"K:" + std::u16string(value));
                } else {
                    signature_ = *fifths;
                    if (!inBody_) {
                        tune_.keySignature = *fifths;
                        tune_.minor = minor;
                    }
                }
                inBody_ = true;
                barAccidentals_.clear();
                break;
            }
            case u'V': SetVoice(value); break;
            case u'w': case u'W': case u'C': case u'O': case u'R': case u'N': case u'Z':
            case u'S': case u'H': case u'B': case u'D': case u'F': case u'G': case u'A':
            case u'I': case u'%':
                break;  // information that changes no note
            default: Skip(std::u16string(1, letter) + u":"); break;
        }
    }

    void Meter(std::u16string_view value) {
        size_t i = 0;
        while (i < value.size() && value[i] == u' ') ++i;
        AbcBeats meter{1, 1};
        int64_t numerator = 4, denominator = 4;  // as written: a fraction is not reduced
        if (value.substr(i, 2) == u"C|") {
            meter = {1, 1};
            numerator = denominator = 2;
        } else if (value.substr(i, 1) == u"C") {
            meter = {1, 1};
        } else if (auto m = ReadFraction(value.substr(i))) {
            meter = *m;
            WrittenFraction(value.substr(i), numerator, denominator);
        } else {
            return;
        }
        meterNumerator_ = numerator;
        if (inBody_ && time_.num != 0) return BodyMeter(numerator, denominator);
        tune_.meter = Reduce(4 * meter.num, meter.den);
        tune_.meterNumerator = static_cast<int32_t>(numerator);
        tune_.meterDenominator = static_cast<int32_t>(denominator);
        // The default unit: an eighth, or a sixteenth under a meter below 3/4; it is the header's
        // meter that sets it.
        if (!unitSet_ && !inBody_) unit_ = meter.num * 4 < meter.den * 3 ? AbcBeats{1, 16} : AbcBeats{1, 8};
    }

    // A meter change after some music: it holds from the present time (a later change at the
    // same time takes its place).
    void BodyMeter(int64_t numerator, int64_t denominator) {
        if (!tune_.meterChanges.empty() && !Less(tune_.meterChanges.back().at, time_)) tune_.meterChanges.pop_back();
        tune_.meterChanges.push_back({time_, static_cast<int32_t>(numerator), static_cast<int32_t>(denominator)});
    }

    void Tempo(std::u16string_view value) {
        const size_t eq = value.find(u'=');
        std::u16string_view number = eq == std::u16string_view::npos ? value : value.substr(eq + 1);
        AbcBeats beat{1, 4};
        if (eq != std::u16string_view::npos)
            if (auto b = ReadFraction(value.substr(0, eq))) beat = *b;
        double bpm = 0;
        for (char16_t c : number) {
            if (c == u' ') continue;
            if (c < u'0' || c > u'9') break;
            bpm = bpm * 10 + (c - u'0');
            if (bpm > 10000) break;
        }
        tune_.tempo = bpm * 4.0 * static_cast<double>(beat.num) / static_cast<double>(beat.den);
    }

    // Reads digits at i (at most kMaxLengthPart); empty when there are none; fails on overflow.
    std::optional<int64_t> Digits(std::u16string_view s, size_t& i) {
        if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return std::nullopt;
        int64_t v = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            v = v * 10 + (s[i++] - u'0');
            if (v > kMaxLengthPart) {
                while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
                Fail(AbcProblem::BadLength);
                return int64_t{1};
            }
        }
        return v;
    }

    // The length suffix at i: n, /, //, /n, n/m, as a multiple of the unit.
    std::optional<AbcBeats> Length(std::u16string_view s, size_t& i) {
        int64_t num = 1, den = 1;
        if (auto n = Digits(s, i)) num = *n;
        while (i < s.size() && s[i] == u'/') {
            ++i;
            if (auto d = Digits(s, i)) {
                den *= *d;
            } else {
                den *= 2;
            }
            if (den == 0 || den > kMaxLengthPart) {
                Fail(AbcProblem::BadLength);
                return std::nullopt;
            }
        }
        if (num == 0) {
            Fail(AbcProblem::BadLength);
            return std::nullopt;
        }
        // In beats: 4 quarter notes to the whole note.
        return Reduce(4 * num * unit_.num, den * unit_.den);
    }

    void Music(std::u16string_view s) {
        size_t i = 0;
        while (i < s.size() && tune_.problem == AbcProblem::None) {
            const char16_t c = s[i];
            if (c == u' ' || c == u'\t' || c == u'`') { ++i; continue; }
            if (c == u'|' || c == u']' || c == u':') {
                // A bar line with its signs: colons before its first stroke end a repeat, colons
                // after its last start one, and "::" alone does both.
                const size_t from = i;
                bool bar = false, ends = false, starts = false;
                for (; i < s.size() && (s[i] == u'|' || s[i] == u']' || s[i] == u':'); ++i) {
                    if (s[i] == u'|') {
                        bar = true;
                        starts = false;
                    } else if (s[i] == u':') {
                        (bar ? starts : ends) = true;
                    }
                }
                if (!bar && ends) {
                    // Colons without a stroke: "::" ends a repeat and starts one; any other (a
                    // lone colon, as in the tuplet form "(3:2:3") is no bar line.
                    if (i - from != 2 || s.substr(from, 2) != u"::") {
                        Skip(u":");
                        continue;
                    }
                    starts = true;
                }
                // A "]" alone closes a chord: the bar's accidentals hold past it.
                if (!bar && !ends) continue;
                barAccidentals_.clear();
                BarLine(ends, starts);
                if (bar) AfterBarLine(s, i);
                continue;
            }
            if (c == u'[' && i + 1 < s.size() && IsDigit(s[i + 1])) { ++i; EndingSign(s, i); continue; }
            if (c == u'[' && i + 1 < s.size() && s[i + 1] == u'|') { ++i; continue; }
            if (c == u'[' && i + 2 < s.size() && IsFieldLetter(s[i + 1]) && s[i + 2] == u':') {
                // An inline field such as [K:D] or [L:1/16].
                const size_t close = s.find(u']', i);
                const size_t end = close == std::u16string_view::npos ? s.size() : close;
                if (s[i + 1] == u'V') SetVoice(s.substr(i + 3, end - i - 3));
                else Field(s[i + 1], s.substr(i + 3, end - i - 3));
                i = close == std::u16string_view::npos ? s.size() : close + 1;
                if (!voiceOne_) return;
                continue;
            }
            if (c == u'(' && i + 1 < s.size() && s[i + 1] >= u'0' && s[i + 1] <= u'9') {
                // A tuplet sign, "(p", "(p:q" or "(p:q:r": its colons are no bar line.
                TupletSign(s, i);
                continue;
            }
            if (c == u'[' && i + 1 < s.size() && StartsTone(s[i + 1])) {
                Chord(s, i);
                continue;
            }
            if (c == u'{') {  // grace notes are not entered
                const size_t close = s.find(u'}', i);
                Skip(u"{…}");
                i = close == std::u16string_view::npos ? s.size() : close + 1;
                continue;
            }
            if (c == u'"') {  // chord symbols and annotations
                const size_t close = s.find(u'"', i + 1);
                Skip(u"\"…\"");
                i = close == std::u16string_view::npos ? s.size() : close + 1;
                continue;
            }
            if (c == u'!' || c == u'+') {  // decorations
                const size_t close = s.find(c, i + 1);
                Skip(std::u16string(1, c) + u"…" + std::u16string(1, c));
                i = close == std::u16string_view::npos ? s.size() : close + 1;
                continue;
            }
            if (c == u'^' || c == u'_' || c == u'=' || IsNoteLetter(c) || c == u'z' || c == u'x') {
                Note(s, i);
                continue;
            }
            Skip(std::u16string(1, c));
            ++i;
        }
    }

    // A bar line at the present time; one after no music, or at the time of the last, adds none
    // but its repeat signs (a repeat start before any music starts it with the tune).
    void BarLine(bool endsRepeat = false, bool startsRepeat = false) {
        if (time_.num == 0) {
            tune_.repeatFromStart = tune_.repeatFromStart || startsRepeat;
            return;
        }
        if (!tune_.bars.empty() && !Less(tune_.bars.back(), time_)) {
            tune_.barRepeats.back().ends = tune_.barRepeats.back().ends || endsRepeat;
            tune_.barRepeats.back().starts = tune_.barRepeats.back().starts || startsRepeat;
            return;
        }
        if (tune_.bars.size() >= kMaxAbcNotes) return Fail(AbcProblem::TooLong);
        tune_.bars.push_back(time_);
        tune_.barRepeats.push_back({endsRepeat, startsRepeat});
    }

    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    // After the bar line that ends at i: a double or thick bar line ("||", "|]", "[|") closes a
    // second ending as a repeat sign does, and digits right after the bar line are an ending
    // sign ("|1", ":|2").
    void AfterBarLine(std::u16string_view s, size_t& i) {
        size_t from = i;
        while (from > 0 && (s[from - 1] == u'|' || s[from - 1] == u']' || s[from - 1] == u':')) --from;
        const std::u16string_view signs = s.substr(from, i - from);
        // A "]" before the first stroke closes a chord, not the bar line.
        const bool thick = std::count(signs.begin(), signs.end(), u'|') >= 2 ||
                           signs.find(u']', signs.find(u'|')) != std::u16string_view::npos ||
                           (from > 0 && s[from - 1] == u'[');
        if (thick && time_.num != 0) sectionBars_.push_back(time_);
        if (i < s.size() && IsDigit(s[i])) EndingSign(s, i);
    }

    // The ending sign at i (its numbers: digits, commas and hyphens), at the present time.
    void EndingSign(std::u16string_view s, size_t& i) {
        std::u16string numbers;
        while (i < s.size() && (IsDigit(s[i]) || s[i] == u',' || s[i] == u'-')) numbers += s[i++];
        if (endingSigns_.size() < kMaxAbcNotes) endingSigns_.push_back({std::move(numbers), time_});
    }

    // The index of the first bar line after `at` that ends a repeat, or -1.
    int32_t RepeatEndAfter(AbcBeats at) const {
        for (size_t b = 0; b < tune_.bars.size(); ++b)
            if (Less(at, tune_.bars[b]) && tune_.barRepeats[b].ends) return static_cast<int32_t>(b);
        return -1;
    }

    // True when the bar line closes a part: it carries a repeat sign or is double or thick.
    bool ClosesPart(size_t bar) const {
        if (tune_.barRepeats[bar].ends || tune_.barRepeats[bar].starts) return true;
        const AbcBeats at = tune_.bars[bar];
        return std::any_of(sectionBars_.begin(), sectionBars_.end(),
                           [&](AbcBeats b) { return !Less(b, at) && !Less(at, b); });
    }

    // Turns the ending signs into the endings the score holds. The signs of one repeat are a
    // first ending and each sign standing at the repeat end that closes the one before it. The
    // score holds a first ending that runs to its repeat end, alone or followed there by a second
    // ending, which runs to the next bar line that closes a part, but over no more bars than the
    // first ending (to the tune's end when no bar line comes). The signs of any other repeat are
    // named as skipped and play as they did before endings were read: as plain music.
    void ResolveEndings() {
        const auto& signs = endingSigns_;
        for (size_t k = 0; k < signs.size();) {
            size_t end = k + 1;
            while (end < signs.size() && signs[end].numbers != u"1") {
                const int32_t close = RepeatEndAfter(signs[end - 1].at);
                const AbcBeats at = signs[end].at;
                if (close < 0 || Less(tune_.bars[close], at) || Less(at, tune_.bars[close])) break;
                ++end;
            }
            const int32_t firstClose = RepeatEndAfter(signs[k].at);
            const bool holds = signs[k].numbers == u"1" && firstClose >= 0 &&
                               (end - k == 1 || (end - k == 2 && signs[k + 1].numbers == u"2"));
            if (!holds) {
                for (size_t j = k; j < end; ++j) Skip(u"[" + signs[j].numbers);
                k = end;
                continue;
            }
            tune_.endings.push_back({1, signs[k].at, firstClose});
            if (end - k == 2) {
                int32_t firstBars = 0;
                for (int32_t b = firstClose; b >= 0 && Less(signs[k].at, tune_.bars[b]); --b) ++firstBars;
                int32_t close = -1;
                for (size_t b = static_cast<size_t>(firstClose) + 1, n = 1; b < tune_.bars.size(); ++b, ++n)
                    if (ClosesPart(b) || static_cast<int32_t>(n) >= firstBars) {
                        close = static_cast<int32_t>(b);
                        break;
                    }
                tune_.endings.push_back({2, signs[k + 1].at, close});
            }
            k = end;
        }
    }

    // A ":|" that another repeat end follows with no "|:" between (a tune of parts that each end
    // in ":|", the next part's "|:" left out) starts the next part's repeat as well: the next
    // repeat end goes back to it, not to the tune's start, as abc2midi plays it. That repeat end
    // may be a "::", which ends the next part's repeat before it starts another (|:A:|B::C:|
    // plays A A B B C C). A first ending's repeat end is left as it is: abc2midi goes back to the
    // tune's start from a ":|" after it. Before that, a "::" after a second ending with no "|:"
    // between only starts a repeat: the repeat the ending closed is played, and abc2midi reads
    // the "::" as the next part's "|:" (A|1 B:|2 C::D:| plays A B A C D D).
    void StartRepeatsAtPartEnds() {
        for (size_t b = 0; b < tune_.barRepeats.size(); ++b) {
            AbcTune::BarRepeats& repeats = tune_.barRepeats[b];
            if (repeats.ends && repeats.starts && FollowsSecondEnding(b)) repeats.ends = false;
        }
        for (size_t b = 0; b < tune_.barRepeats.size(); ++b) {
            AbcTune::BarRepeats& repeats = tune_.barRepeats[b];
            if (!repeats.ends || repeats.starts) continue;
            const bool closesEnding = std::any_of(tune_.endings.begin(), tune_.endings.end(), [b](const AbcTune::Ending& e) {
                return e.number == 1 && e.closingBar == static_cast<int32_t>(b);
            });
            if (closesEnding) continue;
            for (size_t next = b + 1; next < tune_.barRepeats.size(); ++next) {
                if (tune_.barRepeats[next].ends) {
                    repeats.starts = true;
                    break;
                }
                if (tune_.barRepeats[next].starts) break;
            }
        }
    }

    // True when a second ending's sign stands before bar line `bar` with no bar line that starts
    // a repeat between.
    bool FollowsSecondEnding(size_t bar) const {
        const AbcBeats at = tune_.bars[bar];
        for (const AbcTune::Ending& ending : tune_.endings) {
            if (ending.number != 2 || !Less(ending.from, at)) continue;
            bool started = false;
            for (size_t b = 0; b < bar && !started; ++b)
                started = tune_.barRepeats[b].starts && Less(ending.from, tune_.bars[b]);
            if (!started) return true;
        }
        return false;
    }

    // A note, a rest or a tone of a chord at i, with its accidentals and octave signs (not its
    // length): its key, or kEntryRestKey for a rest; empty when i holds none (the signs before
    // are skipped) or the key is out of range.
    std::optional<int32_t> Tone(std::u16string_view s, size_t& i) {
        int32_t accidental = 0;
        bool explicitSign = false;
        while (i < s.size() && (s[i] == u'^' || s[i] == u'_' || s[i] == u'=')) {
            explicitSign = true;
            if (s[i] == u'^') accidental = accidental > 0 ? accidental + 1 : 1;
            else if (s[i] == u'_') accidental = accidental < 0 ? accidental - 1 : -1;
            else accidental = 0;
            ++i;
        }
        if (i >= s.size() || !(IsNoteLetter(s[i]) || s[i] == u'z' || s[i] == u'x')) {
            Skip(u"^_=");
            return std::nullopt;
        }
        const char16_t letter = s[i++];
        if (letter == u'z' || letter == u'x') {
            if (explicitSign) Skip(u"^_=");
            return kEntryRestKey;
        }
        const char16_t upper = Upper(letter);
        int64_t key = 60 + LetterStep(upper) + (letter >= u'a' ? 12 : 0);
        while (i < s.size() && (s[i] == u',' || s[i] == u'\'')) {
            key += s[i] == u',' ? -12 : 12;
            ++i;
            if (key < -1000 || key > 1000) key = key < 0 ? -1000 : 1000;
        }
        const int64_t natural = key;  // accidentals hold for this letter in this octave
        if (explicitSign) barAccidentals_[natural] = accidental;
        const auto carried = barAccidentals_.find(natural);
        key += carried != barAccidentals_.end() ? carried->second : SignatureAlteration(signature_, upper);
        if (key < 0 || key > 127) {
            Fail(AbcProblem::KeyOutOfRange);
            return std::nullopt;
        }
        return static_cast<int32_t>(key);
    }

    static bool StartsTone(char16_t c) {
        return c == u'^' || c == u'_' || c == u'=' || IsNoteLetter(c) || c == u'z' || c == u'x';
    }

    void Note(std::u16string_view s, size_t& i) {
        const auto key = Tone(s, i);
        if (!key) return;
        const auto length = Length(s, i);
        if (!length) return;
        AddNote(*key, {}, *length);
    }

    // A chord "[CEG]" at i: its tones sound together for the length of its first tone, times the
    // length after its "]", as abc2midi plays it. A tone written twice sounds once; the tones
    // past the ones a cell holds are left out and named. A rest in a chord is skipped (a chord of
    // rests alone is a rest).
    void Chord(std::u16string_view s, size_t& i) {
        const size_t open = i++;
        std::vector<int32_t> keys;
        std::optional<AbcBeats> first;
        bool rest = false;
        while (i < s.size() && s[i] != u']' && tune_.problem == AbcProblem::None) {
            if (!StartsTone(s[i])) {
                if (s[i] != u' ') Skip(std::u16string(1, s[i]));
                ++i;
                continue;
            }
            const size_t from = i;
            const auto key = Tone(s, i);
            if (!key) continue;
            const auto length = Length(s, i);
            if (!length) return;
            if (!first) first = *length;
            if (*key == kEntryRestKey) {
                rest = true;
                continue;
            }
            if (std::find(keys.begin(), keys.end(), *key) != keys.end()) continue;
            if (keys.size() >= kMaxAbcChordTones) {
                if (tune_.tonesLeftOut.size() < kMaxAbcNotes)
                    tune_.tonesLeftOut.push_back(std::u16string(s.substr(from, i - from)) + LineText());
                continue;
            }
            keys.push_back(*key);
        }
        if (tune_.problem != AbcProblem::None) return;
        if (i >= s.size()) {  // no "]": the chord's tones stand as they were read
            Skip(u"[");
        } else {
            ++i;
        }
        if (!first || (keys.empty() && !rest)) {
            if (i - open > 1 && !first) Skip(u"[]");
            return;
        }
        // The length after "]" multiplies the first tone's.
        const auto factor = Length(s, i);
        if (!factor) return;
        const AbcBeats length = Reduce(first->num * factor->num * unit_.den, first->den * factor->den * 4 * unit_.num);
        std::sort(keys.begin(), keys.end());
        const int32_t lowest = keys.empty() ? kEntryRestKey : keys.front();
        if (!keys.empty()) keys.erase(keys.begin());
        AddNote(lowest, std::move(keys), length);
    }

    std::u16string LineText() const {
        const std::string digits = std::to_string(lineNumber_);
        return u"（第" + std::u16string(digits.begin(), digits.end()) + u"行）";
    }

    // A note (or chord, or rest) of `length` at the present time; inside a tuplet its length
    // takes the tuplet's factor.
    void AddNote(int32_t key, std::vector<int32_t> chord, AbcBeats length) {
        if (tuplet_.left > 0) length = Reduce(length.num * tuplet_.inTimeOf, length.den * tuplet_.count);
        AbcNote note;
        note.line = lineNumber_;
        note.key = key;
        note.chord = std::move(chord);
        note.onset = time_;
        note.length = length;
        note.written = length;
        time_ = Add(time_, length);
        if (time_.den > kMaxLengthPart || time_.num > kMaxLengthPart * kMaxLengthPart || length.den > kMaxLengthPart)
            return Fail(AbcProblem::BadLength);
        if (tune_.notes.size() >= kMaxAbcNotes) return Fail(AbcProblem::TooLong);
        tune_.notes.push_back(std::move(note));
        if (tuplet_.left > 0 && --tuplet_.left == 0) CloseTuplet();
    }

    // A tuplet sign "(p", "(p:q" or "(p:q:r" at i: the next r notes (p when r is left out), a
    // chord counting as one, play p in the time of q (for q left out: 3 for p 2, 4 and 8, 2 for
    // p 3 and 6, and for p 5, 7 and 9 3 in a compound meter, else 2, as abc2midi reads it).
    void TupletSign(std::u16string_view s, size_t& i) {
        const size_t from = i++;
        int64_t parts[3] = {0, 0, 0};
        for (int part = 0; part < 3; ++part) {
            if (part > 0) {
                if (i >= s.size() || s[i] != u':') break;
                ++i;
            }
            while (i < s.size() && IsDigit(s[i])) parts[part] = std::min<int64_t>(parts[part] * 10 + (s[i++] - u'0'), 100);
        }
        const std::u16string sign(s.substr(from, i - from));
        if (tuplet_.left > 0) CloseTuplet();
        const int64_t p = parts[0];
        if (p < 2 || p > 9) return Skip(sign);
        const bool compound = meterNumerator_ % 3 == 0 && meterNumerator_ > 3;
        int64_t q = parts[1];
        if (q == 0) q = p == 3 || p == 6 ? 2 : p == 2 || p == 4 || p == 8 ? 3 : compound ? 3 : 2;
        const int64_t r = parts[2] == 0 ? p : parts[2];
        tuplet_ = {p, q, r, tune_.notes.size(), time_, sign};
    }

    // Writes the tuplet's notes under the score's tuplet bracket, which plays the cells it spans
    // (2 to 7 of them) at a factor of its own: each note written at the length the factor turns
    // into the one it sounds. Where no bracket can, the notes are written at the lengths they
    // sound, and where those cannot be written either, straight, at the length written before
    // the tuplet's factor, as earlier versions read every tuplet (the music after it moves by
    // the difference); both are named.
    void CloseTuplet() {
        const Tuplet t = tuplet_;
        tuplet_.left = 0;
        const size_t first = t.firstNote, last = tune_.notes.size();
        if (first >= last) return;
        const int64_t n = static_cast<int64_t>(last - first);
        static constexpr AbcBeats kBracketFactor[8] = {{1, 1}, {1, 1}, {3, 2}, {2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};
        const auto writable = [](AbcBeats length) {
            return (length.num * kTicksPerBeat) % length.den == 0 && SpellLength(length.num * kTicksPerBeat / length.den);
        };
        // A bracket spans the cells of one measure: a tuplet that runs on over a bar line is
        // written at the lengths it sounds.
        const bool overBarLine = std::any_of(tune_.bars.begin(), tune_.bars.end(),
                                             [&](const AbcBeats& bar) { return Less(t.start, bar) && Less(bar, time_); });
        bool bracket = n >= 2 && n <= 7 && !overBarLine;
        bool sounding = true;
        for (size_t k = first; k < last; ++k) {
            const AbcBeats length = tune_.notes[k].length;
            const AbcBeats factor = bracket ? kBracketFactor[n] : AbcBeats{1, 1};
            bracket = bracket && writable(Reduce(length.num * factor.den, length.den * factor.num));
            sounding = sounding && writable(length);
        }
        if (bracket) {
            for (size_t k = first; k < last; ++k) {
                AbcNote& note = tune_.notes[k];
                note.written = Reduce(note.length.num * kBracketFactor[n].den, note.length.den * kBracketFactor[n].num);
            }
            tune_.notes[first].tupletCount = static_cast<int32_t>(n);
            tune_.notes[last - 1].tupletEnd = true;
            return;
        }
        Skip(t.sign);
        if (sounding) return;
        // Straight: the tuplet's time stretches by p/q, and everything after it moves.
        const auto stretch = [&t](AbcBeats at) {
            if (!Less(t.start, at)) return at;
            const AbcBeats into = Reduce((at.num * t.start.den - t.start.num * at.den) * t.count, at.den * t.start.den * t.inTimeOf);
            return Add(t.start, into);
        };
        const AbcBeats end = time_;
        const AbcBeats newEnd = stretch(end);
        const AbcBeats delta = Reduce(newEnd.num * end.den - end.num * newEnd.den, newEnd.den * end.den);
        const auto move = [&](AbcBeats at) { return Less(end, at) ? Add(at, delta) : stretch(at); };
        for (size_t k = first; k < last; ++k) {
            AbcNote& note = tune_.notes[k];
            note.onset = stretch(note.onset);
            note.length = note.written = Reduce(note.length.num * t.count, note.length.den * t.inTimeOf);
        }
        for (AbcBeats& bar : tune_.bars) bar = move(bar);
        for (AbcTune::MeterChange& change : tune_.meterChanges) change.at = move(change.at);
        for (EndingSignAt& sign : endingSigns_) sign.at = move(sign.at);
        for (AbcBeats& bar : sectionBars_) bar = move(bar);
        time_ = newEnd;
    }

    AbcTune& tune_;
    int32_t lineNumber_ = 0;
    bool finished_ = false;
    bool sawX_ = false;
    bool inBody_ = false;
    bool voiceOne_ = true;
    std::u16string firstVoice_;
    bool unitSet_ = false;
    AbcBeats unit_{1, 8};
    int32_t signature_ = 0;
    AbcBeats time_{0, 1};
    std::map<int64_t, int32_t> barAccidentals_;
    // Ending signs as read, and the onsets of double and thick bar lines.
    struct EndingSignAt {
        std::u16string numbers;
        AbcBeats at;
    };
    std::vector<EndingSignAt> endingSigns_;
    std::vector<AbcBeats> sectionBars_;
    // The tuplet being read: p notes in the time of q, over `left` more notes, from the note
    // `firstNote` at `start`.
    struct Tuplet {
        int64_t count = 0, inTimeOf = 0, left = 0;
        size_t firstNote = 0;
        AbcBeats start;
        std::u16string sign;
    };
    Tuplet tuplet_;
    int64_t meterNumerator_ = 4;  // of the meter in force, for a tuplet's default
};

std::u16string LineSuffix(int32_t line) {
    if (line <= 0) return {};
    const std::string digits = std::to_string(line);
    return u"（第" + std::u16string(digits.begin(), digits.end()) + u"行）";
}

void ShowAbcProblem(const AbcTune& tune) { ShowMessage(AbcProblemMessage(tune), {}, MsgIcon::Warning); }

// Names the tune's bars (numbered from 1) that play in the score's meter rather than their own.
std::u16string KeptBarsText(const std::vector<int32_t>& bars) {
    std::u16string text = gMsgAbcBarsKeepScoreMeter;
    for (size_t i = 0; i < bars.size(); ++i) {
        const std::string digits = std::to_string(bars[i]);
        text += (i == 0 ? u"" : u"  ") + std::u16string(digits.begin(), digits.end());
    }
    return text;
}

bool BeatsLess(AbcBeats a, AbcBeats b) { return a.num * b.den < b.num * a.den; }

std::u16string NumberText(int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Names the tune's bars (numbered from 1) that were barred into measures the score holds.
std::u16string BarredBarsText(const std::vector<int32_t>& bars) {
    std::u16string text = gMsgAbcBarsBarredAnew;
    for (size_t i = 0; i < bars.size(); ++i) text += (i == 0 ? u"" : u"  ") + NumberText(bars[i]);
    return text;
}

// Names the notes that do not sound in the measures of `overfull` (numbered from 1 as the tune is
// barred now, each with the meter it keeps): those that start at or past that meter's end, which
// the score plays no further than. Each bar of the tune, by its number (from 1, as the tune is
// written, `barOfMeasure` giving the bar of each measure), is followed by the places of its silent
// notes among its notes and rests (from 1), a run of them joined by "-": "1(9-17)". Empty when
// no note is silent (only rests start past the end).
std::u16string SilentNotesText(const AbcTune& tune, const std::vector<int32_t>& barOfMeasure,
                               const std::vector<std::pair<int32_t, AbcMeter>>& overfull) {
    const auto startOf = [&tune](size_t measure) { return measure == 0 ? AbcBeats{0, 1} : tune.bars[measure - 1]; };
    std::map<int32_t, std::vector<int32_t>> silent;  // bar of the tune: places of its silent notes
    for (const auto& [number, meter] : overfull) {
        const size_t measure = static_cast<size_t>(number - 1);
        if (measure >= barOfMeasure.size()) continue;
        const int32_t bar = barOfMeasure[measure];
        size_t first = measure;
        while (first > 0 && barOfMeasure[first - 1] == bar) --first;
        const AbcBeats barStart = startOf(first);
        const AbcBeats limit = Add(startOf(measure), AbcBeats{int64_t{4} * meter.first, meter.second});
        const bool closed = measure < tune.bars.size();
        int32_t place = 0;
        for (const AbcNote& note : tune.notes) {
            if (BeatsLess(note.onset, barStart)) continue;
            if (closed && !BeatsLess(note.onset, tune.bars[measure])) break;
            ++place;
            if (note.key != kEntryRestKey && !BeatsLess(note.onset, limit)) silent[bar + 1].push_back(place);
        }
    }
    std::u16string text;
    for (const auto& [bar, places] : silent) {
        if (places.empty()) continue;
        text += (text.empty() ? u"" : u"  ") + NumberText(bar) + u"(";
        for (size_t i = 0; i < places.size();) {
            size_t j = i;
            while (j + 1 < places.size() && places[j + 1] == places[j] + 1) ++j;
            text += (i == 0 ? u"" : u" ") + NumberText(places[i]) + (j > i ? u"-" + NumberText(places[j]) : u"");
            i = j + 1;
        }
        text += u")";
    }
    return text.empty() ? text : gMsgAbcNotesPastMeter + text;
}

// "声部1  声部2" for the voices given (from 1).
std::u16string VoiceNames(const std::vector<int32_t>& voices) {
    std::u16string names;
    for (int32_t voice : voices) {
        const std::string digits = std::to_string(voice);
        names += (names.empty() ? u"" : u"  ") + gLabelVoice + std::u16string(digits.begin(), digits.end());
    }
    return names;
}

// Names the tune's repeat and ending signs in `skipped`, for a tune written without them.
void NameSignsLeftOut(AbcTune& tune) {
    const auto name = [&tune](const std::u16string& sign) {
        if (std::find(tune.skipped.begin(), tune.skipped.end(), sign) == tune.skipped.end()) tune.skipped.push_back(sign);
    };
    bool ends = false, starts = tune.repeatFromStart;
    for (const AbcTune::BarRepeats& repeats : tune.barRepeats) {
        ends = ends || repeats.ends;
        starts = starts || repeats.starts;
    }
    if (starts) name(u"|:");
    if (ends) name(u":|");
    for (const AbcTune::Ending& ending : tune.endings) name(u"[" + std::u16string(1, static_cast<char16_t>(u'0' + ending.number)));
}

// True when a final barline may stand in the cell: it lies in the grid and holds nothing but,
// at most, a barline.
bool TakesFinalBarline(int32_t column, int32_t line) {
    if (!CellInGrid(column, line)) return false;
    const int32_t items = gCellGrid(column, line).itemCount;
    for (int32_t n = 1; n <= items; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item != nullptr && item->code != 0 && item->slot != kSlotBarline) return false;
    }
    return true;
}

// Columns right of a numbered note that its drawing takes: the dashes of a half or longer note
// stand two columns apart, its dots in the columns right after it.
int32_t DrawnColumns(const WrittenLength& length) {
    const int32_t dashes = length.code == 3 ? 3 : length.code == 4 ? 2 : length.code == 6 ? 1 : 0;
    return std::max(2 * dashes, length.dots);
}

// A repeat end where the final barline would go (a tune's closing ":|") is not overwritten: it
// stays the score's last barline, so that the repeat plays. The voices' lines of the system that
// hold a plain barline or none in that column take the same repeat end, as a bar line of the
// tune stands through its system. Returns false, changing nothing, when no line of the system
// holds a repeat end in the column.
bool KeepsRepeatEndAsLast(int32_t column, int32_t system) {
    int32_t repeat = 0;
    for (int32_t line = system; line < system + gVoiceCount && repeat == 0; ++line) {
        const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
        if (code == kCodeRepeatEnd || code == kCodeRepeatEndStart) repeat = code;
    }
    if (repeat == 0) return false;
    for (int32_t line = system; line < system + gVoiceCount; ++line) {
        const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
        if (code != 0 && code != kCodeBarline) continue;
        RecordCellForUndo(column, line);
        SetItemAttr(column, line, kSlotBarline, kAttrCode, repeat);
    }
    return true;
}

// The page is drawn only up to the first final barline, so a tune that ran past it would be
// written but never shown, printed or played. Like an insert, which carries the final barline
// along with the music, the import moves it: every final barline the tune passed (before
// `reach`, the cursor after the last thing written, on a voice's line of its system or of an
// earlier one) becomes a plain barline, keeping its measure (on the tune's own line the import
// has taken them out already: `passedFinal`), and the final barline goes on every voice's line
// of the system to the first column from `from` that is free on all of them, or to the next
// system's first note column when none is. `from` is the tune's closing bar line, or the first
// column past the last note and what it draws. Nothing changes when no final barline was passed
// or one stands further on.
void CarryFinalBarlinePast(EntryCursor reach, EntryCursor from, bool passedFinal) {
    const int32_t reachSystem = FirstLineOfSystem(reach.line);
    bool moved = passedFinal;
    bool endsLater = false;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            if (ItemCodeAtSlot(column, line, kSlotBarline) != kCodeFinalBarline) continue;
            const int32_t system = FirstLineOfSystem(line);
            if (system > reachSystem || (system == reachSystem && column >= reach.column)) {
                endsLater = true;
                continue;
            }
            RecordCellForUndo(column, line);
            SetItemAttr(column, line, kSlotBarline, kAttrCode, kCodeBarline);
            moved = true;
        }
    if (!moved || endsLater) return;
    const auto freeOnEveryVoice = [](int32_t column, int32_t system) {
        for (int32_t line = system; line < system + gVoiceCount; ++line)
            if (!TakesFinalBarline(column, line)) return false;
        return true;
    };
    int32_t system = FirstLineOfSystem(from.line);
    int32_t column = std::max(from.column, gFirstNoteColumn);
    while (column < gEndColumn && !freeOnEveryVoice(column, system)) ++column;
    if (column >= gEndColumn) {
        system += gVoiceCount;
        GrowScoreToLine(system + gVoiceCount - 1);
        column = gFirstNoteColumn;
        while (column < gEndColumn && !freeOnEveryVoice(column, system)) ++column;
        if (column >= gEndColumn) return;
    }
    if (KeepsRepeatEndAsLast(column, system)) return;
    for (int32_t line = system; line < system + gVoiceCount; ++line) {
        RecordCellForUndo(column, line);
        SetItemAttr(column, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
    }
}

// True for the items that make a numbered line's notes and rests: the notes of the chord and
// grace slots, the grace anchor, a dot standing as an item, and the tail anchors that ties and
// tuplets leave in an empty note slot. Key changes (in a chord slot too) and every other item
// are not part of a note.
bool IsNotePartItem(const ScoreItem& item) {
    const bool noteSlot = IsChordSlot(item.slot) || item.slot == kSlotGraceAnchor ||
                          std::find(std::begin(kGraceSlots), std::end(kGraceSlots), item.slot) != std::end(kGraceSlots);
    if (!noteSlot) return false;
    switch (item.code) {
        case kCodeJianpuNote:
        case kCodeDot:
        case kCodeGraceAfter:
        case kCodeGraceBefore:
        case kCodeTieEnd:
        case kCodeTupletEnd: return true;
        default: return false;
    }
}

// Which notes of a cell the tune wrote and keeps: none, the one just written into the chord's
// first slot, or the chord it wrote.
enum class Written { None, FirstTone, Chord };

// Takes the notes and rests out of a cell of a numbered line, recorded for undo, but those the
// tune wrote there.
void TakeNotesOutOfCell(int32_t column, int32_t line, Written keep) {
    if (!CellInGrid(column, line)) return;
    bool recorded = false;
    for (int32_t n = gCellGrid(column, line).itemCount; n >= 1; --n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item == nullptr || !IsNotePartItem(*item)) continue;
        const bool written = item->code == kCodeJianpuNote &&
                             (keep == Written::Chord ? IsChordSlot(item->slot)
                                                     : keep == Written::FirstTone && item->slot == kSlotMiddle);
        if (written) continue;
        if (!recorded) RecordCellForUndo(column, line);
        recorded = true;
        RemoveCellItem(column, line, n);
    }
}

// Completes the note just written at the cell's first chord slot: the notes that stood in the
// cell before go, the chord's other tones go into the slots above it, all of one length, as the
// keys of a chord struck together are written, and the tuplet bracket opens or closes on it.
// `marks` are marks of its own (a tie) for every tone; `before` the accidentals the measure
// carried before the cell. False when a tone has no spelling.
bool CompleteTimedChord(EntryCursor cell, const AbcNote& note, const WrittenLength& length, CarriedAccidentals& carried,
                        const CarriedAccidentals& before, std::u16string marks = {}) {
    TakeNotesOutOfCell(cell.column, cell.line, Written::FirstTone);
    if (!note.chord.empty()) {
        // The tones are spelt from the top down and stand in the cell in that order, as a save
        // writes them and the compiler reads them, so that the signs they carry to each other
        // (a flattened degree before its natural) sound the same before and after a save.
        carried = before;
        const size_t tones = std::min(note.chord.size() + 1, std::size(kChordSlots));
        for (size_t k = tones; k-- > 0;)
            if (!WriteJianpuTimedChordTone(cell, kChordSlots[k], k == 0 ? note.key : note.chord[k - 1], length, carried))
                return false;
        SortCellNotesBySlot(cell.column, cell.line);
    }
    // The bracket opens and closes on the chord's first slot, where a save keeps it (the first
    // tone compiled: the others follow it in the cell); ties stand on every tone.
    for (int32_t slot : kChordSlots) {
        if (GetItemCode(cell.column, cell.line, slot, 0) != kCodeJianpuNote) continue;
        std::u16string own = marks;
        if (note.tupletCount > 0 && slot == kChordSlots[0]) own = SetJianpuArcMark(own, u"357头", 1, 0);
        if (note.tupletEnd && slot == kChordSlots[0]) own = SetJianpuArcMark(own, u"357尾", 1, 0);
        if (!own.empty()) SetItemAttr(cell.column, cell.line, slot, kAttrText, own);
    }
    return true;
}

// True when a voice's line holds a note or rest in the measures (between its own barlines, or
// the row's ends) that the columns `from` to `to` touch: barlines written or taken out there
// would cut that music into other measures.
bool HoldsNotesAround(int32_t line, int32_t from, int32_t to) {
    const auto barlineAt = [line](int32_t column) {
        return CellInGrid(column, line) && ItemCodeAtSlot(column, line, kSlotBarline) != 0;
    };
    int32_t low = from - 1;
    while (low >= gFirstNoteColumn && !barlineAt(low)) --low;
    int32_t high = to;
    while (high < gEndColumn && !barlineAt(high)) ++high;
    for (int32_t column = std::max(low + 1, gFirstNoteColumn); column < high; ++column) {
        if (!CellInGrid(column, line)) continue;
        for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item != nullptr && IsNoteCode(item->code)) return true;
        }
    }
    return false;
}

// Writes a tune's notes and bar lines into a numbered line from an entry cursor. The tune bars
// its own measures: after its first note, the plain barlines it meets on its line are taken out
// (a final barline too; it is carried past the tune afterwards), and a bar line is written at
// each of the tune's bar lines (a mark already standing there serves as one). A note starts the
// next system when its drawing, and the bar line that follows it, would run past the row's end.
class TuneWriter {
public:
    explicit TuneWriter(EntryCursor& at) : at_(at) {}

    bool Note(const AbcNote& note, const WrittenLength& length, bool barFollows) {
        if (started_) {
            const int32_t need = DrawnColumns(length) + (barFollows ? 1 : 0);
            if (at_.column > LastColumn() || (at_.column > gFirstNoteColumn && at_.column + need > LastColumn()))
                NextSystem();
            TakeOut(at_.column, at_.column);
        } else {
            // Barlines at the cursor close the music before the tune: they are stepped over.
            if (PrepareEntryCursor(at_, false)) carried_.Clear();
            const int32_t need = DrawnColumns(length) + (barFollows ? 1 : 0);
            if (at_.column > gFirstNoteColumn && at_.column + need > LastColumn()) {
                at_.column = gFirstNoteColumn;
                at_.line += Step();
                if (PrepareEntryCursor(at_, false)) carried_.Clear();
            }
        }
        if (PrepareEntryCursor(at_, false)) carried_.Clear();
        const CarriedAccidentals before = carried_;
        if (!WriteJianpuTimedNote(at_, note.key, length, carried_)) return false;
        noteColumn_ = at_.column - EntryAdvance(length);
        noteLine_ = at_.line;
        if (!CompleteTimedChord({noteColumn_, noteLine_}, note, length, carried_, before)) return false;
        if (!started_) first_ = EntryCursor{noteColumn_, noteLine_};
        written_.push_back(EntryCursor{noteColumn_, noteLine_});
        started_ = true;
        drawnEnd_ = noteColumn_ + DrawnColumns(length);
        closing_.reset();
        TakeOut(noteColumn_ + 1, std::min(at_.column, gEndColumn) - 1);
        return true;
    }

    // A bar line of the code given: a plain barline or one of the repeat barlines.
    void Bar(int32_t barCode) {
        if (at_.column > LastColumn()) {
            // The note before filled the row: the bar line closes the row when the note's drawing
            // leaves its last column free, else it heads the next system.
            if (at_.line == noteLine_ && drawnEnd_ < LastColumn()) at_.column = LastColumn();
            else NextSystem();
        }
        GrowScoreToLine(at_.line);
        const int32_t code = ItemCodeAtSlot(at_.column, at_.line, kSlotBarline);
        passedFinal_ = passedFinal_ || code == kCodeFinalBarline;
        // The bar line goes on the tune's line: a repeat barline takes the place of a plain one.
        // The other voices' lines take the tune's barring when it is written (BarThroughSystems).
        if (code == 0 || (code == kCodeBarline && barCode != kCodeBarline) || code == kCodeFinalBarline) {
            RecordCellForUndo(at_.column, at_.line);
            SetItemAttr(at_.column, at_.line, kSlotBarline, kAttrCode, barCode);
        }
        carried_.Clear();
        closing_ = at_;
        barCells_.push_back(at_);
        ++at_.column;
    }

    // Where the tune's first note stands.
    EntryCursor First() const { return first_; }
    // Where each bar line of the tune stands, in the order written.
    const std::vector<EntryCursor>& BarCells() const { return barCells_; }

    // A repeat that starts with the tune (a "|:" before its first note, or a first ":|" with no
    // "|:" before it) starts at the barline before its first note, on the note's system or an
    // earlier one: a plain barline becomes a repeat start, a repeat end one that ends and
    // starts, so that the music before the tune is not repeated. A tune that starts the score
    // needs none: a repeat end without a start goes back to the score's start.
    void StartRepeatBeforeFirst() {
        if (!started_) return;
        for (int32_t system = FirstLineOfSystem(first_.line), column = first_.column - 1; system >= 0;
             system -= Step(), column = LastColumn()) {
            const int32_t line = system + (first_.line - FirstLineOfSystem(first_.line));
            for (; column >= gFirstNoteColumn; --column) {
                const int32_t code = CellInGrid(column, line) ? ItemCodeAtSlot(column, line, kSlotBarline) : 0;
                if (code == 0) continue;
                const int32_t now = code == kCodeBarline ? kCodeRepeatStart : code == kCodeRepeatEnd ? kCodeRepeatEndStart : code;
                for (int32_t voiceLine = system; voiceLine < system + Step(); ++voiceLine) {
                    if (!CellInGrid(column, voiceLine) || ItemCodeAtSlot(column, voiceLine, kSlotBarline) != code) continue;
                    RecordCellForUndo(column, voiceLine);
                    SetItemAttr(column, voiceLine, kSlotBarline, kAttrCode, now);
                }
                return;
            }
        }
    }

    // Takes out the music the tune replaced, bars the other voices' lines of its systems as its
    // own, and carries a final barline the tune passed to its end.
    void Finish() {
        if (!started_) return;
        TakeOutReplacedNotes();
        BarThroughSystems();
        TakeOutMeasureOfNoColumns();
        const EntryCursor from = closing_ ? *closing_
                                          : EntryCursor{std::max(drawnEnd_ + 1, at_.column), noteLine_};
        CarryFinalBarlinePast(at_, from, passedFinal_);
    }

    // The voices (from 1) whose lines in the tune's systems hold music the tune's barring
    // would cut: they keep their barlines.
    const std::vector<int32_t>& KeptVoices() const { return keptVoices_; }

private:
    static int32_t LastColumn() { return gEndColumn - 1; }
    static int32_t Step() { return gVoiceCount > 0 ? gVoiceCount : 1; }

    // A plain barline alone in the column right after the tune's closing bar line (a new
    // score's guide barline) would close a measure of no columns, which no note can go into and
    // which plays a whole measure of silence after the tune: it goes, on every voice's line of
    // the system, where each line holds a bar line in the closing column and the barline alone.
    // A voice that keeps its own barlines beside the tune keeps such a measure, which it played
    // before the import, and so do the others.
    void TakeOutMeasureOfNoColumns() {
        if (!closing_ || closing_->column + 1 > LastColumn()) return;
        const int32_t column = closing_->column + 1;
        const int32_t system = FirstLineOfSystem(closing_->line);
        for (int32_t line = system; line < system + Step(); ++line) {
            if (std::find(keptVoices_.begin(), keptVoices_.end(), line - system + 1) != keptVoices_.end()) return;
            if (!CellInGrid(column, line) || !CellInGrid(closing_->column, line)) return;
            if (ItemCodeAtSlot(closing_->column, line, kSlotBarline) == 0) return;
            if (ItemCodeAtSlot(column, line, kSlotBarline) != kCodeBarline || gCellGrid(column, line).itemCount != 1)
                return;
        }
        for (int32_t line = system; line < system + Step(); ++line) {
            RecordCellForUndo(column, line);
            RemoveCellItem(column, line, LocateItemBySlot(column, line, kSlotBarline));
        }
    }

    // Calls `span`(line, from, to) for the columns the tune takes on its line in each system it
    // fills, from its first note to `end` (inclusive).
    template <typename Span>
    void ForEachSpan(EntryCursor end, Span span) const {
        for (int32_t line = first_.line; line <= end.line; line += Step())
            span(line, line == first_.line ? first_.column : gFirstNoteColumn,
                 line == end.line ? std::min(end.column, LastColumn()) : LastColumn());
    }

    // Where the tune ends: its closing bar line, else the last column its last note draws
    // (`drawn`) or, for its barring, the last column the note's entry took.
    EntryCursor End(bool drawn) const {
        if (closing_) return *closing_;
        return {drawn ? drawnEnd_ : std::max(drawnEnd_, at_.column - 1), noteLine_};
    }

    // The tune replaces the music of its columns: the notes and rests of its line from its
    // first note to its end that it did not write go, and so do the chord and grace notes that
    // stood with the notes it wrote over.
    void TakeOutReplacedNotes() {
        ForEachSpan(End(true), [this](int32_t line, int32_t from, int32_t to) {
            // The cells written lie in the order of the spans: line by line, column by column.
            const auto before = [](const EntryCursor& a, const EntryCursor& b) {
                return a.line != b.line ? a.line < b.line : a.column < b.column;
            };
            for (int32_t column = from; column <= to; ++column)
                TakeNotesOutOfCell(column, line,
                                   std::binary_search(written_.begin(), written_.end(), EntryCursor{column, line}, before)
                                       ? Written::Chord
                                       : Written::None);
        });
    }

    // The tune's barring is the system's, as a score read again has it (the first voice's
    // barlines stand through every system): on each other voice's line of the systems the tune
    // fills, in the tune's columns, the plain and final barlines where the tune has none are
    // taken out and the tune's bar lines stand where the line has no barline or a plain or
    // final one. A line holding music in the measures those columns touch keeps its barlines.
    void BarThroughSystems() {
        ForEachSpan(End(false), [this](int32_t line, int32_t from, int32_t to) {
            const int32_t system = FirstLineOfSystem(line);
            for (int32_t other = system; other < system + Step(); ++other) {
                if (other == line) continue;
                if (HoldsNotesAround(other, from, to)) {
                    const int32_t voice = other - system + 1;
                    if (std::find(keptVoices_.begin(), keptVoices_.end(), voice) == keptVoices_.end())
                        keptVoices_.push_back(voice);
                    continue;
                }
                for (int32_t column = from; column <= to; ++column) {
                    if (!CellInGrid(column, other)) continue;
                    const int32_t tune = ItemCodeAtSlot(column, line, kSlotBarline);
                    const int32_t there = ItemCodeAtSlot(column, other, kSlotBarline);
                    const bool plain = there == kCodeBarline || there == kCodeFinalBarline;
                    if (tune == there || !(there == 0 || plain)) continue;
                    passedFinal_ = passedFinal_ || there == kCodeFinalBarline;
                    RecordCellForUndo(column, other);
                    if (tune != 0) SetItemAttr(column, other, kSlotBarline, kAttrCode, tune);
                    else RemoveCellItem(column, other, LocateItemBySlot(column, other, kSlotBarline));
                }
            }
        });
        std::sort(keptVoices_.begin(), keptVoices_.end());
    }

    void NextSystem() {
        TakeOut(at_.column, LastColumn());
        at_.column = gFirstNoteColumn;
        at_.line += Step();
        GrowScoreToLine(at_.line);
    }

    // Takes the plain and final barlines out of the columns of the tune's line.
    void TakeOut(int32_t from, int32_t to) {
        for (int32_t column = std::max(from, gFirstNoteColumn); column <= std::min(to, LastColumn()); ++column) {
            if (!CellInGrid(column, at_.line)) continue;
            const int32_t code = ItemCodeAtSlot(column, at_.line, kSlotBarline);
            if (code != kCodeBarline && code != kCodeFinalBarline) continue;
            passedFinal_ = passedFinal_ || code == kCodeFinalBarline;
            RecordCellForUndo(column, at_.line);
            RemoveCellItem(column, at_.line, LocateItemBySlot(column, at_.line, kSlotBarline));
        }
    }

    EntryCursor& at_;
    CarriedAccidentals carried_;
    bool started_ = false;
    bool passedFinal_ = false;
    int32_t noteColumn_ = 0, noteLine_ = 0, drawnEnd_ = 0;
    EntryCursor first_{};
    std::optional<EntryCursor> closing_;  // the bar line written last, when nothing came after it
    std::vector<EntryCursor> written_;    // the cells of the notes written
    std::vector<int32_t> keptVoices_;
    std::vector<EntryCursor> barCells_;
};

// The pieces a length of `ticks` is written in, longest first, each a length a duration code
// with up to two dots writes; empty when none adds up to it.
std::vector<WrittenLength> SpelledPieces(int64_t ticks) {
    std::vector<WrittenLength> pieces;
    while (ticks > 0) {
        std::optional<WrittenLength> best;
        int64_t bestTicks = 0;
        for (int64_t t = ticks; t > 0 && !best; --t)
            if (const auto length = SpellLength(t)) {
                best = length;
                bestTicks = t;
            }
        if (!best) return {};
        pieces.push_back(*best);
        ticks -= bestTicks;
    }
    return pieces;
}

// Writes a tune into the measures another voice's line bars (`lead`, that line's place in its
// system), as a save read again bars the system by its first voice: used where another voice
// holds music in the tune's systems, so that its barlines stand through them. The tune's
// notes go into those measures by their time, from the cursor on, each measure as long as the
// meter in force there (less the music before the cursor in the first one); a note that
// crosses a barline is split there and its parts tied, a length no single duration code writes
// is tied from parts that do. Each measure's notes stand at the columns the entry's spacing
// gives them, or, where the measure is narrower, spread over it as their times fall. The
// tune's own bar lines, repeat signs and endings are not written. On the tune's line and on
// the other lines of its systems that hold no music in its measures, the barlines in its
// columns become the lead line's. False, leaving what was written for the caller to take back,
// when a measure is too narrow for its notes or the tune runs past the lead line's last
// barline or final barline.
class BarredTuneWriter {
public:
    BarredTuneWriter(EntryCursor& at, int32_t lead) : at_(at), lead_(lead) {}

    bool Write(const AbcTune& tune) {
        if (PrepareEntryCursor(at_, false)) carried_.Clear();
        const int32_t line = at_.line;
        const int32_t offset = line - FirstLineOfSystem(line);
        EntryCursor from = at_;
        // The notes as (key, start, length) in ticks from the tune's start.
        struct Timed {
            const AbcNote* source;
            int32_t key;
            int64_t start, length;
            bool bracketed;  // under a tuplet bracket: written at another length than it sounds
        };
        std::vector<Timed> notes;
        for (const AbcNote& note : tune.notes)
            notes.push_back({&note, note.key, note.onset.num * kTicksPerBeat / note.onset.den,
                             note.length.num * kTicksPerBeat / note.length.den,
                             note.written.num != note.length.num || note.written.den != note.length.den});
        const int64_t end = notes.empty() ? 0 : notes.back().start + notes.back().length;
        int64_t measureStart = 0;  // tune time where the present measure's columns start
        size_t next = 0;           // the first note not wholly written
        int64_t written = 0;       // ticks of notes[next] written already
        bool first = true;
        while (measureStart < end) {
            const int32_t system = FirstLineOfSystem(from.line);
            const int32_t leadLine = system + lead_;
            from.line = system + offset;
            if (leadLine > ScoreLastLine()) return false;
            while (from.column <= LastColumn() && BarlineAt(from.column, leadLine) != 0) ++from.column;
            if (from.column > LastColumn()) return false;
            int32_t barline = from.column;
            while (barline <= LastColumn() && BarlineAt(barline, leadLine) == 0) ++barline;
            if (barline > LastColumn()) return false;
            int32_t opening = from.column - 1;
            while (opening >= gFirstNoteColumn && BarlineAt(opening, leadLine) == 0) --opening;
            // The measure's length by the meter in force there; the music before the cursor
            // in the first measure takes its part.
            // The measure lasts as long as its meter, or as the lead's notes in it when they
            // are longer (the compile fills a short measure with silence, and plays a long one
            // whole).
            const AbcMeter meter = MeterInForceAt({barline - 1, leadLine});
            int64_t length = int64_t{4} * kTicksPerBeat * meter.first / std::max(meter.second, 1);
            int64_t held = 0;
            for (int32_t column = opening + 1; column < barline; ++column)
                if (const ScoreItem* item = MiddleNote(column, leadLine)) held += LengthTicks(item->duration, item->dots);
            length = std::max(length, held);
            if (first) {
                for (int32_t column = opening + 1; column < from.column; ++column)
                    if (const ScoreItem* item = MiddleNote(column, from.line)) length -= LengthTicks(item->duration, item->dots);
                first = false;
            }
            if (length <= 0) {
                from = {barline + 1, from.line};
                if (from.column > LastColumn()) from = {gFirstNoteColumn, from.line + Step()};
                continue;
            }
            // The pieces of this measure: (key, start in the measure, written length, tie).
            struct Piece {
                const AbcNote* source;
                int32_t key;
                int64_t at;
                WrittenLength length;
                bool head, tail;
            };
            std::vector<Piece> pieces;
            const int64_t measureEnd = measureStart + length;
            while (next < notes.size() && notes[next].start + written < measureEnd) {
                const Timed& note = notes[next];
                const int64_t pieceStart = note.start + written;
                const int64_t pieceEnd = std::min(note.start + note.length, measureEnd);
                // A note under a tuplet bracket is written whole, at its written length, and the
                // bracket stands within one measure (one the measure's barline cut in two would
                // time the music around it by the bracket's factor).
                if (note.bracketed && pieceEnd < note.start + note.length) return false;
                if (note.bracketed && note.source->tupletCount > 0) {
                    size_t tail = next;
                    while (tail + 1 < notes.size() && !notes[tail].source->tupletEnd) ++tail;
                    if (notes[tail].start + notes[tail].length > measureEnd) return false;
                }
                const AbcBeats ownLength = note.source->written;
                const std::vector<WrittenLength> spelled =
                    note.bracketed ? SpelledPieces(ownLength.num * kTicksPerBeat / ownLength.den)
                                   : SpelledPieces(pieceEnd - pieceStart);
                if (spelled.empty() || (note.bracketed && spelled.size() != 1)) return false;
                int64_t at = pieceStart - measureStart;
                for (size_t k = 0; k < spelled.size(); ++k) {
                    const bool rest = note.key == kEntryRestKey;
                    const bool firstPart = at + measureStart == note.start;
                    const bool lastPart = k + 1 == spelled.size() && pieceEnd == note.start + note.length;
                    // A tie runs from the note's first part to its last, over the parts between.
                    pieces.push_back({note.source, note.key, at, spelled[k], !rest && firstPart && !lastPart && k == 0,
                                      !rest && lastPart && !(firstPart && k == 0)});
                    at += LengthTicks(spelled[k].code, spelled[k].dots);
                }
                split_ = split_ || pieceEnd < note.start + note.length;
                written += pieceEnd - pieceStart;
                if (note.start + written >= note.start + note.length) {
                    ++next;
                    written = 0;
                }
            }
            // Columns: the entry's spacing where it fits, else spread by time.
            const int32_t width = barline - from.column;
            std::vector<int32_t> columns;
            int32_t natural = from.column;
            bool fits = true;
            for (const Piece& piece : pieces) {
                columns.push_back(natural);
                fits = fits && natural + DrawnColumns(piece.length) < barline;
                natural += EntryAdvance(piece.length);
            }
            if (!fits) {
                int32_t free = from.column;
                for (size_t k = 0; k < pieces.size(); ++k) {
                    const int32_t spread = from.column + static_cast<int32_t>(pieces[k].at * width / length);
                    columns[k] = std::max(free, spread);
                    free = columns[k] + 1 + DrawnColumns(pieces[k].length);
                    if (free > barline) return false;
                }
            }
            // The tune replaces the music of its columns: to the barline, or, in its last
            // measure, to the last column its last note draws.
            const bool last = next >= notes.size() && measureEnd > end;
            const int32_t through = last && !pieces.empty()
                                        ? columns.back() + DrawnColumns(pieces.back().length)
                                        : barline - 1;
            for (int32_t column = from.column; column <= through; ++column) TakeNotesOutOfCell(column, from.line, Written::None);
            SyncBarlines(from.line, leadLine, from.column, last ? through : barline, true);
            spans_.push_back({from.line, from.column, last ? through : barline});
            carried_.Clear();
            for (size_t k = 0; k < pieces.size(); ++k) {
                EntryCursor cell{columns[k], from.line};
                if (PrepareEntryCursor(cell, false)) carried_.Clear();
                const CarriedAccidentals before = carried_;
                if (!WriteJianpuTimedNote(cell, pieces[k].key, pieces[k].length, carried_)) return false;
                if (!first_) first_ = EntryCursor{columns[k], from.line};
                at_ = cell;
                std::u16string marks;
                if (pieces[k].head) marks = SetJianpuArcMark(marks, u"延音头", 1, 0);
                if (pieces[k].tail) marks = SetJianpuArcMark(marks, u"延音尾", 1, 0);
                // A note's bracket opens on its first piece and closes on its last.
                AbcNote piece = *pieces[k].source;
                piece.tupletCount = pieces[k].tail ? 0 : piece.tupletCount;
                piece.tupletEnd = piece.tupletEnd && !pieces[k].head;
                if (!CompleteTimedChord({columns[k], from.line}, piece, pieces[k].length, carried_, before, marks)) return false;
            }
            measureStart = measureEnd;
            if (last) break;
            // The cursor goes past the barline that closes the measure.
            at_ = {barline + 1, from.line};
            if (measureStart >= end) break;
            if (BarlineAt(barline, leadLine) == kCodeFinalBarline) return false;
            from = at_;
            if (from.column > LastColumn()) from = {gFirstNoteColumn, from.line + Step()};
        }
        // The other voices' lines without music in the tune's measures take the lead's barring.
        for (const Span& span : spans_) {
            const int32_t system = FirstLineOfSystem(span.line);
            for (int32_t other = system; other < system + Step(); ++other)
                if (other != span.line && other != system + lead_ && !HoldsNotesAround(other, span.from, span.to))
                    SyncBarlines(other, system + lead_, span.from, span.to);
        }
        return first_.has_value();
    }

    // Where the tune's first note stands.
    EntryCursor First() const { return first_.value_or(at_); }
    // True when a note of the tune was split at a barline.
    bool Split() const { return split_; }

private:
    struct Span {
        int32_t line, from, to;
    };
    static int32_t LastColumn() { return gEndColumn - 1; }
    static int32_t Step() { return gVoiceCount > 0 ? gVoiceCount : 1; }
    static int32_t BarlineAt(int32_t column, int32_t line) {
        return CellInGrid(column, line) ? ItemCodeAtSlot(column, line, kSlotBarline) : 0;
    }
    static const ScoreItem* MiddleNote(int32_t column, int32_t line) {
        if (!CellInGrid(column, line) || GetItemCode(column, line, kSlotMiddle, 0) != kCodeJianpuNote) return nullptr;
        return CellItem(column, line, LocateItemBySlot(column, line, kSlotMiddle));
    }

    // The barlines of `line` in the columns `from` to `to` become those of `leadLine`: a plain or
    // final barline the lead has none beside goes, and where the lead has one the line takes
    // it unless it holds a barline of another kind there; with `all`, every kind gives way.
    static void SyncBarlines(int32_t line, int32_t leadLine, int32_t from, int32_t to, bool all = false) {
        for (int32_t column = std::max(from, gFirstNoteColumn); column <= std::min(to, LastColumn()); ++column) {
            if (!CellInGrid(column, line)) continue;
            const int32_t lead = BarlineAt(column, leadLine);
            const int32_t there = BarlineAt(column, line);
            const bool plain = there == kCodeBarline || there == kCodeFinalBarline;
            if (lead == there || !(there == 0 || plain || all)) continue;
            RecordCellForUndo(column, line);
            if (lead != 0) SetItemAttr(column, line, kSlotBarline, kAttrCode, lead);
            else RemoveCellItem(column, line, LocateItemBySlot(column, line, kSlotBarline));
        }
    }

    EntryCursor& at_;
    int32_t lead_;
    CarriedAccidentals carried_;
    std::optional<EntryCursor> first_;
    bool split_ = false;
    std::vector<Span> spans_;
};

// Writes the tune's endings as voltas, as the volta tool writes them: a start (with its number
// "1." or "2.") over the ending's first note and an end over the bar line that closes it (over
// its last note when the tune ends first), each on every voice's line of its system. `noteCells`
// and `barCells` are where each note and bar line of the tune was written. An ending whose marks
// would cover a mark already standing there is not written and is named in `skipped`.
void WriteEndings(const AbcTune& tune, const std::vector<EntryCursor>& noteCells,
                  const std::vector<EntryCursor>& barCells, std::vector<std::u16string>& skipped) {
    const int32_t voices = gVoiceCount > 0 ? gVoiceCount : 1;
    const auto free = [voices](EntryCursor at) {
        for (int32_t line = FirstLineOfSystem(at.line); line < FirstLineOfSystem(at.line) + voices; ++line)
            if (!CellInGrid(at.column, line) || ItemCodeAtSlot(at.column, line, kSlotMarkAbove) != 0) return false;
        return true;
    };
    const auto write = [voices](EntryCursor at, int32_t code, const std::u16string& text) {
        for (int32_t line = FirstLineOfSystem(at.line); line < FirstLineOfSystem(at.line) + voices; ++line) {
            RecordCellForUndo(at.column, line);
            SetItemAttr(at.column, line, kSlotMarkAbove, kAttrCode, code);
            SetItemAttr(at.column, line, kSlotMarkAbove, kAttrText, text);
        }
    };
    for (const AbcTune::Ending& ending : tune.endings) {
        const std::u16string text = ending.number == 1 ? u"1." : u"2.";
        size_t note = 0;
        while (note < tune.notes.size() && BeatsLess(tune.notes[note].onset, ending.from)) ++note;
        const bool closed = ending.closingBar >= 0 && static_cast<size_t>(ending.closingBar) < barCells.size();
        if (note >= noteCells.size() || (!closed && noteCells.empty())) continue;
        const EntryCursor start = noteCells[note];
        const EntryCursor end = closed ? barCells[static_cast<size_t>(ending.closingBar)] : noteCells.back();
        const bool after = end.line > start.line || (end.line == start.line && end.column > start.column);
        if (!after || !free(start) || !free(end)) {
            const std::u16string sign = u"[" + std::u16string(1, static_cast<char16_t>(u'0' + ending.number));
            if (std::find(skipped.begin(), skipped.end(), sign) == skipped.end()) skipped.push_back(sign);
            continue;
        }
        write(start, kCodeVoltaStart, text);
        write(end, kCodeVoltaEnd, text);
    }
}

// True when the tune's first repeat end has no "|:" before it in the tune (ABC leaves out the
// first one): its repeat goes back to the tune's start.
bool FirstRepeatEndHasNoStart(const AbcTune& tune) {
    for (const AbcTune::BarRepeats& repeats : tune.barRepeats) {
        if (repeats.ends) return true;
        if (repeats.starts) return false;
    }
    return false;
}

// The barline code of a tune's bar line.
int32_t BarCode(AbcTune::BarRepeats repeats) {
    if (repeats.ends && repeats.starts) return kCodeRepeatEndStart;
    if (repeats.ends) return kCodeRepeatEnd;
    return repeats.starts ? kCodeRepeatStart : kCodeBarline;
}

// The meter a record holds, or the header's meter for a record without values.
std::pair<int32_t, int32_t> MeterOf(const MeasureState& record) {
    if (record.changeFlag == 1) return {record.meterNumerator, record.meterDenominator};
    return {RoundToLong(gSettingsFloats[kSettingMeterNumerator]), RoundToLong(gSettingsFloats[kSettingMeterDenominator])};
}

// The tune's bars are measures of its meter, so the score plays and draws them in it: when the
// meter in force where the tune's first note stands differs, the tune brings its own. At the
// score's start (no counted barline before the note) the score's starting meter becomes the
// tune's, header and first record alike, as the toolbar's meter buttons set it; after music, a
// meter change at the barline before the note, stored as the voice settings store a change (a
// flagged record holding the settings in force there with the tune's meter), so that the music
// before keeps its meter. Every value changed is recorded into the open undo step. A meter the
// voice settings could not hold (beyond 16, or a denominator that is no power of two up to 16)
// changes nothing. Returns the meter in force at the tune from now on.
std::pair<int32_t, int32_t> TakeTuneMeter(const AbcTune& tune, EntryCursor first) {
    RenumberMeasures();
    const int32_t measure = MeasureIndexOfCell(first);
    int32_t inForce = measure;
    while (inForce > 0 && MeasureStateAt(inForce).changeFlag != 1) --inForce;
    const std::pair<int32_t, int32_t> before = MeterOf(MeasureStateAt(inForce));
    const std::pair<int32_t, int32_t> meter{tune.meterNumerator, tune.meterDenominator};
    const int32_t den = meter.second;
    const bool storable = meter.first >= 1 && meter.first <= 16 && den >= 1 && den <= 16 && (den & (den - 1)) == 0;
    if (!storable || meter == before) return before;
    if (measure == 0) {
        RecordSettingForUndo(kSettingMeterNumerator);
        RecordSettingForUndo(kSettingMeterDenominator);
        gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(meter.first);
        gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(meter.second);
        RecordMeasureStateForUndo(0);
        MeasureState& start = MeasureStateAt(0);
        start.meterNumerator = meter.first;
        start.meterDenominator = meter.second;
        return meter;
    }
    // A score whose first record holds no values has no settings to carry into a change.
    if (MeasureStateAt(inForce).changeFlag != 1) return before;
    const MeasureState base = MeasureStateAt(inForce);
    RecordMeasureStateForUndo(measure);
    MeasureState& change = MeasureStateAt(measure);
    change = base;
    change.changeFlag = 1;
    change.meterNumerator = meter.first;
    change.meterDenominator = meter.second;
    return meter;
}

}  // namespace

AbcTune ParseAbcText(std::string_view bytes) {
    AbcTune tune;
    if (bytes.find('\0') != std::string_view::npos) {
        tune.problem = AbcProblem::NotText;
        return tune;
    }
    const std::u16string text = DecodeFileText(bytes);
    if (!IsValidUtf8(bytes) && text.empty() && !bytes.empty()) {
        tune.problem = AbcProblem::NotText;
        return tune;
    }
    Parser parser(tune);
    size_t start = 0;
    int32_t number = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        parser.Line(std::u16string_view(text).substr(start, end - start), ++number);
        start = end + 1;
    }
    parser.Finish();
    return tune;
}

void CheckAbcTune(AbcTune& tune, int32_t keyCode) {
    if (tune.problem != AbcProblem::None) return;
    for (const AbcNote& note : tune.notes) {
        // Lengths in ticks of 1/64 beat: the finest a duration code with two dots writes.
        const bool whole = (note.written.num * kTicksPerBeat) % note.written.den == 0;
        if (!whole || !SpellLength(note.written.num * kTicksPerBeat / note.written.den)) {
            tune.problem = AbcProblem::UnwritableLength;
            tune.problemLine = note.line;
            return;
        }
        const bool spelled = std::all_of(note.chord.begin(), note.chord.end(),
                                         [keyCode](int32_t key) { return SpellNumberedKey(key, keyCode).has_value(); });
        if ((note.key != kEntryRestKey && !SpellNumberedKey(note.key, keyCode)) || !spelled) {
            tune.problem = AbcProblem::KeyOutOfRange;
            tune.problemLine = note.line;
            return;
        }
    }
}

std::u16string AbcProblemMessage(const AbcTune& tune) {
    std::u16string text;
    switch (tune.problem) {
        case AbcProblem::None: return {};
        case AbcProblem::NotText: text = gMsgAbcNotText; break;
        case AbcProblem::NoNotes: text = gMsgAbcNoNotes; break;
        case AbcProblem::BadUnit: text = gMsgAbcBadUnit; break;
        case AbcProblem::BadLength: text = gMsgAbcBadLength; break;
        case AbcProblem::UnwritableLength: text = gMsgAbcUnwritableLength; break;
        case AbcProblem::KeyOutOfRange: text = gMsgAbcKeyOutOfRange; break;
        case AbcProblem::TooLong: text = gMsgAbcTooLong; break;
    }
    return text + LineSuffix(tune.problemLine) + gMsgAbcNothingEntered;
}

bool ImportAbcText(std::string_view bytes, EntryCursor& cursor) {
    // Only a numbered melody line keeps the pitches: staff lines and the numbered drum and
    // rhythm kinds are refused.
    const int32_t type = gVoiceInfo[gVoiceCount > 0 ? cursor.line % gVoiceCount : 0].notationType;
    if (IsStaffVoiceRow(cursor.line) || type == kVoiceJianpuDrum || type == kVoiceJianpuRhythm ||
        type == kVoiceJianpuOldDrum) {
        ShowMessage(gMsgAbcNeedsNumberedLine, {}, MsgIcon::Warning);
        return false;
    }
    AbcTune tune = ParseAbcText(bytes);
    CheckAbcTune(tune, GoverningJianpuKey(cursor.column, cursor.line));
    if (tune.problem != AbcProblem::None) {
        ShowAbcProblem(tune);
        return false;
    }
    // Every key must be spelt in the key that governs it where it lands (a key change further
    // on may govern later notes); a note that cannot be ends the import with nothing written.
    // The checkpoint is taken before the step opens: a refused import puts the rings back as
    // they were, so that undo and redo reach exactly what they reached before.
    UndoCheckpoint checkpoint;
    BeginUndoStep();
    // The measure records with the barlines they stand at, before the tune adds and takes out any.
    const MeasureRecordAnchors records = TakeMeasureRecordAnchors();
    // A bar longer than its meter that no meter the score stores is as long as is barred into
    // measures the score holds, so that every note of it sounds.
    std::vector<int32_t> barredAnew;
    const std::vector<int32_t> barOfMeasure = BarLongBars(tune, MeterInForceAt(cursor), barredAnew);
    const int32_t lastLineBefore = ScoreLastLine();
    EntryCursor at = cursor;
    const int32_t startLine = cursor.line;
    TuneWriter writer(at);
    std::vector<EntryCursor> noteCells, barCells;  // where each note and bar line went
    size_t bar = 0;
    for (const AbcNote& note : tune.notes) {
        while (bar < tune.bars.size() && !BeatsLess(note.onset, tune.bars[bar])) {
            writer.Bar(BarCode(tune.barRepeats[bar]));
            barCells.push_back({at.column - 1, at.line});
            ++bar;
        }
        const AbcBeats end = Add(note.onset, note.length);
        const bool barFollows = bar < tune.bars.size() && !BeatsLess(end, tune.bars[bar]) &&
                                !BeatsLess(tune.bars[bar], end);
        const auto length = SpellLength(note.written.num * kTicksPerBeat / note.written.den);
        if (!writer.Note(note, *length, barFollows)) {
            // The notes written so far go, and are not offered for redo.
            WithdrawUndoStep(gUndoIndex);
            checkpoint.Discard();
            tune.problem = AbcProblem::KeyOutOfRange;
            tune.problemLine = note.line;
            ShowAbcProblem(tune);
            return false;
        }
        noteCells.push_back({at.column - EntryAdvance(*length), at.line});
    }
    for (; bar < tune.bars.size(); ++bar) {
        writer.Bar(BarCode(tune.barRepeats[bar]));
        barCells.push_back({at.column - 1, at.line});
    }
    writer.Finish();
    const std::vector<int32_t> keptVoices = writer.KeptVoices();
    std::vector<int32_t> keptBars;
    std::vector<std::pair<int32_t, AbcMeter>> overfull;
    std::pair<int32_t, int32_t> meter;
    EntryCursor first = writer.First();
    bool split = false;
    // A save read again puts the first voice's barlines through each system: where the first
    // voice keeps its barlines beside a tune in another voice, the tune takes them.
    const bool barredByFirst = std::find(keptVoices.begin(), keptVoices.end(), 1) != keptVoices.end();
    if (!barredByFirst) {
        if (tune.repeatFromStart || FirstRepeatEndHasNoStart(tune)) writer.StartRepeatBeforeFirst();
        WriteEndings(tune, noteCells, barCells, tune.skipped);
        // Each record goes back to its music; the tune's measures take their meters, unless
        // another voice holds notes there: a meter stands for every voice.
        KeepMeasureRecordsWithMusic(records);
        const std::vector<TuneMeasure> measures =
            TuneMeasuresOf(tune, writer.First(), writer.BarCells(), at, MeterInForceAt(writer.First()));
        meter = OtherVoicesHoldNotes(measures.front().start, measures.front().end, writer.First().line)
                    ? MeterInForceAt(writer.First())
                    : TakeTuneMeter(tune, writer.First());
        WriteTuneMeasureMeters(measures, writer.First().line, records, keptBars, overfull);
    } else {
        // The first voice holds music in the tune's systems: the tune is written again into the
        // first voice's measures, its notes split and tied at their barlines, so that the score
        // the import leaves is the one a reopen gives. Its own bar lines, repeats, endings and
        // meters are left out, and its repeat and ending signs are named.
        WithdrawUndoStep(gUndoIndex);
        checkpoint.Discard();
        BeginUndoStep();
        at = cursor;
        BarredTuneWriter barred(at, 0);
        if (!barred.Write(tune)) {
            WithdrawUndoStep(gUndoIndex);
            checkpoint.Discard();
            ShowMessage(gMsgAbcTuneDoesNotFitVoice + VoiceNames({1}), {}, MsgIcon::Warning);
            return false;
        }
        first = barred.First();
        split = barred.Split();
        NameSignsLeftOut(tune);
        barredAnew.clear();  // the tune's own bar lines are not written
        KeepMeasureRecordsWithMusic(records);
        meter = MeterInForceAt(first);
    }
    // The measure check groups the notes of each measure touched, also the notes that were
    // there before the import: the step records those it regroups, so that undo ungroups them.
    // It groups them in the tune's meter, which the header holds only when the tune starts the
    // score.
    const CheckMeter tuneMeter{static_cast<float>(meter.first), static_cast<float>(meter.second)};
    const int32_t saved = gMeasureCheckOff;
    gMeasureCheckOff = 1;
    const int32_t lineStep = gVoiceCount > 0 ? gVoiceCount : 1;
    RegroupUndoWatch regrouped;
    for (int32_t line = startLine; line <= at.line; line += lineStep) regrouped.Watch(line, gFirstColumn, gEndColumn);
    for (int32_t line = startLine; line <= at.line; line += lineStep)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            if (CellInGrid(column, line) && GetItemCode(column, line, kSlotMiddle, 0) == kCodeJianpuNote)
                CheckMeasureJianpu(column, line, kSlotMiddle, tuneMeter);
    regrouped.Record();
    gMeasureCheckOff = saved;
    // A score without a title takes the tune's; undo gives the score back without it.
    if (gScoreTitle.empty() && !tune.title.empty()) {
        RecordTitleForUndo();
        gScoreTitle = tune.title;
    }
    cursor = at;
    MarkScoreModified();
    // A tune longer than the rest of the score grew it by whole systems: they get rows and pages.
    LayOutAddedLines(lastLineBefore);
    RedrawCurrentPage(0);
    std::u16string report;
    if (!tune.skipped.empty()) {
        std::u16string signs;
        for (const auto& sign : tune.skipped) signs += (signs.empty() ? u"" : u"  ") + sign;
        report = gMsgAbcSkippedSigns + signs;
    }
    // The messages name the bars by their numbers in the tune as written.
    for (int32_t& bar : keptBars)
        if (bar >= 1 && static_cast<size_t>(bar) <= barOfMeasure.size()) bar = barOfMeasure[static_cast<size_t>(bar - 1)] + 1;
    keptBars.erase(std::unique(keptBars.begin(), keptBars.end()), keptBars.end());
    if (!tune.tonesLeftOut.empty()) {
        std::u16string tones;
        for (const auto& tone : tune.tonesLeftOut) tones += (tones.empty() ? u"" : u"  ") + tone;
        report += (report.empty() ? u"" : u"\n") + gMsgAbcChordTonesLeftOut + tones;
    }
    if (!barredAnew.empty()) report += (report.empty() ? u"" : u"\n") + BarredBarsText(barredAnew);
    if (!keptBars.empty()) report += (report.empty() ? u"" : u"\n") + KeptBarsText(keptBars);
    if (const std::u16string silent = SilentNotesText(tune, barOfMeasure, overfull); !silent.empty())
        report += (report.empty() ? u"" : u"\n") + silent;
    if (!report.empty()) ShowMessage(report);
    if (!keptVoices.empty())
        ShowMessage((split ? gMsgAbcVoicesKeepBarlinesTied : gMsgAbcVoicesKeepBarlines) + VoiceNames(keptVoices));
    return true;
}

bool ImportAbcFile(const std::u16string& path, EntryCursor& cursor) {
    std::string bytes;
    switch (ReadRegularFile(PathOfText(path), kMaxAbcFileBytes, bytes)) {
        case FileReadProblem::None: break;
        case FileReadProblem::TooLarge: {
            AbcTune tune;
            tune.problem = AbcProblem::NotText;
            ShowAbcProblem(tune);
            return false;
        }
        case FileReadProblem::Folder: ShowMessage(gMsgPathIsFolder, {}, MsgIcon::Warning); return false;
        case FileReadProblem::NotRegularFile:
            ShowMessage(gMsgNotRegularFile, {}, MsgIcon::Warning);
            return false;
        case FileReadProblem::NoPermission:
        case FileReadProblem::Unreadable:
        case FileReadProblem::NoMemory:
            ShowMessage(gMsgNoReadPermission, {}, MsgIcon::Warning);
            return false;
        case FileReadProblem::Missing:
        case FileReadProblem::Link:
            ShowMessage(gMsgFileNotFound, {}, MsgIcon::Warning);
            return false;
    }
    return ImportAbcText(bytes, cursor);
}

}  // namespace notarion
