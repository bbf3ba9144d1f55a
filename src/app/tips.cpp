/*
 * Holds the tip texts and the contents of the tip, About and news windows, kept as plain values
 * such as captions and label texts. There are two separate sets of tips: gTipTexts takes the
 * built-in tips and the fetched news, while TipWindow reads its own list from a text file.
 * gLanguage picks the script, with 0 for simplified and 1 for traditional, so it has to be settled
 * before the texts are set. TipWindow::Form_Load may itself change it for the whole program.
 */
#include "app/tips.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

#include "app/main_window_timers.h"
#include "app/settings_store.h"
#include "base/codec.h"
#include "model/score_helpers.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"
#include "platform/regular_file.h"

namespace notarion {

// The length of entry 0 sets the ticker's round limit, so code that replaces that entry has to set
// the limit again.
std::array<std::u16string, kTipTextCount> gTipTexts;
AboutBox frmAbout;

namespace {

constexpr std::u16string_view kBuiltInTips[kBuiltInTipCount] = {
    u"欢迎您使用本软件。当您有疑问的时候，按F1键可以获得最热心的对照帮助。您可以在系统的顺心选项菜单的活动介绍里选择停止中止此功能。感谢您的使用！有疑难请EMAIL我，我将在最短的时间内给您满意的答复。",
    u"本系统的谱号与音符实行分区制，谱号在左边五个音符的位置以内，音符在其外，如果互相颠倒则可能产生一些错误，如升降号的作用域紊乱。",
    u"点歌台的自定义金盘，每张最多储存500首乐曲。",
    u"由于本系统的主创作系统可以调节背景颜色，增加背景画面。所以，为了美化界面，有必要多多利用这些功能。一般而言，明亮的或淡雅的画面最适合，太暗淡或颜色太深的不行。",
    u"主系统的页数无限，可是您的内存是有限的，因此请注意协调。",
    u"点歌台的中隐藏了几个特别的功能，那可是特别的礼物。",
    u"９９８是一个吉祥号码，在本系统的某处敲９９８可能有意外的惊喜。",
    u"块复制最大容量是32行复制时如果超过最大行，可能产生丢失。请自己维护。",
    u"不支持同一声部中写两声部，请拆开来写。",
    u"保护模式选项关闭后，您可以得到更多的自由，如系统不再会自动检察音符是否在前五位以内的谱号区。当然，调节好后再打开之不会影响已经调节好的部分。",
    u"有些状态是不保存的，每次启动都得调节。",
    u"由于美观的原因与按钮数目的限制，主系统的演奏(ＰＬＡＹ)与停止功能共用一个按钮，又由于改变按钮形状涉及很多操作，可能影响系统速度,所以，在优化速度选项打开时不会改变其形状。如果优化内存选项打开则可改变其形状。",
    u"当编辑大文件时，即使是空白的大文件，但您的规划很大，即最大页设置太大时，从演奏开始到停止可能会花费一点时间，可以使用停止键停止（与演奏键共用一按钮）。",
    u"主窗口选择图形时选ＣＡＮＣＥＬ可以消除窗口背景。",
    u"点歌台中使用右键拖放乐曲到金磁盘中。",
    u"要在点歌台中删除乐曲，使用右键把乐曲拖放到点歌台的招牌快乐点歌台那几个字上即可。",
    u"对于一般符号最好用相同的符号覆盖后双击进行消除。",
    u"灵活利用升高八度降低八度功能，可以免于缺少音符，甚至可以合并一些声部。",
    u"对于高级用户，可以利用复制功能1和复制功能2，合并不同的乐曲，第一种方式可合并相同声部的乐曲，第二种方式甚至可以合并各曲子的不同声部。如可以把曲子二的第四声部复制到第一曲的第八声部。",
    u"单轨调试，也许有人会说本软件根本没有单轨调试功能 ，因为他们找了半天还是没有此按钮，菜单之类，其实只需在调试时把其它各声部的声音在随心设置中设为零，就可以单演奏一个声部了。可以把速度调慢进行精密调试。",
    u"发挥鼠标潜能，本系统把鼠标的功能作了最大的发挥，即使这样花费了许多工作日，主系统中，单击加入音符，双击清除当前音符，鼠标右键改变音符时值，左键按后不放开移动再按右键可以同时调节音高和长短。",
    u"小节线只有通过删除方式1才能删除。",
    u"顺心选项菜单的恢复预定功能对初学者是非常有用的，它可以恢复一些预定义调整量，如果系统紊乱了，点击此处大多会药到病除。但是您当前编辑的乐曲的有些设置可能不得不重新调节。",
    u"小窍门: 系统的可心工具菜单的第二栏的五个快捷键取自菜单名称的第三个汉字如 “参考标尺” ＣＴＲＬ ＋ Ｂ的“Ｂ”就是“标”的声母。",
    u"升高八度记号可以将流程下面（后面）的所有音符的音高升高八度。请注意升高八度记号与降低八度记号都将影响同声部中它后面（下面）的所有音符，因此，如果要还原，必须两者配合使用，否则后面的音符将不会正确演奏。",
    u"系统插入删除的多少的快捷键的记忆规律是“ＣＴＲＬ”＋其韵母，如“１”一〉“ＹＩ”即“ＣＴＲＬ”＋“Ｉ”",
    u"请注意：本系统的设置中，有一项参考提示选项，打开它时一些符号可能会怪怪的，其实这就是参考提示，因为系统有许多符号如音值组合，延音线，圆滑线32567连音等等，并不容易轻易看出差别所在，有时可能会删除了头留下了尾，或者相反。此功能可以将它们显示出来 。这样可以控制一些稀奇古怪的问题。关于这些隐含符号的并不复杂的规律请参阅具体的章节。",
    u"可以配合ＵＮＤＯ……ＲＥＤＯ功能使用半自动连线功能。假如那样标记了错误的音符的话。",
    u"如果有些音符超过了五线谱五线的上下范围，请使用ＣＴＲＬ＋Ｘ调出扩充的线条，再按一次消失之，也可在可心工具菜单中选择扩充线条功能。",
    u"关于修改，最好点取同样的音符，在被修改的音符上双击就OK！",
    u"关于连线的问题：连线的时候，如3连音，点取连线按钮后在需要连的最前面的一个音符的前一格点一下，最后面的一个音符的后面一格点一下，系统将自动连线。",
    u"要减少总页数吗？在共xx行那里点点试验一下！",
    u"感谢您使用Notarion简谱版。",
};

constexpr int kTipForEntry37 = 27;

std::mt19937& RandomEngine() {
    // The fixed seed gives the same sequence in each run until SeedRandomFromClock is called.
    static std::mt19937 engine(12345u);
    return engine;
}

double EngineRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(RandomEngine()); }

// Product texts. The version is the score file format the program writes.
constexpr std::u16string_view kTitleSimplified = u"Notarion 简线谱 7.2";
constexpr std::u16string_view kTitleTraditional = u"Notarion 簡線譜 7.2";

}  // namespace

