// The settings store reads its file once, survives a file that is no store, and writes one
// entry without touching the bytes of the others.
#include "app/settings_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "base/codec.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

std::string StoreBytes() {
    std::ifstream in(SettingsStorePath(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void PutStore(const std::string& bytes) {
    std::ofstream(SettingsStorePath(), std::ios::binary) << bytes;
    ReloadSettingsStore();
}

class SettingsStoreTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::filesystem::remove(SettingsStorePath());
        ReloadSettingsStore();
        StatusBar1.Panels[1].clear();
    }
    void TearDown() override {
        std::filesystem::remove(SettingsStorePath());
        ReloadSettingsStore();
        AppTest::TearDown();
    }
    static std::optional<std::u16string> Get(std::u16string_view name) {
        return ReadSetting(SettingsRoot::CurrentUser, u"Options", name);
    }
    static bool Put(std::u16string_view name, std::u16string_view value) {
        return WriteSetting(SettingsRoot::CurrentUser, u"Options", name, value);
    }
};

TEST_F(SettingsStoreTest, FileIsReadOnceAndKeptUntilWritten) {
    ASSERT_TRUE(Put(u"a", u"1"));
    // A change behind the store's back is not seen: the store does not read its file again.
    std::ofstream(SettingsStorePath(), std::ios::binary) << "[HKEY_CURRENT_USER\\\\Options]\r\na=2\r\n";
    EXPECT_EQ(Get(u"a"), u"1");
    ReloadSettingsStore();
    EXPECT_EQ(Get(u"a"), u"2");
    // A failed write leaves the copy in memory as it was.
    std::filesystem::remove(SettingsStorePath());
    std::filesystem::create_directories(SettingsStorePath() / "in-the-way");
    EXPECT_FALSE(Put(u"a", u"3"));
    EXPECT_EQ(Get(u"a"), u"2");
    std::filesystem::remove_all(SettingsStorePath());
}

TEST_F(SettingsStoreTest, FileThatIsNoStoreReadsAsDefaultsWithANote) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string binary;
    for (int i = 0; i < 4000; ++i) binary.push_back(static_cast<char>((i * 7919) % 251 + 1));
    const Case cases[] = {
        {"zero bytes inside", std::string("[HKEY_CURRENT_USER\\\\Options]\r\na=1") + '\0' + "\r\n"},
        {"binary bytes", binary},
        {"a line of no store form", "[HKEY_CURRENT_USER\\\\Options]\r\na=1\r\nnonsense\r\n"},
        {"an unclosed header", "[HKEY_CURRENT_USER\\\\Options\r\na=1\r\n"},
    };
    for (const Case& c : cases) {
        PutStore(c.bytes);
        StatusBar1.Panels[1].clear();
        EXPECT_FALSE(Get(u"a").has_value()) << c.name;
        EXPECT_EQ(StatusBar1.Panels[1], gMsgSettingsStoreReset) << c.name;
        // The next write replaces the damaged file with a store of its own.
        ASSERT_TRUE(Put(u"b", u"2")) << c.name;
        EXPECT_EQ(StoreBytes(), "[HKEY_CURRENT_USER\\\\Options]\r\nb=2\r\n") << c.name;
    }
    // An oversized file (sparse: it takes no disk space) is not even read.
    PutStore("[HKEY_CURRENT_USER\\\\Options]\r\na=1\r\n");
    std::filesystem::resize_file(SettingsStorePath(), kMaxSettingsStoreBytes + 1);
    ReloadSettingsStore();
    StatusBar1.Panels[1].clear();
    EXPECT_FALSE(Get(u"a").has_value());
    EXPECT_EQ(StatusBar1.Panels[1], gMsgSettingsStoreReset);
}

TEST_F(SettingsStoreTest, GoodFilesReadWithoutANote) {
    const std::string cases[] = {
        "[HKEY_CURRENT_USER\\\\Options]\r\na=1\r\n",
        "[HKEY_CURRENT_USER\\\\Options]\na=1",                 // LF only, no final line end
        "\xEF\xBB\xBF[HKEY_CURRENT_USER\\\\Options]\r\n\r\na=1\r\n",  // BOM and a blank line
        "; comment\r\n[HKEY_CURRENT_USER\\\\Options]\r\nx=y\r\na=1\r\n",
    };
    for (const std::string& bytes : cases) {
        PutStore(bytes);
        EXPECT_EQ(Get(u"a"), u"1") << bytes;
        EXPECT_TRUE(StatusBar1.Panels[1].empty()) << bytes;
    }
}

// Writing one entry changes its line alone, whatever line ends, spacing and encoding the other
// lines have.
TEST_F(SettingsStoreTest, WritingOneEntryKeepsTheOtherEntriesBytes) {
    struct Case {
        const char* name;
        std::string before;
        std::u16string value;
        std::string after;
    };
    const std::string gbName = EncodeGb18030(u"提示");
    const Case cases[] = {
        {"replace, LF lines kept",
         "[HKEY_CURRENT_USER\\\\Options]\nz=keep me\na=old\n; note\n",
         u"new",
         "[HKEY_CURRENT_USER\\\\Options]\nz=keep me\na=new\r\n; note\n"},
        {"insert into the section",
         "[HKEY_CURRENT_USER\\\\Options]\r\nz = spaced\r\n\r\n[HKEY_CURRENT_USER\\\\Other]\r\nq=1\r\n",
         u"v",
         "[HKEY_CURRENT_USER\\\\Options]\r\nz = spaced\r\na=v\r\n\r\n[HKEY_CURRENT_USER\\\\Other]\r\nq=1\r\n"},
        {"new section after a last line without line end",
         "[HKEY_CURRENT_USER\\\\Other]\r\nq=1",
         u"v",
         "[HKEY_CURRENT_USER\\\\Other]\r\nq=1\r\n[HKEY_CURRENT_USER\\\\Options]\r\na=v\r\n"},
        {"UTF-8 file takes a UTF-8 entry",
         "[HKEY_CURRENT_USER\\\\Options]\r\n名=值\r\na=x\r\n",
         u"简谱",
         "[HKEY_CURRENT_USER\\\\Options]\r\n名=值\r\na=简谱\r\n"},
        {"code-page file takes a code-page entry",
         "[HKEY_CURRENT_USER\\\\Options]\r\n" + gbName + "=1\r\na=x\r\n",
         u"简谱",
         "[HKEY_CURRENT_USER\\\\Options]\r\n" + gbName + "=1\r\na=" + EncodeGb18030(u"简谱") + "\r\n"},
    };
    for (const Case& c : cases) {
        PutStore(c.before);
        ASSERT_TRUE(Put(u"a", c.value)) << c.name;
        EXPECT_EQ(StoreBytes(), c.after) << c.name;
        ReloadSettingsStore();
        EXPECT_EQ(Get(u"a"), c.value) << c.name;
    }
}

}  // namespace
}  // namespace notarion
