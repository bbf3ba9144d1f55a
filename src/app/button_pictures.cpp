#include "app/button_pictures.h"

#include <algorithm>
#include <array>

#include "input/input_window.h"
#include "render/ext_symbols.h"
#include "texts/language.h"

namespace notarion {

namespace {

struct GlyphButton {
    int32_t toolbar;  // Toolbar1 index, or kToolbar4
    const char16_t* key;
    char32_t glyph;
};

// Buttons that enter or stand for one music symbol, with the SMuFL code point drawn for it.
constexpr GlyphButton kGlyphButtons[] = {
    {0, u"a18", 0xE4C0},   // fermata
    {0, u"a19", 0xE1E7},   // augmentation dot
    {0, u"a20", 0xE4A0},   // accent
    {0, u"a21", 0xE4A2},   // staccato
    {0, u"a22", 0xE4A4},   // tenuto
    {0, u"a23", 0xE560},   // grace note
    {0, u"a25", 0xE048},   // coda
    {0, u"a27", 0xE53E},   // crescendo hairpin
    {1, u"a41", 0xE500},   // repeat the last bar
    {1, u"a42", 0xE0A9},   // percussion symbols: a cross note head
    {1, u"a43", 0xE4E5},   // quarter rest
    {1, u"a54", 0xE030},   // single barline
    {1, u"a55", 0xE031},   // double barline
    {1, u"a56", 0xE042},   // repeat end and start in one barline
    {1, u"a58", 0xE262},   // sharp
    {1, u"a59", 0xE260},   // flat
    {2, u"a80", 0xE040},   // start repeat
    {2, u"a81", 0xE041},   // end repeat
    {2, u"a83", 0xE045},   // dal segno
    {2, u"a84", 0xE046},   // da capo
    {2, u"a85", 0xE047},   // segno
    {2, u"a86", 0xE035},   // thick-thin barline
    {2, u"a87", 0xE032},   // final barline
    {2, u"a89", 0xE263},   // double sharp
    {2, u"a90", 0xE264},   // double flat
    {2, u"a91", 0xE261},   // natural
    {kToolbar4, u"a0", 0xE0A4},   // normal note head
    {kToolbar4, u"a1", 0xE0A4},
    {kToolbar4, u"a2", 0xE4E5},   // rest
    // Drum note heads: kinds 3 to 7 draw heads of their own shapes (x, circled x, triangle,
    // diamond, square), the page's note drawing picks them by the kind; 8 and 9 show the x.
    {kToolbar4, u"a3", 0xE0A9},
    {kToolbar4, u"a4", 0xE0B3},
    {kToolbar4, u"a5", 0xE0BE},
    {kToolbar4, u"a6", 0xE0DB},
    {kToolbar4, u"a7", 0xE0B9},
    {kToolbar4, u"a8", 0xE0A9},
    {kToolbar4, u"a9", 0xE0A9},
};

// Notes (stem up) and rests from the whole note to the sixty-fourth.
constexpr std::array<char32_t, 7> kNotes = {0xE1D2, 0xE1D3, 0xE1D5, 0xE1D7, 0xE1D9, 0xE1DB, 0xE1DD};
constexpr std::array<char32_t, 7> kRests = {0xE4E3, 0xE4E4, 0xE4E5, 0xE4E6, 0xE4E7, 0xE4E8, 0xE4E9};

// The standard actions, shown with the freedesktop icon theme's pictures (the play buttons a5 to
// a8 change their pictures with the run's state: form1_qt.cpp).
struct ThemeButton {
    int32_t toolbar;
    const char16_t* key;
    const char* icon;
};
constexpr ThemeButton kThemeButtons[] = {
    {0, u"a1", "document-save"},          {0, u"a2", "document-open"},
    {2, u"a69", "edit-undo"},             {2, u"a70", "edit-redo"},
};

// Buttons whose tooltips begin with the same words as their neighbours' ("复制方式1…",
// "复制方式2…"; "插入作用在所有声部", "…小节内", "…小节外"): a caption of their own that says how
// they differ, in each script.
struct ScriptButton {
    int32_t toolbar;
    const char16_t* key;
    const char16_t* simplified;
    const char16_t* traditional;
};
constexpr ScriptButton kScriptButtons[] = {
    {1, u"a33", u"复制\n全部", u"複製\n全部"}, {1, u"a34", u"复制\n单声", u"複製\n單聲"},
    {1, u"a35", u"插入\n全部", u"插入\n全部"}, {1, u"a36", u"插入\n节内", u"插入\n節內"},
    {1, u"a37", u"插入\n节外", u"插入\n節外"}, {2, u"a64", u"粘贴\n全部", u"黏貼\n全部"},
    {2, u"a65", u"粘贴\n单声", u"黏貼\n單聲"}, {2, u"a66", u"删除\n全部", u"刪除\n全部"},
    {2, u"a67", u"删除\n节内", u"刪除\n節內"}, {2, u"a68", u"删除\n节外", u"刪除\n節外"},
    // Spare buttons that no command uses: a caption that says so, numbered along their bar.
    {1, u"a63", u"备用", u"備用"},
    {2, u"a93", u"备1", u"備1"},         {2, u"a94", u"备2", u"備2"},         {2, u"akong", u"空", u"空"},
    {kDurationToolbar, u"a0", u"备1", u"備1"}, {kDurationToolbar, u"a-8", u"备2", u"備2"},
    {kDurationToolbar, u"a-9", u"备3", u"備3"},
    {31, u"a-17", u"备1", u"備1"},       {31, u"a-18", u"备2", u"備2"},       {31, u"a-19", u"备3", u"備3"},
    {kToolbar4, u"", u"空", u"空"},
};

// Short texts where the tooltip's first words say little on a small button.
struct TextButton {
    int32_t toolbar;
    const char16_t* key;
    const char16_t* text;
};
constexpr TextButton kTextButtons[] = {
    {0, u"a11", u"八度\n-3"}, {0, u"a12", u"八度\n-2"}, {0, u"a13", u"八度\n-1"}, {0, u"a14", u"八度\n0"},
    {0, u"a15", u"八度\n+1"}, {0, u"a16", u"八度\n+2"}, {0, u"a17", u"八度\n+3"},
    {1, u"a44", u"1"}, {1, u"a45", u"2"}, {1, u"a46", u"3"}, {1, u"a47", u"4"},
    {1, u"a48", u"5"}, {1, u"a49", u"6"}, {1, u"a50", u"7"},
    {1, u"a57", u"3/4"}, {2, u"a88", u"4/4"}, {2, u"a82", u"Fine"},
};

bool IsBreak(char16_t c) {
    switch (c) {
    case u'(': case u'（': case u',': case u'，': case u'。': case u'、': case u':': case u'：':
    case u'-': case u' ': case u')': case u'）':
        return true;
    default:
        return false;
    }
}

bool IsLatin(std::u16string_view text) {
    for (char16_t c : text)
        if (c > 0x7F) return false;
    return true;
}

// -1 .. -7 for the keys a-1 .. a-7, else 0.
int32_t DurationButton(std::u16string_view key) {
    if (key.size() != 3 || key[0] != u'a' || key[1] != u'-' || key[2] < u'1' || key[2] > u'7') return 0;
    return -(key[2] - u'0');
}

}  // namespace

std::u16string PictureWords(std::u16string_view key, std::u16string_view tooltip) {
    std::u16string words;
    for (char16_t c : tooltip) {
        if (IsBreak(c)) {
            if (words.empty()) continue;  // leading marks
            break;
        }
        words.push_back(c);
    }
    if (words.empty()) {
        // A numbered key ("a25") says nothing to the user: such a button stays blank. A key
        // that is a word ("暂停") is shown as its tooltip would be.
        if (key.size() > 1 && key[0] == u'a' &&
            key.find_first_not_of(u"-0123456789", 1) == std::u16string_view::npos)
            return {};
        if (key == tooltip) return {};
        return PictureWords(key, key);
    }
    if (IsLatin(words)) return words.substr(0, 5);
    // A Latin name before the characters ("MIDI键盘") keeps its own row.
    size_t latin = 0;
    while (latin < words.size() && words[latin] <= 0x7F) ++latin;
    if (latin >= 2) return words.substr(0, std::min<size_t>(latin, 5)) + u'\n' + words.substr(latin, 2);
    if (words.size() <= 2) return words;
    return words.substr(0, 2) + u'\n' + words.substr(2, 2);
}

ButtonPicture PictureOfButton(int32_t toolbar, std::u16string_view key, std::u16string_view tooltip,
                              int32_t image) {
    if (toolbar == kDurationToolbar) {
        if (const int32_t d = DurationButton(key); d != 0) {
            const size_t value = static_cast<size_t>(-d - 1);
            const bool rest = image >= kFirstRestImage && image < kFirstRestImage + 7;
            return {ButtonPicture::Kind::MusicGlyph, {}, rest ? kRests[value] : kNotes[value]};
        }
    }
    if (toolbar == 1 && key == u"a61")
        return {ButtonPicture::Kind::Text, image == kWesternSetImage ? u"西" : u"中", 0};
    for (const ThemeButton& b : kThemeButtons)
        if (b.toolbar == toolbar && key == b.key)
            return {ButtonPicture::Kind::ThemeIcon, PictureWords(key, tooltip), 0, b.icon};
    for (const GlyphButton& b : kGlyphButtons)
        if (b.toolbar == toolbar && key == b.key) return {ButtonPicture::Kind::MusicGlyph, {}, b.glyph};
    for (const ScriptButton& b : kScriptButtons)
        if (b.toolbar == toolbar && key == b.key)
            return {ButtonPicture::Kind::Text, gLanguage == 1 ? b.traditional : b.simplified, 0};
    for (const TextButton& b : kTextButtons)
        if (b.toolbar == toolbar && key == b.key) return {ButtonPicture::Kind::Text, b.text, 0};
    return {ButtonPicture::Kind::Text, PictureWords(key, tooltip), 0};
}

std::u16string PaletteSymbolTooltip(int32_t code, bool westernSet) {
    struct Palette {
        int32_t first, last;
        const char16_t* simplified;
        const char16_t* traditional;
    };
    // The palettes as their buttons a100, a99, a98, a97 and a96 open them.
    static constexpr Palette kPalettes[] = {
        {101, 160, u"常用符号", u"常用符號"},         {161, 200, u"吹奏类符号", u"吹奏類符號"},
        {201, 260, u"弹拨类符号", u"彈撥類符號"},     {261, 300, u"拉奏类符号", u"拉奏類符號"},
        {301, 340, u"戏曲打击乐符号", u"戲曲打擊樂符號"},
    };
    const bool traditional = gLanguage == 1;
    if (westernSet && code >= kFirstSetSymbolButton && code <= kLastSymbolButton) {
        const std::string n = std::to_string(code - kFirstSetSymbolButton + 1);
        return std::u16string(traditional ? u"擴充符號" : u"扩充符号") + std::u16string(n.begin(), n.end());
    }
    for (const Palette& p : kPalettes) {
        if (code < p.first || code > p.last) continue;
        const std::string n = std::to_string(code - p.first + 1);
        return std::u16string(traditional ? p.traditional : p.simplified) + std::u16string(n.begin(), n.end());
    }
    return {};
}

}  // namespace notarion
