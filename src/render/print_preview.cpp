/*
 * Keeps the state of the print preview and turns its button events into runs of the page loop. The
 * page index lives in the settings floats, and PrintPages reads it from there, clamps it and
 * writes it back. Each drawing method first sets the global print mode and target surface, which
 * PrintPages then uses. Page turning and zooming change the page or the layout first and then go
 * through Render.
 */
#include "render/print_preview.h"

#include <string>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "render/glyph_cache.h"
#include "render/print_pages.h"
#include "render/render_device.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr std::u16string_view kWindow = u"printshow";
using P = CaptionProperty;

const CaptionEntry kCaptions[] = {
    {kWindow, u"", -1, u"", P::Caption, u"打印预览与设置", u"列印預覽與設定"},
    {kWindow, u"Command1", -1, u"", P::Caption, u"返回", u"返回"},
    {kWindow, u"Command2", -1, u"", P::Caption, u"输出图片", u"輸出圖片"},
    {kWindow, u"Command3", -1, u"", P::Caption, u"设置", u"設定"},
    {kWindow, u"Command4", -1, u"", P::Caption, u"万能打印", u"萬能列印"},
    {kWindow, u"Command5", -1, u"", P::Caption, u"打印", u"列印"},
    {kWindow, u"Command6", -1, u"", P::Caption, u"复制图片", u"複製圖片"},
    {kWindow, u"Command8", -1, u"", P::Caption, u"下页", u"下頁"},
    {kWindow, u"Command9", -1, u"", P::Caption, u"上页", u"上頁"},
    {kWindow, u"Combo1", -1, u"", P::Text, u"放缩", u"放縮"},
};

void SetPreviewPage(int32_t page) { gSettingsFloats[kSettingPreviewPage] = static_cast<float>(page); }

}  // namespace

const std::array<std::u16string, PrintPreviewModel::kZoomItemCount>& PrintPreviewModel::ZoomItems() {
    static const std::array<std::u16string, kZoomItemCount> items = {
        u"25%", u"50%", u"75%", u"100%", u"125%", u"150%", u"175%", u"200%", u"225%", u"250%", u"275%", u"300%"};
    return items;
}

int32_t PrintPreviewModel::PreviewPage() { return RoundToLong(gSettingsFloats[kSettingPreviewPage]); }

void PrintPreviewModel::Form_Load() { SetPreviewPage(0); }

// PrintPages sizes and clears its surface in picture mode alone, so pic1 is sized and whitened
// here first. A zoomed paper width of 12000 twips at 15 twips a pixel gives 800 pixels.
void PrintPreviewModel::Render() {
    ++renders;
    gPrintMode = kPrintModePreview;
    gPrintSurface = pic1;
    gTargetIsPrinter = 0;
    if (pic1 != nullptr) {
        pic1->ResizePixels(RoundToLong(gZoomedPaperWidth / pic1->TwipsPerPixelX()),
                           RoundToLong(gZoomedPaperHeight / pic1->TwipsPerPixelY()));
        pic1->Clear(Colour{255, 255, 255});
    }
    PrintPages();
    ComputeLineHeights(0);
}

void PrintPreviewModel::RenderAtOwnSize(OutputDevice& picture) {
    gPrintMode = kPrintModePicture;
    gPrintSurface = &picture;
    gTargetIsPrinter = 0;
    PrintPages();
    // Later drawing finds the preview's mode and surface again, not a pointer to the caller's
    // picture, which may be gone by then.
    gPrintMode = kPrintModePreview;
    gPrintSurface = pic1;
}

void PrintPreviewModel::Combo1_Click(std::u16string_view text) {
    const double percent = Val(text);
    if (percent <= 0) return;  // not a zoom value: the box's prompt
    gZoom = static_cast<float>(percent / 100.0);
    mainZoomText = text;
    // The order matters: the zoomed layout follows from gZoom, and Render sizes pic1 from the
    // zoomed paper. "75%" sets gZoom to 0.75.
    ComputeZoomedLayout();
    CurrentScoreWindow().RebuildGlyphCache();
    ComputeLineHeights(0);
    CurrentScoreWindow().SizePagePicture();
    Render();
}

void PrintPreviewModel::Command8_Click() {
    int32_t page = PreviewPage() + 1;
    // With gLastPageIndex 4, page 4 steps to 5 and back to 4, and is drawn again.
    if (page > gLastPageIndex) --page;
    SetPreviewPage(page);
    Render();
}

void PrintPreviewModel::Command9_Click() {
    if (PreviewPage() < 1) return;
    SetPreviewPage(PreviewPage() - 1);
    Render();
}

std::u16string PrintPreviewModel::ExportFileName(int32_t page, std::u16string_view extension) {
    const std::string digits = std::to_string(page);
    return gPictureBaseName + u" " + std::u16string(digits.begin(), digits.end()) + u"." +
           std::u16string(extension);
}

std::span<const CaptionEntry> PrintPreviewCaptions() { return kCaptions; }

}  // namespace notarion
