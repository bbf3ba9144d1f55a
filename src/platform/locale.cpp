#include "platform/locale.h"

#include <cstdlib>
#include <string>

namespace notarion {

int32_t LcidFromLocaleName(std::string_view name) {
    std::string n(name.substr(0, name.find_first_of(".@")));
    for (auto& c : n)
        if (c == '-') c = '_';
    struct Entry {
        const char* name;
        int32_t lcid;
    };
    static const Entry kTable[] = {
        {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124},
        {"zh_Hans", 4},  {"zh_Hant", 31748}, {"zh", 4},     {"en_US", 1033}, {"en_GB", 2057},
        {"ja_JP", 1041}, {"ko_KR", 1042}, {"de_DE", 1031}, {"fr_FR", 1036},
    };
    for (const auto& e : kTable)
        if (n == e.name) return e.lcid;
    const std::string lang = n.substr(0, n.find('_'));
    for (const auto& e : kTable)
        if (lang == e.name) return e.lcid;
    if (lang == "en") return 1033;
    if (lang == "ja") return 1041;
    if (lang == "ko") return 1042;
    return 1033;
}

int32_t SystemDefaultLcid() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LcidFromLocaleName(v);
    }
    return 1033;
}

}  // namespace notarion
