// Split into small files: the parts and their lines, the score's own path, a score never saved,
// parts already on disk, the one message naming what was written, and the key, meter, tempo and
// voice settings each part starts in.
#include <gtest/gtest.h>

#include "files/split_files.h"
#include "files_fixture.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/timed_entry.h"
#include "model/voice_playback.h"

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

// A measure-state record whose every stored value tells its index r apart from the others.
MeasureState RecordOf(int r) {
    MeasureState m;
    m.changeFlag = 1;
    m.meterNumerator = 2 + r % 3;
    m.meterDenominator = r % 2 == 0 ? 4 : 8;
    m.tempo = 50 + r;
    m.octaveShift = r % 3 - 1;
    for (int v = 0; v < kMeasureVoiceSlots; ++v) {
        const auto k = static_cast<size_t>(v);
        m.beatVelocity[k] = 60 + r + v;
        m.voiceProgram[k] = r + v;
        m.voiceDrumKind[k] = r % 3;
        m.voiceDrumFlag[k] = v == 1 && r % 2 == 1 ? 1 : 0;
        m.voiceVolume[k] = 70 + r;
        m.voiceSettingCopy[k] = r % 4;
    }
    for (int p = kDrumMapFirstPosition; p < kDrumMapFirstPosition + kDrumMapPositions; ++p)
        m.DrumMap(p, 1) = static_cast<uint8_t>(35 + r);
    return m;
}

// What a score file keeps of a record: its values of voices 0 to 20, the drum map of a drum voice.
bool SameStoredValues(const MeasureState& a, const MeasureState& b) {
    if (a.changeFlag != b.changeFlag || a.meterNumerator != b.meterNumerator ||
        a.meterDenominator != b.meterDenominator || a.tempo != b.tempo || a.octaveShift != b.octaveShift)
        return false;
    for (size_t v = 0; v < 21; ++v) {
        if (a.beatVelocity[v] != b.beatVelocity[v] || a.voiceProgram[v] != b.voiceProgram[v] ||
            a.voiceDrumKind[v] != b.voiceDrumKind[v] || a.voiceDrumFlag[v] != b.voiceDrumFlag[v] ||
            a.voiceVolume[v] != b.voiceVolume[v] || a.voiceSettingCopy[v] != b.voiceSettingCopy[v])
            return false;
        if (a.voiceDrumFlag[v] == 1)
            for (int p = kDrumMapFirstPosition; p < kDrumMapFirstPosition + kDrumMapPositions; ++p)
                if (a.DrumMap(p, static_cast<int>(v)) != b.DrumMap(p, static_cast<int>(v))) return false;
    }
    return true;
}

// A part's records: for each, its index in the part and the whole score's record it holds.
using PartRecords = std::vector<std::pair<int, int>>;

struct MeasureCase {
    const char* name;
    std::vector<int> changes;   // the whole score's flagged records besides record 0
    PartRecords parts[3];       // the records of each two-system part
};

// Six one-voice systems of two measures each: the score's barlines 1 to 12, two a system, so a
// part of two systems holds four of them.
const MeasureCase kMeasureCases[] = {
    {"ChangeWhereAPartStarts", {4},
     {{{0, 0}, {4, 4}}, {{0, 4}}, {{0, 4}}}},
    {"ChangeInsideALaterPart", {5},
     {{{0, 0}, {5, 5}}, {{0, 0}, {1, 5}}, {{0, 5}}}},
    {"ChangesBeforeInsideAndAfter", {1, 3, 6, 9, 11},
     {{{0, 0}, {1, 1}, {3, 3}, {6, 6}, {9, 9}, {11, 11}},
      {{0, 3}, {2, 6}, {9, 9}, {11, 11}},
      {{0, 6}, {1, 9}, {3, 11}}}},
    {"ChangeAtAPartsLastBarline", {8},
     {{{0, 0}, {8, 8}}, {{0, 0}, {4, 8}}, {{0, 8}}}},
    {"NoChangeAfterTheStart", {},
     {{{0, 0}}, {{0, 0}}, {{0, 0}}}},
};

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }

class SplitMeasureTest : public SplitTest, public ::testing::WithParamInterface<MeasureCase> {};

