/*
 * Checks the text form of style libraries in both directions: StyleFileBytes writes one style as
 * CRLF lines, and ReadStyleText reads a whole text back into a list. A library is styles laid end
 * to end, each with its own header, so the tests build inputs by joining strings. Two kinds of bad
 * input are kept apart: text that does not parse fails the whole read with a line number, while
 * values that parse but do not fit the tables are skipped and counted and the read still succeeds.
 */
#include "keyboard/style_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/text.h"

namespace notarion {
namespace {

std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

// The cells cover both layers, a negative slot and a negative value. Columns 1 and 2 stay empty,
// so records must be placed by their written position.
PercussionStyle SampleStyle() {
    PercussionStyle s;
    s.name = u"摇滚 1";
    s.metre = u"4/4";
    s.lastColumn = 3;
    s.Cell(0, 23, 0) = {1, 24, 100, 0, 0, 0, 1};
    s.Cell(0, 17, 1) = {2, 24, 100, 1, -1, 1, 0};
    s.Cell(3, -3, 0) = {64, 12, 100, 2, 0, 0, 3};
    s.Cell(3, 44, 1) = {0, 48, 100, 0, 0, 0, 0};  // a duration without pitch is still written
    return s;
}

// Reading the same bytes twice in a row must give two equal styles, so the end of the first may
// not be taken for the end of the text.
TEST(StyleFile, RoundTripKeepsEveryWrittenCellAndTheOrderOfRecords) {
    const PercussionStyle style = SampleStyle();
    const std::string bytes = StyleFileBytes(style);
    EXPECT_EQ(bytes.rfind("\"NOTAR2005V1.0\"\r\n0\r\n0\r\n", 0), 0u);
    const StyleReadResult read = ReadStyleText(bytes + bytes);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.styles.size(), 2u);
    EXPECT_EQ(read.styles[0], style);
    EXPECT_EQ(read.styles[1], style);
    EXPECT_EQ(style.WrittenCellCount(), 4);
    // Records go column by column, slot by slot, layer 0 before layer 1.
    const size_t first = bytes.find("0,17,1"), second = bytes.find("0,23,0"), third = bytes.find("3,-3,0");
    // Slot 17 comes ahead of slot 23 in column 0, even though its cell is in layer 1 and was set
    // later.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST(StyleFile, RecordsOutOfOrderAndRepeatedTheLaterWins) {
    // Seven header lines (tag, two reserved values, name, metre, last column, record count)
    // precede eight lines per record. The level is last in a record but third in StyleCell, so 8,
    // 6, 1, 0, 1, 2, 100 becomes {8, 6, 100, 1, 0, 1, 2}.
    const std::string text = Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"a\"", "\"3/4\"", "2", "3",
                                    "2,23,0", "4", "12", "0", "0", "0", "0", "100",
                                    "0,23,0", "1", "24", "0", "0", "0", "0", "100",
                                    "2,23,0", "8", "6", "1", "0", "1", "2", "100"});
    const StyleReadResult read = ReadStyleText(text);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.styles.size(), 1u);
    const PercussionStyle& s = read.styles[0];
    EXPECT_EQ(s.Cell(0, 23, 0).pitchFlags, 1);
    EXPECT_EQ(s.Cell(2, 23, 0), (StyleCell{8, 6, 100, 1, 0, 1, 2}));
    EXPECT_EQ(s.lastColumn, 2);
    EXPECT_EQ(s.metre, u"3/4");
}

TEST(StyleFile, AnEmptyFileHoldsNoStyle) {
    // Blank lines do not start a style, so they give an empty list and not a truncation error.
    for (const char* text : {"", "\r\n", "  \r\n\r\n"}) {
        const StyleReadResult read = ReadStyleText(text);
        EXPECT_TRUE(read.ok) << text;
        EXPECT_TRUE(read.styles.empty()) << text;
    }
}

TEST(StyleFile, TagAndReservedValuesAreNotChecked) {
    const std::string text = Lines({"\"OTHER\"", "5", "-2", "\"x\"", "\"4/4\"", "0", "0"});
    const StyleReadResult read = ReadStyleText(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.styles.size(), 1u);
}

