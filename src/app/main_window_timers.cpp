#include "app/main_window_timers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>

#include "app/main_window.h"
#include "app/main_window_view.h"
#include "app/options.h"
#include "app/tips.h"
#include "render/page_redraw_entry.h"
#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/page_coords.h"
#include "model/line_tables.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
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
uint64_t gTimer1Ticks = 0;
std::optional<ScoreSaveStamp> gAutosavedStamp;
int32_t gKeepOldAutosave = 0;
int32_t gAnotherCopyRuns = 0;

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


void Autosave() {
    if (gTimer1Ticks % kAutosaveTicks != 0 || gAutosaveOff != 0 || gSavingAutosave != 0 ||
        gAnotherCopyRuns != 0)
        return;
    // The autosave file follows the open score, saved or not: recovery gives back what was on
    // the screen. Writing a large score takes seconds, so a score the file already holds is not
    // written again; the stamp costs a small part of a write.
    const ScoreSaveStamp stamp = StampOfScore();
    if (gAutosavedStamp == stamp) return;
    gSavingAutosave = 1;
    // The autosave of a run that ended abnormally and was not recovered is moved aside first.
    // If that fails, nothing is overwritten.
    std::u16string keptNote;
    const bool keptAside = MoveOldAutosaveAside(keptNote);
    std::u16string note = keptNote;
    if (!keptAside || !WriteAutosave()) {
        note = AutosaveFailedNote();
    } else {
        gAutosavedStamp = stamp;
    }
    // A failure is told once in the status bar; the next autosave tries again.
    if (!note.empty()) CurrentScoreWindow().SetStatusText(1, note);
    // Where the old autosave went is told in a box as well: the status bar's note is soon
    // replaced by the next hint, and the user must learn where the earlier work is kept. The
    // box is shown while the autosave still counts as running, so that timer ticks during it
    // start no second autosave.
    if (!keptNote.empty()) ShowMessage(keptNote, {}, MsgIcon::Information);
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

void MoveCursorMarker() {
    if (gKeyEntryMode != 1 && gKeyboardPianoMode != 1 && gJianpuKeyInput != 1) return;
    const int32_t line = ShownToLine(gCursorLine);  // the score line of the cursor row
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

std::filesystem::path AutosavePath() { return UserDataFile("temp.mus"); }

bool WriteAutosave() {
    const std::filesystem::path path = AutosavePath();
    if (path.empty()) return false;  // no data folder to write into
    const std::u16string name = TextOfPath(path);
    const int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
    return WriteFileAtomically(path, EncodeGb18030(ScoreFileText(name, 0, lastLine, false)),
                               SaveLinks::Replace);
}

std::u16string AutosaveFailedNote() {
    const std::u16string where = PathForDisplay(TextOfPath(AutosavePath()));
    return gLanguage == 0 ? u"自动保存失败：" + where : u"自動保存失敗：" + where;
}

std::u16string KeptAutosaveNote(const std::filesystem::path& kept, int32_t why) {
    const std::u16string& lead =
        why == kOldAutosaveRecoveredInPart ? gMsgDamagedAutosaveKept : gMsgUnrecoveredAutosaveKept;
    return lead + PathForDisplay(TextOfPath(kept));
}

bool KeepOldAutosave(std::filesystem::path& kept) {
    kept.clear();
    const std::filesystem::path path = AutosavePath();
    if (path.empty()) return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;  // nothing to keep
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // link() never replaces a file: an older kept copy of the same second gets a number.
    for (int n = 0; n < 100; ++n) {
        std::string name = std::string("temp-") + stamp;
        if (n > 0) name += "-" + std::to_string(n);
        const std::filesystem::path target = path.parent_path() / (name + ".mus");
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            kept = target;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool MoveOldAutosaveAside(std::u16string& note) {
    note.clear();
    if (gKeepOldAutosave == 0) return true;
    std::filesystem::path kept;
    if (!KeepOldAutosave(kept)) return false;
    const int32_t why = gKeepOldAutosave;
    gKeepOldAutosave = 0;
    if (!kept.empty()) note = KeptAutosaveNote(kept, why);
    return true;
}

void Timer1_Timer() {
    MoveCursorMarker();
    ++gTimer1Ticks;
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
    gTimer1Ticks = 0;
    gAutosavedStamp.reset();
    gKeepOldAutosave = 0;
    gAnotherCopyRuns = 0;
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
