// Feeds bytes to the MIDI file reader and converter in the shared test world (its hooks and its
// reset, once, before the first input), converting every file it accepts into a numbered score
// and into a staff score.
//   - An input that starts with "MThd" is a file as it stands: each converted score must export
//     as a file that the reader accepts again.
//   - Any other input describes a file on the grid, built here: one to four tracks over one to
//     twelve measures of 2/4, 3/4 or 4/4 (or no time signature), a key signature of 7 flats to
//     7 sharps, in one of several divisions. A track holds notes from a sixteenth to a dotted
//     half (dotted eighths, quarters and halves among them), each within its measure, and
//     rests, which may run across barlines and end the track; the notes of some tracks are
//     two-note chords now and then, and keep to the key's scale; now and then a track holds no
//     note at all. A file converts exactly when some track holds a note, and every note must
//     come back from the export of both scores with its pitch, its start and its length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/midi_file_services.h"
#include "files/new_score.h"
#include "fuzz_scores.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "model/voices.h"

namespace {

using namespace notarion;

testworld::Hooks& World() {
    static testworld::Hooks* hooks = [] {
        auto* h = new testworld::Hooks;
        testworld::ResetWorld();
        InstallMidiFileServices();
        return h;
    }();
    return *hooks;
}

// A note as the comparison sees it: its track among the tracks with notes, key, start and end
// in ticks of the export's division.
using HeardNote = std::tuple<int, int, int64_t, int64_t>;

// The notes of a read file, note-ons paired with their releases, by the track's place among the
// tracks that hold notes.
std::vector<HeardNote> NotesOf(const MidiFileData& file) {
    std::vector<HeardNote> notes;
    int voice = 0;
    for (const MidiTrackData& track : file.tracks) {
        std::map<std::pair<int, int>, std::vector<int64_t>> sounding;
        bool any = false;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[{e.channel, e.音高}];
            if (e.类别 == 1) {
                starts.push_back(e.tick);
            } else if (!starts.empty()) {
                notes.emplace_back(voice, e.音高, starts.front(), e.tick);
                starts.erase(starts.begin());
                any = true;
            }
        }
        if (any) ++voice;
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Track(const std::string& events) { return "MTrk" + Be32(static_cast<uint32_t>(events.size())) + events; }
std::string VarLen(uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

// A format 1 file on the grid, and the notes it holds in ticks of the export's division.
struct GridFile {
    std::string bytes;
    std::vector<HeardNote> notes;
};

// The figures a beat may start, in sixteenths: a note's length, negative for a rest. A figure
// of two beats or three fits in its measure or gives way to a quarter note.
struct Figure {
    int beats;
    int parts[3];
};
constexpr Figure kFigures[] = {
    {1, {4}},         // quarter
    {1, {2, 2}},      // two eighths
    {1, {2, -2}},     // eighth and eighth rest
    {1, {3, 1}},      // dotted eighth and sixteenth
    {1, {1, 1, 2}},   // two sixteenths and an eighth
    {2, {8}},         // half
    {2, {6, 2}},      // dotted quarter and eighth
    {3, {12}},        // dotted half
};

// The key itself when the major scale of the key signature of `sharps` holds it, else the key
// a semitone below (above at the lowest key, 42).
int InScale(int key, int sharps) {
    static constexpr bool kMajor[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    const int tonic = ((7 * sharps) % 12 + 12) % 12;
    if (kMajor[((key - tonic) % 12 + 12) % 12]) return key;
    return key > 42 ? key - 1 : key + 1;
}

GridFile BuildGridFile(fuzz::ByteStream& in) {
    static constexpr int kDivisions[] = {96, 192, 480, 120, 24, 384, 960, 48};
    const uint8_t shape = in.Byte();
    const int tracks = 1 + (shape & 3);
    const int division = kDivisions[(shape >> 2) & 7];
    const int sharps = in.Below(15) - 7;
    const int meter = in.Below(4);  // 0: none (read as 4/4), else 2/4, 3/4 or 4/4
    const int measureBeats = meter == 0 ? 4 : meter + 1;
    const int endBeat = measureBeats * (1 + in.Below(12));
    // Two bits a track: 0 leaves the track without notes, 1 gives it single notes of any key, 2
    // and 3 single notes and chords of the key signature's major scale.
    const uint8_t kinds = in.Byte();
    const auto ticks = [division](int sixteenths) { return static_cast<uint32_t>(sixteenths * division / 4); };
    const auto exported = [](int sixteenths) { return int64_t{sixteenths} * kMidiExportDivision / 4; };
    const auto sounding = [kinds](int t) { return ((kinds >> (2 * t)) & 3) != 0; };
    const auto chords = [kinds](int t) { return ((kinds >> (2 * t)) & 3) >= 2; };
    // The last track with notes ends in a note, so that every track's closing rests are the
    // silence to the end of the file.
    int lastSounding = -1;
    for (int t = 0; t < tracks; ++t)
        if (sounding(t)) lastSounding = t;
    GridFile file;
    // The conductor track: tempo, key signature and time signature at the start.
    std::string conductor = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
    conductor += std::string("\x00\xFF\x59\x02", 4) + static_cast<char>(sharps) + '\0';
    if (meter > 0) conductor += std::string("\x00\xFF\x58\x04", 4) + static_cast<char>(meter + 1) + std::string("\x02\x18\x08", 3);
    conductor += std::string("\x00\xFF\x2F\x00", 4);
    std::string body = Track(conductor);
    int voice = 0;
    for (int t = 0; t < tracks; ++t) {
        std::string events;
        uint32_t wait = 0;
        bool any = false;
        // A rest after a note is at least as long as the note: a shorter silence is the note
        // played short, which the conversion writes as a longer note when the two make a length.
        int lastNote = 0;
        int at = 0;  // in sixteenths
        bool endsInRest = false;  // the last figure ended in a rest
        const auto rest = [&](int length) {
            wait += ticks(length);
            at += length;
            lastNote = 0;
        };
        const auto note = [&](int length, uint8_t choice) {
            // Keys three octaves around middle C, which every key writes in numbers and on
            // staves. A chord's second key comes after the first in the file and lies a third to
            // a fifth above it. (A chord's keys rise and keep to the key's scale: a chord the
            // file lists from the top down comes back from the conversion with other keys, and
            // chords with signs are left out with it.)
            const bool chord = chords(t) && (choice & 0x80) != 0;
            const int interval = 3 + (choice >> 5) % 3 * 2;  // 3, 5 or 7 semitones
            int key = 42 + in.Byte() % 43;
            if (chord) key = std::min(key, 84 - interval);
            if (chords(t)) key = InScale(key, sharps);
            const int second = chord ? InScale(key + interval, sharps) : key;
            events += VarLen(wait) + static_cast<char>(0x90 | t) + static_cast<char>(key) + '\x50';
            if (chord) events += VarLen(0) + static_cast<char>(0x90 | t) + static_cast<char>(second) + '\x50';
            events += VarLen(ticks(length)) + static_cast<char>(0x80 | t) + static_cast<char>(key) + '\0';
            if (chord) events += VarLen(0) + static_cast<char>(0x80 | t) + static_cast<char>(second) + '\0';
            file.notes.emplace_back(voice, key, exported(at), exported(at + length));
            if (chord) file.notes.emplace_back(voice, second, exported(at), exported(at + length));
            wait = 0;
            at += length;
            lastNote = length;
            any = true;
        };
        while (sounding(t) && at < 4 * endBeat) {
            const uint8_t choice = in.Byte();
            const int beat = at / 4;
            const int room = measureBeats - beat % measureBeats;  // beats left in the measure
            if (choice % 8 == 0 && !endsInRest) {
                // A rest of one to four beats, through the barline, at least as long as the note
                // before it and not after an eighth rest (the conversion writes a silence in
                // lengths it has a sign for, in each measure); a track ends in rests only once it
                // holds a note.
                const int beats = std::min(std::max(1 + (choice >> 3) % 4, (lastNote + 3) / 4), endBeat - beat);
                const bool ends = beat + beats == endBeat;
                if (4 * beats >= lastNote && (!ends || (any && t != lastSounding))) {
                    rest(4 * beats);
                    continue;
                }
            }
            const Figure* figure = &kFigures[(choice >> 3) % 8];
            // A figure too long for its measure, or one that would end the last track with notes
            // in a rest, gives way to a quarter; at 24 ticks a beat, sixteenths give way to
            // eighths (the conversion reads lengths there with a tolerance of a few ticks, which
            // takes a sixteenth of 6 ticks for a dotted thirty-second).
            if (figure->beats > room || (t == lastSounding && beat + 1 == endBeat && figure == &kFigures[2]))
                figure = &kFigures[0];
            if (division < 48 && (figure == &kFigures[3] || figure == &kFigures[4])) figure = &kFigures[1];
            // A figure's rest follows its note and is as long.
            for (int part : figure->parts) {
                if (part > 0) note(part, choice);
                if (part < 0) rest(-part);
                if (part != 0) endsInRest = part < 0;
            }
        }
        events += VarLen(wait) + std::string("\xFF\x2F\x00", 3);
        body += Track(events);
        if (any) ++voice;
    }
    file.bytes = "MThd" + Be32(6) + std::string("\x00\x01\x00", 3) + static_cast<char>(tracks + 1) +
                 static_cast<char>(division >> 8) + static_cast<char>(division & 0xFF) + body;
    std::sort(file.notes.begin(), file.notes.end());
    return file;
}

// Converts the file into a score of the notation, exports it and reads the export: the notes it
// holds, or nothing when the file was not converted.
std::optional<std::vector<HeardNote>> ConvertAndExport(const MidiFileData& file, VoiceInfo notation) {
    ResetDocument();
    gVoiceInfo[0] = notation;
    const MidiConversion done = ConvertMidiToScore(file, {});
    if (!done.ok) return std::nullopt;
    const auto written = BuildMidiFileBytes();
    fuzz::Require(written.has_value(), "a converted score exports");
    const MidiReadResult again = ParseMidiBytes(*written);
    fuzz::Require(again.data.has_value(), "the export of a converted score reads again");
    return NotesOf(*again.data);
}

// Stops the run when the export's notes are not the file's, showing the first that differs.
void RequireSameNotes(const std::vector<HeardNote>& got, const std::vector<HeardNote>& expected, const char* what) {
    if (got == expected) return;
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const auto show = [](const std::vector<HeardNote>& notes, size_t i) {
        if (i >= notes.size()) return std::string("none");
        const auto& [voice, key, on, off] = notes[i];
        return "voice " + std::to_string(voice) + " key " + std::to_string(key) + " ticks " + std::to_string(on) +
               " to " + std::to_string(off);
    };
    std::fprintf(stderr, "%zu notes exported, %zu in the file; note %zu:\n  got      %s\n  expected %s\n",
                 got.size(), expected.size(), at, show(got, at).c_str(), show(expected, at).c_str());
    if (std::getenv("NOTARION_FUZZ_DUMP"))
        for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
            std::fprintf(stderr, "  %zu: %s | %s\n", i, show(got, i).c_str(), show(expected, i).c_str());
    fuzz::Require(false, what);
}

constexpr VoiceInfo kNotations[] = {{kVoiceJianpu, 0}, {kVoiceStaff, 5}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World().boxes.boxes.shown.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 4) == "MThd") {
        const MidiReadResult read = ParseMidiBytes(bytes);
        if (!read.data) return 0;
        // Conversion grows the score with the file's length: keep the inputs it takes small.
        int64_t events = 0;
        for (const auto& t : read.data->tracks) events += static_cast<int64_t>(t.events.size());
        if (events > 4000) return 0;
        for (const VoiceInfo& notation : kNotations) ConvertAndExport(*read.data, notation);
        ResetDocument();
        return 0;
    }
    fuzz::ByteStream in(data, size);
    const GridFile grid = BuildGridFile(in);
    const MidiReadResult read = ParseMidiBytes(grid.bytes);
    fuzz::Require(read.data.has_value(), "a file on the grid reads");
    for (const VoiceInfo& notation : kNotations) {
        const auto exported = ConvertAndExport(*read.data, notation);
        fuzz::Require(exported.has_value() == !grid.notes.empty(),
                      grid.notes.empty() ? "a file without notes is refused" : "a file with notes converts");
        if (!exported) continue;
        RequireSameNotes(*exported, grid.notes, notation.notationType == kVoiceStaff
                                                   ? "every note comes back from a staff score's export"
                                                   : "every note comes back from a numbered score's export");
    }
    ResetDocument();
    return 0;
}
