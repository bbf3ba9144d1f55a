#include <gtest/gtest.h>

#include "base/csv.h"
#include "base/text.h"

namespace notarion {
namespace {

TEST(CsvTest, WriterFormsRecords) {
    CsvWriter w;
    w.Text(u"标题").Number(0.375).Number(-2).Bool(true).Empty().Bool(false).EndRecord();
    w.Number(1440).EndRecord();
    EXPECT_EQ(w.Str(), u"\"标题\",.375,-2,#TRUE#,,#FALSE#\r\n1440\r\n");
}

TEST(CsvTest, ReaderReadsWhatTheWriterWrote) {
    CsvWriter w;
    w.Text(u"a, b").Number(1.5).Empty().Bool(true).Text(u"").EndRecord();
    w.Number(-7).Text(u"最后").EndRecord();
    CsvReader r = CsvReader::FromBytes(w.Bytes());
    std::u16string t;
    double d = 0;
    int32_t i = 0;
    bool b = false;
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(t, u"a, b");
    ASSERT_TRUE(r.ReadNumber(d));
    EXPECT_EQ(d, 1.5);
    ASSERT_TRUE(r.ReadNumber(d));  // empty value
    EXPECT_EQ(d, 0);
    ASSERT_TRUE(r.ReadBool(b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(t, u"");
    ASSERT_TRUE(r.ReadInt(i));
    EXPECT_EQ(i, -7);
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(t, u"最后");
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(r.ReadText(t));
}

TEST(CsvTest, ReaderLineEndsAndErrors) {
    CsvReader r(u"1,2\n3\r4 ,  \"x\"  ,abc\r\n");
    double d = 0;
    std::u16string t;
    for (double want : {1.0, 2.0, 3.0, 4.0}) {
        ASSERT_TRUE(r.ReadNumber(d));
        EXPECT_EQ(d, want);
    }
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(t, u"x");
    EXPECT_FALSE(r.ReadNumber(d));  // "abc" is not a number
    CsvReader unclosed(u"\"open text");
    ASSERT_TRUE(unclosed.ReadText(t));
    EXPECT_EQ(t, u"open text");
    CsvReader big(u"1e12");
    int32_t i = 0;
    EXPECT_FALSE(big.ReadInt(i));
}

// A 32-bit field takes exactly the values that round into 32 bits; nothing wraps round.
TEST(CsvTest, ReadIntRefusesWhatRoundsOutsideThirtyTwoBits) {
    struct Case {
        const char16_t* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {u"2147483647", true, 2147483647},
        {u"2147483647.4", true, 2147483647},
        {u"2147483647.5", false, 0},
        {u"-2147483648.5", true, -2147483648},
        {u"-2147483649", false, 0},
        {u"&HFFFFFFFFFFFFFFFFFFFF", false, 0},
        {u"1e39", false, 0},
        {u"1e400", false, 0},
    };
    for (const auto& c : cases) {
        CsvReader r(c.text);
        int32_t v = 0;
        EXPECT_EQ(r.ReadInt(v), c.ok) << ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(v, c.value) << ToUtf8(c.text);
        }
    }
}

TEST(CsvTest, ReadLine) {
    CsvReader r(u"first line\r\nsecond");
    std::u16string line;
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, u"first line");
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, u"second");
    EXPECT_FALSE(r.ReadLine(line));
}

}  // namespace
}  // namespace notarion
