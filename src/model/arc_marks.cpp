#include "model/arc_marks.h"

#include "base/text.h"
#include "model/score_store.h"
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
    for (size_t field = 0; field < 3; ++field) {
        const size_t start = field * 7;
        if (start >= marks.size()) break;
        const std::u16string_view code = marks.substr(start, 3);
        for (const auto& m : kMarkNames)
            if (m.code == code && m.name == name) return 1;
    }
    return 0;
}


namespace {

constexpr std::u16string_view kEmptyMarks = u"~YY0000~AA0000~SS0000";

// The characters of s from 1-based position start, at most length of them; empty when start
// is 0 or past the end.
std::u16string Mid(const std::u16string& s, size_t start, size_t length = std::u16string::npos) {
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, length);
}

std::u16string ApplyMark(std::u16string marks, std::u16string_view kind, int32_t digit,
                         bool clear) {
    if (marks.empty()) marks = std::u16string(kEmptyMarks);
    const std::u16string d = NumberText(digit);
    if (kind == u"圆滑头" || kind == u"圆滑尾")
        return (clear ? u"~YY000" : kind == u"圆滑头" ? u"~YT000" : u"~YW000") + d + Mid(marks, 8);
    if (kind == u"延音头" || kind == u"延音尾")
        return Mid(marks, 1, 7) + (clear ? u"~AA000" : kind == u"延音头" ? u"~AT000" : u"~AW000") +
               d + Mid(marks, 15);
    if (kind == u"357头" || kind == u"357尾")
        return Mid(marks, 1, 14) + (clear ? u"~SS000" : kind == u"357头" ? u"~ST000" : u"~SW000") + d;
    return {};
}

}  // namespace

std::u16string SetJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t,
                                int32_t digit) {
    return ApplyMark(std::move(marks), kindName, digit, false);
}

std::u16string ClearJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t,
                                  int32_t digit) {
    std::u16string r = ApplyMark(std::move(marks), kindName, digit, true);
    return r == kEmptyMarks ? std::u16string() : r;
}

int32_t ArcIdInItemText(int32_t column, int32_t slot, int32_t line) {
    const std::u16string text = GetItemText(column, line, slot, 4);
    int32_t id = 0;
    for (std::u16string_view kind : {u"~圆滑头", u"~延音头", u"~连音头", u"~圆滑尾", u"~延音尾",
                                      u"~连音尾"}) {
        const size_t found = text.find(kind);
        const size_t p = found == std::u16string::npos ? 0 : found + 1;  // 1-based, 0 absent
        const double value = Val(Mid(text, p + 5, 4));
        if (value != 0 && value > -1e9 && value < 1e9) id = static_cast<int32_t>(value);
    }
    return id;
}

}  // namespace notarion
