#pragma once
// Caption tables: the texts a window takes in each script, applied in order when it loads.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace notarion {

// FontName sets the font face of a control (the face the design names, or its installed
// substitute); its text kInterfaceFontText stands for the interface font of the script in force.
enum class CaptionProperty { Caption, Text, ToolTipText, FontName };
inline constexpr std::u16string_view kInterfaceFontText = u"gDefaultFontName";

// One assignment of a caption table. The target is a control of a window by its name, a member
// of a control array by name and index, an item inside a control (a tab or status-bar panel by
// its number, a tool-bar button by its key), or the window itself when `control` is empty.
struct CaptionEntry {
    std::u16string_view window;
    std::u16string_view control;  // empty: the window itself
    int index = -1;               // member of a control array; -1 when the control is no array
    std::u16string_view item;     // tab or panel number, tool-bar key; empty for the control
    CaptionProperty property = CaptionProperty::Caption;
    std::optional<std::u16string_view> simplified;  // absent: this script leaves the target alone
    std::optional<std::u16string_view> traditional;
};

// Finds the target of an entry and sets its property.
class CaptionResolver {
public:
    virtual ~CaptionResolver() = default;
    // False when the target does not exist or does not have the property.
    virtual bool Assign(const CaptionEntry& entry, std::u16string_view text) = 0;
};

struct CaptionResult {
    bool ok = true;
    size_t failedEntry = 0;  // index of the entry whose target was missing, when !ok
    std::u16string failedTarget;
};

// Applies the texts of one script (language 0 simplified, any other value traditional) in
// table order, skipping entries without a text for that script. A missing target stops the
// pass: the texts already assigned stay, the entries after it are not assigned, and the
// result names the entry.
[[nodiscard]] CaptionResult ApplyCaptionTable(std::span<const CaptionEntry> table, int language,
                                              CaptionResolver& resolver);

// The dispatcher of a window's load handler: its table in the script of gLanguage.
[[nodiscard]] CaptionResult ApplyWindowTexts(std::span<const CaptionEntry> table, CaptionResolver& resolver);

// "Form1.KSLQM(0)", "Form1.StatusBar1[5]", "Form1.Toolbar1(30)[a-1]": the target for messages.
std::u16string CaptionTargetName(const CaptionEntry& entry);

}  // namespace notarion
