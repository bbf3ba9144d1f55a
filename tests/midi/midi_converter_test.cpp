#include "midi/midi_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "input/input_services.h"
#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "model/staff_pitch.h"
#include "render/staff_notes.h"

namespace notarion {
namespace {

using miditest::Bytes;
using miditest::Header;
using miditest::kEnd;
using miditest::Track;

// A note event: delta, status, key, velocity.
std::string Ev(int delta, int status, int key, int velocity) {
    std::string s;
    if (delta >= 128) s.push_back(static_cast<char>(0x80 | (delta >> 7)));
    s.push_back(static_cast<char>(delta & 0x7F));
    return s + Bytes({status, key, velocity});
}

struct Written {
    int column, line, slot;
    int degree, duration, dots, group, accidental, octave;
    std::u16string text;
};

class MidiConverterTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gVoiceInfo[0].notationType = kVoiceJianpu;
    }
    MidiConversion Convert(const std::string& bytes, MidiImportOptions options = {}) {
        const MidiReadResult r = ParseMidiBytes(bytes);
        EXPECT_TRUE(r.data.has_value());
        if (!r.data) return {};
        return ConvertMidiToScore(*r.data, options);
    }
    // The numbered notes and rests of a line in column order (main slot only).
    static std::vector<Written> Line(int line, int slot = kSlotMiddle) {
        std::vector<Written> out;
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
            if (GetItemCode(c, line, slot, 0) != kCodeJianpuNote) continue;
            out.push_back({c, line, slot, GetItemAttr(c, line, slot, 3), GetItemAttr(c, line, slot, 6),
                           GetItemAttr(c, line, slot, 10), GetItemAttr(c, line, slot, 8),
                           GetItemAttr(c, line, slot, 5), GetItemAttr(c, line, slot, 7),
                           GetItemText(c, line, slot, 4)});
        }
        return out;
    }
};

TEST_F(MidiConverterTest, ASilenceThatMakesAStandardLengthIsAbsorbedByTheNote) {
    struct Case {
        int silence;
        std::vector<std::pair<int, int>> durationsAndDots;  // of the first two items
    };
    // D then D/2 of silence: 3D/2, a dotted quarter. D/4 of silence: a quarter and a sixteenth rest.
    for (const Case& c : {Case{48, {{12, 1}, {12, 0}}}, Case{24, {{12, 0}, {48, 0}}}}) {
        const std::string t = Ev(0, 0x90, 60, 80) + Ev(96, 0x80, 60, 0) + Ev(c.silence, 0x90, 62, 80) +
                              Ev(96, 0x80, 62, 0);
        ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
        const auto notes = Line(0);
        ASSERT_GE(notes.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(notes[i].duration, c.durationsAndDots[i].first) << "silence " << c.silence << " item " << i;
            EXPECT_EQ(notes[i].dots, c.durationsAndDots[i].second) << "silence " << c.silence << " item " << i;
        }
        if (c.silence == 24) {
            EXPECT_EQ(notes[1].degree, 128);
        }
    }
}

TEST_F(MidiConverterTest, ANoteOfSixBeatsIsTiedOverTheBar) {
    const std::string t = Ev(0, 0x90, 60, 80) + Ev(576, 0x80, 60, 0);
    ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
    const auto notes = Line(0);
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0].duration, 3);
    EXPECT_EQ(JianpuArcMarkNames(notes[0].text, u"延音头"), 1);
    EXPECT_EQ(notes[1].duration, 6);
    EXPECT_EQ(JianpuArcMarkNames(notes[1].text, u"延音尾"), 1);
    EXPECT_EQ(notes[1].degree, notes[0].degree);
    ASSERT_FALSE(Barlines(0).empty());
    EXPECT_LT(Barlines(0).front(), notes[1].column);
    EXPECT_GT(Barlines(0).front(), notes[0].column);
}

TEST_F(MidiConverterTest, EighthNotesAreGroupedByBeat) {
    std::string t;
    for (int i = 0; i < 4; ++i) t += Ev(0, 0x90, 60 + 2 * i, 80) + Ev(48, 0x80, 60 + 2 * i, 0);
    ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
    const auto notes = Line(0);
    ASSERT_GE(notes.size(), 4u);
    std::vector<int> groups;
    for (size_t i = 0; i < 4; ++i) groups.push_back(notes[i].group);
    EXPECT_EQ(groups, (std::vector<int>{1, 3, 1, 3}));
    EXPECT_EQ(notes[0].duration, 24);
}

