#pragma once
// The free text of a page: kept in the page's record with its font, drawn and printed with the
// page, saved with the score.
#include <cstdint>
#include <string>

namespace notarion {

// 1 while the full-screen page text window is open; keyboard note entry stays out meanwhile.
extern int32_t gPageTextInput;

struct PageTextFont {
    std::u16string name;
    double size = 0;  // points
    bool bold = false;
    bool italic = false;
};

// Stores the text and font in the record of the page; the size is rounded to whole points
// (halves to even: 10.5 gives 10, 11.5 gives 12). A change of text or font marks the score
// modified. Returns true when something changed.
bool StorePageText(int32_t page, const std::u16string& text, const PageTextFont& font);

}  // namespace notarion