// Can be replaced, for example to make the choice of tip predictable. A replacement must return
// values from 0 up to but not including 1, because ShowRandomTip scales the result to an index.
std::function<double()> gRandom = &EngineRandom;

void SeedRandomFromClock() {
    // The cast keeps the low 32 bits of the tick count, the part that changes fastest.
    RandomEngine().seed(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
}

std::u16string_view BuiltInTip(int index) {
    return index >= 0 && index < kBuiltInTipCount ? kBuiltInTips[index] : std::u16string_view();
}

void LoadTipsAndTicker() {
    for (int i = 0; i < kBuiltInTipCount; ++i) gTipTexts[static_cast<size_t>(i)] = kBuiltInTips[i];
    // Counted in UTF-16 units, not bytes.
    gTickerRoundLimit = static_cast<int32_t>(gTipTexts[0].size());
    // Must follow the loop, which fills the entry copied here.
    gTipTexts[37] = gTipTexts[kTipForEntry37];
}

void ResetTips() { gTipTexts.fill(std::u16string()); }

// Splits the text at semicolons and stores the pieces from entry 0 up, returning how many were
// stored. A piece counts only when a semicolon ends it: "ab;c;d" stores "ab" and "c", drops "d"
// and returns 2. Entries beyond the stored ones keep their old text.
int32_t ApplyNewsText(std::u16string_view text) {
    int32_t stored = 0;
    size_t start = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != u';') continue;
        gTipTexts[static_cast<size_t>(stored)] = std::u16string(text.substr(start, pos - start));
        ++stored;
        // Checked after each store, so the next index cannot run past the table.
        if (stored >= kTipTextCount) return stored;
        start = pos + 1;
        // Reached only after a stored piece, so a text without a semicolon leaves the ticker
        // switch as it was.
        gTickerOn = 1;
    }
    gTickerRoundLimit = static_cast<int32_t>(gTipTexts[0].size());
    return stored;
}

