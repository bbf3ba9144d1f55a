// The MIDI export runs to the score's last measure: the measure the final barline closes, empty
// or short, adds its missing beats as silence at the end of every track, as the empty measures
// before it do at their plain barlines. A final barline with more music after it adds nothing,
// so that the later notes keep their time; a full last measure exports as it always did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/voices.h"
#include "support/midi_meta_ticks.h"

namespace notarion {
namespace {

constexpr int kVoices = 2;
constexpr int kMeasuresPerSystem = 4;
constexpr int64_t kBeat = kMidiExportDivision;  // 96
constexpr int64_t kMeasure = 4 * kBeat;
// Column of beat `beat` (0..3) of measure `measure` (0..3) of a line, and of its barline.
constexpr int NoteColumn(int measure, int beat) { return 3 + measure * 5 + beat; }
constexpr int BarColumn(int measure) { return 3 + measure * 5 + 4; }

// Start ticks of the notes of each voice track.
std::vector<std::vector<int64_t>> NoteStarts(const std::string& file) {
    std::vector<std::vector<int64_t>> starts(kVoices);
    const MidiReadResult read = ParseMidiBytes(file);
    EXPECT_TRUE(read.data.has_value());
    if (!read.data) return starts;
    for (size_t t = 1; t < read.data->tracks.size() && t <= kVoices; ++t)
        for (const auto& e : read.data->tracks[t].events)
            if (e.类别 == 1) starts[t - 1].push_back(e.tick);
    return starts;
}

struct LastMeasureCase {
    const char* name;
    int notesInSecondSystem;  // quarter notes from the start of the second system, per voice
    int finalBarMeasure;      // the measure of the second system (0..3) the final barline closes
    int64_t endTicks;         // where every track ends
};

void PrintTo(const LastMeasureCase& c, std::ostream* os) { *os << c.name; }

class ExportLastMeasureTest : public WorldTest, public ::testing::WithParamInterface<LastMeasureCase> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    // Two voices on two systems of four measures in 4/4: the first system full of quarter notes
    // (from its measure `firstSystemFrom` on, 4 leaving it empty), the second holding `notes`
    // quarter notes from its start; plain barlines after every measure but the one the final
    // barline closes. No barline follows the final one.
    static void Write(int notes, int finalBarMeasure, int firstSystemFrom = 0) {
        ScoreBuilder().Voices(kVoices).LastLine(2 * kVoices - 1).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(2 * kVoices + 32);
        SetAudibleStart(120);
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
        for (int v = 0; v < kVoices; ++v) {
            for (int m = 0; m < kMeasuresPerSystem; ++m) {
                if (m >= firstSystemFrom)
                    for (int b = 0; b < 4; ++b) Note(NoteColumn(m, b), v, 1 << ((m + b + v) % 7), 12);
                Bar(BarColumn(m), v);
            }
            const int line = kVoices + v;
            for (int k = 0; k < notes; ++k) Note(NoteColumn(k / 4, k % 4), line, 1 << ((k + v) % 7), 12);
            for (int m = 0; m <= finalBarMeasure; ++m)
                Bar(BarColumn(m), line, m == finalBarMeasure ? kCodeFinalBarline : kCodeBarline);
        }
    }
};

TEST_P(ExportLastMeasureTest, EveryTrackEndsWithTheMeasureTheFinalBarlineCloses) {
    const LastMeasureCase& c = GetParam();
    Write(c.notesInSecondSystem, c.finalBarMeasure);
    const auto bytes = BuildMidiFileBytes();
    ASSERT_TRUE(bytes.has_value());
    const std::vector<int64_t> ends = MidiTrackEndTicks(*bytes);
    ASSERT_EQ(ends.size(), static_cast<size_t>(kVoices + 1));
    for (int v = 1; v <= kVoices; ++v) EXPECT_EQ(ends[static_cast<size_t>(v)], c.endTicks) << "voice " << v;
    // The notes keep their places: the first system's on every beat, then the second's.
    const std::vector<std::vector<int64_t>> starts = NoteStarts(*bytes);
    for (int v = 0; v < kVoices; ++v) {
        std::vector<int64_t> expected;
        for (int k = 0; k < 16 + c.notesInSecondSystem; ++k) expected.push_back(k * kBeat);
        EXPECT_EQ(starts[static_cast<size_t>(v)], expected) << "voice " << v + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ExportLastMeasureTest,
    ::testing::Values(
        // One note per voice in the second system: measure 5 holds it, 6 and 7 are empty before
        // plain barlines, 8 is empty before the final barline. Eight measures, 3072 ticks.
        LastMeasureCase{"OneNoteThenEmptyMeasures", 1, 3, 8 * kMeasure},
        // The last measure half full: its two missing beats end the file.
        LastMeasureCase{"HalfFullLastMeasure", 14, 3, 8 * kMeasure},
        // A full last measure, as before.
        LastMeasureCase{"FullLastMeasure", 16, 3, 8 * kMeasure},
        // A final barline after an empty first measure of the second system.
        LastMeasureCase{"EmptyMeasureBeforeTheFinalBarline", 0, 0, 5 * kMeasure}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty measures at the score's start are measures of silence too, in every track: the music
// after them keeps its place, and the file ends with the measure the final barline closes.
TEST_F(ExportLastMeasureTest, EmptyMeasuresAtTheStartKeepTheirTime) {
    struct StartCase {
        const char* name;
        int firstSystemFrom;  // the first measure of the first system that holds notes
    };
    for (const StartCase& c : {StartCase{"the first measure empty", 1}, StartCase{"the first system empty", 4}}) {
        SCOPED_TRACE(c.name);
        Write(1, 3, c.firstSystemFrom);
        const auto bytes = BuildMidiFileBytes();
        ASSERT_TRUE(bytes.has_value());
        const std::vector<int64_t> ends = MidiTrackEndTicks(*bytes);
        ASSERT_EQ(ends.size(), static_cast<size_t>(kVoices + 1));
        for (int v = 1; v <= kVoices; ++v) EXPECT_EQ(ends[static_cast<size_t>(v)], 8 * kMeasure) << "voice " << v;
        const std::vector<std::vector<int64_t>> starts = NoteStarts(*bytes);
        for (int v = 0; v < kVoices; ++v) {
            std::vector<int64_t> expected;
            for (int k = 4 * c.firstSystemFrom; k <= 16; ++k) expected.push_back(k * kBeat);
            EXPECT_EQ(starts[static_cast<size_t>(v)], expected) << "voice " << v + 1;
        }
    }
}

// A final barline that more music follows (a section's end written with it) adds no silence
// there: the notes after it start where they always did, and the file ends with them.
TEST_F(ExportLastMeasureTest, AFinalBarlineBeforeMoreMusicLeavesTheLaterNotesWhereTheyWere) {
    ScoreBuilder().Voices(1).LastLine(1).Notation(kVoiceJianpu).Build();
    ResetCellDataPool(2 + 32);
    SetAudibleStart(120);
    gSettingsFloats[kSettingPanFirst] = 64;
    // Line 0: one note, then the final barline closing the short measure; line 1: a full measure.
    Note(NoteColumn(0, 0), 0, 1, 12);
    Bar(BarColumn(0), 0, kCodeFinalBarline);
    for (int b = 0; b < 4; ++b) Note(NoteColumn(0, b), 1, 2, 12);
    Bar(BarColumn(0), 1);
    const auto bytes = BuildMidiFileBytes();
    ASSERT_TRUE(bytes.has_value());
    const std::vector<int64_t> ends = MidiTrackEndTicks(*bytes);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], 5 * kBeat);
    const MidiReadResult read = ParseMidiBytes(*bytes);
    ASSERT_TRUE(read.data.has_value());
    std::vector<int64_t> starts;
    for (const auto& e : read.data->tracks[1].events)
        if (e.类别 == 1) starts.push_back(e.tick);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, kBeat, 2 * kBeat, 3 * kBeat, 4 * kBeat}));
}

