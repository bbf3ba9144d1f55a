#pragma once
// Rewriting one voice in the other notation: a numbered voice into a staff voice and back. The
// sounding pitch is the bridge: the play-order compiler gives every note its MIDI key, and the
// conversion spells that key again in the target voice's notation and key, adding a natural or
// a sign where an accidental earlier in the measure would otherwise carry over. Durations, dots,
// groups, layers, texts and the other items travel; barlines stay the target's own (a target
// cell without a barline gets the source's).
#include <cstdint>
#include <string>

namespace notarion {

struct ConversionOptions {
    bool copyLyricText = false;    // the dialog's "复制歌词"
    bool deleteSourceLyric = false;  // "删除源词"
};

enum class ConversionResult {
    Done,
    WrongTypes,      // the source is not of the one notation or the target of the other
    Unwritable,      // a note the target cannot hold; nothing was written
    TargetKept,      // the user kept the target voice's notes: nothing was written
};

// Numbered voice `source` (type 1) into voice `target` (type 5), voices from 0.
ConversionResult ConvertJianpuRowToStaff(int32_t source, int32_t target, const ConversionOptions& options);
// Staff voice `source` (type 5) into numbered voice `target` (type 1).
ConversionResult ConvertStaffRowToJianpu(int32_t source, int32_t target, const ConversionOptions& options);

// True for a numbered note outside the five chord slots (a grace note) and for the grace-group
// marks 92 and 93.
bool IsOffChordJianpuItem(int32_t column, int32_t itemNumber, int32_t line);

// The place of the last refused note (for the message): system, column; empty when none.
std::u16string LastConversionProblemPlace();

}  // namespace notarion
