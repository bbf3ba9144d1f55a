/*
 * Follows MIDI input from raw bytes to a saved port choice: messages are decoded and packed,
 * scripted ones travel from an open port to a handler on a delivery thread, and work posted from
 * there waits until the UI thread runs it. The port choice is written to and read from
 * MidiPort.ini in a throwaway data folder, then matched against a port list. The sequencer tests
 * depend on the machine: one runs where a sequencer is available, the other where it is not, and
 * each skips otherwise.
 */
#include "platform/midi_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ui_thread.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// A temporary per-user data folder for the lifetime of the object.
class TempDataDir {
public:
    // mkdtemp replaces the X's inside tmpl itself, so path can only be taken from it afterwards.
    // The old variable is remembered before it is overwritten.
    TempDataDir() {
        std::string tmpl = (fs::temp_directory_path() / "notarion-midiin-XXXXXX").string();
        EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
        path = tmpl;
        if (const char* v = std::getenv("NOTARION_DATA_DIR")) previous_ = v;
        setenv("NOTARION_DATA_DIR", path.c_str(), 1);
    }
    // An empty previous_ counts as a variable that was not set, so it is removed rather than set
    // to nothing.
    ~TempDataDir() {
        if (previous_.empty()) unsetenv("NOTARION_DATA_DIR");
        else setenv("NOTARION_DATA_DIR", previous_.c_str(), 1);
        // With an error code, a failed removal is ignored; the throwing form would end the program
        // from inside a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;

private:
    std::string previous_;
};

// Binary mode keeps CR LF as stored, so line endings can be compared too. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// For channel messages the high half of the status chooses the kind and the low half is the
// channel, so 0x9F is a press just like 0x90. Velocity decides too: 0x90 with 0 is a release,
// while 1 is still a press.
TEST(MidiInDecoder, EachStatusIsEnteredEchoedOrDropped) {
    struct Case {
        uint8_t status, data1, data2;
        MidiInKind kind;
    } cases[] = {
        {0x90, 60, 100, MidiInKind::kPress},
        {0x9F, 60, 1, MidiInKind::kPress},
        {0x90, 60, 0, MidiInKind::kRelease},    // note-on with velocity 0
        {0x81, 60, 64, MidiInKind::kRelease},   // note-off on channel 2
        {0x80, 60, 0, MidiInKind::kRelease},
        {0xB0, 7, 100, MidiInKind::kEchoOnly},  // controller
        {0xC3, 12, 0, MidiInKind::kEchoOnly},   // program change
        {0xE0, 0, 64, MidiInKind::kEchoOnly},   // pitch bend
        {0xA0, 60, 30, MidiInKind::kEchoOnly},  // key pressure
        {0xD0, 30, 0, MidiInKind::kEchoOnly},   // channel pressure
        {0xF0, 0x7E, 0, MidiInKind::kDropped},  // system exclusive
        {0xF8, 0, 0, MidiInKind::kDropped},     // timing clock
        {0xF9, 0, 0, MidiInKind::kDropped},
        {0xFE, 0, 0, MidiInKind::kDropped},     // active sensing
        {0xFF, 0, 0, MidiInKind::kDropped},
        {0x40, 0, 0, MidiInKind::kDropped},     // no status byte
    };
    for (const auto& c : cases) {
        MidiInMessage m{0, c.status, c.data1, c.data2};
        EXPECT_EQ(DecodeMidiIn(m), c.kind) << "status " << int(c.status) << " velocity " << int(c.data2);
    }
}

// Status is the lowest byte, then data1, then data2: 0x91, 61 and 90 give 0x5A3D91. The time, 5
// here, takes no part.
TEST(MidiInMessage, PacksLikeTheOutput) {
    EXPECT_EQ((MidiInMessage{5, 0x91, 61, 90}.Packed()), 0x91u + 256u * 61u + 65536u * 90u);
}

TEST(ScriptedMidiInput, DeliversInOrderWithTheirTimesOnAThreadOfItsOwn) {
    ScopedScriptedMidiInput scoped;
    std::vector<MidiInMessage> seen;
    std::vector<std::thread::id> threads;
    // These vectors are filled on the delivery thread without a lock and read right after Play, so
    // the test relies on Play returning only when every message has been handled.
    scoped.input.SetHandler([&](const MidiInMessage& m) {
        seen.push_back(m);
        threads.push_back(std::this_thread::get_id());
    });
    // Opening through CurrentMidiInput rather than scoped.input also shows that the scoped object
    // has made its input the current one.
    ASSERT_EQ(CurrentMidiInput().Open(u"Scripted keyboard:Port 0"), kMidiInOk);
    scoped.input.Play({{100, 0x90, 60, 90}, {150, 0x90, 64, 90}, {800, 0x80, 60, 0}});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].time, 100u);
    EXPECT_EQ(seen[1].data1, 64);
    EXPECT_EQ(seen[2].time, 800u);
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, scoped.input.DeliveryThread());
    }
}

// Play is tried after a failed open and again after a close; calls is checked once at the end, so
// a message let through in either state would show.
TEST(ScriptedMidiInput, NothingArrivesWhileClosedOrOnAnUnknownPort) {
    ScopedScriptedMidiInput scoped;
    int calls = 0;
    scoped.input.SetHandler([&](const MidiInMessage&) { ++calls; });
    EXPECT_EQ(scoped.input.Open(u"No such port"), kMidiInNoSuchPort);
    EXPECT_FALSE(scoped.input.IsOpen());
    scoped.input.Play({{0, 0x90, 60, 90}});
    ASSERT_EQ(scoped.input.Open(u"Scripted keyboard:Port 0"), kMidiInOk);
    scoped.input.Close();
    scoped.input.Play({{0, 0x90, 60, 90}});
    EXPECT_EQ(calls, 0);
}

