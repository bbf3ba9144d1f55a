/*
 * Checks the jukebox's song page, its disc play lists and its start-up without opening a window.
 * The tests put files into a folder, call the event handlers of the shared model that Form2()
 * returns, and compare its song buttons, the settings tables and the disc files with what is
 * expected. Folder mode starts from Listed(), disc mode from VScroll1_Change or the pointer's disc
 * area. Model and settings are global, so the paging tests reset them before each case.
 */
#include "keyboard/jukebox.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/text.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/midi_file_player.h"
#include "support/file_size_limit.h"
#include "support/world_fixture.h"
#include "texts/language.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class JukeboxTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        folder = dataDir.Path() / "songs";
        fs::create_directories(folder);
        gSettingsFloats[kSettingStartupDone] = 1;
    }
    // The zero-padded number makes name order and number order the same up to 9999 files, so file
    // s0050.mid is the first song of the second page. A pattern must take exactly one int.
    void MakeFiles(int count, const char* pattern = "s%04d.mid") {
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, pattern, i);
            std::ofstream(folder / name) << "x";
        }
    }
    // Needs the files on disk first: Form_Load lists dir1 as it is at that moment. The result
    // refers to the shared model, so a later call changes what an earlier reference shows.
    JukeboxModel& Listed() {
        JukeboxModel& m = Form2();
        m.dir1 = folder.u16string();
        m.Form_Load();
        return m;
    }
    // A button without a caption counts as unused. Tags hold a song's position in the whole list,
    // not on the page: the first button of the second page has tag 50.
    static std::vector<std::u16string> Tags(const JukeboxModel& m) {
        std::vector<std::u16string> tags;
        for (const SongButton& b : m.mnusounds)
            if (!b.caption.empty()) tags.push_back(b.tag);
        return tags;
    }
    // Reads the button even when the page is empty, so an expected u"" also demands that paging
    // clears old tags.
    static std::u16string FirstTag(const JukeboxModel& m) { return m.mnusounds[0].tag; }
    static int Shown(const JukeboxModel& m) { return static_cast<int>(Tags(m).size()); }
    static int Page() { return static_cast<int>(gSettingsFloats[kSettingJukeboxPage]); }
    // Binary mode keeps the \r\n of the text as given, and the temporary stream closes the file
    // before the function returns.
    void WriteDisc(int disc, const std::string& text) { std::ofstream(DiscFilePath(disc), std::ios::binary) << text; }
    // Parses the file afresh instead of reading the model's discEntries, so a change that reached
    // the screen but not the disk is noticed.
    std::vector<DiscEntry> DiscOnFile(int disc) {
        std::ifstream in(DiscFilePath(disc), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return ReadDiscText(bytes).entries;
    }

    fs::path folder;
};

// Presses of the next-page button: the number of songs and the first tag after each press.
TEST_F(JukeboxTest, FolderPagingRunsToTheEndAndBackToTheFirstPage) {
    struct Case {
        int files;
        std::vector<std::pair<int, std::u16string>> presses;  // songs shown, first tag
    };
    // A page holds 50 songs. With 51 files the first press shows the one song left, tag 50, and
    // the next press wraps to tag 0. With 100 files the second page is full, so its end is found
    // only by a third, empty page, and one more press returns to the start.
    const Case cases[] = {
        {0, {{0, u""}, {0, u""}}},
        {50, {{0, u""}, {50, u"0"}}},  // the second page is found empty, then the first returns
        {51, {{1, u"50"}, {50, u"0"}, {1, u"50"}}},
        {99, {{49, u"50"}, {50, u"0"}}},
        {100, {{50, u"50"}, {0, u""}, {50, u"0"}}},
        {1200, {{50, u"50"}, {50, u"100"}}},
    };
    for (const Case& c : cases) {
        // Clears the page reached in the previous case. The start-up flag from SetUp is set again
        // after the reset, and the folder is emptied so that the file count is exact.
        ResetJukebox();
        gSettingsFloats[kSettingStartupDone] = 1;
        fs::remove_all(folder);
        fs::create_directories(folder);
        MakeFiles(c.files);
        JukeboxModel& m = Listed();
        EXPECT_EQ(Shown(m), std::min(c.files, 50)) << c.files;
        int press = 0;
        for (const auto& [shown, tag] : c.presses) {
            m.SSCommand2_Click();
            EXPECT_EQ(Shown(m), shown) << c.files << " files, press " << press;
            EXPECT_EQ(FirstTag(m), tag) << c.files << " files, press " << press;
            ++press;
        }
    }
}

