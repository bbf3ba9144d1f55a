// The pictures of the tool-bar buttons, and the symbol-set icons drawn when the main window
// loads and when the set toggle switches the sets.
#include "app/button_pictures.h"

#include <QAction>
#include <QToolBar>

#include "app/button_pictures_qt.h"
#include "app/form1_captions.h"
#include "app/form1_qt.h"
#include "app/main_window_input.h"
#include "app/main_window_life.h"
#include "app_fixture.h"
#include "input/button_dispatch.h"
#include "input/input_window.h"
#include "input/toolbar_state.h"
#include "model/settings.h"
#include "render/ext_symbols.h"
#include "render/item_draw.h"
#include "base/text.h"
#include "texts/language.h"

#include <map>

namespace notarion {
namespace {

using Kind = ButtonPicture::Kind;

// The image number decides between note and rest while the key picks the duration. In these cases
// a rest's image is its note's plus 24: key a-3 has image 3 for the note and 27 for the rest. An
// image of -1, meaning none given, shows the note.
TEST(ButtonPictures, DurationButtonsShowNotesOrRestsAsTheirImageSays) {
    struct Case {
        const char16_t* key;
        int32_t image;
        char32_t glyph;
    };
    const Case cases[] = {
        {u"a-1", -1, 0xE1D2}, {u"a-1", 1, 0xE1D2},  {u"a-3", 3, 0xE1D5},  {u"a-7", 7, 0xE1DD},
        {u"a-1", 25, 0xE4E3}, {u"a-3", 27, 0xE4E5}, {u"a-7", 31, 0xE4E9},
    };
    // The tooltip is left empty, so the glyph can only come from tool bar, key and image.
    for (const Case& c : cases) {
        const ButtonPicture p = PictureOfButton(30, c.key, u"", c.image);
        EXPECT_EQ(p.kind, Kind::MusicGlyph);
        EXPECT_EQ(p.glyph, c.glyph) << c.image;
    }
    // The same key on another tool bar is no duration button.
    EXPECT_EQ(PictureOfButton(31, u"a-1", u"", 25).kind, Kind::Text);
}

// Three sources of a picture are pinned here: symbols found by tool bar and key, the set toggle
// whose word follows its image, and words cut from the tooltip.
TEST(ButtonPictures, SymbolsTheSetToggleAndTheWordsOfTheTooltip) {
    // Compares the picture as a whole rather than one field, so a musical glyph must come without
    // text of its own, even though the tooltip passed in has words.
    EXPECT_EQ(PictureOfButton(1, u"a58", u"增加后面半音", -1), (ButtonPicture{Kind::MusicGlyph, {}, 0xE262}));
    EXPECT_EQ(PictureOfButton(kToolbar4, u"a2", u"休止符号", -1).glyph, 0xE4E5u);
    EXPECT_EQ(PictureOfButton(1, u"a61", u"", kChineseSetImage).text, u"中");
    EXPECT_EQ(PictureOfButton(1, u"a61", u"", kWesternSetImage).text, u"西");
    // With no image given the toggle reads as the Chinese set, the same state the main window
    // loads in.
    EXPECT_EQ(PictureOfButton(1, u"a61", u"", -1).text, u"中");
    EXPECT_EQ(PictureOfButton(1, u"a46", u"mi-点两次切换鼠标滑动", -1).text, u"3");

    struct Case {
        const char16_t* key;
        const char16_t* tooltip;
        const char16_t* words;
    };
    // How tooltips shrink to a caption: a trailing part in brackets or after a hyphen is dropped
    // (UNDO-撤消 gives UNDO), but words wholly in brackets are kept without them. Chinese words
    // break after two characters, so four make 2+2 and three make 2+1, while two stay on one line.
    // Latin letters take a line of their own. With an empty tooltip the key itself serves as the
    // words, unless it is an "a" followed by a number, which gives nothing.
    const Case cases[] = {
        {u"a1", u"保存文件", u"保存\n文件"},
        {u"a10", u"删除块(请先用复制方式选择好块)", u"删除\n块"},
        {u"a26", u"文本输入", u"文本\n输入"},
        {u"a23", u"倚音", u"倚音"},
        {u"a69", u"UNDO-撤消", u"UNDO"},
        {u"a4", u"MIDI键盘输入", u"MIDI\n键盘"},
        {u"a71", u"(行设置)", u"行设\n置"},
        {u"a25", u"", u""},
        {u"a-17", u"", u""},
        {u"akong", u"", u"akong"},
        {u"大回头", u"", u"大回\n头"},
        {u"暂停", u"暂停", u"暂停"},
    };
    // Prints the code of the key's second character as a number, so every key in the table needs
    // at least two characters.
    for (const Case& c : cases) EXPECT_EQ(PictureWords(c.key, c.tooltip), c.words) << static_cast<int>(c.key[1]);
}

// The barline tools with no words show the mark they enter, the note-head buttons the head
// their kind draws, and the spare buttons a caption of their own in the script of the interface.
TEST(ButtonPictures, BarlineToolsHeadsAndSpareButtonsAreNeverBlank) {
    struct GlyphCase {
        int32_t toolbar;
        const char16_t* key;
        char32_t glyph;
    };
    // These are looked up with an empty tooltip below, so the tool bar and key alone must yield
    // the mark. The tool bar matters: a4 on Toolbar4 is a note head here, while other tool bars
    // use the same key for other things.
    const GlyphCase glyphs[] = {
        {0, u"a25", 0xE048},         {1, u"a56", 0xE042},         {2, u"a86", 0xE035},
        {kToolbar4, u"a4", 0xE0B3},  {kToolbar4, u"a7", 0xE0B9},  {kToolbar4, u"a9", 0xE0A9},
    };
    for (const GlyphCase& c : glyphs) {
        const ButtonPicture p = PictureOfButton(c.toolbar, c.key, u"", -1);
        EXPECT_EQ(p.kind, Kind::MusicGlyph) << ToUtf8(c.key);
        EXPECT_EQ(p.glyph, c.glyph) << ToUtf8(c.key);
    }
    struct TextCase {
        int32_t toolbar;
        const char16_t* key;
        const char16_t* simplified;
        const char16_t* traditional;
    };
    // The last entry has an empty key as well as an empty tooltip, and still has to give a
    // caption.
    const TextCase texts[] = {
        {1, u"a63", u"备用", u"備用"},  {2, u"a93", u"备1", u"備1"},  {2, u"akong", u"空", u"空"},
        {30, u"a0", u"备1", u"備1"},    {30, u"a-9", u"备3", u"備3"}, {31, u"a-18", u"备2", u"備2"},
        {kToolbar4, u"", u"空", u"空"},
    };
    // gLanguage is global and outlives the test. It is saved here and put back after the loop; the
    // checks in between are EXPECTs, which do not return early, so the restore is reached when one
    // fails.
    const int32_t language = gLanguage;
    for (int32_t script : {0, 1}) {
        gLanguage = script;
        for (const TextCase& c : texts)
            EXPECT_EQ(PictureOfButton(c.toolbar, c.key, u"", -1).text, script == 1 ? c.traditional : c.simplified)
                << ToUtf8(c.key) << " script " << script;
    }
    gLanguage = language;
}

// A palette symbol is named by its palette and its place there; the Western set's symbols by
// their place in that set, the base symbols whatever the set.
TEST(ButtonPictures, PaletteSymbolsAreNamedByPaletteAndPlace) {
    struct Case {
        int32_t code;
        bool western;
        const char16_t* simplified;
        const char16_t* traditional;
    };
    // The cases sit at the edges of the palettes, where an offset that is one out would show. In
    // the Chinese set the place restarts within the extended codes: 160 is place 60 of the first
    // palette and 161 is place 1 of the next. In the Western set all codes above 120 form one run,
    // so 340 is place 340 - 120 = 220.
    const Case cases[] = {
        {101, false, u"常用符号1", u"常用符號1"},         {160, false, u"常用符号60", u"常用符號60"},
        {161, false, u"吹奏类符号1", u"吹奏類符號1"},     {260, false, u"弹拨类符号60", u"彈撥類符號60"},
        {261, false, u"拉奏类符号1", u"拉奏類符號1"},     {340, false, u"戏曲打击乐符号40", u"戲曲打擊樂符號40"},
        {120, true, u"常用符号20", u"常用符號20"},        {121, true, u"扩充符号1", u"擴充符號1"},
        {340, true, u"扩充符号220", u"擴充符號220"},
    };
    const int32_t language = gLanguage;
    for (int32_t script : {0, 1}) {
        gLanguage = script;
        for (const Case& c : cases)
            EXPECT_EQ(PaletteSymbolTooltip(c.code, c.western), script == 1 ? c.traditional : c.simplified) << c.code;
    }
    gLanguage = language;
    // Code 100 lies just below the first symbol, 101, and gets an empty name instead of place 0.
    EXPECT_EQ(PaletteSymbolTooltip(100, false), u"");
}

// Every button that has a tooltip shows a picture, and no two text pictures of one tool bar are
// alike, in either script.
TEST(ButtonPictures, EveryButtonWithATooltipShowsAPictureOfItsOwn) {
    const int32_t language = gLanguage;
    for (int32_t script : {0, 1}) {
        gLanguage = script;
        // For each tool bar, the words already shown and the key of the button showing them. It is
        // made anew for each script, so words are compared only within one script.
        std::map<std::pair<std::u16string, int>, std::map<std::u16string, std::u16string>> texts;
        for (const Form1ToolbarRow& row : Form1ToolbarRows()) {
            if (row.toolbar == u"Toolbar2") continue;  // the cursor bar's buttons show their captions
            // The traditional tooltip falls back to the simplified one, and a row with neither
            // takes the tooltip its button was created with. Rows still empty after that are
            // skipped.
            const auto tip = script == 1 && row.traditional ? row.traditional : row.simplified;
            const std::u16string tooltip(tip ? *tip : Form1ButtonCreatedTooltip(row));
            if (tooltip.empty()) continue;
            // PictureOfButton tells tool bars apart by a single number, so Toolbar4, which is a
            // bar of its own name, is passed as kToolbar4 instead of by its index.
            const int32_t toolbar = row.toolbar == u"Toolbar4" ? kToolbar4 : row.index;
            const ButtonPicture p = PictureOfButton(toolbar, row.key, tooltip, -1);
            const std::string key = ToUtf8(row.key);
            switch (p.kind) {
                case Kind::MusicGlyph: EXPECT_NE(p.glyph, 0u) << key; break;
                case Kind::ThemeIcon: EXPECT_NE(p.themeName, nullptr) << key; break;
                case Kind::Text: {
                    EXPECT_FALSE(p.text.empty()) << key;
                    auto& seen = texts[{std::u16string(row.toolbar), row.index}];
                    // emplace leaves an existing entry alone and returns it, so on a clash the
                    // iterator still holds the first button's key and the message can name both
                    // buttons.
                    const auto [it, added] = seen.emplace(p.text, std::u16string(row.key));
                    EXPECT_TRUE(added) << key << " shows the words of " << ToUtf8(it->second) << ": "
                                       << ToUtf8(p.text) << " (script " << script << ")";
                    break;
                }
            }
        }
    }
    gLanguage = language;
}

TEST(ButtonPictures, StandardActionsShowTheIconTheme) {
    struct Case {
        int32_t toolbar;
        const char16_t* key;
        const char* icon;
    };
    const Case cases[] = {{0, u"a1", "document-save"}, {0, u"a2", "document-open"},
                          {2, u"a69", "edit-undo"},    {2, u"a70", "edit-redo"}};
    // Every case gets the same save tooltip, even open, undo and redo, which shows that the icon
    // is chosen by tool bar and key and not by the words.
    for (const Case& c : cases) {
        const ButtonPicture p = PictureOfButton(c.toolbar, c.key, u"保存文件", -1);
        ASSERT_EQ(p.kind, Kind::ThemeIcon) << c.icon;
        EXPECT_STREQ(p.themeName, c.icon);
        // The theme the set-up installs has the picture.
        EXPECT_FALSE(ButtonIcon(p).pixmap(QSize(22, 22)).isNull()) << c.icon;
        // hasThemeIcon asks the application's current icon theme, so the theme has to be in use
        // before the question. The playback icons checked after the loop rely on this call too.
        UseIconTheme();
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(c.icon))) << c.icon;
    }
    for (const char* icon : {"media-playback-start", "media-playback-pause", "media-playback-stop"})
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(icon))) << icon;
}

