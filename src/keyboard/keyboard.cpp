/*
 * Plays notes from mouse clicks on piano keys and from computer keys, and beats a metronome along
 * with them. Both ways turn a key index into a note with KeyNote(), take the velocity from the
 * current beat, send a packed MIDI message and append it to the logs. The state lives in globals,
 * and the slider and button functions write it together with gKeyboardView, which holds what the
 * window shows. FormDzqLoad() must run before use and FormDzqUnload() at the end, and a running
 * replay blocks playing.
 */
#include "keyboard/keyboard.h"

#include <algorithm>

#include "base/numeric.h"
#include "keyboard/keyboard_files.h"
#include "keyboard/keyboard_host.h"
#include "keyboard/keyboard_replay.h"
#include "layout/key_names.h"
#include "model/cell_predicates.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/midi_out.h"
#include "render/page_redraw.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

// Subtracted in KeyNote() from 43 + 2 * key. The 29 white keys come first, then the 22 black ones,
// so the large values only bring the black keys back down: key 29 gives 43 + 58 - 59 = 42, a
// semitone below key 0 at 43.
const std::array<int32_t, kKeyboardKeyCount> kKeyPitchOffsets = {
    0,  0,  0,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  4,  4,  4,  4,  5,  5,  5,  6,  6,  6,  6,  7,  7,
    7,  8,  8,  59, 59, 59, 58, 58, 57, 57, 57, 56, 56, 55, 55, 55, 54, 54, 53, 53, 53, 52, 52, 51, 51};

namespace {
// Indexed by key - 29. The step is about 330 twips within a group and about twice that where two
// white keys have no black one between them, as from 1290 to 1920.
constexpr std::array<int32_t, kKeyboardKeyCount - kKeyboardWhiteKeys> kBlackKeyLefts = {
    630,  960,  1290, 1920, 2250, 2910, 3240, 3570, 4230, 4560, 5220,
    5550, 5880, 6555, 6885, 7560, 7890, 8220, 8880, 9210, 9840, 10170};
}  // namespace

// White keys are evenly spaced: key 3 starts at 780 + 990 = 1770. The key must lie in 0 to 50, as
// the table is read without a check.
int32_t KeyLeftTwips(int key) {
    if (key < kKeyboardWhiteKeys) return 780 + 330 * key;
    return kBlackKeyLefts[static_cast<size_t>(key - kKeyboardWhiteKeys)];
}

// ---- logs -------------------------------------------------------------------------------------

void KeyboardLog::Clear() {
    // Records count from 1 and slot 0 stays unused, hence 3001 slots for 3000 records.
    records.assign(3001, KeyboardKeyEvent{});
    count = 0;
    blocks = 0;
}

// The count goes up first, so the first record lands in slot 1. New slots are blank with time 0,
// which keeps the end mark that InUse() looks for.
void KeyboardLog::Append(const KeyboardKeyEvent& record) {
    ++count;
    if (count > Capacity()) ++blocks;
    if (records.size() < static_cast<size_t>(Capacity()) + 1) records.resize(static_cast<size_t>(Capacity()) + 1);
    records[static_cast<size_t>(count)] = record;
}

// Stops at the first record with time 0 and does not consult the count. A record stored with time
// 0 would hide those after it, which is why Now() avoids that value.
std::vector<KeyboardKeyEvent> KeyboardLog::InUse() const {
    std::vector<KeyboardKeyEvent> out;
    for (size_t i = 1; i < records.size() && records[i].time != 0; ++i) out.push_back(records[i]);
    return out;
}

// Rounds up to whole blocks of 1000 beyond the first 3000: 3000 gives 0, 3001 and 4000 give 1, and
// 4001 gives 2.
int32_t KeyboardLog::BlocksFor(int32_t n) { return n <= 3000 ? 0 : (n - 3000 + 999) / 1000; }

KeyboardLog gKeyboardKeyLog;
KeyboardLog gKeyboardMessageLog;

// ---- state ------------------------------------------------------------------------------------

