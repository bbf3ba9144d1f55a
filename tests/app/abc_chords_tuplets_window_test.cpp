// ABC tunes with chords and tuplets imported through "调入guitar" on the real main window into a
// new numbered wizard score keep abc2midi's rhythm: a chord's tones sound together for the
// chord's length, a tuplet's notes at the tuplet's lengths, and every note after them where
// abc2midi plays it, in the MIDI export and in playback, also after a save and reopen through
// the menu. The tunes: chords of two to five tones and tuplets of two to seven notes in 4/4 and
// 6/8 (tests/files/abc_chords_tuplets), and the chords and tuplets of abcMIDI's example tunes
// (Debian package abcmidi, installed by tools/setup.sh with abc2midi: without them the tests
// fail). A chord of more tones than a cell holds and a tuplet no bracket shows are named in the
// message.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "abc_midi_notes.h"
#include "abc_window_fixture.h"
#include "base/text.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/device.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "support/abc_examples.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

using abc_notes::NotesOfMidiFile;
using abc_notes::PlayedNotes;
using abc_notes::SoundingNote;

constexpr int64_t kGridStep = 4;  // of the 1/96-beat ticks the notes are compared in

// The text of the tune of an example file whose X: line is `x` ("X: 2"), to its first empty line.
std::string ExampleTune(const std::string& file, const std::string& x) {
    std::ifstream in(test::kAbcExamples / file);
    std::string line, tune;
    bool inTune = false;
    while (std::getline(in, line)) {
        if (!inTune && line == x) inTune = true;
        if (!inTune) continue;
        if (line.find_first_not_of(" \t\r") == std::string::npos) break;
        tune += line + "\n";
    }
    return tune;
}

// The tune as the import reads it, for abc2midi: the signs it skips and names (chord symbols,
// grace notes, decorations, broken rhythm, ties, and a hornpipe's swing) taken out, the MIDI
// directives too (drums and accompaniment), and chord tones struck at one time.
std::string AsTheImportReadsIt(const std::string& tune) {
    std::istringstream in(tune);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind("%%", 0) == 0 || line.rfind("R:", 0) == 0) continue;
        const bool field = line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0]));
        if (!field) {
            line = std::regex_replace(line, std::regex("\"[^\"]*\"|\\{[^}]*\\}|![^!]*!"), "");
            line = std::regex_replace(line, std::regex("[<>\\-T]"), "");
        }
        out += line + "\n";
        if (line.rfind("X:", 0) == 0) out += "%%MIDI chordattack 0\n";
    }
    return out;
}

// The first note of `got` that differs from `reference`, both ordered by start and key, or
// empty when none does: its key (unless `rhythmOnly`, for tunes whose key the import reads
// otherwise, a mode), start and length the same within one step of the notes' grid (a
// quintuplet's notes lie off the grid, and the export and abc2midi round them each at its own
// division).
std::string FirstDifference(std::vector<SoundingNote> got, std::vector<SoundingNote> reference, bool rhythmOnly) {
    const auto order = [rhythmOnly](std::vector<SoundingNote>& notes) {
        if (rhythmOnly)
            for (auto& note : notes) std::get<0>(note) = 0;
        std::sort(notes.begin(), notes.end(), [](const SoundingNote& a, const SoundingNote& b) {
            return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
        });
    };
    order(got);
    order(reference);
    const auto show = [](const std::vector<SoundingNote>& notes, size_t i) {
        if (i >= notes.size()) return std::string("none");
        const auto& [key, start, length] = notes[i];
        return "key " + std::to_string(key) + " at " + std::to_string(start) + " for " + std::to_string(length);
    };
    for (size_t i = 0; i < std::max(got.size(), reference.size()); ++i) {
        const bool same = i < got.size() && i < reference.size() && std::get<0>(got[i]) == std::get<0>(reference[i]) &&
                          std::abs(std::get<1>(got[i]) - std::get<1>(reference[i])) <= kGridStep &&
                          std::abs(std::get<2>(got[i]) - std::get<2>(reference[i])) <= kGridStep;
        if (!same)
            return "note " + std::to_string(i) + " of " + std::to_string(got.size()) + ": " + show(got, i) +
                   ", abc2midi: " + show(reference, i) + " of " + std::to_string(reference.size());
    }
    return {};
}

