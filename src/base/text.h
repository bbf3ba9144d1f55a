#pragma once
// Text in the program is UTF-16; these convert at the edges and format and read numbers with
// the score files' number rules.
#include <string>
#include <string_view>

namespace notarion {

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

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
