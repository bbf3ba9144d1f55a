#include "app/file_types.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace notarion