int32_t gKeyboardTimbre = 0;
// The key that the metronome strikes on the click channel; the timbre slider edits it while
// gTimbreSliderOnAccomp is 1.
int32_t gKeyboardScroll0 = 47;
int32_t gTimbreSliderOnAccomp = 0;
// In semitones, a multiple of 12 when set by the slider.
int32_t gKeyboardOctaveShift = 0;
int32_t gKeyboardScroll3 = 1;
int32_t gKeyboardScroll4 = 4;
int32_t gKeyboardBalance = 64;
int32_t gKeyboardTempo = 72;
int32_t gKeyboardVolume = 127;
// With 0 a released key gets its note-off; with 1 notes are left to ring.
int32_t gKeyboardSoundMode = 0;
int32_t gKeyboardFixedVelocity = 0;
int32_t gKeyboardNoSaveOnExit = 0;
int32_t gKeyboardBackColour = kKeyboardDefaultColour;
std::u16string gKeyboardPicturePath;

// The computer key code assigned to each piano key. dokey() searches it backwards, from code to
// key.
std::array<int32_t, kKeyboardKeyCount> gKeyboardKeyMap{};
// By key code, 1 while the key is down, so that auto-repeat doesn't strike the note again.
std::array<uint8_t, kKeyCodeCount> gKeyHeld{};
int32_t gKeyboardNote = 0;
int32_t gKeyboardKeyIndex = -1;
int32_t gKeyboardKeyCode = 0;
int32_t gKeyAssignMode = 0;
int32_t gKeyAssignTarget = 0;
// Set by the computer key handlers, and makes the next KeyClick() do nothing but clear it.
int32_t gSkipNextKeyClick = 0;
std::atomic<int32_t> gReplayRunning{0};

// Velocities by metre and beat at index 4 * metre + beat - 1, so metre 1 starts at 4 and slots 0
// to 3 are not used.
std::array<int32_t, 20> gAccompBeatTable{};
int32_t gAccompBeatCounter = 0;
int32_t gAccompCurrentBeat = 1;
int32_t gAccompPreviousBeat = 1;
// Milliseconds per beat: 60000 / 72 rounded is 833.
int32_t gAccompInterval = 833;
int32_t gBeatEditorMetre = 1;
int32_t gKeyboardSessionBusy = 0;

KeyboardView gKeyboardView;

// ---- messages ---------------------------------------------------------------------------------

namespace {
// Puts the status in the low byte and the data bytes above it: status 0x90, note 60 and velocity
// 100 give 0x643C90. The masks keep an oversized value from spilling into its neighbour.
uint32_t Pack(uint32_t status, int32_t d1, int32_t d2) {
    return status | (static_cast<uint32_t>(d1 & 0x7F) << 8) | (static_cast<uint32_t>(d2 & 0x7F) << 16);
}
}  // namespace

uint32_t NoteOnMessage(int32_t note, int32_t velocity) { return Pack(0x90 + kKeyboardChannel, note, velocity); }
uint32_t NoteOffMessage(int32_t note, int32_t velocity) { return Pack(0x80 + kKeyboardChannel, note, velocity); }
uint32_t ProgramMessage(int32_t program) { return Pack(0xC0 + kKeyboardChannel, program, 0); }
uint32_t ClickMessage(int32_t key, int32_t velocity) { return Pack(0x90 + kClickChannel, key, velocity); }
uint32_t PanMessage(int32_t channel, int32_t value) {
    // Controller 10 is the pan position in MIDI, with 64 as the centre.
    return Pack(0xB0 + static_cast<uint32_t>(channel & 0x0F), 10, value);
}
void SendKeyboardMessage(uint32_t message) { CurrentMidiOut().SendPacked(message); }

