/*
 * Holds the texts of a window's menus, controls and tool bars as static rows and turns them into
 * two derived structures, each built once on first use. One is a flat caption table with a
 * simplified and a traditional text per entry, which SetForm1Texts applies through a resolver in
 * three passes: menus, window title, everything else. The other is the list of tool bars with the
 * keys and tooltips their buttons are made with. Both read the same tool-bar rows, so a change to
 * a row reaches the created button as well as its caption entry. Row order matters: it sets the
 * order of the buttons and of the caption passes, and with it the index reported on failure.
 */
#include "app/form1_captions.h"

#include <string>

#include "texts/global_texts.h"

namespace notarion {

namespace {

using P = CaptionProperty;
// Fits each of the optional text columns, but its effect depends on the column. In a script column
// it means that this script sets no text; in the last text column it means that the created text
// falls back to another source. A menu or tool-bar row with it in both script columns, such as
// `guitar` or "a44", gets no caption entry and so keeps its created text through a switch of
// script.
constexpr std::nullopt_t kNotSet = std::nullopt;
// Unlike kNotSet this is a present value, so Form1ButtonCreatedTooltip returns it instead of
// falling back to the simplified text. The rows "a42" and "a95" use it: their buttons are made
// without a tooltip and receive one only when a caption pass applies their entry. Replacing it
// with kNotSet would give them the simplified tooltip from the start.
constexpr std::u16string_view kNoTip = u"";

// The shortcuts of the menu items. "自动颠倒" (`ZDDD`) has its key but no command: the key does
// what a click on the item does, which is nothing.
const Form1MenuShortcut kMenuShortcuts[] = {
    {u"opennew", -1, u"Ctrl+N"},
    {u"m12", -1, u"Ctrl+O"},
    {u"m14", -1, u"Ctrl+S"},
    {u"dyyp", -1, u"Ctrl+Q"},
    {u"精密打印", -1, u"Ctrl+P"},
    {u"kusjcu", -1, u"Ctrl+G"},
    {u"简谱专用输入CD", -1, u"Ctrl+Shift+F7"},
    {u"undofh", -1, u"Ctrl+Z"},
    {u"redofh", -1, u"Ctrl+A"},
    {u"CCYF", -1, u"Ctrl+Y"},
    {u"ZDDD", -1, u"Ctrl+D"},
    {u"LXTS", -1, u"Ctrl+T"},
    {u"JWGYF", -1, u"Ctrl+W"},
    {u"JIANWGYF", -1, u"Ctrl+E"},
    {u"crsc1", 0, u"Ctrl+I"},
    {u"crsc1", 4, u"Ctrl+U"},
    {u"yihh", -1, u"Ctrl+H"},
};

// The menu tree in the order of its items. Texts are exact, blanks included.
const Form1MenuRow kMenuRows[] = {
    {u"1", u"m1", -1, u"开心创作", u"創作", kNotSet, false},
    {u"1.1", u"opennew", -1, u"开始新曲", u"開始新曲", kNotSet, false},
    {u"1.2", u"ZJQM", -1, u"最近曲目", u"最近曲目", kNotSet, false},
    {u"1.2.1", u"KSLQM", 0, u"空白", u"空白", kNotSet, false},
    {u"1.2.1", u"KSLQM", 1, u"空白", u"空白", kNotSet, false},
    {u"1.2.1", u"KSLQM", 2, u"空白", u"空白", kNotSet, false},
    {u"1.2.1", u"KSLQM", 3, u"空白", u"空白", kNotSet, false},
    {u"1.2.1", u"KSLQM", 4, u"空白", u"空白", kNotSet, false},
    {u"1.3", u"m12", -1, u"调入旧曲", u"調入舊曲", kNotSet, false},
    {u"1.4", u"guitar", -1, kNotSet, kNotSet, u"调入guitar", false},
    {u"1.5", u"调入MIDI", -1, u"调入MIDI", u"調入MIDI", kNotSet, false},
    {u"1.6", u"pal", -1, kNotSet, kNotSet, kNotSet, true},
    {u"1.7", u"FJXWJ", -1, u"分解小文件", u"分解小文件", kNotSet, false},
    {u"1.8", u"CXWJ", -1, u"另存为", u"另存為", kNotSet, false},
    {u"1.9", u"m14", -1, u"保存文件", u"保存文件", kNotSet, false},
    {u"1.10", u"zhmidi", -1, u"转换MIDI", u"轉換MIDI", kNotSet, false},
    {u"1.11", u"IOUKBmkjhffuyi7", -1, kNotSet, kNotSet, kNotSet, true},
    {u"1.12", u"dysz", -1, u"页面设置", u"頁面設定", kNotSet, false},
    {u"1.13", u"dyyp", -1, u"打印预览与排版", u"列印預覽與排版", kNotSet, false},
    {u"1.14", u"精密打印", -1, u"精密打印", u"精密列印", kNotSet, false},
    {u"1.15", u"wndy", -1, u"万能打印", u"萬能列印", kNotSet, false},
    {u"1.16", u"fewrwer", -1, kNotSet, kNotSet, kNotSet, true},
    {u"1.17", u"xzxb", -1, kNotSet, kNotSet, u"下载新版", false},
    {u"1.18", u"xzyq", -1, kNotSet, kNotSet, u"下载乐曲", false},
    {u"1.19", u"sczp", -1, kNotSet, kNotSet, u"上传作品", false},
    {u"1.20", u"wszbjd", -1, kNotSet, kNotSet, u"网上正版解答", false},
    {u"1.21", u"wangshang", -1, kNotSet, kNotSet, kNotSet, true},
    {u"1.22", u"m16", -1, u"退出系统", u"退出系統", kNotSet, false},
    {u"2", u"m3", -1, u"舒心享受", u"顯示", kNotSet, false},
    {u"2.1", u"xingshang", -1, u"演奏电子琴", u"演奏電子琴", kNotSet, false},
    {u"2.2", u"defwehhsu", -1, kNotSet, kNotSet, kNotSet, true},
    {u"2.3", u"m31", -1, u"快乐点歌台", u"快樂點歌台", kNotSet, false},
    {u"2.4", u"warscreft", -1, kNotSet, kNotSet, kNotSet, true},
    {u"2.5", u"m32", -1, u"改变背景主题", u"改變背景主題", kNotSet, false},
    {u"3", u"M4", -1, u"可心工具", u"工具", kNotSet, false},
    {u"3.1", u"SuRuYewenben", -1, u"输入当前页文本", u"輸入當前頁文本", kNotSet, false},
    {u"3.2", u"luyin", -1, kNotSet, u"錄音輸出", u"录音输出", false},
    {u"3.3", u"zdjgd", -1, u"自动配器", u"自動配樂", kNotSet, false},
    {u"3.4", u"ShenBuYeMian", -1, kNotSet, kNotSet, u"将声部完整整理到页面内", false},
    {u"3.5", u"fpscgn", -1, u"分谱输出功能", u"分譜輸出功能", kNotSet, false},
    {u"3.6", u"zlyp", -1, u"整理乐谱", u"整理樂譜", kNotSet, false},
    {u"3.7", u"zdbz", -1, kNotSet, u"自動伴奏", u"自动伴奏", false},
    {u"3.8", u"znfp", -1, kNotSet, u"智能分配音符間距", u"智能分配音符间距", false},
    {u"3.9", u"jccw", -1, u"检测错误", u"檢測錯誤", kNotSet, false},
    {u"3.10", u"kusjcu", -1, u"块删除", u"塊刪除", kNotSet, false},
    {u"3.11", u"evdsdsfjuy", -1, kNotSet, kNotSet, kNotSet, true},
    {u"3.12", u"jpzhxp", -1, u"简谱转换线谱", u"簡譜轉換線譜", kNotSet, false},
    {u"3.13", u"xpzhjp", -1, u"线谱转换简谱", u"線譜轉換簡譜", kNotSet, false},
    {u"3.14", u"简谱专用输入CD", -1, u"简谱专用输入", u"簡譜專用輸入", kNotSet, false},
    {u"3.15", u"undofh", -1, u"撤消输入", u"撤消輸入", kNotSet, false},
    {u"3.16", u"redofh", -1, u"恢复输入", u"恢復輸入", kNotSet, false},
    {u"3.17", u"jxjx", -1, u"加小节线", u"加小節線", kNotSet, false},
    {u"3.18", u"zdbqxz", -1, u"自动补齐休止符", u"自動補齊休止符", kNotSet, false},
    {u"3.19", u"aoe", -1, kNotSet, kNotSet, kNotSet, true},
    {u"3.20", u"CCYF", -1, u"纯粹音符(不显示辅助虚线)", u"不顯示輔助虛線", kNotSet, false},
    {u"3.21", u"ZDDD", -1, u"自动颠倒", u"自動顛倒", kNotSet, false},
    {u"3.22", u"LXTS", -1, u"不显示控制符", u"不顯示控制符", kNotSet, false},
    {u"3.23", u"mhyp", -1, u"美化乐谱", u"美化樂譜", kNotSet, false},
    {u"3.24", u"theme", -1, kNotSet, kNotSet, kNotSet, true},
    {u"3.25", u"zlyq", -1, kNotSet, kNotSet, u"整理乐曲(删除不配对的控制点等)", false},
    {u"3.26", u"TSGJ", -1, u"调试音符", u"調試音符", kNotSet, false},
    {u"3.26.1", u"JWGYF", -1, u"10加五个音符", u"10加五個音符", kNotSet, false},
    {u"3.26.2", u"JIANWGYF", -1, u"10减五个音符", u"10減五個音符", kNotSet, false},
    {u"4", u"XXSZ", -1, u"随心设置", u"設定", kNotSet, false},
    {u"4.1", u"xsbsz", -1, u"设置各声部音色力度节拍等", u"設定各聲部音色力度節拍等", kNotSet, false},
    {u"4.2", u"DXASDKJK", -1, kNotSet, kNotSet, kNotSet, true},
    {u"4.3", u"BMSZ", -1, u"页 面 设 置", u"頁 面 設 置", kNotSet, false},
    {u"4.4", u"shurufa", -1, u"输入法设置", u"輸入法設定", kNotSet, false},
    {u"4.4.1", u"cgsr", -1, u"综合输入法 - 键盘 + 鼠标点 + 滑动", u"綜合輸入法 - 鍵盤 + 滑鼠點 + 滑動", kNotSet, false},
    {u"4.4.2", u"qjpsr", -1, u"键盘 + 鼠标点击输入", u"鍵盤 + 滑鼠點擊輸入", kNotSet, false},
    {u"4.5", u"xzmdsrsb", -1, u"选择MIDI输入设备", u"選擇MIDI輸入設備", kNotSet, false},
    {u"4.6", u"xzMIDIsc", -1, kNotSet, u"選擇MIDI輸出設備", u"选择MIDI输出设备", false},
    {u"4.7", u"midisrfs", -1, u"MIDI键盘输入方式", u"MIDI鍵盤輸入方式", kNotSet, false},
    {u"4.7.1", u"qssr", -1, kNotSet, u"即時輸入", u"缺省输入", false},
    {u"4.7.2", u"dbsr", -1, kNotSet, u"單步輸入(左手鍵盤右手鼠標)", u"单步输入(左手键盘右手鼠标)", false},
    {u"4.8", u"szysbj", -1, u"设置音色标记", u"設定音色標記", kNotSet, false},
    {u"4.9", u"SZZCZQ", -1, u"设置作词作曲曲名", u"設定作詞作曲曲名", kNotSet, false},
    {u"4.10", u"wxpfg", -1, u"风格设置", u"五線譜式樣", kNotSet, false},
    {u"4.10.1", u"fg1", -1, kNotSet, u"式樣一", u"风格一", false},
    {u"4.10.2", u"fg2", -1, kNotSet, u"式樣二", u"风格二", false},
    {u"4.10.3", u"ffgesj", -1, kNotSet, kNotSet, u"风格三", false},
    {u"5", u"xtxx", -1, u"顺心选项", u"樂曲", kNotSet, false},
    {u"5.1", u"scxz", -1, u"保护模式", u"保護模式", kNotSet, false},
    {u"5.2", u"YSSZ", -1, u"颜色设置", u"顏色設定", kNotSet, false},
    {u"5.2.1", u"YSSZ2", -1, u"桌面背景", u"桌面背景", kNotSet, false},
    {u"5.2.2", u"KCXTYS", -1, kNotSet, kNotSet, u"扩充线条", false},
    {u"5.3", u"LXYS", -1, u"连线颜色", u"連線顏色", kNotSet, false},
    {u"5.3.1", u"BZS", -1, u"标准色", u"標準色", kNotSet, false},
    {u"5.3.2", u"LJSE", -1, u"海蓝色", u"海藍色", kNotSet, false},
    {u"5.4", u"YZZH", -1, u"音值组合", u"音值組合", kNotSet, false},
    {u"5.4.1", u"ZRLX", -1, u"自然连线", u"自然連線", kNotSet, false},
    {u"5.4.2", u"SPLX", -1, u"水平连线 ", u"水平連線 ", kNotSet, false},
    {u"5.5", u"ZDLX", -1, u"连线处理次数", u"連線處理次數", kNotSet, false},
    {u"5.5.1", u"CLYC", -1, u"处理一次", u"處理一次", kNotSet, false},
    {u"5.5.2", u"CLDC", -1, u"处理多次", u"處理多次", kNotSet, false},
    {u"5.6", u"Phtj", -1, u"谱号添加", u"譜號添加", kNotSet, false},
    {u"5.6.1", u"ZDTJ", -1, u"自动", u"自動", kNotSet, false},
    {u"5.6.2", u"SDTJ", -1, u"手动", u"手動", kNotSet, false},
    {u"5.7", u"Crsc", -1, u"插入删除数量", u"插入刪除數量", kNotSet, false},
    {u"5.7.1", u"crsc1", 0, kNotSet, kNotSet, u"1", false},
    {u"5.7.1", u"crsc1", 1, kNotSet, kNotSet, u"2", false},
    {u"5.7.1", u"crsc1", 2, kNotSet, kNotSet, u"3", false},
    {u"5.7.1", u"crsc1", 3, kNotSet, kNotSet, u"4", false},
    {u"5.7.1", u"crsc1", 4, kNotSet, kNotSet, u"5", false},
    {u"5.7.1", u"crsc1", 5, kNotSet, kNotSet, u"6", false},
    {u"5.7.1", u"crsc1", 6, kNotSet, kNotSet, u"7", false},
    {u"5.7.1", u"crsc1", 7, kNotSet, kNotSet, u"8", false},
    {u"5.7.1", u"crsc1", 8, kNotSet, kNotSet, u"9", false},
    {u"5.7.1", u"crsc1", 9, kNotSet, kNotSet, u"10", false},
    {u"5.7.2", u"yihh", -1, u"一行", u"一行", kNotSet, false},
    {u"5.8", u"jpdx", -1, u"简谱转调", u"簡譜轉調", kNotSet, false},
    {u"5.8.1", u"soudiao", -1, u"转为新调", u"轉為新調", kNotSet, false},
    {u"5.8.2", u"gudindiao", -1, u"用新调记谱音高不变", u"用新調記譜音高不變", kNotSet, false},
    {u"5.9", u"QTXX", -1, u"其 它 选 项", u"其 它 選 項", kNotSet, false},
    {u"5.9.1", u"zytj", -1, u"重音调节", u"重音調節", kNotSet, false},
    {u"5.9.2", u"YCTZ", -1, u"延长调整", u"延長調整", kNotSet, false},
    {u"5.9.3", u"DZJH", -1, u"断音记号", u"斷音記號", kNotSet, false},
    {u"5.9.4", u"PTYFSJ", -1, u"音符时门", u"音符時門", kNotSet, false},
    {u"5.10", u"DRAGON", -1, kNotSet, kNotSet, kNotSet, true},
    {u"5.11", u"gcyypzddq", -1, u"歌词与乐谱自动对齐同步调整", u"歌詞與樂譜自動對齊同步調整", kNotSet, false},
    {u"5.12", u"JPHXFG", -1, u"简谱弧线平滑与圆弧风格切换", u"簡譜弧線平滑與圓弧風格切換", kNotSet, false},
    {u"5.13", u"aqbh", -1, u"安全保护", u"安全保護", kNotSet, false},
    {u"5.14", u"xjxh", -1, u"小节序号风格", u"小節序號式樣", kNotSet, false},
    {u"5.15", u"zdpdxjsz", -1, u"自动判断小节时值", u"自動判斷小節時值", kNotSet, false},
    {u"5.16", u"zdjclxlx", -1, u"自动检测连线类型", u"自動檢測連線類型", kNotSet, false},
    {u"5.17", u"XJJG", -1, u"小节间隔", u"小節間隔", kNotSet, false},
    {u"5.17.1", u"bzdtj", -1, u"不自动添加", u"不自動添加", kNotSet, false},
    {u"5.17.2", u"ssyf", -1, u"一行三小节", u"一行三小節", kNotSet, false},
    {u"5.17.3", u"sbyf", -1, u"一行四小节", u"一行四小節", kNotSet, false},
    {u"5.17.4", u"yhwxja", -1, kNotSet, kNotSet, u"一行五小节", false},
    {u"5.17.5", u"yhwxj", -1, u"一行六小节", u"一行六小節", kNotSet, false},
    {u"5.18", u"xjtj", -1, u"小节添加", u"小節添加", kNotSet, false},
    {u"5.18.1", u"zidon", -1, u"自动", u"自動", kNotSet, false},
    {u"5.18.2", u"soudo", -1, u"手动", u"手動", kNotSet, false},
    {u"5.19", u"yfdj", -1, u"音符叠加(和弦)", u"音符疊加(和弦)", kNotSet, false},
    {u"5.19.1", u"zjqd", -1, u"直接取代", u"直接取代", kNotSet, false},
    {u"5.19.2", u"zddj", -1, u"自动叠加", u"自動疊加", kNotSet, false},
    {u"5.20", u"xsztxjbh", -1, u"显示中途节拍变化", u"顯示中途節拍變化", kNotSet, false},
    {u"5.21", u"yxhdqy", -1, u"允许滑动取音", u"允許滑動取音", kNotSet, false},
    {u"5.22", u"Xsys", -1, u"显示音色", u"顯示音色", kNotSet, false},
    {u"5.23", u"clgc", -1, u"处理歌词", u"處理歌詞", kNotSet, false},
    {u"5.24", u"qztb", -1, u"强制同步", u"強制同步", kNotSet, false},
    {u"5.25", u"GZFY", -1, u"跟踪发音", u"跟隨發音", kNotSet, false},
    {u"5.26", u"ymqh", -1, u"页面切换", u"頁面切換", kNotSet, false},
    {u"5.27", u"XSFM", -1, u"显示封面", u"顯示封面", kNotSet, false},
    {u"5.28", u"gdym", -1, u"翻动页面幅度", u"翻動頁面幅度", kNotSet, false},
    {u"5.28.1", u"ashyygd", -1, u"按四行一页滚动", u"按四行一頁滾動", kNotSet, false},
    {u"5.28.2", u"gjsbsjd", -1, u"根据声部数决定", u"根據聲部數決定", kNotSet, false},
    {u"5.29", u"HFZD", -1, u"恢复预定", u"恢復預定", kNotSet, false},
    {u"5.30", u"bbsm", -1, u"保存状态", u"保存狀態", kNotSet, false},
    {u"6", u"nxzh", -1, u"耐心转换", u"轉換", kNotSet, false},
    {u"6.1", u"ytor", -1, u"转换到二个声部", u"轉換到二個聲部", kNotSet, false},
    {u"6.2", u"zhd3g", -1, u"转换到三个声部", u"轉換到三個聲部", kNotSet, false},
    {u"6.3", u"ytos", -1, u"转换到四个声部", u"轉換到四個聲部", kNotSet, false},
    {u"6.4", u"ycpgfs", -1, u"-", u"-", kNotSet, true},
    {u"6.5", u"zhd5g", -1, u"转换到五个声部", u"轉換到五個聲部", kNotSet, false},
    {u"6.6", u"zhd6g", -1, u"转换到六个声部", u"轉換到六個聲部", kNotSet, false},
    {u"6.7", u"zhd7g", -1, u"转换到七个声部", u"轉換到七個聲部", kNotSet, false},
    {u"6.8", u"ytob", -1, u"转换到八个声部", u"轉換到八個聲部", kNotSet, false},
    {u"6.9", u"zhd9g", -1, u"转换到九个声部", u"轉換到九個聲部", kNotSet, false},
    {u"6.10", u"zhd10g", -1, u"转换到十个声部", u"轉換到十個聲部", kNotSet, false},
    {u"6.11", u"uvntx3", -1, u"-", u"-", kNotSet, true},
    {u"6.12", u"zhd11g", -1, u"转换到十一个声部", u"轉換到十一個聲部", kNotSet, false},
    {u"6.13", u"zhd12g", -1, u"转换到十二个声部", u"轉換到十二個聲部", kNotSet, false},
    {u"6.14", u"zhd13g", -1, u"转换到十三个声部", u"轉換到十三個聲部", kNotSet, false},
    {u"6.15", u"zhd14g", -1, u"转换到十四个声部", u"轉換到十四個聲部", kNotSet, false},
    {u"6.16", u"zhd15g", -1, u"转换到十五个声部", u"轉換到十五個聲部", kNotSet, false},
    {u"6.17", u"yto16", -1, u"转换到十六个声部", u"轉換到十六個聲部", kNotSet, false},
    {u"6.18", u"zhdrysb", -1, u"转换到任意声部(最多32)", u"轉換到任意聲部(最多32個)", kNotSet, false},
    {u"7", u"cengxinjiemian", -1, u"称心界面", u"界面", kNotSet, false},
    {u"7.1", u"xiansixinxi", -1, u"显示信息窗口", u"顯示資訊窗口", kNotSet, false},
    {u"7.2", u"guanbitisi", -1, u"关闭提示", u"關閉提示", kNotSet, false},
    {u"8", u"AXBZ", -1, u"热心帮助", u"求助", kNotSet, false},
    {u"8.1", u"ZQXTBZ", -1, u"系统帮助纵览", u"系統幫助瀏覽", kNotSet, false},
    {u"8.2", u"ageofempire", -1, kNotSet, kNotSet, kNotSet, true},
    {u"8.3", u"fwzyy", -1, kNotSet, kNotSet, u"访问主页", false},
    {u"8.4", u"bbsm2", -1, u"显示封面", u"顯示封面", kNotSet, false},
    // The news window's command, so that the window can be opened at all.
    {u"8.5", u"ZXDT", -1, u"最新动态", u"最新動態", kNotSet, false},
    {u"P", u"tccd", -1, kNotSet, kNotSet, u"弹出菜单", false},
    {u"P.1", u"yyxtiaojie", -1, kNotSet, kNotSet, u"简延音线上下调节", false},
    {u"P.1.1", u"xiangshanga", -1, kNotSet, kNotSet, u"向上", false},
    {u"P.1.2", u"xiangxiaa", -1, kNotSet, kNotSet, u"向下", false},
    {u"P.2", u"gaibianyanse", -1, kNotSet, kNotSet, u"改变颜色", false},
    {u"P.3", u"wtsx", -1, kNotSet, kNotSet, u"微调上下", false},
    {u"P.3.1", u"xiangshang", -1, kNotSet, kNotSet, u"向上", false},
    {u"P.3.2", u"xiangxia", -1, kNotSet, kNotSet, u"向下", false},
    {u"P.4", u"yhxtiaojie", -1, kNotSet, kNotSet, u"简圆滑线上下调节", false},
    {u"P.4.1", u"xiangshangY", -1, kNotSet, kNotSet, u"向上", false},
    {u"P.4.2", u"xiangxiaY", -1, kNotSet, kNotSet, u"向下", false},
    {u"P.5", u"slytiaojie", -1, kNotSet, kNotSet, u"简三连音线上下调节", false},
    {u"P.5.1", u"xiangshangs", -1, kNotSet, kNotSet, u"向上", false},
    {u"P.5.2", u"xiangxias", -1, kNotSet, kNotSet, u"向下", false},
    {u"P.6", u"yfsx", -1, u"控制音符上下", u"控制音符上下", kNotSet, false},
    {u"P.6.1", u"caoshang", -1, u"朝上", u"朝上", kNotSet, false},
    {u"P.6.2", u"caoxia", -1, u"朝下", u"朝下", kNotSet, false},
    {u"P.7", u"huxianshang", -1, u"改变弧线的上下", u"改變弧線的上下", kNotSet, false},
    {u"P.8", u"paihaofg", -1, u"拍号风格", u"拍號風格", kNotSet, false},
    {u"P.8.1", u"wanquanfh", -1, u"完全符号", u"完全符號", kNotSet, false},
    {u"P.8.2", u"jianluefh", -1, u"简略符号", u"簡略符號", kNotSet, false},
    {u"P.9", u"gaibianzuhesx", -1, u"移动组合连线", u"移動組合連線", kNotSet, false},
    {u"P.9.1", u"zuheshang", -1, u"向上", u"向上", kNotSet, false},
    {u"P.9.2", u"zuhexia", -1, u"向下", u"向下", kNotSet, false},
    {u"P.10", u"kuahang", -1, u"音符跨行显示", u"音符跨行顯示", kNotSet, false},
    {u"P.10.1", u"xiansis", -1, u"显示在上行", u"顯示在上行", kNotSet, false},
    {u"P.10.2", u"xiansix", -1, u"显示在下行", u"顯示在下行", kNotSet, false},
    {u"P.10.3", u"xiansiz", -1, u"显示在原行", u"顯示在原行", kNotSet, false},
    {u"P.11", u"sezisfbulidu", -1, kNotSet, kNotSet, u"设置声部力度节拍音色等", false},
};

// The controls other than menus and tool bars (the window title follows gAppTitle).
const Form1ControlRow kControlRows[] = {
    {u"Command3", u"", P::Caption, u"增行", u"增行", kNotSet},
    {u"Command2", u"", P::Caption, u"减行", u"減行", kNotSet},
    {u"Label1", u"", P::Caption, u"信息窗口", u"資訊窗口", kNotSet},
    {u"Text2", u"", P::Text, kNotSet, u"1倍速", u"1倍速"},
    {u"Combo1", u"", P::Text, kNotSet, u"放縮", u"放缩"},
    {u"StatusBar1", u"Panel1", P::Text, u"系统信息：欢迎使用。", u"系統資訊：歡迎使用。", kNotSet},
    {u"StatusBar1", u"Panel2", P::Text, u"乐曲速度", u"樂曲速度", kNotSet},
    {u"StatusBar1", u"Panel3", P::Text, u"乐曲节奏", u"樂曲節奏", kNotSet},
    {u"StatusBar1", u"Panel4", P::Text, u"声部数目", u"聲部數目", kNotSet},
    {u"StatusBar1", u"Panel5", P::Text, u"第 1   页", u"第 1   頁", kNotSet},
    {u"StatusBar1", u"Panel5", P::ToolTipText, u"第几页", u"第幾頁", kNotSet},
    {u"StatusBar1", u"Panel6", P::Text, u"共 16  页", u"共 16  頁", kNotSet},
    {u"StatusBar1", u"Panel6", P::ToolTipText, u"总页数", u"總頁數", kNotSet},
    {u"TabStrip1", u"1", P::Caption, u"打印乐曲", u"列印樂曲", kNotSet},
    {u"TabStrip1", u"2", P::Caption, u"屏幕设置", u"屏幕設定", kNotSet},
    {u"TabStrip1", u"3", P::Caption, u"排版效果", u"排版效果", kNotSet},
};

// The tooltips of the captioned tool bars, button by button in the order of each bar.
const Form1ToolbarRow kToolbarRows[] = {
    {u"Toolbar1", 0, u"a1", u"保存文件", u"保存文件", kNotSet},
    {u"Toolbar1", 0, u"a2", u"调出文件 ", u"調出文件 ", kNotSet},
    {u"Toolbar1", 0, u"a3", u"电脑键盘输入", u"電腦鍵盤輸入", kNotSet},
    {u"Toolbar1", 0, u"a4", u"MIDI键盘输入", u"MIDI鍵盤輸入", kNotSet},
    {u"Toolbar1", 0, u"a5", u"试听乐曲", u"試聽樂曲", kNotSet},
    {u"Toolbar1", 0, u"a6", u"平滑演奏乐曲", u"跟隨試聽開關", kNotSet},
    {u"Toolbar1", 0, u"a7", u"暂停演奏", u"暫停演奏", kNotSet},
    {u"Toolbar1", 0, u"a8", u"回头运行", u"回頭運行", kNotSet},
    {u"Toolbar1", 0, u"a9", u"删除连线", u"刪除連線", kNotSet},
    {u"Toolbar1", 0, u"a10", u"删除块(请先用复制方式选择好块)", u"刪除塊(請先用複製方式選擇好塊)", kNotSet},
    {u"Toolbar1", 0, u"a32", u"检测时值错误,修改后请重新检查。", u"檢測時值錯誤,修改後請重新檢查。", kNotSet},
    {u"Toolbar1", 0, u"a11", u"降低三个八度", u"降低三個八度", kNotSet},
    {u"Toolbar1", 0, u"a12", u"降低二个八度", u"降低二個八度", kNotSet},
    {u"Toolbar1", 0, u"a13", u"降低一个八度", u"降低一個八度", kNotSet},
    {u"Toolbar1", 0, u"a14", kNotSet, u"沒有高低音點", u"没有高低音点"},
    {u"Toolbar1", 0, u"a15", u"升高一个八度", u"升高一個八度", kNotSet},
    {u"Toolbar1", 0, u"a16", u"升高二个八度", u"升高二個八度", kNotSet},
    {u"Toolbar1", 0, u"a17", u"升高三个八度", u"升高三個八度", kNotSet},
    {u"Toolbar1", 0, u"a18", u"延长记号", u"延長記號", kNotSet},
    {u"Toolbar1", 0, u"a19", u"附点音符", u"附點音符", kNotSet},
    {u"Toolbar1", 0, u"a20", u"重音记号", u"重音記號", kNotSet},
    {u"Toolbar1", 0, u"a21", u"断音记号", u"斷音記號", kNotSet},
    {u"Toolbar1", 0, u"a22", u"持续音", u"持續音", kNotSet},
    {u"Toolbar1", 0, u"a23", u"倚音", u"倚音", kNotSet},
    {u"Toolbar1", 0, u"a24", u"跳房子", u"跳房子", kNotSet},
    {u"Toolbar1", 0, u"a25", u"尾声记号(Coda)", u"尾聲記號(Coda)", kNotSet},
    {u"Toolbar1", 0, u"a26", u"文本输入", u"文本輸入", kNotSet},
    {u"Toolbar1", 0, u"a27", u"渐强渐弱", u"漸強漸弱", kNotSet},
    {u"Toolbar1", 0, u"a28", u"增加后面八度", u"增加後面八度", kNotSet},
    {u"Toolbar1", 0, u"a29", u"降低后面八度", u"降低後面八度", kNotSet},
    {u"Toolbar1", 0, u"a30", u"弧线", u"弧線", kNotSet},
    {u"Toolbar1", 0, u"a31", u"拖动", u"拖動", kNotSet},
    {u"Toolbar1", 1, u"a33", u"复制方式1-COPY-复制所有声部", u"複製方式1-COPY-複製所有聲部", kNotSet},
    {u"Toolbar1", 1, u"a34", u"复制方式2-COPY-复制单一声部", u"複製方式2-COPY-複製單一聲部", kNotSet},
    {u"Toolbar1", 1, u"a35", u"插入作用在所有声部(快捷键<)", u"插入作用在所有聲部(快捷鍵<)", kNotSet},
    {u"Toolbar1", 1, u"a36", u"插入作用在小节内", u"插入作用在小節內", kNotSet},
    {u"Toolbar1", 1, u"a37", u"插入作用在小节外", u"插入作用在小節外", kNotSet},
    {u"Toolbar1", 1, u"a38", u"空白记号-可删除一个音符以及小节线", u"空白記號-可刪除一個音符以及小節線", kNotSet},
    {u"Toolbar1", 1, u"a39", u"调性选择", u"調性選擇", kNotSet},
    {u"Toolbar1", 1, u"a40", u"自动组合开关", u"自動組合開關", kNotSet},
    {u"Toolbar1", 1, u"a41", u"重复小节", u"重複小節", kNotSet},
    {u"Toolbar1", 1, u"a43", u"休止符", u"休止符", kNotSet},
    {u"Toolbar1", 1, u"a44", kNotSet, kNotSet, u"duo-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a45", kNotSet, kNotSet, u"rei-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a46", kNotSet, kNotSet, u"mi-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a47", u"fa", u"fa", u"fa-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a48", kNotSet, kNotSet, u"suo-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a49", kNotSet, kNotSet, u"la-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a50", kNotSet, kNotSet, u"xi-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {u"Toolbar1", 1, u"a42", u"打击乐符号", u"打擊樂符號", kNoTip},
    {u"Toolbar1", 1, u"a51", u"延音线", u"延音線", kNotSet},
    {u"Toolbar1", 1, u"a52", u"圆滑线", u"圓滑線", kNotSet},
    {u"Toolbar1", 1, u"a53", u"连音", u"連音", kNotSet},
    {u"Toolbar1", 1, u"a54", u"小节线", u"小節線", kNotSet},
    {u"Toolbar1", 1, u"a55", u"双纵线", u"雙縱線", kNotSet},
    {u"Toolbar1", 1, u"a56", u"双向反复记号", u"雙向反復記號", kNotSet},
    {u"Toolbar1", 1, u"a62", u"输入歌词", u"輸入歌詞", kNotSet},
    {u"Toolbar1", 1, u"a57", u"3/4节奏", u"3/4節奏", kNotSet},
    {u"Toolbar1", 1, u"a58", u"增加后面半音", u"增加後面半音", kNotSet},
    {u"Toolbar1", 1, u"a59", u"降低后面半音", u"降低後面半音", kNotSet},
    {u"Toolbar1", 1, u"a60", kNotSet, kNotSet, u"手动组合音群"},
    {u"Toolbar1", 1, u"a63", u"备用按钮(无功能)", u"備用按鈕(無功能)", kNotSet},
    {u"Toolbar1", 1, u"a61", kNotSet, kNotSet, u"切换符号库"},
    {u"Toolbar1", 2, u"a64", u"粘贴方式1-PASTE-粘贴在所有声部", u"黏貼方式1-PASTE-黏貼在所有聲部", kNotSet},
    {u"Toolbar1", 2, u"a65", u"粘贴方式2-PASTE-粘贴在单一声部", u"黏貼方式2-PASTE-黏貼在單一聲部", kNotSet},
    {u"Toolbar1", 2, u"a66", u"删除作用在所有声部(快捷键>)", u"刪除作用在所有聲部(快捷鍵>)", kNotSet},
    {u"Toolbar1", 2, u"a67", u"删除作用在小节内", u"刪除作用在小節內", kNotSet},
    {u"Toolbar1", 2, u"a68", u"删除作用在小节外", u"刪除作用在小節外", kNotSet},
    {u"Toolbar1", 2, u"a69", u"UNDO-撤消", u"UNDO-撤消", kNotSet},
    {u"Toolbar1", 2, u"a70", u"REDO-恢复", u"REDO-恢復", kNotSet},
    {u"Toolbar1", 2, u"a71", u"行设置", u"行設定", kNotSet},
    {u"Toolbar1", 2, u"a95", u"插入方式", u"插入方式", kNoTip},
    {u"Toolbar1", 2, u"a72", kNotSet, kNotSet, u"64分音符"},
    {u"Toolbar1", 2, u"a73", u"三个减时线", u"三個減時線", kNotSet},
    {u"Toolbar1", 2, u"a74", u"两个减时线", u"兩個減時線", kNotSet},
    {u"Toolbar1", 2, u"a75", u"一个减时线", u"一個減時線", kNotSet},
    {u"Toolbar1", 2, u"a76", kNotSet, u"四分音符", u"四分音符"},
    {u"Toolbar1", 2, u"a77", u"一个增时线", u"一個增時線", kNotSet},
    {u"Toolbar1", 2, u"a78", u"两个增时线", u"兩個增時線", kNotSet},
    {u"Toolbar1", 2, u"a79", u"三个增时线", u"三個增時線", kNotSet},
    {u"Toolbar1", 2, u"a80", u"反复记号头", u"反復記號頭", kNotSet},
    {u"Toolbar1", 2, u"a81", u"反复记号尾", u"反復記號尾", kNotSet},
    {u"Toolbar1", 2, u"a83", u"中途反复记号D.S", u"中途反復記號D.S", kNotSet},
    {u"Toolbar1", 2, u"a82", u"FINE记号", u"FINE記號", kNotSet},
    {u"Toolbar1", 2, u"a84", u"从头反复记号D.C", u"從頭反復記號D.C", kNotSet},
    {u"Toolbar1", 2, u"a85", u"$记号", u"$記號", kNotSet},
    {u"Toolbar1", 2, u"a86", u"粗细双纵线", u"粗細雙縱線", kNotSet},
    {u"Toolbar1", 2, u"a87", u"终止线", u"終止線", kNotSet},
    {u"Toolbar1", 2, u"a88", u"4/4节奏", u"4/4節奏", kNotSet},
    {u"Toolbar1", 2, u"a89", u"重什记号", u"重什記號", u"重升记号"},
    {u"Toolbar1", 2, u"a90", u"重降记号", u"重降記號", kNotSet},
    {u"Toolbar1", 2, u"a91", u"原位记号", u"原位記號", kNotSet},
    {u"Toolbar1", 2, u"a93", u"备用按钮1(无功能)", u"備用按鈕1(無功能)", kNotSet},
    {u"Toolbar1", 2, u"a94", u"备用按钮2(无功能)", u"備用按鈕2(無功能)", kNotSet},
    {u"Toolbar1", 2, u"a92", u"录音与混音", u"錄音與混音", kNotSet},
    {u"Toolbar1", 2, u"akong", u"空白按钮(无功能)", u"空白按鈕(無功能)", kNotSet},
    {u"Toolbar1", 2, u"a96", u"戏曲和打击乐以及民乐公用", u"戲曲和打擊樂以及民樂公用", kNotSet},
    {u"Toolbar1", 2, u"a97", u"拉奏类(二胡、京胡等)", u"拉奏類(二胡、京胡等)", kNotSet},
    {u"Toolbar1", 2, u"a98", u"弹拨类(笙、琵琶等)", u"彈撥類(笙、琵琶等)", kNotSet},
    {u"Toolbar1", 2, u"a99", u"吹奏类(笛子、箫)", u"吹奏類(笛子、簫)", kNotSet},
    {u"Toolbar1", 2, u"a100", u"常用符号", u"常用符號", kNotSet},
    {u"Toolbar1", 30, u"a0", u"备用按钮1(无功能)", u"備用按鈕1(無功能)", kNotSet},
    {u"Toolbar1", 30, u"a-1", u"全音符(快捷键1)", u"全音符(快捷鍵1)", kNotSet},
    {u"Toolbar1", 30, u"a-2", u"二分音符(快捷键2)", u"二分音符(快捷鍵2)", kNotSet},
    {u"Toolbar1", 30, u"a-3", u"四分音符(快捷键3,或者用鼠标右键切换)", u"四分音符(快捷鍵3,或者用鼠標右鍵切換)", kNotSet},
    {u"Toolbar1", 30, u"a-4", u"八分音符(快捷键4,或者用鼠标右键切换)", u"八分音符(快捷鍵4,或者用鼠標右鍵切換)", kNotSet},
    {u"Toolbar1", 30, u"a-5", u"十六分音符(快捷键5,或者用鼠标右键切换)", u"十六分音符(快捷鍵5,或者用鼠標右鍵切換)", kNotSet},
    {u"Toolbar1", 30, u"a-6", u"三十二分音符(快捷键6,或者用鼠标右键切换)", u"三十二分音符(快捷鍵6,或者用鼠標右鍵切換)", kNotSet},
    {u"Toolbar1", 30, u"a-7", u"六十四分音符(快捷键7)", u"六十四分音符(快捷鍵7)", kNotSet},
    {u"Toolbar1", 30, u"a-8", u"备用按钮2(无功能)", u"備用按鈕2(無功能)", kNotSet},
    {u"Toolbar1", 30, u"a-9", u"备用按钮3(无功能)", u"備用按鈕3(無功能)", kNotSet},
    {u"Toolbar1", 31, u"a-13", u"普通音符(输入标准音符,可自动颠倒)", u"普通音符(輸入標準音符,可自動顛倒)", kNotSet},
    {u"Toolbar1", 31, u"a-14", u"下旋律(用于一行写多个旋律,如果点了上旋律记号,需要点两下,新手请不要用它来输入普通音符。)", u"下旋律(用於一行寫多個旋律,如果點了上旋律記號,需要點兩下", kNotSet},
    {u"Toolbar1", 31, u"a-15", u"上旋律(如果点了下旋律,需要点两下,新手请不要用它来输入普通音符。)", u"上旋律(如果點了下旋律,需要點兩下,新手請不要用它來輸入普通音符。)", kNotSet},
    {u"Toolbar1", 31, u"a-16", u"五线谱倚音", u"五線譜倚音", kNotSet},
    {u"Toolbar1", 31, u"a-10", u"输入歌词", u"輸入歌詞", kNotSet},
    {u"Toolbar1", 31, u"a-11", u"第一行上移", u"第一行上移", kNotSet},
    {u"Toolbar1", 31, u"a-12", u"第一行下移", u"第一行下移", kNotSet},
    {u"Toolbar1", 31, u"a-17", u"备用按钮1(无功能)", u"備用按鈕1(無功能)", kNotSet},
    {u"Toolbar1", 31, u"a-18", u"备用按钮2(无功能)", u"備用按鈕2(無功能)", kNotSet},
    {u"Toolbar1", 31, u"a-19", u"备用按钮3(无功能)", u"備用按鈕3(無功能)", kNotSet},
    {u"Toolbar4", -1, u"a0", u"普通音符", u"普通音符", kNotSet},
    {u"Toolbar4", -1, u"a1", u"普通音符", u"普通音符", kNotSet},
    {u"Toolbar4", -1, u"a2", u"休止符号", u"休止符號", kNotSet},
    {u"Toolbar4", -1, u"a3", u"鼓符头", u"鼓符頭", kNotSet},
    {u"Toolbar4", -1, u"a4", kNotSet, u"鼓符頭", u"鼓符头"},
    {u"Toolbar4", -1, u"a5", kNotSet, u"鼓符頭", u"鼓符头"},
    {u"Toolbar4", -1, u"a6", kNotSet, u"鼓符頭", u"鼓符头"},
    {u"Toolbar4", -1, u"a7", kNotSet, u"鼓符頭", u"鼓符头"},
    {u"Toolbar4", -1, u"a8", kNotSet, u"鼓符頭", u"鼓符头"},
    {u"Toolbar4", -1, u"a9", u"鼓符头", u"鼓符頭", kNotSet},
    {u"Toolbar2", -1, u"暂停", u"暂停", u"暫停", kNotSet},
    {u"Toolbar2", -1, u"回头", u"光标前移", u"光標前移", kNotSet},
    {u"Toolbar2", -1, u"向后", u"光标后移", u"光標後移", kNotSet},
    {u"Toolbar2", -1, u"大回头", u"重新开始", u"重新開始", kNotSet},
    {u"Toolbar2", -1, u"大向后", u"移动到最后", u"移動到最後", kNotSet},
    {u"Toolbar2", -1, u"上一行", u"上一行", u"上一行", kNotSet},
    {u"Toolbar2", -1, u"下一行", u"下一行", u"下一行", kNotSet},
    {u"Toolbar2", -1, u"打开节拍器", u"打开节拍器", u"打開節拍器", kNotSet},
    {u"Toolbar2", -1, u"停止节拍器", u"停止节拍器", u"停止節拍器", kNotSet},
    {u"Toolbar2", -1, u"输入音符间距方式", u"输入音符间距方式", u"輸入音符間距方式", kNotSet},
};

}  // namespace

// The span refers to a static array whose texts are literals, so a caller may keep it, and the
// views inside it, for the whole run of the program. The same holds for the three accessors below.
std::span<const Form1MenuRow> Form1MenuRows() { return kMenuRows; }
std::span<const Form1MenuShortcut> Form1MenuShortcuts() { return kMenuShortcuts; }
// One control can own several rows, told apart by item and property: "Panel5" of `StatusBar1` has
// one row for its text and another for its tooltip.
std::span<const Form1ControlRow> Form1ControlRows() { return kControlRows; }
// A key is unique only within its bar: "a0" occurs in `Toolbar1`(30) and again in `Toolbar4`, and
// "a1" in `Toolbar1`(0) and `Toolbar4`. A lookup therefore needs the tool-bar name, the index and
// the key together.
std::span<const Form1ToolbarRow> Form1ToolbarRows() { return kToolbarRows; }

// Tries the sources in a fixed order: the explicit created text, then the dash for a separator,
// then the simplified text, and an empty text when there is none. BuildCaptionTable also uses the
// result as the simplified text of items that only the traditional script names. The returned view
// points at the characters behind the row's own views, so it does not depend on the row object
// staying alive.
std::u16string_view Form1MenuCreatedCaption(const Form1MenuRow& row) {
    // Tests whether a value is present, not whether the text is non-empty, so a row could ask for
    // an empty caption explicitly.
    if (row.createdAs) return *row.createdAs;
    // Has to come before the fallback below, because separators such as `pal` have no simplified
    // text and would otherwise end up with an empty caption instead of the dash.
    if (row.separator) return u"-";
    // Reached by ordinary items without a created text. For example, `opennew` has kNotSet in that
    // column and is made with its simplified caption "开始新曲".
    return row.simplified.value_or(std::u16string_view());
}

// BuildToolbars calls this with 0 when it makes the button. As the button has no row in
// kToolbarRows, SetForm1Texts never touches it, and a caller that switches the script has to fetch
// the tooltip here and set it itself.
std::u16string_view KeylessButtonTooltip(int language) {
    // Only the value 1 selects the traditional text; every other value, 0 included, gives the
    // simplified one.
    return language == 1 ? u"空白按鈕(無功能)" : u"空白按钮(无功能)";
}

// Works like the menu counterpart but without a separator case. The created tooltip may differ
// from both script texts: "a47" is made with a long hint, while both scripts set the short "fa",
// so the first caption pass that reaches it replaces the hint. "a44" has only the created tooltip,
// which no entry of the caption table replaces.
std::u16string_view Form1ButtonCreatedTooltip(const Form1ToolbarRow& row) {
    if (row.createdWith) return *row.createdWith;
    return row.simplified.value_or(std::u16string_view());
}

namespace {

// The simplified text of an entry. Where only the traditional script sets a text, the
// simplified script gives the item back the text it was made with; otherwise a switch from
// traditional to simplified would leave the traditional text on it.
std::optional<std::u16string_view> SimplifiedText(std::optional<std::u16string_view> simplified,
                                                  std::optional<std::u16string_view> traditional,
                                                  std::u16string_view created) {
    // Covers two cases at once. A simplified text that is present wins, and when neither script
    // has a text the result stays absent, so the entry leaves the item alone in this script too.
    // Only an item with a traditional text and no simplified one falls through to the created
    // text. For example, `luyin` has only the traditional "錄音輸出", so its simplified entry becomes
    // the created "录音输出".
    if (simplified || !traditional) return simplified;
    return created;
}

// The entries are laid out as menus, then controls, then tool-bar tooltips, and menuEntries is the
// cut after the first group. SetForm1Texts splits the vector at that cut, so menuEntries must
// never exceed the number of entries and nothing but menu entries may stand before it.
struct CaptionTable {
    std::vector<CaptionEntry> entries;
    size_t menuEntries = 0;  // the menus come first; the window title follows them
};

// Flattens the three row arrays into one list in which every entry has the same shape: window,
// target name, array index, part of the target, property, simplified text, traditional text. The
// loops must keep this order, since the cut after the menus and the indexes that SetForm1Texts
// reports are counted from it.
CaptionTable BuildCaptionTable() {
    CaptionTable table;
    std::vector<CaptionEntry>& entries = table.entries;
    for (const Form1MenuRow& row : kMenuRows) {
        // The test looks at the texts and not at the separator flag. The separator `pal` has no
        // text in either script and is skipped, whereas the separator `ycpgfs` carries "-" in both
        // and gets an entry. The number of menu entries is therefore smaller than the number of
        // menu rows, and positions in the two lists don't correspond.
        if (!row.simplified && !row.traditional) continue;
        // Members of a menu array share one name, as the five `KSLQM` rows do, so the index has to
        // travel with the entry to tell them apart. The item field stays empty because a menu item
        // has no parts.
        entries.push_back({u"Form1", row.name, row.index, u"", P::Caption,
                           SimplifiedText(row.simplified, row.traditional, Form1MenuCreatedCaption(row)),
                           row.traditional});
    }
    // Must be read exactly here, after the last menu and before the first control. Taken any
    // later, it would count controls as menus, which would move the title further back in the
    // order and shift the failure index with it.
    table.menuEntries = entries.size();
    // There is no skip test as in the other two loops, because each control row has a traditional
    // text. A new control row with neither text would still produce an entry, one that sets
    // nothing in either script.
    for (const Form1ControlRow& row : kControlRows) {
        // Applies the same fallback as the created texts of menus and buttons: the explicit
        // created text, else the simplified one, else an empty text. It matters only for rows
        // without a simplified text. `Combo1`, for instance, has the traditional "放縮" and the
        // created "放缩", so a switch back to the simplified script gives it "放缩" again.
        const std::u16string_view created = row.createdAs.value_or(row.simplified.value_or(u""));
        // Controls are not members of arrays, so the index is fixed at -1, and the item field
        // names the status-bar panel or the tab instead.
        entries.push_back({u"Form1", row.control, -1, row.item, row.property,
                           SimplifiedText(row.simplified, row.traditional, created), row.traditional});
    }
    for (const Form1ToolbarRow& row : kToolbarRows) {
        // Drops buttons whose tooltip is the same in both scripts by design of the data, such as
        // "a60" and "a72", which have a created tooltip only. They still appear on their bar,
        // because CaptionedToolbar does not apply this test.
        if (!row.simplified && !row.traditional) continue;
        // Here the item field carries the button's key, while name and index identify the bar:
        // button "a59" is the part "a59" of `Toolbar1`, member 1. Only the tooltip is captioned;
        // the entry sets no button text.
        entries.push_back({u"Form1", row.toolbar, row.index, row.key, P::ToolTipText,
                           SimplifiedText(row.simplified, row.traditional, Form1ButtonCreatedTooltip(row)),
                           row.traditional});
    }
    return table;
}

// The table is built on the first call and then kept until the program ends; C++ guarantees that
// concurrent first calls build it only once. Since it is const and never rebuilt, spans over its
// entries stay valid after the call that handed them out.
const CaptionTable& Table() {
    static const CaptionTable table = BuildCaptionTable();
    return table;
}

}  // namespace

// Positions in this span match the failure index of SetForm1Texts only for the menus. After them
// the title takes one position that the table does not have, so the entry at position n here is
// reported there as n + 1.
std::span<const CaptionEntry> Form1CaptionTable() { return Table().entries; }

// Applies the captions in three passes so that the title, whose text is known only at run time,
// can stand between two parts of a constant table. The first failing pass ends the call with its
// result, and nothing here takes back captions that were already applied, so a failure can leave
// the window partly in the new script. The index that ApplyCaptionTable reports is relative to the
// span it was given, and each failure path converts it to a position in the whole sequence.
CaptionResult SetForm1Texts(int language, CaptionResolver& resolver) {
    const std::span<const CaptionEntry> entries = Table().entries;
    const size_t menus = Table().menuEntries;
    // The menus start the sequence, so a failure index from this pass is already right and is
    // returned unchanged.
    CaptionResult result = ApplyCaptionTable(entries.first(menus), language, resolver);
    if (!result.ok) return result;
    // The local copy lives until the function returns, so a view of it held by titleEntry stays
    // valid during the pass below. Reading the title on each call also means that a changed
    // gAppTitle takes effect the next time the captions are applied.
    const std::u16string title = gAppTitle;  // the one text that is not a constant
    // The title fills both script columns, so the window gets the same text whichever script is
    // chosen.
    const CaptionEntry titleEntry{u"Form1", u"", -1, u"", P::Caption, title, title};
    // Wraps the single entry as a span of length one, so the title goes through the same resolver
    // and the same error reporting as the table entries.
    result = ApplyCaptionTable(std::span(&titleEntry, 1), language, resolver);
    if (!result.ok) {
        // The index within a one-entry span says nothing about the whole sequence, so it is
        // replaced by the title's position, which is the number of menu entries before it.
        result.failedEntry = menus;
        return result;
    }
    result = ApplyCaptionTable(entries.subspan(menus), language, resolver);
    // Shifts the index past the menus and the title. With 5 menu entries, for example, the menus
    // are 0 to 4 and the title is 5, so a failure at the first control comes back as 0 and becomes
    // 0 + 5 + 1 = 6.
    if (!result.ok) result.failedEntry += menus + 1;
    return result;
}

namespace {

// Collects the buttons of one bar by scanning all tool-bar rows, so the rows of a bar need not be
// adjacent, but their relative order becomes the button order. A name and index that match no row
// give a bar without buttons rather than an error. The bar starts out visible, and a caller that
// wants it hidden has to change that afterwards.
Form1Toolbar CaptionedToolbar(std::u16string_view name, int index) {
    Form1Toolbar bar{std::u16string(name), index, true, {}};
    for (const Form1ToolbarRow& row : kToolbarRows) {
        // Both parts are needed: the name alone would merge all members of `Toolbar1` into one
        // bar, and the index alone would merge `Toolbar4` with `Toolbar2`, which both use -1.
        if (row.toolbar == name && row.index == index) {
            // Takes the tooltip the button is made with, not the one of the current script; the
            // script's text arrives later through the caption table. The views are copied into
            // owned strings because the tool-bar structures hold std::u16string.
            bar.buttons.push_back({std::u16string(row.key), std::u16string(Form1ButtonCreatedTooltip(row))});
        }
    }
    return bar;
}

// Builds the key of a symbol button from its number, so 101 gives "a101". The result has the same
// form as the keys written out in kToolbarRows.
std::u16string ButtonKey(int code) {
    const std::string text = "a" + std::to_string(code);
    // Widens character by character, which is correct only because the text consists of ASCII
    // letters and digits, whose codes are the same in UTF-16.
    return std::u16string(text.begin(), text.end());
}

// Assembles the bars from two sources: those with tooltips come from kToolbarRows, while the
// symbol palettes and `Toolbar3` are generated here. The result has twenty bars: five members of
// `Toolbar1`, the note heads, twelve palettes, `Toolbar2` and `Toolbar3`.
std::vector<Form1Toolbar> BuildToolbars() {
    std::vector<Form1Toolbar> bars;
    // Members 30 and 31 come right after 2 and ahead of the palettes 3 to 14, so the position of a
    // bar in the vector is not its index. Code that looks for a certain bar should compare name
    // and index.
    for (int index : {0, 1, 2, 30, 31}) bars.push_back(CaptionedToolbar(u"Toolbar1", index));
    // The note heads: a first button without a key, then "a0" .. "a9".
    Form1Toolbar heads = CaptionedToolbar(u"Toolbar4", -1);
    // Inserting at the front moves "a0" to the second place and gives the bar eleven buttons. The
    // button cannot come from kToolbarRows, because a row there would also create a caption entry,
    // and an entry needs a key to find its button.
    heads.buttons.insert(heads.buttons.begin(), Form1ToolbarButton{u"", std::u16string(KeylessButtonTooltip(0))});
    bars.push_back(std::move(heads));
    // The symbol palettes: twenty symbols a bar; the palette buttons "a96" .. "a100" open them,
    // and the common symbols (bars 3 to 5) are open when the window starts.
    constexpr int kFirstSymbol = 101;
    constexpr int kSymbolsPerPalette = 20;
    for (int index = 3; index <= 14; ++index) {
        Form1Toolbar palette{u"Toolbar1", index, index <= 5, {}};
        // Gives each palette its own block of consecutive codes. Palette 3 starts at 101 + 0 * 20
        // = 101 and palette 5 at 101 + 2 * 20 = 141, while palette 14 starts at 101 + 11 * 20 =
        // 321 and ends at 340. Changing the palette size or the first index renumbers the keys of
        // the later palettes.
        const int first = kFirstSymbol + (index - 3) * kSymbolsPerPalette;
        for (int code = first; code < first + kSymbolsPerPalette; ++code) {
            // Symbol buttons are made without a tooltip and have no row in kToolbarRows, so a
            // switch of script does not change them.
            palette.buttons.push_back({ButtonKey(code), u""});
        }
        bars.push_back(std::move(palette));
    }
    bars.push_back(CaptionedToolbar(u"Toolbar2", -1));  // shown during keyboard entry
    // CaptionedToolbar returns every bar as visible, so the flag is cleared on the element just
    // added. This line has to follow the push directly, before another bar becomes the last one.
    bars.back().visible = false;
    // Its two buttons use words as keys instead of "a" codes. They have no tooltips and no rows in
    // kToolbarRows, so the caption table does not contain this bar.
    bars.push_back({u"Toolbar3", -1, false, {{u"弧线", u""}, {u"直线", u""}}});
    return bars;
}

}  // namespace

// The list is built on the first call and shared by all callers for the rest of the run. It
// describes the bars as they are created: since it is const, later changes to visibility or
// tooltips in a window are not reflected here.
const std::vector<Form1Toolbar>& Form1Toolbars() {
    static const std::vector<Form1Toolbar> bars = BuildToolbars();
    return bars;
}

}  // namespace notarion
