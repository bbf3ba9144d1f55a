#pragma once
// Interface texts that the drawing code shows (stand-ins until the interface texts land).
#include <string>

namespace notarion {

extern std::u16string gMsgInstallPrinterDriver;

}  // namespace notarion
