#pragma once
// The Standard MIDI File reader: formats 0, 1 and 2 parsed into one event list per track and a
// summary of the file (tempi, time signatures, key signature, programs, drum marks). The whole
// file is read and checked into a fresh MidiFileData before anything of the open score is
// touched; a file that breaks the format anywhere is refused with its own message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/midi_file_texts.h"

namespace notarion {

// One event of a track list. The converter reuses the fields for its quantised notes and rests.
struct 循环链表节点 {
    uint8_t 类别 = 0;    // 1 note-on (velocity above 0); 8 note-off or rest; 0 any other event
    uint8_t 指令 = 0;    // 8 note-off, 9 note-on, 10 control, 11 program, 12 pressure, 13 bend,
                         // 14 system or meta, 15 any other (key pressure)
    uint8_t 音高 = 0;    // first data byte: key, program or controller
    uint8_t 延长 = 0;    // converter: 1 tie start, 2 tie continuation, 3 continued continuation
    uint8_t 力度 = 100;  // second data byte plus 100
    int64_t 时间 = 0;    // ticks from this event to the next event of the track
    uint8_t 标志 = 1;    // 1 an event; 2 a note that absorbed its note-off (converter)
    uint8_t 组合 = 0;    // converter: 0 none, 1 group start, 3 inside, 2 group end
    uint8_t 后小节线 = 0;  // converter: 1 when a measure ends after this node
    uint8_t channel = 0;   // channel 0..15 of a channel event
    int64_t tick = 0;      // absolute tick of the event in its track (reader)
    bool rollTone = false; // converter: a tone struck a thirty-second or more into a roll, written
                           // at the thirty-second nearest its strike
};

struct MidiTempo {
    int64_t tick = 0;
    uint32_t microseconds = 0;  // per quarter note
    int32_t bpm = 0;            // 60000000 / microseconds, halves to even, kept within 20..600
};

struct MidiTimeSignature {
    int64_t tick = 0;
    int32_t numerator = 0;
    int32_t denominatorPower = 0;
};

struct MidiTrackData {
    std::vector<循环链表节点> events;  // in file order
    int64_t leadTicks = 0;  // ticks before the first event
    int32_t program = 0;   // program of the track's last program change
    bool hasNotes = false;
    bool hasDrumNotes = false;     // note-ons on channel 10
    bool hasMelodicNotes = false;  // note-ons on any other channel
};

// Everything read from one file.
struct MidiFileData {
    int32_t format = 0;
    int32_t division = 0;  // ticks per quarter note, 1..32767
    std::vector<MidiTrackData> tracks;  // track chunks in file order
    std::vector<MidiTempo> tempi;       // in file order (track 1's conductor tempi first)
    std::vector<MidiTimeSignature> timeSignatures;
    bool keyKnown = false;  // a key signature with a non-zero accidental count was read
    int32_t keySharps = 0;  // accidental count of the first such key signature
    int32_t tempoZeroCount = 0;   // tempo events of 0 microseconds, skipped
    std::vector<int32_t> tempoLimited;  // tempi (bpm) outside 20..600 that were limited
};

struct MidiReadResult {
    std::optional<MidiFileData> data;  // empty when refused
    MidiText error = MidiText::CannotOpen;
};

// The largest MIDI file read: real files, even long orchestral ones, rarely reach a few MB, so
// this is far above them, and it keeps a huge or endlessly growing file from taking minutes and
// gigabytes before it is refused (every event becomes a node of 32 bytes).
inline constexpr uint64_t kMaxMidiFileBytes = uint64_t{16} << 20;
// The bytes of the header chunk that are checked before the rest of a file is read.
inline constexpr size_t kMidiHeaderBytes = 14;

// Why a file whose first bytes are `head` (at least kMidiHeaderBytes of them when the file is
// that long) and whose size is `fileSize` cannot be a MIDI file, by its header alone.
std::optional<MidiText> MidiHeaderProblem(std::string_view head, uint64_t fileSize);
// Parses the bytes of a file.
MidiReadResult ParseMidiBytes(std::string_view bytes);
// Reads and parses a file: its header is read and checked first, then a file larger than
// kMaxMidiFileBytes is refused without reading it (MidiText::CannotOpen, as any file that
// cannot be read).
MidiReadResult ReadMidiFileData(const std::u16string& path);

// Variable-length number at `pos`, advancing past it. False when it runs past `end` or takes
// more than four bytes (`tooLong` set then).
bool ReadVarLen(std::string_view bytes, size_t& pos, size_t end, uint32_t& value, bool& tooLong);

}  // namespace notarion
