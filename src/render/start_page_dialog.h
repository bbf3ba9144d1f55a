#pragma once
// The start-page dialog `指定页码` ("打印前设置"): the number the printed page numbers start
// from, so that several scores print with continuous page numbers. A printed page shows
// start page + page index + 1; 0 means ordinary numbering. The value is gStartPage
// (render/status_bar.h), which lives on while the dialog is closed.
#include <cstdint>
#include <span>
#include <string>

#include "texts/captions.h"

namespace notarion {

class StartPageDialogModel {
public:
    // Change of the text box Text1: the start page becomes the number at the start of the text,
    // rounded half to even; a text that does not start with a number gives 0.
    void Text1_Change(std::u16string_view text);
    // OK: the same, then the dialog closes.
    void OKButton_Click(std::u16string_view text);
    // Cancel: start page 0, then the dialog closes.
    void CancelButton_Click();

    std::u16string text1 = u"0";  // the box's text when the dialog loads
    bool closed = false;
};

// The texts of the dialog in both scripts, for the caption mechanism.
std::span<const CaptionEntry> StartPageDialogCaptions();

}  // namespace notarion
