#pragma once
// The pages of the score as last paginated, told by the systems they hold: every page of a score
// whose lines are all shown begins at a system's first line and ends at a system's last.
#include <string>
#include <vector>

#include "model/line_tables.h"
#include "model/voices.h"

namespace notarion {

// A text for each page that begins or ends inside a system, naming `where`, the page and its
// score lines; none where every page holds whole systems.
inline std::vector<std::string> PagesCuttingSystems(const std::string& where) {
    std::vector<std::string> cuts;
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        const PageRecord& page = gPageTable[p];
        if (page.lineCount == 0) continue;
        const int32_t first = gShownLineToLine[page.firstLine];
        const int32_t last = gShownLineToLine[page.lastLine];
        if (first % gVoiceCount != 0 || (last + 1) % gVoiceCount != 0)
            cuts.push_back(where + " page " + std::to_string(p + 1) + " holds lines " + std::to_string(first) +
                           " to " + std::to_string(last));
    }
    return cuts;
}

}  // namespace notarion
