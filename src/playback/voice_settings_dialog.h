#pragma once
// The voice settings dialog `OpenDlg` as a model: per voice the instrument or percussion sound,
// volume, playing style, bracket group and notation type; for the score the beat accents, tempo,
// meter and octave; and the measure records that change these settings from a measure on. The
// dialog edits the live tables at once; the Qt form only shows this state and forwards clicks.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/score_file.h"
#include "model/measures.h"

namespace notarion {

// What the dialog asks of the windows above it when it closes.
class VoiceSettingsHost {
public:
    virtual ~VoiceSettingsHost() = default;
    // The main window comes back with its 56 ms editing timer running.
    virtual void ShowMainWindow() = 0;
    // The new-score wizard that opened the dialog takes over again.
    virtual void ReturnToWizard() = 0;
};

VoiceSettingsHost& CurrentVoiceSettingsHost();
void SetVoiceSettingsHost(VoiceSettingsHost* host);  // nullptr restores the default

// Test double (and the default): counts the calls.
class RecordingVoiceSettingsHost : public VoiceSettingsHost {
public:
    void ShowMainWindow() override { ++mainWindowShown; }
    void ReturnToWizard() override { ++wizardReturns; }
    int32_t mainWindowShown = 0;
    int32_t wizardReturns = 0;
};

class ScopedVoiceSettingsHost {
public:
    ScopedVoiceSettingsHost() { SetVoiceSettingsHost(&host); }
    ~ScopedVoiceSettingsHost() { SetVoiceSettingsHost(nullptr); }
    ScopedVoiceSettingsHost(const ScopedVoiceSettingsHost&) = delete;
    ScopedVoiceSettingsHost& operator=(const ScopedVoiceSettingsHost&) = delete;
    RecordingVoiceSettingsHost host;
};

// 1 while the new-score wizard waits for the voice settings to close (its first public flag).
extern int32_t gWizardAwaitsVoiceSettings;

// Bracket boxes of a row by the group each stores: Check2 group one, Check1 group two, Check3
// the piano brace.
enum class BracketBox { Check2 = 1, Check1 = 2, Check3 = 3 };

class VoiceSettingsDialog {
public:
    static constexpr int kRows = 16;
    static constexpr int kBeats = 16;
    static constexpr int32_t kDrumPositionFirst = 12;
    static constexpr int32_t kDrumPositionLast = 34;
    static constexpr int32_t kDrumPositionStart = 23;
    static constexpr int32_t kAuditionKey = 60;
    static constexpr int32_t kAuditionVelocity = 110;
    static constexpr uint32_t kAuditionMs = 1000;

    struct Row {
        std::u16string option;    // SSOption1: voice number and "声部"
        std::u16string notation;  // SSPanel1
        std::u16string name;      // SSPanel2: instrument or percussion name
        std::u16string style;     // SSPanel3: playing style
        bool enabled = true;      // false for voices the score does not have
        int32_t volume = 0;       // VScroll8, 0 to 120
        std::u16string volumeLabel;  // Label15
        bool check1 = false, check2 = false, check3 = false;
    };

    // Form_Load at a measure (the popup item's, 0 from the menu): the window shows the record of
    // that measure, or at a measure without one the record in force there (the settings in force
    // only when no record holds any).
    void Load(int32_t measure);
    // 初始化OPENDLG: every control from the tables.
    void Fill();
    // 处理鼓设置的显示: the instrument or the percussion side for the voice's notation type.
    void ShowDrumSide(int32_t voice);
    // The voice shown in row r of the page in view.
    int32_t VoiceOfRow(int32_t row) const { return 16 * page + row; }
    int32_t SelectedVoice() const { return VoiceOfRow(selectedRow); }

