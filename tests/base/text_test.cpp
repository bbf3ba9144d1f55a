#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/codec.h"
#include "base/text.h"

namespace notarion {
namespace {

TEST(NumberTextTest, ShortestFormsAndLeadingBlank) {
    struct Case {
        double in;
        const char* num;
        const char* str;
    };
    const Case cases[] = {
        {0, "0", " 0"},
        {12, "12", " 12"},
        {-3, "-3", "-3"},
        {0.375, ".375", " .375"},
        {-0.5, "-.5", "-.5"},
        {1.25, "1.25", " 1.25"},
        {1.0 / 3, ".333333333333333", " .333333333333333"},
        {1440, "1440", " 1440"},
        {1e16, "1E+16", " 1E+16"},
        {0.00001, ".00001", " .00001"},
        {1e-20, "1E-20", " 1E-20"},
        {0.0001, ".0001", " .0001"},
        {123456789012345.0, "123456789012345", " 123456789012345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(NumberText(c.in)), c.num) << c.in;
        EXPECT_EQ(ToUtf8(Str(c.in)), c.str) << c.in;
    }
    // Single precision prints 7 digits.
    EXPECT_EQ(ToUtf8(NumberText(static_cast<float>(0.1), 7)), ".1");
    EXPECT_EQ(ToUtf8(NumberText(1.0 / 3, 7)), ".3333333");
}

// A whole number is written as its digits while they fit the digits asked for, and in the
// exponent form once they do not.
TEST(NumberTextTest, WholeNumbersWithinAndBeyondTheDigits) {
    struct Case {
        double in;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {12345, 5, "12345"},
        {123456, 5, "1.2346E+05"},
        {120, 2, "1.2E+02"},
        {-999999999999999.0, 15, "-999999999999999"},
        {1e15, 15, "1E+15"},
        {-0.0, 15, "0"},
        {7, 1, "7"},
        {-40, 1, "-4E+01"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToUtf8(NumberText(c.in, c.digits)), c.text) << c.in << " " << c.digits;
}

TEST(ValTest, LeadingNumber) {
    struct Case {
        const char16_t* in;
        double out;
    };
    const Case cases[] = {
        {u"", 0},           {u"abc", 0},         {u"12abc", 12},      {u"  -3.5xyz", -3.5},
        {u"1 2 3", 123},    {u".5", 0.5},        {u"1e3", 1000},      {u"1E", 1},
        {u"&H10", 16},      {u"&HFFFF", -1},     {u"&O17", 15},       {u"+7", 7},
        {u"100%", 100},     {u"1=C", 1},         {u"2.5.6", 2.5},     {u"- 4", -4},
        {u"3D2", 300},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << ToUtf8(c.in);
    double v = 0;
    EXPECT_TRUE(IsNumericText(u" 42 ", &v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(IsNumericText(u"42a"));
    EXPECT_FALSE(IsNumericText(u""));
}

// A number of up to 15 digits, with or without a point, reads as the double strtod reads from
// it, to the last bit and the sign of a zero; longer ones and exponents are read by strtod.
TEST(ValTest, DecimalsReadAsStrtodReadsThem) {
    struct Case {
        const char16_t* in;
        const char* strtodReads;
    };
    const Case cases[] = {
        {u"0.3", "0.3"},
        {u"+0.10", "0.10"},
        {u"-0.00", "-0.00"},
        {u"-0", "-0"},
        {u"12.75~", "12.75"},
        {u" 1 2.3 4", "12.34"},
        {u"-.7", "-.7"},
        {u"5.", "5."},
        {u"0.333333333333333", "0.333333333333333"},
        {u"999999999999999", "999999999999999"},
        {u"9007199254740993", "9007199254740993"},
        // Sixteen and seventeen digits: their sum is no longer an exact double, and dividing
        // the rounded sum would round twice, a unit off in the last place.
        {u"9.340840935354411", "9.340840935354411"},
        {u"93146098614063.17", "93146098614063.17"},
        {u"-8057497473268.3723", "-8057497473268.3723"},
        {u"0.1234567890123456789", "0.1234567890123456789"},
        {u"2.5e-3", "2.5e-3"},
        {u"0001.10", "0001.10"},
    };
    for (const auto& c : cases) {
        const double expected = std::strtod(c.strtodReads, nullptr);
        const double read = Val(c.in);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << ToUtf8(c.in) << " read " << read;
    }
}

// Digit runs longer than any integer type: the value stays a large finite number (for a field
// to refuse) instead of overflowing while it is accumulated.
TEST(ValTest, LongDigitRunsStayFinite) {
    struct Case {
        const char16_t* in;
        double atLeast;
    };
    const Case cases[] = {
        {u"&HFFFFFFFFFFFFFFFFFFFF", 1.2e24},
        {u"&O7777777777777777777777777777", 1e25},
        {u"&H7FFFFFFFFFFFFFFF", 9.2e18},
        {u"99999999999999999999999999999999", 9.9e31},
    };
    for (const auto& c : cases) {
        double v = 0;
        ASSERT_TRUE(IsNumericText(c.in, &v)) << ToUtf8(c.in);
        EXPECT_TRUE(std::isfinite(v)) << ToUtf8(c.in);
        EXPECT_GE(v, c.atLeast) << ToUtf8(c.in);
    }
    // Eight hexadecimal digits are not turned into a 16-bit value.
    EXPECT_DOUBLE_EQ(Val(u"&HFFFFFFFF"), 4294967295.0);
}

TEST(CodecTest, Gb18030RoundTripAndDetection) {
    const std::u16string text = u"简谱 Jianpu 小節線１";
    std::string gb = EncodeGb18030(text);
    EXPECT_EQ(DecodeGb18030(gb), text);
    EXPECT_FALSE(IsValidUtf8(gb));  // Chinese in GB18030 is not valid UTF-8
    EXPECT_EQ(DecodeFileText(gb), text);
    const std::string utf8 = ToUtf8(text);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(DecodeFileText(utf8), text);
    // "中" is D6 D0 in the code page.
    EXPECT_EQ(EncodeGb18030(u"中"), std::string("\xD6\xD0"));
    EXPECT_EQ(CodePageByteLength(u"a中b文"), 6);
    EXPECT_EQ(CodePageByteLength(u""), 0);
    // Truncated and invalid input decodes without crashing.
    EXPECT_FALSE(DecodeGb18030(std::string("\xD6", 1)).empty());
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
}

// The code page decoded by the system converter over the whole text, an undecodable or cut
// sequence giving U+FFFD and one byte skipped: what the program's decoder must agree with.
std::u16string DecodeWithConverter(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    std::string raw;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char buf[256];
        char* out = buf;
        size_t outLeft = sizeof buf;
        const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        const int why = rc == static_cast<size_t>(-1) ? errno : 0;
        raw.append(buf, sizeof buf - outLeft);
        if (rc == static_cast<size_t>(-1) && why != E2BIG) {
            ++in;
            --inLeft;
            raw += "\xFD\xFF";
        }
    }
    iconv_close(cd);
    std::u16string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                             static_cast<unsigned char>(raw[i + 1]) << 8));
    return text;
}

TEST(CodecTest, Gb18030DecoderAgreesWithSystemConverter) {
    const std::string cases[] = {
        "",
        "plain ASCII, with \r\n and \x7F",
        "\xD6\xD0\xCE\xC4",              // two-byte characters
        "\xA2\xE3 \xAA\xA1 \xFE\xFE",    // euro sign, user-defined areas
        "\x81\x30\x81\x30",              // four bytes, basic plane (U+0080)
        "\x84\x31\xA4\x39",              // last four-byte basic-plane code
        "\x90\x30\x81\x30 \xE3\x32\x9A\x35",  // four bytes beyond the basic plane
        "\x80 \xFF \x80\x40",            // bytes that start no sequence
        "\x81\x20 \x81\x7F \x81\xFF",    // a lead byte without a trail byte
        "\x81\x30\x20\x30 \x81\x30\x81\x20",  // four-byte sequences damaged inside
        "\x84\x31\xA5\x30 \xFE\x39\xFE\x39",  // four-byte codes past the mapped ranges
        "ab\xD6", "ab\x81\x30", "ab\x81\x30\x81", "\x90\x30\x81",  // cut at the end
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(DecodeGb18030(bytes), DecodeWithConverter(bytes)) << testing::PrintToString(bytes);

    // Every pair of a high first byte with any second byte, each ended by a line end that no
    // sequence can take as its own.
    std::string pairs;
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            pairs.push_back(static_cast<char>(lead));
            pairs.push_back(static_cast<char>(trail));
            pairs.push_back('\n');
        }
    EXPECT_EQ(DecodeGb18030(pairs), DecodeWithConverter(pairs));

    // Four-byte sequences across the edges of their ranges.
    std::string quads;
    for (int b1 : {0x81, 0x84, 0x85, 0x8F, 0x90, 0xE3, 0xE4, 0xFE})
        for (int b2 = 0x2F; b2 <= 0x3A; ++b2)
            for (int b3 : {0x80, 0x81, 0x9A, 0xD2, 0xFE, 0xFF})
                for (int b4 : {0x2F, 0x30, 0x35, 0x39, 0x3A}) {
                    for (int b : {b1, b2, b3, b4}) quads.push_back(static_cast<char>(b));
                    quads.push_back('\n');
                }
    EXPECT_EQ(DecodeGb18030(quads), DecodeWithConverter(quads));
}

TEST(CodecTest, Utf16Conversions) {
    const std::u16string withSurrogate = u"a\U0001D11Eb";
    EXPECT_EQ(FromUtf8(ToUtf8(withSurrogate)), withSurrogate);
}

// Each row: bytes, and the text FromUtf8 makes of them. A byte that starts no well-formed
// sequence is one U+FFFD, and the bytes after it are decoded on their own.
TEST(CodecTest, FromUtf8ReplacesMalformedBytesWithoutSwallowingTheNext) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"lead byte followed by ASCII", "caf\xe9.mjp", u"caf\uFFFD.mjp"},
        {"stray continuation byte", "a\x80" "b", u"a\uFFFD" u"b"},
        {"two-byte lead at the end", "ab\xc3", u"ab\uFFFD"},
        {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"four-byte lead cut short", "\xf0\x9f\x8e", u"\uFFFD\uFFFD\uFFFD"},
        {"well-formed two, three and four bytes", "\xc3\xa9\xe6\x9b\xb2\xf0\x9f\x8e\xb5",
         u"\u00e9\u66f2\U0001F3B5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.name;
}

// A file name keeps its bytes through the program's text and back; only its display shows
// U+FFFD for the bytes that are not UTF-8.
TEST(CodecTest, PathTextKeepsTheFileSystemsBytes) {
    const std::string names[] = {"caf\xe9.mjp", "/tmp/\xff\xfe/\xe6\x9b\xb2.mus",
                                 "\xed\xa0\x80x", "plain.mjp", "\xf0\x9f\x8e\xb5\x80"};
    for (const std::string& name : names) {
        const std::u16string text = TextOfPathBytes(name);
        EXPECT_EQ(PathBytes(text), name);
        EXPECT_EQ(PathOfText(text).native(), name);
        EXPECT_EQ(TextOfPath(std::filesystem::path(name)), text);
    }
    EXPECT_EQ(PathForDisplay(TextOfPathBytes("caf\xe9.mjp")), u"caf\uFFFD.mjp");
    EXPECT_EQ(TextOfPathBytes("\xe6\x9b\xb2"), u"\u66f2");
    // A pair of surrogates that happens to end in the escape range is a character, not a byte.
    const std::u16string pair = u"\U00010080";
    EXPECT_EQ(PathBytes(pair), ToUtf8(pair));
}

}  // namespace
}  // namespace notarion
