/*
 * Writes a page's free text and font into its record and reports whether the stored values differ
 * from before. The score is marked modified only when they do.
 */
#include "model/page_text.h"

#include "base/numeric.h"
#include "model/line_tables.h"
#include "model/score_texts.h"

namespace notarion {

int32_t gPageTextInput = 0;

bool StorePageText(int32_t page, const std::u16string& text, const PageTextFont& font) {
    if (page < 0) return false;
    PageRecord& record = gPageTable[page];
    // A full copy, since `record` refers into the table. Comparing after rounding means that size
    // 10.5 over a stored 10 is no change.
    const PageRecord before = record;
    record.freeText = text;
    record.freeTextFont = font.name;
    record.freeTextBold = font.bold ? -1 : 0;
    record.freeTextItalic = font.italic ? -1 : 0;
    record.freeTextSize = static_cast<int16_t>(RoundHalfEven(font.size));
    const bool changed = record.freeText != before.freeText ||
                         record.freeTextFont != before.freeTextFont ||
                         record.freeTextBold != before.freeTextBold ||
                         record.freeTextItalic != before.freeTextItalic ||
                         record.freeTextSize != before.freeTextSize;
    if (changed) MarkScoreModified();
    return changed;
}

}  // namespace notarion
