/*
 * Builds small scores in memory, exports them and checks the resulting MIDI bytes. A test places
 * its notes and settings first, since the export reads the global score state when Bytes is
 * called. Tracks then cuts the file into chunks and Hex makes them comparable as text; track 0 is
 * the conductor track and the voices follow in order. Where just the timing matters, the bytes go
 * back through ParseMidiBytes and the ticks of the note-ons are compared. The last test writes to
 * disk and looks at the error boxes.
 */
#include "midi/midi_file_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "midi/midi_export_port.h"
#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "model/voice_playback.h"
#include "platform/msgbox.h"

namespace notarion {
namespace {

using miditest::Bytes;

std::string Hex(const std::string& bytes) {
    std::string out;
    // Two digits, a space and the closing zero fill the four characters exactly. The loop variable
    // is unsigned because a negative char would print as more than two digits.
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

class MidiWriterTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
        MakeScore(1, 0);
    }
    // Replaces the whole score, so a test that needs more voices calls it again before placing
    // notes. The pan of 64 given to all 32 voices is the 40 in the B0 0A 40 that the expected
    // voice tracks begin with.
    void MakeScore(int voices, int lastLine, int notation = kVoiceJianpu) {
        ScoreBuilder().Voices(voices).LastLine(lastLine).Notation(notation).Build();
        ResetCellDataPool(lastLine + 32);
        SetAudibleStart(120);
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
    }
    // A failed build is reported and gives an empty string, for which Tracks returns no chunks.
    std::string Bytes() {
        auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        return bytes ? *bytes : std::string();
    }
    // The track chunks of a file (without their tag and length).
    static std::vector<std::string> Tracks(const std::string& file) {
        std::vector<std::string> out;
        // The header chunk takes 14 bytes: tag, length and six bytes of data. Each later chunk has
        // eight bytes of tag and length in front of its data. The length bytes are cast to
        // unsigned first, as a signed char of 80 hex or more would spoil the sum.
        size_t pos = 14;
        while (pos + 8 <= file.size()) {
            const uint32_t length = (static_cast<uint8_t>(file[pos + 4]) << 24) | (static_cast<uint8_t>(file[pos + 5]) << 16) |
                                    (static_cast<uint8_t>(file[pos + 6]) << 8) | static_cast<uint8_t>(file[pos + 7]);
            out.push_back(file.substr(pos + 8, length));
            pos += 8 + length;
        }
        return out;
    }
};

TEST_F(MidiWriterTest, OneQuarterNoteGivesTheVoiceTrackOfTheWorkedExample) {
    gNormalGateSlider = 7;
    Note(3, 0, 1, 12);
    const std::string file = Bytes();
    const auto tracks = Tracks(file);
    ASSERT_EQ(tracks.size(), 2u);
    // Note on, 84 ticks (7/8 of 96), note off, the 12 silent ticks, end of track.
    EXPECT_EQ(Hex(tracks[1]), "00 C0 00 00 B0 0A 40 00 90 3C 64 54 80 3C 00 0C FF 2F 00");
    // Six bytes of header data: format 1, two tracks (the conductor and one voice) and 60 hex, or
    // 96 ticks to a quarter.
    EXPECT_EQ(Hex(file.substr(0, 14)), "4D 54 68 64 00 00 00 06 00 01 00 02 00 60");
    EXPECT_EQ(file.size(), 14 + 8 + tracks[0].size() + 8 + tracks[1].size()) << "no bytes after the last chunk";
}

// The delta 83 00 before the end of track is 3 * 128 = 384 ticks, a full 4/4 measure, although the
// one note lasts 96.
TEST_F(MidiWriterTest, TheConductorTrackHoldsTheTextsMeterKeyAndTempo) {
    Note(3, 0, 1, 12);
    const auto tracks = Tracks(Bytes());
    // Empty title and extra text; the copyright event holds the credit text alone.
    EXPECT_EQ(Hex(tracks[0]),
              "00 FF 03 00 00 FF 02 0A 5F 5F 4E 6F 74 61 72 69 6F 6E 00 FF 01 00 "
              "00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20 83 00 FF 2F 00");
}

struct ConductorCase {
    // The denominator is written as a power of two, so 8 becomes 03, and the byte after it is the
    // MIDI clocks in one beat: 96 / 8 = 12, or 0C. The tempo is written in microseconds per
    // quarter: 60000000 / 72 = 833333, or 0C B7 35. Key code 3 comes out as FD, three flats, and
    // code 2 as two sharps.
    int numerator, denominator, tempo, keyCode;
    const char* meterBytes;
    const char* keyByte;
    const char* tempoBytes;
};

class MidiWriterConductor : public MidiWriterTest, public ::testing::WithParamInterface<ConductorCase> {};

TEST_P(MidiWriterConductor, WritesMeterKeyAndTempoBytes) {
    const ConductorCase& c = GetParam();
    // Meter and tempo belong to the record of the first measure, while the key code is set on an
    // item in the first column.
    MeasureState& m = MeasureStateAt(0);
    m.meterNumerator = c.numerator;
    m.meterDenominator = c.denominator;
    m.tempo = c.tempo;
    SetItemAttr(gFirstColumn, 0, 5, 2, 19);
    SetItemAttr(gFirstColumn, 0, 5, 3, c.keyCode);
    Note(3, 0, 1, 12);
    const std::string conductor = Hex(Tracks(Bytes())[0]);
    EXPECT_NE(conductor.find(std::string("FF 58 04 ") + c.meterBytes + " 08"), std::string::npos) << conductor;
    EXPECT_NE(conductor.find(std::string("FF 59 02 ") + c.keyByte + " 00"), std::string::npos) << conductor;
    EXPECT_NE(conductor.find(std::string("FF 51 03 ") + c.tempoBytes), std::string::npos) << conductor;
}

INSTANTIATE_TEST_SUITE_P(Cases, MidiWriterConductor,
                         ::testing::Values(ConductorCase{3, 8, 120, 0, "03 03 0C", "00", "07 A1 20"},
                                           ConductorCase{4, 4, 72, 3, "04 02 18", "FD", "0C B7 35"},
                                           ConductorCase{2, 2, 60, 2, "02 01 30", "02", "0F 42 40"}));

TEST_F(MidiWriterTest, LongTextsTakeTheirBytesInTheCodePage) {
    gMidiWriteValue = u"山歌";
    gMidiCopyrightText = std::u16string(50, u'版');
    Note(3, 0, 1, 12);
    const std::string conductor = Tracks(Bytes())[0];
    EXPECT_EQ(Hex(conductor.substr(0, 8)), "00 FF 03 04 C9 BD B8 E8");
    // 100 bytes of copyright and the ten of the credit text: a length of 110.
    EXPECT_EQ(static_cast<uint8_t>(conductor[11]), 110);
    EXPECT_GT(conductor.size(), 110u);
}

TEST_F(MidiWriterTest, AChordSoundsTogetherAndAHalfNoteTakesATwoByteDelta) {
    // At 8 the gate leaves the note its full length, so no silent ticks follow the note-offs. The
    // three notes share column 3, which makes them a chord.
    gNormalGateSlider = 8;
    Note(3, 0, 1, 6, 23);
    Note(3, 0, 4, 6, 17);
    Note(3, 0, 16, 6, 11);
    const auto tracks = Tracks(Bytes());
    // Three note-ons with zero deltas, 192 ticks (81 40), three note-offs, no rest after.
    EXPECT_EQ(Hex(tracks[1]),
              "00 C0 00 00 B0 0A 40 00 90 3C 64 00 90 40 64 00 90 43 64 81 40 "
              "80 3C 00 00 80 40 00 00 80 43 00 00 FF 2F 00");
}

TEST_F(MidiWriterTest, TwoVoicesGetTracksInVoiceOrderOnTheirChannels) {
    MakeScore(2, 1);
    Note(3, 0, 1, 12);
    Note(3, 1, 2, 12);
    const std::string file = Bytes();
    // The track count is three because the conductor track is included.
    EXPECT_EQ(Hex(file.substr(10, 2)), "00 03");
    const auto tracks = Tracks(file);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_NE(Hex(tracks[1]).find("90 3C"), std::string::npos);
    EXPECT_NE(Hex(tracks[2]).find("91 3E"), std::string::npos);
}

TEST_F(MidiWriterTest, ALongRestTakesAsManyDeltaBytesAsItNeeds) {
    // 48 whole rests and a note: 18432 ticks before the note, past two bytes of delta.
    gForceSync = 1;  // no measure check: the rests stand in one long measure
    // The value 128 places a rest and 3 gives it the length of a whole note, 384 ticks. Two delta
    // bytes reach 16383, so 18432 needs a third.
    for (int i = 0; i < 48; ++i) Note(3 + i, 0, 128, 3);
    Note(51, 0, 1, 12);
    const MidiReadResult read = ParseMidiBytes(Bytes());
    ASSERT_TRUE(read.data);
    int64_t onset = -1;
    for (const auto& e : read.data->tracks[1].events)
        if (e.类别 == 1) onset = e.tick;
    EXPECT_EQ(onset, 48 * 384);
}

TEST_F(MidiWriterTest, ProgramAndTempoChangeOnlyWhereTheirMeasureChangesThem) {
    for (int m = 0; m < 4; ++m) {
        Note(3 + 3 * m, 0, 1, 3);
        Bar(5 + 3 * m, 0);
    }
    // The measure numbers are assigned here, so the index of the cell in column 6, the first note
    // of the second measure, is read afterwards.
    RenumberMeasures();
    const int32_t changed = gCellGrid(6, 0).measureIndex;
    ASSERT_GT(changed, 0);
    MeasureState& m = MeasureStateAt(changed);
    // Copying the first record leaves tempo and program as the sole differences. The voice track
    // must then hold one tempo event, 0F 42 40 for 60 bpm, and one change to program 40, which is
    // 28 hex.
    m = MeasureStateAt(0);
    m.tempo = 60;
    m.voiceProgram[0] = 40;
    const std::string track = Hex(Tracks(Bytes())[1]);
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = track.find(what); at != std::string::npos; at = track.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("FF 51 03 0F 42 40"), 1u) << track;
    EXPECT_EQ(count("C0 28"), 1u) << track;
    EXPECT_EQ(count("FF 51 03"), 1u) << "the start's tempo is not repeated at every barline: " << track;
}

