// Split into small files: the parts and their lines, the score's own path, a score never saved,
// parts already on disk, the one message naming what was written, and the key each part starts
// in.
#include <gtest/gtest.h>

#include "files/split_files.h"
#include "files_fixture.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/timed_entry.h"

namespace notarion {

namespace {

class SplitTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ScoreBuilder().Voices(4).LastLine(11).Notation(kVoiceJianpu).Build();
        for (int line = 0; line <= 11; ++line) Note(5, line, 1 << (line % 7), 12);
        gScoreTitle = u"Song";
        gScoreFilePath = PathText(File("song.mjp"));
    }
    void TearDown() override { SaveScoreBeforeSplit = saved_; }

    // The degrees at column 5 of the lines of a part file, read back.
    std::vector<int> PartDegrees(int part) {
        const std::u16string path = SplitPartPath(gScoreFilePath, part);
        const std::u16string kept = gScoreFilePath;
        EXPECT_TRUE(ReadScoreFile(path, 0));
        std::vector<int> out;
        for (int line = 0; line <= ScoreLastLine(); ++line) out.push_back(Degree(5, line));
        return out;
    }

    bool (*saved_)() = SaveScoreBeforeSplit;
};

}  // namespace

TEST_F(SplitTest, PartNamesCarryTheNumberBeforeTheExtension) {
    EXPECT_EQ(SplitPartPath(u"/a/song.mus", 0), u"/a/song0.mus");
    EXPECT_EQ(SplitPartPath(u"/a/song.mjp", 12), u"/a/song12.mjp");
    EXPECT_EQ(SplitPartPath(u"/a.b/song", 1), u"/a.b/song1");
}

TEST_F(SplitTest, OneSystemPerPartAndTwoSystemsPerPart) {
    const std::u16string path = gScoreFilePath;
    for (int k : {1, 2, 5}) {
        SetUp();
        SplitDialogModel dialog;
        dialog.Form_Load();
        EXPECT_EQ(dialog.label1, u"声部数4");
        dialog.HScroll1_Change(k);
        EXPECT_EQ(dialog.label2, u"倍数（总分解行数=声部数X倍数）" + std::u16string(1, char16_t(u'0' + k)));
        dialog.Command1_Click();
        const size_t parts = k == 1 ? 3 : k == 2 ? 2 : 1;
        ASSERT_EQ(dialog.last.written.size(), parts) << k;
        EXPECT_TRUE(dialog.last.failed.empty());
        EXPECT_EQ(gScoreFilePath, path) << "the score keeps its path";
        ASSERT_FALSE(boxes.boxes.shown.empty());
        EXPECT_NE(boxes.boxes.shown.back().text.find(u"song0.mjp"), std::u16string::npos);
        if (k == 1) {
            EXPECT_EQ(PartDegrees(1), (std::vector<int>{16, 32, 64, 1}));  // lines 4 to 7
        } else if (k == 2) {
            EXPECT_EQ(PartDegrees(1), (std::vector<int>{2, 4, 8, 16}));  // lines 8 to 11
        } else {
            EXPECT_EQ(PartDegrees(0).size(), 12u);
        }
        for (int i = 0; i < 3; ++i) std::filesystem::remove(std::filesystem::path(ToUtf8(SplitPartPath(path, i))));
    }
}

TEST_F(SplitTest, ExistingPartsAreOverwrittenOnlyOnYes) {
    WriteBytes(File("song1.mjp"), "old");
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SplitIntoSmallFiles(1).started);
    EXPECT_EQ(FileBytes(File("song1.mjp")), "old");
    EXPECT_FALSE(std::filesystem::exists(File("song0.mjp")));
    boxes.boxes.QueueAnswer(kAnswerYes);
    EXPECT_EQ(SplitIntoSmallFiles(1).written.size(), 3u);
    EXPECT_NE(FileBytes(File("song1.mjp")), "old");
}

TEST_F(SplitTest, AScoreNeverSavedIsSavedFirst) {
    gScoreFilePath.clear();
    SaveScoreBeforeSplit = [] { return false; };
    EXPECT_FALSE(SplitIntoSmallFiles(1).started) << "not saved: nothing written";
    SaveScoreBeforeSplit = [] {
        gScoreFilePath = PathText(UserDataDir() / "scores" / "saved.mjp");
        return true;
    };
    EXPECT_EQ(SplitIntoSmallFiles(2).written.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(File("saved0.mjp")));
}

TEST_F(SplitTest, AFailedPartIsNamedAndTheOthersAreWritten) {
    std::filesystem::create_directories(File("song1.mjp"));  // a folder where part 1 goes
    boxes.boxes.defaultAnswer = kAnswerYes;
    const SplitOutcome outcome = SplitIntoSmallFiles(1);
    EXPECT_EQ(outcome.written.size(), 2u);
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_NE(boxes.boxes.shown.back().text.find(gMsgSplitPartFailed), std::u16string::npos);
}

// The parts are written as saves are: an untitled score asks the writer's title question once,
// at part 0, and a Yes names the score after part 0's file; the score keeps its own path.
TEST_F(SplitTest, AnUntitledScoreAsksTheTitleQuestionAtPartZeroOnly) {
    gScoreTitle.clear();
    const std::u16string path = gScoreFilePath;
    boxes.boxes.defaultAnswer = kAnswerYes;
    const SplitOutcome outcome = SplitIntoSmallFiles(1);
    EXPECT_EQ(outcome.written.size(), 3u);
    size_t questions = 0;
    for (const auto& shown : boxes.boxes.shown) questions += shown.text == gMsgFileNameAsTitle;
    EXPECT_EQ(questions, 1u);
    EXPECT_EQ(gScoreTitle, u"song0");
    EXPECT_EQ(gScoreFilePath, path);
}