namespace {

bool NoteInRange(int32_t note) { return note >= 0 && note <= 127; }

// The program clock, never 0: a time of 0 ends the records of a log.
uint32_t Now() {
    const uint32_t t = TimeGetTime();
    return t == 0 ? 1 : t;
}

int32_t Metre() { return std::clamp(gKeyboardScroll4, 1, 4); }

// Metre 3, beat 2 reads slot 4 * 3 + 2 - 1 = 13, by default 117. Both factors are clamped to 1 to
// 4, so the index stays within 4 to 19 whatever the globals hold.
int32_t BeatVelocity(int32_t beat) {
    const int32_t m = Metre();
    const int32_t index = 4 * m + std::clamp(beat, 1, 4) - 1;
    return gAccompBeatTable[static_cast<size_t>(index)];
}

void PanAllChannels(int32_t value) {
    for (int32_t ch = 0; ch < 16; ++ch) SendKeyboardMessage(PanMessage(ch, value));
}

void SetAccompCaption() {
    gKeyboardView.accompCaption = gMetronomeOff == 1 ? gLabelAccompOn : gLabelAccompOff;
}

void SetTimbreLabel() {
    gKeyboardView.timbreLabel = gTimbreSliderOnAccomp == 1 ? gLabelAccompTimbre : gLabelTimbreChoice;
}

// The line whose voice decides between staff and numbered entry: the cursor's.
bool CursorOnStaffVoice() {
    // The cursor gives a shown line, which the table maps to the stored line. Without a valid line
    // the answer is false, so HandToEntry() picks numbered entry.
    const int32_t shown = CurrentKeyboardHost().CursorLine();
    if (shown < 0) return false;
    const int32_t line = gShownLineToLine[shown];
    return line >= 0 && IsStaffVoiceRow(line);
}

// Passes a played note to score entry in piano mode only. Direction is +1 for a press and -1 for a
// release.
void HandToEntry(int32_t note, int32_t direction) {
    if (gKeyboardPianoMode != 1) return;
    KeyboardHost& host = CurrentKeyboardHost();
    if (CursorOnStaffVoice())
        host.StaffMidiNoteEvent(Now(), note, 0, direction);
    else
        host.JianpuMidiNoteEvent(Now(), note, 0, direction);
}

void SetIntervalFromTempo() {
    double tempo = gKeyboardTempo;
    // In piano mode or key entry the score's tempo takes the place of the slider's, provided it is
    // above 0. A tempo of 120 gives 500 ms.
    if (gKeyboardPianoMode == 1 || gKeyEntryMode == 1) {
        const double score = gSettingsFloats[kSettingTempo];
        if (score > 0) tempo = score;
    }
    if (tempo <= 0) tempo = kDesignTempo;
    gAccompInterval = static_cast<int32_t>(RoundHalfEven(60000.0 / tempo));
}

}  // namespace

int32_t KeyNote(int key) {
    // Key 3 is 43 + 6 - 1 = 48; with the octave slider at 1 and a transposition of 2 it becomes
    // 62. The sliders at their ends can push the result from -6 up to 140, so callers test
    // NoteInRange() before sending.
    return 43 + 2 * key - kKeyPitchOffsets[static_cast<size_t>(key)] + gKeyboardScroll2 + gKeyboardOctaveShift;
}

int32_t PlayedVelocity(int32_t beat) {
    // A beat velocity of 107 at volume 100 gives 84. The floor of 1 matters because a note-on with
    // velocity 0 means note-off in MIDI.
    const int64_t v = RoundHalfEven(static_cast<double>(BeatVelocity(beat)) * gKeyboardVolume / 127.0);
    return static_cast<int32_t>(std::clamp<int64_t>(v, 1, 127));
}

// ---- defaults and set-up ----------------------------------------------------------------------

void 预定() {
    // Each metre has its own row: slot 4 for one beat, 8 and 9 for two, 12 to 14 for three and 16
    // to 19 for four, with the first beat the strongest. Timbre, octave, transposition and key map
    // are left as they are.
    gAccompBeatTable.fill(0);
    gAccompBeatTable[4] = 127;
    gAccompBeatTable[8] = 127;
    gAccompBeatTable[9] = 107;
    gAccompBeatTable[12] = 127;
    gAccompBeatTable[13] = 117;
    gAccompBeatTable[14] = 107;
    gAccompBeatTable[16] = 127;
    gAccompBeatTable[17] = 107;
    gAccompBeatTable[18] = 117;
    gAccompBeatTable[19] = 97;
    gKeyboardFixedVelocity = 0;
    gKeyboardSoundMode = 0;
    gKeyboardBalance = kDesignBalance;
    gKeyboardBackColour = kKeyboardDefaultColour;
    gKeyboardTempo = kDesignTempo;
    gKeyboardPicturePath.clear();
    PanAllChannels(gKeyboardBalance);
}

