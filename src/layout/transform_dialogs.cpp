/*
 * Turns the text and check states of two voice windows into conversions of the score. Form_Load
 * writes the captions for the current language and lists voice numbers; the click methods read the
 * chosen texts through LeadingNumber, check them against gVoiceCount and gVoiceInfo, and call the
 * converters. Voices are numbered from 1 in the windows and from 0 in the score, so the texts must
 * be set before a click method runs.
 */
#include "layout/transform_dialogs.h"

#include "layout/notation_convert.h"
#include "layout/voice_count.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

constexpr int32_t kMaxVoiceCount = 32;

std::u16string Number(int32_t n) {
    // Decimal digits are ASCII, so widening each char gives valid UTF-16.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

const char16_t* Pick(const char16_t* simplified, const char16_t* traditional) {
    return gLanguage == 1 ? traditional : simplified;
}

}  // namespace

// Skips leading spaces and stops at the first character that is no digit: " 12a" gives 12, while
// "" and "-3" give 0.
int32_t LeadingNumber(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    int32_t value = 0;
    bool any = false;
    // The bound is tested before a digit is added, so the result is at most 999999 and int32_t
    // cannot overflow.
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000) {
        value = value * 10 + (text[i++] - u'0');
        any = true;
    }
    return any ? value : 0;
}

void ConversionDialogModel::Form_Load() {
    caption = Pick(u"简线谱互换选项", u"簡線譜互換選項");
    check3 = Pick(u"删除源词", u"移除源詞");
    command3 = Pick(u"复制声部", u"複製聲部");
    check2 = Pick(u"复制歌词", u"複製歌詞");
    command2 = Pick(u"取消转换", u"取消轉換");
    command1 = Pick(u"开始转换", u"開始轉換");
    check1_0 = Pick(u"放在乐曲首部", u"放在樂曲首部");
    check1_1 = u"放在音符相同行";
    label3 = Pick(u"简谱调号风格", u"簡譜調號風格");
    label2 = Pick(u"目标声部(到哪一目标声部)", u"目標聲部(到哪一目標聲部)");
    label1 = Pick(u"源声部(从哪一声部)", u"源聲部(從哪一聲部)");
    check4 = u"使用目标行调性";
    comboItems.clear();
    for (int32_t v = 1; v <= gVoiceCount; ++v) comboItems.push_back(Number(v));
    unloaded = false;
}

void ConversionDialogModel::Command1_Click() {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    int32_t source = LeadingNumber(combo1) - 1, target = LeadingNumber(combo2) - 1;
    // Text without a number gives -1 here and falls back to the first voice. A number past the
    // last voice wraps round: with 4 voices, "6" becomes 5 and then 1, the second voice.
    if (source < 0) source = 0;
    if (target < 0) target = 0;
    source %= count;
    target %= count;
    const int32_t sourceType = gVoiceInfo[source].notationType;
    const int32_t targetType = gVoiceInfo[target].notationType;
    const ConversionOptions options{check2Value, check3Value};
    const auto run = [&](bool ok, ConversionResult (*convert)(int32_t, int32_t, const ConversionOptions&)) {
        // Converting a voice onto itself gets the same message as a wrong pair of notation types.
        if (!ok || source == target) {
            ShowMessage(gMsgVoiceTypeMismatch);
            return;
        }
        // Any result but Done leaves unloaded as it was, so the window stays open for another
        // choice.
        if (convert(source, target, options) == ConversionResult::Done) {
            RedrawCurrentPage(0);
            unloaded = true;
        }
    };
    if (xpzhjpTag == kTagStaffToJianpu) {
        run(targetType == kVoiceJianpu && sourceType == kVoiceStaff, &ConvertStaffRowToJianpu);
        // A finished conversion ends the click; otherwise the other direction could still be tried
        // with notation types read before the score changed.
        if (unloaded) return;
    }
    if (jpzhxpTag == kTagJianpuToStaff)
        run(targetType == kVoiceStaff && sourceType == kVoiceJianpu, &ConvertJianpuRowToStaff);
}

void ConversionDialogModel::Command3_Click() {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    const int32_t source = (LeadingNumber(combo1) > 0 ? LeadingNumber(combo1) - 1 : 0) % count;
    const int32_t target = (LeadingNumber(combo2) > 0 ? LeadingNumber(combo2) - 1 : 0) % count;
    CopyVoice(source, target);
}

void VoiceCountDialogModel::Form_Load() {
    caption = Pick(u"转换到任意声部", u"轉換到任意聲部");
    check1_0 = u"放在音符相同行";
    check1_1 = Pick(u"放在乐曲首部", u"放在樂曲首部");
    command1 = Pick(u"开始转换", u"開始轉換");
    command2 = Pick(u"取消转换", u"取消轉換");
    label3 = Pick(u"简谱调号风格", u"簡譜調號式樣");
    label4 = Pick(u"当前声部数目", u"當前聲部數目");
    label2 = Pick(u"需要转换到的声部数目", u"需要轉換到的聲部數目");
    combo2Items.clear();
    // Starts above the current count, so the list is empty once the score has 32 voices.
    for (int32_t v = gVoiceCount + 1; v <= kMaxVoiceCount; ++v) combo2Items.push_back(Number(v));
    label1 = Number(gVoiceCount);
}

void VoiceCountDialogModel::Command1_Click() {
    const int32_t wanted = LeadingNumber(combo2);
    // Text without a number reads as 0 and is turned away here too.
    if (wanted <= gVoiceCount || wanted > kMaxVoiceCount) {
        ShowMessage(gMsgVoiceCountNotGreater);
        return;
    }
    ConvertVoiceCount(gVoiceCount, wanted, gVoiceCount);
    // Reads gVoiceCount again, so that the label and the list start from the count now in force.
    Form_Load();
}

}  // namespace notarion
