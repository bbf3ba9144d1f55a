// The extended symbol sets: button to tool to element code, the set toggle with its tooltips
// and images, and the icons drawn in memory from the active set's face.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/device.h"
#include "platform/screen.h"
#include "render/ext_symbols.h"
#include "render/item_draw.h"

namespace notarion {
namespace {

// Stands in for the toolbar window and keeps what the symbol code sends it, so the tests can check
// state (pressed, tips, buttons) as well as history (presses, icons, clears).
class RecordingToolbar : public SymbolToolbarWindow {
public:
    void ShowSetToggle(bool p, int32_t image) override {
        pressed = p;
        toggleImage = image;
    }
    // Packs both arguments into one number: button 96 in mode 2 becomes 962, button 100 in mode 2
    // becomes 1002. This reads back clearly while the mode is a single digit.
    void PressButton(int32_t button, int32_t mode) override { presses.push_back(button * 10 + mode); }
    void SetToolTip(std::u16string_view key, std::u16string_view text) override {
        tips[std::u16string(key)] = text;
    }
    void ClearIcons() override {
        icons.clear();
        ++clears;
    }
    OutputDevice* IconCanvas() override { return &canvas; }
    // The cast holds because the device handed out by IconCanvas is a RecordingDevice. The calls
    // are copied, so later drawing on the shared canvas leaves a stored icon as it was.
    void StoreIcon(int32_t code, const OutputDevice& c) override {
        const auto& rec = static_cast<const RecordingDevice&>(c);
        icons.push_back({code, rec.calls});
    }
    void ShowButtonIcon(int32_t toolbar, std::u16string_view key, int32_t image) override {
        buttons[std::u16string(key)] = {toolbar, image};
    }

