// A score file cut short or damaged after its head opens with what was read before the damage:
// unnamed and marked changed, with one message, so that a save cannot overwrite the damaged
// file. A file whose head is cut or damaged is refused and the open score stays.
#include <algorithm>
#include <climits>
#include <sstream>

#include "base/codec.h"
#include "files_fixture.h"
#include "model/lyrics.h"

namespace notarion {
namespace {

// Position of an item record: the first values of its line (column, slot, ..., line).
struct ItemPlace {
    int column, slot, line;
};

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) out.push_back(f);
    return out;
}

class ScoreCutShortTest : public FilesTest {
protected:
    // Five notes with a lyric line and a barline, saved; the head, the start of the item records
    // and the places of the items in the order of the file.
    void MakeAndSave() {
        gScoreTitle = u"whole";
        gSettingsFloats[kSettingLastLine] = 0;  // one system: no question about empty ones
        for (int i = 0; i < 5; ++i) Note(3 + 2 * i, 0, 1 << i, 12);
        Bar(13, 0);
        LyricTextOfLine(0) = u"一 二 三";
        bytes = SaveBytes("whole.mjp");
        head = EncodeGb18030(ScoreFileText(PathText(File("whole.mjp")), 0, LastLine(), true)).size();
        ASSERT_EQ(bytes.compare(0, head, EncodeGb18030(ScoreFileText(PathText(File("whole.mjp")), 0, LastLine(), true))), 0)
            << "the head of the file is the head a template has";
        // Item records are the lines of 19 values at the end of a 7.2 file.
        const auto lines = SplitLines(bytes);
        size_t first = lines.size();
        while (first > 0 && Fields(lines[first - 1]).size() == 19) --first;
        itemsStart = 0;
        for (size_t i = 0; i < first; ++i) itemsStart += lines[i].size() + 2;
        for (size_t i = first; i < lines.size(); ++i) {
            const auto f = Fields(lines[i]);
            items.push_back({std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[5])});
            itemEnds.push_back((i == first ? itemsStart : itemEnds.back()) + lines[i].size() + 2);
        }
        ASSERT_GE(items.size(), 6u);
        ASSERT_LT(head, itemsStart);
    }
    static int LastLine() { return static_cast<int>(gSettingsFloats[kSettingLastLine]); }
    // Items of the file that the open score holds, counted from the first: all before the first
    // missing one, none after it.
    size_t ItemsKept() const {
        size_t kept = 0;
        while (kept < items.size() && GetItemCode(items[kept].column, items[kept].line, items[kept].slot, 0) != 0)
            ++kept;
        for (size_t i = kept; i < items.size(); ++i)
            EXPECT_EQ(GetItemCode(items[i].column, items[i].line, items[i].slot, 0), 0) << "item " << i << " after the cut";
        return kept;
    }
    void MakeOpenScore() {
        ResetDocument();
        gScoreTitle = u"mine";
        gScoreFilePath = u"/scores/mine.mjp";
        gScoreModified = 0;
        Note(20, 0, 64, 6);
    }
    bool OpenScoreKept() const {
        return gScoreTitle == u"mine" && gScoreFilePath == u"/scores/mine.mjp" && GetItemAttr(20, 0, 23, 3) == 64;
    }

    struct Cut {
        const char* where;
        size_t at;
        int itemsKept;  // -1: refused
        bool message;   // opened with the message that the file was cut short
    };
    std::vector<Cut> Cuts() const {
        const size_t body = head, firstItem = itemsStart;
        return {
            {"inside the tag", 6, -1, true},
            {"inside the head", head / 2, -1, true},
            {"at the end of the head's last line", head - 3, -1, true},
            {"inside the first voice record", body + 3, 0, true},
            {"inside the body", (body + firstItem) / 2, 0, true},
            {"without the body's last line", firstItem - 4, 0, true},
            // A file may end its last record without a line end: the body is whole.
            {"before the line end of the body's last line", firstItem - 2, 0, false},
            {"inside the first item record", firstItem + 4, 0, true},
            {"after the second item record", itemEnds[1], 2, false},
            {"inside the third item record", itemEnds[1] + 9, 2, true},
            {"inside the last item record", itemEnds.back() - 4, static_cast<int>(items.size()) - 1, true},
        };
    }

    std::string bytes;
    size_t head = 0, itemsStart = 0;
    std::vector<ItemPlace> items;
    std::vector<size_t> itemEnds;
};

TEST_F(ScoreCutShortTest, AFileCutAtTenPointsIsRefusedOrKeepsTheItemsBeforeTheCut) {
    MakeAndSave();
    for (const Cut& c : Cuts()) {
        SCOPED_TRACE(c.where);
        const auto path = File("cut.mjp");
        WriteBytes(path, bytes.substr(0, c.at));
        MakeOpenScore();
        boxes.boxes.shown.clear();
        const bool opened = OpenScoreFile(PathText(path));
        if (c.itemsKept < 0) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(OpenScoreKept());
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_NE(boxes.boxes.shown[0].text, gMsgScoreFileCutShort);
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_EQ(ItemsKept(), static_cast<size_t>(c.itemsKept));
        EXPECT_EQ(GetItemAttr(20, 0, 23, 3), 0) << "the open score was replaced";
        EXPECT_EQ(LastScoreReadCutShort(), c.message);
        if (c.message) {
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.boxes.shown[0].text, gMsgScoreFileCutShort);
            EXPECT_TRUE(gScoreFilePath.empty()) << "unnamed: a save asks for a new name";
            EXPECT_EQ(gScoreModified, 1);
        } else {
            // Cut at a record's end, the file cannot be told from a shorter whole one.
            EXPECT_TRUE(boxes.boxes.shown.empty());
            EXPECT_EQ(gScoreFilePath, PathText(path));
        }
    }
}

