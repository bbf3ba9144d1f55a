#include "layout/key_change.h"

#include <algorithm>
#include <optional>

#include "base/numeric.h"
#include "layout/key_names.h"
#include "layout/key_respell.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"

namespace notarion {

int32_t gKeepPitchOnKeyChange = 0;

StaffKeyChoice gStaffKeyChoice;

namespace {

constexpr int32_t kFirstClefButton = 10;
constexpr int32_t kHeadReach = 6;      // clicks left of gFirstColumn + 6 count as the line head
constexpr int32_t kStartReach = 10;    // clicks in line 0 left of column 10 count as its head
constexpr int32_t kPercussionProgram = 35;

void WriteStaffKeyItem(int32_t column, int32_t line, int32_t clef, int32_t keySignature) {
    SetItemAttr(column, line, kLineHeadSlot, kAttrCode, kLineHeadCode);
    SetItemAttr(column, line, kLineHeadSlot, kAttrPitch, clef);
    SetItemAttr(column, line, kLineHeadSlot, kAttrAccidental, keySignature);
}

// True for the slots a numbered cell keeps for its notes and their marks: the chord tones, the
// grace notes and their anchor, and the octave lines above.
bool NumberedNoteSlot(int32_t slot) {
    for (int32_t s : kGraceSlots)
        if (s == slot) return true;
    return IsChordSlot(slot) || slot == kSlotGraceAnchor || slot == kSlotMarkAbove;
}

// The slot a numbered key change clicked at `slot` of cell (column, line) is written into: the
// slot of a key change the cell holds already (the new key replaces it); else the clicked slot
// where it holds nothing and stands above the cell's notes; else the nearest empty slot above
// the highest note (or above the clicked slot) that the notes do not keep for their marks. So a
// key change never takes a note's place or another item's, and its text is drawn over the notes
// (KeyChangeLift keeps it clear of them). Empty where the cell has no such slot.
std::optional<int32_t> JianpuKeySlot(int32_t column, int32_t line, int32_t slot) {
    int32_t top = slot + 1;  // the highest note's slot; just under the click in a cell without notes
    if (CellInGrid(column, line)) {
        for (int32_t n = 1, count = ReadItemCount(column, line); n <= count; ++n) {
            const ScoreItem* item = ReadCellItem(column, line, n);
            if (item == nullptr) continue;
            if (item->code == kLineHeadCode) return item->slot;
            if (IsNoteCode(item->code)) top = std::min(top, static_cast<int32_t>(item->slot));
        }
    }
    if (slot < top && ItemCodeAtSlot(column, line, slot) == 0) return slot;
    for (int32_t s = std::min(slot, top) - 1; s >= kSlotStaffTop; --s)
        if (!NumberedNoteSlot(s) && ItemCodeAtSlot(column, line, s) == 0) return s;
    return std::nullopt;
}

void WriteJianpuKeyItem(int32_t column, int32_t line, int32_t slot) {
    SetItemAttr(column, line, slot, kAttrCode, kLineHeadCode);
    SetItemAttr(column, line, slot, kAttrPitch, gChosenKeyCode);
    SetItemAttr(column, line, slot, kAttrWork, gChosenKeySpelling);
}

// The percussion question after a percussion clef; other clefs end the voice's percussion.
void UpdateVoicePercussion(int32_t clefButton, int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    MeasureState& start = MeasureStateAt(0);
    if (clefButton == kFirstClefButton + kClefPercussionBox ||
        clefButton == kFirstClefButton + kClefPercussionBars) {
        const std::u16string text = std::u16string(u"需要将当前声部所有行转换为打击乐音色吗？") +
                                    u"\r\n\r\n" + u"选择“否”请到随心设置的几声部设置中手动设置音色。";
        const int answer =
            CurrentMessageBoxes().Show(text, u"打击乐器音色设置", MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
        if (answer != kAnswerYes) return;
        gVoicePercussion[voice] = 1;
        gVoiceProgram[voice] = kPercussionProgram;
        start.voiceDrumFlag[voice] = 1;
        for (int32_t pos = kDrumMapFirstPosition; pos < kDrumMapFirstPosition + kDrumMapPositions;
             ++pos) {
            start.DrumMap(pos, voice) = DrumMapKey(voice, pos);
        }
    } else {
        gVoicePercussion[voice] = 0;
        start.voiceDrumFlag[voice] = 0;
    }
}

void ChangeStaffKey(int32_t column, int32_t line, int32_t& slot, int32_t clefButton) {
    const int32_t clef = clefButton - kFirstClefButton;
    const int32_t keySignature = gStaffKeyChoice.chosenKeySignature.value_or(0);
    if (column < gFirstColumn + kHeadReach) {
        const int32_t last = gStaffKeyChoice.followingLinesFlag.value_or(0) == 0
                                 ? ScoreLastLine()
                                 : line;
        BeginUndoStep();
        for (int32_t l = line; l <= last; l += gVoiceCount) {
            if (!IsStaffVoiceRow(l)) continue;
            RecordCellForUndo(gFirstColumn, l);
            slot = kLineHeadSlot;
            WriteStaffKeyItem(gFirstColumn, l, clef, keySignature);
        }
        UpdateVoicePercussion(clefButton, line);
        RedrawCurrentPage(0);
        return;
    }
    // Inside a line only the system's first line takes the change, for the whole system.
    if (FirstLineOfSystem(line) != line) return;
    BeginUndoStep();
    for (int32_t l = line; l <= LastLineOfSystem(line); ++l) {
        if (!IsStaffVoiceRow(l)) continue;
        RecordCellForUndo(gFirstColumn, l);
        WriteStaffKeyItem(gFirstColumn, l, clef, keySignature);
    }
    RedrawCurrentPage(0);
}

void ChangeStartKey() {
    if (gKeepPitchOnKeyChange == 1) {
        if (AskYesNoCancel(u"开始转换调性", u"调性切换音高不变") != kAnswerYes) return;
        const int32_t keyLine = StartKeyLine();
        if (keyLine < 0) return;  // no numbered notation to respell or to give the key
        const int32_t oldKey = GetItemAttr(gFirstColumn, keyLine, kLineHeadSlot, kAttrPitch);
        if (!RespellNotesInKey(oldKey, gChosenKeyCode)) return;
        // The notes of every numbered voice are now spelt in the new key, so each numbered line
        // of the first system takes it: a row left in the old key would draw both keys at the
        // head and store its respelt notes under the wrong key. The respelling cleared the undo
        // rings, and the key items are no undo step either.
        for (int32_t l = 0; l < gVoiceCount; ++l) {
            if (!StartKeyGovernsVoice(l)) continue;
            WriteJianpuKeyItem(gFirstColumn, l, kLineHeadSlot);
            gLineClefOffset[l] = gChosenKeyCode;
        }
        gLineClefOffset[0] = gChosenKeyCode;
        RedrawCurrentPage(0);
        return;
    }
    for (int32_t l = 0; l < gVoiceCount; ++l) {
        if (IsStaffVoiceRow(l)) continue;
        RecordCellForUndo(gFirstColumn, l);
        WriteJianpuKeyItem(gFirstColumn, l, kLineHeadSlot);
        gLineClefOffset[l] = gChosenKeyCode;
        gLineClefOffset[0] = gChosenKeyCode;
    }
    RedrawCurrentPage(0);
}

}  // namespace

int32_t FindLineHeadSymbol(int32_t line) {
    int32_t found = 0;
    for (int32_t column = gFirstColumn; column < gFirstNoteColumn; ++column) {
        for (int32_t slot = 17; slot <= 30; ++slot) {
            const int32_t code = GetItemAttr(column, line, slot, kAttrCode);
            if (code == 14 || code == 15 || code == 123 || code == 8 || code == 9) found = code;
        }
    }
    return found;
}

void SetStaffLinesKeySignature(int32_t keySignature) {
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line) {
        if (!IsStaffVoiceRow(line)) continue;
        WriteStaffKeyItem(gFirstColumn, line, gMidiImportTable[VoiceOfLine(line)], keySignature);
    }
}

void ChangeVoiceKey(int32_t& column, int32_t line, int32_t& slot) {
    const int32_t clefButton = gStaffKeyChoice.chosenClefButton.value_or(0);
    if (clefButton != 0 && IsStaffVoiceRow(line)) {
        ChangeStaffKey(column, line, slot, clefButton);
        return;
    }
    if (column < kStartReach && line == 0) {
        slot = kLineHeadSlot;
        column = gFirstColumn;
        BeginUndoStep();
        ChangeStartKey();
        return;
    }
    if (IsStaffVoiceRow(line)) return;
    BeginUndoStep();
    const int32_t clicked = slot;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (IsStaffVoiceRow(l)) continue;
        // Each line's change stands over that line's notes, which stay.
        const std::optional<int32_t> at = JianpuKeySlot(column, l, clicked);
        if (!at) continue;
        RecordCellForUndo(column, l);
        WriteJianpuKeyItem(column, l, *at);
        if (l == line) slot = *at;
    }
    RedrawCurrentPage(0);
}

}  // namespace notarion