// The extension matches in either case and notes.txt is left out. The caption of a.b.mid is cut to
// "a", so playing has to go by the stored name, not by the caption.
TEST_F(JukeboxTest, NamesShowUpToTheFirstDotAndPlayUnderTheirRealName) {
    std::ofstream(folder / "a.b.mid") << "x";
    std::ofstream(folder / "X.MID") << "x";
    std::ofstream(folder / "notes.txt") << "x";
    ScopedRecordingMidiFilePlayers players;
    JukeboxModel& m = Listed();
    ASSERT_EQ(Shown(m), 2);
    EXPECT_EQ(m.mnusounds[0].caption, u"X");
    EXPECT_EQ(m.mnusounds[1].caption, u"a");
    m.SongClick(1);
    EXPECT_EQ(players.song.openPath, folder / "a.b.mid");
    m.SongClick(0);
    EXPECT_EQ(players.song.openPath, folder / "X.MID");
    EXPECT_EQ(m.caption, u"快乐点歌台 - " + (folder / "X.MID").u16string());
}

// The root is held as an empty string and must still join to a path at the root, not to a relative
// one.
TEST_F(JukeboxTest, ARootJoinsWithOneSeparator) {
    EXPECT_EQ(HeldFolder("/"), u"");
    EXPECT_EQ(SongPath(HeldFolder("/"), u"a.mid"), fs::path("/a.mid"));
    EXPECT_EQ(SongPath(u"/music/", u"a.mid"), fs::path("/music/a.mid"));
    EXPECT_EQ(SongPath(HeldFolder("/music/"), u"a.mid"), fs::path("/music/a.mid"));
}

TEST_F(JukeboxTest, DrivesAreTheMachinesPlaces) {
    const std::vector<std::u16string> places = JukeboxPlaces();
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places[0], u"/");
    JukeboxModel& m = Form2();
    EXPECT_TRUE(m.Drive1_Change(folder.u16string()));
    EXPECT_EQ(gVariantTable[kVariantJukeboxDrive], folder.u16string());
    EXPECT_EQ(gJukeboxFolder, folder.u16string());
    // A folder that cannot be opened gives false and one message box.
    EXPECT_FALSE(m.Drive1_Change((folder / "missing").u16string()));
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(m.dir1, folder.u16string()) << "the folder list keeps its folder";
}

TEST_F(JukeboxTest, DiscModeShowsItsEntriesAndPagesOnlyPastFifty) {
    struct Case {
        int entries;
        int pageState;
        int shownAfterPress;
    };
    // Page state -2 marks a disc whose entries fit on one page: with 3 or 50 entries a press
    // leaves the page as it was. With 51 entries the state is 0 and the press shows the single
    // entry left.
    for (const Case& c : {Case{0, 0, 0}, Case{3, -2, 3}, Case{50, -2, 50}, Case{51, 0, 1}, Case{600, 0, 50}}) {
        ResetJukebox();
        std::string text;
        for (int i = 0; i < c.entries; ++i) text += "\"" + folder.string() + "\",\"s" + std::to_string(i) + ".mid\"\r\n";
        WriteDisc(4, text);
        JukeboxModel& m = Form2();
        m.VScroll1_Change(4);
        EXPECT_EQ(m.panelText, u"Disc 4");
        EXPECT_EQ(gSettingsFloats[kSettingJukeboxDiscMode], 1.0f);
        EXPECT_EQ(Shown(m), std::min(c.entries, 50)) << c.entries;
        EXPECT_EQ(Page(), c.pageState) << c.entries;
        m.SSCommand2_Click();
        EXPECT_EQ(Shown(m), c.shownAfterPress) << c.entries;
        EXPECT_EQ(m.discEntries[4].size(), static_cast<size_t>(c.entries)) << "lists grow as needed";
    }
}