std::u16string NewsAddress() {
    std::u16string address;
    // Any nonzero gLanguage reads the traditional entry. An empty address makes FetchNews return
    // without a request.
    ReadRegistryValue(SettingsRoot::CurrentUser, u"News",
                      gLanguage != 0 ? u"Traditional" : u"Simplified", address);
    return address;
}

std::filesystem::path TipFolder() { return ResourceDir(); }

namespace {
constexpr std::u16string_view kTipSettingKey = u"notarion\\Options";
constexpr std::u16string_view kTipSettingName = u"在启动时显示提示";
}  // namespace

bool ShowTipsAtStartup() {
    std::u16string value;
    // A setting that cannot be read means yes, and so does any stored value other than exactly
    // "0".
    if (!ReadRegistryValue(SettingsRoot::CurrentUser, kTipSettingKey, kTipSettingName, value))
        return true;
    return value != u"0";
}

void TipWindow::多語言支持() {
    if (gLanguage == 0) {
        captions[u""] = u"日积月累";
        captions[u"chkLoadTipsAtStartup"] = u"在启动时显示提示(&S)";
        captions[u"cmdNextTip"] = u"下一条提示(&N)";
        captions[u"Label1"] = u"您知道吗...";
        captions[u"cmdOK"] = u"确定";
    } else if (gLanguage == 1) {
        captions[u""] = u"日積月累";
        captions[u"chkLoadTipsAtStartup"] = u"在啟動時顯示提示(&S)";
        captions[u"cmdNextTip"] = u"下一條提示(&N)";
        captions[u"Label1"] = u"您知道嗎...";
        captions[u"cmdOK"] = u"確定";
    }
}

void TipWindow::Form_Load() {
    // This sets the script of the whole program, not just of this window. It comes first because
    // the file name and the captions below both depend on it.
    if (GetSystemLanguageCode() == 2) gLanguage = 1;
    // The tips come in the interface's script, whether a traditional system or the score's own
    // script flag chose it, so the window never mixes the two scripts.
    const std::string file = gLanguage == 1 ? "TIPOFDAYFT.TXT" : "TIPOFDAY.TXT";
    多語言支持();
    // The captions are already set here, so a window opened with tips off still has its texts.
    if (!ShowTipsAtStartup()) return;
    chkLoadTipsAtStartup = true;
    // Stores "1", so a setting that was absent until now is written out.
    chkLoadTipsAtStartup_Click();
    // Has to come before LoadTips, which draws the first random tip itself.
    SeedRandomFromClock();
    if (!LoadTips(FindFileNoCase(TipFolder(), file))) {
        // Widening byte by byte works because both file names are plain ASCII.
        const std::u16string name(file.begin(), file.end());
        if (gLanguage == 0) {
            lblTipText = u"文件 " + name + u" 没有被找到吗? \r\n\r\n创建文本文件名为 " + name +
                         u" 使用记事本每行写一条提示。 然后将它存放在应用程序所在的目录 ";
        } else if (gLanguage == 1) {
            lblTipText = u"文件 " + name + u" 沒有被找到嗎? \r\n\r\n創建文本文件名為 " + name +
                         u" 使用記事本每行寫一條提示。 然後將它存放在應用程序所在的目錄 ";
        }
    }
}

