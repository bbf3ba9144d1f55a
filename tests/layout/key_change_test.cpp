
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "layout/key_respell.h"
#include "layout_fixture.h"
#include "model/voice_playback.h"

namespace notarion::testing {
namespace {

std::vector<std::pair<int, int>> gRespellCalls;
bool RecordRespell(int32_t oldKey, int32_t newKey) {
    gRespellCalls.emplace_back(oldKey, newKey);
    return true;
}

class KeyChangeTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        gStaffKeyChoice = StaffKeyChoice{};
        gKeepPitchOnKeyChange = 0;
        gChosenKeyCode = 0;
        gChosenKeySpelling = 0;
        gRespellCalls.clear();
        RespellNotesInKey = &RecordRespell;
        for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceStaff, 5};
        MakeStaffScore();
    }
    void TearDown() override { RespellNotesInKey = &RespellNotesInKeyDefault; }

    // Two staff voices, four systems.
    void MakeStaffScore() {
        MakeScore(2, 7);
        for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceStaff, 5};
    }
    static int Clef(int line) { return GetItemAttr(gFirstColumn, line, 5, 3); }
    static int Signature(int line) { return GetItemAttr(gFirstColumn, line, 5, 5); }
    static bool HasKeyItem(int column, int line, int slot = 5) {
        return GetItemAttr(column, line, slot, 2) == 19;
    }
    static void Choose(int button, int keySignature, std::optional<int32_t> following) {
        gStaffKeyChoice.chosenClefButton = button;
        gStaffKeyChoice.chosenKeySignature = keySignature;
        gStaffKeyChoice.followingLinesFlag = following;
    }
    static void Click(int column, int line, int slot = 23) {
        int32_t c = column;
        int32_t s = slot;
        ChangeVoiceKey(c, line, s);
    }
};

TEST_F(KeyChangeTest, HeadClickReachesTheFollowingLinesOfTheVoice) {
    Choose(12, -2, std::nullopt);  // bass clef, two flats; an empty reach counts as ticked
    Click(gFirstColumn + 5, 2);
    for (int l : {2, 4, 6}) {
        EXPECT_TRUE(HasKeyItem(gFirstColumn, l)) << l;
        EXPECT_EQ(Clef(l), 2) << l;
        EXPECT_EQ(Signature(l), -2) << l;
    }
    for (int l : {0, 1, 3, 5, 7}) EXPECT_FALSE(HasKeyItem(gFirstColumn, l)) << l;
    // The whole change is one undo step.
    UndoStep();
    for (int l : {2, 4, 6}) EXPECT_FALSE(HasKeyItem(gFirstColumn, l)) << l;
}

TEST_F(KeyChangeTest, AnUntickedBoxChangesTheClickedLineOnly) {
    Choose(15, 3, -1);
    Click(gFirstColumn, 3);
    EXPECT_EQ(Clef(3), 5);
    EXPECT_EQ(Signature(3), 3);
    EXPECT_FALSE(HasKeyItem(gFirstColumn, 5));
    // Numbered lines of the voice are passed over.
    gStaffKeyChoice.followingLinesFlag = 0;
    gVoiceInfo[1].notationType = kVoiceJianpu;
    gVoiceInfo[0].notationType = kVoiceStaff;
    Click(gFirstColumn, 0);
    EXPECT_TRUE(HasKeyItem(gFirstColumn, 6));
}

TEST_F(KeyChangeTest, ClickInsideALineChangesItsSystemFromTheFirstLineOnly) {
    Choose(11, 4, 0);
    Click(gFirstColumn + 6, 3);  // voice 1: nothing
    EXPECT_FALSE(HasKeyItem(gFirstColumn, 2));
    EXPECT_FALSE(HasKeyItem(gFirstColumn, 3));
    Click(gFirstColumn + 6, 2);
    for (int l : {2, 3}) {
        EXPECT_EQ(Clef(l), 1) << l;
        EXPECT_EQ(Signature(l), 4) << l;
    }
    for (int l : {0, 1, 4, 5}) EXPECT_FALSE(HasKeyItem(gFirstColumn, l)) << l;
    // A choice that was never made writes no key signature.
    gStaffKeyChoice.chosenKeySignature.reset();
    Click(gFirstColumn + 20, 4);
    EXPECT_EQ(Clef(4), 1);
    EXPECT_EQ(Signature(4), 0);
    EXPECT_TRUE(HasKeyItem(gFirstColumn, 4));
}