// A tempo change set at the barline after an empty measure starts with the next measure: the
// silence that fills the empty measure comes before it, in every track.
TEST_F(ExportLastMeasureTest, AChangeAtTheBarlineAfterAnEmptyMeasureComesAfterItsSilence) {
    Write(1, 3);
    RenumberMeasures();
    const int32_t record = gCellGrid(BarColumn(1), kVoices).measureIndex;
    ASSERT_GT(record, 0);
    MeasureState& change = MeasureStateAt(record);
    change = MeasureStateAt(0);
    change.changeFlag = 1;
    change.tempo = 150;
    const auto bytes = BuildMidiFileBytes();
    ASSERT_TRUE(bytes.has_value());
    const std::vector<std::vector<int64_t>> tempi = MidiMetaTicks(*bytes, 0x51);
    ASSERT_EQ(tempi.size(), static_cast<size_t>(kVoices + 1));
    // Measure 5 holds one note, measure 6 is empty: the change comes where measure 7 starts.
    for (int v = 1; v <= kVoices; ++v) {
        ASSERT_FALSE(tempi[static_cast<size_t>(v)].empty()) << "voice " << v;
        EXPECT_EQ(tempi[static_cast<size_t>(v)].back(), 6 * kMeasure) << "voice " << v;
    }
}

}  // namespace
}  // namespace notarion
