#pragma once
// The models of the two voice-transformation windows: 简线谱转换选项 (numbered/staff conversion
// of a voice, and the voice copy) and 转换到任意声部 (any voice count up to 32). The Qt forms only
// forward their events here and show the fields.
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

// The direction tags that the menus jpzhxp and xpzhjp leave for the conversion window.
inline constexpr char16_t kTagJianpuToStaff[] = u"JW";
inline constexpr char16_t kTagStaffToJianpu[] = u"WJ";

// The number at the start of a text, 0 when there is none.
int32_t LeadingNumber(const std::u16string& text);

class ConversionDialogModel {
public:
    // Set by the menus before the window is shown.
    std::u16string jpzhxpTag;
    std::u16string xpzhjpTag;

    std::u16string caption, label1, label2, label3, check1_0, check1_1, check2, check3, check4,
        command1, command2, command3;
    std::vector<std::u16string> comboItems;  // "1" … voice count, for Combo1 and Combo2
    std::u16string combo1;  // source voice text
    std::u16string combo2;  // target voice text
    bool check2Value = false;  // copy the lyric text
    bool check3Value = false;  // delete the source's lyric text
    bool unloaded = false;     // a conversion succeeded: the window closes

    void Form_Load();
    void Command1_Click();
    void Command3_Click();
};

class VoiceCountDialogModel {
public:
    std::u16string caption, label1, label2, label3, label4, check1_0, check1_1, command1, command2;
    std::vector<std::u16string> combo2Items;  // voice count + 1 … 32
    std::u16string combo2;

    void Form_Load();
    void Command1_Click();
};

}  // namespace notarion
