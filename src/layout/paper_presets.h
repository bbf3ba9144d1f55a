#pragma once
// Paper presets, the custom paper size ("pagesize.txt") and the custom layout files
// ("自定义版式0" to "自定义版式5") in the per-user data folder. Everything here writes the
// working copies of the layout values; the layout centre commits them when it applies.
#include <cstdint>
#include <string>

namespace notarion {

// Applies the preset named by gPaperName for gOrientation to the working copies, resets the
// line-spacing fine-tune, rescales the lyric verse distance and refills the layout centre.
void ApplyPaperPreset();

// Custom layout file n (0 to 5) from and into the working values and the fine-tune factors.
// The write goes through a temporary file and a rename; a failure is reported and returns false.
// A file that cannot be read to its end shows gMsgSaveCustomLayoutFirst and returns false; the
// values read before the failure stay.
bool SaveCustomLayoutFile(int32_t n);
bool LoadCustomLayoutFile(int32_t n);
std::u16string CustomLayoutFileName(int32_t n);

// The custom paper form `自定义纸张`: the two boxes in millimetres and its OK button, which
// writes "pagesize.txt". A box that is empty, not a number, or 0 or less is refused with the
// bad-parameter message and nothing is written; a failed write is reported. Returns true when
// the file was written (the form then closes).
struct CustomPaperForm {
    std::u16string Text1;  // width in millimetres
    std::u16string Text2;  // height in millimetres
    bool visible = false;
    bool Command3_Click();
};

}  // namespace notarion
