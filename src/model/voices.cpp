/*
 * Keeps the table of voice types and brings the rest of the score in line when a type changes. A
 * change made through SetVoiceType goes first into gVoiceInfo, then into the line-head items of
 * the voice's rows, then into the playback globals and the state of measure 0, and last to the
 * score window. The line heads are rewritten from the stored type, so the table has to be updated
 * before them. Other functions set line counts for the wizard, refresh the panel texts and sum up
 * which notation families the score uses.
 */
#include "model/voices.h"

#include "base/numeric.h"
#include "base/text.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "texts/global_texts.h"
#include "model/element_codes.h"

namespace notarion {

VoiceInfo gVoiceInfo[kVoiceInfoCount];

namespace {

constexpr int32_t kPercussionClef = 3;
constexpr int32_t kTrebleClef = 0;
constexpr int32_t kPercussionProgram = 35;
constexpr int kPanelVoices = 16;

bool ValidVoice(int32_t voice) { return voice >= 0 && voice < kVoiceInfoCount; }

// Writes code, clef or key code, and key signature into the line-head item of every line of
// the voice.
void WriteVoiceLineHeads(int32_t voice, int32_t code, int32_t clef, int32_t key) {
    const int32_t last = ScoreLastLine();
    // A voice count of zero would leave the line number standing still and the loop would not end,
    // so the step is at least 1.
    const int32_t step = gVoiceCount > 0 ? gVoiceCount : 1;
    for (int32_t line = voice; line <= last; line += step) {
        if (!CellInGrid(gFirstColumn, line)) break;
        SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrCode, code);
        SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrPitch, clef);
        SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrAccidental, key);
    }
}

// A percussion clef left on the line heads of a voice that is no longer a drum staff becomes a
// treble clef; any other clef and the key stay.
void ReplacePercussionClef(int32_t voice) {
    const int32_t last = ScoreLastLine();
    const int32_t step = gVoiceCount > 0 ? gVoiceCount : 1;
    for (int32_t line = voice; line <= last; line += step) {
        if (!CellInGrid(gFirstColumn, line)) break;
        // The pitch attribute is read as a clef only where the slot really holds a line head; an
        // emptied slot is left alone.
        if (GetItemCode(gFirstColumn, line, kLineHeadSlot, kAttrCode) == kLineHeadCode &&
            GetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrPitch) == kPercussionClef)
            SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrPitch, kTrebleClef);
    }
}

// Sets the playback globals and the state of measure 0 together, so that both agree on flag and
// program. It also gives every line head of the voice clef 0 and key 0, replacing what
// ResetVoiceLineHeads may have written just before.
void SetPercussionVoice(int32_t voice) {
    const auto v = static_cast<size_t>(voice);
    gVoicePercussion[voice] = 1;
    gVoiceProgram[voice] = kPercussionProgram;
    MeasureState& initial = MeasureStateAt(0);
    initial.voiceDrumFlag[v] = 1;
    initial.voiceProgram[v] = kPercussionProgram;
    WriteVoiceLineHeads(voice, kLineHeadCode, 0, 0);
}

}  // namespace

// A leading digit of 4 to 9 means the staff family: 52 shrinks to 5 and belongs to it, 13 shrinks
// to 1 and does not. Zero and negative types do not belong either.
bool IsStaffFamilyType(int32_t type) {
    // The first decimal digit, found by division: the painters ask this for every line they
    // draw, and formatting the number as text each time cost more than the drawing.
    if (type <= 0) return false;
    while (type >= 10) type /= 10;
    return type >= 4;
}

// Discards the clef and key on every line of the voice. The type is read from gVoiceInfo, so a new
// type must be stored before the call.
void ResetVoiceLineHeads(int32_t voice) {
    if (!ValidVoice(voice)) return;
    if (IsStaffFamilyType(gVoiceInfo[voice].notationType))
        WriteVoiceLineHeads(voice, kLineHeadCode, kTrebleClef, 0);
    else
        WriteVoiceLineHeads(voice, 0, 0, 0);
}

