/*
 * Copies the score's global tables into a ScoreState, compares two such states and writes one back
 * over the live tables. The constructor takes the copy, and RestoreScoreState reverses it, so a
 * table added to one must be added to the other, and to SameScore if it counts as part of the
 * score. The comparison is looser than equality: values computed by pagination, unreachable item
 * lists and trailing default entries make no difference.
 */
#include "model/score_state.h"

#include <algorithm>
#include <functional>

#include "model/edit_state.h"
#include "model/settings.h"

namespace notarion {

namespace {

// Both ends are included, which gives 48 positions for each voice.
constexpr int32_t kFirstDrumPosition = -3, kLastDrumPosition = 44;

// Flattens the map voice by voice, so voice v, position p lands at v * 48 + p + 3: voice 2,
// position 0 is entry 99. RestoreScoreState walks the same order, and changing one loop alone
// would scramble the keys.
std::vector<uint8_t> TakeDrumMap() {
    std::vector<uint8_t> map;
    map.reserve(static_cast<size_t>(kPlaybackVoices) * (kLastDrumPosition - kFirstDrumPosition + 1));
    for (int32_t v = 0; v < kPlaybackVoices; ++v)
        for (int32_t p = kFirstDrumPosition; p <= kLastDrumPosition; ++p) map.push_back(DrumMapKey(v, p));
    return map;
}

// The length is part of the type, so a state member whose size differs from the live table does
// not compile. Unlike plain arrays, the result can also be compared with ==.
template <typename T, size_t N>
std::array<T, N> TakeArray(const T (&table)[N]) {
    std::array<T, N> out{};
    std::copy(std::begin(table), std::end(table), out.begin());
    return out;
}

template <typename T, size_t N>
void PutArray(const std::array<T, N>& saved, T (&table)[N]) {
    std::copy(saved.begin(), saved.end(), std::begin(table));
}

// Entry by entry, so that references into the live table stay valid; entries past the saved
// table's end take its initial value.
template <typename T, int32_t kFirst>
void PutTable(const GrowableTable<T, kFirst>& saved, GrowableTable<T, kFirst>& table) {
    // The live table is grown first so that every saved index exists. It is never shortened: with
    // saved entries up to 5 and live ones up to 8, entries 6 to 8 are reset.
    table.EnsureLast(saved.LastIndex());
    for (int32_t i = kFirst; i <= table.LastIndex(); ++i) table[i] = saved[i];
}

// The line settings a user gives, not what the pagination computes from them.
bool SameLineSettings(const LineLayout& a, const LineLayout& b) {
    return a.kind == b.kind && a.spacingOffset == b.spacingOffset && a.groupMark == b.groupMark &&
           a.groupType == b.groupType && a.forceSingleBrace == b.forceSingleBrace &&
           a.customised == b.customised && a.text == b.text;
}

// Runs to the longer table's end, and an index past the shorter one reads as the initial value, so
// a table that merely grew by default entries still counts as the same.
template <typename T, int32_t kFirst, typename Same>
bool SameTable(const GrowableTable<T, kFirst>& a, const GrowableTable<T, kFirst>& b, Same same) {
    const int32_t last = std::max(a.LastIndex(), b.LastIndex());
    for (int32_t i = kFirst; i <= last; ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// The bounds are compared first, which lets the loops use one set of indexes for both grids. List
// numbers must match too, so equal items kept under different list numbers count as a difference.
bool SameCells(const GridTable<ScoreCell>& a, const GridTable<ScoreCell>& b) {
    if (a.FirstColumn() != b.FirstColumn() || a.LastColumn() != b.LastColumn() ||
        a.LastLine() != b.LastLine())
        return false;
    for (int32_t line = GridTable<ScoreCell>::kFirstLine; line <= a.LastLine(); ++line)
        for (int32_t column = a.FirstColumn(); column <= a.LastColumn(); ++column) {
            const ScoreCell& x = a(column, line);
            const ScoreCell& y = b(column, line);
            if (x.listNumber != y.listNumber || x.itemCount != y.itemCount || x.measureIndex != y.measureIndex)
                return false;
        }
    return true;
}

// The items that cells of the grid reach: lists that no cell names may differ.
bool SameItems(const ScoreState& a, const ScoreState& b) {
    for (int32_t line = GridTable<ScoreCell>::kFirstLine; line <= a.cells.LastLine(); ++line)
        for (int32_t column = a.cells.FirstColumn(); column <= a.cells.LastColumn(); ++column) {
            const ScoreCell& cell = a.cells(column, line);
            if (cell.listNumber <= 0) continue;
            const auto list = static_cast<size_t>(cell.listNumber);
            // A list number past the end of either vector has no items to compare. With equal
            // sizes the list is absent from both states and the cell passes; with unequal sizes
            // the states differ.
            if (list >= a.itemLists.size() || list >= b.itemLists.size()) {
                if (a.itemLists.size() != b.itemLists.size()) return false;
                continue;
            }
            const ItemList& x = a.itemLists[list];
            const ItemList& y = b.itemLists[list];
            // Items are numbered from 1, so entry 0 is left out of the comparison. An item past a
            // list's end counts as a default ScoreItem, which makes a short list equal to one
            // padded with defaults.
            const auto count = static_cast<size_t>(cell.itemCount) + 1;
            for (size_t n = 1; n < count; ++n) {
                const ScoreItem none{};
                if (!((n <= x.Last() ? x[n] : none) == (n <= y.Last() ? y[n] : none))) return false;
            }
        }
    return true;
}

// Only notation type and staff line count decide; differences in other VoiceInfo fields go
// unnoticed here.
bool SameVoices(const std::array<VoiceInfo, kVoiceInfoCount>& a,
                const std::array<VoiceInfo, kVoiceInfoCount>& b) {
    for (size_t v = 0; v < a.size(); ++v)
        if (a[v].notationType != b[v].notationType || a[v].staffLineCount != b[v].staffLineCount)
            return false;
    return true;
}

}  // namespace

// lyricsInCells is recorded for the holder of the state: SameScore does not compare it and
// RestoreScoreState does not write it back.
ScoreState::ScoreState()
    : cells(gCellGrid),
      cellGridLines(gCellGridLines),
      itemLists(gItemLists),
      itemCapacity(gItemCapacity),
      itemListCount(gItemListCount),
      voiceCount(gVoiceCount),
      lineLayouts(gLineLayouts),
      lyricTexts(gLyricTexts),
      lyricsInCells(gLyricAutoAlign != 0),
      voiceInfo(TakeArray(gVoiceInfo)),
      percussion(TakeArray(gVoicePercussion)),
      program(TakeArray(gVoiceProgram)),
      drumKind(TakeArray(gVoiceDrumKind)),
      volume(TakeArray(gVoiceVolume)),
      beatVelocity(TakeArray(gBeatVelocity)),
      drumMap(TakeDrumMap()),
      measureCount(gMeasureStates.size()) {
    const MeasureState none{};
    // Each kept record carries its index, so 1000 measures with 3 changed ones are stored as 3
    // pairs and the count 1000.
    for (size_t i = 0; i < gMeasureStates.size(); ++i)
        if (!(gMeasureStates[i] == none)) measures.emplace_back(i, gMeasureStates[i]);
}

bool SameScore(const ScoreState& a, const ScoreState& b) {
    // The order matters: && stops at the first difference, so SameItems runs only once the cells
    // are known to match.
    return a.voiceCount == b.voiceCount && SameCells(a.cells, b.cells) && SameItems(a, b) &&
           SameTable(a.lineLayouts, b.lineLayouts, SameLineSettings) &&
           SameTable(a.lyricTexts, b.lyricTexts, std::equal_to<>{}) && SameVoices(a.voiceInfo, b.voiceInfo) &&
           a.percussion == b.percussion && a.program == b.program && a.drumKind == b.drumKind &&
           a.volume == b.volume && a.beatVelocity == b.beatVelocity && a.drumMap == b.drumMap &&
           a.measureCount == b.measureCount && a.measures == b.measures;
}

void PutLyricTexts(const ScoreState& state) { PutTable(state.lyricTexts, gLyricTexts); }

// The grid and item lists are replaced whole, so references into them from before the call must
// not be used afterwards. The line and lyric tables are filled entry by entry instead.
void RestoreScoreState(const ScoreState& state) {
    gCellGrid = state.cells;
    gCellGridLines = state.cellGridLines;
    gItemLists = state.itemLists;
    gItemCapacity = state.itemCapacity;
    gItemListCount = state.itemListCount;
    gVoiceCount = state.voiceCount;
    PutTable(state.lineLayouts, gLineLayouts);
    PutTable(state.lyricTexts, gLyricTexts);
    PutArray(state.voiceInfo, gVoiceInfo);
    PutArray(state.percussion, gVoicePercussion);
    PutArray(state.program, gVoiceProgram);
    PutArray(state.drumKind, gVoiceDrumKind);
    PutArray(state.volume, gVoiceVolume);
    PutArray(state.beatVelocity, gBeatVelocity);
    // `i` runs through the saved map in the order TakeDrumMap wrote it. If the saved map is
    // shorter, the remaining live keys keep their values.
    size_t i = 0;
    for (int32_t v = 0; v < kPlaybackVoices; ++v)
        for (int32_t p = kFirstDrumPosition; p <= kLastDrumPosition; ++p)
            if (i < state.drumMap.size()) DrumMapKey(v, p) = state.drumMap[i++];
    // Both parts are needed: the list holds only the non-default records, and the count gives the
    // table's size.
    PutBackMeasureStates(state.measureCount, state.measures);
    // Settings not listed keep their present values, and a number outside the table is ignored.
    for (const auto& [number, value] : state.settings)
        if (number >= 0 && number < kSettingsFloatCount) gSettingsFloats[number] = value;
}

}  // namespace notarion
