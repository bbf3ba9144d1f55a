// Exports read back: by the program's own reader (export, import, export again: the same notes)
// and by the outside tools mido and midicsv when they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi/midi_import.h"
#include "midi_test_support.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"

namespace notarion {
namespace {

// One note as both sides compare it.
struct HeardNote {
    // The track is the index into the reader's track list and counts from 0, so the second track
    // of a file is 1.
    int track, channel, key;
    // Both are absolute ticks from the start of the track, so off minus on is the sounding length.
    int64_t on, off;
    // The onset is compared before the key, so notes of one track sort in playing order. The test
    // of wide staff keys relies on this.
    bool operator<(const HeardNote& o) const {
        return std::tie(track, on, key, channel, off) < std::tie(o.track, o.on, o.key, o.channel, o.off);
    }
    bool operator==(const HeardNote&) const = default;
};

// The notes of a file by the program's reader, note-ons paired with their releases.
std::vector<HeardNote> NotesOf(const std::string& bytes) {
    std::vector<HeardNote> out;
    const MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value());
    // EXPECT_TRUE records a failure but does not stop the function, so this return keeps the code
    // below from dereferencing an empty optional.
    if (!r.data) return out;
    for (size_t t = 0; t < r.data->tracks.size(); ++t) {
        // The starts not yet released, held per track and keyed by channel and key. The map is new
        // for each track, so a release in one track cannot end a note in another.
        std::map<std::pair<int, int>, std::vector<int64_t>> sounding;
        for (const auto& e : r.data->tracks[t].events) {
            // Commands 8 and 9 are the MIDI note-off and note-on; everything else in the track is
            // passed over.
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[{e.channel, e.音高}];
            // The start test goes by this field and not by the command, because a note-on with
            // velocity 0 is also a release.
            if (e.类别 == 1) {
                starts.push_back(e.tick);
            } else if (!starts.empty()) {
                // The oldest start is paired first: starts at 0 and 10 with releases at 20 and 30
                // give 0 to 20 and 10 to 30. A release with no start is ignored, and a start that
                // is never released yields no note.
                out.push_back({static_cast<int>(t), e.channel, e.音高, starts.front(), e.tick});
                starts.erase(starts.begin());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Writes a note as "track channel key on off", the same line format that MidoNotes returns, so the
// two texts can be compared directly and a mismatch prints readably.
std::string NotesText(const std::vector<HeardNote>& notes) {
    std::vector<std::string> lines;
    for (const auto& n : notes)
        lines.push_back(std::to_string(n.track) + " " + std::to_string(n.channel) + " " + std::to_string(n.key) + " " +
                        std::to_string(n.on) + " " + std::to_string(n.off));
    // This sorts as text, not as numbers, so "10" comes before "9". That does no harm as long as
    // both sides of a comparison are sorted this way.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class MidiRoundTripTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
    // Builds an empty score in the shared world state; the test then places its notes. Two voices
    // give a last line of 3 and a cell pool of 36.
    void Score(int voices, int notation) {
        ScoreBuilder().Voices(voices).LastLine(voices * 2 - 1).Notation(notation).Build();
        ResetCellDataPool(voices * 2 + 32);
        SetAudibleStart(100);
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
    }
    // On failure the test is marked failed and gets an empty string, so callers need not check an
    // optional.
    std::string Export() {
        auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        return bytes ? *bytes : std::string();
    }
    // Export, import, export again: the notes must be the same.
    std::vector<HeardNote> ExpectRoundTrip() {
        // The first export must be taken before the import, since the second export reads the same
        // global score after the import has filled it.
        const std::string first = Export();
        const auto before = NotesOf(first);
        // Without this check, two exports with no notes at all would compare equal and pass.
        EXPECT_FALSE(before.empty());
        miditest::TempFolder folder;
        const auto path = folder.path / "song.mid";
        miditest::WriteBytesTo(path, first);
        EXPECT_TRUE(ImportMidiFile(path.u16string()));
        const std::string second = Export();
        EXPECT_EQ(NotesText(NotesOf(second)), NotesText(before));
        // The notes of the first export are returned so that a test can also check them against
        // what it wrote.
        return before;
    }
    // Looks for a key with an exact length in ticks; track, channel and onset are not compared.
    static bool HasNote(const std::vector<HeardNote>& notes, int key, int64_t length) {
        return std::any_of(notes.begin(), notes.end(),
                           [&](const HeardNote& n) { return n.key == key && n.off - n.on == length; });
    }
};

// The codes run against the length: 12 divided by the code is the length in quarters. At 96 ticks
// to the quarter a whole note is 12 / 3 = 4 quarters or 384 ticks, and an eighth is 12 / 24 = half
// a quarter or 48.
constexpr int kQuarter = 12, kHalf = 6, kEighth = 24, kWhole = 3;
// Stands in the pitch argument of a numbered note, where the scale degrees are the lower powers of
// two: 1 sounds as key 60 and 32 as key 69.
constexpr int kRest = 128;

TEST_F(MidiRoundTripTest, NumberedTwoVoicesWithChordsDotsRestsAndARepeat) {
    Score(2, kVoiceJianpu);
    // Voice 1: a dotted quarter and an eighth, a chord of two quarters, a quarter rest.
    Note(3, 0, 1, kQuarter);
    // Attribute 10 set to 1 dots the note: 96 ticks become 144. With the eighth (48), the chord
    // (96) and the rest (96) the measure comes to 384.
    SetItemAttr(3, 0, kSlotMiddle, 10, 1);
    Note(5, 0, 2, kEighth);
    Note(7, 0, 4, kQuarter);
    // The second tone of the chord shares column 7 with the first and differs in its slot, 17.
    Note(7, 0, 16, kQuarter, 17);
    Note(9, 0, kRest, kQuarter);
    Bar(11, 0, kCodeRepeatStart);
    Note(12, 0, 8, kHalf);
    Note(14, 0, 32, kHalf);
    // Attribute 4 holds the mark text. The AT mark here and the AW mark in column 17 are the two
    // ends of one tie, so two halves of 192 ticks sound as one note of 384.
    SetItemAttr(14, 0, kSlotMiddle, 4, u"~YY0000~AT0000~SS0000");
    Bar(16, 0, kCodeRepeatEnd);
    Note(17, 0, 32, kHalf);  // tied over the bar
    SetItemAttr(17, 0, kSlotMiddle, 4, u"~YY0000~AW0000~SS0000");
    Note(19, 0, 1, kHalf);
    Bar(21, 0);
    // Voice 2: whole notes under the same bars.
    Note(3, 1, 1, kWhole);
    // Voice 2 repeats the bar codes of voice 1 in the same columns, 11, 16 and 21.
    Bar(11, 1, kCodeRepeatStart);
    Note(12, 1, 16, kWhole);
    Bar(16, 1, kCodeRepeatEnd);
    Note(17, 1, 4, kWhole);
    Bar(21, 1);
    const auto notes = ExpectRoundTrip();
    // Voice 2 also has notes of 384 ticks, but on keys 60, 64 and 67, so a match on key 69 can
    // come only from the tie.
    EXPECT_TRUE(HasNote(notes, 69, 384)) << "the tie over the bar sounds as one note";
    EXPECT_TRUE(HasNote(notes, 60, 144)) << "the dotted quarter";
}

TEST_F(MidiRoundTripTest, StaffNotesTiedOverTheBar) {
    Score(1, kVoiceStaff);
    StaffHead(0, 0, 0);
    StaffNote(3, 0, 23, kHalf);   // B4 in the treble clef
    StaffNote(5, 0, 20, kHalf);
    // The head mark here and the tail mark in column 8 carry the same number, 0001, and sit on the
    // same slot, 20.
    SetItemAttr(5, 0, 20, 4, u"~延音头~0001~U~-0.00~0.00~-0.00~0.00");
    Bar(7, 0);
    StaffNote(8, 0, 20, kQuarter);
    SetItemAttr(8, 0, 20, 4, u"~延音尾~0001~U~-0.00~0.00~-0.00~0.00");
    StaffNote(10, 0, 22, kQuarter);
    StaffNote(12, 0, 21, kHalf);
    Bar(14, 0);
    // Five note heads are written, and the tie joins two of them, which leaves four.
    EXPECT_EQ(ExpectRoundTrip().size(), 4u) << "the tied notes sound as one";
}

TEST_F(MidiRoundTripTest, EveryExportIsReadByMidoAsByTheProgram) {
    // A missing tool skips the test instead of failing it, so the suite still runs on machines
    // without mido.
    if (!miditest::HaveMido()) GTEST_SKIP() << "python3-mido is not installed";
    Score(2, kVoiceJianpu);
    Note(3, 0, 1, kQuarter);
    Note(5, 0, 2, kQuarter);
    Note(5, 0, 8, kQuarter, 17);
    Note(7, 0, 4, kHalf);
    Bar(9, 0);
    Note(3, 1, 16, kWhole);
    Bar(9, 1);
    gMidiWriteValue = u"标题";
    miditest::TempFolder folder;
    const auto path = folder.path / "mido.mid";
    const std::string bytes = Export();
    miditest::WriteBytesTo(path, bytes);
    const auto mido = miditest::MidoNotes(path);
    ASSERT_TRUE(mido.has_value()) << "mido refused the file";
    // Both readers get the same bytes, one from the file and one from memory, so a difference lies
    // in the reading and not in the export.
    EXPECT_EQ(*mido, NotesText(NotesOf(bytes)));
}

TEST_F(MidiRoundTripTest, EveryExportIsReadByMidicsv) {
    if (!miditest::HaveMidicsv()) GTEST_SKIP() << "midicsv is not installed";
    Score(1, kVoiceJianpu);
    Note(3, 0, 1, kQuarter);
    Note(5, 0, 2, kHalf);
    miditest::TempFolder folder;
    const auto path = folder.path / "csv.mid";
    miditest::WriteBytesTo(path, Export());
    // The single quotes keep a path with spaces together as one argument.
    const auto csv = miditest::RunCommand("midicsv '" + path.string() + "'");
    ASSERT_TRUE(csv.has_value());
    // midicsv prints the channel and then the key, so this looks for key 60 on channel 0, which is
    // scale degree 1. The velocity after it is left open.
    EXPECT_NE(csv->find("Note_on_c, 0, 60"), std::string::npos) << *csv;
    EXPECT_NE(csv->find("End_of_file"), std::string::npos);
}

// Files made by csvmidi: the reader's notes at absolute ticks equal mido's reading.
TEST_F(MidiRoundTripTest, FilesMadeByCsvmidiReadAsMidoReadsThem) {
    if (!miditest::HaveMido() || !miditest::HaveMidicsv()) GTEST_SKIP() << "mido or midicsv is not installed";
    // Track 1 holds just tempo and meter. In track 2 key 60 ends by a note-on with velocity 0, and
    // key 64 is released 19850 ticks after the event before it. That is more than the 16383 a
    // two-byte delta time can hold, so the reader must take a three-byte one.
    const std::string csv =
        "0, 0, Header, 1, 2, 120\n"
        "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 3, 2, 24, 8\n1, 0, End_track\n"
        "2, 0, Start_track\n2, 0, Program_c, 0, 5\n2, 30, Note_on_c, 0, 60, 90\n2, 150, Note_on_c, 0, 60, 0\n"
        "2, 150, Note_on_c, 0, 64, 80\n2, 150, Note_on_c, 0, 67, 80\n2, 20000, Note_off_c, 0, 64, 0\n"
        "2, 20010, Note_off_c, 0, 67, 0\n2, 20010, End_track\n0, 0, End_of_file\n";
    miditest::TempFolder folder;
    miditest::WriteBytesTo(folder.path / "in.csv", csv);
    const auto made = folder.path / "made.mid";
    ASSERT_TRUE(miditest::RunCommand("csvmidi '" + (folder.path / "in.csv").string() + "' '" + made.string() + "'"));
    const auto mido = miditest::MidoNotes(made);
    ASSERT_TRUE(mido.has_value());
    EXPECT_EQ(NotesText(NotesOf(FileBytes(made))), *mido);
    // A fixed expectation, so that two readings that agree but are both wrong do not pass. Track 2
    // of the CSV is index 1 here.
    EXPECT_NE(mido->find("1 0 60 30 150"), std::string::npos) << *mido;
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

TEST_F(MidiRoundTripTest, StaffKeysOutsideTheClefTakeAnOctaveMarkEitherWay) {
    Score(1, kVoiceStaff);
    using miditest::Bytes;
    std::string t;
    // Each key sounds for 0x60 = 96 ticks and the next starts at its release, so the onsets are 0,
    // 96 and 192.
    for (int key : {120, 30, 64}) t += Bytes({0x00, 0x90, key, 80, 0x60, 0x80, key, 0});
    miditest::TempFolder folder;
    const auto path = folder.path / "wide.mid";
    miditest::WriteBytesTo(path, miditest::Header(0, 1) + miditest::Track(t + miditest::kEnd));
    ASSERT_TRUE(ImportMidiFile(path.u16string()));
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "nothing was limited";
    std::vector<int> keys;
    for (const auto& n : NotesOf(Export())) keys.push_back(n.key);
    // The keys are expected in playing order, not ascending, because NotesOf sorts by onset first.
    EXPECT_EQ(keys, (std::vector<int>{120, 30, 64}));
}

}  // namespace
}  // namespace notarion

#include "base/numeric.h"
#include "model/arc_marks.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace notarion {
namespace {

// Notes as "track key onTick" lines, sorted.
std::string Onsets(const std::vector<std::tuple<int, int, int64_t>>& notes) {
    // Channel and length are left out, so this compares where notes start and not how long they
    // sound.
    std::vector<std::string> lines;
    for (const auto& [track, key, on] : notes)
        lines.push_back(std::to_string(track) + " " + std::to_string(key) + " " + std::to_string(on));
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A staff score in a meter whose lower voice opens with a whole-measure rest: the exported
// notes start where the player's queues start them.
struct RestMeter {
    int numerator, denominator;
    std::vector<int> upper, lower;  // durations of the notes after the rest's measure
};

class WholeRestExport : public MidiRoundTripTest, public ::testing::WithParamInterface<RestMeter> {};

// Plays and exports one score and compares the onsets. The first measure is 288 ticks in both
// meters, shorter than the whole note that stands for the rest, so a rest counted at its written
// 384 would start the lower voice 96 ticks late.
TEST_P(WholeRestExport, NotesAfterAWholeMeasureRestStartWhereThePlayerStartsThem) {
    if (!miditest::HaveMido()) GTEST_SKIP() << "python3-mido is not installed";
    const RestMeter& m = GetParam();
    constexpr int kTempo = 100;
    Score(2, kVoiceStaff);
    SetStartState(m.numerator, m.denominator, kTempo);
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(m.numerator);
    gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(m.denominator);
    StaffHead(0, 0, 0);
    StaffHead(1, 0, 0);
    // Voice 1 fills the first measure with notes, voice 2 rests through it.
    int column = 3;
    // Fills the measure to 288 ticks: three quarters of 96 in 3/4, or two dotted quarters of 144
    // in 6/8. The bar then falls in column 9 or 7.
    for (int i = 0; i < (m.denominator == 8 ? 2 : m.numerator); ++i, column += 2) {
        StaffNote(column, 0, 20 + i, kQuarter);
        if (m.denominator == 8) SetItemAttr(column, 0, 20 + i, 10, 1);  // dotted quarters in 6/8
    }
    StaffNote(3, 1, 23, kWhole);
    // On a staff note, attribute 3 with the value 2 makes the cell a rest; the code below that
    // searches for held pieces relies on the same value.
    SetItemAttr(3, 1, 23, 3, 2);  // a whole-measure rest
    const int bar = column;
    Bar(bar, 0);
    Bar(bar, 1);
    // The voices take columns by count, not by time. In 6/8 the lower eighth at tick 96 of the
    // measure stands in column 10, under the upper eighth at tick 48. The closing bar goes after
    // the longer row.
    int c0 = bar + 1, c1 = bar + 1;
    for (size_t i = 0; i < m.upper.size(); ++i, c0 += 2) StaffNote(c0, 0, 18 + static_cast<int>(i), m.upper[i]);
    for (size_t i = 0; i < m.lower.size(); ++i, c1 += 2) StaffNote(c1, 1, 26 + static_cast<int>(i), m.lower[i]);
    Bar(std::max(c0, c1), 0);
    Bar(std::max(c0, c1), 1);

    // The player's onsets, in ticks of 96 to the quarter.
    RenumberMeasures();
    // The play order is compiled after the measures are renumbered and before the queues are
    // built; the queues are read only if the walk completed.
    CompilePlayOrder(kCompilePlayback);
    ASSERT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
    std::vector<std::tuple<int, int, int64_t>> played;
    for (int voice : {1, 2}) {
        // A running clock for the voice. At tempo 100 a quarter lasts 600 ms, and 600 * 100 * 96 /
        // 60000 gives 96 ticks.
        double ms = 0;
        for (const auto& e : gVoiceQueues[static_cast<size_t>(voice)].events) {
            // A note-on is packed into one integer, with the key in bits 8 to 14 and the velocity
            // in bits 16 to 22: 0x503C90 is key 60 at velocity 80.
            for (int32_t on : e.noteOns)
                if (((on >> 16) & 0x7F) != 0)  // a rest strikes its key silently
                    played.emplace_back(voice, (on >> 8) & 0x7F, RoundHalfEven(ms * kTempo * 96 / 60000));
            // Added for every event, silent ones too, since a rest must still move the clock on.
            ms += e.length;
        }
    }
    // Keeps a nearly empty queue from matching an equally empty export.
    ASSERT_GE(played.size(), 4u);

    miditest::TempFolder folder;
    const auto path = folder.path / "rest.mid";
    miditest::WriteBytesTo(path, Export());
    const auto mido = miditest::MidoNotes(path);
    ASSERT_TRUE(mido.has_value()) << "mido refused the file";
    std::vector<std::tuple<int, int, int64_t>> exported;
    std::istringstream lines(*mido);
    // Channel and release are read just to keep the stream in step with the five numbers of a
    // line.
    int track, channel, key;
    int64_t on, off;
    while (lines >> track >> channel >> key >> on >> off) exported.emplace_back(track, key, on);
    EXPECT_EQ(Onsets(exported), Onsets(played));
}

// The second measure is full in both voices: in 6/8 the upper has 48 + 48 + 48 + 96 + 48 = 288
// ticks and the lower 96 + 48 + 96 + 48 = 288.
INSTANTIATE_TEST_SUITE_P(Meters, WholeRestExport,
                         ::testing::Values(RestMeter{3, 4, {kQuarter, kQuarter, kQuarter}, {kQuarter, kHalf}},
                                           RestMeter{6, 8, {kEighth, kEighth, kEighth, kQuarter, kEighth},
                                                     {kQuarter, kEighth, kQuarter, kEighth}}),
                         [](const auto& info) {
                             // GoogleTest allows no slash in a parameter name, so 3/4 becomes
                             // "3_4".
                             return std::to_string(info.param.numerator) + "_" + std::to_string(info.param.denominator);
                         });

// Notes and chords held over bars: the import ties every piece to the next, and the export
// sounds each held note once, at its onset and for its whole length.
struct Held {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int notation;
    std::vector<int> keys;  // struck together
    int ticks;              // held for
    // One piece for each measure of 384 ticks the note touches: 3 * 384 + 192 fills three and half
    // of a fourth, which makes 4.
    size_t pieces;          // columns it takes in the score
};

class HeldOverBars : public MidiRoundTripTest, public ::testing::WithParamInterface<Held> {};

TEST_P(HeldOverBars, ImportTiesEveryPieceAndExportSoundsItOnce) {
    const Held& h = GetParam();
    Score(1, h.notation);
    using miditest::Bytes;
    std::string t;
    for (int key : h.keys) t += Bytes({0x00, 0x90, key, 80});
    std::string delta;
    // Writes the MIDI variable-length delta, seven bits to a byte from the top, with the high bit
    // set on every byte but the last. Leading zero groups are dropped: 1536 becomes 0x8C 0x00 and
    // 576 becomes 0x84 0x40. The last group is written even when it is zero.
    for (int d = h.ticks, shift = 21; shift >= 0; shift -= 7)
        if ((d >> shift) != 0 || shift == 0) delta.push_back(static_cast<char>(((d >> shift) & 0x7F) | (shift ? 0x80 : 0)));
    t += delta;
    // The first release uses the delta written just above; the others get a delta of 0 so that the
    // whole chord ends together.
    for (size_t i = 0; i < h.keys.size(); ++i) t += (i ? Bytes({0x00}) : std::string()) + Bytes({0x80, h.keys[i], 0});
    const std::string source = miditest::Header(0, 1) + miditest::Track(t + miditest::kEnd);
    miditest::TempFolder folder;
    const auto path = folder.path / "held.mid";
    miditest::WriteBytesTo(path, source);
    ASSERT_TRUE(ImportMidiFile(path.u16string()));

    // The cells: one column per piece, each holding every tone; ties start on the first piece,
    // end on the last, and the pieces between carry them on without a mark.
    const bool staff = h.notation == kVoiceStaff;
    // Rests share the note code and differ in attribute 3, whose rest value depends on the
    // notation. They must be left out, or a rest after the held note would count as a piece.
    const int noteCode = staff ? kCodeStaffNote : kCodeJianpuNote, restKind = staff ? 2 : 128;
    // The pieces in reading order; held notes may go on in the next system (one voice: line = system).
    std::vector<std::pair<int, int>> pieces;  // line, column
    for (int line = 0; line <= 3; ++line)
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c)
            for (int s = kSlotStaffTop; s <= kSlotStaffBottom; ++s)
                if (GetItemCode(c, line, s, 0) == noteCode && GetItemAttr(c, line, s, 3) != restKind) {
                    pieces.emplace_back(line, c);
                    // One tone is enough to count the column, so a chord is one piece.
                    break;
                }
    // This must stop the test, since the checks below take the first and last entries as the ends
    // of the tie.
    ASSERT_EQ(pieces.size(), h.pieces);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto [line, column] = pieces[i];
        int tones = 0, heads = 0, tails = 0;
        for (int s = kSlotStaffTop; s <= kSlotStaffBottom; ++s) {
            if (GetItemCode(column, line, s, 0) != noteCode) continue;
            ++tones;
            const std::u16string text = GetItemText(column, line, s, 4);
            if (staff) {
                // The comparison adds 0 or 1, so this counts the tones that carry a mark, not the
                // marks.
                heads += text.find(u"~延音头") != std::u16string::npos;
                tails += text.find(u"~延音尾") != std::u16string::npos;
            } else {
                // Numbered notes write their arc marks in another form than the staff's plain
                // names, so the text goes through this function.
                heads += JianpuArcMarkNames(text, u"延音头");
                tails += JianpuArcMarkNames(text, u"延音尾");
            }
        }
        SCOPED_TRACE("piece " + std::to_string(i));
        const int n = static_cast<int>(h.keys.size());
        EXPECT_EQ(tones, n);
        // Every tone of a chord has its own tie: three keys over four pieces give 3 heads on the
        // first, none on the middle two, and 3 tails on the last.
        EXPECT_EQ(heads, i == 0 ? n : 0);
        EXPECT_EQ(tails, i + 1 == pieces.size() ? n : 0);
    }

    // The export: every source note once, at its tick and for its length.
    std::vector<HeardNote> expected;
    // The source has one track, index 0, while the export puts the voice's notes in track 1, so
    // the track is rewritten and the ticks are kept as they are.
    for (const HeardNote& n : NotesOf(source)) expected.push_back({1, 0, n.key, n.on, n.off});
    EXPECT_EQ(NotesText(NotesOf(Export())), NotesText(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Notes, HeldOverBars,
    ::testing::Values(Held{"NumberedNoteOverFourBars", kVoiceJianpu, {60}, 4 * 384, 4},
                      Held{"StaffNoteOverFourBars", kVoiceStaff, {67}, 4 * 384, 4},
                      Held{"NumberedChordOverABar", kVoiceJianpu, {60, 64, 67}, 384 + 192, 2},
                      Held{"StaffChordOverABar", kVoiceStaff, {67, 71, 74}, 384 + 192, 2},
                      Held{"NumberedChordOverThreeBars", kVoiceJianpu, {60, 64, 67}, 3 * 384 + 192, 4},
                      Held{"StaffChordOverThreeBars", kVoiceStaff, {67, 71, 74}, 3 * 384 + 192, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