// A file whose last record has no line end (written by hand or by another program) is whole:
// that record is kept, nothing is reported, and the score keeps its name. So is a last line
// ended by a carriage return alone or followed by blanks and an end-of-file mark.
TEST_F(ScoreCutShortTest, ALastRecordWithoutItsLineEndIsKept) {
    MakeAndSave();
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    const std::string withoutLineEnd = bytes.substr(0, bytes.size() - 2);
    for (const char* ending : {"", "\r", "  \x1A"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(ending)));
        const auto path = File("no-line-end.mjp");
        WriteBytes(path, withoutLineEnd + ending);
        MakeOpenScore();
        boxes.boxes.shown.clear();
        ASSERT_TRUE(OpenScoreFile(PathText(path)));
        EXPECT_EQ(ItemsKept(), items.size());
        EXPECT_FALSE(LastScoreReadCutShort());
        EXPECT_TRUE(boxes.boxes.shown.empty());
        EXPECT_EQ(gScoreFilePath, PathText(path));
        // The start-up recovery reads it the same way.
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(PathText(path), 0));
        EXPECT_EQ(ItemsKept(), items.size());
        EXPECT_FALSE(LastScoreReadCutShort());
    }
}

// The start-up recovery reads the autosave file as a whole score with ReadScoreFile: a cut
// autosave keeps what was read before the cut in the same way.
TEST_F(ScoreCutShortTest, ACutAutosaveKeepsTheItemsBeforeTheCut) {
    MakeAndSave();
    for (const Cut& c : Cuts()) {
        SCOPED_TRACE(c.where);
        const auto path = File("temp.mus");
        WriteBytes(path, bytes.substr(0, c.at));
        ResetDocument();
        boxes.boxes.shown.clear();
        const bool read = ReadScoreFile(PathText(path), 0);
        EXPECT_EQ(read, c.itemsKept >= 0);
        if (c.itemsKept >= 0) {
            EXPECT_EQ(ItemsKept(), static_cast<size_t>(c.itemsKept));
            EXPECT_EQ(LastScoreReadCutShort(), c.message);
        }
    }
}

// What opens is a score like any other: it saves whole and reads back with the same items.
TEST_F(ScoreCutShortTest, WhatWasKeptSavesUnderANewNameAndReadsBack) {
    MakeAndSave();
    WriteBytes(File("cut.mjp"), bytes.substr(0, itemEnds[3] + 5));
    ASSERT_TRUE(OpenScoreFile(PathText(File("cut.mjp"))));
    ASSERT_TRUE(LastScoreReadCutShort());
    EXPECT_EQ(ItemsKept(), 4u);
    EXPECT_EQ(LyricTextOfLine(0), u"一 二 三");
    const std::string again = SaveBytes("kept.mjp");
    EXPECT_EQ(FileBytes(File("cut.mjp")), bytes.substr(0, itemEnds[3] + 5)) << "the damaged file stays as it was";
    ResetDocument();
    boxes.boxes.shown.clear();
    ASSERT_TRUE(OpenScoreFile(PathText(File("kept.mjp"))));
    EXPECT_FALSE(LastScoreReadCutShort());
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_EQ(ItemsKept(), 4u);
}

// Empty and random files, junk behind a good tag, a file over the size limit and a path too long
// are refused, each with a message that says what it is.
TEST_F(ScoreCutShortTest, EmptyRandomJunkHugeAndLongPathsSayWhatTheyAre) {
    namespace fs = std::filesystem;
    std::string junk = "\"rizuraVuv#7.2\"\r\n\"\",\"\",\"\"\r\n";
    for (int i = 0; i < 20000; ++i) junk += "zz;qq@@ junk " + std::to_string(i) + "\r\n";
    const fs::path huge = File("huge.mjp");
    WriteBytes(huge, "\"rizuraVuv#7.2\"\r\n");
    fs::resize_file(huge, kMaxScoreFileBytes + 1);
    struct Case {
        const char* name;
        std::string path;
        std::string bytes;  // written to the path unless empty and the path exists
        const std::u16string* message;
    };
    const std::string longPath = (File("") / std::string(PATH_MAX, 'a')).string();
    const Case cases[] = {
        {"empty", File("empty.mjp").string(), "", &gMsgScoreFileEmpty},
        {"blank lines", File("blank.mjp").string(), "\r\n  \r\n", &gMsgScoreFileEmpty},
        {"random text", File("random.mjp").string(), "hello, this is no score\r\n1,2,3\r\n", &gMsgNotAScoreFile},
        {"random bytes", File("bytes.mjp").string(), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), &gMsgNotAScoreFile},
        {"a newer version", File("newer.mjp").string(), "\"rizuraVuv#9.0\"\r\n", &gMsgUnsupportedNewerFormat},
        {"junk after a good tag", File("junk.mjp").string(), junk, &gMsgScoreFileDamaged},
        {"over the size limit", huge.string(), "", &gMsgScoreFileTooLarge},
        {"a path too long", longPath, "", &gMsgPathTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path != huge.string() && c.path != longPath) WriteBytes(c.path, c.bytes);
        for (bool open : {true, false}) {
            MakeOpenScore();
            boxes.boxes.shown.clear();
            const std::u16string path = FromUtf8(c.path);
            EXPECT_FALSE(open ? OpenScoreFile(path) : ReadScoreFile(path, 0));
            EXPECT_TRUE(OpenScoreKept());
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.boxes.shown[0].text, *c.message);
        }
    }
    fs::remove(huge);
}

}  // namespace
}  // namespace notarion