class AbcChordsTupletsWindowTest : public abc_window::AbcWindowTest {
protected:
    AbcChordsTupletsWindowTest() : AbcWindowTest("abc_chords_tuplets") {}

    // abc2midi's notes of a tune text, written into the test's folder as `name`.
    std::vector<SoundingNote> Abc2Midi(const std::string& text, const std::string& name) {
        const fs::path abc = folder / name, mid = folder / (name + ".mid");
        std::ofstream(abc, std::ios::binary) << text;
        EXPECT_TRUE(abc_notes::RunAbc2Midi(abc, mid)) << name;
        return NotesOfMidiFile(mid);
    }

    // Imports the tune file into a new score and compares its export and playback, before and
    // after a save and reopen, with `reference` (keys too unless `rhythmOnly`); the messages.
    // `page`, when given, is checked on the imported score and again on the reopened one.
    std::vector<std::u16string> ExpectPlaysAs(const fs::path& tune, const std::vector<SoundingNote>& reference,
                                              bool rhythmOnly, const std::function<void(const char*)>& page = {}) {
        EXPECT_FALSE(reference.empty());
        NewWizardScore();
        const std::vector<std::u16string> shown = ImportAt(tune, 0, gFirstNoteColumn + 1);
        const auto expect = [&](const std::vector<SoundingNote>& got, const char* what) {
            EXPECT_EQ(FirstDifference(got, reference, rhythmOnly), "") << what;
        };
        const std::string name = tune.stem().string();
        expect(NotesOfMidiFile(ExportMidi(name + "_export.mid")), "the export");
        expect(PlayedNotes(), "the playback");
        if (page) page("as imported");
        Saved(name + ".mjp");
        OpenThroughMenu(name + ".mjp");
        expect(NotesOfMidiFile(ExportMidi(name + "_reopened.mid")), "the export after a save and reopen");
        expect(PlayedNotes(), "the playback after a save and reopen");
        if (page) page("after a save and reopen");
        return shown;
    }
};

