/*
 * Feeds hand-made byte strings to ParseMidiBytes and checks the events, tempi, meters and keys it
 * returns, or the error it refuses them with. The accepting tests mostly go through Parse, which
 * reports a refusal and unwraps the data, and TrackNotes then reduces a track to the ticks,
 * categories and keys of its notes. Ticks in the expectations are absolute, while the bytes hold
 * deltas, so each expected tick is the sum of the deltas before it. Malformed input is covered by
 * one parameterized test over a table of cases.
 */
#include "midi/midi_file_reader.h"

#include <gtest/gtest.h>

#include "midi_test_support.h"

namespace notarion {
namespace {

using miditest::Bytes;
using miditest::Header;
using miditest::kEnd;
using miditest::Track;

// A refusal is reported with its error number, and empty data is returned. EXPECT is used because
// a fatal ASSERT needs a function that returns void; callers that index tracks may check the size
// first.
MidiFileData Parse(const std::string& bytes) {
    MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value()) << "refused: " << static_cast<int>(r.error);
    return r.data ? *r.data : MidiFileData{};
}

// Absolute ticks of the note events (kinds 8 and 9) of a track: (tick, category, key).
std::vector<std::tuple<int64_t, int, int>> TrackNotes(const MidiTrackData& t) {
    std::vector<std::tuple<int64_t, int, int>> out;
    // The filter goes by 指令, the kind taken from the status byte, so a note-on of velocity zero is
    // listed too. Its 类别 is then 8, as for a real note-off, while a sounding note has 1.
    for (const auto& e : t.events)
        if (e.指令 == 8 || e.指令 == 9) out.emplace_back(e.tick, e.类别, e.音高);
    return out;
}

TEST(MidiFileReader, KeepsTheDeltaThatFollowsANonNoteEvent) {
    // Program change at 0, then a note-on 96 ticks later: the note starts at 96.
    const auto d = Parse(Header(0, 1) + Track(Bytes({0x00, 0xC0, 0x05, 0x60, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}) + kEnd));
    ASSERT_EQ(d.tracks.size(), 1u);
    // The delta 60 hex is 96 ticks and occurs twice, before the note-on and before the note-off,
    // giving 96 and 192.
    EXPECT_EQ(TrackNotes(d.tracks[0]), (std::vector<std::tuple<int64_t, int, int>>{{96, 1, 60}, {192, 8, 60}}));
    EXPECT_EQ(d.tracks[0].program, 5);
}

// FF 7F would also be the start of a sequencer-specific meta event, so a reader that looked for FF
// before taking the delta would lose the note-off. As a delta it is 127 * 128 + 127 = 16383.
TEST(MidiFileReader, ReadsTheDeltaFirstEvenWhenItsFirstByteIsFF) {
    // Delta FF 7F is 16383 ticks, not a meta event.
    const auto d = Parse(Header(0, 1) + Track(Bytes({0x00, 0x90, 0x3C, 0x40, 0xFF, 0x7F, 0x80, 0x3C, 0x00}) + kEnd));
    EXPECT_EQ(TrackNotes(d.tracks[0]), (std::vector<std::tuple<int64_t, int, int>>{{0, 1, 60}, {16383, 8, 60}}));
}

TEST(MidiFileReader, NoteOnOfVelocityZeroIsARelease) {
    const auto d = Parse(Header(0, 1) + Track(Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x90, 0x3C, 0x00}) + kEnd));
    ASSERT_GE(d.tracks[0].events.size(), 2u);
    const auto& on = d.tracks[0].events[0];
    const auto& off = d.tracks[0].events[1];
    // 指令 keeps the status kind 9 for both events, and 类别 tells the release apart. The note-on
    // carries the 96 ticks up to its release in 时间. 力度 is the velocity plus 100: 64 becomes 164
    // and 0 becomes 100.
    EXPECT_EQ(on.类别, 1);
    EXPECT_EQ(off.类别, 8);
    EXPECT_EQ(on.指令, 9);
    EXPECT_EQ(off.指令, 9);
    EXPECT_EQ(on.时间, 96);
    EXPECT_EQ(on.力度, 164);
    EXPECT_EQ(off.力度, 100);
}

TEST(MidiFileReader, RunningStatusRepeatsTheStatus) {
    // After the delta of 16 comes 3E, which is below 80 hex and so is data: the earlier status 90
    // applies again.
    const auto d = Parse(Header(0, 1) + Track(Bytes({0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40}) + kEnd));
    EXPECT_EQ(TrackNotes(d.tracks[0]), (std::vector<std::tuple<int64_t, int, int>>{{0, 1, 60}, {16, 1, 62}}));
}

