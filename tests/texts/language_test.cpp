/*
 * Tests switching between simplified (gLanguage 0) and traditional (1) characters, the choice of
 * font faces that goes with it, and the mapping of system locales to language codes. The TextsTest
 * cases replace hooks with recorders that append to gTrace, or set fonts.names to pretend that
 * certain faces are installed; the fixture puts the hooks and the flag back afterwards. The
 * start-up test reads the flag's initial value, so it depends on running before the others.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/language_switch.h"
#include "base/text.h"
#include "platform/locale.h"
#include "texts_fixture.h"

namespace notarion {
namespace {

using testing::gAppTitleHook;
using testing::gTrace;
using testing::TextsTest;

// Must stay the first test of this program: nothing has changed the flag yet.
TEST(LanguageStartUp, ProgramStartsInTraditionalCharacters) {
    EXPECT_EQ(gLanguage, 1);
    EXPECT_EQ(gLanguageTextsBusy, 0);
}

// Replaces the hooks of the language switch with recorders. It saves nothing itself, so it belongs
// in TextsTest cases, whose TearDown restores the hooks.
void TraceHooks() {
    LoadUiFonts = [] { gTrace.push_back("LoadUiFonts"); };
    SetProductTexts = [] {
        gTrace.push_back("SetProductTexts");
        // The title follows the flag at the moment of the call, so the captions expected later
        // also prove that the switch sets gLanguage before this step.
        gAppTitle = gLanguage ? u"樂譜" : u"乐谱";
    };
    gAppTitleHook = [] { gTrace.push_back("SetAppTitle busy=" + std::to_string(gLanguageTextsBusy)); };
    SetForm1TextsSimplified = [] { gTrace.push_back("SetForm1TextsSimplified"); };
    SetForm1TextsTraditional = [] { gTrace.push_back("SetForm1TextsTraditional"); };
    SetForm1Text1Font = [](const std::u16string& face, float size) {
        gTrace.push_back("Text1Font " + ToUtf8(face) + " " + std::to_string(static_cast<int>(size)));
    };
    SetForm1Caption = [](const std::u16string& caption) { gTrace.push_back("Caption " + ToUtf8(caption)); };
    Opennew_Click = [] { gTrace.push_back("Opennew_Click"); };
}

TEST_F(TextsTest, SwitchSequencesRunTheirStepsInOrder) {
    TraceHooks();
    TraceRedraws();
    // Set by hand because the recorder standing in for LoadUiFonts loads nothing; the traditional
    // switch must pass this name on to Text1Font.
    gDefaultFontName = u"Noto Sans CJK TC";
    ftzw_Click();
    EXPECT_EQ(gLanguage, 1);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"LoadUiFonts", "SetProductTexts", "SetAppTitle busy=0",
                                                "SetForm1TextsTraditional", "Text1Font Noto Sans CJK TC 9",
                                                "Caption 樂譜", "Opennew_Click", "RedrawPage 0"}));
    EXPECT_EQ(gAppTitleText, u"樂譜");

    // Without this the second expectation would also see the steps of the first switch.
    gTrace.clear();
    jtzw_Click();
    EXPECT_EQ(gLanguage, 0);
    // The simplified filler sets the application title inside the fill, while the guard is up.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"SetProductTexts", "SetAppTitle busy=-1", "SetAppTitle busy=0",
                                                "SetForm1TextsSimplified", "Text1Font Noto Serif CJK SC 9",
                                                "Caption 乐谱", "Opennew_Click", "RedrawPage 0"}));
    EXPECT_EQ(gAppTitleText, u"乐谱");
    // The simplified switch keeps the interface font chosen for traditional characters.
    EXPECT_EQ(gDefaultFontName, u"Noto Sans CJK TC");
    EXPECT_EQ(gLanguageTextsBusy, 0);
}

TEST_F(TextsTest, FillersRaiseTheGuardOnlyWhileTheyRun) {
    // The title port serves as a probe: the simplified filler calls it in mid-fill, so it records
    // the guard as -1. For the traditional filler only the return to 0 is checked.
    gAppTitleHook = [] { gTrace.push_back(std::to_string(gLanguageTextsBusy)); };
    SetGlobalTextsSimplified();
    EXPECT_EQ(gTrace, std::vector<std::string>{"-1"});
    EXPECT_EQ(gLanguageTextsBusy, 0);
    SetGlobalTextsTraditional();
    EXPECT_EQ(gLanguageTextsBusy, 0);
}

TEST_F(TextsTest, InterfaceFontIsThePartFaceOrNotoCjk) {
    struct Case {
        std::vector<std::u16string> installed;
        std::u16string simplified, traditional;
    };
    // With SimSun alone, traditional takes it while simplified still gets Noto Serif CJK SC. In
    // the last row MingLiU wins over SimSun, and the installed "mingliu" comes back as "MingLiU",
    // so this lookup ignores case and returns its own spelling.
    const Case cases[] = {
        {{}, u"Noto Serif CJK SC", u"Noto Serif CJK TC"},
        {{u"Noto Serif CJK SC", u"Noto Serif CJK TC", u"Noto Sans CJK SC"}, u"Noto Serif CJK SC",
         u"Noto Serif CJK TC"},
        {{u"Noto Sans CJK SC", u"Noto Sans CJK TC"}, u"Noto Sans CJK SC", u"Noto Sans CJK TC"},
        {{u"MingLiU"}, u"Noto Serif CJK SC", u"MingLiU"},
        {{u"SimSun"}, u"Noto Serif CJK SC", u"SimSun"},
        {{u"mingliu", u"SimSun", u"宋体"}, u"宋体", u"MingLiU"},
    };
    for (const auto& c : cases) {
        fonts.names = c.installed;
        EXPECT_EQ(InterfaceFontName(0), c.simplified);
        EXPECT_EQ(InterfaceFontName(1), c.traditional);
    }
    // With 宋體 as the only installed face, that name stays, the two other known names become Noto
    // faces although these are not installed, and an unknown name passes through unchanged.
    fonts.names = {u"宋體"};
    EXPECT_EQ(SubstituteFontFace(u"宋體"), u"宋體");
    EXPECT_EQ(SubstituteFontFace(u"黑體"), u"Noto Sans CJK SC");
    EXPECT_EQ(SubstituteFontFace(u"新細明體"), u"Noto Serif CJK TC");
    EXPECT_EQ(SubstituteFontFace(u"ZIZOV3I"), u"ZIZOV3I");
}

// The Windows faces scores name, by kind and script, against the free faces installed.
TEST_F(TextsTest, WindowsFacesMapToTheInstalledFreeFaceOfTheirKind) {
    const std::vector<std::u16string> all = {u"Noto Serif CJK SC", u"Noto Serif CJK TC", u"Noto Sans CJK SC",
                                             u"Noto Sans CJK TC",  u"AR PL UKai CN",     u"AR PL UKai TW"};
    const std::vector<std::u16string> noKai = {u"Noto Serif CJK SC", u"Noto Serif CJK TC", u"Noto Sans CJK SC",
                                               u"Noto Sans CJK TC"};
    struct Case {
        std::u16string face;
        // The two results differ for the Kai-style faces alone: without AR PL UKai they fall back
        // to the serif face of the same script, so 标楷体 goes from AR PL UKai TW to Noto Serif CJK
        // TC.
        std::u16string withAll, withoutKai;
    };
    const Case cases[] = {
        {u"宋体", u"Noto Serif CJK SC", u"Noto Serif CJK SC"},
        {u"新宋体", u"Noto Serif CJK SC", u"Noto Serif CJK SC"},
        {u"SimSun", u"Noto Serif CJK SC", u"Noto Serif CJK SC"},
        {u"仿宋", u"Noto Serif CJK SC", u"Noto Serif CJK SC"},
        {u"仿宋_GB2312", u"Noto Serif CJK SC", u"Noto Serif CJK SC"},
        {u"MingLiU", u"Noto Serif CJK TC", u"Noto Serif CJK TC"},
        {u"细明体", u"Noto Serif CJK TC", u"Noto Serif CJK TC"},
        {u"黑体", u"Noto Sans CJK SC", u"Noto Sans CJK SC"},
        {u"SimHei", u"Noto Sans CJK SC", u"Noto Sans CJK SC"},
        {u"微软雅黑", u"Noto Sans CJK SC", u"Noto Sans CJK SC"},
        {u"Microsoft YaHei", u"Noto Sans CJK SC", u"Noto Sans CJK SC"},
        {u"幼圆", u"Noto Sans CJK SC", u"Noto Sans CJK SC"},
        {u"楷体", u"AR PL UKai CN", u"Noto Serif CJK SC"},
        {u"楷体_GB2312", u"AR PL UKai CN", u"Noto Serif CJK SC"},
        {u"KaiTi", u"AR PL UKai CN", u"Noto Serif CJK SC"},
        {u"隶书", u"AR PL UKai CN", u"Noto Serif CJK SC"},
        {u"标楷体", u"AR PL UKai TW", u"Noto Serif CJK TC"},
        {u"Some Other Face", u"", u""},
        {u"simsun", u"", u""},  // the map compares names exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.face));
        fonts.names = all;
        EXPECT_EQ(MappedFontFace(c.face), c.withAll);
        fonts.names = noKai;
        EXPECT_EQ(MappedFontFace(c.face), c.withoutKai);
    }
    fonts.names = {};
    EXPECT_EQ(MappedFontFace(u"宋体"), u"");  // nothing of its kind installed
}

TEST_F(TextsTest, DefaultFontLoadingFollowsTheScript) {
    // The flag must be set before LoadUiFonts, which picks the faces for the script it finds
    // there.
    gLanguage = 1;
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"Noto Serif CJK TC");  // MingLiU's kind, though none is installed
    EXPECT_EQ(gDefaultChineseFontName, u"ZIZOV3I");
    fonts.names = {u"宋体"};
    gLanguage = 0;
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"宋体");
}

// One face for each saved score font. The cases fill it by position, and ScoreFontFaces lists the
// faces in the same order, so a change of order must be made in both.
struct ScoreFonts {
    std::u16string title, lyric, digits, page, keyTempo, measure, author, grace;
};

void SetScoreFonts(const ScoreFonts& f) {
    gSavedTitleFont.face = f.title;
    gSavedLyricFont.face = f.lyric;
    gSavedJianpuNoteFont.face = f.digits;
    gSavedPageNumberFont.face = f.page;
    gSavedKeyTempoFont.face = f.keyTempo;
    gSavedMeasureNumberFont.face = f.measure;
    gSavedAuthorFont.face = f.author;
    gSavedGraceNoteFont.face = f.grace;
}

std::vector<std::u16string> ScoreFontFaces() {
    return {gSavedTitleFont.face,         gSavedLyricFont.face,  gSavedJianpuNoteFont.face,
            gSavedPageNumberFont.face,    gSavedKeyTempoFont.face, gSavedMeasureNumberFont.face,
            gSavedAuthorFont.face,        gSavedGraceNoteFont.face};
}

TEST_F(TextsTest, DefaultScoreFontsBecomeTheInterfaceFont) {
    const ScoreFonts stored{u"宋體", u"宋体", u"黑體", u"宋體", u"宋体", u"黑體", u"楷体", u"宋体"};
    gDefaultFontName = u"Noto Sans CJK TC";
    gDefaultChineseFontName = u"ZIZOV3I";

    gLanguage = 1;
    SetScoreFonts(stored);
    ReplaceDefaultScoreFonts();
    const std::u16string ui = gDefaultFontName;
    // The replacement depends on the font as well as the face: 宋體 is replaced in the title but
    // stays in the page number, and 黑體 is replaced in the digits but stays in the measure number.
    EXPECT_EQ(ScoreFontFaces(), (std::vector<std::u16string>{ui, ui, ui, u"宋體", ui, u"黑體", u"楷体", ui}));

    // Starts again from the stored faces, so that the result does not rest on what
    // ReplaceDefaultScoreFonts left behind.
    SetScoreFonts(stored);
    UseUiFontForScoreTexts();
    // Here the old face does not matter: the digits take gDefaultChineseFontName and the other
    // seven take the interface font.
    EXPECT_EQ(ScoreFontFaces(), (std::vector<std::u16string>{ui, ui, u"ZIZOV3I", ui, ui, ui, ui, ui}));

    // Under simplified characters the stored faces stay.
    gLanguage = 0;
    SetScoreFonts(stored);
    ReplaceDefaultScoreFonts();
    UseUiFontForScoreTexts();
    EXPECT_EQ(ScoreFontFaces(), (std::vector<std::u16string>{u"宋體", u"宋体", u"黑體", u"宋體", u"宋体", u"黑體", u"楷体", u"宋体"}));
}

TEST(LocaleMapping, SystemLocaleGivesTheLanguageCode) {
    struct Case {
        const char* name;
        long id;
        // 1 is simplified, 2 traditional and 0 neither, unlike gLanguage, where 1 means
        // traditional. Macau's 5124 gives 0 although it is a Chinese locale.
        int code;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", 2052, 1}, {"zh_SG", 4100, 1},        {"zh", 4, 1},           {"zh_TW.UTF-8", 1028, 2},
        {"zh_HK.Big5-HKSCS", 3076, 2}, {"zh-Hant", 1028, 2}, {"zh_MO.UTF-8", 5124, 0}, {"en_US.UTF-8", 1033, 0},
        {"C", 1033, 0},           {"", 1033, 0},            {"ja_JP@x", 1033, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LcidFromLocaleName(c.name), c.id) << c.name;
        EXPECT_EQ(LanguageCodeForLcid(c.id), c.code) << c.name;
    }

    const char* saved = std::getenv("LC_ALL");
    // Copied, because the pointer from getenv may no longer be valid after setenv.
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguageCode(), 2);
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(GetSystemLanguageCode(), 1);
    // A variable that was unset is removed again, since an empty LC_ALL is not the same as none.
    if (saved) {
        setenv("LC_ALL", keep.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
}  // namespace notarion