TEST_F(MidiWriterTest, TupletNotesStartOnTheirExactTicksWithoutDrift) {
    gNormalGateSlider = 8;
    // Five sixteenths under a tuplet bracket fill one beat: 19.2 ticks each.
    for (int i = 0; i < 5; ++i) Note(3 + i, 0, 1, 48);
    // The bracket is marked on its first and last notes, in columns 3 and 7.
    SetItemAttr(3, 0, kSlotMiddle, 4, u"~YY0000~AA0000~ST0000");
    SetItemAttr(7, 0, kSlotMiddle, 4, u"~YY0000~AA0000~SW0000");
    for (int i = 0; i < 3; ++i) Note(8 + i, 0, 2, 12);
    const MidiReadResult read = ParseMidiBytes(Bytes());
    ASSERT_TRUE(read.data);
    std::vector<int64_t> onsets;
    for (const auto& e : read.data->tracks[1].events)
        if (e.类别 == 1) onsets.push_back(e.tick);
    // Each start is rounded from the exact position: 57.6 gives 58 and 76.8 gives 77. Adding up
    // rounded lengths of 19 would put the fifth note on 76 and shift the quarters after it.
    EXPECT_EQ(onsets, (std::vector<int64_t>{0, 19, 38, 58, 77, 96, 192, 288}));
}

