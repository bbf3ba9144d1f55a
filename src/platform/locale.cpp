/*
 * Reduces a POSIX locale name to a language code, telling regions apart only for Chinese.
 */
#include "platform/locale.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace notarion {

int32_t LcidFromLocaleName(std::string_view name) {
    // Language and territory end at the codeset or modifier: "zh_TW.UTF-8@euro" -> "zh_TW".
    std::string key(name.substr(0, name.find_first_of(".@")));
    // Hyphenated names work too: "zh-Hant" becomes "zh_Hant", region "HANT", and gives 1028.
    for (char& c : key)
        if (c == '-') c = '_';
    const size_t sep = key.find('_');
    std::string lang = key.substr(0, sep);
    std::string region = sep == std::string::npos ? std::string() : key.substr(sep + 1);
    // The unsigned char cast matters because tolower and toupper do not accept negative values.
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (lang == "zh") {
        if (region == "CN" || region == "HANS") return 2052;
        if (region == "SG") return 4100;
        if (region == "TW" || region == "HANT") return 1028;
        if (region == "HK") return 3076;
        if (region == "MO") return 5124;
        // Plain "zh" ends here.
        return 4;
    }
    return 1033;  // any other language counts as the default, US English
}

int32_t SystemDefaultLcid() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset, but "C" in LC_ALL ends the search with 1033.
        if (v && *v) return LcidFromLocaleName(v);
    }
    return 1033;
}

}  // namespace notarion
