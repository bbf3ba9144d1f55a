#include <gtest/gtest.h>

#include <cmath>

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
