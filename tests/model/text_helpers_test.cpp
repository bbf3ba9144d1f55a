/*
 * Checks the text helpers and the arc-mark lookup against literal results, covering byte counting,
 * number formatting, text reflow, line editing and separator-based fields. Only the
 * number-formatting sweep computes its expected text, through PrintedAsPattern. The tests share no
 * state, so each one can run alone.
 */
#include "model/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/arc_marks.h"

namespace notarion {
namespace {

// ASCII counts one byte and a Chinese character or full-width mark two, so the mixed string gives
// 1 + 2 + 1 + 2 + 1 = 7.
TEST(TextHelpers, AnsiByteLength) {
    EXPECT_EQ(AnsiByteLength(u""), 0);
    EXPECT_EQ(AnsiByteLength(u"ab"), 2);
    EXPECT_EQ(AnsiByteLength(u"啊"), 2);
    EXPECT_EQ(AnsiByteLength(u"歌词"), 4);
    EXPECT_EQ(AnsiByteLength(u"a歌b词c"), 7);
    EXPECT_EQ(AnsiByteLength(u"，"), 2);  // full-width punctuation
}

// The text the platform's formatting gives: halves away from zero, then printed to the
// pattern's places.
std::string PrintedAsPattern(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // The 1e-9 lifts decimal halves that binary stores slightly low: 1.005 * 100 is just under
    // 100.5, yet must give 1.01. fabs drops the sign, so -3.14159 to two places is expected as
    // 3.14.
    const double rounded = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) / scale;
    // 1e300 has 301 digits, so snprintf keeps the first 63 characters, and the test expects the
    // same cut text from FormatWithPattern.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    return buf;
}

TEST(TextHelpers, FormatWithPatternWritesWhatThePrintedValueReads) {
    // The index of a pattern doubles as its number of decimals, so the order matters.
    const std::u16string_view patterns[] = {u"0", u"0.0", u"0.00", u"0.000"};
    std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.125, 1.005, 2.675, 9.995, 99.5, -3.14159,
                                  123456.789, 1e12 + 0.25, 4.5e13, 4503599627370.49, 1e300, -1e300};
    // The k * 1e-7 term moves values just off the decimal halves: k = 65 gives 0.0650065.
    for (int k = -2000; k <= 2000; k += 7) values.push_back(k / 1000.0 + k * 1e-7);
    for (const double v : values)
        for (size_t d = 0; d < std::size(patterns); ++d) {
            const std::u16string written = FormatWithPattern(v, patterns[d]);
            EXPECT_EQ(std::string(written.begin(), written.end()), PrintedAsPattern(v, static_cast<int>(d)))
                << v << " to " << d << " places";
        }
    EXPECT_EQ(FormatSigned(-7.5, u"0.00"), u"-7.50");
    EXPECT_EQ(FormatSigned(0.004, u"0.00"), u"+0.00");
}

TEST(TextHelpers, ReflowTextLines) {
    std::u16string ten;
    for (int i = 0; i < 10; ++i) ten += u"\r\n";
    EXPECT_EQ(ReflowTextLines(u"1春天来了"), u"春天来了" + ten);
    std::u16string twelve;
    std::u16string want;
    for (int k = 1; k <= 12; ++k) {
        twelve += u" " + std::u16string(1, static_cast<char16_t>(u'A' + k)) + u"词" +
                  std::u16string(1, static_cast<char16_t>(u'a' + k));
        if (k < 12) twelve += u"\r\n";
        if (k <= 10) want += u"词" + std::u16string(1, static_cast<char16_t>(u'a' + k)) + u"\r\n";
    }
    EXPECT_EQ(ReflowTextLines(twelve), want);
}

TEST(TextHelpers, StripInsertDelete) {
    EXPECT_EQ(StripLineLead(u"1."), u"");
    EXPECT_EQ(StripLineLead(u" 1word"), u"word");
    EXPECT_EQ(StripLineLead(u"1word"), u"word");
    std::u16string t = u"abc";
    // Positions count from 1: the blanks go in before b, the second character.
    InsertBlanks(t, 2, 2);
    EXPECT_EQ(t, u"a  bc");
    InsertBlanks(t, 1, 0);
    EXPECT_EQ(t, u"a  bc");
    t = u"abcdef";
    // Position 5 is e, so the two characters before it, c and d, go.
    DeleteBeforePosition(t, 5, 2);
    EXPECT_EQ(t, u"abef");
}

TEST(TextHelpers, FormatSignedAndFileNames) {
    EXPECT_EQ(FormatSigned(1.5, u"0.00"), u"+1.50");
    EXPECT_EQ(FormatSigned(-2, u"0.00"), u"-2.00");
    // Zero takes the minus sign; only values above zero get a plus.
    EXPECT_EQ(FormatSigned(0, u"0.00"), u"-0.00");
    EXPECT_EQ(FormatSigned(0.125, u"0.00"), u"+0.13");
    EXPECT_EQ(FormatSigned(-0.004, u"0.00"), u"-0.00");
    EXPECT_EQ(InsertBeforeExtension(u"歌.mjp", u"2"), u"歌2.mjp");
    EXPECT_EQ(InsertBeforeExtension(u"", u"2"), u"");
}

TEST(TextHelpers, FieldOffsets) {
    EXPECT_EQ(FieldEndOffset(u"a~b~c", u"~", 2), 4);
    // Asking for more separators than exist gives the position of the last one.
    EXPECT_EQ(FieldEndOffset(u"a~b", u"~", 5), 2);
    EXPECT_EQ(FieldEndOffset(u"abc", u"~", 2), 0);
    EXPECT_EQ(FieldEndOffset(u"a~b~c", u"~", 0), 0);
    // The separators around yy stand at 2 and 5, which leaves two characters between them.
    EXPECT_EQ(FieldSpanLength(u"x~yy~z~", u"~", 2, 1), 2);
}

TEST(ArcMarks, JianpuArcMarkNames) {
    const std::u16string marks = u"~YW0002~AA0000~ST0000";
    EXPECT_EQ(JianpuArcMarkNames(marks, u"357头"), 1);
    EXPECT_EQ(JianpuArcMarkNames(marks, u"圆滑尾"), 1);
    EXPECT_EQ(JianpuArcMarkNames(marks, u"延音头"), 0);
    // 圆滑尾 is found in the same marks, so the head or tail ending of a name matters as well as its
    // kind.
    EXPECT_EQ(JianpuArcMarkNames(marks, u"圆滑头"), 0);
    EXPECT_EQ(JianpuArcMarkNames(u"~YY0000~AT0001~SS0000", u"延音头"), 1);
    EXPECT_EQ(JianpuArcMarkNames(u"~SW0", u"357尾"), 1);  // short text: only the fields it has
    EXPECT_EQ(JianpuArcMarkNames(u"", u"357尾"), 0);
}

}  // namespace
}  // namespace notarion
