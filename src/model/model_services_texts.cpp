// The system language code, until the score model's helper library provides it.
#include "model/model_services.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace notarion {

long LocaleIdFromName(std::string_view name) {
    // Language and territory end at the codeset or modifier: "zh_TW.UTF-8@euro" -> "zh_TW".
    std::string_view base = name.substr(0, name.find_first_of(".@"));
    std::string key(base);
    for (char& c : key) {
        if (c == '-') c = '_';
    }
    std::string lang = key.substr(0, key.find('_'));
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string region = key.find('_') == std::string::npos ? std::string() : key.substr(key.find('_') + 1);
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang == "zh") {
        if (region.empty()) return 4;
        if (region == "CN" || region == "HANS") return 2052;
        if (region == "SG") return 4100;
        if (region == "TW" || region == "HANT") return 1028;
        if (region == "HK") return 3076;
        if (region == "MO") return 5124;
        return 4;
    }
    return 1033;  // any other language counts as the original's default, US English
}

int LanguageCodeFromLocaleId(long localeId) {
    switch (localeId) {
    case 4:
    case 2052:
    case 4100:
        return 1;
    case 1028:
    case 3076:
        return 2;
    default:
        return 0;
    }
}

int GetSystemLanguageCode() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return LanguageCodeFromLocaleId(LocaleIdFromName(value));
    }
    return LanguageCodeFromLocaleId(LocaleIdFromName(""));
}

}  // namespace notarion
