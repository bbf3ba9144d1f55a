#pragma once
// The print preview `printshow` ("打印预览与设置"): one page of the score as the printer gets
// it, drawn by the page loop on the preview picture pic1; page turning, the zoom from 25 % to
// 300 %, and the captions of the window. The window only forwards its events here.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "texts/captions.h"

namespace notarion {

class PrintPreviewModel {
public:
    static constexpr int kZoomItemCount = 12;
    // "25%", "50%" ... "300%".
    static const std::array<std::u16string, kZoomItemCount>& ZoomItems();

    // Load: preview page 0.
    void Form_Load();
    // Renders the preview page on pic1 (`dyyp_Click` without the showing of windows).
    void Render();
    // Draws the preview page on `picture` at the page's own size, whatever the zoom: the picture
    // the preview exports, copies and prints whole. pic1 keeps what it shows.
    void RenderAtOwnSize(OutputDevice& picture);
    // Click of the zoom box Combo1 with its text: the zoom of the main window and the preview,
    // the zoomed layout, then a new render. The main window's zoom box shows the same text.
    void Combo1_Click(std::u16string_view text);
    // "下页": the next page, the last page staying; the page is rendered again.
    void Command8_Click();
    // "上页": the previous page; nothing on the first page.
    void Command9_Click();
    // The 0-based page the preview shows (settings float #1176).
    static int32_t PreviewPage();
    // The name a page picture is exported under: "NotarPic", the page index after one blank,
    // and the extension ("NotarPic 0.gif").
    static std::u16string ExportFileName(int32_t page, std::u16string_view extension);

    OutputDevice* pic1 = nullptr;  // the preview picture
    std::u16string mainZoomText;   // what the main window's zoom box is given
    int renders = 0;
};

// The texts of the window in both scripts, for the caption mechanism.
std::span<const CaptionEntry> PrintPreviewCaptions();

}  // namespace notarion