    bool pressed = false;
    int32_t toggleImage = 0;
    std::vector<int32_t> presses;
    std::map<std::u16string, std::u16string> tips;
    int clears = 0;
    std::vector<std::pair<int32_t, std::vector<std::string>>> icons;
    std::map<std::u16string, std::pair<int32_t, int32_t>> buttons;
    RecordingDevice canvas{15, 15, false, 16, 16};
};

class ExtSymbols : public ::testing::Test {
protected:
    // The set, its offset, the zoom and the screen scale are globals, so each test starts by
    // putting them at known values, the Chinese set with offset 0 among them.
    void SetUp() override {
        SetSymbolToolbarWindow(&toolbar);
        gSettingsFloats[kSettingSymbolSet] = 0;
        gExtSetOffset = 0;
        gFontZoom = 1;
        gScreenTwipsPerPixel = 15;
    }
    void TearDown() override {
        // The toolbar is a member of the fixture and dies with it, so the global pointer must be
        // dropped first.
        SetSymbolToolbarWindow(nullptr);
        gSettingsFloats[kSettingSymbolSet] = 0;
        gExtSetOffset = 0;
    }
    RecordingToolbar toolbar;
};

TEST_F(ExtSymbols, ButtonsEnterTheCodesOfTheActiveSet) {
    struct Case {
        int32_t button, chinese, western;
    };
    // Buttons map to tools by adding 900. Up to tool 1020 the code is the same in both sets; from
    // 1021 on the Western set adds 512, so button 121 gives 1021 or 1533, and button 340 gives
    // 1240 or 1752.
    for (const Case& c : {Case{101, 1001, 1001}, Case{120, 1020, 1020}, Case{121, 1021, 1533},
                          Case{340, 1240, 1752}}) {
        // Set again for each case, because the round before leaves the Western offset in place.
        gExtSetOffset = 0;
        const int32_t tool = gExtSymbols.计算按钮偏移(c.button);
        EXPECT_EQ(tool, c.button + 900);
        EXPECT_EQ(gExtSymbols.计算输入偏移(tool), c.chinese) << c.button;
        gExtSetOffset = kWesternSetOffset;
        EXPECT_EQ(gExtSymbols.计算输入偏移(tool), c.western) << c.button;
    }
}

TEST_F(ExtSymbols, ToggleSwitchesToWesternAndBackWithItsTipsAndImages) {
    gExtSymbols.处理中西按钮();
    EXPECT_EQ(gSettingsFloats[kSettingSymbolSet], 1);
    EXPECT_EQ(gExtSetOffset, 512);
    EXPECT_TRUE(toolbar.pressed);
    EXPECT_EQ(toolbar.toggleImage, 150);
    EXPECT_EQ(toolbar.presses, (std::vector<int32_t>{962}));
    for (const char16_t* key : {u"a96", u"a97", u"a98", u"a99"}) EXPECT_EQ(toolbar.tips[key], u"扩充符号");

    gExtSymbols.处理中西按钮();
    EXPECT_EQ(gSettingsFloats[kSettingSymbolSet], 0);
    EXPECT_EQ(gExtSetOffset, 0);
    EXPECT_FALSE(toolbar.pressed);
    EXPECT_EQ(toolbar.toggleImage, 149);
    // The list keeps the press of the first toggle too, so the newest entry is read.
    EXPECT_EQ(toolbar.presses.back(), 1002);
    EXPECT_EQ(toolbar.tips[u"a96"], u"戏曲和打击乐以及民乐公用");
    EXPECT_EQ(toolbar.tips[u"a97"], u"拉奏类(二胡,京胡等)");
    EXPECT_EQ(toolbar.tips[u"a98"], u"弹拨类(笙,琵琶等)");
    EXPECT_EQ(toolbar.tips[u"a99"], u"吹奏类(笛子,箫)");
}

TEST_F(ExtSymbols, IconsAreDrawnInMemoryFromTheActiveFace) {
    gExtSymbols.工具栏图标对应(u"西");
    // Characters 33 to 254 make 222 icons, so index 1 holds character 34.
    ASSERT_EQ(toolbar.icons.size(), 222u);
    EXPECT_EQ(toolbar.icons.front().first, 33);
    EXPECT_EQ(toolbar.icons.back().first, 254);
    // Each icon starts from a white canvas and writes its own character in the set's face.
    const auto& icon34 = toolbar.icons[1].second;
    bool cleared = false, written = false;
    for (const auto& c : icon34) {
        if (c == "clear 255,255,255") cleared = true;
        if (c.find("[34] Ntfontw3") != std::string::npos) written = true;
    }
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(written);
    // Button 121 shows the icon of character 34, on the first symbol toolbar; 340 on the last.
    EXPECT_EQ(toolbar.buttons[u"a121"], (std::pair<int32_t, int32_t>{4, 2}));
    EXPECT_EQ(toolbar.buttons[u"a340"], (std::pair<int32_t, int32_t>{14, 221}));
    // Buttons 121 to 340 are 220; the icons of characters 33 and 254 belong to none of them.
    EXPECT_EQ(toolbar.buttons.size(), 220u);

    gExtSymbols.工具栏图标对应(u"中");
    EXPECT_NE(toolbar.icons[1].second.back().find("Ntfontw2"), std::string::npos);
}

TEST_F(ExtSymbols, BaseSymbolIconsComeFromTheStartUpGlyphTable) {
    // Copies of the global glyph tables, put back at the end because this test empties and refills
    // them.
    const auto codes = gToolGlyphCode;
    const auto dx = gToolGlyphDX;
    const auto dy = gToolGlyphDY;
    RecordingDevice& canvas = toolbar.canvas;
    gToolGlyphCode.fill(0);  // as before the start-up fills it
    EXPECT_FALSE(DrawBaseSymbolIcon(&canvas, 101));
    FillSymbolGlyphTable();
    struct Case {
        int32_t button;
        const char* written;  // the base face's character, or nullptr: no icon
    };
    for (const Case& c : {Case{101, "[59] Duduvoz1"}, Case{111, "[75] Duduvoz1"}, Case{120, "[110] Duduvoz1"},
                          Case{100, nullptr}, Case{121, nullptr}}) {
        canvas.ClearCalls();
        EXPECT_EQ(DrawBaseSymbolIcon(&canvas, c.button), c.written != nullptr) << c.button;
        if (c.written == nullptr) {
            // A button outside 101 to 120 must be turned down before the canvas is cleared, so not
            // one call may be recorded.
            EXPECT_TRUE(canvas.calls.empty()) << c.button;
            continue;
        }
        ASSERT_FALSE(canvas.calls.empty());
        EXPECT_EQ(canvas.calls.front(), "clear 255,255,255");
        EXPECT_NE(canvas.calls.back().find(c.written), std::string::npos) << canvas.calls.back();
    }
    gToolGlyphCode = codes;
    gToolGlyphDX = dx;
    gToolGlyphDY = dy;
}

TEST_F(ExtSymbols, WideSymbolsShrinkOnePointPer40Twips) {
    EXPECT_DOUBLE_EQ(IconPointSize(150), 18);
    EXPECT_DOUBLE_EQ(IconPointSize(200), 18);
    // Above 200 twips, one point goes for each 40: 18 - (400 - 200) / 40 = 13. At zoom 2 the base
    // doubles but the reduction doesn't: 36 - 5 = 31.
    EXPECT_DOUBLE_EQ(IconPointSize(400), 13);
    gFontZoom = 2;
    EXPECT_DOUBLE_EQ(IconPointSize(400), 31);
}

TEST_F(ExtSymbols, SymbolButtonsSitTwentyToAToolbar) {
    EXPECT_EQ(SymbolButtonToolbar(101), 3);
    EXPECT_EQ(SymbolButtonToolbar(120), 3);
    EXPECT_EQ(SymbolButtonToolbar(121), 4);
    // (340 - 101) / 20 is 11 in whole numbers, and the first toolbar is 3, which gives 14.
    EXPECT_EQ(SymbolButtonToolbar(340), 14);
}

}  // namespace
}  // namespace notarion
