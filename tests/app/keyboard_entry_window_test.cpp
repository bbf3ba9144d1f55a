// The electronic keyboard in piano mode writes into the score through the main window's keyboard
// host and real-time entry: its load resets the entry from the score (key, transposition,
// cursor at the start of the first line, the score marked changed), and the keys it sounds are
// written with the pitches they sound in the score's key.
#include <gtest/gtest.h>

#include <optional>

#include "keyboard/keyboard.h"
#include "keyboard/keyboard_host.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "main_window_fixture.h"
#include "midi/realtime_entry.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/input_modes.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/voice_playback.h"

namespace notarion {
namespace {

class KeyboardEntryWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        gKeyboardPianoMode = 0;
        gKeyboardScroll2 = 0;
        MainWindowTest::TearDown();
    }
    // A one-voice score of the notation `type` whose every line head carries `pitch` (a clef, or
    // the key code of a numbered line) and the key signature `signature`.
    void MakeScore(int type, int32_t pitch, int32_t signature) {
        ScoreBuilder().Voices(1).Notation(type, type == kVoiceStaff ? 5 : 0).LastLine(15).Build();
        for (int line = 0; line <= 15; ++line) StaffHead(line, pitch, signature);
        BuildShownLineList();
        ComputeLineHeights(0);
        gSettingsFloats[kSettingTempo] = 60;  // a beat lasts a second
        gScoreModified = 0;
        // The user left the cursor elsewhere; the keyboard starts entry at the first line.
        gCursorLine = 2;
        gCursorColumn = 20;
        SettleEventLoop();
    }
    // The keyboard window loads (as piano mode loads it) and its keys play into the score.
    void LoadKeyboard() {
        FormDzqLoad();
        gKeyboardPianoMode = 1;
    }
    // The computer key that sounds `note` on the keyboard as its transposition now stands.
    static std::optional<int32_t> KeyCodeFor(int32_t note) {
        for (int32_t code = 0; code < kKeyCodeCount; ++code) {
            gKeyboardKeyCode = code;
            dokey();
            if (gKeyboardKeyIndex >= 0 && gKeyboardNote + 24 == note) return code;
        }
        return std::nullopt;
    }
    // Plays `note` for 700 ms (a quarter at tempo 60) and lets 300 ms pass before the next.
    void Play(int32_t note) {
        const std::optional<int32_t> code = KeyCodeFor(note);
        ASSERT_TRUE(code.has_value()) << "no key of the keyboard sounds " << note;
        Form_KeyDown(*code, 0);
        clock.clock.Advance(700);
        Form_KeyUp(*code, 0);
        clock.clock.Advance(300);
    }
    // The one note item of a cell.
    const ScoreItem* NoteAt(int column, int line, int code) {
        if (!CellInGrid(column, line)) return nullptr;
        const ScoreItem* found = nullptr;
        for (int32_t i = 1; i <= gCellGrid(column, line).itemCount; ++i) {
            const ScoreItem* item = CellItem(column, line, i);
            if (item != nullptr && item->code == code) {
                if (found != nullptr) return nullptr;
                found = item;
            }
        }
        return found;
    }
};

// D major (two sharps) on a treble staff: the sharps come from the signature, the natural C is
// written with its own sign, and each note sounds the key that was played.
TEST_F(KeyboardEntryWindowTest, AStaffScoreInASharpKeyGetsThePlayedPitches) {
    constexpr int32_t kClef = 0;
    constexpr int32_t kTwoSharps = 2;
    MakeScore(kVoiceStaff, kClef, kTwoSharps);
    gMidiImportTable[0] = -7;  // left over from an earlier score
    LoadKeyboard();
    EXPECT_EQ(gKeyboardScroll2, 2) << "the keyboard plays in the score's key, D";
    EXPECT_EQ(gCursorLine, 0);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);
    EXPECT_EQ(gScoreModified, 1);
    // The voices' line-head key symbols are kept for a key signature written later.
    EXPECT_EQ(gMidiImportTable[0], FindLineHeadSymbol(0));

    struct Case {
        int32_t key;
        int32_t accidental;  // what the note carries: 0 follows the signature, 3 a natural sign
    };
    const Case cases[] = {{62, 0}, {66, 0}, {73, 0}, {72, 3}, {67, 0}};
    const int first = gFirstNoteColumn + 1;
    for (const Case& c : cases) Play(c.key);
    int column = first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ScoreItem* note = NoteAt(column, 0, kCodeStaffNote);
        ASSERT_NE(note, nullptr) << "column " << column;
        EXPECT_EQ(note->accidental, c.accidental);
        EXPECT_EQ(StaffPositionToMidiKey(kClef, kTwoSharps, note->slot, note->accidental), c.key);
        EXPECT_EQ(note->duration, 12) << "held a second at tempo 60: a quarter";
        column += RealtimeValueAdvance(4);
    }
    EXPECT_EQ(gScoreModified, 1);
}

// A numbered score in 1=D: D is degree 1, F sharp degree 3, C sharp degree 7, and the C between
// B and C sharp the flat of degree 7.
TEST_F(KeyboardEntryWindowTest, ANumberedScoreInDGetsTheDegreesOfD) {
    constexpr int32_t kKeyD = 2;
    MakeScore(kVoiceJianpu, kKeyD, 0);
    gChosenKeyCode = 0;
    gBlockMarked = 1;  // a block left marked is dropped by the reset
    LoadKeyboard();
    EXPECT_EQ(gChosenKeyCode, kKeyD);
    EXPECT_EQ(gKeyboardScroll2, kKeyD);
    EXPECT_EQ(gBlockMarked, 0);
    EXPECT_EQ(gCursorLine, 0);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);

    struct Case {
        int32_t key;
        int32_t degree;      // the degree flag: 1 for do .. 64 for ti
        int32_t accidental;  // -1: flat
        int32_t octave;      // 0: no dots, 11: one dot above
    };
    const Case cases[] = {{62, 1, 0, 0}, {66, 4, 0, 0}, {73, 64, 0, 0}, {72, 64, -1, 0}, {74, 1, 0, 11}};
    for (const Case& c : cases) Play(c.key);
    int column = gFirstNoteColumn + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ScoreItem* note = NoteAt(column, 0, kCodeJianpuNote);
        ASSERT_NE(note, nullptr) << "column " << column;
        EXPECT_EQ(note->pitch, c.degree);
        EXPECT_EQ(note->accidental, c.accidental);
        EXPECT_EQ(note->octave, c.octave);
        column += RealtimeValueAdvance(4);
    }
    EXPECT_EQ(gScoreModified, 1);
}

}  // namespace
}  // namespace notarion
