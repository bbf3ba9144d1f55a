/*
 * Rewrites the score when its number of voices changes. Line s * count + v holds voice v of system
 * s, so a new count gives nearly every line a new number. MapRowToNewVoiceCount is the one rule
 * for where an old voice goes; ConvertVoiceCount applies it to the lines, and RemapVoiceSettings
 * applies it to the playback tables. Lines no old voice fills are furnished only once all others
 * have moved. SetVoiceCountFromDialog, by contrast, changes the count without moving a line, and
 * CopyVoice steps through the lines by the current count.
 */
#include "layout/voice_count.h"

#include <algorithm>
#include <vector>

#include "layout/line_dialog.h"
#include "layout/systems.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr int32_t kVoiceCountLimit = 32;
// Setting #709: voice 10 (number 9) plays as the drum voice.
constexpr int kSettingDrumVoiceTen = 709;
constexpr int32_t kDrumVoice = 9;
constexpr int32_t kDrumProgram = 35;
constexpr float kCentrePan = 64;

void MoveLine(int32_t to, int32_t from) {
    // A line moved onto itself must be left alone: the clearing of `from` below would wipe its
    // lyrics and layout.
    if (to == from) return;
    // The range reaches two columns beyond the first and the end column; CellInGrid leaves out
    // those the grid does not have.
    for (int32_t column = gFirstColumn - 2; column <= gEndColumn + 2; ++column)
        if (CellInGrid(column, from) && CellInGrid(column, to)) MoveCell(column, to, column, from);
    gLyricTexts[to] = gLyricTexts[from];
    gLyricTexts[from].clear();
    gLineLayouts[to] = gLineLayouts[from];
    gLineLayouts[from] = LineLayout{};
}

void DropLine(int32_t line) {
    if (CellInGrid(gFirstColumn, line)) ClearLineCells(line);
    gLyricTexts[line].clear();
    gLineLayouts[line] = LineLayout{};
}

// A new voice's line gets the line head of `model` and the barlines of its system.
void FurnishNewLine(int32_t line, int32_t model, int32_t systemFirst, int32_t systemLast) {
    // Without a line head on the model the new line gets none either, only barlines.
    if (GetItemCode(gFirstColumn, model, kLineHeadSlot, 0) == kLineHeadCode) {
        SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrCode, kLineHeadCode);
        SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrPitch,
                    GetItemAttr(gFirstColumn, model, kLineHeadSlot, kAttrPitch));
        SetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrAccidental,
                    GetItemAttr(gFirstColumn, model, kLineHeadSlot, kAttrAccidental));
        SetItemAttr(gFirstColumn, line, kSlotConversionMark, kAttrCode, kCodeMark);
    }
    for (int32_t column = gFirstColumn + 1; column <= gEndColumn; ++column) {
        for (int32_t l = systemFirst; l <= systemLast; ++l) {
            // The new line itself is passed over, and the first other line of the system with a
            // barline or jump code in this column decides; later lines are not asked.
            if (l == line || !CellInGrid(column, l)) continue;
            const int32_t code = GetItemCode(column, l, kSlotBarline, 0);
            if (code != 0 && IsBarOrJumpCode(code)) {
                SetItemAttr(column, line, kSlotBarline, kAttrCode, code);
                break;
            }
        }
    }
}

// Moves the entries of a per-voice table with their voices; a voice that no old voice fills
// takes the entry of voice 32, which no score uses and so holds what a new score has.
template <typename Table>
void RemapVoiceTable(Table& table, int32_t x, int32_t y, int32_t p, size_t unusedVoice) {
    // The copy is needed because old and new places overlap: with a voice opened at 0, entry 0
    // goes to 1 while 1 goes to 2. The parentheses matter too, since braces would make a vector of
    // the two iterators.
    auto old = std::vector(std::begin(table), std::end(table));
    const auto fresh = old[unusedVoice];
    for (int32_t v = 0; v < y; ++v) table[static_cast<size_t>(v)] = fresh;
    for (int32_t v = 0; v < x; ++v) {
        const int32_t nv = MapRowToNewVoiceCount(v, x, y, p);
        if (nv >= 0) table[static_cast<size_t>(nv)] = old[static_cast<size_t>(v)];
    }
}

