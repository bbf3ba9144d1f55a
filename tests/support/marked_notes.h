#pragma once
// Numbered notes with arc marks, placed by their note column: what lyric alignment and arc
// entry read to tell which notes take a syllable.
#include <string_view>

#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "support/test_world.h"

namespace notarion::testworld {

// Arc marks of a numbered note: slur and tie heads and tails and a tuplet's head in their places.
inline constexpr std::u16string_view kSlurHeadMarks = u"~YT0000~AA0000~SS0000";
inline constexpr std::u16string_view kSlurTailMarks = u"~YW0000~AA0000~SS0000";
inline constexpr std::u16string_view kTieHeadMarks = u"~YY0000~AT0000~SS0000";
inline constexpr std::u16string_view kTieTailMarks = u"~YY0000~AW0000~SS0000";
inline constexpr std::u16string_view kTupletHeadMarks = u"~YY0000~AA0000~ST0000";

// A numbered do at the n-th note column (1 for the first) of `line`, with arc marks.
inline void MarkedNoteAt(int n, int line, std::u16string_view marks = {}) {
    const int column = gFirstNoteColumn + n - 1;
    Note(column, line, 1);
    if (!marks.empty()) SetItemAttr(column, line, kSlotMiddle, kAttrText, marks);
}

}  // namespace notarion::testworld

namespace notarion {
using testworld::kSlurHeadMarks;
using testworld::kSlurTailMarks;
using testworld::kTieHeadMarks;
using testworld::kTieTailMarks;
using testworld::kTupletHeadMarks;
using testworld::MarkedNoteAt;
}  // namespace notarion