TEST_F(MidiConverterTest, KeysAreWrittenAsDegreesOfTheFilesKey) {
    // D major (two sharps): 63 is a flattened 2, 74 the tonic an octave up, 86 two octaves up.
    std::string t = Bytes({0x00, 0xFF, 0x59, 0x02, 0x02, 0x00});
    for (int key : {63, 74, 86}) t += Ev(0, 0x90, key, 80) + Ev(96, 0x80, key, 0);
    ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
    const auto notes = Line(0);
    ASSERT_GE(notes.size(), 3u);
    EXPECT_EQ(notes[0].degree, 2);
    EXPECT_EQ(notes[0].accidental, -1);
    EXPECT_EQ(notes[0].octave, 0);
    EXPECT_EQ(notes[1].degree, 1);
    EXPECT_EQ(notes[1].octave, 11);
    EXPECT_EQ(notes[2].degree, 1);
    EXPECT_EQ(notes[2].octave, 12);
    EXPECT_EQ(GetItemAttr(gFirstColumn, 0, 5, 3), 2);
}

// A key more than three octaves from the middle octave has no degree on a numbered row: it is
// written as a rest without an accidental (a rest sounds no pitch), and the report says so.
TEST_F(MidiConverterTest, KeysPastThreeOctavesBecomeRestsAndAreReportedSo) {
    const std::string t = Ev(0, 0x90, 120, 80) + Ev(96, 0x80, 120, 0);
    const MidiConversion done = Convert(Header(0, 1) + Track(t + kEnd));
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(Line(0).at(0).octave, 13);
    EXPECT_EQ(Line(0).at(0).degree, 128);
    EXPECT_EQ(Line(0).at(0).accidental, 0);
    ASSERT_EQ(done.report.size(), 1u);
    EXPECT_EQ(done.report[0], MidiFileText(MidiText::OutOfRangeRests, u"1"));
}

TEST_F(MidiConverterTest, AFifthChordNoteTakesTheLowestSlot) {
    std::string t;
    for (int i = 0; i < 5; ++i) t += Ev(0, 0x90, 60 + 2 * i, 80);
    t += Ev(96, 0x80, 60, 0);
    ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
    int column = Line(0).at(0).column;
    for (int slot : {23, 17, 11, 5, -1}) EXPECT_EQ(GetItemCode(column, 0, slot, 0), kCodeJianpuNote) << slot;
}

// A finished chord goes through the chord rules of note entry, which the program installs with
// the MIDI file services: each tone once, the lowest at slot 23 and the higher ones above it.
TEST_F(MidiConverterTest, AChordIsOrderedByPitchAndKeepsEachToneOnce) {
    InstallMidiFileServices();
    struct Case {
        const char* what;
        std::vector<int> keys;  // struck together, in the file's order
        size_t tones;
    };
    const Case cases[] = {
        {"given low, high, middle", {60, 67, 64}, 3},
        {"given high to low, two of one degree", {72, 67, 64, 60}, 4},
        {"a tone given twice", {60, 64, 60}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string t;
        for (int key : c.keys) t += Ev(0, 0x90, key, 80);
        t += Ev(96, 0x80, c.keys[0], 0);
        for (size_t i = 1; i < c.keys.size(); ++i) t += Ev(0, 0x80, c.keys[i], 0);
        ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
        const int column = Line(0).at(0).column;
        // The sounding key of each tone from slot 23 up, as the chord rules reckon it.
        std::vector<int> pitches;
        for (int slot : {23, 17, 11, 5, -1}) {
            if (GetItemCode(column, 0, slot, 0) != kCodeJianpuNote) continue;
            pitches.push_back(CurrentInputServices().JianpuDegreeToMidiKey(
                GetItemAttr(column, 0, slot, 3), GetItemAttr(column, 0, slot, 7), 0));
            EXPECT_EQ(GetItemAttr(column, 0, slot, 6), 12) << "slot " << slot << ": the chord's quarter";
        }
        EXPECT_EQ(pitches.size(), c.tones);
        EXPECT_EQ(std::adjacent_find(pitches.begin(), pitches.end(), std::greater_equal<int>()), pitches.end())
            << "rising from slot 23, no tone twice";
        EXPECT_EQ(GetItemCode(column, 0, 23 - 6 * static_cast<int>(c.tones), 0), 0) << "the tones stay together";
    }
}

TEST_F(MidiConverterTest, TheClefOfAStaffVoiceFollowsItsMeanKey) {
    struct Case { std::vector<int> keys; int clef; };
    for (const Case& c : {Case{{50, 60}, 2}, Case{{52, 58}, 2}, Case{{52, 60}, 0}, Case{{}, 0}}) {
        MidiNodeList l;
        for (int key : c.keys) {
            循环链表节点 n;
            n.类别 = 1;
            n.音高 = static_cast<uint8_t>(key);
            l.push_back(n);
        }
        EXPECT_EQ(DetectVoiceClef(l), c.clef);
    }
}

// Fifteen quarters in 3/4: a measure takes thirteen columns with its barline, a row four of
// them, starting a column after the line's first note column; the row's spare column goes to its
// notes, so that its last barline stands at its right edge, and the fifth measure starts the
// next row.
TEST_F(MidiConverterTest, ThreeFourFillsARowWithFourMeasuresOfQuarters) {
    std::string t = Bytes({0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08});
    for (int i = 0; i < 15; ++i) t += Ev(0, 0x90, 60, 80) + Ev(96, 0x80, 60, 0);
    ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
    const auto first = Line(0);
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0].column, gFirstNoteColumn + 1);
    const auto bars = Barlines(0);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars.back(), gEndColumn - 1);
    for (size_t m = 0; m < 4; ++m) {
        EXPECT_GE(first[3 * m + 1].column - first[3 * m].column, 4) << "measure " << m + 1;
        EXPECT_GE(first[3 * m + 2].column - first[3 * m + 1].column, 4) << "measure " << m + 1;
        EXPECT_GE(bars[m] - first[3 * m + 2].column, 4) << "measure " << m + 1;
        if (m > 0) {
            EXPECT_EQ(first[3 * m].column, bars[m - 1] + 1) << "measure " << m + 1;
        }
    }
    const auto second = Line(1);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].column, gFirstNoteColumn + 1);
}