// The third line has an empty file name, so two songs show although four lines were read. Removing
// the first must rewrite the file with the blank line and four.mid still in it.
TEST_F(JukeboxTest, AnEmptyFileNameEndsTheDiscsPageAndARemovalKeepsTheLinesAfterIt) {
    WriteDisc(0, "\"/a\",\"one.mid\"\r\n\"/a\",\"two.mid\"\r\n\"/a\",\"\"\r\n\"/a\",\"four.mid\"\r\n");
    JukeboxModel& m = Form2();
    m.VScroll1_Change(0);
    EXPECT_EQ(Shown(m), 2);
    EXPECT_EQ(Page(), -2);
    // Button 2 starts a drag; dropping it on the title removes the song from the disc.
    m.MouseDownOnSong(0, 2);
    m.DropOnTitle();
    const std::vector<DiscEntry> left = DiscOnFile(0);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].file, u"two.mid");
    EXPECT_EQ(left[1].file, u"");
    EXPECT_EQ(left[2].file, u"four.mid");
}

TEST_F(JukeboxTest, BadDiscLinesAreSkippedAndReportedOnce) {
    const std::string good = "\"/a\",\"one.mid\"\r\n";
    // Four bad lines stand between two good ones: no quotes, one field, binary bytes, three
    // fields. The length 5 is given explicitly because the literal holds a zero byte that would
    // otherwise end the string early.
    std::string text = good + "/a,two.mid\r\n" + "\"only one field\"\r\n" + std::string("\x01\xff\"\x00,", 5) + "\r\n" +
                       "\"/a\",\"b.mid\",\"extra\"\r\n" + good;
    WriteDisc(1, text);
    JukeboxModel& m = Form2();
    m.VScroll1_Change(1);
    EXPECT_EQ(Shown(m), 2);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    // The message must name the number of skipped lines, 4.
    EXPECT_NE(boxes.boxes.shown[0].text.find(u" 4 "), std::u16string::npos);
    m.MouseMove(7100, 6000);  // the disc area reloads the disc: no second report
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

TEST_F(JukeboxTest, DraggingAddsToTheDiscAndRemovingKeepsTheOrder) {
    for (const char* n : {"a.mid", "b.b.mid", "c.mid", "d.mid"}) std::ofstream(folder / n) << "x";
    JukeboxModel& m = Listed();
    // Right-button drags onto the figures in folder mode: the lines are added, the page stays.
    for (int i : {0, 1, 2, 3}) {
        m.MouseDownOnSong(i, 2);
        m.DropOnFigures();
    }
    m.MouseDownOnSong(0, 1);  // a left press only clicks
    EXPECT_EQ(m.mnusounds[0].caption, u"a");
    EXPECT_EQ(DiscOnFile(0).size(), 4u);
    EXPECT_EQ(DiscOnFile(0)[1].file, u"b.b.mid") << "the disc stores the real name";

    // Switches to disc mode, where the same buttons now stand for the lines just added. Removing
    // index 1, b.b.mid, moves c.mid up into its place.
    m.VScroll1_Change(0);
    ASSERT_EQ(Shown(m), 4);
    m.MouseDownOnSong(1, 2);
    m.DropOnTitle();
    const std::vector<DiscEntry> left = DiscOnFile(0);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].file, u"a.mid");
    EXPECT_EQ(left[1].file, u"c.mid");
    EXPECT_EQ(left[2].file, u"d.mid");
    EXPECT_EQ(Shown(m), 3);
    EXPECT_EQ(m.mnusounds[1].caption, u"c");
}

