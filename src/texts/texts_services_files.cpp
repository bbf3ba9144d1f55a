/*
 * Gives the damaged-file message in traditional characters when gLanguage is 1, otherwise in
 * simplified.
 */
#include "texts/texts_services.h"

namespace notarion {

std::u16string ScoreFileDamagedMessage() {
    return gLanguage == 1 ? u"檔案已損壞或不完整，無法開啟。目前的樂譜沒有改變。"
                          : u"文件已损坏或不完整，无法打开。当前的乐谱没有改变。";
}

}  // namespace notarion
