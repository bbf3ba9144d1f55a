#pragma once
// The pictures of the main window's tool-bar buttons. The standard actions (open, save, play,
// pause, undo, redo, …) show the icon of the freedesktop icon theme; a button that stands for a
// music symbol shows that symbol in the music font; the staff duration buttons show notes or
// rests as the program switches their images; the set toggle shows which symbol set is active;
// buttons whose tooltips begin alike show short captions of their own; every other button
// shows the first words of its tooltip. The symbol buttons of the extended sets get
// their icons from the set's face (ext_symbols.h) and are not chosen here.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

struct ButtonPicture {
    enum class Kind { Text, MusicGlyph, ThemeIcon };
    Kind kind = Kind::Text;
    std::u16string text;  // Text: one or two rows of characters ("\n" between them); ThemeIcon:
                          // the words shown when the theme lacks the icon
    char32_t glyph = 0;   // MusicGlyph: a code point of the music font (SMuFL)
    const char* themeName = nullptr;  // ThemeIcon: the freedesktop icon name
    bool operator==(const ButtonPicture&) const = default;
};

// Images the program gives the staff duration buttons a-1 .. a-7: 1 .. 7 show notes from the
// whole note down to the sixty-fourth, 25 .. 31 the rests of the same values.
inline constexpr int32_t kFirstNoteImage = 1;
inline constexpr int32_t kFirstRestImage = 25;

// The picture of button `key` on tool bar `toolbar` (Toolbar1 index, or kToolbar4) with
// its tooltip; `image` is the image the program last set for it (-1 when none). Captions of
// the program's own follow the interface script (gLanguage).
ButtonPicture PictureOfButton(int32_t toolbar, std::u16string_view key, std::u16string_view tooltip,
                              int32_t image);

// The words a text picture shows: the tooltip up to its first bracket or punctuation mark, at
// most four characters in rows of two (a name of Latin letters stays on one row, up to five).
// A button without a tooltip shows its key when the key is a word, and nothing when it is "a"
// and a number.
std::u16string PictureWords(std::u16string_view key, std::u16string_view tooltip);

// The tooltip of palette symbol button `code` (101 .. 340): its palette's name and its place
// in the palette, counted from 1, in the interface script (gLanguage). While the Western set is
// active (`westernSet`) the buttons 121 .. 340 hold its symbols, numbered from 121.
std::u16string PaletteSymbolTooltip(int32_t code, bool westernSet);

}  // namespace notarion
