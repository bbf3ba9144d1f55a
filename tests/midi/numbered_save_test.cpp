// A numbered score saved with "另存为" and opened again plays as it played before the save. A note
// held over many measures is written as a tie head on its first piece, the pieces it is held
// through and a tail on its last, and keeps its ties however far the tail lies: imported from a
// MIDI file, or its pieces tied by hand with the tie tool, in one use or tie by tie. Two tones of
// one degree struck together (a digit and its flat in one cell) keep their pitches whatever
// order the saved file gives the items of their cell: imported, or played on a MIDI keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "arcs/arc_entry_view.h"
#include "input/button_dispatch.h"
#include "input/input_services.h"
#include "input/note_entry.h"
#include "input/page_click.h"
#include "layout/key_names.h"
#include "midi/realtime_entry.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/midi_out.h"

namespace notarion::numbered_save {
namespace {

namespace fs = std::filesystem;
using miditest::FirstDifference;
using miditest::NotesOfBytes;
using miditest::Sounding;
using miditest::Text;

constexpr int kBeat = 96;      // ticks a beat of the files built here, the export's
constexpr int kTieTool = 51;   // the tie button
constexpr int kHeldKey = 67;   // G4, the held note

class NumberedSaveTest : public miditest::MidiImportWorldTest {
protected:
    // "调入MIDI" of the bytes into a one-voice numbered score, as the menu runs it.
    void Import(const std::string& bytes) {
        StartScore(kVoiceJianpu);
        const fs::path file = folder.path / "in.mid";
        miditest::WriteBytesTo(file, bytes);
        ImportThroughMenu(file);
        ASSERT_EQ(gScoreFilePath, (folder.path / "in.mus").u16string()) << "the file was imported";
        ASSERT_FALSE(IsStaffVoiceRow(0));
    }
    // The export now, then after a save and reopen: the second must equal the first.
    void ExpectTheSavedScorePlaysTheSame(const std::vector<Sounding>& before) {
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(folder.path));
        EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), before), "") << "after save and reopen";
    }
    miditest::TempFolder folder;
};

// --- A note held many measures -------------------------------------------------------------

enum class Tied { ByTheImport, WithOneUseOfTheTool, TieByTie };

struct HeldCase {
    int beats;
    bool afterSixteenths;
    Tied tied;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    static const char* const kTied[] = {"ByTheImport", "WithOneUseOfTheTool", "TieByTie"};
    *os << c.beats << "Beats" << (c.afterSixteenths ? "AfterSixteenths" : "AfterQuarters") << "_"
        << kTied[static_cast<int>(c.tied)];
}

// The pieces (in beats) a note of `beats` is written in, held from the second barline (after
// four quarters) or from the second beat (after four sixteenths): to the barline, whole
// measures, then what is left.
std::vector<int> Pieces(int beats, bool afterSixteenths) {
    std::vector<int> pieces;
    for (int at = afterSixteenths ? 1 : 4, left = beats; left > 0;) {
        const int piece = std::min(left, 4 - at % 4);
        pieces.push_back(piece);
        at += piece;
        left -= piece;
    }
    return pieces;
}

// One track: four quarters or four sixteenths, a G held `beats` beats (struck once, or again at
// each barline when `struckAgain`), then a quarter C.
std::string HeldNoteFile(int beats, bool afterSixteenths, bool struckAgain) {
    std::vector<std::pair<int, int>> notes;
    for (int key : {60, 62, 64, 65}) notes.push_back({key, afterSixteenths ? kBeat / 4 : kBeat});
    if (struckAgain) {
        for (int piece : Pieces(beats, afterSixteenths)) notes.push_back({kHeldKey, piece * kBeat});
    } else {
        notes.push_back({kHeldKey, beats * kBeat});
    }
    notes.push_back({72, kBeat});
    return miditest::Header(0, 1, kBeat) + miditest::Line(notes, 0);
}

// The cells of the voice's notes in the order of the music, as (column, line).
std::vector<std::pair<int32_t, int32_t>> NoteCells() {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column)
            if (CellInGrid(column, line) && GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote)
                cells.emplace_back(column, line);
    return cells;
}