TEST_F(MidiConverterTest, TheEarliestTimeSignatureAndTempoSetTheScoreAndLaterMetersAreReported) {
    struct Case {
        std::string metas;
        float numerator, tempo;
        size_t reports;
    };
    const Case cases[] = {
        {"", 4, 120, 0},  // none: 4/4 at 120
        {Bytes({0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x51, 0x03, 0x0C, 0xB7, 0x35}), 3, 72, 0},
        // 2/4 first, 3/4 later: the first holds and the later one is reported.
        {Bytes({0x00, 0xFF, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08, 0x81, 0x40, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08}),
         2, 120, 1},
    };
    for (const Case& c : cases) {
        const std::string t = c.metas + Ev(0, 0x90, 60, 80) + Ev(96, 0x80, 60, 0);
        const MidiConversion done = Convert(Header(0, 1) + Track(t + kEnd));
        ASSERT_TRUE(done.ok);
        EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], c.numerator);
        EXPECT_EQ(gSettingsFloats[kSettingMeterDenominator], 4.0f);
        EXPECT_EQ(gSettingsFloats[kSettingTempo], c.tempo);
        EXPECT_EQ(done.report.size(), c.reports);
    }
}

TEST_F(MidiConverterTest, SeventeenTracksGiveSixteenVoicesAndAReport) {
    std::string file = Header(1, 17);
    for (int i = 0; i < 17; ++i) file += Track(Ev(0, 0x90, 60, 80) + Ev(96, 0x80, 60, 0) + kEnd);
    const MidiConversion done = Convert(file);
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(gVoiceCount, 16);
    EXPECT_EQ(done.report, std::vector<std::u16string>{MidiFileText(MidiText::TracksPastSixteen, u"1")});
}

TEST_F(MidiConverterTest, DrumNotesAreLeftOutAndReported) {
    const std::string file = Header(1, 2) + Track(Ev(0, 0x99, 36, 80) + Ev(96, 0x89, 36, 0) + kEnd) +
                             Track(Ev(0, 0x99, 36, 80) + Ev(0, 0x90, 64, 80) + Ev(96, 0x80, 64, 0) + kEnd);
    const MidiConversion done = Convert(file);
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(gVoiceCount, 1);
    EXPECT_EQ(done.report, (std::vector<std::u16string>{MidiFileText(MidiText::DrumTrackLeftOut, u"1"),
                                                       MidiFileText(MidiText::DrumNotesLeftOut, u"2")}));
    const auto notes = Line(0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].degree, 128);
    EXPECT_EQ(GetItemCode(notes[0].column, 0, 17, 0), 0) << "the drum note makes no chord";
}

TEST_F(MidiConverterTest, AFileWithNoMelodicNoteIsRefusedAndTheScoreStays) {
    Note(4, 0, 2, 12);
    const auto before = TakeSnapshot(0);
    const MidiConversion done = Convert(Header(0, 1) + Track(Ev(0, 0x99, 36, 80) + Ev(96, 0x89, 36, 0) + kEnd));
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(static_cast<int>(done.error), static_cast<int>(MidiText::NoMelodicNotes));
    EXPECT_EQ(TakeSnapshot(0), before);
}

