#pragma once
// Percussion styles and their files (".dsf"). A style is a drum pattern of up to 17 note columns
// for two voices at once; a style file holds one or more styles in a row, each opened by the tag
// line, written through the shared comma-separated value writer and read back by one reader
// that checks every count and index before anything is used.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// One note of a pattern in one slot of one pattern column of one voice.
struct StyleCell {
    int16_t pitchFlags = 0;  // item attribute 3: degree flags; non-zero means a note
    int16_t duration = 0;    // item attribute 6
    int16_t level = 0;       // 100 for every captured cell; kept in files, never applied
    int16_t octave = 0;      // item attribute 7
    int16_t accidental = 0;  // item attribute 5
    uint8_t dots = 0;        // item attribute 10
    uint8_t group = 0;       // item attribute 8: grouping (1 first, 2 middle, 3 last)

    // A cell is written to a file when any of these is set.
    bool Written() const { return pitchFlags != 0 || duration != 0 || octave != 0; }
    bool operator==(const StyleCell&) const = default;
};

inline constexpr int32_t kStyleColumns = 17;          // pattern columns 0 to 16
inline constexpr int32_t kStyleFirstSlot = -5;        // the table's slots -5 to 46
inline constexpr int32_t kStyleLastSlot = 46;
inline constexpr int32_t kStyleFirstUsedSlot = -3;    // only -3 to 44 are read and written
inline constexpr int32_t kStyleLastUsedSlot = 44;
inline constexpr int32_t kStyleLayers = 3;            // 0 upper voice, 1 voice below, 2 unused
inline constexpr int32_t kStyleTableSize = 257;       // styles 0 to 256
// A library larger than this is refused unread (a full table takes a few megabytes).
inline constexpr uint64_t kMaxStyleFileBytes = uint64_t{64} << 20;
inline constexpr std::u16string_view kStyleTag = u"NOTAR2005V1.0";
inline constexpr int16_t kCapturedLevel = 100;

struct PercussionStyle {
    static constexpr int32_t kSlots = kStyleLastSlot - kStyleFirstSlot + 1;
    std::vector<StyleCell> cells = std::vector<StyleCell>(static_cast<size_t>(kStyleColumns * kSlots * kStyleLayers));
    int32_t lastColumn = 0;  // the pattern has lastColumn + 1 columns
    std::u16string name;
    std::u16string metre;    // numerator "/" denominator, as "4/4"

    static bool InTable(int32_t column, int32_t slot, int32_t layer) {
        return column >= 0 && column < kStyleColumns && slot >= kStyleFirstSlot && slot <= kStyleLastSlot &&
               layer >= 0 && layer < kStyleLayers;
    }
    StyleCell& Cell(int32_t column, int32_t slot, int32_t layer) {
        return cells[Index(column, slot, layer)];
    }
    const StyleCell& Cell(int32_t column, int32_t slot, int32_t layer) const {
        return cells[Index(column, slot, layer)];
    }
    // Number of cells of layers 0 and 1 over columns 0 to lastColumn that a file records.
    int32_t WrittenCellCount() const;
    bool operator==(const PercussionStyle&) const = default;

private:
    static size_t Index(int32_t column, int32_t slot, int32_t layer) {
        return static_cast<size_t>((column * kSlots + (slot - kStyleFirstSlot)) * kStyleLayers + layer);
    }
};

// What the reader found. A file that does not parse is refused whole (ok false, the line named);
// records outside the table, styles with a last column outside 0 to 16 and styles past the
// table's 257 are skipped and counted.
struct StyleReadResult {
    bool ok = true;
    int32_t errorLine = 0;            // 1-based line of the first value that did not parse
    std::vector<PercussionStyle> styles;
    int32_t skippedRecords = 0;
    int32_t skippedStyles = 0;        // last column out of range
    int32_t droppedStyles = 0;        // past the table's end
};

StyleReadResult ReadStyleText(std::string_view bytes);
StyleReadResult ReadStyleFile(const std::filesystem::path& path, bool& opened);

// The text of one style as the writers put it in a file (CR LF lines, GB18030 bytes).
std::string StyleFileBytes(const PercussionStyle& style);

}  // namespace notarion
