/*
 * Cuts the open score into runs of whole systems and writes each run to its own numbered file. The
 * dialog model supplies a multiplier, which the split turns into lines per part. The split first
 * needs a score path, then asks once if part files exist, and then writes the parts in order. A
 * failed part does not stop the later ones. The global score path is shared state: part names
 * derive from it, and it is swapped during each write.
 */
#include "files/split_files.h"

#include <algorithm>
#include <filesystem>

#include "base/codec.h"
#include "base/text.h"
#include "files/score_file.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

bool NoSaveBeforeSplit() { return false; }

std::u16string Number(int32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::u16string FileName(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool (*SaveScoreBeforeSplit)() = &NoSaveBeforeSplit;

std::u16string SplitPartPath(const std::u16string& path, int32_t part) {
    const size_t slash = path.find_last_of(u"/\\");
    const size_t dot = path.find_last_of(u'.');
    // A dot before the last slash belongs to a folder name: "a.b/song" with part 2 gives
    // "a.b/song2".
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return path + Number(part);
    return path.substr(0, dot) + Number(part) + path.substr(dot);
}

SplitOutcome SplitIntoSmallFiles(int32_t multiplier) {
    SplitOutcome outcome;
    if (gScoreFilePath.empty() && !SaveScoreBeforeSplit()) return outcome;
    // The hook's true alone is not enough, since the part names are built from this path.
    if (gScoreFilePath.empty()) return outcome;
    const int32_t k = std::clamp(multiplier, 1, 100);
    // Whole multiples of the voice count keep a system from being cut across two parts.
    const int32_t size = k * std::max(gVoiceCount, 1);
    const int32_t last = ScoreLastLine();
    const int32_t count = last / size + 1;
    bool anyExists = false;
    for (int32_t i = 0; i < count; ++i) {
        std::error_code ec;
        if (std::filesystem::exists(PathOfText(SplitPartPath(gScoreFilePath, i)), ec))
            anyExists = true;
    }
    if (anyExists && CurrentMessageBoxes().Show(gMsgSplitPartsExist, {}, MsgButtons::YesNo,
                                                MsgIcon::Question) != kAnswerYes)
        return outcome;
    outcome.started = true;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t first = size * i;
        const int32_t lastOfPart = std::min(size * (i + 1) - 1, last);
        const std::u16string part = SplitPartPath(gScoreFilePath, i);
        // Each part goes through the score writer as a save does: the title question of an
        // untitled score (part 0 asks it, a Yes answers it for the rest) and the writer's own
        // failure message; the score keeps its own path.
        const std::u16string kept = gScoreFilePath;
        gScoreFilePath = part;
        const bool written = WriteScoreFile(part, first, lastOfPart, false);
        // Restored before the next pass, which derives its name from this path; otherwise
        // song0.mjp would lead to song01.mjp.
        gScoreFilePath = kept;
        (written ? outcome.written : outcome.failed).push_back(part);
    }
    std::u16string text = gMsgSplitFilesSaved;
    if (!outcome.written.empty()) {
        text += u"\r\n" + gMsgSplitPartsWritten;
        for (const auto& p : outcome.written) text += u"\r\n" + FileName(p);
    }
    if (!outcome.failed.empty()) {
        text += u"\r\n" + gMsgSplitPartFailed;
        for (const auto& p : outcome.failed) text += u"\r\n" + FileName(p);
    }
    ShowMessage(text, {}, outcome.failed.empty() ? MsgIcon::Information : MsgIcon::Warning);
    return outcome;
}

void SplitDialogModel::Form_Load() {
    const bool traditional = gLanguage == 1;
    caption = traditional ? u"分解小文件" : u"分解为小文件";
    command1 = traditional ? u"開始保存" : u"开始保存";
    label1 = (traditional ? u"聲部數" : u"声部数") + Number(gVoiceCount);
    // Goes through the change handler so that the starting value is clamped and label2 is filled.
    HScroll1_Change(hScroll1);
}

void SplitDialogModel::HScroll1_Change(int32_t value) {
    hScroll1 = std::clamp(value, 1, 100);
    label2 = (gLanguage == 1 ? std::u16string(u"倍數（總分解行數=聲部數X倍數）")
                             : std::u16string(u"倍数（总分解行数=声部数X倍数）")) +
             Number(hScroll1);
}

void SplitDialogModel::Command1_Click() { last = SplitIntoSmallFiles(hScroll1); }

}  // namespace notarion