// A track that ends before the longest one is filled up with silence: its last note keeps its
// length, and the rest after it is written as a rest.
TEST_F(MidiConverterTest, AShorterTrackEndsWithItsLastNoteAsLongAsItWas) {
    struct Case {
        const char* name;
        int notesInLonger;  // quarter notes of the longer track
    };
    for (const Case& c : {Case{"a quarter rest", 2}, Case{"a half rest", 3}, Case{"no rest", 1}}) {
        std::string longer;
        for (int k = 0; k < c.notesInLonger; ++k) longer += Ev(0, 0x90, 64 + k, 80) + Ev(96, 0x80, 64 + k, 0);
        const std::string file = Header(1, 2) + Track(Ev(0, 0x90, 60, 80) + Ev(96, 0x80, 60, 0) + kEnd) +
                                 Track(longer + kEnd);
        ASSERT_TRUE(Convert(file).ok) << c.name;
        ASSERT_EQ(gVoiceCount, 2) << c.name;
        const auto shorter = Line(0);
        ASSERT_FALSE(shorter.empty()) << c.name;
        EXPECT_NE(shorter[0].degree, 128) << c.name;
        EXPECT_EQ(shorter[0].duration, 12) << c.name << ": the note stays a quarter";
        EXPECT_EQ(shorter[0].dots, 0) << c.name;
        const bool rests = std::all_of(shorter.begin() + 1, shorter.end(),
                                       [](const Written& w) { return w.degree == 128; });
        EXPECT_TRUE(rests) << c.name << ": only rests follow the note";
        EXPECT_EQ(shorter.size() > 1, c.notesInLonger > 1) << c.name;
        EXPECT_EQ(Line(1).size(), static_cast<size_t>(c.notesInLonger)) << c.name;
    }
}

TEST_F(MidiConverterTest, OptionsChooseMeterTempoKeyAndStartBeat) {
    MidiImportOptionsDialog dialog;
    dialog.Form_Load({});
    dialog.Combo2_Click(u"3/4");
    dialog.Combo3_Click(u"80");
    dialog.Combo1_Click(u"bB");
    dialog.Combo4_Click(u"1");
    const std::string t = Ev(0, 0x90, 70, 80) + Ev(96, 0x80, 70, 0);
    ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd), dialog.options).ok);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 80.0f);
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 3.0f);
    EXPECT_EQ(MeasureStateAt(0).meterNumerator, 3) << "the score plays in the meter it was laid out in";
    const auto notes = Line(0);
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0].degree, 128);  // the start-beat rest
    EXPECT_EQ(notes[1].degree, 1);    // B-flat is the tonic of bB
    EXPECT_EQ(notes[0].column, gFirstNoteColumn + 1);
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// A grace F sharp struck just before its main note F, the F struck a little early too (both
// nearer the thirty-second before the beat than the beat, so the two sound as one chord there),
// the F sharp held into the F, after C D E F in C major, into a staff voice: the F sharp's place
// is the F's, which the key spells without a sign, so the F sharp moves to G flat, and nothing is
// left out or reported. The chord is tied into the column on the beat, whose continuation holds
// the same two tones, and the page draws what plays: the flat on the head, which holds for the
// continuation in its measure.
TEST_F(MidiConverterTest, AGraceHeldIntoItsMainNoteASemitoneBelowIsSpelledOnAPlaceOfItsOwn) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    std::vector<std::tuple<int, int, int, int>> events = {
        {384 + 89, 0x90, 66, 80}, {384 + 100, 0x80, 66, 0}, {384 + 91, 0x90, 65, 80}, {384 + 192, 0x80, 65, 0}};
    const int scale[] = {60, 62, 64, 65};
    for (int i = 0; i < 4; ++i) {
        events.push_back({i * 96, 0x90, scale[i], 80});
        events.push_back({i * 96 + 96, 0x80, scale[i], 0});
    }
    std::sort(events.begin(), events.end());
    std::string t;
    int now = 0;
    for (const auto& [tick, status, key, velocity] : events) {
        t += Ev(tick - now, status, key, velocity);
        now = tick;
    }
    const MidiConversion done = Convert(Header(0, 1) + Track(t + kEnd));
    ASSERT_TRUE(done.ok);
    EXPECT_TRUE(done.report.empty()) << "no tone left out";
    constexpr int kF4 = 26, kG4 = 25;
    std::vector<int> columns;  // the columns of the F position after the scale's F
    for (int c = gFirstNoteColumn; c < gEndColumn; ++c)
        if (GetItemCode(c, 0, kF4, 0) == kCodeStaffNote && GetItemAttr(c, 0, kF4, 3) == 1) columns.push_back(c);
    ASSERT_EQ(columns.size(), 3u);
    const int head = columns[1], tail = columns[2];
    for (const int place : {kF4, kG4}) {
        SCOPED_TRACE(place == kF4 ? "F" : "G flat");
        ArcMarkerFields fields;
        ASSERT_EQ(GetItemCode(head, 0, place, 0), kCodeStaffNote);
        ASSERT_EQ(GetItemCode(tail, 0, place, 0), kCodeStaffNote);
        ASSERT_TRUE(ParseArcMarker(GetItemText(head, 0, place, 4), kTieHeadKind, fields));
        ASSERT_TRUE(ParseArcMarker(GetItemText(tail, 0, place, 4), kTieTailKind, fields));
        EXPECT_EQ(GetItemAttr(tail, 0, place, 5), 0) << "the continuation holds its head's spelling";
        EXPECT_EQ(StaffAccidentalToDraw(tail, 0, place), 0) << "the continuation reads and sounds its head's pitch";
        // The grace is written a thirty-second before the beat and tied to a quarter on it: the
        // continuation is drawn as long as it sounds after the beat, not with a thirty-second's
        // flags.
        EXPECT_EQ(GetItemAttr(head, 0, place, 6), kDurationThirtySecond);
        EXPECT_EQ(GetItemAttr(tail, 0, place, 6), kDurationQuarter);
        EXPECT_EQ(GetItemAttr(tail, 0, place, 10), 0);
    }
    EXPECT_EQ(GetItemAttr(head, 0, kG4, 5), kAccidentalFlat);
    EXPECT_EQ(StaffAccidentalToDraw(head, 0, kG4), kAccidentalFlat);
    EXPECT_EQ(StaffAccidentalToDraw(head, 0, kF4), 0);
}

