/*
 * Clicks option menu entries by name through ClickOptionEntry and checks what each click leaves
 * behind: the option's value, its menu mark and the number of page redraws. Toggles and groups are
 * looked up in the program's own tables, OptionToggles and OptionGroupEntries, and compared with
 * expected results. Options and marks are state shared by the whole program, so the fixture puts
 * both back to their defaults around every test. The last test clicks entries and compares the
 * configuration record's text from before and after, field by field.
 */
#include "app/option_commands.h"

#include "app/config_file.h"
#include "app/main_window_life.h"
#include "app/main_window_view.h"
#include "app_fixture.h"
#include "base/csv.h"
#include "base/text.h"
#include "model/voice_playback.h"

namespace notarion {
namespace {

class OptionCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RestoreDefaultOptions();
        ResetMenuStates();
    }
    // Options and marks are reset while the base fixture is still up, the reverse of the order in
    // SetUp.
    void TearDown() override {
        RestoreDefaultOptions();
        ResetMenuStates();
        AppTest::TearDown();
    }
    // Page redraws counted by the main window's redraw port.
    struct RedrawCount {
        // The count is taken when the object is created, so it must be declared after the
        // preparing steps and just before the click under test.
        int32_t start = MainWindowRedrawPort().redraws;
        int32_t operator()() const { return MainWindowRedrawPort().redraws - start; }
    };
};

// A mark does not always mean a nonzero value: aqbh going from 0 to 1 loses its mark. The toggles
// also differ in arithmetic: gcyypzddq goes to -1 from 0 or 5 and to 0 from -1, while JPHXFG swaps
// 2 and 0 and stays at 1, yet still redraws.
TEST_F(OptionCommandsTest, TogglesSetValueMarkAndRedraw) {
    struct Case {
        const char* entry;
        int32_t start;
        int32_t after;
        bool checked;
        bool redraw;
    } cases[] = {
        {"CCYF", 0, 1, true, true},        {"LXTS", 1, 0, false, true},
        {"gcyypzddq", 0, -1, true, false}, {"gcyypzddq", 5, -1, true, false},
        {"gcyypzddq", -1, 0, false, false},
        {"aqbh", 0, 1, false, false},      {"aqbh", 1, 0, true, false},
        {"zdpdxjsz", 0, 1, false, false},  {"zdjclxlx", 1, 0, true, false},
        {"xsztxjbh", 0, 1, false, true},   {"Xsys", 0, 1, true, true},
        {"clgc", 0, 1, false, true},       {"qztb", 1, 0, true, false},
        {"GZFY", 0, 1, false, false},      {"ymqh", 0, 1, false, false},
        {"bbsm", 5, 0, true, false},       {"bbsm", 0, 1, false, false},
        {"xiansixinxi", 0, 1, false, false}, {"guanbitisi", 0, 1, true, false},
        {"JPHXFG", 2, 0, false, true},     {"JPHXFG", 1, 1, false, true},
        {"JPHXFG", 0, 2, false, true},     {"jccw", 0, 1, false, true},
        {"简谱专用输入CD", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        const std::u16string entry = FromUtf8(c.entry);
        SCOPED_TRACE(std::string(c.entry) + " from " + std::to_string(c.start));
        const OptionToggle* row = nullptr;
        for (const OptionToggle& r : OptionToggles())
            if (r.entry == entry) row = &r;
        // row is dereferenced below, so an entry missing from the table ends the test here.
        ASSERT_NE(row, nullptr);
        SetOptionValue(entry, c.start);
        const RedrawCount redraws;
        ASSERT_TRUE(ClickOptionEntry(entry));
        EXPECT_EQ(OptionValue(entry), c.after);
        if (row->marked) {
            EXPECT_EQ(MenuChecked(entry), c.checked);
        }
        EXPECT_EQ(redraws(), c.redraw ? 1 : 0);
    }
}

TEST_F(OptionCommandsTest, InformationWindowFollowsItsEntryAtOnce) {
    // The flag is 0 while the window is shown, so the first click hides it and the second brings
    // it back.
    gInfoWindowOff = 0;
    ClickOptionEntry(u"xiansixinxi");
    EXPECT_FALSE(Form1.Picture2Visible);
    ClickOptionEntry(u"xiansixinxi");
    EXPECT_TRUE(Form1.Picture2Visible);
}

TEST_F(OptionCommandsTest, SafetyTwiceLeavesValueAndMarkAsBefore) {
    gAutosaveOff = 0;
    SetMenuChecked(u"aqbh", true);
    ClickOptionEntry(u"aqbh");
    EXPECT_EQ(gAutosaveOff, 1);
    EXPECT_FALSE(MenuChecked(u"aqbh"));
    ClickOptionEntry(u"aqbh");
    EXPECT_EQ(gAutosaveOff, 0);
    EXPECT_TRUE(MenuChecked(u"aqbh"));
}

TEST_F(OptionCommandsTest, GroupsSetTheirValueAndCheckOnlyTheClickedEntry) {
    for (const OptionGroupEntry& row : OptionGroupEntries()) {
        SCOPED_TRACE(ToUtf8(row.entry));
        // With every mark set beforehand, a click that fails to clear its neighbours shows up, and
        // so does one that clears marks in a group without them.
        for (const OptionGroupEntry& other : OptionGroupEntries()) SetMenuChecked(other.entry, true);
        const RedrawCount redraws;
        ASSERT_TRUE(ClickOptionEntry(row.entry));
        EXPECT_EQ(OptionGroupValue(row.group), row.value);
        for (const OptionGroupEntry& other : OptionGroupEntries()) {
            // In a marked group only the clicked entry may stay checked; in an unmarked one the
            // expectation is true for every entry.
            if (other.group != row.group) continue;
            // Groups without marks leave them alone.
            EXPECT_EQ(MenuChecked(other.entry), !row.marked || other.entry == row.entry);
        }
        EXPECT_EQ(redraws(), row.redraw ? 1 : 0);
    }
}

TEST_F(OptionCommandsTest, InsertDeleteCountGroup) {
    ClickOptionEntry(u"crsc1_4");
    EXPECT_EQ(gInsertDeleteCount, 5);
    EXPECT_TRUE(MenuChecked(u"crsc1_4"));
    ClickOptionEntry(u"yihh");
    EXPECT_EQ(gInsertDeleteCount, gEndColumn - gFirstColumn);
    EXPECT_TRUE(MenuChecked(u"yihh"));
    // yihh shares the group with the numbered entries, so choosing it must also clear the mark
    // crsc1_4 got above.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(MenuChecked(u"crsc1_" + std::u16string(1, static_cast<char16_t>(u'0' + i))));
}

TEST_F(OptionCommandsTest, DialogEntriesSetTheArticulationKind) {
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"zytj", 1}, {u"YCTZ", 2}, {u"DZJH", 3}, {u"PTYFSJ", 4}};
    for (const auto& [entry, kind] : cases) {
        ASSERT_TRUE(ClickOptionEntry(entry));
        EXPECT_EQ(gArticulationKind, kind);
    }
    EXPECT_TRUE(ClickOptionEntry(u"ZDDD"));
    // The result tells whether the entry was handled as an option, so a name from elsewhere in the
    // menu gives false.
    EXPECT_FALSE(ClickOptionEntry(u"opennew"));
}

