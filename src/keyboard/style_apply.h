#pragma once
// Laying a percussion style over two voices of the score: the row's voice takes layer 0 of the
// pattern and the voice below it layer 1, once directly after every measure start of the row
// voice's lines; a pattern column past the end of a row continues on the same voice's line of
// the next system. A width check runs first and nothing changes when a measure is too narrow.
#include <cstdint>
#include <functional>

#include "keyboard/style_file.h"

namespace notarion {

// One target of a pattern column: pattern column k lands at (column, line) of the row voice.
struct PatternTarget {
    int32_t k = 0;
    int32_t column = 0;
    int32_t line = 0;
};

// Visits every measure start of voice v - 1's lines and each of its n pattern columns, in score
// order. Returning false from the visitor stops the walk (the result is then false).
bool ForEachPatternTarget(int32_t v, int32_t n, const std::function<bool(const PatternTarget&)>& visit);

// The width check: true when no target cell of voice v - 1 holds a barline or jump mark. At each
// narrow place the user is asked whether to go on looking; the result stays false.
bool 模拟添加一声部的打击乐器(const PercussionStyle& style, int32_t v);
// Makes voices v - 1 and v drum voices, clears them (barlines stay) and writes the pattern: one
// undo step; the score is marked modified. Writes past the score's last line are skipped.
void 自动添加一声部的打击乐器(const PercussionStyle& style, int32_t v);
// The voice's notation type, and its drum flag 1, drum kind 0 and program 35 in the first
// measure record and the settings that mirror them.
void 设定一声部为打击乐器(int32_t voice, int32_t type);
// Sets the pitch flags of every note of slots -3 to 44 to 0 on the lines firstLine,
// firstLine + V, ... up to the last line: one undo step; the score is marked modified.
void 清除声部音符(int32_t firstLine);

// Settings mirrored per voice when a voice becomes a percussion voice.
inline constexpr int kSettingVoiceProgramFirst = 360;
inline constexpr int kSettingVoiceDrumFlagFirst = 700;
inline constexpr int kSettingVoiceDrumKindFirst = 740;
inline constexpr int32_t kDrumVoiceProgram = 35;

// The metre text of the first measure record: numerator "/" denominator.
std::u16string ScoreMetreText();

}  // namespace notarion