TEST_F(KeyChangeTest, PercussionClefOffersPercussionAndOtherClefsEndIt) {
    for (int pos = -3; pos <= 44; ++pos) DrumMapKey(1, pos) = static_cast<uint8_t>(36 + pos % 5);
    gVoicePercussion[1] = 0;
    gVoiceProgram[1] = 20;
    boxes.boxes.QueueAnswer(kAnswerYes);
    Choose(13, 0, -1);
    Click(gFirstColumn, 1);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].title, u"打击乐器音色设置");
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(boxes.boxes.shown[0].text,
              u"需要将当前声部所有行转换为打击乐音色吗？\r\n\r\n"
              u"选择“否”请到随心设置的几声部设置中手动设置音色。");
    EXPECT_EQ(Clef(1), 3);
    EXPECT_EQ(gVoicePercussion[1], 1);
    EXPECT_EQ(gVoiceProgram[1], 35);
    EXPECT_EQ(gMeasureStates[0].voiceDrumFlag[1], 1);
    EXPECT_EQ(gMeasureStates[0].DrumMap(7, 1), 36 + 7 % 5);
    EXPECT_EQ(gMeasureStates[0].DrumMap(-3, 1), 36 - 3 % 5);

    Choose(10, 0, -1);
    Click(gFirstColumn, 1);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);  // no question for a treble clef
    EXPECT_EQ(gVoicePercussion[1], 0);
    EXPECT_EQ(gMeasureStates[0].voiceDrumFlag[1], 0);

    boxes.boxes.QueueAnswer(kAnswerNo);
    Choose(16, 0, -1);
    Click(gFirstColumn, 1);
    EXPECT_EQ(Clef(1), 6);
    EXPECT_EQ(gVoicePercussion[1], 0);
}

class JianpuKeyChangeTest : public KeyChangeTest {
protected:
    void SetUp() override {
        KeyChangeTest::SetUp();
        // Voice 0 and 2 numbered, voice 1 staff with a treble clef in every line head.
        MakeScore(3, 8);
        for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceJianpu, 0};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        for (int l = 1; l <= 8; l += 3) {
            SetItemAttr(gFirstColumn, l, 5, 2, 19);
            SetItemAttr(gFirstColumn, l, 5, 5, 2);
        }
        SetItemAttr(gFirstColumn, 0, 5, 2, 19);
        SetItemAttr(gFirstColumn, 0, 5, 3, 5);  // 1=F
        gChosenKeyCode = 7;
        gChosenKeySpelling = 1;
    }
    static int KeyCode(int column, int line, int slot = 5) { return GetItemAttr(column, line, slot, 3); }
};

TEST_F(JianpuKeyChangeTest, StartOfTheScoreSetsTheFirstSystemsNumberedKeys) {
    int32_t column = 8;
    int32_t slot = 30;
    ChangeVoiceKey(column, 0, slot);
    EXPECT_EQ(column, gFirstColumn);
    EXPECT_EQ(slot, 5);
    for (int l : {0, 2}) {
        EXPECT_EQ(KeyCode(gFirstColumn, l), 7) << l;
        EXPECT_EQ(GetItemAttr(gFirstColumn, l, 5, 1), 1) << l;
        EXPECT_EQ(gLineClefOffset[l], 7) << l;
    }
    EXPECT_EQ(KeyCode(gFirstColumn, 1), 0);  // the staff line keeps its clef item
    EXPECT_EQ(GetItemAttr(gFirstColumn, 1, 5, 5), 2);
    EXPECT_FALSE(HasKeyItem(gFirstColumn, 3));
    UndoStep();
    EXPECT_EQ(KeyCode(gFirstColumn, 0), 5);
    EXPECT_FALSE(HasKeyItem(gFirstColumn, 2));
}

