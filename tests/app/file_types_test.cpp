#include "app/file_types.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace notarion {
namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FileTypes, WrittenOnceWhenMissingUnderTheGivenDataFolder) {
    const auto home = std::filesystem::path(std::getenv("NOTARION_DATA_DIR")) / "xdg";
    std::filesystem::remove_all(home);
    EXPECT_TRUE(RegisterFileTypes(home, "/opt/my \"apps\"/notarion"));
    const std::string desktop = Read(home / "applications" / "notarion.desktop");
    EXPECT_NE(desktop.find("Exec=\"/opt/my \\\"apps\\\"/notarion\" %f"), std::string::npos);
    EXPECT_NE(desktop.find("application/x-notarion-jianpu;"), std::string::npos);
    const std::string mime = Read(home / "mime" / "packages" / "notarion.xml");
    for (const char* glob : {"*.mjp", "*.mus", "*.mjw"})
        EXPECT_NE(mime.find(glob), std::string::npos) << glob;
    // A second start finds them and writes nothing, even for another executable.
    EXPECT_FALSE(RegisterFileTypes(home, "/elsewhere/notarion"));
    EXPECT_EQ(Read(home / "applications" / "notarion.desktop"), desktop);
    std::filesystem::remove_all(home);
}

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Works in `dir` for the lifetime of the object.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCurrentFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Started without HOME in a folder that holds a dangling link where the desktop entry of a
// share folder relative to it would go (planted to make the program create a file in someone
// else's autostart folder): the share folder is that of the password database, as for the
// data folder, nothing is written into the current folder, and no link is written through.
TEST(FileTypes, WithoutHomeNothingIsWrittenIntoTheCurrentFolderAndNoLinkIsFollowed) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(std::getenv("NOTARION_DATA_DIR")) / "no-home";
    fs::remove_all(base);
    const fs::path cwd = base / "started-here";
    const fs::path victim = base / "victim" / "autostart" / "evil.desktop";
    fs::create_directories(victim.parent_path());
    fs::create_directories(cwd / ".local" / "share" / "applications");
    fs::create_symlink(victim, cwd / ".local" / "share" / "applications" / "notarion.desktop");
    const auto before = Listing(base);

    std::string passwdHome;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr)
        passwdHome = entry->pw_dir;
    {
        ScopedCurrentFolder here(cwd);
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        struct Case {
            const char* home;  // nullptr: unset
            bool fromPasswd;   // else no share folder at all
        };
        for (const Case& c : {Case{nullptr, true}, Case{"", true}, Case{".", false}, Case{"rel/home", false}}) {
            SCOPED_TRACE(c.home ? c.home : "(unset)");
            ScopedEnv home("HOME", c.home);
            const fs::path share = UserDataHome();
            EXPECT_EQ(share, UserShareDir());
            if (c.fromPasswd && passwdHome.starts_with("/")) {
                EXPECT_EQ(share, fs::path(passwdHome) / ".local" / "share");
            }
            if (!c.fromPasswd) {
                EXPECT_TRUE(share.empty());
            }
        }
        // The old fallback, a share folder relative to the current folder, writes nothing.
        EXPECT_FALSE(RegisterFileTypes(fs::path(".local") / "share", "/opt/notarion"));
        EXPECT_FALSE(RegisterFileTypes(fs::path(), "/opt/notarion"));
    }
    EXPECT_EQ(Listing(base), before);
    EXPECT_FALSE(fs::exists(victim));

    // A share folder of the user's own that holds such a link: the link stays as it was and
    // nothing is created where it points; the other file is written.
    const fs::path share = cwd / ".local" / "share";
    EXPECT_TRUE(RegisterFileTypes(share, "/opt/notarion"));
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_TRUE(fs::is_symlink(share / "applications" / "notarion.desktop"));
    EXPECT_EQ(fs::read_symlink(share / "applications" / "notarion.desktop"), victim);
    EXPECT_TRUE(fs::is_regular_file(share / "mime" / "packages" / "notarion.xml"));
    fs::remove_all(base);
}

}  // namespace
}  // namespace notarion
