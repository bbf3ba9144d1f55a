#include "model/model_services.h"

#include <string>

#include "layout/layout_services.h"
#include "model/score_store.h"
#include "render/render_services.h"

namespace notarion {

std::vector<MeasureState> gMeasureStates(kMeasureStateLast + 1);
VoiceInfo gVoiceInfo[kMeasureVoiceCount];
int32_t gMeasureWidthByBars[7] = {};
std::array<int32_t, 1202> gLineClefOffset = {};

void ClearMeasureStates() {
    for (auto& m : gMeasureStates) m = MeasureState{};
}

bool IsStaffVoiceType(int32_t type) {
    const std::string digits = std::to_string(type);
    return !digits.empty() && digits[0] > '3' && digits[0] <= '9';
}

bool IsStaffVoiceRow(int32_t line) {
    if (gVoiceCount <= 0 || line < 0) return false;
    return IsStaffVoiceType(gVoiceInfo[line % gVoiceCount % kMeasureVoiceCount].notationType);
}

int32_t ScoreNotationKind() {
    bool numbered = false, staff = false;
    for (int v = 0; v < gVoiceCount && v < kMeasureVoiceCount; ++v) {
        (IsStaffVoiceType(gVoiceInfo[v].notationType) ? staff : numbered) = true;
    }
    if (numbered && staff) return 10;
    return staff ? 5 : 1;
}

void SetAllVoiceTypes(int32_t type);  // defined with the playback tables it clears

int32_t IsBarOrJumpCode(int32_t code) {
    return (code == 4 || (code >= 241 && code <= 251) || code == 253) ? 1 : 0;
}
int32_t IsBarOrJumpCodeForLoad(int32_t code) { return IsBarOrJumpCode(code); }

bool IsNoteSlot(int32_t slot) {
    return slot == -1 || slot == 5 || slot == 11 || slot == 17 || slot == 23;
}

void ResetSlotItem(int32_t column, int32_t slot, int32_t line) {
    for (int attr : {3, 1, 2, 10, 7, 9, 11, 8, 5, 6, 14, 12, 15, 16, 13})
        SetItemAttr(column, line, slot, attr, 0.0);
    SetItemAttr(column, line, slot, 4, std::u16string_view{});
}

void TidyCellItems(int32_t column, int32_t line) {
    ItemList* items = CellItems(column, line);
    if (!items) return;
    ScoreCell& cell = gCellGrid(column, line);
    std::vector<ScoreItem> kept;
    bool haveBarline = false;
    for (int32_t n = 1; n <= cell.itemCount; ++n) {
        ScoreItem item = (*items)[static_cast<size_t>(n)];
        bool duplicate = false;
        for (const ScoreItem& k : kept) {
            ScoreItem a = k, b = item;
            a.slot = b.slot = 0;
            if (a == b) duplicate = true;
        }
        if (duplicate) continue;
        if (IsBarOrJumpCode(item.code) == 1 || item.code == 252) {
            if (haveBarline) continue;
            haveBarline = true;
            item.slot = 45;
        }
        kept.push_back(std::move(item));
    }
    items->resize(kept.size() + 1);
    for (size_t i = 0; i < kept.size(); ++i) (*items)[i + 1] = std::move(kept[i]);
    cell.itemCount = static_cast<int32_t>(kept.size());
}

// Declared with the page drawing, which reads the line counts; kept beside the table it fills.
void DefaultStaffClefCodes() {
    for (auto& v : gVoiceInfo)
        if (IsStaffVoiceType(v.notationType) && v.staffLineCount == 0) v.staffLineCount = 5;
}

// The measure bookkeeping and the undo rings fill these in.
void RenumberMeasures() {}
void CreateUndoRings() {}

}  // namespace notarion
