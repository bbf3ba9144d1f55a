/*
 * Checks which font faces the program settles on for the fonts installed, and how stored settings
 * are read back. The font tests replace the fixture's list of installed names and then call a
 * loader, which leaves its choice in global font records or hands a font file to a registrar. A
 * change to the list or the language shows only after the next load. The last test writes settings
 * and reads them back through the registry-style reader.
 */
#include "app/startup_fonts.h"

#include <filesystem>
#include <fstream>

#include "app_fixture.h"
#include "texts/language.h"
#include "app/settings_store.h"
#include "app_fixture.h"
#include "platform/paths.h"

namespace notarion {
namespace {

class StartupFontsTest : public AppTest {};

TEST_F(StartupFontsTest, PartFacesWhereInstalledElseTheFreeFonts) {
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"宋体");
    EXPECT_EQ(gSavedJianpuNoteFont.face, u"ZIZOV3I");
    EXPECT_EQ(gSavedStaffSymbolFont.face, u"Duduvoz1");
    EXPECT_EQ(gSavedStaffSymbolFont.size, 20);
    EXPECT_EQ(gSavedGraceNoteFont.size, 7);
    // With the first load's faces gone, numbered notes fall back to the Noto text face and
    // ornaments to Bravura.
    fonts.names = {u"Noto Sans CJK SC", u"Noto Sans CJK TC", u"Bravura", u"duduvoz1"};
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"Noto Sans CJK SC");
    EXPECT_EQ(gSavedTitleFont.face, u"Noto Sans CJK SC");
    EXPECT_EQ(gSavedJianpuNoteFont.face, u"Noto Sans CJK SC");
    // A name that differs only in letter case is not the face.
    EXPECT_FALSE(IsFontInstalled(u"Duduvoz1"));
    EXPECT_EQ(gSavedOrnamentFont.face, u"Bravura");
    gLanguage = 1;
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"Noto Sans CJK TC");
    EXPECT_EQ(gSavedJianpuNoteFont.bold, -1);
    // SimSun is not in the list either, so the last fallback is returned without being installed.
    EXPECT_EQ(PickInstalledFont(u"MingLiU"), u"SimSun");
    // The language is a global, so it is set back by hand.
    gLanguage = 0;
}

TEST_F(StartupFontsTest, MissingMusicFacesRegisterTheFreeMusicFontForTheProgramOnly) {
    std::vector<std::filesystem::path> registered;
    // Records each path instead of registering a font.
    SetAppFontRegistrar([&](const std::filesystem::path& p) {
        registered.push_back(p);
        return true;
    });
    fonts.names = {u"ZIZOV3I", u"Duduvoz1", u"Ntfontw2", u"Ntfontw3"};
    LoadMissingFontFiles();  // all four music faces installed: nothing is registered
    EXPECT_TRUE(registered.empty());
    fonts.names = {};
    LoadMissingFontFiles();
    if (std::filesystem::exists(MusicFontDir() / "bravura.otf")) {
        // Four missing faces share one file, so it is registered once, not four times.
        ASSERT_EQ(registered.size(), 1u);
        EXPECT_EQ(registered[0].filename(), "bravura.otf");
    } else {
        EXPECT_TRUE(registered.empty());
    }
    SetAppFontRegistrar(nullptr);
}

TEST_F(StartupFontsTest, RegistryValuesComeFromTheSettingsStore) {
    // A value left in the store would make the first read succeed.
    std::filesystem::remove(SettingsStorePath());
    // Starts non-empty to show that a failed read clears it.
    std::u16string text = u"left";
    EXPECT_FALSE(ReadRegistryValue(SettingsRoot::ClassesRoot, u"mjp\\defaultIcon", u"", text));
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(WriteSetting(SettingsRoot::ClassesRoot, u"mjp\\defaultIcon", u"", u"notarion,0"));
    // The zero is appended separately because building the string from a literal stops at the
    // first zero.
    ASSERT_TRUE(WriteSetting(SettingsRoot::CurrentUser, u"Options", u"在启动时显示提示",
                             std::u16string(u"1") + char16_t(0)));
    // A second write under the same name replaces the first.
    ASSERT_TRUE(WriteSetting(SettingsRoot::ClassesRoot, u"mjp\\defaultIcon", u"", u"other,0"));
    EXPECT_TRUE(ReadRegistryValue(SettingsRoot::ClassesRoot, u"mjp\\defaultIcon", u"", text));
    EXPECT_EQ(text, u"other,0");
    // A value stored with its terminating zero reads as the one without.
    EXPECT_TRUE(ReadRegistryValue(SettingsRoot::CurrentUser, u"Options", u"在启动时显示提示", text));
    EXPECT_EQ(text, u"1");
    EXPECT_EQ(SettingsStorePath().parent_path(), UserDataDir());
}

}  // namespace
}  // namespace notarion
