// A slur typed with the keys over equal pitches shows the message that asks for undo: one undo
// then takes back that slur (or the end key at its start), and the edit before it stays.
#include "input/key_entry.h"

#include "input/tool_state.h"
#include "layout/view_state.h"
#include "input_fixture.h"
#include "model/element_codes.h"
#include "model/input_modes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

constexpr int kDoFlag = 1, kReFlag = 2;

class UndoMessageKeyTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Fresh();
    }
    // A two-voice numbered score, the entry modes and the undo rings reset.
    void Fresh() {
        Score(2, kVoiceJianpu, 7);
        gSlideInputMode = 0;
        gClickOnlyInput = 0;
        ResetEntryModes();
        ResetUndoRings();
        gScoreModified = 0;
    }
    static void Key(int32_t code) { OnFormKeyDown(code, 0); }
    static Snapshot Cells() { return TakeSnapshot(static_cast<int>(gSettingsFloats[kSettingLastLine])); }
};

TEST_F(UndoMessageKeyTest, OneUndoAfterTheSlurMessageTakesBackOnlyTheSlur) {
    struct Case {
        const char* name;
        bool endOnTheNextNote;  // else the end key at the slur's start
    } cases[] = {{"slur over two equal notes", true}, {"slur end at its start", false}};
    const int c = gFirstNoteColumn + 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        testworld::Note(c, 0, kDoFlag, 12);
        testworld::Note(c + 1, 0, kDoFlag, 12);
        // The edit before: a note in the other voice, one undo step.
        BeginUndoStep();
        RecordCellForUndo(c, 1);
        SetItemAttr(c, 1, 23, kAttrCode, kCodeJianpuNote);
        SetItemAttr(c, 1, 23, kAttrPitch, kReFlag);
        const Snapshot entered = Cells();
        boxes.boxes.shown.clear();
        Key(kKeyBracketLeft);
        if (k.endOnTheNextNote) Key(kKeyRight);
        Key(kKeyBracketRight);
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, gMsgSlurSamePitches);

        UndoStep();
        EXPECT_EQ(Cells(), entered);
        EXPECT_EQ(GetItemAttr(c, 1, 23, kAttrPitch), kReFlag);
    }
}

}  // namespace
}  // namespace notarion
