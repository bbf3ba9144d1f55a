#pragma once
// Voice-level rewrites of the score grid: changing the number of voices (the lines of a score
// are interleaved by voice, so nearly every item moves), copying one voice onto another and
// lowering the staff items of a page by one position.
#include <cstdint>
#include <span>

namespace notarion {

// The voice number of old voice `voice` when X voices become Y with an empty voice opened at P
// (P = X opens none): unchanged below P, one more from P on; -1 when that lies past Y - 1.
int32_t MapRowToNewVoiceCount(int32_t voice, int32_t oldCount, int32_t newCount,
                              int32_t insertVoice);

// Rebuilds the score for `newCount` voices (1 to 32), opening an empty voice at `insertVoice`
// (pass oldCount to only change the count). Every item, lyric text and line record moves whole
// with its line, and the voice's notation type and playback settings (instrument, percussion,
// volume, beat accents, pan, the per-voice entries of every measure's settings) move with it; a
// voice that no old voice fills gets the line head (clef and key) and the type of the voice
// before it, the barlines of its system and the playback settings of a new score. A lower count
// drops the highest voices after the user confirms (false and nothing changed on No). The bracket
// groups follow their voices, and an OK box asks for the bracket lines to be set again, once for
// each old voice; 16 voices without a percussion voice make voice 10 the drum voice.
// The undo history is dropped: the conversion cannot be undone.
bool ConvertVoiceCount(int32_t oldCount, int32_t newCount, int32_t insertVoice);

// The way into the voice-settings window with a voice count (the menu xsbsz and the new-score
// wizard): a count other than the current one is confirmed first (the warning that every
// barline goes), then taken as the voice count; more than 8 voices without a percussion voice
// make voice 10 the drum voice. False when the user declines.
bool SetVoiceCountFromDialog(int32_t count);

// Elements of a byte table that are not 0.
int32_t CountNonzeroEntries(std::span<const uint8_t> bytes);

// Copies every cell of the source voice onto the target voice (the target is cleared first,
// keeping its barline cells); the target's notation type stays. No undo step, no redraw.
void CopyVoice(int32_t source, int32_t target);

// The toolbar's "第一行下移": lowers the staff items of the staff lines of the page that holds
// `line` by one position (ShiftStaffItemsOnPage(line, +1)), as one undo step.
void ShiftStaffItemsDownOnPage(int32_t line);

}  // namespace notarion