// Files that do not parse are refused whole, naming the line of the value that failed.
TEST(StyleFile, MalformedFilesAreRefusedWithTheirLine) {
    const std::string good = StyleFileBytes(SampleStyle());
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"ends inside a style", good.substr(0, good.find("0,23,0")), 16},
        {"ends after the name", Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"x\""}), 5},
        {"a number that is text", Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"x\"", "\"4/4\"", "abc", "0"}), 6},
        {"a huge count", Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"x\"", "\"4/4\"", "1", "2000000000", "0,23,0"}), 9},
        {"a count beyond 32 bits", Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"x\"", "\"4/4\"", "1", "99999999999"}), 7},
        {"a negative count", Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"x\"", "\"4/4\"", "1", "-4"}), 7},
        {"an open quote", "\"NOTAR2005V1.0\r\n0\r\n0\r\n", 4},
        {"binary", std::string("\x00\x01\xff\xfe\x80,\x10", 7), 1},
    };
    for (const Case& c : cases) {
        const StyleReadResult read = ReadStyleText(good + c.text);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_TRUE(read.styles.empty()) << c.what;
        const int goodLines = 7 + 4 * 8;
        EXPECT_EQ(read.errorLine, goodLines + c.line) << c.what;
    }
}

// Content that parses but does not fit the tables is skipped and counted.
TEST(StyleFile, OutOfRangeRecordsAndStylesAreSkippedAndCounted) {
    // Five of the six records fail on one value each: column 17, slot 47, layer 3, pitch 40000 and
    // the 256. The sixth must still land, so a skipped record has to use up all its eight lines.
    // Styles b and c fail on last columns 17 and -1.
    const std::string text = Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"a\"", "\"4/4\"", "1", "6",
                                    "17,23,0", "1", "12", "0", "0", "0", "0", "100",
                                    "0,47,0", "1", "12", "0", "0", "0", "0", "100",
                                    "0,23,3", "1", "12", "0", "0", "0", "0", "100",
                                    "0,23,0", "40000", "12", "0", "0", "0", "0", "100",
                                    "0,23,0", "1", "12", "0", "0", "256", "0", "100",
                                    "1,23,1", "2", "12", "0", "0", "0", "0", "100"}) +
                             Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"b\"", "\"4/4\"", "17", "0"}) +
                             Lines({"\"NOTAR2005V1.0\"", "0", "0", "\"c\"", "\"4/4\"", "-1", "0"});
    const StyleReadResult read = ReadStyleText(text);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.styles.size(), 1u);
    EXPECT_EQ(read.skippedRecords, 5);
    EXPECT_EQ(read.skippedStyles, 2);
    EXPECT_EQ(read.styles[0].Cell(1, 23, 1).pitchFlags, 2);
}

TEST(StyleFile, TheTableHolds257StylesAndTheRestIsCounted) {
    PercussionStyle s;
    s.name = u"s";
    s.metre = u"4/4";
    std::string text;
    for (int i = 0; i < 258; ++i) text += StyleFileBytes(s);
    const StyleReadResult read = ReadStyleText(text);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.styles.size(), 257u);
    EXPECT_EQ(read.droppedStyles, 1);
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// The malformed corpus (also the fuzzer's seeds): each file is refused or read as stated.
TEST(StyleFile, TheCorpusIsReadOrRefusedAsExpected) {
    const std::filesystem::path corpus = std::filesystem::path(NOTARION_TEST_DIR) / "style_corpus";
    // Each pair holds the expected ok flag and the number of styles. A last column out of range is
    // skipped content, so that file reads as ok with none.
    const std::map<std::string, std::pair<bool, size_t>> expected = {
        {"library.dsf", {true, 7}},          {"truncated.dsf", {false, 0}},
        {"open_quote.dsf", {false, 0}},      {"negative_count.dsf", {false, 0}},
        {"last_column_out_of_range.dsf", {true, 0}},
    };
    for (const auto& [name, outcome] : expected) {
        bool opened = false;
        const StyleReadResult read = ReadStyleFile(corpus / name, opened);
        ASSERT_TRUE(opened) << name;
        EXPECT_EQ(read.ok, outcome.first) << name;
        EXPECT_EQ(read.styles.size(), outcome.second) << name;
    }
}

}  // namespace
}  // namespace notarion
