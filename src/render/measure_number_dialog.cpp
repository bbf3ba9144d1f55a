/*
 * Holds the dialog's state without any window code. Loading picks the texts by language and passes
 * the stored settings through the click handlers, and each accepted click goes straight into the
 * global that the number drawing reads.
 */
#include "render/measure_number_dialog.h"

#include <string_view>

#include "model/edit_state.h"
#include "model/score_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

// The position is the stored setting, so both lists must keep this order: entry 2 shows every
// third number, and entry 7 is the row-start case in the drawing code.
constexpr std::array<std::u16string_view, MeasureNumberStyleModel::kIntervalCount> kSimplifiedIntervals = {
    u"显示所有", u"隔一显示", u"隔二显示", u"隔三显示", u"隔四显示", u"隔五显示", u"隔六显示", u"行首显示",
};
constexpr std::array<std::u16string_view, MeasureNumberStyleModel::kIntervalCount> kTraditionalIntervals = {
    u"顯示所有", u"隔一顯示", u"隔二顯示", u"隔三顯示", u"隔四顯示", u"隔五顯示", u"隔六顯示", u"行首顯示",
};

}  // namespace

void MeasureNumberStyleModel::Form_Load() {
    小节号风格JFY();
    // Any setting other than 1 counts as unticked, and the handler then writes 0 back.
    check2Value = gBarNumberStyle == 1 ? 1 : 0;
    Check2_Click(check2Value);
    // The setting is stored inverted: 1 means no box, so the tick is its opposite.
    check1Value = gBarNumberBoxOff == 1 ? 0 : 1;
    Check1_Click(check1Value);
}

void MeasureNumberStyleModel::小节号风格JFY() {
    if (gLanguage != 0) 小节号风格FT();
    else 小节号风格JT();
}

void MeasureNumberStyleModel::小节号风格JT() {
    caption = u"小节号风格";
    check2Caption = u"显示小节号";
    check1Caption = u"方框样式";
    for (size_t i = 0; i < combo1Items.size(); ++i) combo1Items[i] = kSimplifiedIntervals[i];
    combo1Text = u"显示间隔";
}

void MeasureNumberStyleModel::小节号风格FT() {
    caption = u"小節號式樣";
    check2Caption = u"顯示小節號";
    check1Caption = u"方框樣式";
    for (size_t i = 0; i < combo1Items.size(); ++i) combo1Items[i] = kTraditionalIntervals[i];
    combo1Text = u"顯示間隔";
}

void MeasureNumberStyleModel::Check2_Click(int value) {
    if (value != 0 && value != 1) return;
    check2Value = value;
    gBarNumberStyle = static_cast<int16_t>(value);
}

void MeasureNumberStyleModel::Check1_Click(int value) {
    if (value != 0 && value != 1) return;
    check1Value = value;
    gBarNumberBoxOff = value == 1 ? 0 : 1;
}

void MeasureNumberStyleModel::Combo1_Click(int index) {
    // Also turns away -1, a list's index for no entry, leaving the setting as it was.
    if (index < 0 || index >= kIntervalCount) return;
    gBarNumberInterval = index;
}

MeasureNumberStyleModel::Position MeasureNumberStyleModel::CentredOnScreen(int screenWidth, int screenHeight,
                                                                           int width, int height) {
    // Relative to the screen's corner; a dialog larger than the screen gets a negative offset.
    return Position{(screenWidth - width) / 2, (screenHeight - height) / 2};
}

}  // namespace notarion