void SetVoiceType(int32_t type, int32_t voice) {
    if (!ValidVoice(voice)) return;
    const int32_t old = gVoiceInfo[voice].notationType;
    // Choosing the type the voice already has changes nothing.
    if (type == old) return;
    gVoiceInfo[voice].notationType = type;
    // The line heads follow the new type; within one family they keep their clef and key.
    const bool familyChanged = IsStaffFamilyType(old) != IsStaffFamilyType(type);
    // Has to run before the switch, because the drum cases below write line heads of their own
    // over the reset ones.
    if (familyChanged) ResetVoiceLineHeads(voice);
    const auto v = static_cast<size_t>(voice);
    switch (type) {
        case kVoiceJianpu:
            gVoicePercussion[voice] = 0;
            MeasureStateAt(0).voiceDrumFlag[v] = 0;
            MeasureStateAt(0).voiceProgram[v] = 0;
            break;
        case kVoiceJianpuDrum:
            SetPercussionVoice(voice);
            RefreshVoiceInstrumentPanels();
            break;
        case kVoiceJianpuRhythm:
        case kVoiceJianpuOldDrum:
            SetPercussionVoice(voice);
            gVoicePercussion[voice] = 1;
            gVoiceDrumKind[voice] = 1;
            RefreshVoiceInstrumentPanels();
            break;
        case kVoiceStaffDrum: {
            // Written even when the family stays the same, so a staff voice turned into a drum
            // staff loses its clef and key here.
            WriteVoiceLineHeads(voice, kLineHeadCode, kPercussionClef, 0);
            MeasureState& initial = MeasureStateAt(0);
            // Copies the voice's drum map as it is now into the state of measure 0.
            for (int32_t position = kDrumMapFirstPosition; position <= 44; ++position)
                initial.DrumMap(position, voice) = DrumMapKey(voice, position);
            break;
        }
        case kVoiceStaff:
            // After a change of family the reset has already put treble clefs in place. Within the
            // family only a percussion clef has to go, and the clefs and keys the user set remain.
            if (!familyChanged) ReplacePercussionClef(voice);
            gVoicePercussion[voice] = 0;
            MeasureStateAt(0).voiceDrumFlag[v] = 0;
            break;
        case kVoiceTab:
            if (!familyChanged) ReplacePercussionClef(voice);
            break;
        default:
            break;
    }
    CurrentScoreWindow().ShowVoiceDrumSettings(voice);
}

// Writes the tables directly for voices 0 to 31 instead of calling SetVoiceType, so line heads,
// drum kinds and window panels stay as they were.
void SetAllVoiceTypes(int32_t type) {
    MeasureState& initial = MeasureStateAt(0);
    for (int32_t voice = 0; voice <= 31; ++voice) {
        gVoiceInfo[voice].notationType = type;
        gVoicePercussion[voice] = 0;
        gVoiceProgram[voice] = 0;
        initial.voiceDrumFlag[static_cast<size_t>(voice)] = 0;
    }
}

// Sets only the staff line count and the state of the wizard's control; the type itself is not
// stored here.
void ApplyWizardVoiceTypes(int32_t type, int32_t voice) {
    if (!ValidVoice(voice)) return;
    VoiceInfo& info = gVoiceInfo[voice];
    switch (type) {
        case kVoiceJianpu:
        case kVoiceJianpuDrum:
        case kVoiceJianpuRhythm:
        case kVoiceJianpuOldDrum: info.staffLineCount = 0; break;
        case kVoiceStaff:
        case kVoiceStaffDrum: info.staffLineCount = 5; break;
        case kVoiceTab: info.staffLineCount = 6; break;
        default: break;
    }
    if (type == kVoiceStaff || type == kVoiceTab) {
        ScoreWindow& window = CurrentScoreWindow();
        window.SetWizardLineCountEnabled(true);
        const int32_t index = window.WizardLineCountIndex();
        // The list index is used as the line count, so index 4 gives four lines. A negative index
        // gives five, for tablature too, replacing the 6 set above.
        info.staffLineCount = static_cast<int16_t>(index >= 0 ? index : 5);
    } else {
        CurrentScoreWindow().SetWizardLineCountEnabled(false);
    }
    RedrawCurrentPage(0);
}

