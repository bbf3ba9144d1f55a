/*
 * Holds the simplified text that advises installing a printer driver.
 */
#include "texts/texts_services.h"

namespace notarion {

std::u16string gMsgInstallPrinterDriver =
    u"即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!";

}  // namespace notarion
