#pragma once
// The numbered-notation arc painter's table of open arc heads.
#include <array>
#include <cstdint>

namespace notarion {

struct JianpuArcHead {
    int32_t column = 0;
    int32_t line = 0;
    int32_t slot = 0;
    int32_t flag = 0;
    int32_t value = 0;
};
extern std::array<JianpuArcHead, 200> gJianpuArcHeads;

// Every open arc head back to empty (before a page is drawn).
void ResetArcWorkArray();

}  // namespace notarion
