#pragma once
// String helpers shared by the lyric routines, the score reader, the arc markers and file
// naming. Positions are 1-based character positions; lengths count UTF-16 characters.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

// Bytes of the text in the Chinese code page of the score texts (1 or 2 per character).
int32_t AnsiByteLength(std::u16string_view text);
// Turns the multi-verse lyric text of old score versions into ten CR LF-ended verses.
std::u16string ReflowTextLines(std::u16string_view text);
std::u16string StripLineLead(std::u16string_view text);
void InsertBlanks(std::u16string& text, int32_t position, int32_t count);
void DeleteBeforePosition(std::u16string& text, int32_t position, int32_t count);
// "+" for a value above 0, else "-", then the absolute value in a "0.00"-style pattern.
std::u16string FormatSigned(double value, std::u16string_view pattern);
std::u16string InsertBeforeExtension(std::u16string_view fileName, std::u16string_view insertion);
int32_t FieldEndOffset(std::u16string_view text, std::u16string_view delimiter, int32_t n);
int32_t FieldSpanLength(std::u16string_view text, std::u16string_view delimiter, int32_t a,
                        int32_t b);
// Formats a non-negative value with a pattern of zeros and one optional point ("0.00").
std::u16string FormatWithPattern(double value, std::u16string_view pattern);

}  // namespace notarion
