/*
 * Supplies the texts of four windows around the on-screen keyboard as constant tables, one row for
 * each control and property. The accessors at the end return spans over them, and the inline
 * dispatchers in the header pass such a span with a resolver to ApplyWindowTexts, which works in
 * the script of gLanguage. The tables themselves hold no state, so a window can be filled again
 * after the script changes by running its dispatcher once more.
 */
#include "texts/keyboard_captions.h"

namespace notarion {

namespace {

using P = CaptionProperty;

// Rows with the same control name differ by index, and the indexes may have gaps: Label1 runs from
// 0 to 6 and then has 11. For BZSZ the index is one less than the beats named, so index 2 reads
// 3/4. The numbers in zdycp2 and zdycp run against their names: zdycp2 shows 3 and zdycp shows 4.
// Some actions occur twice, as 乐曲存盘 on Command1 and spaced out on GQCP, so a change of wording has
// to reach both rows. The traditional column is not a plain character conversion: 存盘 becomes 存檔.
constexpr CaptionEntry kFormDzq[] = {
    {u"FORMDZQ", u"", -1, {}, P::Caption, u"超级电子琴", u"超級電子琴"},
    {u"FORMDZQ", u"Command1", -1, {}, P::Caption, u"乐曲存盘", u"樂曲存檔"},
    {u"FORMDZQ", u"Command2", -1, {}, P::Caption, u"转换乐谱", u"轉換樂譜"},
    {u"FORMDZQ", u"Command4", -1, {}, P::Caption, u"调入旧曲", u"調入舊曲"},
    {u"FORMDZQ", u"Command5", -1, {}, P::Caption, u"清除余音", u"清除餘音"},
    {u"FORMDZQ", u"Command6", -1, {}, P::Caption, u"乐曲重奏", u"樂曲重奏"},
    {u"FORMDZQ", u"Command7", -1, {}, P::Caption, u"伴奏关闭", u"伴奏關閉"},
    {u"FORMDZQ", u"Command9", -1, {}, P::Caption, u"退出演奏", u"退出演奏"},
    {u"FORMDZQ", u"Label1", 0, {}, P::Caption, u"音色选择", u"音色選擇"},
    {u"FORMDZQ", u"Label1", 1, {}, P::Caption, u"音高选择", u"音高選擇"},
    {u"FORMDZQ", u"Label1", 2, {}, P::Caption, u"音调选择", u"音調選擇"},
    {u"FORMDZQ", u"Label1", 3, {}, P::Caption, u"键盘方式", u"鍵盤方式"},
    {u"FORMDZQ", u"Label1", 4, {}, P::Caption, u"伴奏节拍", u"伴奏節拍"},
    {u"FORMDZQ", u"Label1", 5, {}, P::Caption, u"均衡调节", u"均衡調節"},
    {u"FORMDZQ", u"Label1", 6, {}, P::Caption, u"音量选择", u"音量選擇"},
    {u"FORMDZQ", u"Label1", 11, {}, P::Caption, u"速度选择", u"速度選擇"},
    {u"FORMDZQ", u"A1", -1, {}, P::Caption, u"辅 助 功 能", u"輔 助 功 能"},
    {u"FORMDZQ", u"CXJL", -1, {}, P::Caption, u"重 新 记 录", u"重 新 記 錄"},
    {u"FORMDZQ", u"HYJQ", -1, {}, P::Caption, u"调 入 旧 曲", u"調 入 舊 曲"},
    {u"FORMDZQ", u"GQCP", -1, {}, P::Caption, u"乐 曲 存 盘", u"樂 曲 存 檔"},
    {u"FORMDZQ", u"CXWJDZQ", -1, {}, P::Caption, u"存 新 文 件", u"存 新 文 件"},
    {u"FORMDZQ", u"ZHWXP", -1, {}, P::Caption, u"转 换 简 谱", u"轉 換 簡 譜"},
    {u"FORMDZQ", u"zjqmdzq", -1, {}, P::Caption, u"最 近 曲 目", u"最 近 曲 目"},
    {u"FORMDZQ", u"kbdzq", 0, {}, P::Caption, u"空白", u"空白"},
    {u"FORMDZQ", u"kbdzq", 1, {}, P::Caption, u"空白", u"空白"},
    {u"FORMDZQ", u"kbdzq", 2, {}, P::Caption, u"空白", u"空白"},
    {u"FORMDZQ", u"kbdzq", 3, {}, P::Caption, u"空白", u"空白"},
    {u"FORMDZQ", u"kbdzq", 4, {}, P::Caption, u"空白", u"空白"},
    {u"FORMDZQ", u"TCXTDZQ", -1, {}, P::Caption, u"回 主 系 统", u"回 主 系 統"},
    {u"FORMDZQ", u"A2", -1, {}, P::Caption, u"配 置 系 统", u"配 置 系 統"},
    {u"FORMDZQ", u"ZDYJP", -1, {}, P::Caption, u"自 定 键 盘", u"自 定 鍵 盤"},
    {u"FORMDZQ", u"zdycp2", -1, {}, P::Caption, u"自定存盘  3", u"自定存檔  3"},
    {u"FORMDZQ", u"zdycp", -1, {}, P::Caption, u"自定存盘  4", u"自定存檔  4"},
    {u"FORMDZQ", u"BJYSDZ", -1, {}, P::Caption, u"背 景 颜 色", u"背 景 顏 色"},
    {u"FORMDZQ", u"QMSZ", -1, {}, P::Caption, u"琴 面 设 置", u"琴 面 設 置"},
    {u"FORMDZQ", u"xxtssz", -1, {}, P::Caption, u"高 级 设 置", u"高 級 設 置"},
    {u"FORMDZQ", u"BZSZ", 0, {}, P::Caption, u"单 拍子伴奏设置", u"單 拍子伴奏設定"},
    {u"FORMDZQ", u"BZSZ", 1, {}, P::Caption, u"2/4拍子伴奏设置", u"2/4拍子伴奏設定"},
    {u"FORMDZQ", u"BZSZ", 2, {}, P::Caption, u"3/4拍子伴奏设置", u"3/4拍子伴奏設定"},
    {u"FORMDZQ", u"BZSZ", 3, {}, P::Caption, u"4/4拍子伴奏设置", u"4/4拍子伴奏設定"},
    {u"FORMDZQ", u"YZSBZLD", -1, {}, P::Caption, u" 演奏随伴奏力度", u" 演奏隨伴奏力度"},
    {u"FORMDZQ", u"YZFS", -1, {}, P::Caption, u"发 音 方 式", u"發 音 方 式"},
    {u"FORMDZQ", u"FS0", -1, {}, P::Caption, u"方式 0", u"方式 0"},
    {u"FORMDZQ", u"FS1", -1, {}, P::Caption, u"方式 1", u"方式 1"},
    {u"FORMDZQ", u"YDyd", -1, {}, P::Caption, u"恢 复 预 定", u"恢 復 預 定"},
    {u"FORMDZQ", u"BCSZ", -1, {}, P::Caption, u"保 存 设 置", u"保 存 設 置"},
    {u"FORMDZQ", u"BZXX", -1, {}, P::Caption, u"帮 助 信 息", u"幫 助 信 息"},
};

// The label spells 单 拍 子 with blanks, while the matching BZSZ row of the keyboard table writes 单
// 拍子; the two are separate strings and do not follow each other.
constexpr CaptionEntry kForm7[] = {
    {u"Form7", u"", -1, {}, P::Caption, u"伴奏节拍设置", u"伴奏節拍設定"},
    {u"Form7", u"Label2", -1, {}, P::Caption, u"单 拍 子", u"單 拍 子"},
};

// Three panel texts end in the number 1, so the number is part of the caption: writing the table
// shows 1 there, and code that shows another value has to write it afterwards.
constexpr CaptionEntry kForm4[] = {
    {u"Form4", u"", -1, {}, P::Caption, u"简谱转换设置", u"簡譜轉換設定"},
    {u"Form4", u"SSPanel2", -1, {}, P::Caption, u"第几声部 1", u"第幾聲部 1"},
    {u"Form4", u"SSPanel5", -1, {}, P::Caption, u"声部数目 1", u"聲部數目 1"},
    {u"Form4", u"SSPanel7", -1, {}, P::Caption, u"指定连接点", u"指定連接點"},
    {u"Form4", u"SSPanel8", -1, {}, P::Caption, u"转换空隔 1", u"轉換空隔 1"},
    {u"Form4", u"Command1", -1, {}, P::Caption, u"开 始 转 换", u"開 始 轉 換"},
    {u"Form4", u"qca12", -1, {}, P::Caption, u"选择调性", u"選擇調性"},
};

// The title and SSCommand4 carry the same words, but only the button spaces them out, so renaming
// the window means editing both rows in both scripts.
constexpr CaptionEntry kForm2[] = {
    {u"Form2", u"", -1, {}, P::Caption, u"快乐点歌台", u"快樂點歌台"},
    {u"Form2", u"SSCommand1", -1, {}, P::Caption, u"退出", u"退出"},
    {u"Form2", u"SSCommand4", -1, {}, P::Caption, u"快 乐 点 歌 台", u"快 樂 點 歌 台"},
    {u"Form2", u"SSCommand5", -1, {}, P::Caption, u"循环", u"循環"},
};

}  // namespace

// Each span takes its length from its array, so a new row is picked up here without a count to
// maintain.
std::span<const CaptionEntry> FormDzqCaptions() { return kFormDzq; }
std::span<const CaptionEntry> Form7Captions() { return kForm7; }
std::span<const CaptionEntry> Form4Captions() { return kForm4; }
std::span<const CaptionEntry> Form2Captions() { return kForm2; }

}  // namespace notarion
