/*
 * Runs the voice-settings window as plain data: handlers take user input, and the fields hold what
 * the controls show. The values being edited live in shown_, while the globals hold the settings
 * in force and gMeasureStates holds the settings saved per measure. Load fills shown_ from a
 * record or from the globals, the handlers write a change to both shown_ and the globals, and
 * StoreRecord copies it into a record on Apply or, for an unapplied opening, on Close. Load must
 * come before Close, which compares the score with the stamp Load took. One audition note can
 * sound at a time, until ReleaseAudition ends it.
 */
#include "playback/voice_settings_dialog.h"

#include <algorithm>

#include "base/numeric.h"
#include "base/text.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "playback/channels.h"
#include "playback/midi_messages.h"
#include "render/barlines.h"
#include "render/status_bar.h"
#include "texts/global_texts.h"
#include "texts/instrument_names.h"
#include "texts/language.h"

namespace notarion {

// At 1, Close ends by calling the host's ReturnToWizard. Close leaves the value as it is; Reset
// sets it back to 0.
int32_t gWizardAwaitsVoiceSettings = 0;

namespace {

constexpr int32_t kVoices = 32;
constexpr int32_t kMelodicAuditionChannel = 1;

RecordingVoiceSettingsHost gDefaultHost;
VoiceSettingsHost* gHost = nullptr;

// The notations whose voice program is a percussion key rather than an instrument number, which
// decides the name list NameOf looks in.
bool IsDrumNotation(int32_t type) {
    return type == kVoiceJianpuDrum || type == kVoiceJianpuRhythm || type == kVoiceJianpuOldDrum ||
           type == kVoiceStaffDrum;
}

int32_t ClampSetting(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

std::u16string StyleText(int32_t kind) { return Str(kind) + gLabelPlayingStyle; }

// The voice's bracket group, kept as a float among the general settings: 1, 2 or 3 for a ticked
// box, 0 for none. It is not part of shown_, so LoadRecord and StoreRecord copy it separately.
float& Bracket(int32_t voice) { return gSettingsFloats[kSettingVoiceGroupFirst + voice]; }

}  // namespace

VoiceSettingsHost& CurrentVoiceSettingsHost() { return gHost ? *gHost : gDefaultHost; }
// The host is not owned. Passing nullptr brings back gDefaultHost.
void SetVoiceSettingsHost(VoiceSettingsHost* host) { gHost = host; }

VoiceSettingsDialog& OpenDlgModel() {
    static VoiceSettingsDialog dialog;
    return dialog;
}

void VoiceSettingsDialog::Reset() {
    // Must come before the assignment below, which overwrites the remembered key and would leave
    // the note sounding with nothing to end it.
    ReleaseAudition();
    *this = VoiceSettingsDialog();
    gWizardAwaitsVoiceSettings = 0;
}

std::u16string VoiceSettingsDialog::NameOf(int32_t voice) const {
    // A drum voice, flagged or of a drum notation, names its drum sound, never an instrument.
    const auto i = static_cast<size_t>(voice);
    if (shown_.drumFlag[i] == 1 || IsDrumNotation(gVoiceInfo[voice].notationType)) {
        // A drum voice's program is a key, so the list's first key is subtracted to get the entry.
        // A key outside the list gives an empty name.
        const int32_t k = shown_.program[i] - kFirstDrumListKey;
        return k >= 0 && k < static_cast<int32_t>(list2.size()) ? list2[static_cast<size_t>(k)]
                                                                : std::u16string();
    }
    const int32_t p = shown_.program[i];
    return p >= 0 && p < static_cast<int32_t>(list1.size()) ? list1[static_cast<size_t>(p)]
                                                            : std::u16string();
}

void VoiceSettingsDialog::Load(int32_t at) {
    ReleaseAudition();
    list1 = MelodicInstrumentNames(gLanguage);
    list2 = DrumKitNames(gLanguage);
    applied = false;
    chosenNotation.fill(0);
    selectedRow = 0;
    drumPosition = kDrumPositionStart;
    measureMax = std::max(gMeasureCount, 0);
    // Needs measureMax from the line above. With 40 measures, a request for 55 opens on 40 and one
    // for -1 on 0.
    measure = ClampSetting(at, 0, measureMax);
    ShowMeasureNumber();
    // The window opens on the settings of the measure shown, from the records: the settings in
    // force are what the last drawing or playing passed, a later measure's as often as not.
    const MeasureState& inForce = RecordOfMeasure(measure);
    if (inForce.changeFlag == 1) {
        // The pointer difference turns the record into its index in gMeasureStates. LoadRecord
        // does more than fill shown_: it also puts the record in force and restores brackets and
        // drum maps, so opening the window can change the globals.
        LoadRecord(static_cast<int32_t>(&inForce - gMeasureStates.data()));
    } else {
        shown_ = InForce();
    }
    Fill();
    // Taken last, so whatever loading itself changed belongs to the starting state that Close
    // compares against.
    loaded_ = StampOfScore();
}

void VoiceSettingsDialog::ShowMeasureNumber() { command4 = NumberText(measure); }

// Combines two sources: style, volume and name come from shown_, while notation and bracket group
// are read live from the score's globals. A handler that changes the globals must therefore bring
// shown_ up to date before calling this.
void VoiceSettingsDialog::FillRow(int32_t r) {
    Row& row = rows[static_cast<size_t>(r)];
    const int32_t v = VoiceOfRow(r);
    row.option = NumberText(v + 1) + gLabelVoice;
    row.notation = VoiceTypeCaption(gVoiceInfo[v].notationType);
    row.style = StyleText(shown_.drumKind[static_cast<size_t>(v)]);
    // The limit applies to the slider only. A stored volume of 127 shows as 120, but shown_ keeps
    // 127, and StoreRecord writes that back unless VolumeChanged replaces it.
    row.volume = ClampSetting(shown_.volume[static_cast<size_t>(v)], 0, 120);
    row.volumeLabel = NumberText(row.volume);
    row.name = NameOf(v);
    const int32_t group = RoundToLong(Bracket(v));
    // Group numbers and box numbers do not match: group 1 is check2 and group 2 is check1.
    // BracketClicked has to store by the same pairing.
    row.check2 = group == 1;
    row.check1 = group == 2;
    row.check3 = group == 3;
}

// Rebuilds every control from shown_ and the globals, so shown_ must be complete before the call.
// It also moves the selection back to the first row.
void VoiceSettingsDialog::Fill() {
    const bool paged = gVoiceCount > 16;
    // With 16 voices or fewer there is no second page, so a page left over from a larger score is
    // dropped before VoiceOfRow is used.
    if (!paged) page = 0;
    if (!paged) command8 = gLanguage ? u"聲部設置" : u"声部设置";
    else if (page == 0)
        command8 = gLanguage ? u"點此設置後16個聲部 現為1-16聲部" : u"点此设置后16个声部 现为1-16声部";
    else
        command8 = gLanguage ? u"點此設置前16個聲部 現為17-32聲部" : u"点此设置前16个声部 现为17-32声部";
    for (int32_t r = 0; r < kRows; ++r) {
        FillRow(r);
        // Rows past the last voice are disabled. With 20 voices, the page for 17 to 32 has its
        // first 4 rows enabled.
        rows[static_cast<size_t>(r)].enabled = VoiceOfRow(r) < gVoiceCount;
    }
    ShowDrumSide(SelectedVoice());
    ResetMidiOut();
    selectedRow = 0;
    check4 = gGroupBarlinesApart == 0;
    numerator = ClampSetting(shown_.numerator, 1, 16);
    denominator = ClampSetting(shown_.denominator, 1, 16);
    for (int32_t b = 0; b < kBeats; ++b) {
        const auto i = static_cast<size_t>(b);
        // One beat slider is usable per beat of the measure: numerator 3 enables beats 0, 1 and 2.
        beatEnabled[i] = b < numerator;
        beat[i] = ClampSetting(shown_.beat[i], 0, 120);
        beatLabel[i] = NumberText(beat[i]);
    }
    tempo = ClampSetting(shown_.tempo, 20, 600);
    octave = ClampSetting(shown_.octave, -3, 3);
    tempoLabel = NumberText(tempo);
    octaveLabel = NumberText(octave);
    numeratorLabel = NumberText(numerator);
    denominatorLabel = NumberText(denominator);
    hiddenVolumeLabel = NumberText(hiddenVolume);
    // Row 0 is selected by now, so the lists and the drum panel end up matching the first voice of
    // the page.
    ShowDrumSide(SelectedVoice());
}

// Picks the list that can be used for the voice's notation and highlights its entry. A notation
// without a case here leaves the lists and the panel as they were.
void VoiceSettingsDialog::ShowDrumSide(int32_t v) {
    if (v < 0 || v >= kVoices) return;
    switch (gVoiceInfo[v].notationType) {
        case kVoiceStaffDrum: {
            list1Enabled = false;
            list2Enabled = true;
            drumPanelShown = true;
            // A staff drum voice has one key per staff position, so the entry comes from the drum
            // map at drumPosition and not from the voice's program. A key below the list's first
            // one selects nothing (-1).
            const int32_t key = DrumMapKey(v, drumPosition);
            list2Index = key >= kFirstDrumListKey ? key - kFirstDrumListKey : -1;
            break;
        }
        case kVoiceJianpu:
        case kVoiceStaff:
            list1Enabled = true;
            list2Enabled = false;
            drumPanelShown = false;
            list1Index = shown_.program[static_cast<size_t>(v)];
            break;
        // These drum notations use the percussion list but have no per-position panel; list2Index
        // keeps its earlier value here.
        case kVoiceJianpuDrum:
        case kVoiceJianpuRhythm:
        case kVoiceJianpuOldDrum:
            list1Enabled = false;
            list2Enabled = true;
            drumPanelShown = false;
            list1Index = shown_.program[static_cast<size_t>(v)];
            break;
        default:
            break;
    }
}

void VoiceSettingsDialog::SelectRow(int32_t row) {
    if (row < 0 || row >= kRows || !rows[static_cast<size_t>(row)].enabled) return;
    selectedRow = row;
    const int32_t v = SelectedVoice();
    ShowDrumSide(v);
    const int32_t type = gVoiceInfo[v].notationType;
    // Only melodic voices sound when selected. For a drum voice the program is a key, which would
    // be wrong as an instrument number.
    if (type == kVoiceJianpu || type == kVoiceStaff)
        Audition(kMelodicAuditionChannel, shown_.program[static_cast<size_t>(v)], kAuditionKey);
}

void VoiceSettingsDialog::ChooseInstrument(int32_t program) {
    if (program < 0 || program > 127) return;
    const int32_t v = SelectedVoice();
    // Written to both places: the global puts the choice in force, and shown_ is what StoreRecord
    // later saves. No measure record changes yet.
    gVoiceProgram[v] = program;
    shown_.program[static_cast<size_t>(v)] = program;
    list1Index = program;
    rows[static_cast<size_t>(selectedRow)].name = NameOf(v);
    Audition(kMelodicAuditionChannel, program, kAuditionKey);
}

void VoiceSettingsDialog::ChoosePercussion(int32_t index) {
    // The last test keeps the key at 127 or below, the highest MIDI note, so the cast to uint8_t
    // further down loses nothing.
    if (index < 0 || index >= static_cast<int32_t>(list2.size()) || index > 127 - kFirstDrumListKey) return;
    const int32_t v = SelectedVoice();
    const int32_t key = index + kFirstDrumListKey;
    gVoiceProgram[v] = key;
    shown_.program[static_cast<size_t>(v)] = key;
    list2Index = index;
    // Only staff drums assign the sound to the current staff position; for other voices the key is
    // held by the program alone.
    if (gVoiceInfo[v].notationType == kVoiceStaffDrum)
        DrumMapKey(v, drumPosition) = static_cast<uint8_t>(key);
    // The name panel names the sound; a drum voice shows its key's name.
    rows[static_cast<size_t>(selectedRow)].name = list2[static_cast<size_t>(index)];
    // Drum voices play on channel 9 with program 0, as playback sends them.
    Audition(kDrumChannel, 0, key);
}

void VoiceSettingsDialog::SetDrumPosition(int32_t position) {
    drumPosition = ClampSetting(position, kDrumPositionFirst, kDrumPositionLast);
    const int32_t key = DrumMapKey(SelectedVoice(), drumPosition);
    // A key below the list's range leaves the highlighted entry unchanged.
    if (key >= kFirstDrumListKey) list2Index = key - kFirstDrumListKey;
}

void VoiceSettingsDialog::CycleStyle(int32_t row) {
    if (row < 0 || row >= kRows || !rows[static_cast<size_t>(row)].enabled) return;
    const int32_t v = VoiceOfRow(row);
    int32_t& kind = shown_.drumKind[static_cast<size_t>(v)];
    // A voice flagged as drum has three styles, others two. So the kind runs 0, 1, 2, 0 with the
    // flag and 0, 1, 0 without; a kind already past the limit also goes back to 0.
    const int32_t last = shown_.drumFlag[static_cast<size_t>(v)] == 1 ? 2 : 1;
    kind = kind + 1 > last ? 0 : kind + 1;
    gVoiceDrumKind[v] = kind;
    rows[static_cast<size_t>(row)].style = StyleText(kind);
}

void VoiceSettingsDialog::BracketClicked(int32_t row, BracketBox box, bool checked) {
    if (row < 0 || row >= kRows || !rows[static_cast<size_t>(row)].enabled) return;
    Row& r = rows[static_cast<size_t>(row)];
    const int32_t v = VoiceOfRow(row);
    // The boxes exclude each other: ticking one clears the other two, and unticking leaves all
    // three clear with group 0.
    r.check1 = checked && box == BracketBox::Check1;
    r.check2 = checked && box == BracketBox::Check2;
    r.check3 = checked && box == BracketBox::Check3;
    // The enum value of the box is stored as the group, so it must agree with the pairing that
    // FillRow reads.
    Bracket(v) = checked ? static_cast<float>(static_cast<int32_t>(box)) : 0.0f;
}

void VoiceSettingsDialog::NotationChosen(int32_t row, int32_t chosen) {
    if (row < 0 || row >= kRows || !rows[static_cast<size_t>(row)].enabled) return;
    const int32_t v = VoiceOfRow(row);
    if (gVoiceInfo[v].notationType == kVoiceJianpu && measure != 0) {
        // Only recorded for "生效": the voice keeps its notation, the measure's record takes
        // the choice as its drum flag.
        chosenNotation[static_cast<size_t>(v)] = chosen;
        rows[static_cast<size_t>(row)].notation = chosen ? VoiceTypeCaption(chosen) : std::u16string();
        return;
    }
    // The notation change sets the voice's drum flag, instrument and playing style in the
    // settings in force: it starts from the voice's values as the window shows them, and the
    // window shows what it leaves.
    PutVoiceInForce(v);
    // A choice of 0 keeps the present notation, but the steps below still run and refresh the row.
    if (chosen != 0) SetVoiceType(chosen, v);
    DefaultStaffClefCodes();
    ToggleVoiceDrumDisplay(v);
    // Has to run before FillRow and any StoreRecord, both of which read shown_ and would otherwise
    // still see the instrument, flag and style from before the change.
    TakeVoiceFromForce(v);
    FillRow(row);
    if (row == selectedRow) ShowDrumSide(v);
}

// Works like the other value handlers: limit the value once, then put the same number in the
// control, the settings in force and shown_. The measure's record stays as it was until
// StoreRecord runs.
void VoiceSettingsDialog::BeatChanged(int32_t b, int32_t value) {
    if (b < 0 || b >= kBeats) return;
    const auto i = static_cast<size_t>(b);
    beat[i] = ClampSetting(value, 0, 120);
    gBeatVelocity[b] = beat[i];
    shown_.beat[i] = beat[i];
    beatLabel[i] = NumberText(beat[i]);
}

void VoiceSettingsDialog::VolumeChanged(int32_t row, int32_t value) {
    if (row < 0 || row >= kRows) return;
    Row& r = rows[static_cast<size_t>(row)];
    r.volume = ClampSetting(value, 0, 120);
    gVoiceVolume[VoiceOfRow(row)] = r.volume;
    shown_.volume[static_cast<size_t>(VoiceOfRow(row))] = r.volume;
    r.volumeLabel = NumberText(r.volume);
}

void VoiceSettingsDialog::TempoChanged(int32_t value) {
    tempo = ClampSetting(value, 20, 600);
    // Kept as a float among the general settings; InForce rounds it back to a whole number.
    gSettingsFloats[kSettingTempo] = static_cast<float>(tempo);
    shown_.tempo = tempo;
    tempoLabel = NumberText(tempo);
}

void VoiceSettingsDialog::OctaveChanged(int32_t value) {
    octave = ClampSetting(value, -3, 3);
    gOctaveShift = octave;
    shown_.octave = octave;
    octaveLabel = NumberText(octave);
}

void VoiceSettingsDialog::NumeratorChanged(int32_t value) {
    numerator = ClampSetting(value, 1, 16);
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(numerator);
    shown_.numerator = numerator;
    numeratorLabel = NumberText(numerator);
    // Only the enabled state changes. Going from 4 beats to 3 and back to 4 finds the fourth
    // beat's velocity as it was.
    for (int32_t b = 0; b < kBeats; ++b) beatEnabled[static_cast<size_t>(b)] = b < numerator;
}

void VoiceSettingsDialog::DenominatorChanged(int32_t value) {
    denominator = ClampSetting(value, 1, 16);
    gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(denominator);
    shown_.denominator = denominator;
    denominatorLabel = NumberText(denominator);
}

void VoiceSettingsDialog::HiddenVolumeChanged(int32_t value) {
    // Stays in the window's own fields: this handler writes neither shown_ nor a global, and
    // StoreRecord does not save it.
    hiddenVolume = ClampSetting(value, 0, 100);
    hiddenVolumeLabel = NumberText(hiddenVolume);
}

void VoiceSettingsDialog::Check4Clicked(bool checked) {
    check4 = checked;
    // The setting has the opposite sense of the box: ticked stores 0, unticked stores 1. Fill
    // reads it back the same way.
    gGroupBarlinesApart = checked ? 0 : 1;
}

void VoiceSettingsDialog::Check5Clicked() { gShowSystemLine = gShowSystemLine == 0 ? 1 : 0; }

// Takes a snapshot of the globals. Bracket groups and drum maps are not in it, since shown_ does
// not carry them.
VoiceSettingsDialog::Shown VoiceSettingsDialog::InForce() {
    Shown s;
    s.tempo = RoundToLong(gSettingsFloats[kSettingTempo]);
    s.numerator = RoundToLong(gSettingsFloats[kSettingMeterNumerator]);
    s.denominator = RoundToLong(gSettingsFloats[kSettingMeterDenominator]);
    s.octave = gOctaveShift;
    for (int32_t v = 0; v < kVoices; ++v) {
        const auto i = static_cast<size_t>(v);
        // Here v counts beats, not voices; the one loop serves both kinds of table. PutInForce and
        // OfRecord do the same.
        s.beat[i] = gBeatVelocity[v];
        s.program[i] = gVoiceProgram[v];
        s.drumFlag[i] = gVoicePercussion[v];
        s.drumKind[i] = gVoiceDrumKind[v];
        s.volume[i] = gVoiceVolume[v];
    }
    return s;
}

VoiceSettingsDialog::Shown VoiceSettingsDialog::OfRecord(const MeasureState& record) {
    Shown s;
    s.tempo = record.tempo;
    s.numerator = record.meterNumerator;
    s.denominator = record.meterDenominator;
    s.octave = record.octaveShift;
    for (int32_t v = 0; v < kVoices; ++v) {
        const auto i = static_cast<size_t>(v);
        s.beat[i] = record.beatVelocity[i];
        s.program[i] = record.voiceProgram[i];
        // Any nonzero flag becomes 1, because NameOf and CycleStyle test for exactly 1.
        s.drumFlag[i] = record.voiceDrumFlag[i] != 0 ? 1 : 0;
        s.drumKind[i] = record.voiceDrumKind[i];
        s.volume[i] = record.voiceVolume[i];
    }
    return s;
}

// The reverse of InForce: makes the window's values the ones the rest of the program reads.
// Bracket groups and drum maps need no step here, as the handlers change them in place.
void VoiceSettingsDialog::PutInForce() const {
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(shown_.numerator);
    gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(shown_.denominator);
    gSettingsFloats[kSettingTempo] = static_cast<float>(shown_.tempo);
    gOctaveShift = shown_.octave;
    for (int32_t v = 0; v < kVoices; ++v) {
        gBeatVelocity[v] = shown_.beat[static_cast<size_t>(v)];
        PutVoiceInForce(v);
    }
}

// Covers the values that belong to a voice and leaves beats, tempo, meter and octave alone, so
// NotationChosen can use it for one voice without disturbing the others.
void VoiceSettingsDialog::PutVoiceInForce(int32_t v) const {
    const auto i = static_cast<size_t>(v);
    gVoiceProgram[v] = shown_.program[i];
    gVoicePercussion[v] = shown_.drumFlag[i];
    gVoiceDrumKind[v] = shown_.drumKind[i];
    gVoiceVolume[v] = shown_.volume[i];
}

void VoiceSettingsDialog::TakeVoiceFromForce(int32_t v) {
    const auto i = static_cast<size_t>(v);
    shown_.program[i] = gVoiceProgram[v];
    shown_.drumFlag[i] = gVoicePercussion[v];
    shown_.drumKind[i] = gVoiceDrumKind[v];
    shown_.volume[i] = gVoiceVolume[v];
}

// Makes a measure's record current everywhere: shown_, the globals, the brackets and the drum
// maps. An index out of range or a measure without a change record does nothing, so the caller's
// values stand.
void VoiceSettingsDialog::LoadRecord(int32_t m) {
    if (m < 0 || m >= static_cast<int32_t>(gMeasureStates.size())) return;
    const MeasureState& s = gMeasureStates[static_cast<size_t>(m)];
    if (s.changeFlag != 1) return;
    shown_ = OfRecord(s);
    PutInForce();
    // Notes which record the settings in force now come from; Close sets it to 0 for the opening.
    gRecordTakenIntoSettings = m;
    for (int32_t v = 0; v < kVoices; ++v) {
        const auto i = static_cast<size_t>(v);
        // The record keeps the voice's bracket group: browsing to it brings the group back.
        Bracket(v) = static_cast<float>(s.voiceSettingCopy[i]);
        for (int32_t p = kDrumMapFirstPosition; p < kDrumMapFirstPosition + kDrumMapPositions; ++p)
            DrumMapKey(v, p) = s.DrumMap(p, v);
    }
}

// Gathers a full record from three places: shown_, the bracket settings and the drum maps. Setting
// changeFlag is what makes MeasureChanged, GoLeft and GoRight find the measure.
void VoiceSettingsDialog::StoreRecord(int32_t m, bool closing) {
    MeasureState& s = MeasureStateAt(m);
    s.changeFlag = 1;
    s.meterNumerator = shown_.numerator;
    s.meterDenominator = shown_.denominator;
    s.tempo = shown_.tempo;
    s.octaveShift = shown_.octave;
    for (int32_t v = 0; v < kVoices; ++v) {
        const auto i = static_cast<size_t>(v);
        s.beatVelocity[i] = shown_.beat[i];
        s.voiceProgram[i] = shown_.program[i];
        s.voiceDrumKind[i] = shown_.drumKind[i];
        s.voiceVolume[i] = shown_.volume[i];
        s.voiceSettingCopy[i] = RoundToLong(Bracket(v));
        // A choice of 0 means none was made, so the shown flag stands. Choosing kVoiceStaffDrum
        // for such a voice at measure 5 stores 1 even if the shown flag is 0, and choosing
        // kVoiceStaff stores 0.
        int32_t drum = shown_.drumFlag[i];
        // A numbered voice given another notation at a later measure: the record says whether
        // that notation is a drum kind; the flag stays 0 or 1.
        if (!closing && m != 0 && gVoiceInfo[v].notationType == kVoiceJianpu && chosenNotation[i] != 0)
            drum = IsDrumNotation(chosenNotation[i]) ? 1 : 0;
        s.voiceDrumFlag[i] = drum;
        for (int32_t p = kDrumMapFirstPosition; p < kDrumMapFirstPosition + kDrumMapPositions; ++p)
            s.DrumMap(p, v) = DrumMapKey(v, p);
    }
}

// At a measure without a record the number changes but the shown values stay, so Apply there
// starts a new record from the settings last shown.
void VoiceSettingsDialog::MeasureChanged(int32_t m) {
    measure = ClampSetting(m, 0, measureMax);
    ShowMeasureNumber();
    // The size is tested first because gMeasureStates may hold fewer entries than measureMax
    // allows.
    const bool record = measure < static_cast<int32_t>(gMeasureStates.size()) &&
                        gMeasureStates[static_cast<size_t>(measure)].changeFlag == 1;
    if (!record) return;
    LoadRecord(measure);
    Fill();
}

void VoiceSettingsDialog::Apply() {
    // Tells Close that the user has stored a record, so it does not write the opening on its own.
    applied = true;
    StoreRecord(measure, false);
}

void VoiceSettingsDialog::Clear() {
    // The opening's record cannot be removed, since the window returns to it after clearing any
    // other.
    if (measure == 0) return;
    // Only the flag is dropped; the old values remain in the record but are no longer loaded from
    // it.
    MeasureStateAt(measure).changeFlag = 0;
    MeasureChanged(0);
}

void VoiceSettingsDialog::GoLeft() {
    // Starts below the current measure and within the records: measure 3 begins at 2, while
    // measure 9 with 5 records begins at 4. If no earlier change exists, the window stays where it
    // is.
    for (int32_t m = std::min(measure, static_cast<int32_t>(gMeasureStates.size())) - 1; m >= 0; --m) {
        if (gMeasureStates[static_cast<size_t>(m)].changeFlag == 1) {
            MeasureChanged(m);
            return;
        }
    }
}

void VoiceSettingsDialog::GoRight() {
    // With no records at all this is -1, so the loop does not run.
    const int32_t last = std::min(measureMax, static_cast<int32_t>(gMeasureStates.size()) - 1);
    for (int32_t m = measure + 1; m <= last; ++m) {
        if (gMeasureStates[static_cast<size_t>(m)].changeFlag == 1) {
            MeasureChanged(m);
            return;
        }
    }
}

void VoiceSettingsDialog::Silence() {
    ReleaseAudition();
    ResetMidiOut();
}

void VoiceSettingsDialog::SwitchPage() {
    // Swaps 0 and 1; Fill puts it back to 0 when the score has 16 voices or fewer.
    page = 1 - page;
    Fill();
}

void VoiceSettingsDialog::Close() {
    // At a later measure nothing is stored here, so edits there reach a record only through Apply.
    if (!applied && measure == 0) {
        // The opening gets what the window shows, whatever drawing or playing the score moved
        // the settings in force to while it was open.
        StoreRecord(0, true);
        applied = true;
    }
    if (measure == 0) {
        // Runs after the store, so the settings in force and the opening's record agree even if a
        // redraw moved the globals meanwhile.
        PutInForce();
        gRecordTakenIntoSettings = 0;
    }
    ReleaseAudition();
    SendProgramChanges(0);
    // While the program is exiting, neither the MIDI reset nor the return to the main window is
    // done.
    if (gSettingsFloats[kSettingExiting] != 1.0f) {
        ResetMidiOut();
        CurrentVoiceSettingsHost().ShowMainWindow();
    }
    RedrawCurrentPage(0);
    // The status bar shows the tempo and meter of the cursor's measure from the records, which
    // the window may have changed.
    RefreshStatusBar();
    // What a save writes is compared from the records: a redraw while the window was open moves
    // the settings in force, but changes nothing a save writes.
    if (loaded_) MarkScoreIfChangedSince(*loaded_);
    // Drops the stamp, so another Close without a new Load makes no comparison.
    loaded_.reset();
    if (gWizardAwaitsVoiceSettings == 1) CurrentVoiceSettingsHost().ReturnToWizard();
}

void VoiceSettingsDialog::Audition(int32_t channel, int32_t program, int32_t key) {
    // Only one key is remembered, so the previous note must end before a new one replaces it.
    ReleaseAudition();
    ResetMidiOut();
    // The program goes out before the note, which would otherwise sound with the channel's earlier
    // instrument. For channel 1 the status byte is 0xC1.
    SendMidiMessage(0, 0, 0, 0, PackMidiMessage(0xC0 + channel, program, 0));
    SendMidiMessage(kAuditionVelocity, key, channel, kMidiKindNoteOn, 0);
    // Keeps the channel in the low four bits: 0x91 for channel 1, from which ReleaseAudition gets
    // 1 back with & 0x0F.
    auditionStatus_ = 0x90 + channel;
    auditionKey_ = key;
    auditionSince_ = TimeGetTime();
}

void VoiceSettingsDialog::ReleaseAudition() {
    if (auditionKey_ < 0) return;
    // In MIDI a note-on with velocity 0 ends the note, so no separate note-off kind is needed.
    SendMidiMessage(0, auditionKey_, auditionStatus_ & 0x0F, kMidiKindNoteOn, 0);
    // Marks that nothing is sounding, so further calls return at once and send no second release.
    auditionKey_ = -1;
}

// The note has no timer of its own here: this has to be called repeatedly, and the first call at
// or after kAuditionMs ends it.
void VoiceSettingsDialog::ReleaseAuditionIfDue() {
    if (auditionKey_ >= 0 && TimeGetTime() - auditionSince_ >= kAuditionMs) ReleaseAudition();
}

}  // namespace notarion