namespace {

// A line-head key item of a numbered line (key code, spelling) or of a staff line (clef, key
// signature); code 0 where the head holds none.
struct Head {
    int code = 0, pitch = 0, other = 0;
    bool operator==(const Head&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Head& h) {
    return os << "{" << h.code << "," << h.pitch << "," << h.other << "}";
}
constexpr int kKey = kCodeClefKey;

void KeyItem(int column, int line, int slot, int key, int spelling = 0) {
    SetItemAttr(column, line, slot, kAttrCode, kCodeClefKey);
    SetItemAttr(column, line, slot, kAttrPitch, key);
    SetItemAttr(column, line, slot, kAttrWork, spelling);
}

struct KeyCase {
    const char* name;
    int staffVoice;               // -1: both voices numbered
    void (*keys)();               // the key items of the two-voice, three-system score
    std::vector<Head> heads[3];   // the heads of lines 0 and 1 of each one-system part
    int startKeys[3];             // the key entry spells in at the first note of each part
};

// Shared by the cases: a key item left at the head of system 2 in both numbered lines (it
// governs nothing in the whole score, but would govern a part that starts there).
void StaleHeads() {
    KeyItem(gFirstColumn, 2, kSlotClefKey, 5);
    KeyItem(gFirstColumn, 3, kSlotClefKey, 5);
    KeyItem(gFirstColumn, 3, 17, 5);  // another key item of the head cell, off its slot
}

const KeyCase kKeyCases[] = {
    {"FlatKeyChangedInSystemTwo", -1,
     [] {
         for (int line : {0, 1}) KeyItem(gFirstColumn, line, kSlotClefKey, 3, 1);  // 1=bE
         StaleHeads();
         for (int line : {2, 3}) KeyItem(20, line, 17, 9);  // to 1=A inside system 2
     },
     {{{kKey, 3, 1}, {kKey, 3, 1}}, {{kKey, 3, 1}, {kKey, 3, 1}}, {{kKey, 9, 0}, {kKey, 9, 0}}},
     {3, 3, 9}},
    {"NoKeyAnywhereStaysWithoutKeyItems", -1, [] { StaleHeads(); },
     {{{}, {}}, {{}, {}}, {{}, {}}},
     {0, 0, 0}},
    {"StaffLinesKeepTheirOwnHeads", 1,
     [] {
         KeyItem(gFirstColumn, 0, kSlotClefKey, 2);  // 1=D
         KeyItem(gFirstColumn, 2, kSlotClefKey, 5);  // left at a later head
         KeyItem(30, 2, 17, 7);                      // to 1=G inside system 2
         for (int line : {1, 3, 5}) StaffHead(line, 1, line == 1 ? 2 : 1);
     },
     {{{kKey, 2, 0}, {kKey, 1, 2}}, {{kKey, 2, 0}, {kKey, 1, 1}}, {{kKey, 7, 0}, {kKey, 1, 1}}},
     {2, 2, 7}},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SplitKeyTest : public SplitTest, public ::testing::WithParamInterface<KeyCase> {};

}  // namespace

// Each part begins in the key in force where it starts in the whole score: the numbered lines of
// its first system take that key (its spelling too) at their heads, a key item that stood at the
// head of a later system is not carried into the part, and a staff line keeps its own clef and
// key signature.
TEST_P(SplitKeyTest, EachPartStartsInTheKeyInForceThere) {
    const KeyCase& c = GetParam();
    ScoreBuilder().Voices(2).LastLine(5).Notation(kVoiceJianpu).Build();
    if (c.staffVoice >= 0) gVoiceInfo[c.staffVoice] = VoiceInfo{kVoiceStaff, 5};
    for (int line = 0; line <= 5; ++line) {
        if (c.staffVoice == line % 2) {
            StaffNote(5, line, 23, 12);
            StaffNote(40, line, 21, 12);
        } else {
            Note(5, line, 1, 12);
            Note(40, line, 4, 12);
        }
    }
    c.keys();
    const std::u16string path = gScoreFilePath;
    ASSERT_EQ(SplitIntoSmallFiles(1).written.size(), 3u);
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        ASSERT_TRUE(ReadScoreFile(SplitPartPath(path, part), 0));
        std::vector<Head> heads;
        for (int line = 0; line < 2; ++line) {
            Head h;
            h.code = GetItemCode(gFirstColumn, line, kSlotClefKey, kAttrCode);
            h.pitch = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
            h.other = GetItemAttr(gFirstColumn, line, kSlotClefKey,
                                  IsStaffVoiceRow(line) ? kAttrAccidental : kAttrWork);
            heads.push_back(h);
            EXPECT_EQ(GetItemCode(gFirstColumn, line, 17, kAttrCode), 0) << "line " << line;
        }
        EXPECT_EQ(heads, c.heads[part]);
        const int numbered = c.staffVoice == 0 ? 1 : 0;
        EXPECT_EQ(GoverningJianpuKey(gFirstNoteColumn, numbered), c.startKeys[part]);
        EXPECT_EQ(Degree(5, numbered), 1) << "the notes stay as they were";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SplitKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace notarion