class HeldNoteKeepsItsTies : public NumberedSaveTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    // The tie tool from the first cell to the second, as a user clicks it on the page (the
    // first click writes nothing yet).
    void Tie(std::pair<int32_t, int32_t> head, std::pair<int32_t, int32_t> tail) {
        PressButton(kTieTool);
        ClickCell(head.first, head.second, kSlotMiddle);
        ASSERT_TRUE(ClickCell(tail.first, tail.second, kSlotMiddle));
    }
    ScopedInputServices input;
    ScopedRecordingMidiOut midi;
    ScopedArcEntryView arcView;
};

TEST_P(HeldNoteKeepsItsTies, TheSavedScorePlaysTheNoteOnce) {
    const HeldCase& c = GetParam();
    const std::string held = HeldNoteFile(c.beats, c.afterSixteenths, false);
    if (c.tied == Tied::ByTheImport) {
        ASSERT_NO_FATAL_FAILURE(Import(held));
    } else {
        ASSERT_NO_FATAL_FAILURE(Import(HeldNoteFile(c.beats, c.afterSixteenths, true)));
        const auto cells = NoteCells();
        const size_t first = 4;  // the held note's pieces come after the four notes before it
        const size_t count = Pieces(c.beats, c.afterSixteenths).size();
        ASSERT_GT(cells.size(), first + count);
        if (c.tied == Tied::WithOneUseOfTheTool) {
            ASSERT_NO_FATAL_FAILURE(Tie(cells[first], cells[first + count - 1]));
        } else {
            for (size_t i = first; i + 1 < first + count; ++i) ASSERT_NO_FATAL_FAILURE(Tie(cells[i], cells[i + 1]));
        }
    }
    // Before the save the note sounds once, as long as the file holds it.
    const std::vector<Sounding> before = NotesOfBytes(Export());
    ASSERT_EQ(Text(before), Text(NotesOfBytes(held))) << "the score before the save";
    ExpectTheSavedScorePlaysTheSame(before);
}