// Turns each line of the file into one tip and shows one at random. It returns false for an empty
// path or a failed read, and the caller then shows a hint in place of a tip. New tips are added to
// `tips` without clearing it first.
bool TipWindow::LoadTips(const std::filesystem::path& file) {
    if (file.empty()) return false;
    constexpr uint64_t kMaxTipFileBytes = 1 << 20;
    std::string bytes;
    if (ReadRegularFile(file, kMaxTipFileBytes, bytes) != FileReadProblem::None) return false;
    const std::u16string text = DecodeFileText(bytes);
    size_t start = 0;
    // Blank lines become empty tips, but a line break at the very end adds none: "a\r\n\r\nb\n"
    // gives "a", an empty tip and "b".
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        tips.push_back(std::move(line));
        start = end + 1;
    }
    ShowRandomTip();
    return true;
}

void TipWindow::ShowRandomTip() {
    // The index counts from 1: with 10 tips, a random value of 0.5 gives 6 and 0.99 gives 10. With
    // no tips it is 1, which DisplayCurrentTip rejects.
    currentIndex = static_cast<int32_t>(gRandom() * static_cast<double>(tips.size()) + 1);
    DisplayCurrentTip();
}

void TipWindow::DisplayCurrentTip() {
    // Outside 1 to the number of tips, the label keeps its present text.
    if (tips.empty() || currentIndex < 1 || currentIndex > static_cast<int32_t>(tips.size())) return;
    lblTipText = tips[static_cast<size_t>(currentIndex - 1)];
}

void TipWindow::chkLoadTipsAtStartup_Click() {
    WriteSetting(SettingsRoot::CurrentUser, kTipSettingKey, kTipSettingName,
                 chkLoadTipsAtStartup ? u"1" : u"0");
}

void SetProductTextsForScript() {
    if (gLanguage == 0) gAppTitle = kTitleSimplified;
    else if (gLanguage == 1) gAppTitle = kTitleTraditional;
    SetAboutEditionText();
    SetAboutTexts();
}

// Creates the label on first use, so texts can be set without declaring labels beforehand. A
// misspelt name therefore adds a new label instead of failing.
AboutBox::Label& AboutBox::operator[](std::u16string_view name) {
    auto it = labels.find(name);
    if (it == labels.end()) it = labels.emplace(std::u16string(name), Label{}).first;
    return it->second;
}

void SetAboutEditionText() {
    // Only the simplified text is set here; the traditional branch of SetAboutTexts writes Label14
    // itself.
    if (gLanguage == 0) frmAbout[u"Label14"].Caption = u"       7.2版";
}

