#include "base/codec.h"

#include "base/text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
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
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Why the converter stopped is read before the output grows: an allocation may set errno
        // even when it succeeds, and a full buffer taken for a bad sequence would lose a character.
        const int why = rc == static_cast<size_t>(-1) ? errno : 0;
        out.append(buf.data(), buf.size() - outLeft);
        if (rc == static_cast<size_t>(-1)) {
            if (why == E2BIG) continue;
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

namespace {

// The two-byte part of the code page: lead bytes 0x81 to 0xFE, trail bytes 0x40 to 0xFE without
// 0x7F. Each entry is the character of that pair, or 0 when the pair is not one character of the
// basic plane (decoded one sequence at a time instead).
constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE, kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr unsigned kTrailsPerLead = kTrailLast - kTrailFirst + 1;  // 0x7F included, never valid
using PairTable = std::array<char16_t, (kLeadLast - kLeadFirst + 1) * kTrailsPerLead>;

bool IsPairTrail(unsigned char b) { return b >= kTrailFirst && b <= kTrailLast && b != 0x7F; }

// Converts `size` bytes into at most `outSize` bytes of UTF-16LE; the bytes taken from the input
// and the bytes written, or false when the first sequence cannot be converted (or does not fit).
bool ConvertSome(iconv_t cd, const char* data, size_t size, char* out, size_t outSize,
                 size_t& taken, size_t& written) {
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    char* outPtr = out;
    size_t outLeft = outSize;
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    taken = size - inLeft;
    written = outSize - outLeft;
    return taken > 0;
}

char16_t Utf16At(const char* p) {
    return static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                 (static_cast<unsigned char>(p[1]) << 8));
}

// Built once, from the system's converter, so the table and the per-sequence path agree.
const PairTable& Pairs() {
    static const PairTable table = [] {
        PairTable t{};
        iconv_t cd = iconv_open("UTF-16LE", "GB18030");
        if (cd == reinterpret_cast<iconv_t>(-1)) return t;
        char row[kTrailsPerLead * 2];
        char out[kTrailsPerLead * 4];
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            char16_t* entries = &t[(lead - kLeadFirst) * kTrailsPerLead];
            // The whole row at once; a row with a pair that does not give one basic-plane
            // character is done pair by pair.
            size_t n = 0;
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                if (trail == 0x7F) continue;
                row[n++] = static_cast<char>(lead);
                row[n++] = static_cast<char>(trail);
            }
            size_t taken = 0, written = 0;
            ConvertSome(cd, row, n, out, sizeof out, taken, written);
            if (taken == n && written == n) {
                size_t k = 0;
                for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail)
                    if (trail != 0x7F) entries[trail - kTrailFirst] = Utf16At(out + 2 * k++);
                continue;
            }
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                if (trail == 0x7F) continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (ConvertSome(cd, pair, 2, out, sizeof out, taken, written) && taken == 2 &&
                    written == 2)
                    entries[trail - kTrailFirst] = Utf16At(out);
            }
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

// One sequence at `pos` through the system's converter (four-byte sequences, bytes that start
// no pair, damaged or cut sequences): the bytes it takes, at least 1. A sequence that cannot be
// converted gives U+FFFD and takes one byte, so that the next byte is read afresh.
size_t DecodeOneSequence(iconv_t& cd, std::string_view bytes, size_t pos, char16_t*& out) {
    if (cd == nullptr) {
        cd = iconv_open("UTF-16LE", "GB18030");
        if (cd == reinterpret_cast<iconv_t>(-1)) cd = nullptr;
    }
    const size_t size = std::min<size_t>(4, bytes.size() - pos);
    char buf[4];
    size_t taken = 0, written = 0;
    // Two bytes of room take exactly one basic-plane character; a character beyond it needs
    // four and is tried again with them.
    // A sequence never gives more units than it has bytes, which the caller's room relies on.
    if (cd != nullptr && (ConvertSome(cd, bytes.data() + pos, size, buf, 2, taken, written) ||
                          ConvertSome(cd, bytes.data() + pos, size, buf, 4, taken, written)) &&
        written / 2 <= taken) {
        for (size_t i = 0; i + 1 < written; i += 2) *out++ = Utf16At(buf + i);
        return taken;
    }
    *out++ = u'\uFFFD';
    return 1;
}

}  // namespace

std::u16string DecodeGb18030(std::string_view bytes) {
    // No byte gives more than one UTF-16 unit (a four-byte sequence gives at most two), so the
    // text fits in as many units as there are bytes.
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    const PairTable* pairs = nullptr;
    iconv_t cd = nullptr;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            *out++ = c;
            ++i;
            continue;
        }
        if (c >= kLeadFirst && c <= kLeadLast && i + 1 < n && IsPairTrail(b[i + 1])) {
            if (pairs == nullptr) pairs = &Pairs();
            const char16_t ch = (*pairs)[(c - kLeadFirst) * kTrailsPerLead + (b[i + 1] - kTrailFirst)];
            if (ch != 0) {
                *out++ = ch;
                i += 2;
                continue;
            }
        }
        i += DecodeOneSequence(cd, bytes, i, out);
    }
    if (cd != nullptr) iconv_close(cd);
    text.resize(static_cast<size_t>(out - text.data()));
    return text;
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
