// A tie chain made a chord in its middle, on the real main window: G held over five whole notes
// (a tie from the first to the last), then E; the digit tool clicks A3 under the third G. The new
// tone takes the tied slot and the G moves above it, the arc stays; the chain holds the A3 over
// (not struck), and its key G sounds on to the chain's end: the first G up to the chord, the
// chord's G from there to the end, then the E, in the playback queues and in the exported file
// ("转换MIDI"), before and after "另存为" and "调入旧曲".
#include <filesystem>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "app/application.h"
#include "app/midi_file_services.h"
#include "midi/midi_export_dialog.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

using abc_notes::kNoteTicks;
using abc_notes::NotesOfMidiFile;
using abc_notes::PlayedNotes;
using abc_notes::SoundingNote;

constexpr int kWhole = 3;
constexpr int kSol = 16, kMi = 4;

class TieChainChordWindowTest : public ScoreFolderWindowTest {
protected:
    TieChainChordWindowTest() : ScoreFolderWindowTest("tie_chain_chord") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        InstallMidiFileWindows();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }
    std::vector<SoundingNote> Exported(const std::string& name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return NotesOfMidiFile(file);
    }
};

TEST_F(TieChainChordWindowTest, AChordClickedUnderATiedNoteKeepsTheChainsKeySoundingToItsEnd) {
    // G | G | G | G | G | E, the G's tied from the first to the last, as the tie tool leaves them.
    std::vector<int> chain;
    int column = gFirstNoteColumn;
    for (int i = 0; i < 5; ++i) {
        Note(column, 0, kSol, kWhole);
        chain.push_back(column++);
        Bar(column++, 0);
    }
    Note(column++, 0, kMi, kWhole);
    Bar(column, 0, kCodeFinalBarline);
    SetItemAttr(chain.front(), 0, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", u"延音头", 1, 0));
    SetItemAttr(chain.back(), 0, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", u"延音尾", 1, 0));
    RenumberMeasures();
    BuildShownLineList();
    ComputeLineHeights(0);
    RedrawCurrentPage(0);
    SettleEventLoop();

    // A whole note, the lower octave, la: clicked under the third G's digit.
    const int middle = chain[2];
    Click(79);
    Click(13);
    Click(49);
    ClickCanvas(Qt::LeftButton, At(middle, 0, 30));
    ASSERT_EQ(GetItemAttr(middle, 0, kSlotMiddle, kAttrPitch), 32) << "la takes the tied slot";
    ASSERT_EQ(GetItemAttr(middle, 0, kSlotMiddle, kAttrOctave), 9);
    ASSERT_EQ(GetItemAttr(middle, 0, 17, kAttrPitch), kSol) << "the G moves above it";
    ASSERT_EQ(GetItemAttr(middle, 0, 17, kAttrDuration), kWhole);
    ASSERT_EQ(JianpuArcMarkNames(GetItemText(chain.back(), 0, kSlotMiddle, kAttrText), u"延音尾"), 1);

    const int64_t w = 4 * kNoteTicks;
    const std::vector<SoundingNote> expected = {{67, 0, 2 * w}, {67, 2 * w, 3 * w}, {64, 5 * w, w}};
    EXPECT_EQ(PlayedNotes(), expected) << "playback";
    EXPECT_EQ(Exported("chord.mid"), expected) << "export";

    MenuSaveAs(folder / "chain.mjp");
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    MenuOpen(folder / "chain.mjp");
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(gScoreFilePath.ends_with(u"chain.mjp")) << "opened";
    EXPECT_EQ(PlayedNotes(), expected) << "playback after the save";
    EXPECT_EQ(Exported("reopened.mid"), expected) << "export after the save";
}

}  // namespace
}  // namespace notarion
