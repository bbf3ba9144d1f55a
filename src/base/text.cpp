#include "base/text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace notarion {

namespace {

void PushCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The length of the well-formed UTF-8 sequence at s[i] and its code point, or 0 when the
// bytes there do not form one (RFC 3629: no overlong forms, no surrogates, at most U+10FFFF).
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t len = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char d = byte(i + k);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Decodes UTF-8; a byte that starts no well-formed sequence goes to `bad(byte)`.
template <typename Bad>
std::u16string Decode(std::string_view s, Bad bad) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        const size_t len = DecodeOne(s, i, cp);
        if (len == 0) {
            out.push_back(bad(static_cast<unsigned char>(s[i])));
            ++i;
            continue;
        }
        PushCodePoint(out, cp);
        i += len;
    }
    return out;
}

constexpr char16_t kEscapedByteBase = 0xDC00;  // byte b (0x80 to 0xFF) is U+DC00 + b

bool IsEscapedByte(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

}  // namespace

std::u16string FromUtf8(std::string_view s) {
    return Decode(s, [](unsigned char) { return char16_t{0xFFFD}; });
}

std::u16string TextOfPathBytes(std::string_view bytes) {
    return Decode(bytes, [](unsigned char b) {
        return static_cast<char16_t>(kEscapedByteBase + b);
    });
}

std::u16string TextOfPath(const std::filesystem::path& path) {
    return TextOfPathBytes(path.native());
}

std::string PathBytes(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool pairedLow = i > 0 && IsHighSurrogate(text[i - 1]);
        if (i < text.size() && !(IsEscapedByte(text[i]) && !pairedLow)) continue;
        out += ToUtf8(text.substr(from, i - from));
        if (i < text.size()) out.push_back(static_cast<char>(text[i] - kEscapedByteBase));
        from = i + 1;
    }
    return out;
}

std::filesystem::path PathOfText(std::u16string_view text) {
    return std::filesystem::path(PathBytes(text));
}

std::u16string PathForDisplay(std::u16string_view text) {
    std::u16string out(text);
    for (size_t i = 0; i < out.size(); ++i)
        if (IsEscapedByte(out[i]) && !(i > 0 && IsHighSurrogate(out[i - 1]))) out[i] = 0xFFFD;
    return out;
}