TEST(MidiFileReader, SkipsUnknownChunksAndTheRestOfALongHeader) {
    // The header states 8 bytes instead of 6, so AB CD must be passed over before the next chunk
    // is looked for. The chunks XFIR and junk are skipped by their own lengths and do not count
    // towards the two tracks.
    std::string header = "MThd" + miditest::Be32(8) + Bytes({0, 1, 0, 2, 0, 96, 0xAB, 0xCD});
    const std::string bytes = header + "XFIR" + miditest::Be32(3) + "abc" + Track(kEnd) + "junk" +
                              miditest::Be32(0) + Track(Bytes({0x00, 0x91, 0x40, 0x50}) + kEnd);
    const auto d = Parse(bytes);
    ASSERT_EQ(d.tracks.size(), 2u);
    EXPECT_EQ(TrackNotes(d.tracks[1]), (std::vector<std::tuple<int64_t, int, int>>{{0, 1, 64}}));
    EXPECT_EQ(d.tracks[1].events[0].channel, 1);
}

// A track chunk found one or two bytes before or after where the previous chunk says it starts
// is read normally; a later chunk is found the same way.
TEST(MidiFileReader, FindsATrackChunkUpToTwoBytesAwayFromItsExpectedPlace) {
    const std::string note = Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00});
    // The header is 14 bytes long, so cutting it to 12 or 13 lets the first MTrk overlap the
    // division. The division then reads 4D54 or 004D hex, which is neither zero nor a time code,
    // and the file is still accepted. The ticks are the same in all cases because they are plain
    // sums of deltas.
    const std::string header = Header(1, 2, 0x0060);
    const std::string second = Track(Bytes({0x00, 0x90, 0x40, 0x40, 0x30, 0x80, 0x40, 0x00}) + kEnd);
    struct Case {
        size_t firstAt;       // offset of the first "MTrk"
        std::string between;  // bytes between the two track chunks
    };
    for (const Case& c : {Case{12, ""}, Case{13, "x"}, Case{14, "xy"}, Case{15, ""}, Case{16, ""}}) {
        SCOPED_TRACE("first MTrk at " + std::to_string(c.firstAt));
        std::string head = header.substr(0, std::min<size_t>(c.firstAt, header.size()));
        while (head.size() < c.firstAt) head += '\x00';
        std::string first = Track(note + kEnd);
        // These bytes are not part of the first chunk's length, so the second MTrk stands one or
        // two bytes later than that length says.
        if (!c.between.empty()) first += c.between;
        const MidiReadResult r = ParseMidiBytes(head + first + second);
        ASSERT_TRUE(r.data.has_value()) << "refused: " << static_cast<int>(r.error);
        ASSERT_EQ(r.data->tracks.size(), 2u);
        EXPECT_EQ(TrackNotes(r.data->tracks[0]), (std::vector<std::tuple<int64_t, int, int>>{{0, 1, 60}, {96, 8, 60}}));
        EXPECT_EQ(TrackNotes(r.data->tracks[1]), (std::vector<std::tuple<int64_t, int, int>>{{0, 1, 64}, {48, 8, 64}}));
    }
}

TEST(MidiFileReader, KeepsEveryTempoWithItsTickAndLimitsOrSkipsOddOnes) {
    // The bpm is 60000000 divided by the microseconds and rounded: 0A2C2B hex is 666667, which
    // gives 90. 001000 hex is 4096, which gives 14648; the entry is held at 600 and the original
    // figure goes into tempoLimited. Zero cannot be divided by, so it is counted and gets no
    // entry.
    const std::string t = Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,    // 120 at 0
                                 0x60, 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B,    // 90 at 96
                                 0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00,    // 0: skipped
                                 0x00, 0xFF, 0x51, 0x03, 0x00, 0x10, 0x00});  // 14648 bpm: 600
    const auto d = Parse(Header(0, 1) + Track(t + kEnd));
    ASSERT_EQ(d.tempi.size(), 3u);
    EXPECT_EQ(d.tempi[0].bpm, 120);
    EXPECT_EQ(d.tempi[1].bpm, 90);
    EXPECT_EQ(d.tempi[1].tick, 96);
    EXPECT_EQ(d.tempi[1].microseconds, 666667u);
    EXPECT_EQ(d.tempi[2].bpm, 600);
    EXPECT_EQ(d.tempoZeroCount, 1);
    EXPECT_EQ(d.tempoLimited, std::vector<int32_t>{14648});
}

TEST(MidiFileReader, ReadsMetasByTheirOwnLengths) {
    // A time signature of two bytes only, then a key signature of three flats, minor; a long
    // text whose length takes two bytes.
    std::string text(200, 'x');
    // The length bytes 81 48 mean 1 * 128 + 72 = 200. If a meta's stated length were ignored, the
    // two-byte time signature would swallow the start of the key event. The denominator is a power
    // of two, so 6 and 3 mean 6/8. A second key without sharps or flats follows at tick 48, yet
    // the first one, -3, is kept.
    const std::string t = Bytes({0x00, 0xFF, 0x58, 0x02, 0x06, 0x03}) +
                          Bytes({0x00, 0xFF, 0x59, 0x02, 0xFD, 0x01}) + Bytes({0x00, 0xFF, 0x01, 0x81, 0x48}) + text +
                          Bytes({0x30, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x59, 0x02, 0x00, 0x00});
    const auto d = Parse(Header(0, 1) + Track(t + kEnd));
    ASSERT_EQ(d.timeSignatures.size(), 2u);
    EXPECT_EQ(d.timeSignatures[0].numerator, 6);
    EXPECT_EQ(d.timeSignatures[0].denominatorPower, 3);
    EXPECT_EQ(d.timeSignatures[1].tick, 48);
    EXPECT_TRUE(d.keyKnown);
    EXPECT_EQ(d.keySharps, -3);
}

