#include "input/tool_category.h"

#include <initializer_list>

namespace notarion {

namespace {

struct CategoryRow {
    int32_t category;
    std::initializer_list<int32_t> codes;  // single codes
    int32_t rangeFirst = 0;                // and one range of codes, when rangeLast >= rangeFirst
    int32_t rangeLast = -1;
};

// Tested in this order; the first row that holds the code gives its category. No code is in
// two rows. Category 12 (every code above 100) is tested after the table.
const CategoryRow kCategoryTable[] = {
    {kCategoryCommand, {1, 2, -11, -12, 10, 57, 88, 69, 70, 62}},
    {kCategoryToggle, {95, 32, 40, 61, 71}},
    {kCategoryState, {96, 92, 97, 98, 99, 100}},
    {kCategoryPlayback, {3, 4, 5, 6, 7, 8}},
    {kCategoryLayer, {-13, -14, -15, -16}},
    {kCategoryTextSpecial, {26, 31, 38, 39, 23, 9, 19, 60}},
    {kCategoryJianpuNote, {11, 12, 13, 14, 15, 16, 17, 42, 43, 72, 73, 74, 75, 76, 77, 78, 79}, 44, 50},
    {kCategoryStaffNote, {-1, -2, -3, -4, -5, -6, -7}},
    {kCategorySymbol, {20, 21, 22, 28, 29, 18, 89, 90, 91, 58, 59, 41}},
    {kCategoryArc, {51, 52, 30, 53, 24, 27}},
    {kCategoryBlock, {33, 34, 36, 37, 64, 65, 66, 67, 68, 35}},
    {kCategoryBarline, {54, 80, 81, 83, 82, 84, 85, 86, 87, 55, 56, 25}},
};

constexpr int32_t kLastButtonCode = 100;

}  // namespace

int32_t CategoryOfTool(int32_t tool) {
    for (const CategoryRow& row : kCategoryTable) {
        for (int32_t code : row.codes)
            if (code == tool) return row.category;
        if (tool >= row.rangeFirst && tool <= row.rangeLast) return row.category;
    }
    if (tool > kLastButtonCode) return kCategoryUserSymbol;
    return kCategoryNone;
}

}  // namespace notarion
