#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "keyboard/jukebox.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/midi_file_player.h"
#include "platform/midi_out.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> Commands(const RecordingMidiFilePlayer& p) {
    std::vector<std::u16string> out;
    for (const auto& c : p.calls)
        if (c != u"mode") out.push_back(c);
    return out;
}

class JukeboxPlaybackTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gSettingsFloats[kSettingStartupDone] = 1;
    }
    JukeboxModel& ListFolder(const fs::path& folder, std::initializer_list<const char*> names) {
        fs::create_directories(folder);
        for (const char* n : names) std::ofstream(folder / n) << "x";
        JukeboxModel& m = Form2();
        m.dir1 = folder.u16string();
        m.Form_Load();
        return m;
    }
    std::u16string Open(const fs::path& p) { return u"open " + p.u16string(); }

    ScopedRecordingMidiFilePlayers players;
};

TEST_F(JukeboxPlaybackTest, LoopModePlaysThreeSongsInOrderAndStartsAgain) {
    const fs::path f = dataDir.Path() / "songs";
    JukeboxModel& m = ListFolder(f, {"a.mid", "b.mid", "c.mid"});
    m.SSCommand5_Click();
    EXPECT_EQ(m.loopLook, 1);
    EXPECT_EQ(Commands(players.song), (std::vector<std::u16string>{u"close"}));
    for (int song = 0; song < 4; ++song) {
        m.Timer1_Timer();  // nothing plays: the song at the marker starts
        m.Timer1_Timer();  // playing: nothing more
        players.list.playing = false;  // the song ends
    }
    const std::vector<std::u16string> expected{
        Open(f / "a.mid"), u"play", u"stop", u"close", Open(f / "b.mid"), u"play", u"stop", u"close",
        Open(f / "c.mid"), u"play", u"stop", u"close", Open(f / "a.mid"), u"play"};
    EXPECT_EQ(Commands(players.list), expected);
    // Every poll asks for the mode: once for the figures, once more in loop mode.
    EXPECT_EQ(std::count(players.list.calls.begin(), players.list.calls.end(), u"mode"), 16);
    EXPECT_TRUE(m.mnusounds[0].underlined);
    EXPECT_FALSE(m.mnusounds[2].underlined);
}

TEST_F(JukeboxPlaybackTest, AClickInLoopModeStopsAtOnceAndTheClickedSongStartsAtTheNextPoll) {
    const fs::path f = dataDir.Path() / "my songs";  // a blank in the path plays like any other
    JukeboxModel& m = ListFolder(f, {"a.mid", "b.mid", "c.mid"});
    m.SSCommand5_Click();
    m.Timer1_Timer();
    players.list.calls.clear();
    m.SongClick(2);
    EXPECT_EQ(Commands(players.list), (std::vector<std::u16string>{u"stop", u"close"}));
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxListOpen], 0.0f);
    m.Timer1_Timer();
    EXPECT_EQ(Commands(players.list), (std::vector<std::u16string>{u"stop", u"close", Open(f / "c.mid"), u"play"}));
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_TRUE(m.mnusounds[2].underlined);
}

TEST_F(JukeboxPlaybackTest, TheLoopToggleClosesTheListSongOnlyWhenOpen) {
    JukeboxModel& m = ListFolder(dataDir.Path() / "s", {"a.mid"});
    m.SSCommand5_Click();
    m.SSCommand5_Click();
    EXPECT_EQ(Commands(players.list), std::vector<std::u16string>{});
    EXPECT_EQ(m.loopLook, 2);
    m.SSCommand5_Click();
    m.Timer1_Timer();
    m.SSCommand5_Click();
    EXPECT_EQ(gJukeboxLoop, 0);
    const auto list = Commands(players.list);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(std::vector<std::u16string>(list.end() - 2, list.end()), (std::vector<std::u16string>{u"stop", u"close"}));
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxListOpen], 0.0f);
}

TEST_F(JukeboxPlaybackTest, TheMarkerCrossesAPageEnd) {
    const fs::path f = dataDir.Path() / "many";
    fs::create_directories(f);
    for (int i = 0; i < 60; ++i) std::ofstream(f / ("s" + std::to_string(100 + i) + ".mid")) << "x";
    JukeboxModel& m = ListFolder(f, {});
    m.SongClick(49);
    EXPECT_TRUE(m.mnusounds[49].underlined);
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxMarker], 49.0f) << "right after a start the marker stays";
    m.SSCommand3_Click();
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxMarker], 0.0f);
    EXPECT_EQ(m.mnusounds[0].tag, u"50");
    EXPECT_TRUE(m.mnusounds[0].underlined);
    EXPECT_FALSE(m.mnusounds[49].underlined);
    m.SSCommand3_Click();
    EXPECT_TRUE(m.mnusounds[1].underlined);
}