void SetAboutTexts() {
    AboutBox& box = frmAbout;
    if (gLanguage == 0) {
        box.Caption = u"关于 Notarion";
        box[u"Label11"].Caption = u"Notarion 开发组";
        box[u"Label10"].Caption = u"Notarion 乐谱软件系列";
        box[u"Label9"].Caption.clear();
        box[u"Label8"].Caption = u"自由发布";
        box[u"Label7"].Caption = u"简谱·五线谱编辑";
        box[u"Label6"].Caption = std::u16string(kTitleSimplified);
        box[u"lblVersion"].Caption = u"作者：Notarion 开发组";
        box[u"Label21"].Caption = u"本软件按原样提供，不附带任何担保。";
        box[u"Label19"].Caption = u"第一版";
        for (const char16_t* name : {u"Label14", u"Label7", u"Label10"})
            box[name].FontName = u"宋体";
    } else if (gLanguage == 1) {
        // The default font name is read at this moment, so it has to be chosen before this runs.
        box.FontName = gDefaultFontName;
        for (const char16_t* name : {u"Label14", u"Label11", u"Label6", u"Label7", u"Label10", u"Label15"})
            box[name].FontName = gDefaultFontName;
        box.Caption = u"關於 Notarion";
        box[u"Label14"].Caption = u"       繁體版";
        box[u"Label11"].Caption = u"Notarion 開發組";
        box[u"Label10"].Caption = u"Notarion 樂譜軟件系列";
        box[u"Label7"].Caption = u"7.2";
        box[u"Label6"].Caption = std::u16string(kTitleTraditional);
        box[u"lblVersion"].Caption = u"作者：Notarion 開發組";
        box[u"lblTitle"].Caption = std::u16string(kTitleTraditional);
        box[u"Label15"].Caption = u"簡譜·五線譜編輯";
        box[u"Label19"].Caption = u"第一版";
        box[u"Label21"].Caption = u"本軟件按原樣提供，不附帶任何擔保。";
        box[u"Label17"].Caption = u"適用於 Linux 桌面";
    }
}

// The exact float comparison works because 1440 / 96 is 15 without rounding. At 144 dpi the value
// is 10 and the picture is switched off.
void AboutBox::Form_Load() {
    // The background picture is laid out for 96 dpi.
    if (gScreenTwipsPerPixel != 15.0f) backgroundPicture = false;
    SetAboutEditionText();
    SetAboutTexts();
}

bool AboutBox::ClickCloses(std::u16string_view control) {
    for (std::u16string_view name : {u"", u"Label1", u"Label2", u"Label3", u"Label6", u"Label7",
                                     u"lblTitle", u"lblVersion"}) {
        // Whole names are compared, so "Label1" closes the window but "Label11" does not.
        if (control == name) return true;
    }
    return false;
}

// Replaces the text of Label1. Any gLanguage other than 0 gives the traditional line, whereas
// SetAboutTexts acts only on 0 and 1.
void AboutBox::ShowContactLine() {
    (*this)[u"Label1"].Caption = gLanguage == 0 ? u"联系：Notarion 开发组" : u"聯繫：Notarion 開發組";
}

// This text is fixed in the program; news fetched at start-up goes to gTipTexts and does not
// appear here.
void NewsWindow::Form_Load() {
    if (gLanguage == 0) {
        Caption = u"最新动态";
        Label1 =
            u"Notarion 乐谱软件系列\n\n"
            u"Notarion 简谱·五线谱编辑：简谱、五线谱和混合乐谱的输入、排版、打印、预览与播放；"
            u"MIDI 文件的导入与导出，ABC 乐谱的导入，图片的导出。\n"
            u"电子琴：自动伴奏、自动打击乐风格和演奏录制。\n"
            u"MIDI 点歌机与录音机。\n\n"
            u"联系：Notarion 开发组（“热心帮助”菜单的“访问主页”）";
    } else if (gLanguage == 1) {
        Caption = u"最新動態";
        Label1 =
            u"Notarion 樂譜軟件系列\n\n"
            u"Notarion 簡譜·五線譜編輯：簡譜、五線譜和混合樂譜的輸入、排版、列印、預覽與播放；"
            u"MIDI 文件的導入與導出，ABC 樂譜的導入，圖片的導出。\n"
            u"電子琴：自動伴奏、自動打擊樂風格和演奏錄製。\n"
            u"MIDI 點歌機與錄音機。\n\n"
            u"聯繫：Notarion 開發組（“熱心幫助”菜單的“訪問主頁”）";
    }
}

}  // namespace notarion
