// Replacing a file whole: what the user had (links, permission bits, owner) stays, the old file
// survives every failure, and the failure says why.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

std::string ContentsOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

int TempFilesIn(const fs::path& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().starts_with(kSaveTempPrefix) ? 1 : 0;
    return n;
}

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = UserDataDir() / "file-save";
        fs::remove_all(root);
        fs::create_directories(root / "here");
        fs::create_directories(root / "other");
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(root / "here", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    fs::path root;
};

// Each row: how the name to save is set up, and where the bytes must land.
TEST_F(FileSaveTest, LinksAreFollowedAndModesKept) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& here, const fs::path& other)> make;
        const char* saved;    // the name saved to, in "here"
        const char* lands;    // the file that must hold the new bytes, relative to root
        mode_t mode;          // its permission bits afterwards
    };
    const Case cases[] = {
        {"plain 0644", [](auto& h, auto&) { Put(h / "a", "old"); fs::permissions(h / "a", fs::perms(0644)); },
         "a", "here/a", 0644},
        {"plain 0600", [](auto& h, auto&) { Put(h / "a", "old"); fs::permissions(h / "a", fs::perms(0600)); },
         "a", "here/a", 0600},
        {"plain 0664", [](auto& h, auto&) { Put(h / "a", "old"); fs::permissions(h / "a", fs::perms(0664)); },
         "a", "here/a", 0664},
        {"plain 0755", [](auto& h, auto&) { Put(h / "a", "old"); fs::permissions(h / "a", fs::perms(0755)); },
         "a", "here/a", 0755},
        {"new file", [](auto&, auto&) {}, "a", "here/a", 0644},
        {"absolute link",
         [](auto& h, auto& o) {
             Put(o / "t", "old");
             fs::permissions(o / "t", fs::perms(0640));
             fs::create_symlink(o / "t", h / "a");
         },
         "a", "other/t", 0640},
        {"relative link",
         [](auto& h, auto& o) {
             Put(o / "t", "old");
             fs::permissions(o / "t", fs::perms(0600));
             fs::create_symlink("../other/t", h / "a");
         },
         "a", "other/t", 0600},
        {"chain of links",
         [](auto& h, auto& o) {
             Put(o / "t", "old");
             fs::create_symlink("t", o / "middle");
             fs::create_symlink(o / "middle", h / "a");
         },
         "a", "other/t", 0644},
        {"dangling link", [](auto& h, auto& o) { fs::create_symlink(o / "t", h / "a"); }, "a",
         "other/t", 0644},
    };
    for (const Case& c : cases) {
        SetUp();
        const fs::path here = root / "here", other = root / "other";
        c.make(here, other);
        const bool wasLink = fs::is_symlink(here / c.saved);
        const fs::path linkTarget = wasLink ? fs::read_symlink(here / c.saved) : fs::path();
        ASSERT_EQ(SaveFileAtomically(here / c.saved, "new bytes"), SaveProblem::None) << c.name;
        EXPECT_EQ(ContentsOf(root / c.lands), "new bytes") << c.name;
        EXPECT_EQ(ModeOf(root / c.lands), c.mode) << c.name;
        EXPECT_EQ(fs::is_symlink(here / c.saved), wasLink) << c.name;
        if (wasLink) {
            EXPECT_EQ(fs::read_symlink(here / c.saved), linkTarget) << c.name;
        }
        EXPECT_EQ(TempFilesIn(here) + TempFilesIn(other), 0) << c.name;
    }
}

