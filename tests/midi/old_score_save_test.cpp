// A score of the oldest format (2.0) keeps its accidentals and dots as items of their own: a sign
// in the cell before its note, a dot in the cell after it. Opened, it plays, draws and exports the
// notes its page shows (the sign on the note after it, each dot on the note before it), and the
// same after a save and a second open, and a second save writes the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../files/old_file_builder.h"
#include "midi_test_support.h"
#include "model/settings.h"
#include "platform/device.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "render/page_redraw.h"
#include "render/render_device.h"

namespace notarion::old_score_save {
namespace {

using miditest::FirstDifference;
using miditest::NotesOfBytes;
using miditest::Sounding;

struct OldScoreCase {
    const char* name;
    std::vector<std::string> items;     // item records of the 2.0 file
    std::vector<int> shifts;            // each note's key against the same tune without signs
    std::vector<int> starts;            // the export's note starts at 96 a beat, and its end
};

void PrintTo(const OldScoreCase& c, std::ostream* os) { *os << c.name; }

// A numbered note of degree `degree` (a quarter), a sign or a dot, in slot 23 of line 0.
std::string At(int column, int code, int degree = 0, int line = 0) {
    return std::to_string(column) + ",23,0," + std::to_string(degree) + "," + std::to_string(code) + "," +
           std::to_string(line);
}
constexpr int kNote = -1, kDot = 7;

const OldScoreCase kCases[] = {
    {"Sharp", {At(3, 8), At(4, kNote, 4), At(5, kNote, 3)}, {1, 0}, {0, 96, 192}},
    {"Flat", {At(3, 9), At(4, kNote, 4), At(5, kNote, 3)}, {-1, 0}, {0, 96, 192}},
    {"DoubleFlat", {At(3, 10), At(4, kNote, 4), At(5, kNote, 3)}, {-2, 0}, {0, 96, 192}},
    {"Natural", {At(3, 12), At(4, kNote, 4), At(5, kNote, 3)}, {0, 0}, {0, 96, 192}},
    {"DoubleSharp", {At(3, 13), At(4, kNote, 4), At(5, kNote, 3)}, {2, 0}, {0, 96, 192}},
    // The page draws ♯4 ♭7 ×2 ♮1.
    {"EverySignInOneTune",
     {At(3, 8), At(4, kNote, 4), At(5, 9), At(6, kNote, 7), At(7, 13), At(8, kNote, 2), At(9, 12),
      At(10, kNote, 1)},
     {1, -1, 2, 0},
     {0, 96, 192, 288, 384}},
    {"OneDot", {At(3, kNote, 4), At(4, kDot), At(5, kNote, 3), At(6, kNote, 1)}, {0, 0, 0}, {0, 144, 240, 336}},
    {"TwoDots", {At(3, kNote, 4), At(4, kDot), At(5, kDot), At(6, kNote, 3), At(7, kNote, 1)},
     {0, 0, 0},
     {0, 168, 264, 360}},
    {"SharpAndDotOnOneNote", {At(3, 8), At(4, kNote, 4), At(5, kDot), At(6, kNote, 3)}, {1, 0}, {0, 144, 240}},
    // Old rows of 74 note columns flow into rows of 54: old column 56 ends a new row, 57 starts
    // the next one.
    {"SignWhoseNoteTheNewRowsPart", {At(56, 8), At(57, kNote, 4), At(58, kNote, 3)}, {1, 0}, {0, 96, 192}},
    {"DotWhoseNoteTheNewRowsPart", {At(56, kNote, 4), At(57, kDot), At(58, kNote, 3)}, {0, 0}, {0, 144, 240}},
    // The sign ends an old row, its note starts the next: the new rows put them side by side.
    {"SignEndingAnOldRowBeforeTheNextRowsNote",
     {At(3, kNote, 1, 0), At(76, 8, 0, 0), At(3, kNote, 4, 1), At(4, kNote, 3, 1)},
     {0, 1, 0},
     {0, 96, 192, 288}},
};

// The 2.0 file of the items.
std::string OldScoreText(const std::vector<std::string>& items) {
    OldFile old;
    old.tag = "jianpu#2.0";
    old.items = items;
    return old.Text();
}

class OldScoreTest : public miditest::MidiImportWorldTest {
protected:
    void SetUp() override {
        MidiImportWorldTest::SetUp();
        // The empty systems a score ends in stay: the reopened score is the one saved.
        boxes.boxes.defaultAnswer = kAnswerNo;
    }
    // The page as a redraw of the current page draws it.
    static std::vector<std::string> Page() {
        RecordingDevice page;
        OutputDevice* const saved = gPic0;
        gPic0 = &page;
        gDrawingToPrint = 0;
        int32_t a = 0, b = 0, c = 0, p = 0;
        RedrawPage(a, b, c, p);
        gPic0 = saved;
        return page.calls;
    }
    // What a run of the play commands plays: each event's keys and length, in voice 1.
    static std::string Playback() {
        CompilePlayOrder(kCompilePlayback);
        BuildPlaybackQueues();
        std::string s;
        if (gVoiceQueues.size() > 1)
            for (const PlayEvent& e : gVoiceQueues[1].events) {
                for (int32_t on : e.noteOns) s += std::to_string((on >> 8) & 0x7F) + " ";
                s += "for " + std::to_string(e.length) + "\n";
            }
        ResetPlaybackQueues();
        return s;
    }
    void ExpectTheSameThroughTwoSaves();
    std::string SaveAs(const std::string& name) {
        const auto file = folder.path / name;
        EXPECT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        return testworld::FileBytes(file);
    }
};

class OldScoreKeepsItsMusic : public OldScoreTest, public ::testing::WithParamInterface<OldScoreCase> {};

TEST_P(OldScoreKeepsItsMusic, ThroughASaveAndASecondSave) {
    const OldScoreCase& c = GetParam();
    // The same tune without its sign and dot items gives the keys the signs change.
    std::vector<std::string> plain;
    for (const std::string& item : c.items)
        if (item.find(",23,0,0,") == std::string::npos) plain.push_back(item);
    const auto plainPath = folder.path / "plain.mjp";
    miditest::WriteBytesTo(plainPath, OldScoreText(plain));
    ASSERT_TRUE(OpenScoreFile(plainPath.u16string()));
    const std::vector<Sounding> unsigned_ = NotesOfBytes(Export());
    ASSERT_EQ(unsigned_.size(), c.shifts.size());
    std::vector<Sounding> expected;
    for (size_t i = 0; i < c.shifts.size(); ++i)
        expected.push_back({0, unsigned_[i].key + c.shifts[i], c.starts[i], c.starts[i + 1]});

    const auto path = folder.path / "old.mjp";
    miditest::WriteBytesTo(path, OldScoreText(c.items));
    ASSERT_TRUE(OpenScoreFile(path.u16string()));
    EXPECT_EQ(miditest::Text(NotesOfBytes(Export())), miditest::Text(expected)) << "the notes the page shows";
    ExpectTheSameThroughTwoSaves();
}

// A 2.0 file cut short after its first note, its header of odd values (no tempo, a meter of
// 64/64): it keeps the empty systems it ends in, unasked, and the saved score, asked, keeps them.
TEST_F(OldScoreTest, ACutShortFileThroughASaveAndASecondSave) {
    ASSERT_TRUE(OpenScoreFile(PathText(std::filesystem::path(NOTARION_TEST_DIR) / "old_scores" / "cut_short_2_0.mjp")));
    ExpectTheSameThroughTwoSaves();
}

// The open score saved, opened again, saved and opened again: its page, playback and export
// stay, and the second save writes the first one's text.
void OldScoreTest::ExpectTheSameThroughTwoSaves() {
    // The title a save asks for when the score has none.
    gScoreTitle = u"曲";
    const std::vector<Sounding> exported = NotesOfBytes(Export());
    const std::vector<std::string> page = Page();
    const std::string played = Playback();
    EXPECT_NE(played, "");

    const std::string saved = SaveAs("saved.mjp");
    ASSERT_TRUE(OpenScoreFile((folder.path / "saved.mjp").u16string()));
    EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), exported), "") << "export after the save";
    EXPECT_EQ(Page(), page) << "page after the save";
    EXPECT_EQ(Playback(), played) << "playback after the save";

    EXPECT_EQ(SaveAs("again.mjp"), saved) << "a second save";
    ASSERT_TRUE(OpenScoreFile((folder.path / "again.mjp").u16string()));
    EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), exported), "") << "export after a second save";
}

INSTANTIATE_TEST_SUITE_P(SignsAndDots, OldScoreKeepsItsMusic, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::old_score_save
