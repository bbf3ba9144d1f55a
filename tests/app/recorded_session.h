#pragma once
// Recorded sessions on the real main window: the event scripts they are replayed from, and the
// cell-by-cell comparison of a saved score with the same score read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/score_store.h"
#include "model/page_layout.h"
#include "model/settings.h"

namespace notarion {

// One line of a script: its first word, the words after it and where it stands in the file.
struct ScriptEvent {
    std::string kind;
    std::vector<std::string> args;
    int lineNumber;
};

// The events of the script `name` in the test folder; blank lines and lines starting with '#'
// are passed over.
inline std::vector<ScriptEvent> ReadScript(const char* name) {
    std::ifstream in(std::filesystem::path(NOTARION_TEST_DIR) / name);
    std::vector<ScriptEvent> events;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        ScriptEvent e{{}, {}, number};
        words >> e.kind;
        for (std::string w; words >> w;) e.args.push_back(w);
        events.push_back(e);
    }
    return events;
}

// An item as a score file keeps it: slot, code and its stored attributes.
using ItemKey = std::tuple<int, int, int, std::u16string, int, int, int, int, int, int, int>;
using StoredCellMap = std::map<std::pair<int, int>, std::vector<ItemKey>>;

// Every item with a code that `kept` accepts, cell by cell over the whole score, each cell's items
// sorted.
inline StoredCellMap StoredCellsWhere(const std::function<bool(const ScoreItem&)>& kept) {
    StoredCellMap cells;
    const int last = static_cast<int>(gSettingsFloats[kSettingLastLine]);
    for (int line = 0; line <= last; ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column)
            for (int n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem& i = *CellItem(column, line, n);
                if (i.code == 0 || !kept(i)) continue;
                cells[{column, line}].emplace_back(i.slot, i.code, i.pitch, i.text, i.accidental, i.dots,
                                                   i.duration, i.octave, i.group, i.stem, i.layer);
            }
    for (auto& [cell, items] : cells) std::sort(items.begin(), items.end());
    return cells;
}

// The score read back holds every cell of the saved one with the same items, and no other.
inline void ExpectSameCells(const StoredCellMap& saved, const StoredCellMap& readBack) {
    EXPECT_EQ(readBack.size(), saved.size());
    for (const auto& [cell, items] : saved) {
        const auto found = readBack.find(cell);
        if (found == readBack.end()) {
            ADD_FAILURE() << "cell " << cell.first << "," << cell.second << " not read back";
            continue;
        }
        EXPECT_EQ(found->second, items) << "cell " << cell.first << "," << cell.second;
    }
}

}  // namespace notarion
