/*
 * Holds the choices made in the grace note dialog and writes them into the cell whose column and
 * line GraceClick left in the settings. The choice buttons only change the fields; an entry button
 * then writes a note from them into one of four grace slots. Other buttons clear slots or move the
 * anchor before or after the main note. Cells outside the grid are left alone.
 */
#include "input/grace_dialog.h"

#include "base/numeric.h"
#include "input/click_undo.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {

namespace {

// Octave choices 1 .. 6 as octave codes; duration choices 1 .. 3 as duration codes.
constexpr int32_t kOctaveCodes[7] = {0, 11, 12, 9, 8, 13, 7};
// Index 0 means nothing chosen and is not written.
constexpr int32_t kDurationCodes[4] = {0, 24, 48, 96};
// Command8(0 .. 5) choose the octaves 1, 2, 5, 3, 4, 6.
constexpr int32_t kOctaveOfButton[6] = {1, 2, 5, 3, 4, 6};
constexpr int32_t kAccidentalOfButton[3] = {1, -1, 0};

}  // namespace

// The settings store floats, so the cell numbers are rounded back to integers.
int32_t Form9Model::Column() const { return RoundToLong(gSettingsFloats[kSettingGraceColumn]); }
int32_t Form9Model::Line() const { return RoundToLong(gSettingsFloats[kSettingGraceLine]); }

void Form9Model::Form_Load() {
    degree = 0;
    octave = 0;
    duration = 0;
    accidental = 0;
}

void Form9Model::Command7_Click(int index) {
    // Each button is one bit: index 0 gives 1, index 3 gives 8 and index 7 gives 128.
    if (index >= 0 && index <= 7) degree = 1 << index;
}

void Form9Model::Command8_Click(int index) {
    // Button 2 chooses octave 5, which is later written as code 13. Buttons 6 to 8 share this
    // handler and give the accidentals 1, -1 and 0.
    if (index >= 0 && index <= 5) octave = kOctaveOfButton[index];
    else if (index >= 6 && index <= 8) accidental = kAccidentalOfButton[index - 6];
}

void Form9Model::Command9_Click(int index) {
    if (index >= 0 && index <= 2) duration = index + 1;
}

void Form9Model::保存倚音(int32_t column, int32_t line, int32_t slot) {
    if (octave >= 1 && octave <= 6) SetItemAttr(column, line, slot, kAttrOctave, kOctaveCodes[octave]);
    // The duration goes to the first grace slot whichever slot is entered, so the cell's grace
    // notes share one value. The accidental is written even when it is 0.
    if (duration >= 1 && duration <= 3)
        SetItemAttr(column, line, kGraceSlots[0], kAttrDuration, kDurationCodes[duration]);
    SetItemAttr(column, line, slot, kAttrAccidental, accidental);
}

void Form9Model::EnterGraceNote(int32_t slot) {
    const int32_t column = Column(), line = Line();
    if (!CellInGrid(column, line)) return;
    // The reset keeps attributes of an earlier note from showing through where no octave or
    // duration was chosen.
    ResetSlotItem(column, line, slot);
    SetItemAttr(column, line, slot, kAttrPitch, degree);
    SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
    保存倚音(column, line, slot);
}

void Form9Model::ClearSlots(std::initializer_list<int32_t> slots) {
    const int32_t column = Column(), line = Line();
    if (!CellInGrid(column, line)) return;
    for (int32_t slot : slots)
        if (LocateItemBySlot(column, line, slot) != 0) ResetSlotItem(column, line, slot);
}

void Form9Model::Command1_Click() { EnterGraceNote(kGraceSlots[0]); }
void Form9Model::Command2_Click() { EnterGraceNote(kGraceSlots[1]); }
void Form9Model::Command16_Click() { EnterGraceNote(kGraceSlots[2]); }
void Form9Model::Command18_Click() { EnterGraceNote(kGraceSlots[3]); }
// The four clear buttons remove a grace note together with those after it, so no gap is left in
// the sequence.
void Form9Model::Command3_Click() { ClearSlots({21, 22, 24, 25}); }
void Form9Model::Command4_Click() { ClearSlots({22, 24, 25}); }
void Form9Model::Command15_Click() { ClearSlots({24, 25}); }
void Form9Model::Command17_Click() { ClearSlots({25}); }

void Form9Model::Command13_Click() {
    if (CellInGrid(Column(), Line())) SetItemAttr(Column(), Line(), kSlotGraceAnchor, kAttrCode, kCodeGraceBefore);
}

void Form9Model::Command14_Click() {
    if (CellInGrid(Column(), Line())) SetItemAttr(Column(), Line(), kSlotGraceAnchor, kAttrCode, kCodeGraceAfter);
}

void Form9Model::Form_QueryUnload() {
    const int32_t column = Column(), line = Line();
    if (!CellInGrid(column, line)) return;
    // Without a first grace note the later ones have nothing to follow, so they are cleared on
    // closing.
    if (GetItemCode(column, line, kGraceSlots[0], kAttrCode) == 0) ClearSlots({21, 22, 24, 25});
}

void Form9Model::Command5_Click() { Form_QueryUnload(); }

void Form9Model::Command6_Click() {
    // Puts back the cell as it was before the click. If the remembered cell is not this one,
    // clearing the four grace slots is the fallback.
    if (!RestoreClickedCell(Column(), Line())) ClearSlots({21, 22, 24, 25});
}

}  // namespace notarion
