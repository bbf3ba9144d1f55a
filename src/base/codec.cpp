#include "base/codec.h"

#include "base/text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace notarion {

namespace {

std::string Convert(const char* to, const char* from, const char* data, size_t size,
                    size_t unitSize) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buf(4096);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    while (inLeft > 0) {
        char* outPtr = buf.data();
        size_t outLeft = buf.size();
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buf.data(), buf.size() - outLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // An unconvertible or truncated sequence: substitute and step over one unit.
            size_t step = unitSize < inLeft ? unitSize : inLeft;
            in += step;
            inLeft -= step;
            if (std::string_view(to).starts_with("UTF-16")) {
                out.push_back(static_cast<char>(0xFD));
                out.push_back(static_cast<char>(0xFF));
            } else {
                out.push_back('?');
            }
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string EncodeGb18030(std::u16string_view text) {
    return Convert("GB18030", "UTF-16LE", reinterpret_cast<const char*>(text.data()),
                   text.size() * 2, 2);
}

std::u16string DecodeGb18030(std::string_view bytes) {
    std::string raw = Convert("UTF-16LE", "GB18030", bytes.data(), bytes.size(), 1);
    std::u16string out(raw.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                       (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    return out;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::u16string DecodeFileText(std::string_view bytes) {
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.remove_prefix(3);
    // Valid UTF-8 decodes directly, without intermediate copies of a large file.
    if (IsValidUtf8(bytes)) return FromUtf8(bytes);
    return DecodeGb18030(bytes);
}

int CodePageByteLength(std::u16string_view text) {
    // One byte for ASCII, two for a character of the two-byte Chinese code page; a character the
    // two-byte page lacks (GB18030 gives it four bytes) becomes a one-byte "?" per UTF-16 unit.
    int total = 0;
    for (char16_t c : text) {
        if (c < 0x80) {
            total += 1;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            total += 1;
        } else {
            const char16_t one[1] = {c};
            total += EncodeGb18030(std::u16string_view(one, 1)).size() == 2 ? 2 : 1;
        }
    }
    return total;
}

}  // namespace notarion