TEST_F(MidiWriterTest, ADrumVoicePlaysOnTheDrumChannelWithProgramZero) {
    MakeScore(2, 1);
    gVoiceInfo[1].notationType = kVoiceJianpuDrum;
    MeasureStateAt(0).voiceProgram[0] = 40;
    MeasureStateAt(0).voiceProgram[1] = 40;
    Note(3, 0, 1, 12);
    Note(3, 1, 1, 12);
    const auto tracks = Tracks(Bytes());
    ASSERT_EQ(tracks.size(), 3u);
    // Both voices ask for program 40. The first gets it as 28 hex, while the drum voice on channel
    // nine, counted from zero, gets program 0.
    EXPECT_EQ(Hex(tracks[1].substr(0, 3)), "00 C0 28");
    EXPECT_EQ(Hex(tracks[2].substr(0, 3)), "00 C9 00");
}

// Playing styles 1 and 2 write no note-offs and keep every note's full length in time; style 1
// ends its track with a note-off of key 0.
struct StyleCase {
    int style;
    const char* body;  // of the voice track after its program and pan
};

class MidiWriterStyle : public MidiWriterTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(MidiWriterStyle, StylesOneAndTwoWriteNoNoteOffs) {
    const StyleCase& c = GetParam();
    gNormalGateSlider = 7;
    // The style is set both on the voice and in the first measure's record.
    gVoiceDrumKind[0] = c.style;
    MeasureStateAt(0).voiceDrumKind[0] = c.style;  // the first record, which the export applies
    Note(3, 0, 1, 12);
    Note(5, 0, 2, 12);
    const std::string file = Bytes();
    const auto tracks = Tracks(file);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(Hex(tracks[1]), std::string("00 C0 00 00 B0 0A 40 ") + c.body);
    EXPECT_TRUE(ParseMidiBytes(file).data.has_value()) << "the file reads back";
}

