#include "layout/line_dialog.h"

#include <algorithm>

#include "base/text.h"
#include "layout/systems.h"
#include "layout/voice_count.h"
#include "model/score_helpers.h"
#include "model/cell_ops.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/layout_captions.h"

namespace notarion {

namespace {

constexpr int kMaxVoices = 32;

class MapResolver : public CaptionResolver {
public:
    explicit MapResolver(std::map<std::u16string, std::u16string>& texts) : texts_(texts) {}
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        std::u16string name = entry.control.empty() ? std::u16string(entry.window) : std::u16string(entry.control);
        if (entry.index >= 0) name += u"(" + NumberText(entry.index) + u")";
        texts_[name] = std::u16string(text);
        return true;
    }

private:
    std::map<std::u16string, std::u16string>& texts_;
};


}  // namespace

void ClearVoiceKeepBarlines(int32_t voice, bool keepLyrics) {
    const int32_t last = ScoreLastLine();
    for (int32_t line = voice; line <= last; line += gVoiceCount)
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line) || gCellGrid(column, line).listNumber == 0) continue;
            // A barline cell keeps everything it holds.
            if (IsBarlineCode(GetItemCode(column, line, kSlotBarline, 0))) continue;
            for (int32_t n = gCellGrid(column, line).itemCount; n >= 1; --n) {
                const ScoreItem* item = CellItem(column, line, n);
                const bool head = column == gFirstColumn &&
                                  (item->slot == kSlotClefKey || item->slot == kSlotConversionMark ||
                                   item->slot == kSlotBarline);
                const bool lyric = keepLyrics && item->slot >= kSlotFirstLyric && item->slot <= kSlotLastLyric;
                if (!head && !lyric) RemoveCellItem(column, line, n);
            }
        }
}

bool InsertVoiceAfter(int32_t voice) {
    const int32_t count = gVoiceCount;
    if (count >= kMaxVoices) return false;
    if (!ConvertVoiceCount(count, count + 1, voice + 1)) return false;
    // The new voice takes the notation type of the voice before it.
    gVoiceInfo[voice + 1].notationType = gVoiceInfo[voice].notationType;
    return true;
}

int32_t LineDialogModel::ScoreLine() const {
    if (line_) return *line_;
    return gShownLineToLine[gPageFirstLine + lineIndexOnPage];
}
int32_t LineDialogModel::Voice() const {
    const int32_t line = ScoreLine();
    return gVoiceCount > 0 && line >= 0 ? line % gVoiceCount : 0;
}

void LineDialogModel::多语言选择() {
    MapResolver resolver(texts);
    (void)ApplyWindowTexts(LineDialogCaptions(), resolver);
}

void LineDialogModel::Form_Load() {
    undo_.emplace();
    多语言选择();
    // The row shown at the dialog's position now; the voice commands may move it later.
    line_.reset();
    line_ = ScoreLine();
    LineLayout& record = gLineLayouts[ScoreLine()];
    loading_ = true;
    option1 = record.kind;
    Option1_Click(record.kind);
    record.spacingOffset = std::clamp(record.spacingOffset, -1000, 1000);
    SetVScroll1(record.spacingOffset);
    check4 = record.forceSingleBrace == 1 ? 1 : 0;
    Check4_Click(check4);
    text1 = record.text.empty() ? gDefaultVoiceText : record.text;
    SetText1(text1);
    check1 = check2 = check3 = 0;
    pendingGroup = 0;
    if (record.groupType == kGroupInstrumentOne) CheckGroup_Click(1, 0, 1);
    if (record.groupType == kGroupInstrumentTwo) CheckGroup_Click(2, 0, 1);
    if (record.groupType == kGroupPianoBrace) CheckGroup_Click(3, 0, 1);
    option2Visible = true;
    const int32_t type = gVoiceInfo[Voice()].notationType;
    option6 = (type == 1 || type == 5 || type == 11 || type == 12 || type == 13 || type == 51) ? type : 0;
    loading_ = false;
}