void ResetKeyboard() {
    // A replay must have ended before the logs are cleared and the flag is reset below.
    if (gReplayRunning.load() != 0) StopReplayAndWait();
    gKeyboardKeyLog.Clear();
    gKeyboardMessageLog.Clear();
    gKeyboardTimbre = 0;
    gKeyboardScroll0 = 47;
    gTimbreSliderOnAccomp = 0;
    gKeyboardOctaveShift = 0;
    gKeyboardScroll3 = 1;
    gKeyboardScroll4 = 4;
    gKeyboardVolume = 127;
    gKeyboardNoSaveOnExit = 0;
    gKeyboardKeyMap.fill(0);
    gKeyHeld.fill(0);
    gKeyboardNote = 0;
    gKeyboardKeyIndex = -1;
    gKeyboardKeyCode = 0;
    gKeyAssignMode = 0;
    gKeyAssignTarget = 0;
    gSkipNextKeyClick = 0;
    gReplayRunning = 0;
    gAccompBeatCounter = 0;
    gAccompCurrentBeat = 1;
    gAccompPreviousBeat = 1;
    gAccompInterval = 833;
    gBeatEditorMetre = 1;
    gKeyboardSessionBusy = 0;
    gMetronomeOff = 0;
    gKeyboardScroll2 = 0;
    gKeyboardPianoMode = 0;
    gSettingsFloats[kSettingClickParity] = 0.0f;
    ResetKeyboardFiles();
    gKeyboardView = KeyboardView{};
    // The defaults without a message: the start-up's call sends the pans.
    gAccompBeatTable.fill(0);
    // The same ten values as in 预定(), repeated because that function also sends the pans. A
    // changed default must be changed in both places.
    for (auto [i, v] : {std::pair{4, 127}, {8, 127}, {9, 107}, {12, 127}, {13, 117}, {14, 107},
                        {16, 127}, {17, 107}, {18, 117}, {19, 97}})
        gAccompBeatTable[static_cast<size_t>(i)] = v;
    gKeyboardFixedVelocity = 0;
    gKeyboardSoundMode = 0;
    gKeyboardBalance = kDesignBalance;
    gKeyboardBackColour = kKeyboardDefaultColour;
    gKeyboardTempo = kDesignTempo;
    gKeyboardPicturePath.clear();
}

// Brings the view in line with the stored state after a load or a return to the defaults. It
// writes plain slider values directly, since the setters have effects of their own:
// SetKeyMapSlider() would read a key map again.
void initdzq() {
    KeyboardView& v = gKeyboardView;
    gAccompBeatCounter = 0;
    gKeyboardView.keyFlat.fill(false);
    v.sliders[kSliderTimbre] = gTimbreSliderOnAccomp == 1 ? gKeyboardScroll0 : gKeyboardTimbre;
    if (gTimbreSliderOnAccomp == 0) SendKeyboardMessage(ProgramMessage(gKeyboardTimbre));
    SetTimbreLabel();
    v.sliders[kSliderOctave] = gKeyboardOctaveShift / 12;
    v.sliders[kSliderTranspose] = gKeyboardScroll2;
    v.sliders[kSliderKeyMap] = gKeyboardScroll3;
    v.sliders[kSliderMetre] = gKeyboardScroll4;
    // The sliders whose stored value differs from the design run their change action.
    if (gKeyboardBalance != kDesignBalance) SetBalanceSlider(gKeyboardBalance);
    v.sliders[kSliderBalance] = gKeyboardBalance;
    v.sliders[kSliderVolume] = gKeyboardVolume;
    // Goes through the setter because that also works out the beat interval anew.
    if (gKeyboardTempo != kDesignTempo) SetTempoSlider(gKeyboardTempo);
    v.sliders[kSliderTempo] = gKeyboardTempo;
    SetAccompCaption();
    v.velocityFollowsChecked = gKeyboardFixedVelocity == 0;
    v.saveOnExitChecked = gKeyboardNoSaveOnExit == 0;
}

// Finds the piano key for gKeyboardKeyCode. The loop doesn't stop at a match, so a code assigned
// to several keys plays the one with the highest index. The note is stored 24 too low and both
// callers add it back; without a match the index is -1 and the note is unchanged.
void dokey() {
    gKeyboardKeyIndex = -1;
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        if (gKeyboardKeyMap[static_cast<size_t>(i)] == gKeyboardKeyCode) {
            gKeyboardKeyIndex = i;
            gKeyboardNote = KeyNote(i) - 24;
        }
    }
}

