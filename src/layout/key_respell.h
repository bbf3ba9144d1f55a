#pragma once
// Respelling the numbered notes of the whole score for a new key.
#include <cstdint>

namespace notarion {

// Rewrites every numbered note of every numbered voice (numbered drum voices aside), up to each
// voice's first key change inside a line, so that it keeps its sounding pitch, measure
// accidentals included, in the key newKey. oldKey is the key of the start key line; in an
// all-numbered score every voice is written in it, beside staff voices each numbered voice in
// the key of its own head. Drops the undo history (the respelling cannot be undone) and redraws.
// A note that the new key cannot write (more than three octaves from its tonic) refuses the
// whole change with a message and false, changing nothing. A replaceable hook so that the key
// change can be tested alone.
extern bool (*RespellNotesInKey)(int32_t oldKey, int32_t newKey);
bool RespellNotesInKeyDefault(int32_t oldKey, int32_t newKey);

// The line whose head holds the numbered key of the score's start: line 0, or, when the first
// voice is a staff voice, the first numbered-notation line of the first system (-1: none).
int32_t StartKeyLine();

// Whether a key change at the score's start that keeps the pitches reaches `voice`: every voice
// of the numbered family. Respelling walks these voices (drum voices aside), and each of them
// takes the new key in its head.
bool StartKeyGovernsVoice(int32_t voice);

}  // namespace notarion
