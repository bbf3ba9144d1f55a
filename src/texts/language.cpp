#include "texts/language.h"

#include <string>

#include "texts/global_texts.h"

namespace notarion {

// The program runs in traditional characters from the first instruction on.
int32_t gLanguage = 1;
int32_t gLanguageTextsBusy = 0;

void ApplyGlobalTexts() {
    if (gLanguage != 0) {
        SetGlobalTextsTraditional();
    } else {
        SetGlobalTextsSimplified();
    }
    SetAppTitle();
}

}  // namespace notarion