void LineDialogModel::Option1_Click(int index) {
    option1 = index;
    pendingKind = static_cast<int16_t>(index);
}

void LineDialogModel::SetVScroll1(int32_t value) {
    vscroll1 = std::clamp(value, -1500, 1500);
    pendingSpacing = static_cast<int16_t>(vscroll1);
    texts[u"Label3"] = NumberText(vscroll1);
}

void LineDialogModel::CheckGroup_Click(int group, int index, int value) {
    // Only the boxes of index 0 have companions; the others ("缺省") keep their own tick.
    if (index != 0) return;
    int* boxes[] = {&check2, &check1, &check3};  // groups 1, 2, 3
    if (group < 1 || group > 3) return;
    *boxes[group - 1] = value;
    if (value == 1) {
        for (int g = 1; g <= 3; ++g)
            if (g != group) *boxes[g - 1] = 0;
        pendingGroup = static_cast<int16_t>(group);
    } else {
        pendingGroup = 0;
    }
}

void LineDialogModel::Check4_Click(int value) {
    check4 = value;
    pendingBrace = static_cast<int16_t>(value);
}

void LineDialogModel::SetText1(const std::u16string& text) {
    text1 = text;
    if (text != gDefaultVoiceText) pendingText = text;
}

void LineDialogModel::Combo2_Click(int listIndex) {
    if (ScoreLine() < 0) return;
    const int32_t voice = Voice();
    if (gVoiceInfo[voice].notationType != kVoiceStaff) return;
    int16_t count = listIndex < 0 ? 5 : static_cast<int16_t>(listIndex);
    if (listIndex == 0) count = -1;
    gVoiceInfo[voice].staffLineCount = count;
}

void LineDialogModel::Option6_MouseUp(int index) {
    option6 = index;
    if (ScoreLine() < 0) return;
    SetVoiceType(index, Voice());
    DefaultStaffClefCodes();
}

bool LineDialogModel::Command3_Click() {
    const int32_t line = ScoreLine();
    if (line < 0) return false;
    const int32_t count = gVoiceCount;
    if (!InsertVoiceAfter(Voice())) return false;
    // Every system has one line more above the dialog's line's system: the line moves down with
    // its record, and the values written back on closing go with it.
    if (line_) *line_ = line / count * (count + 1) + line % count;
    return true;
}

void LineDialogModel::Command4_Click() {
    if (ScoreLine() < 0) return;
    ClearVoiceKeepBarlines(Voice());
}

void LineDialogModel::Command1_Click() {
    if (gVoiceCount <= 1 || ScoreLine() < 0) return;
    const std::u16string question = gMsgDeleteVoiceRows + u"\r\n" + gMsgSuggestSaveFirst + u"\r\n" + gMsgConfirmDelete;
    const int answer = CurrentMessageBoxes().Show(question, gTitleDeleteAlert, MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
    if (answer != kAnswerYes) return;
    RemoveVoice(ScoreLine());
    // The dialog's line is gone; the line that moved into its place keeps its own record.
    line_ = -1;
}

void LineDialogModel::QueryUnload() {
    if (const int32_t line = ScoreLine(); line >= 0) {
        LineLayout& record = gLineLayouts[line];
        record.kind = pendingKind;
        record.spacingOffset = pendingSpacing;
        record.forceSingleBrace = pendingBrace;
        record.groupType = pendingGroup;
        record.text = pendingText;
        record.customised = (!pendingText.empty() || pendingKind != 0 || pendingSpacing != 0 ||
                             pendingBrace != 0 || pendingGroup != 0) ? 1 : 0;
    }
    line_.reset();
    pendingKind = pendingSpacing = pendingGroup = pendingBrace = 0;
    pendingText.clear();
    ComputeLineHeights(0);
    // A step is made only when the dialog changed the score: then it is a change to save.
    if (undo_) {
        if (undo_->Commit()) MarkScoreModified();
        undo_.reset();
    }
}

void LayOutAfterWholeScoreRestore() {
    RefreshShownLineList();
    ComputeLineHeights(0);
    RedrawCurrentPage(0);
}

}  // namespace notarion