TEST_F(JukeboxPlaybackTest, OneSongAtATimeWithTheFileInTheCaption) {
    const fs::path f = dataDir.Path() / "s";
    JukeboxModel& m = ListFolder(f, {"a.mid", "b.mid"});
    m.SongClick(0);
    m.SongClick(1);
    EXPECT_EQ(Commands(players.song),
              (std::vector<std::u16string>{u"close", Open(f / "a.mid"), u"play", u"close", Open(f / "b.mid"), u"play"}));
    EXPECT_EQ(m.caption, u"快乐点歌台 - " + (f / "b.mid").u16string());
    m.SongClick(5);  // no caption: nothing
    EXPECT_EQ(Commands(players.song).size(), 6u);
}

TEST_F(JukeboxPlaybackTest, AFailedSongShowsItsErrorAndKeepsTheJukeboxInFront) {
    int mainShown = 0;
    static int* counter = nullptr;
    counter = &mainShown;
    gJukeboxHost.showMainWindow = [] { ++*counter; };
    JukeboxModel& m = ListFolder(dataDir.Path() / "s", {"a.mid"});
    players.song.openResult = kMidiPlayerBadFile;
    m.SongClick(0);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, u"Invalid filename.");
    EXPECT_EQ(boxes.boxes.shown[0].title, u"");
    EXPECT_EQ(mainShown, 0);
    players.song.openResult = kMidiPlayerOk;
    players.song.playResult = -7;
    m.SongClick(0);
    EXPECT_EQ(boxes.boxes.shown.back().text, u"Unknown error (-7).");
    gJukeboxHost = {};
}

TEST_F(JukeboxPlaybackTest, ErrorTexts) {
    const std::pair<int32_t, std::u16string> cases[] = {
        {kMidiPlayerNoDriver, u"Error load media device driver."},
        {kMidiPlayerNotOpen, u"The device is not open or is not known."},
        {kMidiPlayerBadDevice, u"Invalid device id."},
        {kMidiPlayerBadFile, u"Invalid filename."},
        {kMidiPlayerNoAction, u"Action not available for this device."},
        {263, u"Unknown error ( 263)."},
        {0, u"Unknown error ( 0)."},
        {-12, u"Unknown error (-12)."},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(MciErrorText(n), text) << n;
}

TEST_F(JukeboxPlaybackTest, ClosingStopsBothPlayersAndGivesTheOutputBack) {
    static int opened = 0, shown = 0;
    opened = shown = 0;
    gJukeboxHost.openMidiOut = [] { ++opened; };
    gJukeboxHost.showMainWindow = [] { ++shown; };
    JukeboxModel& m = ListFolder(dataDir.Path() / "s", {"a.mid"});
    m.SSCommand5_Click();
    m.Timer1_Timer();
    m.QueryUnload();
    EXPECT_EQ(Commands(players.list).back(), u"close");
    EXPECT_EQ(players.song.calls.back(), u"stop");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gJukeboxLoop, 0);
    // Before the start-up has finished, closing does nothing else.
    gSettingsFloats[kSettingStartupDone] = 0;
    m.QueryUnload();
    EXPECT_EQ(opened, 1);
    gJukeboxHost = {};
}

// Records the note-ons it is sent, and counts them where another thread can read the count
// while the player is still sending.
class CountingBackend : public RecordingMidiBackend {
public:
    bool Send(std::span<const uint8_t> bytes) override {
        if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0) ++noteOns;
        return RecordingMidiBackend::Send(bytes);
    }
    std::atomic<int> noteOns = 0;
};

// Measures how late the machine runs a thread: a thread of its own sleeps 1 ms at a time and
// keeps the largest overshoot. The player's thread and the polls meet the same scheduler.
class LatenessProbe {
public:
    LatenessProbe()
        : thread_([this] {
              while (!stop_) {
                  const auto before = std::chrono::steady_clock::now();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  Note(std::chrono::steady_clock::now() - before - std::chrono::milliseconds(1));
              }
          }) {}
    ~LatenessProbe() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void Note(std::chrono::steady_clock::duration late) {
        const auto ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(late).count());
        int seen = maxLateMs_.load();
        while (ms > seen && !maxLateMs_.compare_exchange_weak(seen, ms)) {}
    }
    int MaxLateMs() const { return maxLateMs_; }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<int> maxLateMs_ = 0;
    std::thread thread_;
};