std::string ToUtf8(std::u16string_view t) {
    std::string out;
    out.reserve(t.size() * 3);
    for (size_t i = 0; i < t.size(); ++i) {
        char32_t cp = t[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
            t[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string NumberText(double value, int digits) {
    if (std::isnan(value)) return u"NaN";
    if (value == 0) return u"0";
    if (digits < 1) digits = 1;
    if (digits > 17) digits = 17;
    // A whole number of at most `digits` digits (below 10^15, where every one is exact) is its
    // digits, as the general form below writes it.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char whole[24];
        auto magnitude = static_cast<uint64_t>(std::fabs(value));
        int n = 0;
        for (; magnitude != 0; magnitude /= 10) whole[n++] = static_cast<char>('0' + magnitude % 10);
        if (n <= digits) {
            std::u16string out;
            out.reserve(static_cast<size_t>(n) + 1);
            if (value < 0) out.push_back(u'-');
            while (n > 0) out.push_back(static_cast<char16_t>(whole[--n]));
            return out;
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, value);
    // buf: [-]d.dddE[+-]xx
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t epos = s.find('E');
    std::string mant = s.substr(0, epos);
    int exp10 = std::atoi(s.c_str() + epos + 1);
    std::string mdigits;
    for (char ch : mant)
        if (ch != '.') mdigits.push_back(ch);
    while (mdigits.size() > 1 && mdigits.back() == '0') mdigits.pop_back();
    std::string out;
    if (exp10 >= digits || exp10 < -(digits - static_cast<int>(mdigits.size())) - 1 ||
        exp10 < -15) {
        // exponent form: d[.ddd]E+xx
        out = mdigits.substr(0, 1);
        if (mdigits.size() > 1) out += "." + mdigits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        out += eb;
    } else if (exp10 >= 0) {
        if (static_cast<int>(mdigits.size()) <= exp10 + 1) {
            out = mdigits + std::string(exp10 + 1 - mdigits.size(), '0');
        } else {
            out = mdigits.substr(0, exp10 + 1) + "." + mdigits.substr(exp10 + 1);
        }
    } else {
        out = "." + std::string(-exp10 - 1, '0') + mdigits;
    }
    if (negative) out = "-" + out;
    return FromUtf8(out);
}

std::u16string Str(double value, int digits) {
    std::u16string t = NumberText(value, digits);
    if (!(value < 0)) t.insert(t.begin(), u' ');
    return t;
}

namespace {

bool IsSkippable(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Parses a number starting at `pos`, skipping blanks inside it ("1 2" reads 12).
// Returns the number of characters consumed (0 when no digit was read).
size_t ParseLeadingNumber(std::u16string_view t, size_t pos, double& value) {
    size_t i = pos;
    auto skip = [&] {
        while (i < t.size() && IsSkippable(t[i])) ++i;
    };
    skip();
    if (i + 1 < t.size() && t[i] == u'&') {
        char16_t kind = t[i + 1];
        int base = 0;
        if (kind == u'H' || kind == u'h') base = 16;
        if (kind == u'O' || kind == u'o') base = 8;
        if (base) {
            i += 2;
            // Accumulated as a real: a long run of digits grows past every integer type, and
            // no field of the program holds more than 32 bits, so such a value only needs to
            // stay large enough to be refused by the field that reads it.
            double acc = 0;
            bool any = false;
            while (i < t.size()) {
                char16_t c = t[i];
                int d = -1;
                if (c >= u'0' && c <= u'9') d = c - u'0';
                else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
                else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
                if (d < 0 || d >= base) break;
                acc = acc * base + d;
                any = true;
                ++i;
            }
            if (!any) return 0;
            // Hexadecimal values of up to four digits are 16-bit signed: &HFFFF reads -1.
            if (base == 16 && acc <= 0xFFFF && acc > 0x7FFF) acc -= 0x10000;
            value = acc;
            return i - pos;
        }
    }
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
        skip();
    }
    const size_t mantissaStart = i;
    bool digits = false;
    // The digits, summed as they are read, and how many stand after the point: up to 15 digits
    // the sum divided by the power of ten is the value strtod reads from them (both numbers are
    // exact doubles, so the quotient is the correctly rounded value), without the conversion.
    uint64_t whole = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    // Digits with blanks between them read as one number.
    auto readDigits = [&] {
        while (i < t.size()) {
            if (t[i] >= u'0' && t[i] <= u'9') {
                whole = whole * 10 + static_cast<uint64_t>(t[i] - u'0');
                ++wholeDigits;
                if (afterPoint) ++fractionDigits;
                digits = true;
            } else if (!IsSkippable(t[i])) {
                break;
            }
            ++i;
        }
    };
    readDigits();
    bool exponent = false;  // read by strtod
    if (i < t.size() && t[i] == u'.') {
        afterPoint = true;
        ++i;
        readDigits();
    }
    if (!digits) return 0;
    const size_t mantissaEnd = i;
    std::string ex;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        size_t save = i;
        ex = "e";
        ++i;
        skip();
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            ex.push_back(static_cast<char>(t[i]));
            ++i;
        }
        bool exDigits = false;
        while (i < t.size() && ((t[i] >= u'0' && t[i] <= u'9') || IsSkippable(t[i]))) {
            if (!IsSkippable(t[i])) {
                ex.push_back(static_cast<char>(t[i]));
                exDigits = true;
            }
            ++i;
        }
        if (exDigits) exponent = true;
        else i = save;
    }
    if (!exponent && wholeDigits <= 15) {
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = static_cast<double>(whole) / kPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
    } else {
        // The number as strtod reads it: the sign, the digits and the point without the blanks
        // between them, and the exponent.
        std::string num = negative ? "-" : "";
        for (size_t k = mantissaStart; k < mantissaEnd; ++k)
            if (!IsSkippable(t[k])) num.push_back(static_cast<char>(t[k]));
        if (exponent) num += ex;
        value = std::strtod(num.c_str(), nullptr);
    }
    return i - pos;
}

}  // namespace

double Val(std::u16string_view text) {
    double v = 0;
    if (ParseLeadingNumber(text, 0, v) == 0) return 0;
    return v;
}

bool IsNumericText(std::u16string_view text, double* value) {
    double v = 0;
    size_t used = ParseLeadingNumber(text, 0, v);
    if (used == 0) return false;
    for (size_t i = used; i < text.size(); ++i)
        if (!IsSkippable(text[i])) return false;
    if (value) *value = v;
    return true;
}

}  // namespace notarion