std::vector<HeldCase> HeldCases() {
    std::vector<HeldCase> cases;
    for (Tied tied : {Tied::ByTheImport, Tied::WithOneUseOfTheTool, Tied::TieByTie})
        for (bool sixteenths : {false, true})
            for (int beats : {12, 13, 18, 40}) cases.push_back({beats, sixteenths, tied});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Notes, HeldNoteKeepsItsTies, ::testing::ValuesIn(HeldCases()),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// Four string parts (long_ties/, made by make_files.py there): the lower two hold notes of 14 to
// 18 beats under the upper two's quarters, eighths and sixteenths. Every note of the file comes
// in as one note, held as long as before, and the saved score plays them so.
TEST_F(NumberedSaveTest, FourPartsWithNotesHeldOverMeasuresPlayTheSameAfterSaveAndReopen) {
    const std::string file = FileBytes(fs::path(NOTARION_TEST_DIR) / "long_ties" / "strings.mid");
    ASSERT_FALSE(file.empty());
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ASSERT_EQ(gVoiceCount, 4);
    const std::vector<Sounding> played = NotesOfBytes(file);
    const std::vector<Sounding> before = NotesOfBytes(Export());
    ASSERT_EQ(before.size(), played.size()) << Text(before);
    // The B of the fourth part, struck once and held 17 7/8 beats.
    EXPECT_NE(std::find_if(before.begin(), before.end(),
                           [](const Sounding& n) { return n.key == 47 && n.on == 0 && n.off == 18 * kBeat - kBeat / 8; }),
              before.end())
        << Text(before);
    ExpectTheSavedScorePlaysTheSame(before);
}

// --- A digit and its flat struck together ----------------------------------------------------

struct PairCase {
    const char* name;
    int sharps;   // the key signature
    int plain;    // the key written as a plain digit
    int altered;  // the key a semitone below it, written as the digit's flat
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

const PairCase kPairs[] = {
    {"EAndDSharpInG", 1, 64, 63},
    {"GAndFSharpInF", -1, 67, 66},
    {"EAndEFlatInF", -1, 64, 63},
    {"AAndGSharpInD", 2, 69, 68},
    {"DAndDFlatInBFlat", -2, 62, 61},
};

// A track of quarter chords at 96 ticks a beat under a key signature: each chord's keys struck
// in the order listed.
std::string ChordsInKey(const std::vector<std::vector<int>>& chords, int sharps) {
    using miditest::Bytes;
    std::string conductor = Bytes({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}) +
                            Bytes({0x00, 0xFF, 0x59, 0x02, sharps < 0 ? sharps + 256 : sharps, 0}) + miditest::kEnd;
    std::string notes;
    for (const auto& keys : chords) {
        for (int key : keys) notes += Bytes({0x00, 0x90, key, 80});
        for (size_t i = 0; i < keys.size(); ++i) notes += Bytes({i == 0 ? kBeat : 0, 0x80, keys[i], 0});
    }
    return miditest::Header(1, 2, kBeat) + miditest::Track(conductor) + miditest::Track(notes + miditest::kEnd);
}

class PairKeepsItsPitches : public NumberedSaveTest,
                            public ::testing::WithParamInterface<std::tuple<PairCase, bool>> {};

// Two measures: the pair, the plain tone, the altered one, the pair; the pair, the altered tone,
// the plain one, the pair. The import writes each pair as the digit and its flat in one cell.
TEST_P(PairKeepsItsPitches, ImportedBothOrders) {
    const auto& [pair, plainFirst] = GetParam();
    const std::vector<int> both = plainFirst ? std::vector<int>{pair.plain, pair.altered}
                                             : std::vector<int>{pair.altered, pair.plain};
    const std::string file = ChordsInKey(
        {both, {pair.plain}, {pair.altered}, both, both, {pair.altered}, {pair.plain}, both}, pair.sharps);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    // The first cell: the digit and its flat, the digit with no sign (a sign of a tone struck
    // with it is none of its own).
    const auto first = NoteCells().front();
    std::vector<int> signs;
    for (int32_t slot : {kSlotMiddle, 17}) signs.push_back(GetItemAttr(first.first, first.second, slot, kAttrAccidental));
    std::sort(signs.begin(), signs.end());
    EXPECT_EQ(signs, (std::vector<int>{-1, 0}));
    const std::vector<Sounding> before = NotesOfBytes(Export());
    ASSERT_EQ(Text(before), Text(NotesOfBytes(file))) << "the import";
    ExpectTheSavedScorePlaysTheSame(before);
}

// The pair played on a MIDI keyboard into one cell of a numbered score in the key, one order or
// the other: the cell holds the digit and its flat, in the order the keys were struck.
TEST_P(PairKeepsItsPitches, PlayedOnAMidiKeyboardIntoOneCell) {
    const auto& [pair, plainFirst] = GetParam();
    StartScore(kVoiceJianpu);
    SetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrPitch, KeySignatureToKeyCode(pair.sharps));
    gSettingsFloats[kSettingTempo] = 60;
    RealtimeEntryHooks hooks;
    hooks.normalizeChord = &NormalizeChordColumn;
    SetRealtimeEntryHooks(hooks);
    ResetRealtimeEntry();
    DefaultRealtimeCursor() = EntryCursor{gFirstNoteColumn, 0};
    const int first = plainFirst ? pair.plain : pair.altered, second = plainFirst ? pair.altered : pair.plain;
    RealtimeMidiNoteEvent(0, first, 90, +1);
    RealtimeMidiNoteEvent(20, second, 90, +1);
    RealtimeMidiNoteEvent(700, first, 90, -1);
    RealtimeMidiNoteEvent(700, second, 90, -1);
    const int32_t column = gFirstNoteColumn;
    ASSERT_EQ(GetItemAttr(column, 0, kSlotMiddle, kAttrAccidental), plainFirst ? 0 : -1);
    ASSERT_EQ(GetItemAttr(column, 0, 17, kAttrAccidental), plainFirst ? -1 : 0);
    ASSERT_EQ(GetItemAttr(column, 0, 17, kAttrPitch), GetItemAttr(column, 0, kSlotMiddle, kAttrPitch));
    const std::vector<Sounding> before = NotesOfBytes(Export());
    std::vector<int> keys;
    for (const Sounding& n : before) keys.push_back(n.key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{pair.altered, pair.plain}));
    ExpectTheSavedScorePlaysTheSame(before);
}

INSTANTIATE_TEST_SUITE_P(Keys, PairKeepsItsPitches, ::testing::Combine(::testing::ValuesIn(kPairs), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_PlainFirst" : "_AlteredFirst");
                         });

}  // namespace
}  // namespace notarion::numbered_save
