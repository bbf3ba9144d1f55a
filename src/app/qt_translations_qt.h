#pragma once
// Qt's own texts (the buttons of message boxes, the file and print dialogs, the context menus
// of text boxes) in the script of the interface, from Qt's translations of its base module.
#include <cstdint>

namespace notarion {

// Installs Qt's translation for the script (0 simplified: zh_CN, 1 traditional: zh_TW) in place
// of the one installed before; another value removes it. False when the translation file could
// not be read (Qt's texts then stay English).
bool UseQtTranslationsForScript(int32_t language);

// Makes every change of the interface script take Qt's texts along, and applies the current one.
void InstallQtTranslations();

}  // namespace notarion