// A note that needs tied pieces and starts off the beat starts with the piece that reaches the
// beat, so the tie falls on the beat; a note that starts on the beat, or that one length writes,
// is written as before. Each case is one 4/4 measure at 96 ticks a beat: (key, strike, release).
TEST_F(MidiConverterTest, TiedPiecesOfANoteStruckOffTheBeatMeetOnTheBeat) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int>> notes;
        std::vector<std::pair<int, int>> written;  // duration code and dots, column by column
    };
    const Case cases[] = {
        {"a sixteenth before beat 3, held a quarter past it",
         {{60, 0, 96}, {62, 96, 168}, {64, 168, 288}, {65, 288, 384}},
         {{12, 0}, {24, 1}, {48, 0}, {12, 0}, {12, 0}}},
        {"a thirty-second before beat 3, held a quarter past it",
         {{60, 0, 96}, {62, 96, 168}, {64, 168, 180}, {65, 180, 288}, {67, 288, 384}},
         {{12, 0}, {24, 1}, {96, 0}, {96, 0}, {12, 0}, {12, 0}}},
        {"an eighth off the beat, held two and a half beats",
         {{60, 0, 48}, {62, 48, 288}, {64, 288, 384}},
         {{24, 0}, {24, 0}, {6, 0}, {12, 0}}},
        {"on the beat, held a quarter and a thirty-second: longest first",
         {{60, 0, 108}, {62, 108, 192}, {64, 192, 384}},
         {{12, 0}, {96, 0}, {24, 1}, {96, 0}, {6, 0}}},
        {"a syncopated quarter is one quarter",
         {{60, 0, 48}, {62, 48, 144}, {64, 144, 192}, {65, 192, 384}},
         {{24, 0}, {12, 0}, {24, 0}, {6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testworld::ResetWorld();
        gVoiceInfo[0].notationType = kVoiceJianpu;
        std::vector<std::tuple<int, int, int, int>> events;
        for (const auto& [key, on, off] : c.notes) {
            events.push_back({on, 0x90, key, 80});
            events.push_back({off, 0x80, key, 0});
        }
        std::sort(events.begin(), events.end());
        std::string t;
        int now = 0;
        for (const auto& [tick, status, key, velocity] : events) {
            t += Ev(tick - now, status, key, velocity);
            now = tick;
        }
        ASSERT_TRUE(Convert(Header(0, 1) + Track(t + kEnd)).ok);
        std::vector<std::pair<int, int>> written;
        for (const Written& w : Line(0)) written.emplace_back(w.duration, w.dots);
        EXPECT_EQ(written, c.written);
    }
}

}  // namespace
}  // namespace notarion