// The per-voice playback settings (instrument, percussion, volume, beat accents, pan) and the
// per-voice entries of every measure's settings follow their voices.
void RemapVoiceSettings(int32_t x, int32_t y, int32_t p) {
    constexpr size_t kUnused = kPlaybackVoices - 1;
    RemapVoiceTable(gVoicePercussion, x, y, p, kUnused);
    RemapVoiceTable(gVoiceProgram, x, y, p, kUnused);
    RemapVoiceTable(gVoiceDrumKind, x, y, p, kUnused);
    RemapVoiceTable(gVoiceVolume, x, y, p, kUnused);
    RemapVoiceTable(gBeatVelocity, x, y, p, kUnused);
    // Pans of voices 0 to 31, and the centre for a new voice.
    std::vector<float> pans(kVoiceCountLimit + 1, kCentrePan);
    // Only entries 0 to 31 are filled from the settings; entry 32 stays at the centre, 64, and is
    // the one passed below as the unused voice.
    for (size_t v = 0; v < kVoiceCountLimit; ++v) pans[v] = gSettingsFloats[kSettingVoicePanFirst + v];
    RemapVoiceTable(pans, x, y, p, kVoiceCountLimit);
    for (size_t v = 0; v < kVoiceCountLimit; ++v) gSettingsFloats[kSettingVoicePanFirst + v] = pans[v];
    for (MeasureState& state : gMeasureStates) {
        if (state == MeasureState{}) continue;
        RemapVoiceTable(state.voiceProgram, x, y, p, kUnused);
        RemapVoiceTable(state.voiceDrumKind, x, y, p, kUnused);
        RemapVoiceTable(state.voiceDrumFlag, x, y, p, kUnused);
        RemapVoiceTable(state.voiceVolume, x, y, p, kUnused);
        RemapVoiceTable(state.voiceSettingCopy, x, y, p, kUnused);
        // The drum map is reached by position and voice, not as one table per voice, so it is
        // remapped here by the same steps: a copy, the unused voice's entry everywhere, then the
        // old voices' entries.
        const MeasureState old = state;
        for (int position = kDrumMapFirstPosition; position < kDrumMapFirstPosition + kDrumMapPositions; ++position) {
            for (int32_t v = 0; v < y; ++v) state.DrumMap(position, v) = old.DrumMap(position, static_cast<int>(kUnused));
            for (int32_t v = 0; v < x; ++v) {
                const int32_t nv = MapRowToNewVoiceCount(v, x, y, p);
                if (nv >= 0) state.DrumMap(position, nv) = old.DrumMap(position, v);
            }
        }
    }
}

bool AnyPercussionVoice() {
    for (int32_t v = 0; v < kVoiceCountLimit && v < kPlaybackVoices; ++v)
        if (gVoicePercussion[v] != 0) return true;
    return false;
}

}  // namespace

// With 3 voices becoming 4 and one opened at 1, voices 0, 1, 2 become 0, 2, 3. With 4 becoming 2
// and none opened (insertVoice 4), voices 0 and 1 stay and 2 and 3 give -1.
int32_t MapRowToNewVoiceCount(int32_t voice, int32_t, int32_t newCount, int32_t insertVoice) {
    const int32_t mapped = voice < insertVoice ? voice : voice + 1;
    return mapped < newCount ? mapped : -1;
}