TEST(MidiFileReader, MarksChannelTenNotesApartFromTheOthers) {
    // Channels count from zero in the status byte, so 99 is channel ten. The first track's second
    // note uses running status and must count as a drum note too. The second track mixes channels
    // and sets both flags.
    const auto d = Parse(Header(1, 2) + Track(Bytes({0x00, 0x99, 0x24, 0x40, 0x00, 0x26, 0x40}) + kEnd) +
                         Track(Bytes({0x00, 0x99, 0x24, 0x40, 0x00, 0x90, 0x3C, 0x40}) + kEnd));
    EXPECT_TRUE(d.tracks[0].hasDrumNotes);
    EXPECT_FALSE(d.tracks[0].hasMelodicNotes);
    EXPECT_TRUE(d.tracks[1].hasDrumNotes);
    EXPECT_TRUE(d.tracks[1].hasMelodicNotes);
}

// Every refusal has its own message.
struct Refusal {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string bytes;
    MidiText error;
};

class MidiFileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MidiFileRefusal, IsRefusedWithItsOwnMessage) {
    const MidiReadResult r = ParseMidiBytes(GetParam().bytes);
    EXPECT_FALSE(r.data.has_value());
    // Compared as numbers so that a mismatch prints readable values.
    EXPECT_EQ(static_cast<int>(r.error), static_cast<int>(GetParam().error));
    EXPECT_FALSE(MidiFileText(r.error).empty());
}

// A complete note-on and note-off of key 60, 96 ticks apart, so cases built on it are refused for
// their chunks or track count and not for their events.
const std::string kNote = Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00});

// Several cases sit just past a limit. TrackThreeBytesLate is one byte beyond the shift of two
// that is accepted, and FiveByteNumber has a delta of five bytes where four are the most. Smpte
// has the top bit of the division set, which means time code instead of ticks per quarter. Three
// stray bytes of a second track give Truncated, while no bytes at all give MissingTracks.
INSTANTIATE_TEST_SUITE_P(
    Malformed, MidiFileRefusal,
    ::testing::Values(
        Refusal{"Garbage", "hello, this is no MIDI file", MidiText::NoHeader},
        Refusal{"Empty", "", MidiText::NoHeader},
        Refusal{"ShortHeader", "MThd" + miditest::Be32(4) + Bytes({0, 0, 0, 1}), MidiText::ShortHeader},
        Refusal{"HeaderPastEnd", "MThd" + miditest::Be32(6) + Bytes({0, 0, 0}), MidiText::Truncated},
        Refusal{"FormatThree", Header(3, 1) + Track(kEnd), MidiText::UnknownFormat},
        Refusal{"ZeroTracks", Header(1, 0), MidiText::NoTracks},
        Refusal{"ManyTracks", Header(1, 65535) + Track(kNote + kEnd), MidiText::MissingTracks},
        Refusal{"FormatZeroTwoTracks", Header(0, 2) + Track(kEnd) + Track(kEnd), MidiText::FormatZeroTracks},
        Refusal{"Smpte", Header(0, 1, 0xE728) + Track(kEnd), MidiText::TimeCodeDivision},
        Refusal{"ZeroDivision", Header(0, 1, 0) + Track(kEnd), MidiText::ZeroDivision},
        Refusal{"TrackThreeBytesLate", Header(0, 1) + "abc" + Track(kNote + kEnd), MidiText::Truncated},
        Refusal{"ChunkPastEnd", Header(0, 1) + "MTrk" + miditest::Be32(100) + kNote, MidiText::Truncated},
        Refusal{"EventCut", Header(0, 1) + Track(Bytes({0x00, 0x90, 0x3C})), MidiText::Truncated},
        Refusal{"MetaPastEnd", Header(0, 1) + Track(Bytes({0x00, 0xFF, 0x01, 0x10, 'a'})), MidiText::Truncated},
        Refusal{"SysExPastEnd", Header(0, 1) + Track(Bytes({0x00, 0xF0, 0x7F, 0x01})), MidiText::Truncated},
        Refusal{"FiveByteNumber", Header(0, 1) + Track(Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}) + kEnd),
                MidiText::LongNumber},
        Refusal{"DataBeforeStatus", Header(0, 1) + Track(Bytes({0x00, 0x3C, 0x40}) + kEnd), MidiText::DataBeforeStatus},
        Refusal{"MissingTrack", Header(1, 2) + Track(kNote + kEnd), MidiText::MissingTracks},
        Refusal{"TruncatedSecondTrack", Header(1, 2) + Track(kNote + kEnd) + "MTr", MidiText::Truncated}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
