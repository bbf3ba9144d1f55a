// Chord tones clicked on the real main window keep the signs the user gave them: a tone clicked
// below a sharpened or flattened tone of the chord is sorted under it, and the sign stays on
// the tone it was put on. The MIDI export sounds the chord as written.
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "main_window_fixture.h"
#include "midi/midi_export_dialog.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kDoButton = 44, kMiButton = 46, kFaButton = 47, kSolButton = 48, kLaButton = 49;
constexpr int kSharpTool = 58, kFlatTool = 59, kEraserTool = 38;

class ChordSignClickWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A folder of each test's own: CTest runs the tests of this fixture side by side.
        folder = fs::path(NOTARION_BINARY_TEST_DIR) / "chord_sign_click" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        InstallMidiFileServices();
        gClickOnlyInput = 1;
    }
    void TearDown() override {
        fs::remove_all(folder);
        MainWindowTest::TearDown();
    }
    // A degree button, then a click on the page at (column, 0, slot).
    void Tone(int tool, int column, int slot) {
        Click(tool);
        ClickCanvas(Qt::LeftButton, At(column, 0, slot));
    }
    // (degree flag, accidental) of each chord slot holding a numbered note, top slot first.
    static std::vector<std::pair<int, int>> Chord(int column) {
        std::vector<std::pair<int, int>> out;
        for (int32_t s : {-1, 5, 11, 17, 23})
            if (GetItemCode(column, 0, s, kAttrCode) == kCodeJianpuNote)
                out.emplace_back(GetItemAttr(column, 0, s, kAttrPitch), GetItemAttr(column, 0, s, kAttrAccidental));
        return out;
    }
    // The keys the export sounds at each start tick of its first voice, low to high, read by the
    // window tests' one reader of exported notes.
    std::map<int64_t, std::vector<int>> ExportedChords() {
        const fs::path file = folder / "out.mid";
        ScopedFileDialogs dialogs;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        std::map<int64_t, std::vector<int>> out;
        const abc_notes::VoiceNotes voices = abc_notes::VoiceNotesOfMidiFile(file, gVoiceCount);
        EXPECT_FALSE(voices.empty());
        if (voices.empty()) return out;
        for (const auto& [key, start, length] : voices[0]) out[start].push_back(key);
        for (auto& [tick, keys] : out) std::sort(keys.begin(), keys.end());
        return out;
    }

    fs::path folder;
};

TEST_F(ChordSignClickWindowTest, AToneClickedBelowASignedToneLeavesTheSignOnItsTone) {
    // Column 5: fa, sharpened, then do clicked below it.
    Tone(kFaButton, 5, 23);
    Click(kSharpTool);
    ClickCanvas(Qt::LeftButton, At(5, 0, 22));
    ASSERT_EQ(Chord(5), (std::vector<std::pair<int, int>>{{8, 1}})) << "the fa is sharpened";
    Tone(kDoButton, 5, 30);
    EXPECT_EQ(Chord(5), (std::vector<std::pair<int, int>>{{8, 1}, {1, 0}}));

    // Column 9: sol, sharpened; mi below it, flattened; do below both.
    Tone(kSolButton, 9, 23);
    Click(kSharpTool);
    ClickCanvas(Qt::LeftButton, At(9, 0, 22));
    Tone(kMiButton, 9, 30);
    ASSERT_EQ(Chord(9), (std::vector<std::pair<int, int>>{{16, 1}, {4, 0}}));
    Click(kFlatTool);
    ClickCanvas(Qt::LeftButton, At(9, 0, 24));
    ASSERT_EQ(Chord(9), (std::vector<std::pair<int, int>>{{16, 1}, {4, -1}})) << "the mi is flattened";
    Tone(kDoButton, 9, 30);
    EXPECT_EQ(Chord(9), (std::vector<std::pair<int, int>>{{16, 1}, {4, -1}, {1, 0}}));

    // Column 13: mi, flattened, then la clicked above it, where no tone moves.
    Tone(kMiButton, 13, 23);
    Click(kFlatTool);
    ClickCanvas(Qt::LeftButton, At(13, 0, 22));
    Tone(kLaButton, 13, 17);
    EXPECT_EQ(Chord(13), (std::vector<std::pair<int, int>>{{32, 0}, {4, -1}}));

    // 1=C: #4 + 1, #5 + b3 + 1, 6 + b3, a quarter each.
    const std::map<int64_t, std::vector<int>> expected = {
        {0, {60, 66}}, {96, {60, 63, 68}}, {192, {63, 69}}};
    EXPECT_EQ(ExportedChords(), expected);

    // Each click is one step: undo takes do away and the sol keeps its sharp.
    UndoStep();
    UndoStep();
    UndoStep();
    UndoStep();
    SettleEventLoop();
    EXPECT_EQ(Chord(9), (std::vector<std::pair<int, int>>{{16, 1}, {4, -1}}));
}

// The eraser clicked on the lowest tone of a chord: the tones above it gather down to the main
// note's slot, each with its own sign.
TEST_F(ChordSignClickWindowTest, ErasingAToneBelowASignedToneLeavesTheSignOnItsTone) {
    Tone(kMiButton, 5, 23);
    Tone(kDoButton, 5, 30);
    Tone(kSolButton, 5, 17);
    Click(kSharpTool);
    ClickCanvas(Qt::LeftButton, At(5, 0, 12));
    ASSERT_EQ(Chord(5), (std::vector<std::pair<int, int>>{{16, 1}, {4, 0}, {1, 0}})) << "the sol is sharpened";
    Click(kEraserTool);
    ClickCanvas(Qt::LeftButton, At(5, 0, 23));
    EXPECT_EQ(Chord(5), (std::vector<std::pair<int, int>>{{16, 1}, {4, 0}}));
    EXPECT_EQ(GetItemAttr(5, 0, 11, kAttrAccidental), 0) << "no sign is left in an emptied slot";
    const std::map<int64_t, std::vector<int>> expected = {{0, {64, 68}}};
    EXPECT_EQ(ExportedChords(), expected);
}

}  // namespace
}  // namespace notarion