TEST(ScriptedMidiInput, PostedWorkRunsOnTheUiThreadInOrder) {
    ScopedScriptedMidiInput scoped;
    ScopedUiPoster ui;
    std::vector<uint32_t> times;
    std::vector<std::thread::id> threads;
    scoped.input.SetHandler([&](const MidiInMessage& m) {
        // The message is copied into the posted work, which runs after the handler has returned.
        // The vectors can be captured by reference because RunPosted is called while they still
        // exist.
        PostToUiThread([&, m] {
            times.push_back(m.time);
            threads.push_back(std::this_thread::get_id());
        });
    });
    ASSERT_EQ(scoped.input.Open(u"Scripted keyboard:Port 0"), kMidiInOk);
    scoped.input.Play({{10, 0x90, 60, 90}, {20, 0x90, 62, 90}, {30, 0x80, 60, 0}});
    // Nothing has run yet: the messages were delivered, but their work is only queued until
    // RunPosted.
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(ui.poster.RunPosted(), 3);
    EXPECT_EQ(times, (std::vector<uint32_t>{10, 20, 30}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MidiPortIni, KeepsTheLineAndRoundTrips) {
    TempDataDir dir;
    ASSERT_TRUE(SaveMidiPortIni({0, u"MPU-401"}));
    EXPECT_EQ(ReadAll(dir.path / "MidiPort.ini"), "0,\"MPU-401\"\r\n");
    // Saving again replaces the first line instead of adding to it, and the non-ASCII name must
    // survive the round trip.
    ASSERT_TRUE(SaveMidiPortIni({2, u"USB Keyboard:MIDI 1 键盘"}));
    MidiInChoice read;
    ASSERT_TRUE(LoadMidiPortIni(read));
    EXPECT_EQ(read.number, 2);
    EXPECT_EQ(read.name, u"USB Keyboard:MIDI 1 键盘");
    size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside it";
}

TEST(MidiPortIni, AMissingOrMalformedFileKeepsTheChoice) {
    TempDataDir dir;
    // The starting values differ from what a reset would give, so a load that fails after touching
    // the choice would be caught.
    MidiInChoice choice{3, u"Kept"};
    EXPECT_FALSE(LoadMidiPortIni(choice));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(dir.path / "MidiPort.ini") << "not a number";
    EXPECT_FALSE(LoadMidiPortIni(choice));
    EXPECT_EQ(choice.number, 3);
    EXPECT_EQ(choice.name, u"Kept");
}

TEST(MidiPortIni, AFailedSaveKeepsTheOldFile) {
    TempDataDir dir;
    ASSERT_TRUE(SaveMidiPortIni({0, u"Old"}));
    // Without write permission on the folder no file can be created or renamed in it, although the
    // existing file could still be opened for writing. The old line must survive that failure.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    const bool canStillWrite = std::ofstream(dir.path / "probe").good();  // root ignores modes
    const bool saved = SaveMidiPortIni({1, u"New"});
    // Permissions come back before the skip or any check, so the folder can be emptied and removed
    // however the test ends.
    fs::permissions(dir.path, fs::perms::owner_all);
    if (canStillWrite) GTEST_SKIP() << "the folder cannot be made read-only for this user";
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(dir.path / "MidiPort.ini"), "0,\"Old\"\r\n");
}

// A kept name is decisive: Gone:0 gives -1 even though its number 1 is a valid index. Only an
// empty name falls back to the number, which must lie within the list, here 0 to 2, so 3 gives -1.
TEST(MidiInChoice, TheNameWinsOverTheNumberWhenThePortsChanged) {
    const std::vector<std::u16string> ports{u"A:0", u"B:0", u"C:0"};
    struct Case {
        MidiInChoice choice;
        int32_t expected;
    } cases[] = {
        {{0, u"C:0"}, 2},    // moved in the list: found by name
        {{1, u"B:0"}, 1},
        {{1, u"Gone:0"}, -1},  // unplugged: not another device by its old number
        {{1, u""}, 1},       // no name kept: the number
        {{3, u""}, -1},
        {{256, u""}, -1},    // none chosen
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveMidiInChoice(c.choice, ports), c.expected);
}

TEST(AlsaSeqMidiInput, ListsAndRejectsAnUnknownPort) {
    if (!AlsaSeqMidiInput::Available()) GTEST_SKIP() << "no ALSA sequencer device on this machine";
    AlsaSeqMidiInput input;
    // Each listed name must contain a colon, the same client:port form that Open is given below.
    for (const auto& name : input.ListInputs()) EXPECT_NE(name.find(u':'), std::u16string::npos);
    EXPECT_EQ(input.Open(u"No such client:No such port"), kMidiInNoSuchPort);
    EXPECT_FALSE(input.IsOpen());
}

TEST(AlsaSeqMidiInput, WithoutTheSequencerNothingIsListedOrOpened) {
    if (AlsaSeqMidiInput::Available()) GTEST_SKIP() << "the sequencer exists here";
    AlsaSeqMidiInput input;
    EXPECT_TRUE(input.ListInputs().empty());
    EXPECT_EQ(input.Open(u"Any:0"), kMidiInNoSequencer);
}

}  // namespace
}  // namespace notarion