bool ConvertVoiceCount(int32_t oldCount, int32_t newCount, int32_t insertVoice) {
    const int32_t x = std::clamp(oldCount, 1, kVoiceCountLimit);
    const int32_t y = std::clamp(newCount, 1, kVoiceCountLimit);
    const int32_t p = std::clamp(insertVoice, 0, x);
    // The question comes before the first change, so a No leaves the score as it was.
    if (y < x) {
        const int answer = CurrentMessageBoxes().Show(gMsgVoiceCountDropVoices, gTitleSettingsAlert,
                                                      MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
        if (answer != kAnswerYes) return false;
    }
    const int32_t oldLast = ScoreLastLine();
    const int32_t systems = oldLast / x + 1;
    const int32_t newLast = systems * y - 1;
    const int32_t gridLast = std::max(oldLast, newLast);
    SetScoreLineCount(gridLast);
    EnsureLineTables(gridLast + 32);
    ResetUndoRings();

    // Old line of each new line (-1 for a line no old voice fills).
    std::vector<int32_t> sourceOf(static_cast<size_t>(newLast) + 1, -1);
    for (int32_t s = 0; s < systems; ++s)
        for (int32_t v = 0; v < x; ++v) {
            const int32_t nv = MapRowToNewVoiceCount(v, x, y, p);
            if (nv >= 0) sourceOf[static_cast<size_t>(s * y + nv)] = s * x + v;
        }
    // Dropped voices go first, then the lines move in an order that never overwrites a line
    // before it has moved: from the end when lines move down, from the start when they move up.
    for (int32_t s = 0; s < systems; ++s)
        for (int32_t v = 0; v < x; ++v)
            if (MapRowToNewVoiceCount(v, x, y, p) < 0) DropLine(s * x + v);
    if (y >= x) {
        for (int32_t l = newLast; l >= 0; --l) {
            const int32_t from = sourceOf[static_cast<size_t>(l)];
            if (from >= 0) MoveLine(l, from);
            else if (l <= oldLast) DropLine(l);
        }
    } else {
        for (int32_t l = 0; l <= newLast; ++l)
            if (sourceOf[static_cast<size_t>(l)] >= 0) MoveLine(l, sourceOf[static_cast<size_t>(l)]);
        for (int32_t l = newLast + 1; l <= oldLast; ++l) DropLine(l);
    }
    for (int32_t l = 0; l <= newLast; ++l) {
        if (sourceOf[static_cast<size_t>(l)] >= 0) continue;
        const int32_t first = l - l % y;
        FurnishNewLine(l, l > first ? l - 1 : first + 1 <= newLast ? first + 1 : first, first,
                       first + y - 1);
    }
    SetScoreLineCount(newLast);

    // Per-voice notation types and bracket groups follow their voices.
    VoiceInfo types[kVoiceInfoCount];
    float groups[kSettingVoiceGroupCount];
    for (int32_t v = 0; v < kVoiceInfoCount; ++v) types[v] = gVoiceInfo[v];
    for (int32_t v = 0; v < kSettingVoiceGroupCount; ++v) {
        groups[v] = gSettingsFloats[kSettingVoiceGroupFirst + v];
        // Every group is zeroed before the old ones are put back, so an opened voice belongs to no
        // group.
        gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
    }
    for (int32_t v = x - 1; v >= 0; --v) {
        const int32_t nv = MapRowToNewVoiceCount(v, x, y, p);
        if (nv < 0) continue;
        gVoiceInfo[nv] = types[v];
        gSettingsFloats[kSettingVoiceGroupFirst + nv] = groups[v];
    }
    for (int32_t v = 0; v < y; ++v) {
        bool filled = false;
        for (int32_t o = 0; o < x; ++o) filled = filled || MapRowToNewVoiceCount(o, x, y, p) == v;
        // Voice v - 1 is settled by now, whether moved or filled here, so adjoining new voices
        // share one type. A new voice 0 has none before it and takes the type old voice 0 had.
        if (!filled) gVoiceInfo[v] = v > 0 ? gVoiceInfo[v - 1] : types[0];
    }
    RemapVoiceSettings(x, y, p);
    // Every old voice's bracket line has to be set again by hand in the voice settings: one
    // reminder per old voice, whether or not it belonged to a group.
    for (int32_t v = x - 1; v >= 0; --v) ShowMessage(gMsgResetBraceLines);
    // The count changes only after the lines and voice tables are in their new places; the
    // renumbering, shown-line list and layout below must see both together.
    gVoiceCount = y;
    // The percussion flags were remapped above, so this test looks at the voices in their new
    // places.
    if (y == 16 && !AnyPercussionVoice()) {
        gSettingsFloats[kSettingDrumVoiceTen] = 1;
        gVoiceProgram[kDrumVoice] = kDrumProgram;
        gVoiceDrumKind[kDrumVoice] = 0;
    }
    MarkScoreModified();
    if (gBlockMarked == 1) {
        gBlockMarked = 0;
        ClearSelectionMarks();
    }
    DefaultStaffClefCodes();
    RenumberMeasures();
    // The lines were renumbered: the shown list is built again before the pages are laid out.
    BuildShownLineList();
    ComputeLineHeights(0);
    RedrawCurrentPage(0);
    return true;
}

bool SetVoiceCountFromDialog(int32_t count) {
    const int16_t answer = ConfirmVoiceCountChange(count);
    if (answer == 0) return false;
    gVoiceCount = std::clamp(count, 1, kVoiceCountLimit);
    if (answer == 2) RemoveAllBarlines();
    if (count > 8 && !AnyPercussionVoice()) {
        gSettingsFloats[kSettingDrumVoiceTen] = 1;
        gVoiceProgram[kDrumVoice] = kDrumProgram;
        gVoiceDrumKind[kDrumVoice] = 0;
    }
    RenumberMeasures();
    return true;
}

int32_t CountNonzeroEntries(std::span<const uint8_t> bytes) {
    return static_cast<int32_t>(std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }));
}

void CopyVoice(int32_t source, int32_t target) {
    // Both tests are needed: a count of 0 would keep the loop below on one line forever, and a
    // voice copied onto itself would first be cleared.
    if (gVoiceCount <= 0 || source == target) return;
    ClearVoiceKeepBarlines(target);
    const int32_t last = ScoreLastLine();
    for (int32_t line = source; line <= last; line += gVoiceCount) {
        const int32_t to = line + target - source;
        // In a last system that is not full the target's line may lie past the end; that system is
        // skipped.
        if (to < 0 || to > last) continue;
        // Empty source cells are not copied, so the barline cells kept on the target survive
        // there.
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
            if (CellInGrid(column, line) && gCellGrid(column, line).itemCount > 0)
                CopyCell(column, to, column, line);
    }
}

void ShiftStaffItemsDownOnPage(int32_t line) { ShiftStaffItemsOnPage(line, +1); }

}  // namespace notarion
