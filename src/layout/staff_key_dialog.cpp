/*
 * Turns the dialog's events into choices in the shared gStaffKeyChoice, each written at once with
 * no confirming step. Loading fills the texts and reads back only the tick; an earlier clef or key
 * choice stays stored but is not shown.
 */
#include "layout/staff_key_dialog.h"

#include "layout/key_change.h"
#include "texts/language.h"

namespace notarion {

namespace {

// Order matters in both tables: List1_Click works out the key from the entry's position alone.
constexpr std::array<std::u16string_view, StaffKeyDialogModel::kListCount> kSimplifiedEntries = {
    u"七个升号", u"六个升号", u"五个升号", u"四个升号", u"三个升号", u"二个升号", u"一个升号",
    u"没有升降", u"一个降号", u"二个降号", u"三个降号", u"四个降号", u"五个降号", u"六个降号",
    u"七个降号",
};
// Entry 11 keeps the blank it has always had.
constexpr std::array<std::u16string_view, StaffKeyDialogModel::kListCount> kTraditionalEntries = {
    u"七個升號", u"六個升號", u"五個升號", u"四個升號", u"三個升號", u"二個升號", u"一個升號",
    u"沒有升降", u"一個降號", u"二個降號", u"三個降號", u" 四個降號", u"五個降號", u"六個降號",
    u"七個降號",
};

}  // namespace

void StaffKeyDialogModel::Form_Load() {
    多语言设置();
    // The flag is 0 for ticked and -1 for unticked, so adding 1 gives the box value; an unset flag
    // loads as ticked.
    check1Value = 1 + gStaffKeyChoice.followingLinesFlag.value_or(0);
    // Showing the tick runs the box's handler as a click would.
    Check1_Click(check1Value);
}

void StaffKeyDialogModel::多语言设置() {
    const bool simplified = gLanguage == 0;
    caption = simplified ? u"五线谱调号" : u"五線譜調號";
    check1Caption = simplified ? u"作用到以后的所有行" : u"作用到以後的所有行";
    label1Caption = simplified ? u"附注：一次只能设定一个声部" : u"附註：一次只能設定一個聲部";
    const auto& entries = simplified ? kSimplifiedEntries : kTraditionalEntries;
    for (int i = 0; i < kListCount; ++i) list1Items[static_cast<size_t>(i)] = entries[static_cast<size_t>(i)];
}

void StaffKeyDialogModel::Check1_Click(int value) {
    if (value != 0 && value != 1) return;
    check1Value = value;
    gStaffKeyChoice.followingLinesFlag = value - 1;
}

void StaffKeyDialogModel::Command1_Click(int index) {
    // An index out of range leaves the earlier choice standing.
    if (index < kFirstClefButton || index > kLastClefButton) return;
    gStaffKeyChoice.chosenClefButton = index;
}

void StaffKeyDialogModel::List1_Click(int index) {
    if (index < 0 || index >= kListCount) return;
    // Sharps come out positive, flats negative: entry 0 gives 7, entry 7 gives 0, entry 14 gives
    // -7.
    gStaffKeyChoice.chosenKeySignature = 7 - index;
}

}  // namespace notarion
