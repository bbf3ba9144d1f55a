#include "app/main_window_timers.h"

#include <cmath>

#include "app/main_window.h"
#include "app/main_window_view.h"
#include "app/options.h"
#include "app/tips.h"
#include "render/page_redraw_entry.h"
#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "layout/page_coords.h"
#include "model/line_tables.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "playback/midi_messages.h"
#include "render/key_time_marks.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

int32_t gTickerOn = 0;
int32_t gTickerStep = 0;
int32_t gTickerRounds = 0;
int32_t gTickerRoundLimit = 0;
int32_t gTickerItem = 0;
uint32_t gLastTickerTime = 0;
int32_t gSavingAutosave = 0;
int32_t gFormsReady = 0;
int32_t gPendingScroll3 = kNoPendingScroll;
int32_t gRequestedPage = 0;
int32_t gShownPage = 0;

namespace {
// Slot at whose height the input-cursor marker stands.
constexpr int32_t kCursorMarkerSlot = 14;
// Twips between the head marks of the first page and a marker moved below them.
constexpr int32_t kCursorMarkerGap = 30;
// Milliseconds between two ticker steps.
constexpr uint32_t kTickerStepMs = 500;
constexpr int32_t kTickerTextChoices = 33;

std::u16string TickerPad() {
    return std::u16string(kTickerPadLength, gLanguage == 0 ? char16_t{0xE068} : char16_t{0xE4C6});
}

void MoveCursorMarker() {
    if (gKeyEntryMode != 1 && gKeyboardPianoMode != 1 && gJianpuKeyInput != 1) return;
    const int32_t line = gShownLineToLine[gCursorLine];  // the score line of the cursor row
    const int32_t width = RoundToLong(MainWindowTextWidth(u"v"));
    const int32_t left = ColumnToX(gCursorColumn, line) - RoundToLong(width / 2.0);
    int32_t top = LineSlotToY(kCursorMarkerSlot, gCursorLine);
    // The marker is never drawn over the key, meter and tempo of the first page: where it would
    // meet them it stands just below them. Its height is taken as twice the width of "v", the
    // proportions of the letter in the window's font.
    const HeadMarksBox& marks = gHeadMarksBox;
    if (gPageFirstLine == 0 && !marks.Empty() && left < marks.right && left + width > marks.left &&
        top < marks.bottom && top + 2 * width > marks.top) {
        top = marks.bottom + kCursorMarkerGap;
    }
    Form1.界面光标.Left = left;
    Form1.界面光标.Top = top;
}

void Autosave() {
    const int32_t ticks = RoundToLong(gSettingsFloats[kSettingTimerTicks]);
    if (ticks % kAutosaveTicks != 0 || gAutosaveOff != 0 || gSavingAutosave != 0) return;
    gSavingAutosave = 1;
    if (!WriteAutosave()) CurrentScoreWindow().SetStatusText(1, AutosaveFailedNote());
    // A failure is told once in the status bar; the next autosave tries again.
    gSavingAutosave = 0;
}

void StepTicker(uint32_t now) {
    if (gTickerOn != 1 || now - gLastTickerTime <= kTickerStepMs) return;
    gTickerStep += 1;
    if (gTickerStep > kTickerPadLength) {
        gTickerStep = kTickerPadLength;
        gTickerRounds += 1;
        if (gTickerRounds > gTickerRoundLimit) {
            gTickerRounds = 0;
            gTickerStep = 1;
            gTickerOn = 0;
            SeedRandomFromClock();
            gTickerItem = static_cast<int32_t>(gRandom() * kTickerTextChoices) + 1;
            gTickerRoundLimit = static_cast<int32_t>(gTipTexts[static_cast<size_t>(gTickerItem)].size());
        }
    }
    if (gLanguage == 0 || gLanguage == 1) {
        const std::u16string pad = TickerPad();
        const std::u16string& text = gTipTexts[static_cast<size_t>(gTickerItem)];
        std::u16string caption = gAppTitleText + u"-" + FileTitleFromPath(gScoreFilePath) +
                                 std::u16string(11, u' ') +
                                 pad.substr(static_cast<size_t>(gTickerStep - 1));
        if (static_cast<size_t>(gTickerRounds) < text.size())
            caption += text.substr(static_cast<size_t>(gTickerRounds), static_cast<size_t>(gTickerStep));
        CurrentScoreWindow().SetCaption(caption);
    }
    gLastTickerTime = now;
}

void SendDueNoteOff(uint32_t now) {
    if (gAuditionNoteOff == 0 || gAuditionOffSent != 0) return;
    // Signed difference: the comparison holds across the wrap of the millisecond count.
    if (static_cast<int32_t>(now - (gAuditionStart + static_cast<uint32_t>(gAuditionLength))) <= 0)
        return;
    SendMidiMessage(0, 0, 0, 0, gAuditionNoteOff);
    gAuditionOffSent = 1;
}
}  // namespace


std::filesystem::path AutosavePath() { return UserDataDir() / "temp.mus"; }

bool WriteAutosave() {
    const std::filesystem::path path = AutosavePath();
    const std::u16string name = FromUtf8(path.string());
    const int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
    return WriteFileAtomically(path, EncodeGb18030(ScoreFileText(name, 0, lastLine, false)));
}

std::u16string AutosaveFailedNote() {
    return gLanguage == 0 ? u"自动保存失败：" + FromUtf8(AutosavePath().string())
                          : u"自動保存失敗：" + FromUtf8(AutosavePath().string());
}

void Timer1_Timer() {
    MoveCursorMarker();
    gSettingsFloats[kSettingTimerTicks] += 1;
    Autosave();
    const uint32_t now = TimeGetTime();
    StepTicker(now);
    SendDueNoteOff(TimeGetTime());
}

void Timer2_Timer() {
    if (gFormsReady == 1) {
        if (gPendingScroll3 != kNoPendingScroll) {
            SetVScroll3Value(static_cast<int16_t>(gPendingScroll3));
            gPendingScroll3 = kNoPendingScroll;
        }
        if (gRequestedPage != gShownPage) {
            ScoreWindow& window = CurrentScoreWindow();
            window.SetToolbarButtonEnabled(u"a5", false);
            改变页面卷轴(gRequestedPage);
            gPageFirstLine = gPageTable[gCurrentPage].firstLine;
            RedrawPageAt(0);
            window.SetToolbarButtonEnabled(u"a5", true);
            gShownPage = gRequestedPage;
        }
    }
}

void 界面光标_MouseDown() { Form1.界面光标.Visible = false; }

void ResetMainWindowTimers() {
    gSettingsFloats[kSettingTimerTicks] = 0;
    gTickerOn = 0;
    gTickerStep = 0;
    gTickerRounds = 0;
    gTickerItem = 0;
    gLastTickerTime = 0;
    gSavingAutosave = 0;
    gAuditionNoteOff = 0;
    gAuditionOffSent = 0;
    gFormsReady = 0;
    gPendingScroll3 = kNoPendingScroll;
    gRequestedPage = 0;
    gShownPage = 0;
}

}  // namespace notarion
