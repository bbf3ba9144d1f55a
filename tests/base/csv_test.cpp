/*
 * Checks that comma-separated records written by CsvWriter come back through CsvReader, and which
 * values the reader refuses. The reader works either on decoded text or, through OverBytes, on the
 * encoded bytes where they stand. The later tests run both kinds side by side over the same input
 * and compare them after every step, so the decoded text serves as the reference for the reading
 * in place. Reads move forward only, which makes the order of calls part of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/codec.h"
#include "base/csv.h"
#include "base/text.h"

namespace notarion {
namespace {

TEST(CsvTest, WriterFormsRecords) {
    CsvWriter w;
    w.Text(u"标题").Number(0.375).Number(-2).Bool(true).Empty().Bool(false).EndRecord();
    w.Number(1440).EndRecord();
    // Only text is quoted. A number drops the zero before its point (0.375 becomes .375), Empty
    // leaves nothing between two commas, and a record ends in CR LF with no comma before it.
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
    // d still holds 1.5 here, so the check shows that an empty value writes 0 instead of leaving
    // the variable alone.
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
    // LF and a lone CR part values as a comma does, so the numbers are read straight across three
    // records.
    for (double want : {1.0, 2.0, 3.0, 4.0}) {
        ASSERT_TRUE(r.ReadNumber(d));
        EXPECT_EQ(d, want);
    }
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(t, u"x");
    EXPECT_FALSE(r.ReadNumber(d));  // "abc" is not a number
    // A quote left open takes the rest of the input as its text and is not refused.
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
    // Rounding is half to even and comes before the range check: 2147483647.5 goes up to
    // 2147483648 and is refused, while -2147483648.5 goes to the even -2147483648 and fits.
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
    // Input that stops without a line end still yields its last line; the read after it fails.
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, u"second");
    EXPECT_FALSE(r.ReadLine(line));
}

// Reading the bytes where they stand gives the fields, ends and lines of reading the whole
// decoded text: the fields are split at ASCII bytes that no character of either encoding
// contains, damaged and cut sequences included.
TEST(CsvTest, ReadingBytesInPlaceMatchesReadingTheDecodedText) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    // In GB18030 the digit byte 0x30 can belong to a character, as in the four bytes 81 30 81 30.
    // The second case cuts such sequences short just before quotes, commas and line ends, which
    // must still separate the fields.
    const Case cases[] = {
        {"\"\xB1\xEA\xCC\xE2\",12, -3 ,\"a,b\"x,,#TRUE#\r\n7\r\n", false},
        {"\x81\",\x81,\"\x81\x30\",\x81\x30\x81,\xFF\r\x80\n\x81\r\n", false},  // damaged next to separators
        {"\x81\x30\x81\x30,\x90\x30\x81\x30 ,\t\xD6\xD0 \t,\"\xD6\xD0 \"\r\n", false},
        {"\"unclosed \xD6\xD0,\r\n1,2", false},
        {"1,2\r\n\x1A \r\n\r\n", false},
        {"\"\xE4\xB8\xAD\",\xE6\x96\x87 ,\"\xF0\x9D\x84\x9E\"\r\n-1.5e2,\r\n", true},
        {"", true},
        {" \t", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        CsvReader whole(c.utf8 ? FromUtf8(c.bytes) : DecodeGb18030(c.bytes));
        CsvReader inPlace = CsvReader::OverBytes(c.bytes, c.utf8);
        for (int field = 0;; ++field) {
            SCOPED_TRACE(field);
            // The states are compared before each read, so a difference shows at the field where
            // it arises. The loop has no count and ends once both readers report no further field.
            ASSERT_EQ(inPlace.AtEnd(), whole.AtEnd());
            ASSERT_EQ(inPlace.LineEndsAhead(), whole.LineEndsAhead());
            CsvFieldView a, b;
            const bool more = whole.Next(a);
            ASSERT_EQ(inPlace.Next(b), more);
            if (!more) break;
            EXPECT_EQ(std::u16string(b.text), std::u16string(a.text));
            EXPECT_EQ(b.quoted, a.quoted);
            EXPECT_EQ(b.endsRecord, a.endsRecord);
        }
        // Whole lines too.
        CsvReader wholeLines(c.utf8 ? FromUtf8(c.bytes) : DecodeGb18030(c.bytes));
        // The first pair of readers has been read to its end, so the lines need a fresh pair.
        CsvReader linesInPlace = CsvReader::OverBytes(c.bytes, c.utf8);
        std::u16string a, b;
        for (bool more = true; more;) {
            more = wholeLines.ReadLine(a);
            ASSERT_EQ(linesInPlace.ReadLine(b), more);
            if (more) {
                EXPECT_EQ(b, a);
            }
        }
    }
}

// The typed reads over bytes, which take plain whole numbers straight from the bytes, give the
// values, refusals and positions of the same reads over the decoded text, field after field.
TEST(CsvTest, TypedReadsOverBytesMatchTheDecodedText) {
    // The texts gather the edges of a plain whole number: leading zeros, -0, a bare minus, blanks
    // on either side, nine and ten digits, and 2147483648, one beyond 32 bits.
    const std::string fields[] = {
        "0,007,-0,,12, 5,5 ,-,-12.5,1e3,\"3\",#TRUE#,#FALSE#\r\n",
        "123456789,-123456789,1234567890,2147483647,-2147483648,2147483648\r\n",
        "4\n-7\r8\r\n\r\n9,\t-2\t,x1,1x,+1, ,0x1A\r\n",
        "1,2\r\n \t",
        "-",
        "42",
        "",
    };
    for (const std::string& bytes : fields) {
        for (const bool asInt : {true, false}) {
            SCOPED_TRACE(testing::PrintToString(bytes) + (asInt ? " int" : " number"));
            CsvReader whole(FromUtf8(bytes));
            CsvReader inPlace = CsvReader::OverBytes(bytes, true);
            // Forty is more than the fields of the longest text, so the loop leaves by the break
            // at its end.
            for (int field = 0; field < 40; ++field) {
                SCOPED_TRACE(field);
                bool more = false;
                if (asInt) {
                    int32_t a = -99, b = -99;
                    more = whole.ReadInt(a);
                    ASSERT_EQ(inPlace.ReadInt(b), more);
                    if (more) {
                        EXPECT_EQ(b, a);
                    }
                } else {
                    double a = -99, b = -99;
                    more = whole.ReadNumber(a);
                    ASSERT_EQ(inPlace.ReadNumber(b), more);
                    if (more) {
                        EXPECT_EQ(b, a);
                        // -0 and 0 compare equal, so the sign needs its own check.
                        EXPECT_EQ(std::signbit(b), std::signbit(a));
                    }
                }
                // A refused field is still read: the next read starts after it, as on the text.
                if (!more) {
                    CsvFieldView a, b;
                    // Next takes the following field whatever it holds. If it succeeds, the typed
                    // read had refused a value and the loop goes on; if not, the input has ended.
                    more = whole.Next(a);
                    ASSERT_EQ(inPlace.Next(b), more);
                    if (more) {
                        EXPECT_EQ(std::u16string(b.text), std::u16string(a.text));
                    }
                }
                // ASCII bytes: a character is a byte, so the positions are the same.
                ASSERT_EQ(inPlace.Position(), whole.Position());
                ASSERT_EQ(inPlace.AtEnd(), whole.AtEnd());
                ASSERT_EQ(inPlace.LineEndsAhead(), whole.LineEndsAhead());
                if (!more) break;
            }
        }
    }
}

}  // namespace
}  // namespace notarion