class SymbolIconsTest : public AppTest {
protected:
    // The toggle changes both the setting and the offset, which are global. Both go back to the
    // Chinese set so that a test that stops halfway does not hand the Western set to the next one.
    void TearDown() override {
        gSettingsFloats[kSettingSymbolSet] = 0;
        gExtSetOffset = 0;
        AppTest::TearDown();
    }
    // Finds a button by object names: the tool bar is Toolbar1_ plus its index and the action is
    // named by its key. A missing bar or key gives null, so a caller that is not sure of the
    // button has to check.
    static QAction* Button(QMainWindow& form, int toolbar, const QString& key) {
        auto* bar = form.findChild<QToolBar*>(QStringLiteral("Toolbar1_%1").arg(toolbar));
        if (bar == nullptr) return nullptr;
        for (QAction* a : bar->actions())
            if (a->objectName() == key) return a;
        return nullptr;
    }
    // Pixels of an icon that are not the canvas's white.
    static int InkPixels(const QImage& image) {
        // Greys of 200 and lighter count as background, so faint edge smoothing alone does not
        // pass as a drawn symbol.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200) ++ink;
        return ink;
    }
};

// Follows the icons through load, toggle and toggle back, then through the glyph table of the base
// symbols. The order matters: the image taken after loading is the reference for both presses.
TEST_F(SymbolIconsTest, LoadDrawsTheChineseSetAndTheToggleSwitchesBothWays) {
    Form1Window& form = CreateMainForm();
    Form_Load();
    auto* icons = dynamic_cast<QtSymbolToolbars*>(&CurrentSymbolToolbarWindow());
    ASSERT_NE(icons, nullptr);
    // Button 121 shows character 34 of the set on Toolbar1_4; the last, 340, character 253.
    const QImage chinese = icons->Icon(34);
    ASSERT_FALSE(chinese.isNull());
    EXPECT_EQ(chinese.size(), QSize(16, 16));
    EXPECT_GT(InkPixels(chinese), 0);
    // The first and last extended symbols are on different tool bars, so finding both shows that
    // the icons were spread over the bars. Character and button differ by 87: 121 - 87 = 34 and
    // 340 - 87 = 253.
    for (const auto& [toolbar, key] : {std::pair{4, "a121"}, std::pair{14, "a340"}}) {
        QAction* button = Button(form, toolbar, QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_TRUE(button->isCheckable()) << key;
    }

    PressButton(kSetToggleButton);
    EXPECT_EQ(gExtSetOffset, kWesternSetOffset);
    EXPECT_TRUE(Button(form, 1, QStringLiteral("a61"))->isChecked());
    EXPECT_EQ(Button(form, 2, QStringLiteral("a97"))->toolTip(), QStringLiteral("扩充符号"));
    EXPECT_NE(icons->Icon(34), chinese);  // the Western set's character 34

    // The second press must restore everything the first changed: offset, checked state, palette
    // tooltip and the very pixels of the icon.
    PressButton(kSetToggleButton);
    EXPECT_EQ(gExtSetOffset, 0);
    EXPECT_FALSE(Button(form, 1, QStringLiteral("a61"))->isChecked());
    EXPECT_EQ(Button(form, 2, QStringLiteral("a97"))->toolTip(), QStringLiteral("拉奏类(二胡,京胡等)"));
    EXPECT_EQ(icons->Icon(34), chinese);
    // The base symbols take their pictures from the start-up glyph table once it is filled.
    const auto codes = gToolGlyphCode;
    // The table is three parallel arrays, code and both offsets, and FillSymbolGlyphTable may
    // rewrite them. All three are copied now and put back together at the end.
    const auto dx = gToolGlyphDX;
    const auto dy = gToolGlyphDY;
    gToolGlyphCode.fill(0);  // as before the start-up fills it
    // With the codes zeroed there is nothing to draw, and the call reports that by returning
    // false; after the fill it returns true.
    EXPECT_FALSE(icons->ShowBaseSymbolIcons());
    FillSymbolGlyphTable();
    EXPECT_TRUE(icons->ShowBaseSymbolIcons());
    const QIcon base = Button(form, 3, QStringLiteral("a101"))->icon();
    ASSERT_FALSE(base.isNull());
    EXPECT_GT(InkPixels(base.pixmap(QSize(16, 16)).toImage()), 0);
    gToolGlyphCode = codes;
    gToolGlyphDX = dx;
    gToolGlyphDY = dy;
    // Once the form is gone, its icon tool bars must no longer be the current ones. The old
    // pointer is only compared here, not followed.
    DestroyMainForm();
    EXPECT_NE(dynamic_cast<QtSymbolToolbars*>(&CurrentSymbolToolbarWindow()), icons);
}

TEST_F(SymbolIconsTest, DurationButtonsTurnToRestsWhileTheRestHeadIsChosen) {
    Form1Window& form = CreateMainForm();
    // The input view has to be installed before the clicks below, since it carries a change of the
    // chosen head to the duration buttons.
    InstallMainWindowInputView();
    QAction* quarter = Button(form, 30, QStringLiteral("a-3"));
    ASSERT_NE(quarter, nullptr);
    // An icon's cacheKey identifies its contents, and copies share it. Equal keys therefore mean
    // that the button holds the same icon ButtonIcon hands out for that picture, which works only
    // because ButtonIcon returns one shared icon for equal pictures.
    const qint64 note = quarter->icon().cacheKey();
    EXPECT_EQ(note, ButtonIcon(PictureOfButton(30, u"a-3", u"", -1)).cacheKey());
    OnToolbar4ButtonClick(u"a2");
    SettleEventLoop();
    // Image 27 is the quarter's rest, 3 + 24, so choosing the rest head must give the button
    // exactly that picture.
    EXPECT_EQ(quarter->icon().cacheKey(), ButtonIcon(PictureOfButton(30, u"a-3", u"", 27)).cacheKey());
    EXPECT_NE(quarter->icon().cacheKey(), note);
    // Choosing an ordinary head again has to bring back the first icon, not merely another one
    // that looks like it.
    OnToolbar4ButtonClick(u"a0");
    SettleEventLoop();
    EXPECT_EQ(quarter->icon().cacheKey(), note);
    DestroyMainForm();
}

}  // namespace
}  // namespace notarion
