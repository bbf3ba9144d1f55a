/*
 * Hides or shows whole voices by changing the kind of their lines, and can reduce the score to the
 * voices still shown. Form_Load takes the ticks from the first system's lines and Command1_Click
 * writes them to every system. Command2_Click goes by those line kinds, not by the ticks, so a
 * changed tick counts there only after Command1_Click. The remembered kinds are keyed by line
 * number and hold only while lines keep their numbers.
 */
#include "render/part_output.h"

#include <algorithm>
#include <map>
#include <string>

#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

// Kinds of the lines the dialog hid, by line, so that showing them again gives them back.
std::map<int32_t, int32_t> gKindBeforeHiding;

constexpr std::u16string_view kDeleteQuestion = u"删除分谱后可以返回主界面保存分谱";
constexpr std::u16string_view kDeleteTitle = u"删除分谱前请先保存原谱，是否已经保存原谱？";
constexpr std::u16string_view kDeleteQuestionTraditional = u"刪除分譜後可以返回主界面保存分譜";
constexpr std::u16string_view kDeleteTitleTraditional = u"刪除分譜前請先保存原譜，是否已經保存原譜？";

// Voices beyond the 32 boxes have no tick, so loading and applying leave them alone.
int32_t VoiceCount() { return std::min<int32_t>(gVoiceCount, kPartOutputBoxes); }

void SetVoiceHidden(int32_t voice, bool hidden) {
    const int32_t last = ScoreLastLine();
    for (int32_t line = voice; line <= last; line += gVoiceCount) {
        int32_t& kind = gLineLayouts[line].kind;
        if (hidden) {
            // Hiding a line twice must not record kLineHidden as its former kind, or showing it
            // again would leave it hidden.
            if (kind != kLineHidden) gKindBeforeHiding[line] = kind;
            kind = kLineHidden;
        } else if (kind == kLineHidden) {
            const auto before = gKindBeforeHiding.find(line);
            kind = before != gKindBeforeHiding.end() ? before->second : kLineNormal;
            if (before != gKindBeforeHiding.end()) gKindBeforeHiding.erase(before);
        }
    }
}

}  // namespace

void ResetPartOutputMemory() { gKindBeforeHiding.clear(); }

void PartOutputModel::Form_Load() {
    ++loads;
    const bool traditional = gLanguage != 0;
    caption = traditional ? u"分譜輸出" : u"分谱输出";
    checkCaption = traditional ? u"顯示此行" : u"显示此行";
    command1Caption = u"生效";
    command2Caption = u"生效后点此彻底删未选声部";
    Check1.fill({});
    for (int32_t v = 0; v < VoiceCount(); ++v) {
        Check1[v].ticked = gLineLayouts[v].kind != kLineHidden;
        Check1[v].enabled = true;
    }
}

void PartOutputModel::Command1_Click() {
    for (int32_t v = 0; v < VoiceCount(); ++v) SetVoiceHidden(v, !Check1[v].ticked);
    RedrawCurrentPage(0);
}

std::u16string PartFileName(const std::u16string& path, int32_t first,
                            const std::function<bool(const std::u16string&)>& fileExists) {
    if (path.empty()) return path;
    // Ends only when fileExists denies a name: from 7, with 7 and 8 taken, the result carries 9.
    for (int32_t n = first;; ++n) {
        const std::string digits = std::to_string(n);
        std::u16string name = InsertBeforeExtension(path, std::u16string(digits.begin(), digits.end()));
        if (!fileExists(name)) return name;
    }
}

void PartOutputModel::Command2_Click(const std::function<bool(const std::u16string&)>& fileExists,
                                     const std::function<int32_t()>& random) {
    const bool traditional = gLanguage != 0;
    if (AskYesNoCancel(traditional ? kDeleteQuestionTraditional : kDeleteQuestion,
                       traditional ? kDeleteTitleTraditional : kDeleteTitle) != kAnswerYes)
        return;
    int32_t shown = 0;
    // The first system's line decides for the whole voice, here and in the removal below.
    for (int32_t v = 0; v < gVoiceCount; ++v)
        if (gLineLayouts[v].kind != kLineHidden) ++shown;
    if (shown == 0) {
        // A score keeps at least one voice.
        ShowMessage(gMsgLastNodeKept, {}, MsgIcon::Warning);
        return;
    }
    // Counting down keeps the indexes still to be tested valid if a removal moves the higher
    // voices down.
    for (int32_t v = gVoiceCount - 1; v >= 0; --v)
        if (gLineLayouts[v].kind == kLineHidden) RemoveVoice(v);
    gScoreFilePath = PartFileName(gScoreFilePath, random(), fileExists);
    // Read after the removals, since the score may have fewer lines now.
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line)
        if (gLineLayouts[line].kind == kLineHidden) gLineLayouts[line].kind = kLineNormal;
    // The remembered line numbers belong to the score before the removals.
    gKindBeforeHiding.clear();
    Form_Load();
}

}  // namespace notarion
