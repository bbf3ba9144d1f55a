// An open or a save that cannot be done says why (missing, folder, no permission, too large,
// not a score, out of memory, name too long, disk full) and loses nothing: the open score and
// the old file stay as they were. A large file of another kind is refused on its first bytes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <set>
#include <functional>

#include "files_fixture.h"
#include "model/lyrics.h"
#include "texts/global_texts.h"

#if defined(__SANITIZE_ADDRESS__)
#define NOTARION_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOTARION_UNDER_ASAN 1
#endif
#endif

namespace notarion {
namespace {

class ScoreFileProblemsTest : public FilesTest {};

TEST_F(ScoreFileProblemsTest, EachCauseHasItsMessageAndTheOpenScoreStays) {
    namespace fs = std::filesystem;
    // A file just over the limit with a good tag: sparse, so it costs no disk space.
    const fs::path huge = File("huge.mjp");
    WriteBytes(huge, "\"rizuraVuv#7.2\"\r\n");
    fs::resize_file(huge, kMaxScoreFileBytes + 1);
    // A file of another kind with a long first line: refused on its first bytes.
    const fs::path other = File("other.mjp");
    WriteBytes(other, std::string(100000, 'x') + "\r\n\"rizuraVuv#7.2\"\r\n");
    fs::create_directories(File("folder.mjp"));
    const fs::path locked = File("locked.mjp");
    WriteBytes(locked, "\"rizuraVuv#7.2\"\r\n");
    fs::permissions(locked, fs::perms::none);
    const bool rootReadsAll = geteuid() == 0;  // permission bits do not stop root

    struct Case {
        const char* name;
        fs::path path;
        const std::u16string* message;
    };
    const Case cases[] = {
        {"missing file", File("missing.mjp"), &gMsgFileNotFound},
        {"missing folder", File("no/such/folder/x.mjp"), &gMsgFileNotFound},
        {"folder", File("folder.mjp"), &gMsgPathIsFolder},
        {"over the size limit", huge, &gMsgScoreFileTooLarge},
        {"long first line", other, &gMsgNotAScoreFile},
        {"no permission", locked, &gMsgNoReadPermission},
    };
    for (const Case& c : cases) {
        if (c.path == locked && rootReadsAll) continue;
        for (bool open : {true, false}) {
            ResetDocument();
            MakeSmallOpenScore();
            boxes.boxes.shown.clear();
            const std::u16string path = PathText(c.path);
            EXPECT_FALSE(open ? OpenScoreFile(path) : ReadScoreFile(path, 0)) << c.name;
            EXPECT_TRUE(SmallOpenScoreKept()) << c.name;
            ASSERT_EQ(boxes.boxes.shown.size(), 1u) << c.name;
            EXPECT_EQ(boxes.boxes.shown[0].text, *c.message) << c.name;
        }
    }
    EXPECT_EQ(IsOldStaffFile(PathText(huge)), 0);
    fs::permissions(locked, fs::perms::owner_all);
    fs::remove(huge);
}

TEST_F(ScoreFileProblemsTest, OldStaffTagIsFoundOnTheFirstLine) {
    struct Case {
        const char* bytes;
        int32_t old;
    };
    const Case cases[] = {
        {"\"wxp#2.5\"\r\n1,2,3\r\n", 1},
        {"\xEF\xBB\xBF  \"wxp#2.5\",\"x\"\r\n", 1},
        {"\"rizuraVuv#7.2\"\r\n", 0},
        {"", 0},
        {"\r\n\"wxp#2.5\"\r\n", 0},
    };
    for (const Case& c : cases) {
        WriteBytes(File("staff.mjp"), c.bytes);
        EXPECT_EQ(IsOldStaffFile(PathText(File("staff.mjp"))), c.old) << c.bytes;
    }
}

TEST_F(ScoreFileProblemsTest, FailedSaveSaysWhyAndKeepsTheOldFile) {
    std::filesystem::create_directories(File("folder.mjp"));
    WriteBytes(File("kept.mjp"), "old");
    struct Case {
        const char* name;
        std::filesystem::path path;
        const std::u16string* message;
    };
    const Case cases[] = {
        {"missing folder", File("no/such/folder/x.mjp"), &gMsgSaveFailedFolderMissing},
        {"name too long", File(std::string(NAME_MAX + 1, 'n')), &gMsgSaveFailedNameTooLong},
        {"folder of the name", File("folder.mjp"), &gMsgSaveFailedIsFolder},
        {"file in the way of the folder", File("kept.mjp") / "x.mjp", &gMsgSaveFailedFolderMissing},
    };
    gScoreTitle = u"t";
    for (const Case& c : cases) {
        boxes.boxes.shown.clear();
        gScoreModified = 1;
        EXPECT_FALSE(SaveScoreFile(PathText(c.path))) << c.name;
        EXPECT_EQ(gScoreModified, 1) << c.name;
        ASSERT_EQ(boxes.boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes.shown[0].text, *c.message) << c.name;
    }
    EXPECT_EQ(FileBytes(File("kept.mjp")), "old");
    // A name at the length limit saves.
    EXPECT_TRUE(SaveScoreFile(PathText(File(std::string(NAME_MAX - 4, 'n') + ".mjp"))));
}

// Every cause has a message of its own in both scripts.
TEST_F(ScoreFileProblemsTest, EverySaveProblemHasItsOwnMessage) {
    const SaveProblem problems[] = {SaveProblem::ReadOnlyFile, SaveProblem::NoPermission,
                                    SaveProblem::FolderMissing, SaveProblem::NameTooLong,
                                    SaveProblem::IsFolder,      SaveProblem::DiskFull,
                                    SaveProblem::Other};
    for (int language : {0, 1}) {
        gLanguage = language;
        ApplyGlobalTexts();
        std::set<std::u16string> seen;
        for (SaveProblem p : problems) {
            const std::u16string& text = SaveProblemMessage(p);
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(seen.insert(text).second) << static_cast<int>(p);
        }
    }
    gLanguage = 0;
    ApplyGlobalTexts();
}

#ifndef NOTARION_UNDER_ASAN
// Current size of the address space of this process, in bytes.
size_t AddressSpaceBytes() {
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Runs `body` in a child process whose address space may grow by `extra` bytes only; the
// child's exit status is the body's result.
int RunWithMemoryLimit(size_t extra, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = AddressSpaceBytes() + extra;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(ScoreFileProblemsTest, ValidFileTooLargeForTheMemoryLeftIsRefused) {
    // A valid score with 600 000 items: some 50 MB of file and several times that in memory.
    gScoreTitle = u"big";
    std::string bytes = SaveBytes("big.mjp");
    const std::string item = "5,23,0,1,-1,0,\"\",0,12,0,0,0,0,0,0,0,0,0,0\r\n";
    bytes.reserve(bytes.size() + item.size() * 600000);
    for (int i = 0; i < 600000; ++i) bytes += item;
    WriteBytes(File("big.mjp"), bytes);
    bytes = std::string();

    ResetDocument();
    MakeSmallOpenScore();
    boxes.boxes.shown.clear();
    const std::u16string path = PathText(File("big.mjp"));
    const int result = RunWithMemoryLimit(size_t{64} << 20, [&] {
        if (OpenScoreFile(path)) return 1;
        if (!SmallOpenScoreKept()) return 2;
        if (boxes.boxes.shown.size() != 1) return 3;
        if (boxes.boxes.shown[0].text != gMsgNotEnoughMemory) return 4;
        return 0;
    });
    EXPECT_EQ(result, 0);
    // Without the limit the same file opens.
    EXPECT_TRUE(OpenScoreFile(path));
    EXPECT_EQ(GetItemAttr(5, 0, 23, 2), -1);
    std::filesystem::remove(File("big.mjp"));
}
#endif

}  // namespace
}  // namespace notarion