// The settings are read before initdzq(), which copies them to the view and sends the timbre. The
// other way round, the window would show the values from before the load.
void FormDzqLoad() {
    gKeyboardView.loaded = true;
    gKeyboardView.replayCaption.clear();  // the caption table's text stays until a replay
    gKeyboardView.controlsEnabled = true;
    gKeyboardView.assignChecked = gKeyAssignMode == 1;
    loadfilelistdzq();
    loadinidzq();
    initdzq();
    ReadKeyMap(1);
    // The real-time entry starts over at the first line, by the voice of line 0.
    if (IsStaffVoiceRow(0))
        CurrentKeyboardHost().ResetStaffMidiEntry();
    else
        CurrentKeyboardHost().ResetJianpuMidiEntry();
}

bool FormDzqQueryUnload() {
    // Piano mode ends even when the answer is false because a replay is still running.
    gKeyboardPianoMode = 0;
    return gReplayRunning.load() == 0;
}

// Besides saving, this undoes what the keyboard did to the shared output: the pans return to the
// centre and sounding notes are stopped. Clearing gKeyHeld keeps a key held during closing from
// counting as down at the next opening.
void FormDzqUnload() {
    if (gKeyboardNoSaveOnExit != 1) saveinidzq();
    KeyboardHost& host = CurrentKeyboardHost();
    host.SetMainTimer(true);
    host.RedrawPage();
    gCursorSaveStale = 1;
    PanAllChannels(64);
    CurrentMidiOut().Panic();
    gKeyHeld.fill(0);
    gKeyboardView.loaded = false;
    gKeyboardView.visible = false;
}

// ---- keys -------------------------------------------------------------------------------------

void KeyClick(int key) {
    // Handles the press and, through KeyMouseUp(), the release of a mouse click. In assign mode it
    // only marks the key whose code Form_KeyDown() will store.
    if (key < 0 || key >= kKeyboardKeyCount) return;
    if (gKeyAssignMode == 1) {
        gKeyAssignTarget = key;
        gKeyboardView.keyFlat[static_cast<size_t>(key)] = true;
        return;
    }
    if (gSkipNextKeyClick == 1) {
        gSkipNextKeyClick = 0;
        return;
    }
    if (gReplayRunning.load() != 0) return;
    float& parity = gSettingsFloats[kSettingClickParity];
    // Each call flips the parity, so a press turns 0 into 1 and plays, and the release turns it
    // back to 0 and returns. The release itself sends nothing.
    parity = parity == 0.0f ? 1.0f : 0.0f;
    if (parity == 0.0f) return;
    // The previous note is ended here, at the next press, so a clicked note sounds on until then
    // or until AccompanimentTick() releases it. The note-off is logged only after an earlier
    // message, so that it can't open the log.
    if (gKeyboardSoundMode == 0) {
        const uint32_t off = NoteOffMessage(gKeyboardKeyLog.Last().note, PlayedVelocity(gAccompPreviousBeat));
        SendKeyboardMessage(off);
        if (gKeyboardMessageLog.count > 0) gKeyboardMessageLog.Append({0, Now(), 0, off});
    }
    const int32_t note = KeyNote(key);
    if (!NoteInRange(note)) return;
    gKeyboardNote = note;
    const uint32_t on = NoteOnMessage(note, PlayedVelocity(gAccompCurrentBeat));
    SendKeyboardMessage(on);
    const uint32_t now = Now();
    // A mouse note is logged with key code 0, where Form_KeyDown() stores the real code.
    gKeyboardKeyLog.Append({static_cast<int16_t>(note), now, 0, 0});
    gKeyboardMessageLog.Append({0, now, 0, on});
}

void KeyMouseUp(int key) {
    if (gKeyAssignMode == 1 || key < 0 || key >= kKeyboardKeyCount) return;
    // The key springs back, which raises its second click.
    KeyClick(key);
}