// With style 0 a quarter is split into 84 sounding and 12 silent ticks, 54 and 0C. With styles 1
// and 2 the full 96 ticks, 60 hex, pass before the next event, whatever the gate slider says.
INSTANTIATE_TEST_SUITE_P(
    Styles, MidiWriterStyle,
    ::testing::Values(StyleCase{0, "00 90 3C 64 54 80 3C 00 0C 90 3E 64 54 80 3E 00 0C FF 2F 00"},
                      StyleCase{1, "00 90 3C 64 60 90 3E 64 60 80 00 00 00 FF 2F 00"},
                      StyleCase{2, "00 90 3C 64 60 90 3E 64 60 FF 2F 00"}),
    [](const auto& info) { return "Style" + std::to_string(info.param.style); });

TEST_F(MidiWriterTest, AWriteFailureIsReportedAndLeavesTheOldFile) {
    miditest::TempFolder folder;
    Note(3, 0, 1, 12);
    // The folder named missing is not created, so the file cannot be opened for writing; the
    // message must name the file.
    const auto path = folder.path / "missing" / "song.mid";
    EXPECT_FALSE(WriteMidiFile(path.u16string()));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_NE(boxes.boxes.shown[0].text.find(u"song.mid"), std::u16string::npos);
    // A folder in the way: refused, the folder stays.
    const auto inTheWay = folder.path / "taken.mid";
    std::filesystem::create_directory(inTheWay);
    EXPECT_FALSE(WriteMidiFile(inTheWay.u16string()));
    EXPECT_TRUE(std::filesystem::is_directory(inTheWay));
    // The boxes are not cleared in between, so the second failure brings the count to two.
    EXPECT_EQ(boxes.boxes.shown.size(), 2u);
}

}  // namespace
}  // namespace notarion
