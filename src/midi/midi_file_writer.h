#pragma once
// The Standard MIDI File writer: the whole score as a format 1 file of 96 ticks per quarter
// note, a conductor track with the score's texts, the initial time signature, key signature and
// tempo, and one track per voice with its program, pan, notes and tempo changes in performance
// order (repeats, voltas and jumps resolved by the performance walk).
#include <cstdint>
#include <optional>
#include <string>

namespace notarion {

inline constexpr int32_t kMidiExportDivision = 96;
// The credit text written after the user's copyright text.
inline constexpr char16_t kMidiCreditText[] = u"__Notarion";

// The bytes of the file for the open score; empty when the export services are missing or the
// walk had to be stopped.
std::optional<std::string> BuildMidiFileBytes();

// Builds the file and writes it through a temporary file renamed over the path. A failure
// (including a score the walk cannot finish) is reported in a warning box; false then, and
// an existing file at the path is left as it was.
bool WriteMidiFile(const std::u16string& path);

// Tempo bytes of the tempo meta event for a tempo in beats per minute.
uint32_t TempoMicroseconds(double bpm);

}  // namespace notarion