// Each part starts in the measure settings in force where it starts in the whole score: its first
// record is the record in force there, its header's meter, tempo and octave and its voice values
// are that record's, the records of changes at its own barlines are numbered as the part numbers
// them, the ones before it are left out, and the ones after its last barline are written as they
// stand. A part with no change before its start keeps the score's header and voice values.
TEST_P(SplitMeasureTest, EachPartStartsInTheSettingsInForceThere) {
    const MeasureCase& c = GetParam();
    ScoreBuilder b;
    b.Voices(1).LastLine(5).Notation(kVoiceJianpu);
    for (int line = 0; line <= 5; ++line) b.Note(5, line, 1).Bar(20, line).Note(25, line, 2).Bar(40, line);
    b.Build();
    ClearMeasureStates();
    MeasureStateAt(0) = RecordOf(0);
    for (int r : c.changes) MeasureStateAt(r) = RecordOf(r);
    // The current values, which the whole score writes: record 0's but for a tempo of 97.
    gSettingsFloats[kSettingTempo] = 97;
    gSettingsFloats[kSettingMeterNumerator] = 2;
    gSettingsFloats[kSettingMeterDenominator] = 4;
    gOctaveShift = -1;
    gVoiceProgram[0] = 3;
    gVoiceVolume[0] = 111;
    RenumberMeasures();
    const std::u16string path = gScoreFilePath;
    ASSERT_EQ(SplitIntoSmallFiles(2).written.size(), 3u);
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        ASSERT_TRUE(ReadScoreFile(SplitPartPath(path, part), 0));
        PartRecords records;
        for (int32_t i = 0; i < MeasureRecordsInUse(); ++i) {
            const MeasureState& m = gMeasureStates[static_cast<size_t>(i)];
            if (m.changeFlag != 1) continue;
            int whole = -1;
            for (int r = 0; r <= 11 && whole < 0; ++r)
                if (SameStoredValues(m, RecordOf(r))) whole = r;
            records.emplace_back(i, whole);
        }
        EXPECT_EQ(records, c.parts[part]);
        const int start = c.parts[part].front().second;
        const MeasureState first = RecordOf(start);
        if (start == 0) {
            EXPECT_EQ(gSettingsFloats[kSettingTempo], 97) << "the score's own header";
            EXPECT_EQ(gVoiceProgram[0], 3);
            EXPECT_EQ(gVoiceVolume[0], 111);
        } else {
            EXPECT_EQ(gSettingsFloats[kSettingTempo], first.tempo);
            EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], first.meterNumerator);
            EXPECT_EQ(gSettingsFloats[kSettingMeterDenominator], first.meterDenominator);
            EXPECT_EQ(gOctaveShift, first.octaveShift);
            for (int v = 0; v <= 1; ++v) {
                const auto k = static_cast<size_t>(v);
                EXPECT_EQ(gVoiceProgram[v], first.voiceProgram[k]) << "voice " << v;
                EXPECT_EQ(gVoiceVolume[v], first.voiceVolume[k]) << "voice " << v;
                EXPECT_EQ(gBeatVelocity[v], first.beatVelocity[k]) << "voice " << v;
                EXPECT_EQ(gVoiceDrumKind[v], first.voiceDrumKind[k]) << "voice " << v;
                EXPECT_EQ(gVoicePercussion[v], first.voiceDrumFlag[k]) << "voice " << v;
            }
        }
        EXPECT_EQ(Degree(5, 0), 1) << "the notes stay as they were";
        EXPECT_EQ(Barlines(1), (std::vector<int>{20, 40}));
    }
}

// A part that starts before any change is written as it was before parts took the settings in
// force at their start: the first of two-system parts of split_meter/four_to_three.mjp (one
// voice, 4/4 at ♩=100 on its first system, 3/4 at ♩=60 from the second on).
TEST_F(SplitTest, APartThatStartsBeforeAnyChangeIsWrittenAsBefore) {
    const std::filesystem::path fixture = std::filesystem::path(NOTARION_TEST_DIR) / "split_meter";
    std::filesystem::copy_file(fixture / "four_to_three.mjp", File("four_to_three.mjp"));
    ASSERT_TRUE(ReadScoreFile(PathText(File("four_to_three.mjp")), 0));
    gScoreFilePath = PathText(File("four_to_three.mjp"));
    ASSERT_EQ(SplitIntoSmallFiles(2).written.size(), 3u);
    EXPECT_EQ(FileBytes(File("four_to_three0.mjp")), FileBytes(fixture / "four_to_three0.mjp"));
    EXPECT_NE(FileBytes(File("four_to_three1.mjp")).find("\r\n1\r\n0\r\n1,3,4,60,0\r\n"), std::string::npos)
        << "the second part holds one record, 3/4 at 60, as its first";
}

INSTANTIATE_TEST_SUITE_P(Measures, SplitMeasureTest, ::testing::ValuesIn(kMeasureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
