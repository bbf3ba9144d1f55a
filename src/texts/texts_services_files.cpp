#include "base/text.h"
#include "layout/layout_params.h"
#include "texts/texts_services.h"

namespace notarion {

std::u16string gAppTitleText;
std::u16string gMsgFileNameAsTitle = u"是否需要将文件名设置为曲名？";
std::u16string gTitleNameSync = u"取名同步";
std::u16string gMsgSaveFailedReadOnly =
    u"保存文件失败,您可能保存在了只读文件上，请用鼠标右键-属性-去掉只读属性，或者选择另存为保存在新的文件上。";
std::u16string gMsgUnsupportedNewerFormat =
    u"不支持的格式，文件可能是由更高版本的Notarion生成，本软件一般情况下对低版本文件提供兼容，您可以尝试更新到最新的版本。";
std::u16string gMsgScoreFileDamaged = u"文件已损坏或不完整，无法打开。当前乐谱没有改变。";
std::u16string gMsgForcedSyncDisabled = u"Notarion6.80以前版本的Notarion，已在随心设置中关闭强制同步功能";
std::u16string gMsgExtraEmptyRows =
    u"系统检测到您的乐曲可能包含了多余的空行，现在新版软件将可以自动清除多余行";
std::u16string gMsgClearYesNoChoice = u"选“是”清除,选“否”不清除";
std::u16string gMsgClearNoChoice = u"选“否”不清除";
std::u16string gMsgLyricsMayBeLost = u"歌词可能会丢失";
std::u16string gMsgLyricsLineBreakHint =
    u"请注意用回车换行输入多段歌词，且每行歌词不要在文本框中因为超长而自动换行";
std::u16string gMsgRecoveredFile = u"很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。";

std::u16string gMsgVoltaUnpaired(int32_t line) {
    return u"第" + NumberText(line) +
           u"行跳房子头没有配对的跳房子尾，可能导致演奏的不正确，您想自动修复吗？";
}

void ReplaceDefaultScoreFonts() {}
void UseUiFontForScoreTexts() {}

}  // namespace notarion
