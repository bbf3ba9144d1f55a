// The import of the file menu: each malformed file of the corpus is refused with a message and
// the open score stays as it was; a good file replaces it.
#include "midi/midi_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "app/file_commands.h"
#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "files/score_file.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "texts/language.h"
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

// Bytes the process has read through read() and its kin so far (Linux); 0 when unknown.
uint64_t BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// The header is read and checked before anything else, then the size: a file over the bound
// (a sparse one here, as large as a hostile file may claim to be) is refused without reading
// it, with the message for a file that cannot be read; one of another kind still says so.
TEST_F(MidiImportTest, AFileOverTheSizeBoundIsRefusedOnItsHeaderWithoutReadingIt) {
    using miditest::Bytes;
    const std::string good =
        miditest::Header(0, 1) + miditest::Track(Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}) + miditest::kEnd);
    struct Case {
        const char* name;
        std::string head;
        uint64_t size;
        std::optional<MidiText> refusal;  // none: read
    };
    const Case cases[] = {
        {"a good file padded to the bound", good, kMaxMidiFileBytes, std::nullopt},
        {"one byte over the bound", good, kMaxMidiFileBytes + 1, MidiText::CannotOpen},
        {"two gigabytes", good, uint64_t{2} << 30, MidiText::CannotOpen},
        {"two gigabytes of another kind", "RIFF" + std::string(64, 'x'), uint64_t{2} << 30, MidiText::NoHeader},
    };
    miditest::TempFolder folder;
    const fs::path path = folder.path / "big.mid";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        miditest::WriteBytesTo(path, c.head);
        fs::resize_file(path, c.size);  // the rest is a hole: nothing on the disk
        const uint64_t before = BytesReadByThisProcess();
        const MidiReadResult result = ReadMidiFileData(path.u16string());
        const uint64_t readBytes = BytesReadByThisProcess() - before;
        if (!c.refusal) {
            ASSERT_TRUE(result.data.has_value());
            EXPECT_EQ(result.data->tracks.size(), 1u);
            continue;
        }
        EXPECT_FALSE(result.data.has_value());
        EXPECT_EQ(static_cast<int>(result.error), static_cast<int>(*c.refusal));
        EXPECT_LT(readBytes, uint64_t{1} << 20) << "the file was read";
    }
    // The import says so in either script, and the open score stays.
    fs::resize_file(path, 0);
    miditest::WriteBytesTo(path, good);
    fs::resize_file(path, kMaxMidiFileBytes + 1);
    const auto before = TakeSnapshot(3);
    for (const auto& [language, text] : {std::pair{0, u"无法读取这个MIDI文件"}, std::pair{1, u"無法讀取這個MIDI文件"}}) {
        gLanguage = language;
        boxes.boxes.shown.clear();
        EXPECT_FALSE(ImportMidiFile(path.u16string()));
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, text);
        EXPECT_EQ(TakeSnapshot(3), before);
    }
    gLanguage = 0;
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

namespace notarion {
namespace {

// An imported two-voice tune saved as a score in the build folder (midi_imported.mjp) for a
// person to look at with the pages tool; it must read back.
TEST_F(MidiImportTest, AnImportedScoreSavesAndReadsBack) {
    using miditest::Bytes;
    std::string melody = Bytes({0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x59, 0x02, 0x01, 0x00});
    const int keys[] = {67, 69, 71, 72, 74, 72, 71, 69, 67, 66, 67, 69};
    const int ticks[] = {96, 48, 48, 96, 144, 48, 96, 96, 96, 96, 192, 96};
    for (size_t i = 0; i < std::size(keys); ++i)
        melody += Bytes({0x00, 0x90, keys[i], 80}) + (ticks[i] >= 128 ? Bytes({0x80 | (ticks[i] >> 7), ticks[i] & 0x7F}) : Bytes({ticks[i]})) +
                  Bytes({0x80, keys[i], 0});
    std::string bass;
    for (int i = 0; i < 4; ++i) bass += Bytes({0x00, 0x91, 43 + 2 * i, 70, 0x82, 0x20, 0x81, 43 + 2 * i, 0});
    miditest::TempFolder folder;
    const auto path = folder.path / "tune.mid";
    miditest::WriteBytesTo(path, miditest::Header(1, 2) + miditest::Track(melody + miditest::kEnd) +
                                     miditest::Track(bass + miditest::kEnd));
    ASSERT_TRUE(ImportMidiFile(path.u16string()));
    EXPECT_EQ(gVoiceCount, 2);
    const std::u16string saved = PathText(fs::path(NOTARION_BINARY_TEST_DIR) / "midi_imported.mjp");
    ASSERT_TRUE(WriteScoreFile(saved, 0, ScoreLastLine(), false));
    const auto before = TakeSnapshot(ScoreLastLine());
    ASSERT_TRUE(OpenScoreFile(saved));
    EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before);
}

}  // namespace
}  // namespace notarion
