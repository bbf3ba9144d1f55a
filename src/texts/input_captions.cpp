/*
 * Holds the texts of five input dialogs as constant rows and hands each table out as a read-only
 * span. A row ties a dialog, a control and an index to the property to write, then gives the
 * simplified and the traditional text. Choosing the script and writing to controls is left to
 * whoever receives the span.
 */
#include "texts/input_captions.h"

namespace notarion {

namespace {

using P = CaptionProperty;

// The first column stays 设置跳转 in both scripts; the title shown as 設定跳轉 comes from the last column
// alone.
constexpr CaptionEntry kJumpSetting[] = {
    {u"设置跳转", u"", -1, {}, P::Caption, u"设置跳转", u"設定跳轉"},
    {u"设置跳转", u"Command2", -1, {}, P::Caption, u"确 定", u"確 定"},
};

// Label1 occurs three times, so only the index 0, 1 or 2 tells its rows apart. Text1 and Text2 go
// through P::Text, and their full-width colon is part of the text.
constexpr CaptionEntry kSezi2[] = {
    {u"Sezi2", u"", -1, {}, P::Caption, u"设置作曲、作词", u"設定作曲、作詞"},
    {u"Sezi2", u"Label1", 0, {}, P::Caption, u"作曲", u"作曲"},
    {u"Sezi2", u"Label1", 1, {}, P::Caption, u"作词", u"作詞"},
    {u"Sezi2", u"Label1", 2, {}, P::Caption, u"曲名", u"曲名"},
    {u"Sezi2", u"Command1", -1, {}, P::Caption, u"确定", u"確定"},
    {u"Sezi2", u"Command2", -1, {}, P::Caption, u"取消", u"取消"},
    {u"Sezi2", u"Text1", -1, {}, P::Text, u"作曲：", u"作曲："},
    {u"Sezi2", u"Text2", -1, {}, P::Text, u"作词：", u"作詞："},
};

// Command10 to Command12 share the text 清除, so tell rows apart by control name, not by caption.
constexpr CaptionEntry kForm9[] = {
    {u"Form9", u"", -1, {}, P::Caption, u"添加倚音", u"添加倚音"},
    {u"Form9", u"Command1", -1, {}, P::Caption, u"输入第一音", u"輸入第一音"},
    {u"Form9", u"Command2", -1, {}, P::Caption, u"输入第二音", u"輸入第二音"},
    {u"Form9", u"Command3", -1, {}, P::Caption, u"清除一二音", u"清除一二音"},
    {u"Form9", u"Command4", -1, {}, P::Caption, u"清除第二音", u"清除第二音"},
    {u"Form9", u"Command5", -1, {}, P::Caption, u"确 定", u"確 定"},
    {u"Form9", u"Command6", -1, {}, P::Caption, u"取 消", u"取 消"},
    {u"Form9", u"Command10", -1, {}, P::Caption, u"清除", u"清除"},
    {u"Form9", u"Command11", -1, {}, P::Caption, u"清除", u"清除"},
    {u"Form9", u"Command12", -1, {}, P::Caption, u"清除", u"清除"},
    {u"Form9", u"Command13", -1, {}, P::Caption, u"前倚音", u"前倚音"},
    {u"Form9", u"Command14", -1, {}, P::Caption, u"后倚音", u"後倚音"},
    {u"Form9", u"Command15", -1, {}, P::Caption, u"清除第三音", u"清除第三音"},
    {u"Form9", u"Command16", -1, {}, P::Caption, u"输入第三音", u"輸入第三音"},
    {u"Form9", u"Command17", -1, {}, P::Caption, u"清除第四音", u"清除第四音"},
    {u"Form9", u"Command18", -1, {}, P::Caption, u"输入第四音", u"輸入第四音"},
};

constexpr CaptionEntry kForm8[] = {
    {u"Form8", u"", -1, {}, P::Caption, u"选择调性", u"選擇調性"},
    {u"Form8", u"Command2", -1, {}, P::Caption, u"确   定", u"確   定"},
};

constexpr CaptionEntry kForm10[] = {
    {u"Form10", u"", -1, {}, P::Caption, u"请输入文本", u"請輸入文本"},
    {u"Form10", u"Command1", -1, {}, P::Caption, u"确  定", u"確  定"},
    {u"Form10", u"Command2", -1, {}, P::Caption, u"字体设置", u"字體設定"},
};

}  // namespace

// The arrays have static storage, so a span stays valid for the whole run, and its length follows
// the array when rows are added.
std::span<const CaptionEntry> JumpSettingCaptions() { return kJumpSetting; }
std::span<const CaptionEntry> Sezi2Captions() { return kSezi2; }
std::span<const CaptionEntry> Form9Captions() { return kForm9; }
std::span<const CaptionEntry> Form8Captions() { return kForm8; }
std::span<const CaptionEntry> Form10Captions() { return kForm10; }

}  // namespace notarion
