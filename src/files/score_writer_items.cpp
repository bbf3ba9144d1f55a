// The items of a score file: ScoreSection::Items.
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
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::score_writer {

// The items of slots -3 to 45 of each cell (lyric syllables are kept as the lyric texts), with
// the chord duration rule: in one column, every later note of the first note's layer takes the
// first note's duration (in memory too).
void WriteItems(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        const bool staff = IsStaffVoiceRow(line);
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            bool haveNote = false;
            int32_t duration = 0, layer = 0;
            for (int32_t slot = kSlotStaffTop; slot <= kSlotBarline; ++slot) {
                const int32_t number = LocateItemBySlot(column, line, slot);
                if (number == 0) continue;
                ScoreItem* item = CellItem(column, line, number);
                if (!item || item->code == kCodeNone) continue;
                const int32_t code = item->code;
                const bool takesPart = staff || IsNoteSlot(slot);
                if (takesPart && IsNoteCode(code)) {
                    if (!haveNote) {
                        haveNote = true;
                        duration = GetItemAttr(column, line, slot, kAttrDuration);
                        layer = GetItemAttr(column, line, slot, kAttrLayer);
                    } else if (GetItemAttr(column, line, slot, kAttrLayer) == layer) {
                        SetItemAttr(column, line, slot, kAttrDuration, static_cast<double>(duration));
                    }
                }
                w.Int(column)
                    .Int(slot)
                    .Int(ReadItemAttribute(*item, kAttrWork))
                    .Int(ReadItemAttribute(*item, kAttrPitch))
                    .Int(code)
                    .Real(line - firstLine)
                    .Text(item->text);
                for (int attr : {kAttrAccidental, kAttrDots, kAttrDuration, kAttrGroup, kAttrLayer,
                                 kAttrOctave, kAttrStem, kAttrBeamOffset, kAttrCrossRow, kAttrFlags,
                                 kAttrColour, kAttrFineOffset})
                    w.Int(ReadItemAttribute(*item, attr));
                w.End();
            }
        }
    }
}

}  // namespace notarion::score_writer
