#pragma once
// Respelling the numbered notes of the whole score for a new key.
#include <cstdint>

namespace notarion {

// Rewrites the numbered notes that the score's start key governs (in its voice, or every voice
// of an all-numbered score, up to each voice's first key change; numbered drum voices are left
// alone) so that each keeps its sounding pitch, measure accidentals included, when the key code
// changes from oldKey to newKey; drops the undo history and redraws. A note that the new key
// cannot write (more than three octaves from its tonic) refuses the whole change with a message
// and false, changing nothing. A replaceable hook so that the key change can be tested alone.
extern bool (*RespellNotesInKey)(int32_t oldKey, int32_t newKey);
bool RespellNotesInKeyDefault(int32_t oldKey, int32_t newKey);

// The line whose head holds the numbered key of the score's start: line 0, or, when the first
// voice is a staff voice, the first numbered-notation line of the first system (-1: none).
int32_t StartKeyLine();

// Whether the start key in the head of `keyLine` is the key of `voice`: its own voice, or any
// numbered voice of an all-numbered score. Respelling walks these voices (drum voices aside),
// and a key change that keeps the pitches gives all of them the new key.
bool StartKeyGovernsVoice(int32_t keyLine, int32_t voice);

}  // namespace notarion
