#pragma once
// Text in the program is UTF-16; these convert at the edges and format and read numbers with
// the score files' number rules.
#include <filesystem>
#include <string>
#include <string_view>

namespace notarion {

// UTF-8 to UTF-16. A byte that does not start a well-formed sequence (a stray continuation
// byte, a lead byte without its continuation bytes, an overlong form, a surrogate, a value
// past U+10FFFF) becomes U+FFFD, and decoding goes on at the next byte.
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

// File names are the file system's bytes, which need not be UTF-8. In the program's text a
// path keeps each byte that is not part of well-formed UTF-8 as one of the code units U+DC80
// to U+DCFF (a lone low surrogate, which no decoded text holds), so that a name goes from the
// file system through the windows and back unchanged.
std::u16string TextOfPath(const std::filesystem::path& path);
std::u16string TextOfPathBytes(std::string_view bytes);
// The bytes of a path text: escaped bytes become themselves again, the rest is UTF-8.
std::string PathBytes(std::u16string_view text);
std::filesystem::path PathOfText(std::u16string_view text);
// A path text as shown to the user: escaped bytes are shown as U+FFFD.
std::u16string PathForDisplay(std::u16string_view text);

// Shortest text of a real: no leading zero before the decimal point
// (".375", "-.5"), no trailing zeros, up to `digits` significant digits (15 for Double, 7 for
// Single), exponent form ("1E+16", "1E-05") where the plain form would need more digits.
std::u16string NumberText(double value, int digits = 15);

// Str: NumberText with one leading blank for a non-negative number (" 12", "-3").
std::u16string Str(double value, int digits = 15);

// Val: reads the leading number of a text. Blanks, tabs and line feeds are skipped
// anywhere in the number; "&H" and "&O" prefixes read hexadecimal and octal; parsing stops at
// the first character that cannot continue the number; a text without a number reads 0.
double Val(std::u16string_view text);

// True when the whole text (blanks around it allowed) reads as a number, as a numeric
// conversion accepts it.
bool IsNumericText(std::u16string_view text, double* value = nullptr);

}  // namespace notarion
