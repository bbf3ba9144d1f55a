// A measure-repeat sign on the real main window. The fixtures in tests/files/measure_repeat hold
// numbered scores in 4/4 at tempo 100 of one system: one_voice.mjp is do | re | (measure-repeat
// sign) | fa in whole notes; two_voices.mjp adds a second voice of quarter notes, mi | fa | sol |
// la, four to a measure, so that it has notes where the first voice has the sign. Opened through
// the open command, each exports through the export's save and plays (the event queues a play
// run builds) with re heard twice and fa one measure after it: the sign's measure lasts as long
// as the measure it repeats, and both voices end together.
// repeats.mjp, do |: re | mi :| fa, saved after an earlier run (its line head holds the row-start
// mark every run writes there), shows that playing and exporting leave what a save writes as it
// was: the repeat marks keep the link attributes they were read with (0, as entered); the links
// are compiled for each run into its records, not written into the score.
#include <QApplication>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

using abc_notes::SoundingNote;
using abc_notes::VoiceNotes;

constexpr int64_t kBeat = 96;  // ticks of a beat in the export
constexpr int64_t kMeasure = 4 * kBeat;

fs::path Fixture(const char* name) {
    return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "measure_repeat" / name);
}

// What a score sounds like: each voice's notes (key, start, length), and where each voice ends.
struct Sounded {
    VoiceNotes notes;
    std::vector<int64_t> ends;
};

struct FixtureCase {
    const char* file;
    VoiceNotes notes;
    std::vector<int64_t> ends;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

// The keys of do, re, mi, fa, sol and la in 1=C.
constexpr int kDoKey = 60, kReKey = 62, kMiKey = 64, kFaKey = 65, kSolKey = 67, kLaKey = 69;

std::vector<SoundingNote> QuartersOf(int key, int64_t measureStart) {
    std::vector<SoundingNote> out;
    for (int64_t k = 0; k < 4; ++k) out.emplace_back(key, measureStart + k * kBeat, kBeat);
    return out;
}

class MeasureRepeatWindowTest : public ScoreFolderWindowTest {
protected:
    MeasureRepeatWindowTest() : ScoreFolderWindowTest("measure_repeat") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        savedCompile = CompilePerformanceOrder;
        CompilePerformanceOrder = &CompilePlayOrder;  // as the program installs it
        SettleEventLoop();
    }
    void TearDown() override {
        ResetPlaybackQueues();
        CompilePerformanceOrder = savedCompile;
        ScoreFolderWindowTest::TearDown();
    }

    // Opens a copy of a fixture through the open command and lets the window draw it.
    void Open(const char* name) {
        const fs::path file = folder / name;
        fs::copy_file(Fixture(name), file, fs::copy_options::overwrite_existing);
        SCOPED_TRACE(file.string());
        boxes.boxes.shown.clear();
        boxes.boxes.defaultAnswer = kAnswerNo;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        for (const auto& box : boxes.boxes.shown)
            ADD_FAILURE() << "a box on opening: " << QString::fromStdU16String(box.text).toStdString();
    }
    // Saves the score under a new name through "另存为".
    void SaveAs(const fs::path& file) {
        MenuSaveAs(file);
        ASSERT_TRUE(fs::exists(file)) << file;
    }

    // The open score as its MIDI export sounds it, through the export's save.
    Sounded Exported(const char* name) {
        Sounded out;
        out.notes = ExportedVoiceNotes(name);
        out.ends = abc_notes::VoiceEndsOfMidiFile(folder / name, gVoiceCount);
        return out;
    }

    // The open score as a play run would sound it: compiled as the play command compiles it and
    // walked into the event queues of a fresh run.
    static Sounded Played() {
        Sounded out;
        out.notes = abc_notes::PlayedVoiceNotes();
        out.ends = abc_notes::QueuedVoiceEnds();
        return out;
    }

    void (*savedCompile)(int32_t) = nullptr;
};

class MeasureRepeatFixtureTest : public MeasureRepeatWindowTest,
                                 public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(MeasureRepeatFixtureTest, TheSignPlaysItsMeasureOnceAndTheVoicesEndTogether) {
    const FixtureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.file));
    Shoot(*form_, (std::string("measure_repeat_") + c.file).c_str());
    const Sounded exported = Exported("export.mid");
    EXPECT_EQ(exported.notes, c.notes) << "export";
    EXPECT_EQ(exported.ends, c.ends) << "export";
    const Sounded played = Played();
    EXPECT_EQ(played.notes, c.notes) << "playback";
    EXPECT_EQ(played.ends, c.ends) << "playback";
}

std::vector<SoundingNote> SecondVoice() {
    std::vector<SoundingNote> out;
    int64_t at = 0;
    for (int key : {kMiKey, kFaKey, kSolKey, kLaKey}) {
        for (const SoundingNote& n : QuartersOf(key, at)) out.push_back(n);
        at += kMeasure;
    }
    return out;
}

// Whole notes: do | re | re (the sign) | fa.
const std::vector<SoundingNote> kFirstVoice = {
    {kDoKey, 0, kMeasure}, {kReKey, kMeasure, kMeasure}, {kReKey, 2 * kMeasure, kMeasure}, {kFaKey, 3 * kMeasure, kMeasure}};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MeasureRepeatFixtureTest,
    ::testing::Values(FixtureCase{"one_voice.mjp", {kFirstVoice}, {4 * kMeasure}},
                      FixtureCase{"two_voices.mjp", {kFirstVoice, SecondVoice()}, {4 * kMeasure, 4 * kMeasure}}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(MeasureRepeatWindowTest, PlayingAndExportingLeaveWhatASaveWritesAsItWas) {
    ASSERT_NO_FATAL_FAILURE(Open("repeats.mjp"));
    ASSERT_NO_FATAL_FAILURE(SaveAs(folder / "before.mjp"));
    const Sounded exported = Exported("repeats.mid");
    // The repeat was followed: re and mi twice, from the links the compile made.
    EXPECT_EQ(exported.notes, (VoiceNotes{{{kDoKey, 0, kMeasure},
                                           {kReKey, kMeasure, kMeasure},
                                           {kMiKey, 2 * kMeasure, kMeasure},
                                           {kReKey, 3 * kMeasure, kMeasure},
                                           {kMiKey, 4 * kMeasure, kMeasure},
                                           {kFaKey, 5 * kMeasure, kMeasure}}}));
    const Sounded played = Played();
    EXPECT_EQ(played.notes, exported.notes);
    EXPECT_EQ(played.ends, exported.ends);
    ASSERT_NO_FATAL_FAILURE(SaveAs(folder / "after.mjp"));
    EXPECT_EQ(FileBytes(folder / "after.mjp"), FileBytes(folder / "before.mjp"))
        << "a save after playing and exporting writes what a save before them wrote";
}

}  // namespace
}  // namespace notarion
