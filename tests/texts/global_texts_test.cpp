/*
 * Checks the program's global text variables in both scripts. ApplyGlobalTexts fills them from the
 * table for the script in gLanguage, so a test sets the language first, applies, and then reads;
 * setting gLanguage alone changes no text. Other tests go through StartUp, which leaves the
 * traditional texts in force, or through the two click handlers, which switch the language and the
 * texts in one step. The expected strings are exact to the blank, the punctuation width and the
 * carriage return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/language_switch.h"
#include "base/text.h"
#include "texts_fixture.h"

namespace notarion {
namespace {

using testing::TextsTest;

// Texts whose exact characters are easy to get wrong: blanks at the ends and inside, full-width
// and ASCII punctuation, scripts that differ in one character or not at all.
struct ExactCase {
    // A pointer, not a copy: the table is built once, while the variable behind it is refilled for
    // each script, so the value has to be read at the time of the check.
    const std::u16string* text;
    std::u16string_view simplified;
    std::u16string_view traditional;
};

// The two columns are independent and must not be derived from each other. The lyricist label, for
// example, ends in a full-width colon in simplified and an ASCII colon in traditional, and the
// title hint has a closing blank only in traditional. Some rows hold the same text twice because
// the program shows it unchanged in both scripts.
const ExactCase kExact[] = {
    {&gLabelAddFiveNotes, u" 加五个音符", u" 加五個音符"},
    {&gLabelRemoveFiveNotes, u" 减五个音符", u" 減五個音符"},
    {&gMsgSetTitleHint, u"曲名没有设置，请进入随心设置->设置作曲作词曲名中 进行设置。",
     u"曲名沒有設定，請進入隨心設定->設定作曲作詞曲名中 進行設定。 "},
    {&gTitleSaveNewFile, u"存 新 文 件", u"存 新 文 件"},
    {&gTitleConvertMidi, u"转换MIDI文件", u"轉換 MIDI 文 件"},
    {&gMsgVoiceTextHint, u"请在行属性设置中修改设定每一行的  声部文本", u"請在行屬性設定中修改設定每一行的  聲部文本"},
    {&gLabelLyricist, u"作词：", u"作詞:"},
    {&gLabelComposer, u"作曲：", u"作曲:"},
    {&gLabelPageSuffix, u"页", u"頁"},
    {&gLabelTotalPrefix2, u"共", u"共"},
    {&gDefaultTitleText, u"", u""},
    {&gPictureBaseName, u"NotarPic", u"NotarPic"},
    {&gMsgMaxRowsReached, u"已经达到了最大行，请按右边的增按钮增加更多的行", u"已经达到了最大行，请按右边的增按钮增加更多的行"},
    {&gMsgUnsupportedNewerFormat,
     u"不支持的格式，文件可能是由更高版本的Notarion生成，本软件一般情况下对低版本文件提供兼容，您可以尝试更新到最新的版本。",
     u"不支持的格式，文件可能是由更高版本的Notarion生成，本软件一般情况下对低版本文件提供兼容，您可以尝试更新到最新的版本。"},
    {&gMsgMeasureIncomplete, u"本小节时值还不够标准", u"本小節時值還不夠標準"},
    {&gMsgTitleNotSet, u"曲名没有设置", u"曲名沒有設定"},
    {&gMsgSaveCustomLayoutFirst, u"请保存相应自定义版式后再调用", u"請保存相應自定義版式後再調用。"},
    {&gMsgNoMidiInputDevice, u"没有ＭＩＤＩ输入设备，请到随心设置中选择ＭＩＤＩ输入设备",
     u"沒有ＭＩＤＩ輸入設備，請到隨心設定中選擇ＭＩＤＩ輸入設備"},
    {&gPromptMove, u"v移动", u"v移動"},
    {&gPromptTupletEnd, u"v 请输入连音尾", u"v 請輸入連音尾"},
    {&gFilterJianpuFiles, u"简谱文件 (*.mjp)|*.mjp", u"簡譜文件 (*.mjp)|*.mjp"},
    {&gFilterTemplateFiles, u"模板文件 (*.mmb)|*.mmb", u"模板文件 (*.mmb)|*.mmb"},
    {&gMsgSwitchToLastPageChoice, u"选“是”切换到最后一页,选“否”停留在当前页", u"選「是」切換到最後一頁,選「否」停留在當前頁"},
    {&gMsgInstallPrinterDriver, u"即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!",
     u"即使沒有印表機我們也建議您安裝一個印表機動,否則,程序中可能會出現印表機誤消息!"},
};

TEST_F(TextsTest, ExactTextsInBothScripts) {
    gLanguage = 0;
    ApplyGlobalTexts();
    // The expected text is added as UTF-8 so that a failure names the row in readable form.
    for (const auto& c : kExact) EXPECT_EQ(*c.text, c.simplified) << ToUtf8(c.simplified);
    gLanguage = 1;
    ApplyGlobalTexts();
    for (const auto& c : kExact) EXPECT_EQ(*c.text, c.traditional) << ToUtf8(c.traditional);
}

TEST_F(TextsTest, LeadingAndTrailingBlanksAreStoredAsBytes) {
    StartUp();
    // The traditional text as UTF-8 bytes: 20 is the leading blank, and each following group of
    // three bytes is one Chinese character.
    EXPECT_EQ(ToUtf8(gLabelAddFiveNotes), "\x20\xE5\x8A\xA0\xE4\xBA\x94\xE5\x80\x8B\xE9\x9F\xB3\xE7\xAC\xA6");
    // On an empty text size() - 2 would wrap round to a huge position and substr would throw, so
    // the test stops here first.
    ASSERT_FALSE(gMsgSetTitleHint.empty());
    EXPECT_EQ(gMsgSetTitleHint.substr(gMsgSetTitleHint.size() - 2), u"。 ");
    EXPECT_EQ(gMsgMidiDeviceBusy.back(), u' ');
    EXPECT_EQ(gMsgMidiDeviceBusy.substr(gMsgMidiDeviceBusy.size() - 4), u"    ");
}

TEST_F(TextsTest, JoinedTextsUseSingleCarriageReturns) {
    for (int language : {0, 1}) {
        gLanguage = language;
        ApplyGlobalTexts();
        // Five returns make four line ends with text after them and one empty line, since two of
        // them stand side by side before the note on silent running.
        EXPECT_EQ(std::count(gMsgMidiDeviceBusy.begin(), gMsgMidiDeviceBusy.end(), u'\r'), 5);
        EXPECT_NE(gMsgMidiDeviceBusy.find(u"\r\r"), std::u16string::npos);
        EXPECT_EQ(std::count(gMsgVoiceCountChangeWarning.begin(), gMsgVoiceCountChangeWarning.end(), u'\r'), 3);
        EXPECT_EQ(gMsgMidiDeviceBusy.find(u'\n'), std::u16string::npos);
        EXPECT_EQ(gMsgVoiceCountChangeWarning.find(u'\n'), std::u16string::npos);
        EXPECT_EQ(gMsgMidiDeviceBusy.front(), u' ');
    }
    gLanguage = 0;
    ApplyGlobalTexts();
    EXPECT_EQ(gMsgVoiceCountChangeWarning,
              u"所选声部数目与原曲不同 \r如此设置将删除一切小节线类符号，\r若要改变声部的数目请使用耐心转换功能\r您是否确实需要此功能？");
    gLanguage = 1;
    ApplyGlobalTexts();
    EXPECT_EQ(gMsgMidiDeviceBusy,
              u" MIDI設備被佔用或者不存在\r 或者您已經啟動了本系統，\r 需要繼續啟動本系統嗎？\r\r 注意：繼續啟動系統無聲，\r"
              u" 但可以用於多文件的對照。    ");
}

TEST_F(TextsTest, RowNumberTextsComposeWithPlainDigits) {
    gLanguage = 0;
    ApplyGlobalTexts();
    // The two composers count rows differently. This one prints its argument as it is, so 12 gives
    // row 12.
    EXPECT_EQ(ComposeMsgVoltaUnpaired(12), u"第12行跳房子头没有配对的跳房子尾，可能导致演奏的不正确，您想自动修复吗？");
    // This one takes a row counted from 0 and prints it counted from 1: 0 gives row 1, and 9 below
    // gives row 10, which also covers the step to two digits.
    EXPECT_EQ(ComposeMsgRhythmWidthShort(0),
              u"节奏型要求的宽度不够，请加大第1行小节线的间距后重新编配选“是”继续检测,选“否”和“取消”退出检测功能");
    gLanguage = 1;
    ApplyGlobalTexts();
    EXPECT_EQ(ComposeMsgVoltaUnpaired(3), u"第3行跳房子頭沒有配對的跳房子尾，可能導致演奏的不正確，您想自動修復嗎？");
    EXPECT_EQ(ComposeMsgRhythmWidthShort(9),
              u"節奏型要求的寬度不夠，請加大第10行小節線的間距後重新編配選「是」繼續檢測,選「否」和「取消」退出檢測功能");
}

TEST_F(TextsTest, SupportAndPlatformTextsNameNoContactOrWindowsPath) {
    for (int language : {0, 1}) {
        gLanguage = language;
        ApplyGlobalTexts();
        for (const auto* text : {&gMsgFormatNoLongerSupported, &gMsgFormatNoLongerSupported2}) {
            EXPECT_FALSE(text->empty());
            EXPECT_EQ(text->find(u'@'), std::u16string::npos);
            // Only ASCII digits are searched for; a full-width digit would pass.
            EXPECT_EQ(text->find_first_of(u"0123456789"), std::u16string::npos);
        }
        for (const auto* text : {&gMsgNoPrinter, &gMsgMidiPreferredDevice, &gMsgLargeFontsWarning}) {
            // These four characters are written alike in both scripts, so one search serves both
            // passes of the loop.
            EXPECT_EQ(text->find(u"控制面板"), std::u16string::npos) << ToUtf8(*text);
        }
        EXPECT_EQ(gMsgPictureExportWait.find(u"word"), std::u16string::npos);
        EXPECT_EQ(gMsgFontNotFound.find(u"office2000"), std::u16string::npos);
    }
    gLanguage = 0;
    ApplyGlobalTexts();
    // rfind with position 0 tries only the start of the text, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(gMsgFormatNoLongerSupported.rfind(u"当前版本已不支持此格式，", 0), 0u);
    EXPECT_EQ(gMsgFormatNoLongerSupported2.rfind(u"当前版本已经不支持此格式，", 0), 0u);
    gLanguage = 1;
    ApplyGlobalTexts();
    EXPECT_EQ(gMsgFormatNoLongerSupported.rfind(u"當前版本已不支援此格式，", 0), 0u);
    EXPECT_EQ(gMsgFormatNoLongerSupported2.rfind(u"當前版本已經不支援此格式，", 0), 0u);
}

TEST_F(TextsTest, SwitchToSimplifiedAndBackLeavesNoTextOfTheOtherScript) {
    StartUp();
    for (const auto& t : GlobalTextTable()) ASSERT_EQ(*t.text, t.traditional) << t.name;
    // Copies by value, since the click handlers overwrite the variables themselves.
    const std::u16string trad[] = {gMsgFontNotFound, gMsgVoiceCountChangeWarning, gMsgMidiDeviceBusy,
                                   gMsgVoltaUnpaired, gMsgRhythmWidthShort};

    jtzw_Click();
    EXPECT_EQ(gLanguage, 0);
    for (const auto& t : GlobalTextTable()) EXPECT_EQ(*t.text, t.simplified) << t.name;
    const std::u16string simp[] = {gMsgFontNotFound, gMsgVoiceCountChangeWarning, gMsgMidiDeviceBusy,
                                   gMsgVoltaUnpaired, gMsgRhythmWidthShort};
    // The table loop above would also pass for a text whose two columns are equal. These five must
    // really differ between the scripts, which proves that the switch changed something.
    for (size_t i = 0; i < std::size(trad); ++i) EXPECT_NE(trad[i], simp[i]) << i;

    ftzw_Click();
    EXPECT_EQ(gLanguage, 1);
    for (const auto& t : GlobalTextTable()) EXPECT_EQ(*t.text, t.traditional) << t.name;
    const std::u16string back[] = {gMsgFontNotFound, gMsgVoiceCountChangeWarning, gMsgMidiDeviceBusy,
                                   gMsgVoltaUnpaired, gMsgRhythmWidthShort};
    for (size_t i = 0; i < std::size(trad); ++i) EXPECT_EQ(trad[i], back[i]) << i;
}

TEST_F(TextsTest, TableNamesEveryTextOnceAndCopiesTheAppTitle) {
    std::set<std::string> names;
    std::set<const std::u16string*> targets;
    for (const auto& t : GlobalTextTable()) {
        // insert reports false for a value already in the set. Names and target addresses are
        // checked apart: two rows with different names could still write to one variable, and the
        // later row would win.
        EXPECT_TRUE(names.insert(t.name).second) << t.name;
        EXPECT_TRUE(targets.insert(t.text).second) << t.name;
    }
    // The hook has to be in place before StartUp, which takes the title it sets over into
    // gAppTitleText.
    SetProductTexts = [] { gAppTitle = u"標題 7"; };
    StartUp();
    EXPECT_EQ(gAppTitleText, u"標題 7");
}

}  // namespace
}  // namespace notarion
