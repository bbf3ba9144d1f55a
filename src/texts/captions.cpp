/*
 * Applies a window's caption table through a resolver that knows the widgets: ApplyWindowTexts
 * picks the script, ApplyCaptionTable runs the entries, and CaptionTargetName names the one that
 * failed.
 */
#include "texts/captions.h"

#include "base/text.h"
#include "texts/language.h"

namespace notarion {

CaptionResult ApplyCaptionTable(std::span<const CaptionEntry> table, int language, CaptionResolver& resolver) {
    for (size_t i = 0; i < table.size(); ++i) {
        const CaptionEntry& entry = table[i];
        const auto& text = language != 0 ? entry.traditional : entry.simplified;
        // An absent text is skipped, but an empty one still goes to the resolver.
        if (!text) continue;
        if (!resolver.Assign(entry, *text)) return CaptionResult{false, i, CaptionTargetName(entry)};
    }
    return {};
}

CaptionResult ApplyWindowTexts(std::span<const CaptionEntry> table, CaptionResolver& resolver) {
    return ApplyCaptionTable(table, gLanguage, resolver);
}

std::u16string CaptionTargetName(const CaptionEntry& entry) {
    std::u16string name(entry.window);
    if (!entry.control.empty()) {
        name += u'.';
        name += entry.control;
        // Index 0 is a real array member; only negative values mean none.
        if (entry.index >= 0) name += u"(" + NumberText(entry.index) + u")";
    }
    if (!entry.item.empty()) {
        name += u'[';
        name += entry.item;
        name += u']';
    }
    return name;
}

}  // namespace notarion