TEST_F(FileSaveTest, OwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
    if (geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
    const fs::path file = root / "here" / "owned";
    Put(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
    fs::permissions(file, fs::perms(0640));
    ASSERT_EQ(SaveFileAtomically(file, "new"), SaveProblem::None);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileSaveTest, NameAtTheLengthLimitCanBeSaved) {
    const fs::path longest = root / "here" / std::string(NAME_MAX, 'n');
    Put(longest, "old");
    EXPECT_EQ(SaveFileAtomically(longest, "new"), SaveProblem::None);
    EXPECT_EQ(ContentsOf(longest), "new");
    const fs::path tooLong = root / "here" / std::string(NAME_MAX + 1, 'n');
    EXPECT_EQ(SaveFileAtomically(tooLong, "new"), SaveProblem::NameTooLong);
    EXPECT_EQ(TempFilesIn(root / "here"), 0);
}

// A process id that belongs to no process: a child that has ended and been reaped.
pid_t GonePid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

void MakeOld(const fs::path& p) {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::string TempName(pid_t pid, const char* random) {
    return std::string(kSaveTempPrefix) + std::to_string(pid) + "-" + random;
}

// A save removes a leftover only when it is provably one of its own killed saves; a user's
// file with the same beginning, another process's save in progress, a recent leftover and a
// pipe of that name are all left as they are (and the pipe does not stop the save).
TEST_F(FileSaveTest, ASaveRemovesOnlyLeftoversOfKilledSaves) {
    const fs::path here = root / "here";
    const pid_t gone = GonePid();
    // A second process that is saving: alive, its temporary file old and not locked.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = fork();
    if (other == 0) {
        ::close(ready[1]);
        char c;
        (void)::read(ready[0], &c, 1);  // until the parent closes its end
        _exit(0);
    }
    ::close(ready[0]);
    const fs::path leftover = here / TempName(gone, "k1ll3d");
    const fs::path recent = here / TempName(gone, "r3c3nt");
    const fs::path running = here / TempName(other, "runn1n");
    const fs::path mine = here / (std::string(kSaveTempPrefix) + "mine.mjp");
    const fs::path pipe = here / TempName(gone, "p1p3ab");
    for (const fs::path& p : {leftover, recent, running, mine}) Put(p, "bytes of " + p.filename().string());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& p : {leftover, running, mine, pipe}) MakeOld(p);

    EXPECT_EQ(SaveFileAtomically(here / "song.mjp", "score"), SaveProblem::None);
    EXPECT_EQ(ContentsOf(here / "song.mjp"), "score");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_EQ(ContentsOf(mine), "bytes of " + mine.filename().string());
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(TempFilesIn(here), 4);  // the four left, none of this save's own

    ::close(ready[1]);
    waitpid(other, nullptr, 0);
}

// A pipe, a socket or a device under the name to save is refused with its own cause; nothing
// waits on it and nothing replaces it.
TEST_F(FileSaveTest, SpecialFilesAreNotReplaced) {
    const fs::path here = root / "here";
    const fs::path pipe = here / "pipe.mjp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path socketPath = here / "socket.mjp";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const fs::path& p : {pipe, socketPath}) {
        EXPECT_EQ(SaveFileAtomically(p, "new"), SaveProblem::NotRegularFile) << p;
        EXPECT_EQ(SaveFileAtomically(p, "new", SaveLinks::Replace), SaveProblem::NotRegularFile) << p;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(socketPath));
    if (geteuid() != 0) {
        EXPECT_EQ(SaveFileAtomically("/dev/null", "new"), SaveProblem::NotRegularFile);
    }
    EXPECT_EQ(TempFilesIn(here), 0);
    ::close(sock);
}

// The data folder's files are written without following links: a link planted under the name
// is replaced by the file, and what it pointed to stays as it was.
TEST_F(FileSaveTest, ReplacingALinkLeavesItsTargetAlone) {
    const fs::path target = root / "other" / "victim";
    Put(target, "precious");
    const fs::path link = root / "here" / "deza.ini";
    fs::create_symlink(target, link);
    EXPECT_EQ(SaveFileAtomically(link, "options", SaveLinks::Replace), SaveProblem::None);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ContentsOf(link), "options");
    EXPECT_EQ(ContentsOf(target), "precious");
}

TEST_F(FileSaveTest, FailuresKeepTheOldFileAndSayWhy) {
    const fs::path here = root / "here";
    Put(here / "kept", "old");
    fs::create_directories(here / "folder");
    fs::create_symlink("loop2", here / "loop1");
    fs::create_symlink("loop1", here / "loop2");
    struct Case {
        const char* name;
        fs::path path;
        SaveProblem problem;
        bool needsUnprivileged;
    };
    const Case cases[] = {
        {"missing folder", here / "none" / "x", SaveProblem::FolderMissing, false},
        {"a file in the way of the folder", here / "kept" / "x", SaveProblem::FolderMissing, false},
        {"folder of the name", here / "folder", SaveProblem::IsFolder, false},
        {"loop of links", here / "loop1", SaveProblem::Other, false},
        {"empty name", fs::path(), SaveProblem::FolderMissing, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveFileAtomically(c.path, "new"), c.problem) << c.name;
        EXPECT_EQ(ContentsOf(here / "kept"), "old") << c.name;
        EXPECT_EQ(TempFilesIn(here), 0) << c.name;
    }
    if (geteuid() == 0) return;  // permission bits do not stop a privileged process
    fs::permissions(here / "kept", fs::perms(0444));
    EXPECT_EQ(SaveFileAtomically(here / "kept", "new"), SaveProblem::ReadOnlyFile);
    fs::permissions(here / "kept", fs::perms(0644));
    fs::permissions(here, fs::perms(0555));
    EXPECT_EQ(SaveFileAtomically(here / "kept", "new"), SaveProblem::NoPermission);
    fs::permissions(here, fs::perms::owner_all);
    EXPECT_EQ(ContentsOf(here / "kept"), "old");
}

// A disk that fills up during the write, played by the file-size limit of a child process.
TEST_F(FileSaveTest, FullDiskKeepsTheOldFile) {
    const fs::path file = root / "here" / "kept";
    Put(file, "old bytes");
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
        _exit(static_cast<int>(SaveFileAtomically(file, std::string(100000, 'x'))));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveProblem::DiskFull));
    EXPECT_EQ(ContentsOf(file), "old bytes");
    EXPECT_EQ(TempFilesIn(root / "here"), 0);
}

TEST(SaveProblemTest, CausesOfTheCommonErrors) {
    struct Case {
        int error;
        SaveProblem problem;
    };
    const Case cases[] = {
        {ENOSPC, SaveProblem::DiskFull},      {EDQUOT, SaveProblem::DiskFull},
        {EACCES, SaveProblem::NoPermission},  {EROFS, SaveProblem::ReadOnlyFile},
        {ENOENT, SaveProblem::FolderMissing}, {ENAMETOOLONG, SaveProblem::NameTooLong},
        {EISDIR, SaveProblem::IsFolder},      {EIO, SaveProblem::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveProblemOfErrno(c.error), c.problem) << c.error;
}

}  // namespace
}  // namespace notarion
