/*
 * Holds the state and texts of the dialog that sets the start page. Every edit writes gStartPage
 * at once, so OK only reads the box once more and closes, while Cancel has to put 0 back.
 */
#include "render/start_page_dialog.h"

#include <limits>

#include "base/numeric.h"
#include "base/text.h"
#include "render/status_bar.h"

namespace notarion {

namespace {

int32_t StartPageOf(std::u16string_view text) {
    const double value = Val(text);
    // A number too large for a page number gives ordinary numbering.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
        return 0;
    // The negated range test also catches NaN, so the conversion stays in range: 3000000000 gives
    // 0, 2.5 gives 2.
    return RoundToLong(value);
}

constexpr std::u16string_view kWindow = u"指定页码";

const CaptionEntry kCaptions[] = {
    // The simplified script keeps the window's own title "打印前设置".
    {kWindow, u"", -1, u"", CaptionProperty::Caption, std::nullopt, u"印前設定"},
    {kWindow, u"Label1", -1, u"", CaptionProperty::Caption,
     u"指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项",
     u"指定列印頁碼（默認為0）如要將多曲列印為一連續頁碼可用此選項"},
    {kWindow, u"CancelButton", -1, u"", CaptionProperty::Caption, u"取消", u"取消"},
    {kWindow, u"OKButton", -1, u"", CaptionProperty::Caption, u"确定", u"確定"},
};

}  // namespace

void StartPageDialogModel::Text1_Change(std::u16string_view text) {
    text1 = text;
    gStartPage = StartPageOf(text);
}

void StartPageDialogModel::OKButton_Click(std::u16string_view text) {
    Text1_Change(text);
    closed = true;
}

void StartPageDialogModel::CancelButton_Click() {
    // Typing has already changed gStartPage, so closing alone would keep the number.
    gStartPage = 0;
    closed = true;
}

std::span<const CaptionEntry> StartPageDialogCaptions() { return kCaptions; }

}  // namespace notarion