// A play list that cannot be written (here: past a file-size limit, which holds even for root)
// stays as it was on file and on screen, and the user is told once per failed change.
TEST_F(JukeboxTest, AFailedWriteOfThePlayListKeepsTheOldList) {
    const std::string list = "\"/a\",\"one.mid\"\r\n\"/a\",\"two.mid\"\r\n";
    WriteDisc(0, list);
    std::ofstream(folder / "three.mid") << "x";
    JukeboxModel& m = Listed();
    {
        // The limit of 8 bytes is below both results: the old list has 32 bytes, adding makes it
        // longer, and removing one line still leaves 16. Reading the disc in between is not
        // affected.
        test::FileSizeLimit limit(8);
        m.MouseDownOnSong(0, 2);
        m.DropOnFigures();  // adding "three.mid"
        m.VScroll1_Change(0);
        ASSERT_EQ(Shown(m), 2);
        m.MouseDownOnSong(0, 2);
        m.DropOnTitle();  // removing "one.mid"
    }
    // Read after the limit's scope has ended. The bytes must equal the original, so neither failed
    // change may leave a shortened file.
    std::ifstream in(DiscFilePath(0), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), list);
    EXPECT_EQ(Shown(m), 2);
    EXPECT_EQ(m.mnusounds[0].caption, u"one");
    ASSERT_EQ(boxes.boxes.shown.size(), 2u);
    for (const auto& shown : boxes.boxes.shown)
        EXPECT_NE(shown.text.find(u"歌单没有改变"), std::u16string::npos) << ToUtf8(shown.text);
}

TEST_F(JukeboxTest, PointerAreasRevealTheChoosersAndTheDiscAreaSwitchesToDiscMode) {
    JukeboxModel& m = Listed();
    m.MouseMove(500, 6000);
    EXPECT_TRUE(m.chooserVisible);
    m.MouseMove(1200, 6000);  // bounds are exclusive
    EXPECT_FALSE(m.chooserVisible);
    m.MouseMove(7100, 6000);
    EXPECT_TRUE(m.discChooserVisible);
    EXPECT_EQ(m.panelText, u"Disc 0");
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxDiscMode], 1.0f);
    m.MouseMove(300, 100);
    EXPECT_TRUE(m.speedLabelsVisible);
    EXPECT_FALSE(m.discChooserVisible);
    m.Dir1_Click();
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxDiscMode], 0.0f);
}

TEST_F(JukeboxTest, StartUpListsTheCurrentFolderWithoutAWindow) {
    MakeFiles(3);
    // The current folder belongs to the whole process. It is put back right after the start-up,
    // before any check, so that later tests do not run inside the songs folder.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    gSettingsFloats[kSettingStartupDone] = 0;
    JukeboxStartup();
    fs::current_path(before);
    EXPECT_EQ(gVariantTable[kVariantJukeboxFolder], folder.u16string());
    EXPECT_EQ(Shown(Form2()), 3);
    EXPECT_EQ(gSettingsFloats[kSettingStartupDone], 1.0f);
    // Opening finds the folder where the start-up left it.
    Form2().dir1.clear();
    // With dir1 cleared, the load has to take the folder from what the start-up stored.
    Form2().Form_Load();
    EXPECT_EQ(Form2().dir1, folder.u16string());
    EXPECT_EQ(Shown(Form2()), 3);
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// Loads the same model twice, so the second load must replace the captions of the first. 退出 is
// written alike in both scripts; the other two captions tell them apart.
TEST_F(JukeboxTest, TheWindowTakesItsCaptionsInTheScriptInForceWhenItLoads) {
    for (int language : {0, 1}) {
        gLanguage = language;
        JukeboxModel& m = Form2();
        m.Form_Load();
        EXPECT_EQ(m.texts[u"SSCommand1"], u"退出");
        EXPECT_EQ(m.caption, language == 1 ? u"快樂點歌台" : u"快乐点歌台");
        EXPECT_EQ(m.texts[u"SSCommand5"], language == 1 ? u"循環" : u"循环");
    }
}

}  // namespace
}  // namespace notarion
