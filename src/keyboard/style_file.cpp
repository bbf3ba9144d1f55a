/*
 * Reads and writes percussion styles as a run of comma-separated values. Reading decodes the
 * bytes, pulls the values out one at a time through a small parser that notes where it failed, and
 * collects styles until the text ends. A value that does not parse discards the whole list, while
 * a record that parses but does not fit is only skipped. Writing handles one style and must keep
 * the reader's value order.
 */
#include "keyboard/style_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/codec.h"
#include "base/csv.h"
#include "platform/regular_file.h"

namespace notarion {

// The loops and the Written test must match those in StyleFileBytes, because the reader takes
// exactly this many records before it expects the next style. A negative lastColumn gives 0.
int32_t PercussionStyle::WrittenCellCount() const {
    int32_t count = 0;
    for (int32_t column = 0; column <= std::min(lastColumn, kStyleColumns - 1); ++column)
        for (int32_t slot = kStyleFirstUsedSlot; slot <= kStyleLastUsedSlot; ++slot)
            for (int32_t layer = 0; layer < 2; ++layer)
                if (Cell(column, slot, layer).Written()) ++count;
    return count;
}

namespace {

// Reads values one by one and remembers the line of the first one that failed.
class StyleParser {
public:
    // text_ is declared before reader_, so it is copied before the move empties the parameter.
    explicit StyleParser(std::u16string text) : text_(text), reader_(std::move(text)) {}

    bool AtEnd() const { return reader_.AtEnd(); }
    bool Int(int32_t& value) {
        const size_t at = reader_.Position();
        if (reader_.ReadInt(value)) {
            // Only numbers move valueStart_, so FailAtLastValue points at the last number read,
            // not at a text.
            valueStart_ = at;
            return true;
        }
        return Fail(at);
    }
    // Refuses the file at the value read last.
    bool FailAtLastValue() { return Fail(valueStart_); }
    bool Text(std::u16string& value) {
        const size_t at = reader_.Position();
        if (reader_.ReadText(value)) return true;
        return Fail(at);
    }
    int32_t ErrorLine() const { return errorLine_; }

private:
    bool Fail(size_t at) {
        // The value starts after the blanks and line ends that precede it.
        while (at < text_.size() && (text_[at] == u'\r' || text_[at] == u'\n' || text_[at] == u' ')) ++at;
        at = std::min(at, text_.size());
        errorLine_ = 1 + static_cast<int32_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), u'\n'));
        return false;
    }
    std::u16string text_;
    CsvReader reader_;
    size_t valueStart_ = 0;
    int32_t errorLine_ = 0;
};

bool Fits16(int32_t v) { return v >= -32768 && v <= 32767; }
bool FitsByte(int32_t v) { return v >= 0 && v <= 255; }

}  // namespace

StyleReadResult ReadStyleText(std::string_view bytes) {
    StyleReadResult result;
    StyleParser in(DecodeFileText(bytes));
    // Styles read before the failure are dropped too, so a refused file gives no partial list.
    auto refuse = [&] {
        result.ok = false;
        result.errorLine = in.ErrorLine();
        result.styles.clear();
        return result;
    };
    while (!in.AtEnd()) {
        std::u16string tag;
        int32_t reserved = 0;
        PercussionStyle style;
        int32_t count = 0;
        if (!in.Text(tag) || !in.Int(reserved) || !in.Int(reserved) || !in.Text(style.name) ||
            !in.Text(style.metre) || !in.Int(style.lastColumn) || !in.Int(count))
            return refuse();
        // A count below zero cannot be a number of records: the file is not a style file.
        if (count < 0) {
            in.FailAtLastValue();
            return refuse();
        }
        // A style out of range still has its records read, which leaves the reader at the start of
        // the next style. A lastColumn of 16 is kept, 17 is not.
        const bool keepStyle = style.lastColumn >= 0 && style.lastColumn < kStyleColumns;
        // The records are read one by one: a huge count fails at the file's end, never by size.
        for (int32_t n = 0; n < count; ++n) {
            int32_t column = 0, slot = 0, layer = 0;
            int32_t pitch = 0, duration = 0, octave = 0, accidental = 0, dots = 0, group = 0, level = 0;
            if (!in.Int(column) || !in.Int(slot) || !in.Int(layer) || !in.Int(pitch) || !in.Int(duration) ||
                !in.Int(octave) || !in.Int(accidental) || !in.Int(dots) || !in.Int(group) || !in.Int(level))
                return refuse();
            // Tested before the narrowing casts, where dots of 256 would turn into 0. Layer 2 and
            // columns past lastColumn are accepted here, though StyleFileBytes writes neither.
            const bool fits = PercussionStyle::InTable(column, slot, layer) && Fits16(pitch) && Fits16(duration) &&
                              Fits16(octave) && Fits16(accidental) && FitsByte(dots) && FitsByte(group) &&
                              Fits16(level);
            if (!fits) {
                ++result.skippedRecords;
                continue;
            }
            // A later record for the same cell overwrites the earlier one.
            StyleCell& cell = style.Cell(column, slot, layer);
            cell.pitchFlags = static_cast<int16_t>(pitch);
            cell.duration = static_cast<int16_t>(duration);
            cell.octave = static_cast<int16_t>(octave);
            cell.accidental = static_cast<int16_t>(accidental);
            cell.dots = static_cast<uint8_t>(dots);
            cell.group = static_cast<uint8_t>(group);
            cell.level = static_cast<int16_t>(level);
        }
        // The range is tested first, so a bad style counts as skipped even when the table is full.
        if (!keepStyle) ++result.skippedStyles;
        else if (static_cast<int32_t>(result.styles.size()) >= kStyleTableSize) ++result.droppedStyles;
        else result.styles.push_back(std::move(style));
    }
    return result;
}

StyleReadResult ReadStyleFile(const std::filesystem::path& path, bool& opened) {
    std::string bytes;
    opened = ReadRegularFile(path, kMaxStyleFileBytes, bytes) == FileReadProblem::None;
    // Here errorLine stays 0, while a parse failure sets it to at least 1.
    if (!opened) {
        StyleReadResult r;
        r.ok = false;
        return r;
    }
    return ReadStyleText(bytes);
}

std::string StyleFileBytes(const PercussionStyle& style) {
    CsvWriter out;
    out.Text(kStyleTag).EndRecord();
    out.Number(0).EndRecord();
    out.Number(0).EndRecord();
    out.Text(style.name).EndRecord();
    out.Text(style.metre).EndRecord();
    out.Number(style.lastColumn).EndRecord();
    out.Number(style.WrittenCellCount()).EndRecord();
    for (int32_t column = 0; column <= std::min(style.lastColumn, kStyleColumns - 1); ++column)
        for (int32_t slot = kStyleFirstUsedSlot; slot <= kStyleLastUsedSlot; ++slot)
            for (int32_t layer = 0; layer < 2; ++layer) {
                const StyleCell& c = style.Cell(column, slot, layer);
                // A cell with only dots, an accidental, a group or a level is left out.
                if (!c.Written()) continue;
                // Each cell takes eight lines: one for its position, then one for each of the
                // seven values.
                out.Number(column).Number(slot).Number(layer).EndRecord();
                for (int32_t v : {int32_t{c.pitchFlags}, int32_t{c.duration}, int32_t{c.octave},
                                  int32_t{c.accidental}, int32_t{c.dots}, int32_t{c.group}, int32_t{c.level}})
                    out.Number(v).EndRecord();
            }
    return out.Bytes();
}

}  // namespace notarion
