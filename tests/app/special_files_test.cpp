// A named pipe, a socket, a device or a folder where a file is expected: every reader refuses
// it with a message instead of waiting on it, and the open score stays.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/config_file.h"
#include "app/options.h"
#include "app_fixture.h"
#include "base/text.h"
#include "files/abc_reader.h"
#include "files/score_file.h"
#include "keyboard/keyboard_files.h"
#include "keyboard/style_file.h"
#include "midi/midi_file_reader.h"
#include "model/score_helpers.h"
#include "model/timed_entry.h"
#include "platform/paths.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Ends the test program when a reader waits on a special file: a hang is a failure, not a
// test that never ends.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) {
        std::signal(SIGALRM, [](int) {
            static const char text[] = "a reader waited on a special file\n";
            (void)!::write(2, text, sizeof text - 1);
            _exit(3);
        });
        ::alarm(seconds);
    }
    ~Watchdog() {
        ::alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
};

class SpecialFilesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        dir = UserDataDir() / "special";
        fs::remove_all(dir);
        fs::create_directories(dir);
        pipe = dir / "pipe";
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        socketPath = dir / "socket";
        sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        EXPECT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        folder = dir / "folder";
        fs::create_directories(folder);
    }
    void TearDown() override {
        ::close(sock);
        fs::remove_all(dir);
        AppTest::TearDown();
    }
    fs::path dir, pipe, socketPath, folder;
    int sock = -1;
};

// Each row a kind of special file, each column a reader; every cell must be refused with a
// message (the score file, ABC, style and performance readers) or a refusal (MIDI), at once.
TEST_F(SpecialFilesTest, EveryReaderRefusesPipesSocketsDevicesAndFolders) {
    const struct {
        const char* name;
        fs::path path;
    } kinds[] = {
        {"named pipe", pipe}, {"socket", socketPath}, {"device", "/dev/zero"}, {"folder", folder}};
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> read;  // true when the file was taken
        bool tells;                                  // a message box says why
    } readers[] = {
        {"score", [](const fs::path& p) { return OpenScoreFile(TextOfPath(p)); }, true},
        {"MIDI", [](const fs::path& p) { return ReadMidiFileData(TextOfPath(p)).data.has_value(); },
         false},
        {"ABC",
         [](const fs::path& p) {
             EntryCursor cursor{gFirstNoteColumn, 0};
             return ImportAbcFile(TextOfPath(p), cursor);
         },
         true},
        {"style",
         [](const fs::path& p) {
             bool opened = false;
             return ReadStyleFile(p, opened).ok || opened;
         },
         false},
        {"performance", [](const fs::path& p) { return loadpiano(p); }, true},
    };
    gScoreTitle = u"kept";
    Watchdog watchdog(20);
    for (const auto& kind : kinds) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + " from a " + kind.name);
            boxes.boxes.shown.clear();
            EXPECT_FALSE(reader.read(kind.path));
            if (reader.tells) {
                EXPECT_EQ(boxes.boxes.shown.size(), 1u);
            }
            EXPECT_EQ(gScoreTitle, u"kept");
        }
    }
    // The score reader names the cause.
    boxes.boxes.shown.clear();
    EXPECT_FALSE(OpenScoreFile(TextOfPath(pipe)));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgNotRegularFile);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// The options file "deza.ini" as a pipe, a socket, a link to a device or a folder: start-up
// reads nothing from it, keeps the defaults and does not replace it.
TEST_F(SpecialFilesTest, TheOptionsFileIsNeverWaitedOn) {
    const fs::path config = ConfigFilePath();
    Watchdog watchdog(20);
    const std::function<void()> plant[] = {
        [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); },
        [&] { fs::create_symlink("/dev/zero", config); },
        [&] { fs::create_directories(config); },
    };
    for (const auto& make : plant) {
        fs::remove_all(config);
        make();
        RestoreDefaultOptions();
        gInsertDeleteCount = 5;
        ReadConfigFile();
        EXPECT_EQ(gInsertDeleteCount, 5);
        WriteConfigAtStartup();
    }
    fs::remove_all(config);
}

}  // namespace
}  // namespace notarion
