#pragma once
// Services of the score model's helper library used by the interface texts.
#include <string_view>

namespace notarion {

// Locale identifier of a POSIX locale name ("zh_CN.UTF-8" -> 2052, "zh_TW" -> 1028,
// "zh_HK" -> 3076, "zh_SG" -> 4100, "zh_MO" -> 5124, "zh" -> 4); every other language, "C",
// "POSIX" and the empty name give 1033.
long LocaleIdFromName(std::string_view name);

// 1 for the simplified-Chinese identifiers 4, 2052 and 4100; 2 for the traditional-Chinese
// identifiers 1028 and 3076; 0 for any other.
int LanguageCodeFromLocaleId(long localeId);

// LanguageCodeFromLocaleId of the system default locale (LC_ALL, else LC_MESSAGES, else LANG).
int GetSystemLanguageCode();

}  // namespace notarion
