// Running out of memory while a score is opened keeps the open score. Each child process opens
// a large score under a different address-space limit, from too little to enough: every open
// either succeeds whole or fails with the open score as it was, never with an empty score.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "files/score_open.h"
#include "files_fixture.h"
#include "support/test_world.h"

#if defined(__SANITIZE_ADDRESS__)
#define NOTARION_NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define NOTARION_NO_ADDRESS_LIMIT 1
#endif
#endif

namespace notarion {
namespace {

// The size of the address space of this process, or its peak, in bytes.
uint64_t AddressSpace(const char* field = "VmSize:") {
    std::ifstream status("/proc/self/status");
    std::string key;
    uint64_t kb = 0;
    while (status >> key) {
        if (key == field) {
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

enum ChildEnd { kOpened = 10, kKept = 11, kLost = 12, kNoLimit = 13 };

class OpenOutOfMemoryTest : public FilesTest {
protected:
    void MakeOpenScore() {
        ResetDocument();
        gScoreTitle = u"mine";
        gScoreFilePath = u"/scores/mine.mjp";
        gScoreModified = 1;
        SetItemAttr(gFirstNoteColumn + 2, 0, 23, 2, -1.0);
        SetItemAttr(gFirstNoteColumn + 2, 0, 23, 3, 4.0);
        SetItemAttr(gFirstNoteColumn + 2, 0, 23, 6, 12.0);
    }
    bool OpenScoreKept() const {
        return gScoreTitle == u"mine" && gScoreFilePath == u"/scores/mine.mjp" &&
               gScoreModified == 1 && GetItemAttr(gFirstNoteColumn + 2, 0, 23, 3) == 4;
    }
    // Opens the large score in a fresh process (this program again, running only the case
    // below) whose address space may grow by `room` bytes at most. A fresh process, because
    // the free memory this one's heap kept from earlier tests would serve any limit.
    // The child writes how it ended into a file and then ends as a test does, so that its
    // temporary folders go away with it.
    int OpenInChild(const std::u16string& path, uint64_t room) {
        const std::filesystem::path result = File("child-end");
        std::filesystem::remove(result);
        const pid_t child = fork();
        if (child == 0) {
            setenv("NOTARION_OOM_SCORE", PathBytes(path).c_str(), 1);
            setenv("NOTARION_OOM_ROOM", std::to_string(room).c_str(), 1);
            setenv("NOTARION_OOM_RESULT", result.c_str(), 1);
            // The child runs its one case whichever share of the tests this process runs.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            const int quiet = ::open("/dev/null", O_WRONLY);  // the child's report is its file
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            execl("/proc/self/exe", "/proc/self/exe",
                  "--gtest_filter=OpenOutOfMemoryTest.OpensUnderTheLimitItIsGiven", nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const std::string end = FileBytes(result);
        if (!end.empty()) return std::stoi(end);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
};

// The child's part: runs only in the processes the test below starts.
TEST_F(OpenOutOfMemoryTest, OpensUnderTheLimitItIsGiven) {
    const char* score = std::getenv("NOTARION_OOM_SCORE");
    const char* room = std::getenv("NOTARION_OOM_ROOM");
    const char* result = std::getenv("NOTARION_OOM_RESULT");
    if (score == nullptr || room == nullptr || result == nullptr)
        GTEST_SKIP() << "the child of the next case";
    MakeOpenScore();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpace() + std::stoull(room);
    int end = kNoLimit;
    if (setrlimit(RLIMIT_AS, &limit) == 0) {
        const bool opened = OpenScoreKeepingOpenOne(TextOfPathBytes(score));
        end = opened ? (gScoreTitle == u"large" ? kOpened : kLost) : (OpenScoreKept() ? kKept : kLost);
    }
    std::ofstream(result) << end;
}

TEST_F(OpenOutOfMemoryTest, EveryLimitKeepsTheOpenScoreOrOpensTheNewOne) {
#ifdef NOTARION_NO_ADDRESS_LIMIT
    GTEST_SKIP() << "a sanitizer reserves more address space than any limit allows";
#endif
    // The large score, dense rows of notes, is made in a child: this process's heap stays
    // small, so that the limits below are what the open has to live with.
    const std::u16string large = PathText(File("large.mjp"));
    const pid_t maker = fork();
    if (maker == 0) {
        const int32_t lastLine = testworld::ScoreBuilder().Voices(2).LastLine(119).Build();
        for (int32_t line = 0; line <= lastLine; ++line) {
            for (int column = gFirstNoteColumn; column < gEndColumn; ++column) {
                SetItemAttr(column, line, 23, 2, -1.0);
                SetItemAttr(column, line, 23, 3, 1 << (column % 7));
                SetItemAttr(column, line, 23, 6, 24.0);
                SetItemAttr(column, line, 23, 4, u"文字");
            }
        }
        gScoreTitle = u"large";
        _exit(WriteScoreFile(large, 0, lastLine, false) ? 0 : 1);
    }
    int made = -1;
    waitpid(maker, &made, 0);
    ASSERT_TRUE(WIFEXITED(made) && WEXITSTATUS(made) == 0);

    MakeOpenScore();
    std::map<int, int> ends;
    const auto open = [&](uint64_t room) {
        const int end = OpenInChild(large, room);
        ++ends[end];
        EXPECT_TRUE(end == kOpened || end == kKept) << "limit " << (room >> 10) << " kB: end " << end;
        return end == kOpened;
    };
    // The least room the open needs, found by halving: every limit tried is one of the test's
    // limits. Then limits just short of it, where the file has been checked and the open score
    // reset before memory runs out.
    uint64_t fails = uint64_t{1} << 20;
    uint64_t opens = uint64_t{1} << 30;
    ASSERT_TRUE(open(opens)) << "the large score did not open with a gigabyte to spare";
    while (opens - fails > opens / 64) {
        const uint64_t room = fails + (opens - fails) / 2;
        (open(room) ? opens : fails) = room;
    }
    for (const uint64_t permille : {500, 800, 900, 950, 970, 980, 990, 995}) open(opens * permille / 1000);
    EXPECT_GT(ends[kKept], 0) << "no limit was tight enough to refuse the score";
    EXPECT_GT(ends[kOpened], 0) << "no limit was wide enough to open the score";
    // This process's own open score was never touched.
    EXPECT_TRUE(OpenScoreKept());
}

}  // namespace
}  // namespace notarion
