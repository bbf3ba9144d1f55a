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

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kBeat = 96;         // ticks of a beat in the export
constexpr int64_t kMeasure = 4 * kBeat;
constexpr double kMsPerBeat = 600;    // tempo 100

fs::path Fixture(const char* name) {
    return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "measure_repeat" / name);
}

// A note as heard: track (voice), start tick, key.
using Heard = std::tuple<int, int64_t, int>;

// What a score sounds like: its notes, and the tick at which each voice ends.
struct Sounded {
    std::vector<Heard> notes;
    std::map<int, int64_t> ends;
};

struct FixtureCase {
    const char* file;
    std::vector<Heard> notes;
    std::map<int, int64_t> ends;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

// The keys of do, re, mi, fa, sol and la in 1=C.
constexpr int kDoKey = 60, kReKey = 62, kMiKey = 64, kFaKey = 65, kSolKey = 67, kLaKey = 69;

std::vector<Heard> QuartersOf(int track, int key, int64_t measureStart) {
    std::vector<Heard> out;
    for (int64_t k = 0; k < 4; ++k) out.emplace_back(track, measureStart + k * kBeat, key);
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
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        const MidiReadResult read = ReadMidiFileData(file.u16string());
        Sounded out;
        if (!read.data) {
            ADD_FAILURE() << "the export cannot be read back";
            return out;
        }
        for (size_t t = 1; t < read.data->tracks.size(); ++t) {
            const auto& events = read.data->tracks[t].events;
            for (const auto& e : events)
                if (e.类别 == 1) out.notes.emplace_back(static_cast<int>(t), e.tick, e.音高);
            if (!events.empty()) out.ends[static_cast<int>(t)] = events.back().tick;
        }
        std::sort(out.notes.begin(), out.notes.end());
        return out;
    }

    // The open score as a play run would sound it: compiled as the play command compiles it and
    // walked into the event queues of a fresh run; times in export ticks.
    static Sounded Played() {
        CompilePerformanceOrder(0);
        PrepareFreshRun();
        Sounded out;
        for (int v = 1; v <= gVoiceCount; ++v) {
            double ms = 0;
            for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v)].events) {
                const auto tick = static_cast<int64_t>(ms / kMsPerBeat * kBeat + 0.5);
                for (int32_t on : e.noteOns)
                    if ((on >> 16) > 0) out.notes.emplace_back(v, tick, (on >> 8) & 0x7F);
                ms += e.length;
            }
            out.ends[v] = static_cast<int64_t>(ms / kMsPerBeat * kBeat + 0.5);
        }
        std::sort(out.notes.begin(), out.notes.end());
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

std::vector<Heard> SecondVoice() {
    std::vector<Heard> out;
    int64_t at = 0;
    for (int key : {kMiKey, kFaKey, kSolKey, kLaKey}) {
        for (const Heard& h : QuartersOf(2, key, at)) out.push_back(h);
        at += kMeasure;
    }
    return out;
}

std::vector<Heard> Sorted(std::vector<Heard> v) {
    std::sort(v.begin(), v.end());
    return v;
}

const std::vector<Heard> kFirstVoice = {
    {1, 0, kDoKey}, {1, kMeasure, kReKey}, {1, 2 * kMeasure, kReKey}, {1, 3 * kMeasure, kFaKey}};

std::vector<Heard> BothVoices() {
    std::vector<Heard> out = kFirstVoice;
    for (const Heard& h : SecondVoice()) out.push_back(h);
    return Sorted(out);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MeasureRepeatFixtureTest,
    ::testing::Values(FixtureCase{"one_voice.mjp", kFirstVoice, {{1, 4 * kMeasure}}},
                      FixtureCase{"two_voices.mjp", BothVoices(), {{1, 4 * kMeasure}, {2, 4 * kMeasure}}}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(MeasureRepeatWindowTest, PlayingAndExportingLeaveWhatASaveWritesAsItWas) {
    ASSERT_NO_FATAL_FAILURE(Open("repeats.mjp"));
    ASSERT_NO_FATAL_FAILURE(SaveAs(folder / "before.mjp"));
    const Sounded exported = Exported("repeats.mid");
    // The repeat was followed: re and mi twice, from the links the compile made.
    EXPECT_EQ(exported.notes, Sorted({{1, 0, kDoKey}, {1, kMeasure, kReKey}, {1, 2 * kMeasure, kMiKey},
                                      {1, 3 * kMeasure, kReKey}, {1, 4 * kMeasure, kMiKey},
                                      {1, 5 * kMeasure, kFaKey}}));
    EXPECT_EQ(Played().notes, exported.notes);
    ASSERT_NO_FATAL_FAILURE(SaveAs(folder / "after.mjp"));
    EXPECT_EQ(FileBytes(folder / "after.mjp"), FileBytes(folder / "before.mjp"))
        << "a save after playing and exporting writes what a save before them wrote";
}

}  // namespace
}  // namespace notarion
