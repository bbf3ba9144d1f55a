// The lock that tells which running copy of the program owns the data folder: held by the first
// process, seen by any other, and let go by the system when the holder dies.
#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("NOTARION_DATA_DIR")) previous_ = v;
        std::string pattern = (fs::temp_directory_path() / "notarion-lock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ::setenv("NOTARION_DATA_DIR", folder_.c_str(), 1);
        lockFile_ = (folder_ / "running.lock").string();
        ReleaseDataFolderLock();
    }
    void TearDown() override {
        ReleaseDataFolderLock();
        if (previous_.empty()) ::unsetenv("NOTARION_DATA_DIR");
        else ::setenv("NOTARION_DATA_DIR", previous_.c_str(), 1);
        fs::remove_all(folder_);
    }

    // Another process tries the lock without waiting, with system calls alone (all that is
    // safe after fork): true when it got it.
    bool AnotherProcessGetsTheLock() const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT, 0600);
            ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path folder_;
    std::string lockFile_;
    std::string previous_;
};

TEST_F(DataFolderLockTest, TheFirstProcessHoldsItAndTheOthersSeeIt) {
    EXPECT_EQ(TakeDataFolderLock(), DataFolderLock::Held);
    EXPECT_EQ(TakeDataFolderLock(), DataFolderLock::Held);  // asked again: still this one's
    EXPECT_FALSE(AnotherProcessGetsTheLock());
    ReleaseDataFolderLock();
    EXPECT_TRUE(AnotherProcessGetsTheLock());
}

TEST_F(DataFolderLockTest, AHolderThatDiesLetsItGo) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT, 0600);
        const char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 'n';
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');
    EXPECT_EQ(TakeDataFolderLock(), DataFolderLock::HeldByAnother);
    EXPECT_EQ(TakeDataFolderLock(), DataFolderLock::HeldByAnother);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(TakeDataFolderLock(), DataFolderLock::Held);
}

TEST_F(DataFolderLockTest, NoDataFolderNoLock) {
    ::setenv("NOTARION_DATA_DIR", (folder_ / "plain-file").c_str(), 1);
    { std::FILE* f = std::fopen((folder_ / "plain-file").c_str(), "w"); if (f) std::fclose(f); }
    EXPECT_EQ(TakeDataFolderLock(), DataFolderLock::NotTaken);
}

}  // namespace
}  // namespace notarion