void Form_KeyDown(int32_t keyCode, int32_t /*shift*/) {
    // A press goes from the key code through dokey() to a note, then to the output, both logs and
    // score entry. In assign mode the code is stored for the chosen piano key and nothing sounds.
    if (gReplayRunning.load() != 0) return;
    gKeyboardNote = 0;
    if (keyCode < 0 || keyCode >= kKeyCodeCount) return;
    if (gKeyAssignMode == 1) {
        gKeyboardKeyMap[static_cast<size_t>(gKeyAssignTarget)] = keyCode;
        gKeyboardView.keyFlat[static_cast<size_t>(gKeyAssignTarget)] = true;
        return;
    }
    gSkipNextKeyClick = 1;
    gKeyboardKeyCode = keyCode;
    dokey();
    if (gKeyboardKeyIndex < 0) return;
    // Auto-repeat sends further presses while the key is down. Only the first passes here; the
    // later ones just keep the key drawn flat.
    if (gKeyHeld[static_cast<size_t>(keyCode)] == 0) {
        gKeyHeld[static_cast<size_t>(keyCode)] = 1;
        gKeyboardNote += 24;
        if (NoteInRange(gKeyboardNote)) {
            const uint32_t on = NoteOnMessage(gKeyboardNote, PlayedVelocity(gAccompCurrentBeat));
            SendKeyboardMessage(on);
            const uint32_t now = Now();
            gKeyboardMessageLog.Append({0, now, 0, on});
            gKeyboardKeyLog.Append({static_cast<int16_t>(gKeyboardNote), now, static_cast<int16_t>(keyCode), 0});
            HandToEntry(gKeyboardNote, +1);
        }
    }
    gKeyboardView.keyFlat[static_cast<size_t>(gKeyboardKeyIndex)] = true;
}

void Form_KeyUp(int32_t keyCode, int32_t /*shift*/) {
    if (gReplayRunning.load() != 0 || gKeyAssignMode == 1) return;
    if (keyCode < 0 || keyCode >= kKeyCodeCount) return;
    gSkipNextKeyClick = 1;
    // Cleared before the lookup, so a code that has no piano key is released as well.
    gKeyHeld[static_cast<size_t>(keyCode)] = 0;
    gKeyboardKeyCode = keyCode;
    dokey();
    if (gKeyboardKeyIndex < 0) return;
    const int32_t note = gKeyboardNote + 24;
    if (NoteInRange(note)) {
        if (gKeyboardSoundMode == 0) {
            // A note-on with velocity 0 ends the note. When notes are left to ring this is
            // skipped, but score entry below still learns of the release.
            const uint32_t off = NoteOnMessage(note, 0);
            SendKeyboardMessage(off);
            gKeyboardMessageLog.Append({0, Now(), 0, off});
        }
        HandToEntry(note, -1);
    }
    gKeyboardView.keyFlat[static_cast<size_t>(gKeyboardKeyIndex)] = false;
}

// ---- sliders ----------------------------------------------------------------------------------

void SetTimbreSlider(int32_t value) {
    // Like the other setters, this clamps first and then stores the same value in the view and the
    // global, so the two can't differ. Only the keyboard's own timbre needs a program message; the
    // metronome's key travels with each click.
    value = std::clamp(value, 0, 127);
    gKeyboardView.sliders[kSliderTimbre] = value;
    if (gTimbreSliderOnAccomp == 1) {
        gKeyboardScroll0 = value;
    } else {
        gKeyboardTimbre = value;
        SendKeyboardMessage(ProgramMessage(value));
    }
}

void SetOctaveSlider(int32_t value) {
    value = std::clamp(value, -3, 3);
    gKeyboardView.sliders[kSliderOctave] = value;
    gKeyboardOctaveShift = 12 * value;
}

void SetTransposeSlider(int32_t value) {
    value = std::clamp(value, -12, 12);
    gKeyboardView.sliders[kSliderTranspose] = value;
    gKeyboardScroll2 = value;
}

void SetKeyMapSlider(int32_t value) {
    value = std::clamp(value, 1, 4);
    gKeyboardView.sliders[kSliderKeyMap] = value;
    gKeyboardScroll3 = value;
    ReadKeyMap(value);
}

void SetMetreSlider(int32_t value) {
    value = std::clamp(value, 1, 4);
    gKeyboardView.sliders[kSliderMetre] = value;
    gKeyboardScroll4 = value;
    // Starts again at the first beat. A counter of 3 kept from metre 4 would match no branch of
    // AccompanimentTick() in metre 2, and the clicks would stop for good.
    gAccompBeatCounter = 0;
}

