// The per-user data folder is the user's own: found without a shared fallback, made private,
// and refused (the program then runs without per-user files) when someone else could plant
// files in it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::path(std::getenv("NOTARION_DATA_DIR")) / "data-folder-test";
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base;
};

mode_t PermissionBitsOf(const fs::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(DataFolderTest, MadePrivateWhenMissing) {
    const fs::path dir = base / "new" / "notarion";
    ScopedEnv data("NOTARION_DATA_DIR", dir.c_str());
    const DataDirStatus status = CheckUserDataDir();
    EXPECT_EQ(status.problem, DataDirProblem::None);
    EXPECT_EQ(status.path, dir);
    EXPECT_EQ(PermissionBitsOf(dir), 0700u);
    EXPECT_EQ(UserDataFile("deza.ini"), dir / "deza.ini");
}

// Without HOME the home folder comes from the password database, never a shared folder.
TEST_F(DataFolderTest, WithoutHomeTheHomeFolderOfThePasswordDatabase) {
    ScopedEnv data("NOTARION_DATA_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/')
        GTEST_SKIP() << "this user has no home folder in the password database";
    EXPECT_EQ(CheckUserDataDir().path, fs::path(entry->pw_dir) / ".local" / "share" / "notarion");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    ScopedEnv relative("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(CheckUserDataDir().path, fs::path(entry->pw_dir) / ".local" / "share" / "notarion");
}

// Each row: how the folder is set up by someone else, and why it is refused. A refused folder
// gives no file names at all, so nothing is read from it or written into it.
TEST_F(DataFolderTest, FoldersOthersControlAreRefused) {
    const fs::path victim = base / "victim";
    fs::create_directories(victim);
    ::chmod(victim.c_str(), 0700);
    const fs::path planted = base / "planted-link";
    fs::create_symlink(base / "elsewhere", planted);  // a link to nothing yet: not made
    const fs::path linkToFile = base / "link-to-file";
    std::FILE* f = std::fopen((base / "file").c_str(), "w");
    std::fclose(f);
    fs::create_symlink(base / "file", linkToFile);
    const fs::path open = base / "open";
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    const fs::path groupOpen = base / "group-open";
    fs::create_directories(groupOpen);
    ::chmod(groupOpen.c_str(), 0770);
    const fs::path foreign = base / "foreign";
    fs::create_directories(foreign);
    ::chmod(foreign.c_str(), 0700);
    // Root gives the folder away; anyone else uses a folder that root owns.
    const fs::path foreignDir = ::geteuid() == 0 ? foreign : fs::path("/");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    }
    const struct {
        const char* name;
        fs::path dir;
        DataDirProblem problem;
    } cases[] = {
        {"a link to a missing folder", planted, DataDirProblem::NotCreated},
        {"a link to a file", linkToFile, DataDirProblem::NotAFolder},
        {"a file", base / "file", DataDirProblem::NotAFolder},
        {"writable by everyone", open, DataDirProblem::OpenToOthers},
        {"writable by the group", groupOpen, DataDirProblem::OpenToOthers},
        {"owned by another user", foreignDir, DataDirProblem::ForeignOwner},
    };
    for (const auto& c : cases) {
        ScopedEnv data("NOTARION_DATA_DIR", c.dir.c_str());
        EXPECT_EQ(CheckUserDataDir().problem, c.problem) << c.name;
        EXPECT_EQ(UserDataDir(), fs::path()) << c.name;
        EXPECT_EQ(UserDataFile("deza.ini"), fs::path()) << c.name;
    }
    EXPECT_FALSE(fs::exists(base / "elsewhere"));  // the planted link made nothing
    // A link to a private folder of this user is that folder.
    const fs::path ownLink = base / "own-link";
    fs::create_symlink(victim, ownLink);
    ScopedEnv data("NOTARION_DATA_DIR", ownLink.c_str());
    EXPECT_EQ(CheckUserDataDir().problem, DataDirProblem::None);
}

}  // namespace
}  // namespace notarion
