#pragma once
// The one place where text changes encoding. Files of the program are written in GB18030 (the
// Chinese code page of the platform the score files come from) and read as UTF-8 when their bytes are valid UTF-8,
// else as GB18030.
#include <string>
#include <string_view>

namespace notarion {

std::string EncodeGb18030(std::u16string_view text);
std::u16string DecodeGb18030(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// UTF-8 when the bytes are valid UTF-8, else GB18030.
std::u16string DecodeFileText(std::string_view bytes);
// Number of bytes the text takes in the code page: 1 for ASCII, 2 for a Chinese character.
int CodePageByteLength(std::u16string_view text);

}  // namespace notarion
