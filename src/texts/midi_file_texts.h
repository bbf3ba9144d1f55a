#pragma once
// Messages of the MIDI file import and export, in both scripts: why a file was refused, what an
// import left out or changed, and why an export failed.
#include <string>

namespace notarion {

enum class MidiText {
    // Refusals of the reader: the file is not read, the open score stays as it was.
    CannotOpen,        // the file cannot be opened or read
    NoHeader,          // no "MThd" at the start
    ShortHeader,       // header chunk shorter than six bytes
    UnknownFormat,     // format other than 0, 1, 2
    FormatZeroTracks,  // format 0 with more than one track
    NoTracks,          // the header states no track
    TimeCodeDivision,  // SMPTE timing
    ZeroDivision,      // a division of zero ticks per quarter note
    Truncated,         // a chunk, event or text runs past the end of the file
    MissingTracks,     // fewer track chunks than the header states
    LongNumber,        // a variable-length number of more than four bytes
    DataBeforeStatus,  // a data byte before any status byte
    NoMelodicNotes,    // no track holds a note outside the drum channel
    ImportTooLong,     // the music lasts more measures than a score can hold
    // Reported after an import.
    DrumTrackLeftOut,     // %1: track number
    DrumNotesLeftOut,     // %1: track number; its other notes were kept
    TracksPastSixteen,    // %1: number of tracks left out
    TempoZeroSkipped,
    TempoLimited,         // %1: the tempo in beats per minute the file asked for
    LaterMeterIgnored,    // %1: number of later time signatures
    OutOfRangeRests,         // %1: number of notes beyond the row's range written as rests
    ChordOutOfRangeDropped,  // %1: number of staff chord tones beyond the staff left out
    ChordNotesDropped,       // %1: number of notes
    ChordKeyDoubled,         // %1: number of numbered chord tones struck again within their chord
    StaffPositionShared,     // %1: number of staff chord tones whose position another tone holds
    TiesNotWritten,       // %1: number of staff ties left out when the arc ids ran out
    // Export.
    ExportFailed,   // %1: the path
    ExportTooLong,  // the score's performance is too long for a MIDI file
    ImportReportTitle,
};

// The text in the current script, with %1 replaced by `arg` when given.
std::u16string MidiFileText(MidiText which, std::u16string_view arg = {});

}  // namespace notarion
