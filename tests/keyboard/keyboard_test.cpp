/*
 * Drives the keyboard's handlers directly and checks the MIDI messages, logs, view state and host
 * calls that result. Mouse clicks and computer keys enter separately but share one note numbering;
 * computer keys get there through gKeyboardKeyMap, which is indexed by piano key and holds a key
 * code. The state lives in globals that the tests set before pressing keys. The piano-mode tests
 * add a score, because there a stroke also reaches the note entry of a voice.
 */
#include "keyboard/keyboard.h"

#include <algorithm>

#include "keyboard_fixture.h"
#include "layout/systems.h"
#include "model/input_modes.h"
#include "model/settings.h"
#include "model/voices.h"

namespace notarion {
namespace {

using testing::KeyboardTest;
using testing::Off;
using testing::On;

constexpr int kKeyA = 65;  // computer key code of "A"

TEST_F(KeyboardTest, KeyNotesFollowOctaveAndTranspositionForMouseAndComputerKeys) {
    const struct {
        int key, octave, transpose, note;
    } cases[] = {
        {0, 0, 0, 43},  {28, 0, 0, 91}, {29, 0, 0, 42}, {50, 0, 0, 92}, {3, 0, 0, 48},
        {32, 0, 0, 49}, {0, 1, 0, 55},  {0, -2, 3, 22}, {14, 0, -5, 62}, {10, 3, 12, 108},
    };
    for (const auto& c : cases) {
        SetOctaveSlider(c.octave);
        SetTransposeSlider(c.transpose);
        // The note is the key's base plus 12 per octave plus the transposition: key 0 has base 43,
        // so octave -2 and transposition 3 give 43 - 24 + 3 = 22. Key 29 starts a second run, one
        // semitone below key 0.
        EXPECT_EQ(KeyNote(c.key), c.note) << c.key;
        // The same key from the computer keyboard, through a map entry.
        gKeyboardKeyMap.fill(0);
        gKeyboardKeyMap[static_cast<size_t>(c.key)] = kKeyA;
        ClearSent();
        Form_KeyDown(kKeyA, 0);
        ASSERT_EQ(SentOf(0x91).size(), 1u) << c.key;
        EXPECT_EQ((SentOf(0x91)[0] >> 8) & 0x7F, static_cast<uint32_t>(c.note));
        Form_KeyUp(kKeyA, 0);
        // A mouse click sounds the same note.
        ClearSent();
        // A skip left armed would swallow this click and leave no note-on to read.
        gSkipNextKeyClick = 0;
        KeyClick(c.key);
        EXPECT_EQ((SentOf(0x91).back() >> 8) & 0x7F, static_cast<uint32_t>(c.note));
        KeyMouseUp(c.key);
    }
}

TEST_F(KeyboardTest, MessagesArePackedOnTheirChannels) {
    // The low nibble of the status byte is the channel: 0x91 and 0xC1 address channel 2, 0x99 the
    // percussion channel 10. The first data byte sits at bit 8 and the second at bit 16.
    EXPECT_EQ(NoteOnMessage(60, 100), 0x91u | 60u << 8 | 100u << 16);
    EXPECT_EQ(NoteOffMessage(60, 100), 0x81u | 60u << 8 | 100u << 16);
    EXPECT_EQ(ProgramMessage(19), 0xC1u | 19u << 8);
    EXPECT_EQ(ClickMessage(47, 127), 0x99u | 47u << 8 | 127u << 16);
    SetTimbreSlider(19);
    EXPECT_EQ(Sent().back(), 0xC1u | 19u << 8);
    ClearSent();
    SetBalanceSlider(30);
    const auto pans = Sent();
    ASSERT_EQ(pans.size(), 16u);
    for (uint32_t ch = 0; ch < 16; ++ch) EXPECT_EQ(pans[ch], (0xB0u + ch) | 10u << 8 | 30u << 16);
    ClearSent();
    SetVolumeSlider(127);
    gKeyboardScroll4 = 1;
    KeyClick(14);  // note 67
    EXPECT_EQ(Sent(), (std::vector<uint32_t>{Off(0, 127), On(67, 127)})) << "the note-off of the empty last record first";
}

TEST_F(KeyboardTest, AutoRepeatSendsAndLogsNothingAndTheKeyStaysDown) {
    gKeyboardKeyMap[14] = kKeyA;
    Form_KeyDown(kKeyA, 0);
    // A held key arrives as repeated key-downs; only the first may sound, or one stroke would fill
    // the logs.
    Form_KeyDown(kKeyA, 0);
    Form_KeyDown(kKeyA, 0);
    EXPECT_EQ(SentOf(0x91).size(), 1u);
    EXPECT_EQ(gKeyboardKeyLog.count, 1);
    EXPECT_EQ(gKeyboardMessageLog.count, 1);
    EXPECT_TRUE(gKeyboardView.keyFlat[14]);
    Form_KeyUp(kKeyA, 0);
    EXPECT_FALSE(gKeyboardView.keyFlat[14]);
    EXPECT_EQ(SentOf(0x91).back(), On(67, 0)) << "a release is a note-on with velocity 0";
    EXPECT_EQ(gKeyboardMessageLog.count, 2);
}

TEST_F(KeyboardTest, AnUnmappedKeyArmsTheOneShotSkipOfTheNextClick) {
    Form_KeyDown(kKeyA, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(gSkipNextKeyClick, 1);
    KeyClick(5);
    EXPECT_TRUE(Sent().empty()) << "the click is skipped";
    EXPECT_EQ(gSkipNextKeyClick, 0);
    KeyClick(5);
    EXPECT_EQ(SentOf(0x91).size(), 1u) << "the next click plays again";
}

TEST_F(KeyboardTest, DuplicateMapCodesPlayTheHighestKey) {
    gKeyboardKeyMap[3] = kKeyA;
    gKeyboardKeyMap[20] = kKeyA;
    gKeyboardKeyMap[40] = kKeyA;
    Form_KeyDown(kKeyA, 0);
    // Three entries match code 65 and the highest index wins; a search that stopped at the first
    // match would give 3.
    EXPECT_EQ(gKeyboardKeyIndex, 40);
    EXPECT_EQ(SentOf(0x91).back(), On(KeyNote(40), PlayedVelocity(gAccompCurrentBeat)));
}

TEST_F(KeyboardTest, VelocityIsTheBeatVelocityScaledByTheVolumeAndNeverZero) {
    const struct {
        int volume, beatVelocity, velocity;
    } cases[] = {{127, 127, 127}, {64, 127, 64}, {63, 127, 63}, {20, 127, 20}, {20, 3, 1},
                 {127, 97, 97},  {100, 97, 76}, {127, 0, 1}};
    for (const auto& c : cases) {
        gKeyboardScroll4 = 1;
        gAccompBeatTable[4] = c.beatVelocity;
        SetVolumeSlider(c.volume);
        // The result is beat velocity times volume over 127: 97 x 100 / 127 is 76.4, giving 76.
        // For 3 x 20 / 127, about 0.47, the floor of 1 applies, since a note-on with velocity 0
        // means a release.
        EXPECT_EQ(PlayedVelocity(1), c.velocity) << c.volume << " " << c.beatVelocity;
    }
}

TEST_F(KeyboardTest, SoundModeZeroEndsTheLastMouseNoteAndModeOneSendsNoNoteOffs) {
    gKeyboardScroll4 = 1;
    KeyClick(14);
    KeyMouseUp(14);
    KeyClick(15);
    KeyMouseUp(15);
    // In mode 0 the click on key 15 ends note 67. The mouse releases send nothing, so key 15's own
    // note has no note-off yet.
    EXPECT_EQ(SentOf(0x81), (std::vector<uint32_t>{Off(0, 127), Off(67, 127)}));
    EXPECT_EQ(gKeyboardMessageLog.count, 3) << "the first note-off followed no message and is not logged";
    gKeyboardKeyMap[14] = kKeyA;
    ClearSent();
    FS1Click();
    KeyClick(16);
    KeyMouseUp(16);
    Form_KeyDown(kKeyA, 0);
    Form_KeyUp(kKeyA, 0);
    EXPECT_TRUE(SentOf(0x81).empty());
    EXPECT_EQ(SentOf(0x91).size(), 2u) << "the key-up sends no velocity-0 note-on either";
}

TEST_F(KeyboardTest, NotesOutsideTheMidiRangeSoundNothingAndAreNotLogged) {
    SetOctaveSlider(3);
    SetTransposeSlider(12);
    gKeyboardKeyMap[50] = kKeyA;
    // Key 50 has base 92, so the note would be 92 + 36 + 12 = 140, above the MIDI limit of 127.
    Form_KeyDown(kKeyA, 0);
    Form_KeyUp(kKeyA, 0);
    EXPECT_TRUE(SentOf(0x91).empty());
    EXPECT_EQ(gKeyboardKeyLog.count, 0);
    EXPECT_EQ(gKeyboardMessageLog.count, 0);
}

TEST_F(KeyboardTest, DefiningAMapTakesTheNextKeyForTheClickedKey) {
    ZDYJPClick();
    EXPECT_TRUE(gKeyboardView.assignChecked);
    // While a map is being defined, the click selects key 7 and the next key-down stores its code
    // there; neither sounds.
    KeyClick(7);
    Form_KeyDown(kKeyA, 0);
    EXPECT_EQ(gKeyboardKeyMap[7], kKeyA);
    EXPECT_TRUE(Sent().empty());
    ZDYJPClick();
    EXPECT_FALSE(gKeyboardView.keyFlat[7]);
    Form_KeyDown(kKeyA, 0);
    EXPECT_EQ((SentOf(0x91).back() >> 8) & 0x7F, static_cast<uint32_t>(KeyNote(7)));
}

class PianoModeTest : public KeyboardTest {
protected:
    void BuildScore(int notation) {
        ScoreBuilder().Voices(2).LastLine(3).Notation(notation).Build();
        BuildShownLineList();
    }
};

TEST_F(PianoModeTest, PressesAndReleasesReachTheEntryOfTheCursorsVoice) {
    const struct {
        int notation;
        const char* press;
        const char* release;
    } cases[] = {{kVoiceStaff, "staff 67 +1", "staff 67 -1"}, {kVoiceJianpu, "jianpu 67 +1", "jianpu 67 -1"}};
    for (const auto& c : cases) {
        BuildScore(c.notation);
        gKeyboardKeyMap[14] = kKeyA;
        host.host.log.clear();
        gKeyboardPianoMode = 1;
        // Entry into the score does not depend on the sound mode: mode 1 sends no MIDI for a
        // release, yet the -1 still arrives.
        for (int mode : {0, 1}) {
            gKeyboardSoundMode = mode;
            Form_KeyDown(kKeyA, 0);
            Form_KeyUp(kKeyA, 0);
        }
        EXPECT_EQ(host.host.log, (std::vector<std::string>{c.press, c.release, c.press, c.release}));
        gKeyboardPianoMode = 0;
        host.host.log.clear();
        Form_KeyDown(kKeyA, 0);
        Form_KeyUp(kKeyA, 0);
        EXPECT_TRUE(host.host.log.empty()) << "outside piano mode nothing reaches the score";
    }
}

TEST_F(PianoModeTest, TheCursorsShownLineChoosesTheEntry) {
    BuildScore(kVoiceJianpu);
    gVoiceInfo[1].notationType = kVoiceStaff;  // voice 1 of two: shown line 1
    gKeyboardKeyMap[14] = kKeyA;
    gKeyboardPianoMode = 1;
    for (int shown : {1, 0}) {
        // The score stays as built and just the cursor line moves, so the voice has to be looked
        // up at the time of the stroke.
        host.host.cursorLine = shown;
        Form_KeyDown(kKeyA, 0);
        Form_KeyUp(kKeyA, 0);
    }
    EXPECT_EQ(host.host.log,
              (std::vector<std::string>{"staff 67 +1", "staff 67 -1", "jianpu 67 +1", "jianpu 67 -1"}));
}

TEST_F(PianoModeTest, LoadingResetsTheEntryByTheVoiceOfLineZero) {
    BuildScore(kVoiceStaff);
    FormDzqLoad();
    EXPECT_EQ(host.host.log.back(), "reset staff entry");
    BuildScore(kVoiceJianpu);
    FormDzqLoad();
    EXPECT_EQ(host.host.log.back(), "reset jianpu entry");
}

TEST_F(KeyboardTest, ClosingIsRefusedDuringAReplayAndClearsPianoMode) {
    gKeyboardPianoMode = 1;
    gReplayRunning = 1;
    // Piano mode is cleared even though the close is refused.
    EXPECT_FALSE(FormDzqQueryUnload());
    EXPECT_EQ(gKeyboardPianoMode, 0);
    gReplayRunning = 0;
    EXPECT_TRUE(FormDzqQueryUnload());
    ClearSent();
    FormDzqUnload();
    EXPECT_EQ(host.host.log, (std::vector<std::string>{"timer on", "redraw"}));
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 16u);
    // Unloading first centres the pan (64) on all 16 channels. The silencing message, controller
    // 123 on channel 2, is looked for anywhere in what was sent.
    for (uint32_t ch = 0; ch < 16; ++ch) EXPECT_EQ(sent[ch], (0xB0u + ch) | 10u << 8 | 64u << 16);
    EXPECT_NE(std::find(sent.begin(), sent.end(), 0xB1u | 123u << 8), sent.end()) << "the layer's panic";
}

TEST_F(KeyboardTest, TheTimbreSliderSwitchesRoleOnItsLabel) {
    SetTimbreSlider(10);
    Label1Click(0);
    // The slider now shows the other value it controls, so moving it to 50 changes
    // gKeyboardScroll0 and leaves the timbre at 10.
    EXPECT_EQ(gKeyboardView.sliders[kSliderTimbre], 47);
    SetTimbreSlider(50);
    EXPECT_EQ(gKeyboardScroll0, 50);
    EXPECT_EQ(gKeyboardTimbre, 10);
    ClearSent();
    Label1Click(0);
    EXPECT_EQ(Sent(), (std::vector<uint32_t>{0xC1u | 10u << 8})) << "back in the timbre role it is sent again";
    Label1Click(3);
    EXPECT_EQ(gTimbreSliderOnAccomp, 0);
}

}  // namespace
}  // namespace notarion
