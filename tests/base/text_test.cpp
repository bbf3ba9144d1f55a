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

}  // namespace
}  // namespace notarion
