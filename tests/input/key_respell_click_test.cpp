// The key change that keeps the pitches ("用新调记谱音高不变"), clicked at the start of a score
// that mixes numbered and staff voices: every numbered voice is respelt and takes the new key,
// and the change drops the undo history instead of leaving a step that gives back part of it.
#include "click_fixture.h"
#include "input/small_dialogs.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/view_state.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/page_layout.h"
#include "platform/msgbox.h"

namespace notarion {
namespace {

constexpr int kVoices = 6;
constexpr int kKeyC = 0, kKeyF = 5, kKeyG = 7;
constexpr int kToolKeyChange = 39;
constexpr int kToolNote = 46;  // a numbered-note tool
// Degree flags of the numbered notes.
constexpr int kDegree1 = 1, kDegree4 = 8, kDegree5 = 16, kDegree7 = 64;
constexpr int kOctaveDownOne = 9;

struct Spelling {
    int degree, accidental, octave;
    bool operator==(const Spelling&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Spelling& s) {
    return os << "degree " << s.degree << " accidental " << s.accidental << " octave " << s.octave;
}

class KeyRespellClickTest : public ClickTest {
protected:
    void SetUp() override {
        ClickTest::SetUp();
        gKeepPitchOnKeyChange = 1;
        gKeyChoiceCancelled = 0;
        gChosenKeyCode = kKeyG;
        gChosenKeySpelling = 1;
        gStaffKeyChoice = StaffKeyChoice{};
    }
    void TearDown() override {
        gKeepPitchOnKeyChange = 0;
        gStaffKeyChoice = StaffKeyChoice{};
    }

    // Six voices, two systems: voices 1, 4 and 5 numbered (voice 4's head in `fourthKey`, the
    // others in 1=F), voices 2, 3 and 6 staff. Each numbered voice holds a C and an F (written
    // in its key) in both systems.
    static void MixedScore(int fourthKey) {
        ScoreBuilder().Voices(kVoices).LastLine(2 * kVoices - 1).Notation(kVoiceJianpu).Build();
        for (int v : {1, 2, 5}) gVoiceInfo[static_cast<size_t>(v)] = VoiceInfo{kVoiceStaff, 5};
        for (int line = 0; line < 2 * kVoices; ++line) {
            const int voice = line % kVoices;
            if (IsStaffVoiceRow(line)) {
                StaffHead(line, 0, -1);
                continue;
            }
            const int key = voice == 3 ? fourthKey : kKeyF;
            if (line < kVoices) {
                SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
                SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, key);
            }
            // C and F: 5 and 1 in 1=F, 1 and 4 in 1=C.
            Note(gFirstNoteColumn + 2, line, key == kKeyF ? kDegree5 : kDegree1);
            Note(gFirstNoteColumn + 4, line, key == kKeyF ? kDegree1 : kDegree4);
        }
    }

    // The key tool as a user takes it in a mixed score (a numbered key, 1=G chosen), then a
    // click at the start of the first line, confirmed.
    void ChangeStartKeyByClick() {
        gScoreNotationMix = ScoreNotationKind();  // as the page redraw leaves it
        boxes.boxes.QueueAnswer(kAnswerYes);      // a numbered key, not a staff key signature
        PressButton(kToolKeyChange);
        boxes.boxes.QueueAnswer(kAnswerYes);      // "开始转换调性"
        ClickCell(gFirstNoteColumn, 0, kSlotMiddle);
    }

    static Spelling At(int column, int line) {
        const ScoreItem* item = CellItem(column, line, LocateItemBySlot(column, line, kSlotMiddle));
        if (item == nullptr) return {};
        return {item->pitch, item->accidental, item->octave};
    }
    static int HeadKey(int line) {
        if (GetItemCode(gFirstColumn, line, kSlotClefKey, 0) != kCodeClefKey) return -100;
        return GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
    }
};

// C is 4 in 1=G, F is flat 7 an octave down.
const Spelling kCInG{kDegree4, 0, 0};
const Spelling kFInG{kDegree7, -1, kOctaveDownOne};

TEST_F(KeyRespellClickTest, EveryNumberedVoiceOfAMixedScoreIsRespeltAndTakesTheNewKey) {
    MixedScore(kKeyF);
    // More edits than the undo rings hold, as a user makes them before changing the key.
    for (int k = 0; k < kUndoRingSize; ++k)
        ASSERT_TRUE(Click(kToolNote, gFirstNoteColumn + 6 + k, 0, kSlotMiddle));
    ASSERT_TRUE(Window().undofh.Enabled);
    const Snapshot staffBefore = [] {
        Snapshot s = TakeSnapshot(2 * kVoices - 1);
        std::erase_if(s, [](const auto& cell) { return !IsStaffVoiceRow(cell.first.second); });
        return s;
    }();

    ChangeStartKeyByClick();

    for (int line = 0; line < 2 * kVoices; ++line) {
        if (IsStaffVoiceRow(line)) continue;
        SCOPED_TRACE(line);
        EXPECT_EQ(At(gFirstNoteColumn + 2, line), kCInG);
        EXPECT_EQ(At(gFirstNoteColumn + 4, line), kFInG);
        if (line < kVoices) {
            EXPECT_EQ(HeadKey(line), kKeyG);
        }
    }
    Snapshot staffAfter = TakeSnapshot(2 * kVoices - 1);
    std::erase_if(staffAfter, [](const auto& cell) { return !IsStaffVoiceRow(cell.first.second); });
    EXPECT_EQ(staffAfter, staffBefore) << "staff voices are not touched";

    // The respelling cannot be undone, not even in part.
    EXPECT_FALSE(Window().undofh.Enabled);
    EXPECT_FALSE(Window().redofh.Enabled);
    const Snapshot after = TakeSnapshot(2 * kVoices - 1);
    EXPECT_FALSE(UndoStep());
    EXPECT_EQ(TakeSnapshot(2 * kVoices - 1), after);
}

// Beside staff voices a numbered voice plays in the key of its own head: a voice in 1=C keeps
// its pitches too when the score's start goes from 1=F to 1=G. Its C is middle C, a fifth below
// the C of the voices in 1=F: 4 with a dot below in 1=G.
TEST_F(KeyRespellClickTest, AVoiceInAKeyOfItsOwnIsRespeltFromThatKey) {
    MixedScore(kKeyC);
    ChangeStartKeyByClick();
    for (int line : {3, 3 + kVoices}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(At(gFirstNoteColumn + 2, line), (Spelling{kDegree4, 0, kOctaveDownOne}));
        EXPECT_EQ(At(gFirstNoteColumn + 4, line), kFInG);
    }
    EXPECT_EQ(HeadKey(3), kKeyG);
    EXPECT_EQ(At(gFirstNoteColumn + 2, 0), kCInG);
}

}  // namespace
}  // namespace notarion