TEST_F(OptionCommandsTest, RestoreDefaultsResetsValuesAndMarks) {
    ClickOptionEntry(u"CCYF");
    ClickOptionEntry(u"yhwxja");
    // Counting starts after the two clicks above, as CCYF redraws by itself; the single redraw
    // expected belongs to HFZD.
    const RedrawCount redraws;
    ClickOptionEntry(u"HFZD");
    EXPECT_EQ(gHideGuideLines, 0);
    EXPECT_FALSE(MenuChecked(u"CCYF"));
    EXPECT_FALSE(MenuChecked(u"yhwxja"));
    EXPECT_EQ(redraws(), 1);
}

// The kept options sit at their places among the 39 values of the configuration record.
TEST_F(OptionCommandsTest, KeptOptionsHaveTheirPlaceInTheConfigurationRecord) {
    struct Case {
        const char16_t* entry;
        std::vector<int> places;  // 1-based
    } cases[] = {
        {u"gcyypzddq", {37}}, {u"aqbh", {25}}, {u"Xsys", {30}}, {u"bbsm", {6}},
        {u"SPLX", {22}},      {u"crsc1_6", {2}}, {u"yhwxja", {27, 34}}, {u"gjsbsjd", {26, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.entry));
        // Each case starts from the defaults, since a group entry already chosen would change no
        // field.
        RestoreDefaultOptions();
        const std::u16string before = ConfigRecordText(1);
        ClickOptionEntry(c.entry);
        const std::u16string after = ConfigRecordText(1);
        CsvReader a = CsvReader::FromBytes(ToUtf8(before));
        CsvReader b = CsvReader::FromBytes(ToUtf8(after));
        std::vector<int> changed;
        // Both readers advance together, and a record with fewer than 39 fields fails the test.
        // Changed places are collected in ascending order, so the table must list them that way,
        // as 27 before 34 for yhwxja.
        for (int place = 1; place <= 39; ++place) {
            CsvField fa, fb;
            ASSERT_TRUE(a.Next(fa));
            ASSERT_TRUE(b.Next(fb));
            if (fa.text != fb.text) changed.push_back(place);
        }
        EXPECT_EQ(changed, c.places);
    }
}

}  // namespace
}  // namespace notarion
