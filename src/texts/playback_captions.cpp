/*
 * Supplies the caption tables of the playback and MIDI dialogs. An entry names a window, a
 * control, an index or -1, a property, and the text in simplified and then traditional characters.
 * Tables made only of literals are constant arrays; those with numbered voice labels or instrument
 * names are built on the first call of their accessor and then kept. Texts composed while building
 * go through Keep, which must own them for as long as the tables hold views of them.
 */
#include "texts/playback_captions.h"

#include <deque>
#include <string>
#include <vector>

#include "texts/instrument_names.h"

namespace notarion {

namespace {

using P = CaptionProperty;

// Texts built at run time ("声部 1" ...) live here for the life of the program.
std::deque<std::u16string>& BuiltTexts() {
    // A deque leaves its elements in place when it grows at the end, so views handed out earlier
    // stay valid; a vector would move short strings together with their characters. It is created
    // while the first table is being built, so it is also destroyed after that table.
    static std::deque<std::u16string> texts;
    return texts;
}
// Stores the text first and takes the view from the stored copy, because a view of the parameter
// would dangle on return. Equal texts are stored again: the voice labels of 音色标记 and Form3 are
// kept twice.
std::u16string_view Keep(std::u16string text) {
    BuiltTexts().push_back(std::move(text));
    return BuiltTexts().back();
}
std::u16string Number(int n) {
    std::u16string s;
    // to_string yields only ASCII digits and a minus sign, so widening each char gives the right
    // UTF-16 unit.
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
}

// Labels 0 to 15 of a voice-label array: "声部" / "聲部", a blank and the voice number.
void AddVoiceLabels(std::vector<CaptionEntry>& t, std::u16string_view window) {
    // The index counts from 0 and the shown number from 1: n = 0 gives "声部 1", n = 15 gives "声部
    // 16".
    for (int n = 0; n < 16; ++n)
        t.push_back({window, u"Label1", n, {}, P::Caption, Keep(u"声部 " + Number(n + 1)),
                     Keep(u"聲部 " + Number(n + 1))});
}

std::vector<CaptionEntry> BuildInstrumentMark() {
    constexpr std::u16string_view w = u"音色标记";
    std::vector<CaptionEntry> t;
    // The title the dialog's controls describe, in both scripts.
    t.push_back({w, {}, -1, {}, P::Caption, u"设置音色标记", u"設定音色標記"});
    AddVoiceLabels(t, w);
    t.push_back({w, u"Command1", -1, {}, P::Caption, u"确定", u"確定"});
    return t;
}

std::vector<CaptionEntry> BuildForm3() {
    constexpr std::u16string_view w = u"Form3";
    std::vector<CaptionEntry> t;
    t.push_back({w, {}, -1, {}, P::Caption, u"设置立体声", u"設定立體聲"});
    t.push_back({w, u"Command1", -1, {}, P::Caption, u"确 定", u"確 定"});
    t.push_back({w, u"Command2", -1, {}, P::Caption, u"取 消", u"取 消"});
    AddVoiceLabels(t, w);
    return t;
}

std::vector<CaptionEntry> BuildOpenDlg() {
    constexpr std::u16string_view w = u"OpenDlg";
    std::vector<CaptionEntry> t = {
        {w, {}, -1, {}, P::Caption, u"设   置  与  信  息", u"設   置  與  信  息"},
        {w, u"Check4", -1, {}, P::Caption, u"同音组小节线不相连", u"同音組小節線不相連"},
        {w, u"Command7", -1, {}, P::Caption, u"向右", u"向右"},
        {w, u"Command6", 0, {}, P::Caption, u"向左", u"向左"},
        {w, u"Command5", -1, {}, P::Caption, u"清除", u"清除"},
        {w, u"Command3", -1, {}, P::Caption, u"生效", u"生效"},
    };
    // Six entries for each of the 16 voices, 96 in all: three font names, then three captions.
    for (int i = 0; i < 16; ++i) {
        for (const char16_t* control : {u"SSOption1", u"SSPanel3", u"SSPanel1"})
            t.push_back({w, control, i, {}, P::FontName, u"黑体", kInterfaceFontText});
        // The number is the index itself, from "声部 0" to "声部 15", so AddVoiceLabels, which adds
        // one, does not fit here.
        t.push_back({w, u"SSOption1", i, {}, P::Caption, Keep(u"声部 " + Number(i)),
                     Keep(u"聲部 " + Number(i))});
        t.push_back({w, u"SSPanel3", i, {}, P::Caption, u"演奏方式0", u"演奏方式0"});
        // The list below gives element 0 this caption again with the same text, so the order of
        // the two does not matter.
        t.push_back({w, u"SSPanel1", i, {}, P::Caption, u"打击乐器", u"打擊樂器"});
    }
    const CaptionEntry rest[] = {
        {w, u"Command2", -1, {}, P::Caption, u"消除余音", u"消除餘音"},
        {w, u"Command1", -1, {}, P::Caption, u"返回主系统", u"返回主系統"},
        {w, u"SSPanel4", 3, {}, P::Caption, u"声    部    设     置", u"聲    部    設     置"},
        {w, u"SSPanel4", 2, {}, P::Caption, u"作 用 到 小 节", u"作 用 到 小 節"},
        {w, u"SSPanel4", 1, {}, P::Caption, u"声 部 音 量", u"聲 部 音 量"},
        {w, u"SSPanel4", 0, {}, P::Caption, u"节 拍 强 度", u"節 拍 強 度"},
        {w, u"SSPanel1", 0, {}, P::Caption, u"打击乐器", u"打擊樂器"},
        {w, u"Label18", 0, {}, P::Caption, u"乐器分组一", u"樂器分組一"},
        {w, u"Label16", 0, {}, P::Caption, u"钢琴类连谱", u"鋼琴類連譜"},
        {w, u"Label20", 0, {}, P::Caption, u"乐器分组二", u"樂器分組二"},
        {w, u"Label20", 1, {}, P::Caption, u"乐器分组二", u"樂器分組二"},
        {w, u"Label16", 1, {}, P::Caption, u"钢琴类连谱", u"鋼琴類連譜"},
        {w, u"Label18", 1, {}, P::Caption, u"乐器分组一", u"樂器分組一"},
        {w, u"Label5", -1, {}, P::Caption, u"节拍", u"節拍"},
        {w, u"Label4", -1, {}, P::Caption, u"节拍", u"節拍"},
        {w, u"Label3", -1, {}, P::Caption, u"高度", u"高度"},
        {w, u"Label2", -1, {}, P::Caption, u"音量", u"音量"},
        {w, u"Label1", -1, {}, P::Caption, u"速度", u"速度"},
    };
    // The array ends with this function; the vector takes copies, whose views point at literals.
    t.insert(t.end(), std::begin(rest), std::end(rest));
    // Argument 0 asks for the simplified names and 1 for the traditional, matching the order of an
    // entry's last two texts.
    const auto& melodicS = MelodicInstrumentNames(0);
    const auto& melodicT = MelodicInstrumentNames(1);
    // Stops at the shorter list, so neither is read past its end: with 128 and 120 names, rows 0
    // to 119 would get entries.
    for (size_t n = 0; n < melodicS.size() && n < melodicT.size(); ++n)
        t.push_back({w, u"List1", static_cast<int>(n), {}, P::Text, melodicS[n], melodicT[n]});
    const auto& drumS = DrumKitNames(0);
    const auto& drumT = DrumKitNames(1);
    for (size_t k = 0; k < drumS.size() && k < drumT.size(); ++k)
        t.push_back({w, u"List2", static_cast<int>(k), {}, P::Text, drumS[k], drumT[k]});
    const CaptionEntry menu[] = {
        {w, u"tcsbsdcj", -1, {}, P::Caption, u"弹出声部设定菜单", u"彈出聲部設定菜單"},
        {w, u"jp", -1, {}, P::Caption, u"简谱", u"簡譜"},
        {w, u"jjzp", -1, {}, P::Caption, u"简鼓谱", u"簡鼓譜"},
        {w, u"jgp", -1, {}, P::Caption, u"简节奏谱", u"簡節奏譜"},
        {w, u"lgp", -1, {}, P::Caption, u"简老版鼓谱", u"簡老版鼓譜"},
        {w, u"wxp", -1, {}, P::Caption, u"五线谱", u"五線譜"},
        {w, u"wxpgp", -1, {}, P::Caption, u"五线谱鼓谱", u"五線譜鼓譜"},
        {w, u"lxp", -1, {}, P::Caption, u"六线谱", u"六線譜"},
        {w, u"Check5", -1, {}, P::Caption, u"显示连谱线", u"顯示連譜線"},
    };
    t.insert(t.end(), std::begin(menu), std::end(menu));
    return t;
}

constexpr CaptionEntry kFrmDevCap[] = {
    {u"frmDevCap", {}, -1, {}, P::Caption, u"MIDI输入设备选择", u"MIDI輸入設備選擇"},
    {u"frmDevCap", u"cmdOK", -1, {}, P::Caption, u"确定", u"確定"},
};

// The window key has midi in small letters while its title shows MIDI, so the key must not be
// changed along with the title.
constexpr CaptionEntry kMidiImportOptions[] = {
    {u"选择midi特性", {}, -1, {}, P::Caption, u"选择MIDI特性", u"選擇MIDI特性"},
    {u"选择midi特性", u"Label1", -1, {}, P::Caption, u"选择调性", u"選擇調性"},
    {u"选择midi特性", u"Label2", -1, {}, P::Caption, u"选择节拍", u"選擇節拍"},
    {u"选择midi特性", u"Label3", -1, {}, P::Caption, u"选择速度", u"選擇速度"},
    {u"选择midi特性", u"Label8", -1, {}, P::Caption, u"起始拍", u"起始拍"},
    {u"选择midi特性", u"Command1", -1, {}, P::Caption, u"开始读取", u"開始讀取"},
    {u"选择midi特性", u"Combo1", -1, {}, P::Text, u"缺省", u"缺省"},
    {u"选择midi特性", u"Combo2", -1, {}, P::Text, u"缺省", u"缺省"},
    {u"选择midi特性", u"Combo3", -1, {}, P::Text, u"缺省", u"缺省"},
    {u"选择midi特性", u"Combo4", -1, {}, P::Text, u"缺省", u"缺省"},
};

// Label1 is an array told apart by index 0 to 2; the other controls stand alone with -1.
constexpr CaptionEntry kFormbanquan[] = {
    {u"Formbanquan", {}, -1, {}, P::Caption, u"转换MIDI", u"轉換MIDI"},
    {u"Formbanquan", u"Label1", 0, {}, P::Caption, u"请输入您的版权信息", u"請輸入您的版權信息"},
    {u"Formbanquan", u"Label1", 1, {}, P::Caption, u"请为您的作品取名", u"請為您的作品取名"},
    {u"Formbanquan", u"Label1", 2, {}, P::Caption, u"请输入附加信息", u"請輸入附加信息"},
    {u"Formbanquan", u"Command1", -1, {}, P::Caption, u"确 定", u"確 定"},
    {u"Formbanquan", u"Command2", -1, {}, P::Caption, u"取 消", u"取 消"},
    {u"Formbanquan", u"Command3", -1, {}, P::Caption, u"设置立体声", u"設定立體聲"},
};

constexpr CaptionEntry kForm6[] = {
    {u"form6", {}, -1, {}, P::Caption, u"精心调节", u"精心調節"},
    {u"form6", u"Command1", -1, {}, P::Caption, u"重音记号调整", u"重音記號調整"},
};

}  // namespace

// The arrays have static storage, so these spans stay valid for the whole run.
std::span<const CaptionEntry> FrmDevCapCaptions() { return kFrmDevCap; }
std::span<const CaptionEntry> MidiImportOptionsCaptions() { return kMidiImportOptions; }
std::span<const CaptionEntry> FormbanquanCaptions() { return kFormbanquan; }
std::span<const CaptionEntry> Form6Captions() { return kForm6; }

std::span<const CaptionEntry> InstrumentMarkDialogCaptions() {
    // Built once, on the first call, even if threads arrive together; it is not changed after
    // that, so spans handed out earlier stay valid.
    static const std::vector<CaptionEntry> table = BuildInstrumentMark();
    return table;
}
std::span<const CaptionEntry> Form3Captions() {
    static const std::vector<CaptionEntry> table = BuildForm3();
    return table;
}
std::span<const CaptionEntry> OpenDlgCaptions() {
    static const std::vector<CaptionEntry> table = BuildOpenDlg();
    return table;
}

}  // namespace notarion
