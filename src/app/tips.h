#pragma once
// Texts that inform rather than edit: the tip table and the news text that feed the title
// ticker, the tip-of-the-day window `frmTip`, the product title and the About box `frmAbout`.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// Entries 0 to 33 feed the title ticker; entries 36 to 38 are the menu switches the main
// window reads when it loads. Filled once at start-up.
inline constexpr int kTipTextCount = 41;
extern std::array<std::u16string, kTipTextCount> gTipTexts;
inline constexpr int kBuiltInTipCount = 33;
std::u16string_view BuiltInTip(int index);

// Fills entries 0 to 32 with the built-in tips and entry 37 with tip 27, and sets the ticker's
// round limit to the length of entry 0. The news text comes later, from ApplyNewsText.
void LoadTipsAndTicker();
// Empties the whole table, the switch entries too, as it is before start-up.
void ResetTips();
// Splits a news text into items ended by ";" into entries 0 upwards (at most 41 items; text
// after the last ";" is no item) and starts the ticker when at least one item arrived. Items
// 36 to 38 land in the switch entries like any other. Returns the number of items stored.
int32_t ApplyNewsText(std::u16string_view text);
// The address of the news text for the current script, from the settings store ("News",
// "Simplified" or "Traditional"); empty (the default) means no fetch.
std::u16string NewsAddress();
// The largest news text taken, in bytes, and the time allowed for the fetch.
inline constexpr int64_t kNewsMaxBytes = 16 * 1024;
inline constexpr int kNewsTimeoutMs = 5000;

// Random numbers in [0, 1) for the tips and the ticker; tests install their own.
extern std::function<double()> gRandom;
void SeedRandomFromClock();

// The tip-of-the-day window: a random tip from "TIPOFDAY.TXT" (or "TIPOFDAYFT.TXT" on a
// traditional-Chinese system, which also selects traditional characters) in the program's
// resources, and the per-user choice whether it shows at start-up.
struct TipWindow {
    std::vector<std::u16string> tips;  // indexed from 1 in the window's terms
    int32_t currentIndex = 0;          // 1-based; 0 before a tip was chosen
    bool chkLoadTipsAtStartup = false;
    std::map<std::u16string, std::u16string, std::less<>> captions;  // control -> caption
    std::u16string lblTipText;

    void Form_Load();
    bool LoadTips(const std::filesystem::path& file);
    void ShowRandomTip();
    void DisplayCurrentTip();
    void 多語言支持();
    void chkLoadTipsAtStartup_Click();
    void cmdNextTip_Click() { ShowRandomTip(); }
};
// Whether the tip window comes up at start-up ("在启动时显示提示"; missing means yes).
bool ShowTipsAtStartup();
// The folder the tip files are read from (the program's resources).
std::filesystem::path TipFolder();

// The product title of the current script (0 simplified, 1 traditional; other values keep it).
void SetProductTextsForScript();

// The About box: captions and fonts of its labels, kept by control name.
struct AboutBox {
    struct Label {
        std::u16string Caption;
        std::u16string FontName;
    };
    std::map<std::u16string, Label, std::less<>> labels;
    std::u16string Caption;
    std::u16string FontName;
    bool backgroundPicture = true;
    Label& operator[](std::u16string_view name);
    void Form_Load();
    // A click on the box or on one of the closing labels; true when the box closes.
    static bool ClickCloses(std::u16string_view control);
    // Shift and the right button on the box: the maker's contact line in Label1.
    void ShowContactLine();
};
extern AboutBox frmAbout;

// The news window `最新动态`: a fixed text about the program series and how to reach its
// makers, in the current script, shown modally and centred on the screen.
struct NewsWindow {
    std::u16string Caption;
    std::u16string Label1;
    // Takes the texts of the current script (0 simplified, 1 traditional; others keep them).
    void Form_Load();
};
void SetAboutEditionText();
void SetAboutTexts();

}  // namespace notarion