// The real player: FluidSynth's file player sends the fixture's notes to a recording output
// on time, and the first poll that finds the song's player finished starts the next song at once.
// The next song is timed from that poll, not from the first song's last note: when the player
// reports its end is the player's own thread against the machine's scheduler, and one poll late
// is 500 ms. The note timing is that thread too, so every run measures how late the machine ran
// its threads meanwhile. A run that misses the timing or the second song is a failure when the
// machine was on time; when it was measurably late the run is tried again (at most five runs), and
// a late run goes on polling until the second song sounds (at most 6 s). The keys, their order and
// the second song starting after the first one's end and from the poll that saw it are checked in
// every run; only when every run was late is the timing left unjudged (the test is skipped).
TEST_F(JukeboxPlaybackTest, TheFluidSynthPlayerPlaysTheFileOnTimeAndTheLoopGoesOn) {
    SetClock(nullptr);  // real time
    const fs::path f = dataDir.Path() / "real songs";
    fs::create_directories(f);
    for (const char* n : {"one.mid", "two.mid"}) fs::copy_file(fs::path(NOTARION_TEST_DIR) / "fixtures/three_notes.mid", f / n);
    std::ofstream(f / "zz.mid") << "no midi";
    // A thread held up longer than this is a late machine: the note gaps allow 20 ms.
    constexpr int kLateMs = 10;
    constexpr int kRuns = 5;
    std::string late;
    int machineLateMs = 0;
    int run = 0;
    for (; run < kRuns; ++run) {
        auto backend = std::make_shared<CountingBackend>();
        MidiOut out;
        out.AddBackend(backend);
        out.Open({});
        SetMidiOut(&out);
        FluidSynthFilePlayer list(&out), song(&out);
        SetMidiFilePlayers(&list, &song);
        JukeboxModel& m = Form2();
        m.dir1 = f.u16string();
        m.Form_Load();
        LatenessProbe probe;
        m.SSCommand5_Click();
        // The time of the first poll that found the first song's player no longer playing (the
        // first poll starts the first song).
        bool firstSongStarted = false;
        std::optional<uint32_t> endSeenAt;
        const auto start = std::chrono::steady_clock::now();
        const auto goOn = [&] {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed < std::chrono::milliseconds(1300)) return true;
            return probe.MaxLateMs() > kLateMs && backend->noteOns < 4 && elapsed < std::chrono::seconds(6);
        };
        while (goOn()) {
            if (firstSongStarted && !endSeenAt && list.Mode() != MidiPlayerMode::Playing) endSeenAt = TimeGetTime();
            m.Timer1_Timer();
            if (list.Mode() == MidiPlayerMode::Playing) firstSongStarted = true;
            const auto before = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            probe.Note(std::chrono::steady_clock::now() - before - std::chrono::milliseconds(500));
        }
        SetMidiFilePlayers(&players.list, &players.song);
        list.Close();
        m.QueryUnload();
        probe.Stop();
        SetMidiOut(nullptr);
        machineLateMs = probe.MaxLateMs();
        std::vector<std::pair<uint32_t, int>> ons;
        uint32_t lastOffOfFirst = 0;
        for (const auto& msg : backend->messages) {
            if (msg.bytes.size() != 3) continue;
            if ((msg.bytes[0] & 0xF0) == 0x90 && msg.bytes[2] > 0) ons.push_back({msg.time, msg.bytes[1]});
            if ((msg.bytes[0] & 0xF0) == 0x80 && ons.size() <= 3) lastOffOfFirst = msg.time;
        }
        const int keys[] = {60, 62, 64, 60};
        for (size_t i = 0; i < std::min<size_t>(4, ons.size()); ++i) ASSERT_EQ(ons[i].second, keys[i]) << i;
        const bool machineLate = machineLateMs > kLateMs;
        const bool lastRun = run == kRuns - 1;
        late = " the machine ran a thread up to " + std::to_string(machineLateMs) + " ms late;";
        // A loaded machine can hold the first song's end past the window's last poll, and so the
        // second song: on a late machine that is tried again.
        if ((ons.size() < 4u || !endSeenAt) && machineLate && !lastRun) continue;
        ASSERT_GE(ons.size(), 4u) << "the first song and the start of the second;" << late;
        ASSERT_TRUE(endSeenAt) << "no poll found the first song finished;" << late;
        // The second song starts after the first one's end, and from the poll that saw it.
        EXPECT_GT(ons[3].first, lastOffOfFirst);
        EXPECT_GE(ons[3].first, *endSeenAt);
        std::string missed;
        for (size_t i = 1; i < 3; ++i) {
            const int gap = static_cast<int>(ons[i].first - ons[i - 1].first);
            if (gap < 105 || gap > 145) missed += " note " + std::to_string(i) + " after " + std::to_string(gap) + " ms;";
        }
        if (ons[3].first - *endSeenAt > 250u) missed += " the next song " + std::to_string(ons[3].first - *endSeenAt) + " ms after the poll that found the first one finished;";
        if (missed.empty()) {
            late.clear();
            break;
        }
        late = missed + late;
        if (!machineLate) break;  // on time: the timing is the program's
    }
    SetClock(&clock.clock);
    RecordProperty("runs", std::min(run + 1, kRuns));
    RecordProperty("machine_late_ms", machineLateMs);
    if (!late.empty() && machineLateMs > kLateMs)
        GTEST_SKIP() << "the machine was late in every run, the timing is not judged:" << late;
    EXPECT_TRUE(late.empty()) << "notes 125 ms apart within 20 ms, next song within 250 ms of the poll:" << late;
}

}  // namespace
}  // namespace notarion
