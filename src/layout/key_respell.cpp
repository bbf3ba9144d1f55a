#include "layout/key_respell.h"

#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr int32_t kRestFlag = 128;

bool IsDrumVoice(int32_t voice) {
    const int32_t type = gVoiceInfo[voice].notationType;
    return type == kVoiceJianpuDrum || type == kVoiceJianpuRhythm || type == kVoiceJianpuOldDrum;
}

// The key the voice's notes are written in at the score's start. In an all-numbered score every
// voice plays in the key of the start key line; beside staff voices each numbered voice plays
// in the key of its own head (1=C when its head holds no key).
int32_t StartKeyOfVoice(int32_t keyLine, int32_t voice, int32_t startKey) {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    if (ScoreNotationKind() == 1 || voice == keyLine % count) return startKey;
    if (GetItemCode(gFirstColumn, voice, kSlotClefKey, 0) != kCodeClefKey) return 0;
    return GetItemAttr(gFirstColumn, voice, kSlotClefKey, kAttrPitch);
}

// Calls `visit` with every numbered note of every numbered voice (numbered drum voices aside)
// and the key the note is written in, from the start to the voice's first key change inside a
// line: the notes after a key change are written in that key, which stays. `barline` is called
// at each barline passed and at the start of each voice, `cellEnd` after the notes of each cell.
template <typename NoteVisit, typename BarVisit, typename CellVisit>
void ForRespeltNotes(int32_t keyLine, int32_t startKey, NoteVisit visit, BarVisit barline, CellVisit cellEnd) {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    const int32_t last = ScoreLastLine();
    for (int32_t voice = 0; voice < count; ++voice) {
        if (!StartKeyGovernsVoice(voice) || IsDrumVoice(voice)) continue;
        const int32_t key = StartKeyOfVoice(keyLine, voice, startKey);
        barline();
        for (int32_t line = voice; line <= last; line += count) {
            for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
                if (!CellInGrid(column, line)) continue;
                const int32_t items = gCellGrid(column, line).itemCount;
                bool keyChange = false;
                for (int32_t n = 1; n <= items; ++n) {
                    const ScoreItem* item = CellItem(column, line, n);
                    if (item != nullptr && item->code == kLineHeadCode && column > gFirstColumn) keyChange = true;
                }
                if (keyChange) goto nextVoice;
                if (IsBarOrJumpCode(GetItemCode(column, line, kSlotBarline, 0))) barline();
                for (int32_t n = 1; n <= items; ++n) {
                    ScoreItem* item = CellItem(column, line, n);
                    if (item != nullptr && item->code == kCodeJianpuNote && item->pitch != kRestFlag) visit(*item, key);
                }
                cellEnd();
            }
        }
    nextVoice:;
    }
}

// The key a numbered note sounds in `key`, after what the cells before it in the measure carry
// (no octave shift); its sign holds from the next cell on.
int32_t SoundingKey(const ScoreItem& item, int32_t key, CarriedAccidentals& carried) {
    const NumberedSpelling plain{item.pitch, item.octave, 0};
    const int32_t place = NumberedSpellingKey(plain, key);
    int32_t alter = item.accidental;
    if (alter == 3) alter = 0;
    else if (alter == 0) alter = carried.Carried(place).value_or(0);
    carried.ApplyInCell(place, item.accidental);
    return place + alter;
}

}  // namespace

bool RespellNotesInKeyDefault(int32_t oldKey, int32_t newKey) {
    const int32_t keyLine = StartKeyLine();
    if (keyLine < 0) return true;
    // Every governed note must have a spelling in the new key before anything changes.
    CarriedAccidentals check;
    bool writable = true;
    ForRespeltNotes(keyLine, oldKey, [&](const ScoreItem& item, int32_t key) {
        if (!SpellNumberedKey(SoundingKey(item, key, check), newKey)) writable = false;
    }, [&] { check.Clear(); }, [&] { check.EndCell(); });
    if (!writable) {
        ShowMessage(gMsgConvertNoteUnwritable);
        return false;
    }
    ResetUndoRings();
    CarriedAccidentals before, after;
    ForRespeltNotes(keyLine, oldKey, [&](ScoreItem& item, int32_t key) {
        const int32_t pitch = SoundingKey(item, key, before);
        NumberedSpelling s = *SpellNumberedKey(pitch, newKey);
        const int32_t place = NumberedSpellingKey(NumberedSpelling{s.degree, s.octave, 0}, newKey);
        if (after.Sounding(place, s.accidental) != s.accidental) s.accidental = 3;
        after.ApplyInCell(place, s.accidental);
        item.pitch = static_cast<int16_t>(s.degree);
        item.octave = static_cast<uint8_t>(s.octave);
        item.accidental = static_cast<int16_t>(s.accidental);
    }, [&] {
        before.Clear();
        after.Clear();
    }, [&] {
        before.EndCell();
        after.EndCell();
    });
    RedrawCurrentPage(0);
    return true;
}

bool (*RespellNotesInKey)(int32_t, int32_t) = &RespellNotesInKeyDefault;

bool StartKeyGovernsVoice(int32_t voice) { return !IsStaffFamilyType(gVoiceInfo[voice].notationType); }

int32_t StartKeyLine() {
    for (int32_t l = 0; l < gVoiceCount; ++l) {
        if (!IsStaffVoiceRow(l)) return l;
    }
    return -1;
}

}  // namespace notarion