// Chords of two to five tones, with accidentals and lengths inside and after the brackets, and
// tuplets of every count the bracket shows (2 to 7), of notes, rests and chords: no message, and
// every note where abc2midi plays it.
TEST_F(AbcChordsTupletsWindowTest, ChordsAndTupletsOfEveryCountPlayAsAbc2MidiPlaysThem) {
    ASSERT_NO_FATAL_FAILURE(abc_notes::RequireAbc2Midi());
    for (const char* file : {"chords_4_4.abc", "tuplets_4_4.abc", "tuplets_6_8.abc"}) {
        SCOPED_TRACE(file);
        const fs::path tune = TuneFile(file);
        std::ifstream in(tune, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const std::vector<SoundingNote> reference = Abc2Midi(AsTheImportReadsIt(text), tune.filename().string());
        EXPECT_TRUE(ExpectPlaysAs(tune, reference, false).empty()) << "no message";
    }
}

// The tuplet numbers a redraw of the page writes over the brackets of numbered lines (in the
// interface face, at four fifths of the numbered notes' size), in the order drawn.
std::vector<std::string> DrawnTupletNumbers() {
    const std::vector<std::string> calls = CallsOfARedraw();
    char size[32];
    std::snprintf(size, sizeof size, "%g", gZoomedJianpuNoteFont.size * gFontZoom / 10 * 8);
    const std::string font = "] " + ToUtf8(gDefaultFontName) + " " + size + " ";
    std::vector<std::string> numbers;
    for (const std::string& call : calls) {
        const size_t open = call.find('['), close = call.find(']');
        if (call.rfind("text ", 0) != 0 || call.compare(close, font.size(), font) != 0) continue;
        std::string number;
        std::istringstream codes(call.substr(open + 1, close - open - 1));
        for (std::string code; std::getline(codes, code, ',');) number.push_back(static_cast<char>(std::stoi(code)));
        numbers.push_back(number);
    }
    return numbers;
}

// Tuplets opened on a chord, carried through one and closed on one, in a numbered score: each
// chord's tones sound together at the tuplet's lengths and the music after on abc2midi's beat,
// and the page draws every bracket with its number, as imported and after a save and reopen.
TEST_F(AbcChordsTupletsWindowTest, TupletsOpenedAndClosedOnChordsKeepTheirBracketsThroughASave) {
    ASSERT_NO_FATAL_FAILURE(abc_notes::RequireAbc2Midi());
    const fs::path tune = TuneFile("tuplets_on_chords.abc");
    std::ifstream in(tune, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const auto page = [](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(DrawnTupletNumbers(), (std::vector<std::string>{"3", "3", "3", "5"}));
    };
    EXPECT_TRUE(ExpectPlaysAs(tune, Abc2Midi(AsTheImportReadsIt(text), "tuplets_on_chords.abc"), false, page).empty())
        << "no message";
}

// The chords and triplets of abcMIDI's examples, each tune read as the import reads it (the
// signs it skips, such as broken rhythm and grace notes, taken out for abc2midi).
TEST_F(AbcChordsTupletsWindowTest, TheChordsAndTripletsOfAbcMidisExamplesKeepTheirRhythm) {
    ASSERT_NO_FATAL_FAILURE(abc_notes::RequireAbc2Midi());
    struct Case {
        const char* file;
        const char* x;
        bool rhythmOnly;  // a mode the import does not read (D phrygian) spells other keys
    };
    const Case cases[] = {
        {"demo.abc", "X: 2", false},       {"demo.abc", "X:6", false},        {"detune.abc", "X:2", false},
        {"temperament.abc", "X:1", false}, {"dergasn.abc", "X: 145", false}, {"araber.abc", "X: 47", true},
    };
    for (const Case& c : cases) {
        const std::string name = fs::path(c.file).stem().string() + "_" + std::to_string(&c - cases);
        SCOPED_TRACE(name);
        const std::string tune = ExampleTune(c.file, c.x);
        ASSERT_FALSE(tune.empty()) << c.x << " of " << test::MissingAbcExample(c.file);
        const fs::path file = folder / (name + ".abc");
        std::ofstream(file, std::ios::binary) << tune;
        ExpectPlaysAs(file, Abc2Midi(AsTheImportReadsIt(tune), name + "_read.abc"), c.rhythmOnly);
    }
}

// A chord of six tones keeps the five a cell holds and names the sixth; a tuplet of eight notes,
// which no bracket shows, is named and still sounds at abc2midi's time, its notes written at the
// lengths they sound.
TEST_F(AbcChordsTupletsWindowTest, TonesPastACellAndTupletsNoBracketShowsAreNamed) {
    ASSERT_NO_FATAL_FAILURE(abc_notes::RequireAbc2Midi());
    const fs::path file = TuneFile("named_chords_tuplets.abc");
    std::ifstream in(file, std::ios::binary);
    std::vector<SoundingNote> reference =
        Abc2Midi(AsTheImportReadsIt(std::string(std::istreambuf_iterator<char>(in), {})), "named.abc");
    // The chord's sixth tone, g (79), is left out.
    reference.erase(std::remove_if(reference.begin(), reference.end(),
                                   [](const SoundingNote& n) { return std::get<0>(n) == 79 && std::get<1>(n) == 0; }),
                    reference.end());
    const std::vector<std::u16string> shown = ExpectPlaysAs(file, reference, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(gMsgAbcSkippedSigns + u"(8"), std::u16string::npos) << "the tuplet is named";
    EXPECT_NE(shown[0].find(gMsgAbcChordTonesLeftOut + u"g（第6行）"), std::u16string::npos) << "the tone is named";
}

}  // namespace
}  // namespace notarion
