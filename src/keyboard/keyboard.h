#pragma once
// The electronic keyboard FORMDZQ as a model: 51 keys played with the mouse or from the
// computer keyboard through a key map, the eight sliders, the accompaniment click, the logs of
// what was played and the hand-over to the real-time note entry in piano mode. The Qt window
// (keyboard_window_qt.h) only forwards events here and shows the state kept in gKeyboardView.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

inline constexpr int kKeyboardKeyCount = 51;
inline constexpr int kKeyboardWhiteKeys = 29;
inline constexpr int kKeyboardChannel = 1;  // the keyboard plays on the second MIDI channel
inline constexpr int kClickChannel = 9;  // the accompaniment click: the drum channel
inline constexpr int kKeyCodeCount = 256;    // computer key codes 0 to 255
inline constexpr int32_t kKeyboardDefaultColour = 12632256;  // light grey
inline constexpr int kSettingClickParity = 385;  // settings float: 0.0 / 1.0, flipped per key click
inline constexpr uint32_t kAutoReleaseMs = 3000;
inline constexpr int32_t kDesignTempo = 72;
inline constexpr int32_t kDesignBalance = 64;
inline constexpr int32_t kDesignVolume = 120;

// Pitch offset of each key as designed: white keys 0 to 28, black keys 29 to 50.
extern const std::array<int32_t, kKeyboardKeyCount> kKeyPitchOffsets;
// Left edges of the keys in twips.
int32_t KeyLeftTwips(int key);

// One record of the key log and the message log.
struct KeyboardKeyEvent {
    int16_t note = 0;
    uint32_t time = 0;     // milliseconds of the program clock; 0 ends the records in use
    int16_t keyCode = 0;   // 0 for a key played with the mouse
    uint32_t message = 0;  // packed short message
};

// A log: record 0 is all zero and stands in as the last record while the log is empty; the
// records in use are 1 to count. Capacity 1000 x blocks + 3000 records.
struct KeyboardLog {
    std::vector<KeyboardKeyEvent> records = std::vector<KeyboardKeyEvent>(3001);
    int32_t count = 0;
    int32_t blocks = 0;

    int32_t Capacity() const { return 1000 * blocks + 3000; }
    // Empty at capacity 3000, every record zero.
    void Clear();
    // Appends at count + 1, growing by a block when the count passes the capacity.
    void Append(const KeyboardKeyEvent& record);
    const KeyboardKeyEvent& Last() const { return records[static_cast<size_t>(count)]; }
    // The records in use: 1 up to the first whose time is 0.
    std::vector<KeyboardKeyEvent> InUse() const;
    // Blocks needed for `count` records.
    static int32_t BlocksFor(int32_t count);
};

extern KeyboardLog gKeyboardKeyLog;
extern KeyboardLog gKeyboardMessageLog;

// Settings of the keyboard (application-wide: they outlive the window).
extern int32_t gKeyboardTimbre;          // program 0..127
extern int32_t gKeyboardScroll0;         // percussion key of the click 0..127
extern int32_t gTimbreSliderOnAccomp;    // role of HScroll0: 0 timbre, 1 click sound
extern int32_t gKeyboardOctaveShift;     // 12 x octave, -36..36
extern int32_t gKeyboardScroll3;         // key map number 1..4
extern int32_t gKeyboardScroll4;         // metre 1..4
extern int32_t gKeyboardBalance;         // pan 0..127
extern int32_t gKeyboardTempo;           // beats per minute 20..500
extern int32_t gKeyboardVolume;          // volume slider 20..127
extern int32_t gKeyboardSoundMode;       // 0: note-offs sent, 1: none
extern int32_t gKeyboardFixedVelocity;   // 1: velocity of the first beat only
extern int32_t gKeyboardNoSaveOnExit;    // 1: settings not saved when the window closes
extern int32_t gKeyboardBackColour;      // RGB of the window and its value labels
extern std::u16string gKeyboardPicturePath;

// Key map and key state.
extern std::array<int32_t, kKeyboardKeyCount> gKeyboardKeyMap;
extern std::array<uint8_t, kKeyCodeCount> gKeyHeld;
extern int32_t gKeyboardNote;
extern int32_t gKeyboardKeyIndex;
extern int32_t gKeyboardKeyCode;
extern int32_t gKeyAssignMode;
extern int32_t gKeyAssignTarget;
extern int32_t gSkipNextKeyClick;
extern std::atomic<int32_t> gReplayRunning;

