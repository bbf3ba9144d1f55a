/*
 * Cuts, pads and measures score text and turns numbers into text, in plain functions that keep no
 * state between calls. Verse text runs through ReflowTextLines, which hands its pieces to
 * StripLineLead. FormatSigned adds a sign to the digits FormatWithPattern makes, and
 * FieldSpanLength subtracts two FieldEndOffset results. InsertBlanks and DeleteBeforePosition edit
 * the caller's string in place and pull positions outside the text back to its ends.
 */
#include "model/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/codec.h"
#include "base/text.h"

namespace notarion {

int32_t AnsiByteLength(std::u16string_view text) { return CodePageByteLength(text); }

// Drops one lead character, or two when the first is a blank: "1abc" and " 1abc" both give "abc".
// A piece shorter than three characters comes back empty.
std::u16string StripLineLead(std::u16string_view text) {
    if (text.size() < 3) return {};
    return std::u16string(text[0] == u' ' ? text.substr(2) : text.substr(1));
}

// Ten lines come out whatever comes in: missing pieces become empty lines, and text after the
// tenth piece is dropped.
std::u16string ReflowTextLines(std::u16string_view text) {
    std::u16string pieces[16];
    std::u16string rest(text);
    for (int k = 0; k <= 10; ++k) {
        const size_t cr = rest.find(u'\r');
        if (cr == std::u16string::npos) {
            pieces[k] = rest;
            break;
        }
        pieces[k] = rest.substr(0, cr);
        // The character after the CR is skipped unread, as the LF of the pair; a CR at the very
        // end leaves an empty rest.
        rest = cr + 2 <= rest.size() ? rest.substr(cr + 2) : std::u16string();
    }
    std::u16string out;
    for (int k = 0; k <= 9; ++k) {
        out += StripLineLead(pieces[k]);
        out += u"\r\n";
    }
    return out;
}

void InsertBlanks(std::u16string& text, int32_t position, int32_t count) {
    if (count <= 0) return;
    size_t at = position > 1 ? static_cast<size_t>(position - 1) : 0;
    if (at > text.size()) at = text.size();
    text.insert(at, static_cast<size_t>(count), u' ');
}

// Position 5 and count 2 turn "abcdef" into "abef": head is 2, from is 4. A count larger than the
// text before the position removes just that text.
void DeleteBeforePosition(std::u16string& text, int32_t position, int32_t count) {
    const int64_t keep = static_cast<int64_t>(position) - count - 1;
    const size_t head = keep > 0 ? static_cast<size_t>(std::min<int64_t>(keep, text.size())) : 0;
    const size_t from = position > 1 ? std::min<size_t>(position - 1, text.size()) : 0;
    text = text.substr(0, head) + (from < text.size() ? text.substr(from) : std::u16string());
}

std::u16string FormatWithPattern(double value, std::u16string_view pattern) {
    const size_t point = pattern.find(u'.');
    const int decimals = point == std::u16string_view::npos
                             ? 0
                             : static_cast<int>(pattern.size() - point - 1);
    // Halves go away from zero, as the platform's formatting does for these patterns.
    const double scale = std::pow(10.0, decimals);
    // The 1e-9 lifts products that fall just short of a half: 1.005 * 100 is slightly under 100.5,
    // yet gives 101 units and "1.01".
    const double units = std::floor(std::fabs(value) * scale + 0.5 + 1e-9);  // of the last decimal
    // Below 2^52 units the quotient printed to `decimals` places is the units' digits with the
    // point set before the last `decimals` of them: written so, without the conversion.
    if (decimals <= 15 && units >= 0 && units < 4503599627370496.0) {
        auto n = static_cast<uint64_t>(units);
        char digits[40];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + n % 10);
            // Digits come lowest first, and at least decimals + 1 of them, so that 0.05 under
            // "0.00" gets its leading zero.
            n /= 10;
        } while (n != 0 || count <= decimals);
        std::u16string out;
        out.reserve(static_cast<size_t>(count) + 1);
        while (count > 0) {
            if (count == decimals) out.push_back(u'.');
            out.push_back(static_cast<char16_t>(digits[--count]));
        }
        return out;
    }
    const double rounded = units / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    return FromUtf8(buf);
}

std::u16string FormatSigned(double value, std::u16string_view pattern) {
    // The sign follows the value before rounding, so 0.001 under "0.00" gives "+0.00".
    return std::u16string(value > 0 ? u"+" : u"-") + FormatWithPattern(std::fabs(value), pattern);
}

std::u16string InsertBeforeExtension(std::u16string_view fileName, std::u16string_view insertion) {
    if (fileName.empty()) return {};
    // The last four characters count as the extension: "song.mid" with "-2" gives "song-2.mid". A
    // shorter name gets the insertion in front.
    const size_t split = fileName.size() >= 4 ? fileName.size() - 4 : 0;
    return std::u16string(fileName.substr(0, split)) + std::u16string(insertion) +
           std::u16string(fileName.substr(split));
}

// Offset just past the n-th delimiter: "a,b,c" with n = 2 gives 4. With fewer delimiters it stays
// past the last one found.
int32_t FieldEndOffset(std::u16string_view text, std::u16string_view delimiter, int32_t n) {
    if (delimiter.empty()) return 0;
    int32_t cut = 0;
    std::u16string_view rest = text;
    for (int32_t i = 0; i < n; ++i) {
        const size_t at = rest.find(delimiter);
        if (at == std::u16string_view::npos) break;
        const size_t len = at + delimiter.size();
        cut += static_cast<int32_t>(len);
        rest.remove_prefix(len);
    }
    return cut;
}

// Length of the text between delimiter b and delimiter a, a being the later: for "a,b,c", a = 2
// and b = 1 give 4 - 2 - 1 = 1. The 1 is the closing delimiter; equal offsets give -1.
int32_t FieldSpanLength(std::u16string_view text, std::u16string_view delimiter, int32_t a,
                        int32_t b) {
    return FieldEndOffset(text, delimiter, a) - FieldEndOffset(text, delimiter, b) - 1;
}

}  // namespace notarion