TEST_F(JianpuKeyChangeTest, KeepingThePitchRespellsTheScoreOnYes) {
    gKeepPitchOnKeyChange = 1;
    boxes.boxes.QueueAnswer(kAnswerNo);
    Click(3, 0);
    EXPECT_TRUE(gRespellCalls.empty());
    EXPECT_EQ(KeyCode(gFirstColumn, 0), 5);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, u"开始转换调性");
    EXPECT_EQ(boxes.boxes.shown[0].title, u"调性切换音高不变");

    boxes.boxes.QueueAnswer(kAnswerYes);
    Click(3, 0);
    ASSERT_EQ(gRespellCalls.size(), 1u);
    EXPECT_EQ(gRespellCalls[0], std::make_pair(5, 7));
    EXPECT_EQ(KeyCode(gFirstColumn, 0), 7);
    // Beside a staff voice every numbered voice is respelt and takes the new key.
    EXPECT_EQ(KeyCode(gFirstColumn, 2), 7);
    EXPECT_EQ(gLineClefOffset[2], 7);
    EXPECT_EQ(KeyCode(gFirstColumn, 1), 0);  // the staff line keeps its clef item
    EXPECT_EQ(gLineClefOffset[0], 7);
}

// Three numbered voices in 1=F, each with a 5 and a 1 (C and F). Keeping the pitches in 1=G
// respells every voice, so the head of every numbered row of the first system says 1=G, and
// the respelling leaves nothing to undo.
TEST_F(JianpuKeyChangeTest, KeepingThePitchGivesEveryNumberedRowOfAnAllNumberedScoreTheNewKey) {
    RespellNotesInKey = &RespellNotesInKeyDefault;
    MakeScore(3, 8);
    for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceJianpu, 0};
    constexpr int kF = 5, kG = 7;
    constexpr int kDegree1 = 1, kDegree4 = 8, kDegree5 = 16, kDegree7 = 64;  // degree bits
    for (int l = 0; l < 3; ++l) {
        SetItemAttr(gFirstColumn, l, 5, 2, 19);
        SetItemAttr(gFirstColumn, l, 5, 3, kF);
        SetItemAttr(gFirstNoteColumn, l, 23, 2, kCodeJianpuNote);
        SetItemAttr(gFirstNoteColumn, l, 23, 3, kDegree5);  // C in 1=F
        SetItemAttr(gFirstNoteColumn + 1, l, 23, 2, kCodeJianpuNote);
        SetItemAttr(gFirstNoteColumn + 1, l, 23, 3, kDegree1);  // F in 1=F
    }
    gKeepPitchOnKeyChange = 1;
    gChosenKeyCode = kG;
    boxes.boxes.QueueAnswer(kAnswerYes);
    Click(3, 0);
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(KeyCode(gFirstColumn, l), kG);
        EXPECT_EQ(GetItemAttr(gFirstColumn, l, 5, 1), 1);  // the chosen spelling
        EXPECT_EQ(gLineClefOffset[l], kG);
        EXPECT_EQ(GetItemAttr(gFirstNoteColumn, l, 23, 3), kDegree4);  // C is 4 in 1=G
        EXPECT_EQ(GetItemAttr(gFirstNoteColumn + 1, l, 23, 3), kDegree7);  // F is b7 an octave down
        EXPECT_EQ(GetItemAttr(gFirstNoteColumn + 1, l, 23, 5), -1);
        EXPECT_EQ(GetItemAttr(gFirstNoteColumn + 1, l, 23, 7), 9);
    }
    EXPECT_FALSE(HasKeyItem(gFirstColumn, 3)) << "only the first system's heads";
    EXPECT_FALSE(Window().undofh.Enabled);
    EXPECT_FALSE(UndoStep());
    EXPECT_EQ(KeyCode(gFirstColumn, 1), kG);
}

