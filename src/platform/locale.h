#pragma once
// The system locale, as Windows language codes (2052 simplified Chinese,
// 1028 traditional Chinese, 1033 English …), read from LC_ALL, LC_MESSAGES or LANG.
#include <cstdint>
#include <string_view>

namespace notarion {

int32_t SystemDefaultLcid();
// The code of a POSIX locale name such as "zh_CN.UTF-8".
int32_t LcidFromLocaleName(std::string_view name);

}  // namespace notarion