    // SSOption1 click: selects the row and lets the user hear its instrument.
    void SelectRow(int32_t row);
    // List1 click (program) and List2 click (index = key - 35) for the selected voice.
    void ChooseInstrument(int32_t program);
    void ChoosePercussion(int32_t index);
    // VScroll7: the staff position of the drum panel.
    void SetDrumPosition(int32_t position);
    // SSPanel3 click: the playing style cycles.
    void CycleStyle(int32_t row);
    // Mouse-up on a bracket box of a row, with the box's new state.
    void BracketClicked(int32_t row, BracketBox box, bool checked);
    // SSPanel1 click and the notation menu's answer (1, 11, 12, 13, 5, 51, 6; 0 none chosen).
    void NotationChosen(int32_t row, int32_t chosen);
    // Sliders.
    void BeatChanged(int32_t beat, int32_t value);
    void VolumeChanged(int32_t row, int32_t value);
    void TempoChanged(int32_t value);
    void OctaveChanged(int32_t value);
    void NumeratorChanged(int32_t value);
    void DenominatorChanged(int32_t value);
    void HiddenVolumeChanged(int32_t value);
    void Check4Clicked(bool checked);
    void Check5Clicked();
    // HScroll1: the measure whose record is shown (loaded when it changes settings; at a measure
    // without one the window keeps what it shows).
    void MeasureChanged(int32_t measure);
    void Apply();        // Command3 "生效"
    void Clear();        // Command5 "清除"
    void GoLeft();       // Command6 "向左"
    void GoRight();      // Command7 "向右"
    void Silence();      // Command2 "消除余音"
    void SwitchPage();   // Command8
    // Query unload (Command1 "返回主系统" and the window frame). Shown at measure 0 without
    // "生效", the window writes the opening's record from what it shows. Closed at the opening,
    // the settings in force are afterwards what it showed there; what the dialog changed since
    // its load marks the score modified.
    void Close();
    // Releases the audition note once it has sounded its second; the form's timer calls this.
    void ReleaseAuditionIfDue();
    bool AuditionPending() const { return auditionKey_ >= 0; }
    // Back to the state of a fresh program (tests and a new load).
    void Reset();

    // Form state.
    int32_t page = 0;
    int32_t selectedRow = 0;
    bool applied = false;
    // The notation picked in the menu for each voice at a measure other than 0 while the voice
    // is numbered (0: none); "生效" records its drum flag from it.
    std::array<int32_t, 32> chosenNotation{};

    // Controls.
    std::array<Row, kRows> rows;
    std::array<int32_t, kBeats> beat{};               // VScroll1
    std::array<bool, kBeats> beatEnabled{};
    std::array<std::u16string, kBeats> beatLabel;     // Label6
    int32_t tempo = 72, octave = 0, numerator = 4, denominator = 4, hiddenVolume = 0;
    std::u16string tempoLabel, octaveLabel, numeratorLabel, denominatorLabel, hiddenVolumeLabel;
    bool check4 = false;
    int32_t measure = 0, measureMax = 0;              // HScroll1
    std::u16string command4;                          // the measure's number
    std::u16string command8;                          // the voice-page button
    bool list1Enabled = true, list2Enabled = false, drumPanelShown = false;
    int32_t list1Index = -1, list2Index = -1;
    int32_t drumPosition = kDrumPositionStart;        // VScroll7
    std::vector<std::u16string> list1, list2;         // names in the interface language

private:
    // The settings of a record that drawing, playing and exporting take into the settings in
    // force as they pass the score's changes: the tempo, meter and octave, the beat accents and
    // the voices' instruments, drum flags, playing styles and volumes. The window shows, and
    // "生效" and the closing write, these as the window holds them: the record it loaded and
    // the user's changes since, whatever change a redraw behind the window took into the
    // settings in force meanwhile. (The bracket groups and the drum map are the window's alone.)
    struct Shown {
        int32_t tempo = 0, numerator = 0, denominator = 0, octave = 0;
        std::array<int32_t, 32> beat{}, program{}, drumFlag{}, drumKind{}, volume{};
    };
    // What the settings in force hold now.
    static Shown InForce();
    // What a record holds.
    static Shown OfRecord(const MeasureState& record);
    // The shown settings taken into the settings in force (as drawing takes a record there).
    void PutInForce() const;
    // One voice's shown values taken into, and back from, the settings in force (around the
    // notation change, which sets them in place).
    void PutVoiceInForce(int32_t voice) const;
    void TakeVoiceFromForce(int32_t voice);

    void FillRow(int32_t row);
    void ShowMeasureNumber();
    void LoadRecord(int32_t m);
    void StoreRecord(int32_t m, bool closing);
    void Audition(int32_t channel, int32_t program, int32_t key);
    void ReleaseAudition();
    std::u16string NameOf(int32_t voice) const;

    Shown shown_;
    // What a save would have written when the dialog had loaded; none once it has closed.
    std::optional<ScoreSaveStamp> loaded_;
    int32_t auditionStatus_ = 0;
    int32_t auditionKey_ = -1;
    uint32_t auditionSince_ = 0;
};

// The one voice settings dialog of the program.
VoiceSettingsDialog& OpenDlgModel();

}  // namespace notarion