void SetBalanceSlider(int32_t value) {
    value = std::clamp(value, 0, 127);
    gKeyboardView.sliders[kSliderBalance] = value;
    gKeyboardBalance = value;
    PanAllChannels(value);
}

void SetVolumeSlider(int32_t value) {
    value = std::clamp(value, 20, 127);
    gKeyboardView.sliders[kSliderVolume] = value;
    gKeyboardVolume = value;
}

void SetTempoSlider(int32_t value) {
    // The limits give intervals from 3000 ms down to 120 ms.
    value = std::clamp(value, 20, 500);
    gKeyboardView.sliders[kSliderTempo] = value;
    gKeyboardTempo = value;
    SetIntervalFromTempo();
}

void Label1Click(int index) {
    if (index != 0 || gReplayRunning.load() != 0) return;
    // Switches the one slider between the keyboard's timbre and the metronome's key, and moves it
    // to the value stored for the new target. If that value is already shown, nothing is sent.
    gTimbreSliderOnAccomp = gTimbreSliderOnAccomp == 1 ? 0 : 1;
    const int32_t stored = gTimbreSliderOnAccomp == 1 ? gKeyboardScroll0 : gKeyboardTimbre;
    if (gKeyboardView.sliders[kSliderTimbre] != stored) SetTimbreSlider(stored);
    SetTimbreLabel();
}

// ---- buttons and menus ------------------------------------------------------------------------

void Command5Click() {
    // The timbre is sent again afterwards, so that the keyboard goes on with its own sound after
    // the reset.
    CurrentMidiOut().Panic();
    SendKeyboardMessage(ProgramMessage(gKeyboardTimbre));
}

void Command7Click() {
    gMetronomeOff = gMetronomeOff == 1 ? 0 : 1;
    SetAccompCaption();
}

void ZDYJPClick() {
    // Entering the mode empties the whole key map. Then a click picks the target and a key press
    // assigns its code, pair by pair; before the first click the target is the one left from last
    // time. Leaving raises the keys again, and the map reaches a file only through
    // SaveKeyMapSlot().
    if (gKeyAssignMode == 0) {
        gKeyAssignMode = 1;
        gKeyboardKeyMap.fill(0);
        gKeyboardView.assignChecked = true;
    } else {
        gKeyAssignMode = 0;
        gKeyboardView.assignChecked = false;
        gKeyboardView.keyFlat.fill(false);
    }
}

bool SaveKeyMapSlot(int slot) { return WriteKeyMap(slot); }

void FS0Click() { gKeyboardSoundMode = 0; }
void FS1Click() { gKeyboardSoundMode = 1; }

void YZSBZLDClick() {
    // With 1 the metronome keeps the current beat at 1, so played notes take the velocity of the
    // first beat.
    gKeyboardFixedVelocity = gKeyboardFixedVelocity == 1 ? 0 : 1;
    gKeyboardView.velocityFollowsChecked = gKeyboardFixedVelocity == 0;
}

void YDydClick() {
    预定();
    initdzq();
}

void BCSZClick() {
    gKeyboardNoSaveOnExit = gKeyboardNoSaveOnExit == 1 ? 0 : 1;
    gKeyboardView.saveOnExitChecked = gKeyboardNoSaveOnExit == 0;
}

void BJYSDZClick() {
    const auto colour = CurrentFileDialogs().ShowColour(gKeyboardBackColour);
    if (!colour) return;
    // Keeps the three colour bytes only. A cancelled dialog leaves the old colour.
    gKeyboardBackColour = *colour & 0xFFFFFF;
}

void QMSZClick() {
    FileDialogRequest request;
    request.title = gTitleOpenBackground;
    request.filter = u"Graphic Files (*.BMP;*.Gif;*.JPG)|*.BMP;*.GIF;*.JPG|All Files(*.*)|*.*";
    const auto path = CurrentFileDialogs().ShowOpen(request);
    // Unlike the colour, the picture path is cleared when the dialog is cancelled.
    gKeyboardPicturePath = path ? *path : std::u16string();
}

// ---- accompaniment ----------------------------------------------------------------------------

