// The import of the file menu: each malformed file of the corpus is refused with a message and
// the open score stays as it was; a good file replaces it.
#include "midi/midi_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/file_commands.h"
#include "midi_test_support.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "texts/midi_file_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

fs::path Corpus() { return fs::path(NOTARION_TEST_DIR) / "corpus"; }

class MidiImportTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
        gVoiceInfo[0].notationType = kVoiceJianpu;
        Note(4, 0, 2, 12);
        Note(6, 0, 8, 6);
        gScoreFilePath = u"/scores/mine.mjp";
    }
};

TEST_F(MidiImportTest, EveryMalformedFileIsRefusedAndTheScoreStays) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(Corpus())) {
        if (entry.path().filename().string().rfind("bad_", 0) != 0) continue;
        ++files;
        const auto before = TakeSnapshot(3);
        const int voices = gVoiceCount;
        boxes.boxes.shown.clear();
        EXPECT_FALSE(ImportMidiFile(entry.path().u16string())) << entry.path();
        EXPECT_EQ(TakeSnapshot(3), before) << entry.path();
        EXPECT_EQ(gVoiceCount, voices);
        ASSERT_EQ(boxes.boxes.shown.size(), 1u) << entry.path();
        EXPECT_EQ(boxes.boxes.shown[0].icon, MsgIcon::Warning);
        EXPECT_FALSE(boxes.boxes.shown[0].text.empty());
    }
    EXPECT_GE(files, 10);
}

TEST_F(MidiImportTest, AMissingFileIsRefused) {
    const auto before = TakeSnapshot(3);
    EXPECT_FALSE(ImportMidiFile(u"/no/such/folder/song.mid"));
    EXPECT_EQ(TakeSnapshot(3), before);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, MidiFileText(MidiText::CannotOpen));
}

TEST_F(MidiImportTest, TheMenuCommandImportsAndLeavesTheScoreUnnamed) {
    ScopedFileDialogs dialogs;
    gScoreModified = 0;
    dialogs.dialogs.QueuePath((Corpus() / "good_two_tracks.mid").u16string());
    调入MIDI_Click();
    EXPECT_TRUE(gScoreImportedUnnamed);
    EXPECT_EQ(gScoreFilePath, (Corpus() / "good_two_tracks.mus").u16string());
    EXPECT_EQ(Degree(4, 0), 0) << "the old score is gone";
    EXPECT_EQ(GetItemCode(gFirstNoteColumn + 2, 0, kSlotMiddle, 0), kCodeJianpuNote);
}

TEST_F(MidiImportTest, TheMenuCommandKeepsTheNameOfTheOpenScoreWhenTheFileIsRefused) {
    ScopedFileDialogs dialogs;
    gScoreModified = 0;
    dialogs.dialogs.QueuePath((Corpus() / "bad_garbage.mid").u16string());
    调入MIDI_Click();
    EXPECT_EQ(gScoreFilePath, u"/scores/mine.mjp");
    EXPECT_EQ(Degree(4, 0), 2);
}

}  // namespace
}  // namespace notarion