// Accompaniment.
extern std::array<int32_t, 20> gAccompBeatTable;  // beat velocities of metre m at 4m..4m+m-1
extern int32_t gAccompBeatCounter;
extern int32_t gAccompCurrentBeat;
extern int32_t gAccompPreviousBeat;
extern int32_t gAccompInterval;   // milliseconds of the click timer
extern int32_t gBeatEditorMetre;  // the metre Form7 edits

// 1 while the join point for keyboard entry is picked in the main window (closing is refused).
extern int32_t gKeyboardSessionBusy;

// What the window shows; the Qt window reads it after every call.
struct KeyboardView {
    bool loaded = false;
    bool visible = false;
    std::array<int32_t, 8> sliders{};      // HScroll0..HScroll6, HScroll11 in that order
    std::array<bool, kKeyboardKeyCount> keyFlat{};  // drawn down (bevel 0)
    std::u16string replayCaption;          // Command6
    std::u16string accompCaption;          // Command7
    std::u16string timbreLabel;            // Label1(0)
    bool controlsEnabled = true;           // falsecon / truecon
    bool assignChecked = false;            // ZDYJP
    bool velocityFollowsChecked = true;    // YZSBZLD
    bool saveOnExitChecked = true;         // BCSZ
    std::array<std::u16string, 5> recent;  // kbdzq(0..4)
};
extern KeyboardView gKeyboardView;
// Slider slots of KeyboardView::sliders.
enum KeyboardSlider { kSliderTimbre, kSliderOctave, kSliderTranspose, kSliderKeyMap, kSliderMetre,
                      kSliderBalance, kSliderVolume, kSliderTempo };

// Packed messages on the keyboard's channel and the click's.
uint32_t NoteOnMessage(int32_t note, int32_t velocity);
uint32_t NoteOffMessage(int32_t note, int32_t velocity);
uint32_t ProgramMessage(int32_t program);
uint32_t ClickMessage(int32_t key, int32_t velocity);
uint32_t PanMessage(int32_t channel, int32_t value);
void SendKeyboardMessage(uint32_t message);

// The note of key i with the current octave and transposition (may lie outside 0..127).
int32_t KeyNote(int key);
// The velocity of a played note for a beat (1-based): the beat's velocity x volume / 127,
// rounded half to even, at least 1.
int32_t PlayedVelocity(int32_t beat);

// Every setting, log and flag of the keyboard back to the program's start-up state, and the
// window unloaded.
void ResetKeyboard();

// Defaults of the accompaniment and the keyboard settings; touches no control.
void 预定();
// Puts the stored settings on the controls (runs the change actions that differ from the design).
void initdzq();
// Key lookup: gKeyboardKeyCode to gKeyboardKeyIndex and gKeyboardNote (without the +24).
void dokey();

// The window's life.
void FormDzqLoad();
// False when closing is refused (a replay runs). Clears piano mode in any case.
bool FormDzqQueryUnload();
void FormDzqUnload();

// Keys.
void KeyClick(int key);       // the key's click event (raised on press and on spring-back)
void KeyMouseUp(int key);     // mouse released over a key
void Form_KeyDown(int32_t keyCode, int32_t shift);
void Form_KeyUp(int32_t keyCode, int32_t shift);

// Sliders (the change events).
void SetTimbreSlider(int32_t value);
void SetOctaveSlider(int32_t value);
void SetTransposeSlider(int32_t value);
void SetKeyMapSlider(int32_t value);
void SetMetreSlider(int32_t value);
void SetBalanceSlider(int32_t value);
void SetVolumeSlider(int32_t value);
void SetTempoSlider(int32_t value);
// A click on Label1(index): index 0 flips the timbre slider's role.
void Label1Click(int index);

// Buttons and menus.
void Command5Click();  // silence and re-send the timbre
void Command7Click();  // accompaniment on / off
void ZDYJPClick();     // start or end defining the key map
// Save the key map as "zdy3" (slot 3) or "zdy4" (slot 4); false when the write failed (reported).
bool SaveKeyMapSlot(int slot);
void FS0Click();
void FS1Click();
void YZSBZLDClick();
void YDydClick();
void BCSZClick();
void BJYSDZClick();
void QMSZClick();

// The click timer.
void AccompanimentTick();

// Form7: the beat velocities of gBeatEditorMetre. Bar values are 127 - velocity.
struct Form7State {
    std::u16string metreTitle;
    std::array<bool, 4> barEnabled{};
    std::array<int32_t, 4> bars{};
    std::array<std::u16string, 4> labels;
};
Form7State Form7Load();
void Form7BarChange(int bar, int32_t value, Form7State& state);
// BZSZ(k): edit metre k + 1 (the window then shows Form7 modally).
void BZSZClick(int k);

}  // namespace notarion