TEST_F(JianpuKeyChangeTest, KeepingThePitchBesideAStaffFirstVoiceUsesTheFirstNumberedLine) {
    std::swap(gVoiceInfo[0], gVoiceInfo[1]);  // voice 0 staff, voices 1 and 2 numbered
    SetItemAttr(gFirstColumn, 1, 5, 2, 19);
    SetItemAttr(gFirstColumn, 1, 5, 3, 3);
    SetItemAttr(gFirstColumn, 1, 5, 5, 0);
    gKeepPitchOnKeyChange = 1;
    boxes.boxes.QueueAnswer(kAnswerYes);
    Click(3, 0);
    ASSERT_EQ(gRespellCalls.size(), 1u);
    EXPECT_EQ(gRespellCalls[0], std::make_pair(3, 7));
    EXPECT_EQ(KeyCode(gFirstColumn, 1), 7);
    EXPECT_EQ(KeyCode(gFirstColumn, 0), 5);  // the staff line's clef item is left alone
}

TEST_F(JianpuKeyChangeTest, AClickInsideTheScorePutsKeyChangesIntoItsSystem) {
    Click(20, 5, 16);
    for (int l : {3, 5}) {
        EXPECT_TRUE(HasKeyItem(20, l, 16)) << l;
        EXPECT_EQ(KeyCode(20, l, 16), 7) << l;
    }
    EXPECT_FALSE(HasKeyItem(20, 4, 16));
    Click(21, 4, 16);  // a staff line without a staff choice: nothing
    for (int l : {3, 4, 5}) EXPECT_FALSE(HasKeyItem(21, l, 16)) << l;
}

// A numbered key change clicked inside a row goes, on each numbered line of the system, into a
// slot of its own: the clicked one where it is empty and above the cell's notes, else the nearest
// empty slot above the highest note that no chord tone, grace note, grace anchor or octave line
// keeps; a key change the cell holds already is replaced. The notes and the other items stay.
TEST_F(JianpuKeyChangeTest, AKeyChangeInsideARowTakesASlotOfItsOwnOverTheNotes) {
    constexpr int kText = 90;
    int column = 10;  // each case its own column
    const auto note = [&column](int line, int slot) {
        SetItemAttr(column, line, slot, 2, -1);
        SetItemAttr(column, line, slot, 3, 4);
        SetItemAttr(column, line, slot, 6, 12);
    };
    struct Case {
        const char* name;
        std::function<void()> line3, line5;  // what the clicked column holds on the numbered lines
        int click;                            // the clicked slot, on line 3
        int key3, key5;                       // where the key goes on each
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"on a digit, the other line empty", [&] { note(3, 23); }, nothing, 23, 19, 23},
        {"under a digit", [&] { note(3, 23); }, [&] { note(5, 23); }, 28, 19, 19},
        {"above a digit, where it is empty", [&] { note(3, 23); }, [&] { note(5, 23); }, 12, 12, 12},
        {"on a chord's upper tone",
         [&] {
             note(3, 23);
             note(3, 17);
         },
         [&] { note(5, 23); }, 17, 15, 17},
        {"on a digit with a grace note",
         [&] {
             note(3, 23);
             note(3, 21);
         },
         nothing, 23, 19, 23},
        {"on a digit with a text where the key would go",
         [&] {
             note(3, 23);
             SetItemAttr(column, 3, 19, 2, kText);
         },
         nothing, 23, 18, 23},
        {"on a digit with a key change over it",
         [&] {
             note(3, 23);
             SetItemAttr(column, 3, 13, 2, 19);
             SetItemAttr(column, 3, 13, 3, 2);
         },
         nothing, 23, 13, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        column += 2;
        c.line3();
        c.line5();
        std::vector<std::vector<ScoreItem>> before;
        for (int l : {3, 5}) before.push_back(TakeCellSnapshot(column, l).items);
        BeginUndoStep();
        Click(column, 3, c.click);
        for (int l : {3, 5}) {
            const int key = l == 3 ? c.key3 : c.key5;
            EXPECT_TRUE(HasKeyItem(column, l, key)) << l;
            EXPECT_EQ(KeyCode(column, l, key), 7) << l;
            int keys = 0, kept = 0;
            const std::vector<ScoreItem>& was = before[l == 3 ? 0 : 1];
            for (const ScoreItem& item : TakeCellSnapshot(column, l).items) {
                if (item.code == 19) ++keys;
                else kept += std::count(was.begin(), was.end(), item) > 0 ? 1 : 0;
            }
            EXPECT_EQ(keys, 1) << l;
            const auto others = std::count_if(was.begin(), was.end(), [](const ScoreItem& i) { return i.code != 19; });
            EXPECT_EQ(kept, others) << "line " << l << ": every note and item stays";
        }
        UndoStep();
        for (int l : {3, 5}) EXPECT_EQ(TakeCellSnapshot(column, l).items, before[l == 3 ? 0 : 1]) << l;
    }
}