// Reads the percussion flag rather than flipping it, and makes program, playing style and panel
// texts follow it. Voices from 16 on have no panel, so only their settings change.
void ToggleVoiceDrumDisplay(int32_t voice) {
    if (!ValidVoice(voice)) return;
    CurrentScoreWindow().ShowVoiceDrumSettings(voice);
    const bool panel = voice < kPanelVoices;
    if (gVoicePercussion[voice] == 0) {
        gVoiceProgram[voice] = 0;
        if (panel) {
            CurrentScoreWindow().SetVoicePanelText(VoicePanel::NotationType, voice,
                                                   VoiceTypeCaption(gVoiceInfo[voice].notationType));
        }
    } else {
        // Turns any nonzero flag into exactly 1, the value RefreshVoiceInstrumentPanels tests for
        // below.
        gVoicePercussion[voice] = 1;
        if (panel) {
            CurrentScoreWindow().SetVoicePanelText(VoicePanel::NotationType, voice,
                                                   VoiceTypeCaption(gVoiceInfo[voice].notationType));
        }
        gVoiceDrumKind[voice] = 0;
        if (panel) {
            CurrentScoreWindow().SetVoicePanelText(VoicePanel::PlayingStyle, voice,
                                                   gLabelPlayingStyle + NumberText(gVoiceDrumKind[voice]));
        }
    }
    RefreshVoiceInstrumentPanels();
    if (gVoicePercussion[voice] == 0 && gVoiceDrumKind[voice] == 2) gVoiceDrumKind[voice] = 0;
}

std::u16string VoiceTypeCaption(int32_t type) {
    switch (type) {
        case kVoiceJianpu: return gVoiceKindJianpu;
        case kVoiceJianpuDrum: return gVoiceKindJianpuDrum;
        case kVoiceJianpuRhythm: return gVoiceKindJianpuRhythm;
        case kVoiceJianpuOldDrum: return gVoiceKindJianpuOldDrum;
        case kVoiceStaff: return gVoiceKindStaff;
        case kVoiceStaffDrum: return gVoiceKindStaffDrum;
        case kVoiceTab: return gVoiceKindTab;
        default: return {};
    }
}

// More than a repaint: a percussion voice among the first 16 also gets its program set back to 35,
// and its percussion name replaces the instrument name written just before.
void RefreshVoiceInstrumentPanels() {
    ScoreWindow& window = CurrentScoreWindow();
    for (int32_t i = 0; i < kPanelVoices; ++i) {
        window.SetVoicePanelText(VoicePanel::Instrument, i, window.InstrumentName(gVoiceProgram[i]));
        if (gVoicePercussion[i] == 1) {
            gVoiceProgram[i] = kPercussionProgram;
            window.SetVoicePanelText(VoicePanel::Instrument, i,
                                     window.PercussionName(gVoiceProgram[i] - kPercussionProgram));
        }
    }
}

// Gives 10 when both families occur, 5 for staff voices only and 1 for numbered voices only. A
// score without voices also gives 1.
int32_t ScoreNotationKind() {
    bool numbered = false;
    bool staff = false;
    for (int32_t voice = 0; voice < gVoiceCount && voice < kVoiceInfoCount; ++voice) {
        if (IsStaffFamilyType(gVoiceInfo[voice].notationType)) staff = true;
        else numbered = true;
    }
    if (numbered && staff) return 10;
    return staff ? 5 : 1;
}

}  // namespace notarion

namespace notarion {

// Declared with the page drawing, which reads the line counts; kept beside the voice table it
// fills: every staff-family voice without a staff line count gets five lines.
void DefaultStaffClefCodes() {
    // Goes through the whole table, including entries beyond the score's voice count. A count that
    // is already set, such as 4, is kept, so calling it again changes nothing.
    for (auto& v : gVoiceInfo)
        if (IsStaffFamilyType(v.notationType) && v.staffLineCount == 0) v.staffLineCount = 5;
}

}  // namespace notarion
