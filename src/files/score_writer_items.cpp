// The items of a score file: ScoreSection::Items.
#include <algorithm>
#include <optional>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "files/score_writer_parts.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "model/untouched_rows.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::score_writer {

namespace {

// The item of a cell snapshot at `slot`, the first one there as the cell's own lookup finds it.
const ScoreItem* HeldItemAtSlot(const UndoCellSnapshot& cell, int32_t slot) {
    const size_t count = cell.listNumber != 0 ? static_cast<size_t>(std::max(cell.itemCount, 0)) : 0;
    for (size_t i = 0; i < count && i < cell.items.size(); ++i)
        if (cell.items[i].slot == slot) return &cell.items[i];
    return nullptr;
}

void WriteItem(ScoreWriter& w, int32_t column, int32_t slot, const ScoreItem& item, int32_t code,
               int32_t fileLine) {
    w.Int(column)
        .Int(slot)
        .Int(ReadItemAttribute(item, kAttrWork))
        .Int(ReadItemAttribute(item, kAttrPitch))
        .Int(code)
        .Real(fileLine)
        .Text(item.text);
    for (int attr : {kAttrAccidental, kAttrDots, kAttrDuration, kAttrGroup, kAttrLayer, kAttrOctave,
                     kAttrStem, kAttrBeamOffset, kAttrCrossRow, kAttrFlags, kAttrColour, kAttrFineOffset})
        w.Int(ReadItemAttribute(item, attr));
    w.End();
}

// What a part of the score writes at the line head of a numbered line of its first system. In
// the whole score that line plays and entry spells in the key in force where it starts, and a key
// item in the head column of any system but the first governs nothing; in the part the line heads
// of its first system govern. So they take the key in force (none where the key of C holds with
// no item behind it), and the key items the head cell held stay out.
struct PartLineHead {
    bool replaced = false;
    std::optional<ScoreItem> key;
};

PartLineHead PartLineHeadOf(int32_t line, int32_t firstLine, bool staff) {
    PartLineHead head;
    if (firstLine <= 0 || staff || line >= firstLine + gVoiceCount) return head;
    // Only a key item, or nothing, stands at the head slot of a numbered line.
    if (CellInGrid(gFirstColumn, line) && LocateItemBySlot(gFirstColumn, line, kSlotClefKey) != 0 &&
        GetItemCode(gFirstColumn, line, kSlotClefKey, kAttrCode) != kCodeClefKey)
        return head;
    head.replaced = true;
    // The key in force at the line's first note column, its own head left out.
    if (const ScoreItem* inForce = GoverningJianpuKeyItem(gFirstColumn + 1, line)) {
        ScoreItem key;
        key.code = kCodeClefKey;
        key.pitch = inForce->pitch;
        key.attr1 = inForce->attr1;  // the spelling: "1=bE" or "1=#D"
        key.slot = kSlotClefKey;
        head.key = key;
    }
    return head;
}

}  // namespace

// The items of slots -3 to 45 of each cell (lyric syllables are kept as the lyric texts), with
// the chord duration rule: in one column, every later note of the first note's layer takes the
// first note's duration (in memory too).
void WriteItems(ScoreWriter& w, int32_t firstLine, int32_t lastLine, MovedFinalBarline moved,
                bool voiceStarts) {
    const int32_t finalColumn = moved.system >= 0 ? moved.column : gEndColumn - 1;
    const bool movedWithinSystem = moved.system >= 0 && moved.fromSystem == moved.system && finalColumn < gEndColumn - 1;
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        const bool staff = IsStaffVoiceRow(line);
        // The system that takes the final barline of left-out systems gets it in its last
        // column: its own plain barline there turns final, or, in a cell without a barline
        // item, the left-out one is written.
        const bool takesFinal = moved.system >= 0 && line >= moved.system &&
                                line < moved.system + gVoiceCount;
        const PartLineHead head = PartLineHeadOf(line, firstLine, staff);
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            bool finalWritten = false;
            const bool newHead = column == gFirstColumn && head.replaced;
            // The cell an arc's first click wrote, while its second has not come, as it stood
            // before the click.
            const std::optional<UndoCellSnapshot> held = CellHeldBackFromSaves(column, line);
            const bool hasItems = held ? held->listNumber != 0 && held->itemCount > 0
                                       : CellInGrid(column, line) && CellItems(column, line);
            if (hasItems || (newHead && head.key)) {
                bool haveNote = false;
                int32_t duration = 0, layer = 0;
                std::optional<ScoreItem> heldTone;
                for (int32_t slot = kSlotStaffTop; slot <= kSlotBarline; ++slot) {
                    if (newHead && head.key && slot == kSlotClefKey)
                        WriteItem(w, column, slot, *head.key, kCodeClefKey, line - firstLine);
                    const ScoreItem* item = nullptr;
                    if (held) {
                        item = HeldItemAtSlot(*held, slot);
                    } else {
                        const int32_t number = hasItems ? LocateItemBySlot(column, line, slot) : 0;
                        if (number != 0) item = CellItem(column, line, number);
                    }
                    if (!item || item->code == kCodeNone) continue;
                    if (newHead && item->code == kCodeClefKey) continue;
                    if (!voiceStarts && item->code == kCodeVoiceStart && column == gFirstColumn &&
                        slot == kSlotBarline && line < gVoiceCount)
                        continue;
                    int32_t code = item->code;
                    const bool takesPart = staff || IsNoteSlot(slot);
                    if (takesPart && IsNoteCode(code)) {
                        if (!haveNote) {
                            haveNote = true;
                            duration = ReadItemAttribute(*item, kAttrDuration);
                            layer = ReadItemAttribute(*item, kAttrLayer);
                        } else if (ReadItemAttribute(*item, kAttrLayer) == layer) {
                            if (held) {
                                // The held-back cell as it stood: the score is left alone.
                                heldTone = *item;
                                WriteItemAttribute(*heldTone, kAttrDuration, static_cast<double>(duration));
                                item = &*heldTone;
                            } else {
                                SetItemAttr(column, line, slot, kAttrDuration, static_cast<double>(duration));
                            }
                        }
                    }
                    // The final barline at the row's end of a system that gives it to the
                    // user's last barline before it is written there instead; so is that of the
                    // left-out systems, and the plain barline at the row's end is left out.
                    if (takesFinal && column == gEndColumn - 1 && slot == kSlotBarline &&
                        ((movedWithinSystem && code == kCodeFinalBarline) ||
                         (moved.rowEndBarlineLeftOut && code == kCodeBarline)))
                        continue;
                    if (takesFinal && column == finalColumn && slot == kSlotBarline) {
                        // Only a plain barline turns final: a repeat end (or another mark)
                        // there stays, and is the score's last barline.
                        if (code == kCodeBarline) code = kCodeFinalBarline;
                        finalWritten = true;
                    }
                    WriteItem(w, column, slot, *item, code, line - firstLine);
                }
            }
            if (takesFinal && column == finalColumn && !finalWritten) {
                const int32_t from = moved.fromSystem + (line - moved.system);
                // The left-out barline stands in the last column of its row.
                const int32_t fromColumn = gEndColumn - 1;
                const int32_t number = CellInGrid(fromColumn, from) && CellItems(fromColumn, from)
                                           ? LocateItemBySlot(fromColumn, from, kSlotBarline) : 0;
                const ScoreItem* item = number != 0 ? CellItem(fromColumn, from, number) : nullptr;
                WriteItem(w, column, kSlotBarline, item ? *item : ScoreItem{}, kCodeFinalBarline,
                          line - firstLine);
            }
        }
    }
}

}  // namespace notarion::score_writer