void AccompanimentTick() {
    // Ends the last click before a new one, and also when the metronome has just been switched
    // off.
    SendKeyboardMessage(ClickMessage(gKeyboardScroll0, 0));
    if (gMetronomeOff == 1) return;
    const int32_t m = Metre();
    const int32_t c = gAccompBeatCounter;
    gAccompPreviousBeat = c;
    gAccompCurrentBeat = c + 1;
    gAccompBeatCounter = c + 1;
    auto click = [](int32_t index) {
        SendKeyboardMessage(ClickMessage(gKeyboardScroll0, gAccompBeatTable[static_cast<size_t>(index)]));
    };
    // In metre 3 the counter runs 0, 1, 2 and strikes slots 12, 13 and 14. The current beat is
    // then 1, 2, 3 and the previous one 3, 1, 2, as the first beat follows the last of the bar
    // before. After the last beat the counter returns to 0.
    if (m == 1) {
        gAccompBeatCounter = 0;
        gAccompPreviousBeat = 1;
        click(4);
    } else if (c == 0) {
        gAccompPreviousBeat = m;
        click(4 * m);
    } else if (c < m - 1) {
        click(4 * m + c);
    } else if (c == m - 1) {
        click(4 * m + c);
        gAccompBeatCounter = 0;
    }
    if (gKeyboardFixedVelocity == 1) {
        gAccompPreviousBeat = 1;
        gAccompCurrentBeat = 1;
    }
    if (gKeyboardSoundMode == 0) {
        const KeyboardKeyEvent& last = gKeyboardKeyLog.Last();
        // Ends a note left sounding too long, such as a clicked one with no next press. It is
        // repeated at each tick until a newer note comes, and is not logged.
        if (gKeyboardKeyLog.count > 0 && TimeGetTime() - last.time > kAutoReleaseMs && NoteInRange(last.note))
            SendKeyboardMessage(NoteOffMessage(last.note, PlayedVelocity(gAccompPreviousBeat)));
    }
}

// ---- Form7 ------------------------------------------------------------------------------------

namespace {
std::u16string KeyboardDecimal(int32_t v) {
    std::u16string s;
    for (char ch : std::to_string(v)) s.push_back(static_cast<char16_t>(ch));
    return s;
}
}  // namespace

Form7State Form7Load() {
    Form7State s;
    // The editor has a metre of its own, apart from the one being played. Bars beyond it are
    // disabled and labelled 0.
    const int32_t m = std::clamp(gBeatEditorMetre, 1, 4);
    static const char16_t* const kTitles[] = {u"单 拍 子", u"2/4 拍 子", u"3/4 拍 子", u"4/4 拍 子"};
    s.metreTitle = m == 1 && gLanguage == 1 ? u"單 拍 子" : kTitles[m - 1];
    for (int i = 0; i < 4; ++i) {
        s.barEnabled[static_cast<size_t>(i)] = i == 0 || i < m;
        s.labels[static_cast<size_t>(i)] = u"0";
    }
    for (int i = 0; i < m; ++i) {
        const int32_t v = gAccompBeatTable[static_cast<size_t>(4 * m + i)];
        // The bar runs against the velocity: 107 is stored as bar value 20, so a higher bar value
        // means a softer beat.
        s.bars[static_cast<size_t>(i)] = 127 - v;
        s.labels[static_cast<size_t>(i)] = KeyboardDecimal(v);
    }
    return s;
}

void Form7BarChange(int bar, int32_t value, Form7State& state) {
    const int32_t m = std::clamp(gBeatEditorMetre, 1, 4);
    // Bars outside the edited metre are ignored, since their slot would belong to another metre's
    // row. A change goes straight into the table, so the next click uses it: bar value 30 makes
    // velocity 97.
    if (bar < 0 || bar >= m) return;
    value = std::clamp(value, 0, 127);
    const int32_t velocity = 127 - value;
    gAccompBeatTable[static_cast<size_t>(4 * m + bar)] = velocity;
    state.bars[static_cast<size_t>(bar)] = value;
    state.labels[static_cast<size_t>(bar)] = KeyboardDecimal(velocity);
}

// Turns the index 0 to 3 into metre 1 to 4 for Form7Load() and Form7BarChange(); the playing metre
// is not touched.
void BZSZClick(int k) { gBeatEditorMetre = std::clamp(k + 1, 1, 4); }

}  // namespace notarion