TEST_F(JianpuKeyChangeTest, LineHeadHelpers) {
    SetItemAttr(gFirstColumn, 4, 20, 2, 8);
    SetItemAttr(gFirstNoteColumn - 1, 4, 29, 2, 123);
    SetItemAttr(gFirstColumn, 4, 31, 2, 9);  // outside the slots looked at
    EXPECT_EQ(FindLineHeadSymbol(4), 123);
    EXPECT_EQ(FindLineHeadSymbol(3), 0);

    gMidiImportTable[1] = 2;
    SetStaffLinesKeySignature(-3);
    for (int l : {1, 4, 7}) {
        EXPECT_EQ(KeyCode(gFirstColumn, l), 2) << l;
        EXPECT_EQ(GetItemAttr(gFirstColumn, l, 5, 5), -3) << l;
    }
    EXPECT_EQ(GetItemAttr(gFirstColumn, 0, 5, 5), 0);
    gMidiImportTable[1] = 0;
}

TEST_F(JianpuKeyChangeTest, RespellingKeepsThePitches) {
    RespellNotesInKey = &RespellNotesInKeyDefault;
    struct Case {
        int degree, accidental, octave;   // in 1=C
        int newDegree, newAccidental, newOctave;  // in 1=G
    };
    const Case cases[] = {
        {16, 0, 0, 1, 0, 0},     // 5 -> 1
        {8, 1, 0, 64, 0, 9},     // #4 -> 7 with a dot below
        {8, 0, 0, 64, -1, 9},    // 4 -> b7 with a dot below
        {8, 3, 11, 64, -1, 0},   // a natural 4 an octave up -> b7
        {128, 1, 11, 128, 1, 11},  // a rest stays as it is
    };
    // One note a measure: the sign of one note does not carry to the next.
    int column = gFirstNoteColumn;
    for (const Case& c : cases) {
        SetItemAttr(column, 0, 23, 2, -1);
        SetItemAttr(column, 0, 23, 3, c.degree);
        SetItemAttr(column, 0, 23, 5, c.accidental);
        SetItemAttr(column, 0, 23, 7, c.octave);
        SetItemAttr(column + 1, 0, kSlotBarline, 2, kCodeBarline);
        column += 2;
    }
    BeginUndoStep();
    RecordCellForUndo(3, 0);
    RespellNotesInKey(0, 7);
    EXPECT_FALSE(Window().undofh.Enabled);
    column = gFirstNoteColumn;
    for (const Case& c : cases) {
        SCOPED_TRACE(column);
        EXPECT_EQ(GetItemAttr(column, 0, 23, 3), c.newDegree);
        EXPECT_EQ(GetItemAttr(column, 0, 23, 5), c.newAccidental);
        EXPECT_EQ(GetItemAttr(column, 0, 23, 7), c.newOctave);
        column += 2;
    }
}

}  // namespace
}  // namespace notarion::testing
