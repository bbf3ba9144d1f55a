/*
 * Looks a mark's name up by comparing the code of each field with a small table.
 */
#include "arcs/arc_marks.h"

namespace notarion {

namespace {

struct MarkName {
    std::u16string_view code;
    std::u16string_view name;
};

constexpr MarkName kMarkNames[] = {
    {u"~ST", u"357头"},  {u"~SW", u"357尾"},  {u"~YT", u"圆滑头"},
    {u"~YW", u"圆滑尾"}, {u"~AT", u"延音头"}, {u"~AW", u"延音尾"},
};

}  // namespace

int32_t JianpuArcMarkNames(std::u16string_view marks, std::u16string_view name) {
    // In "~YT0012~AW0003" the fields start at 0 and 7; the second holds "~AW", so 延音尾 gives 1. The
    // third would start at 14, the end of the text, which stops the loop.
    for (size_t field = 0; field < 3; ++field) {
        const size_t start = field * 7;
        if (start >= marks.size()) break;
        const std::u16string_view code = marks.substr(start, 3);
        for (const auto& m : kMarkNames)
            if (m.code == code && m.name == name) return 1;
    }
    return 0;
}

}  // namespace notarion
