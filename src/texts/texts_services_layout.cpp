/*
 * Defines the language flag and two global messages, which stay empty until one of the
 * SetGlobalTexts functions fills them.
 */
#include "texts/texts_services.h"

#include "layout/layout_params.h"

namespace notarion {

int32_t gLanguage = 0;
std::u16string gMsgFontNotFound;
std::u16string gMsgNeedResolution;

void SetGlobalTextsSimplified() {
    // The face name is copied in now, so a later font change needs another call.
    gMsgFontNotFound =
        u"无法找到字体" + gZoomedJianpuNoteFont.face + u"如果是office下的字体建议安装office2000字库";
    gMsgNeedResolution = u"请使用1024*768及以上分辨率！";
}

void SetGlobalTextsTraditional() {
    gMsgFontNotFound =
        u"無法找到字體" + gZoomedJianpuNoteFont.face + u"如果是office下的字體建議安裝office2000字庫";
    gMsgNeedResolution = u"請使用1024*768及以上分辨率！";
}

}  // namespace notarion
