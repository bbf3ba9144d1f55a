#include "input/input_services.h"
#include "layout/key_names.h"

namespace notarion {

GrowableTable<std::u16string, -10> gLyricTexts(kInitialLastLine + 32);

int32_t gChosenKeyCode = 0;
int32_t gChosenKeySpelling = 0;

bool Form8ChooseKey(const std::u16string& keyText) {
    if (keyText.size() < 3 || keyText.compare(0, 2, u"1=") != 0) return false;
    const std::u16string name = keyText.substr(2);
    // The chooser offers the fifteen key names; "C" is the only one whose code is 0.
    const int32_t code = KeyNameToKeyCode(name);
    if (code == 0 && name != u"C") return false;
    gChosenKeyCode = code;
    gChosenKeySpelling = (name == u"bC" || name == u"#F") ? 1 : 0;
    return true;
}

}  // namespace notarion
