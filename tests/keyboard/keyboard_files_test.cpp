/*
 * Checks what the on-screen keyboard keeps on disk: recorded performances, the settings line, the
 * list of recent files and the key maps. Most tests fill the global state, save it, reset it to
 * blank or default values and load it again, so that a value seen afterwards must come from the
 * file. Others write damaged files and check which values survive the load. Message boxes and file
 * dialogs are replaced by recorders, whose answers are queued before the call that asks.
 */
#include "keyboard/keyboard_files.h"

#include <fstream>
#include <iterator>
#include <set>

#include "keyboard_fixture.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

using testing::KeyboardTest;

// Binary mode keeps \r\n visible to the byte comparisons. A file that cannot be opened reads as an
// empty string.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// A plain literal passed here ends at its first zero byte; test data with zero bytes must come as
// a std::string with its length. The file is closed on return, so it can be loaded at once.
void Write(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class KeyboardFilesTest : public KeyboardTest {
protected:
    std::filesystem::path Pan(const char* name) const { return dataDir.Path() / name; }
    // Moves the clock on by 10 ms before each click, so records get distinct, rising times. The
    // index wraps after 29 keys, which lets a test ask for any number of clicks.
    void Play(int keys) {
        for (int i = 0; i < keys; ++i) {
            clock.clock.Advance(10);
            KeyClick(i % 29);
            KeyMouseUp(i % 29);
        }
    }
};

TEST_F(KeyboardFilesTest, AnEmptyPerformanceIsTheHeaderAndTheSeparator) {
    ASSERT_TRUE(SAVEPIANO(Pan("empty.pan")));
    EXPECT_EQ(Read(Pan("empty.pan")), "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n");
    // Fills the logs first, so that loading the empty file has something to clear.
    Play(3);
    ASSERT_TRUE(loadpiano(Pan("empty.pan")));
    EXPECT_EQ(gKeyboardKeyLog.count, 0);
    EXPECT_EQ(gKeyboardMessageLog.count, 0);
    EXPECT_TRUE(gKeyboardMessageLog.InUse().empty());
}

TEST_F(KeyboardFilesTest, KeyAndMessageRecordsRoundTrip) {
    // Gives position 14 the key code 65, so the key press below is logged with a code, while
    // clicked keys are logged with code 0.
    gKeyboardKeyMap[14] = 65;
    Play(2);
    Form_KeyDown(65, 0);
    Form_KeyUp(65, 0);
    const auto keys = gKeyboardKeyLog.InUse();
    const auto messages = gKeyboardMessageLog.InUse();
    ASSERT_TRUE(SAVEPIANO(Pan("a.pan")));
    const std::string bytes = Read(Pan("a.pan"));
    // A key record is note, key code, time: note 43, clicked, at 1010. The next check finds note
    // 67 played through key code 65.
    EXPECT_NE(bytes.find("\r\n43,0,1010\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\n67,65,"), std::string::npos) << bytes;
    CXJL();
    ASSERT_TRUE(loadpiano(Pan("a.pan")));
    ASSERT_EQ(gKeyboardKeyLog.InUse().size(), keys.size());
    ASSERT_EQ(gKeyboardMessageLog.InUse().size(), messages.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(gKeyboardKeyLog.InUse()[i].note, keys[i].note);
        EXPECT_EQ(gKeyboardKeyLog.InUse()[i].keyCode, keys[i].keyCode);
        EXPECT_EQ(gKeyboardKeyLog.InUse()[i].time, keys[i].time);
    }
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(gKeyboardMessageLog.InUse()[i].time, messages[i].time);
        EXPECT_EQ(gKeyboardMessageLog.InUse()[i].message, messages[i].message);
    }
}

// The first 3000 records need no extra block, record 3001 adds one, and 4500 records need two. The
// last case has 10 key records but 5010 messages, so the message log must grow on its own.
TEST_F(KeyboardFilesTest, LongLogsGrowByBlocksAndLoadWhole) {
    const struct {
        int keys;       // key records
        int messages;   // extra messages beyond those the keys log
        int32_t keyBlocks;
    } cases[] = {{3000, 0, 0}, {3001, 0, 1}, {4500, 0, 2}, {10, 5000, 0}};
    for (const auto& c : cases) {
        CXJL();
        for (int i = 0; i < c.keys; ++i)
            gKeyboardKeyLog.Append({60, static_cast<uint32_t>(i + 1), 0, 0});
        // Times start at 1 because a message record with time 0 is refused on loading.
        for (int i = 0; i < c.keys + c.messages; ++i)
            gKeyboardMessageLog.Append({0, static_cast<uint32_t>(i + 1), 0, NoteOnMessage(60, 100)});
        EXPECT_EQ(gKeyboardKeyLog.blocks, c.keyBlocks);
        EXPECT_EQ(gKeyboardKeyLog.Capacity() >= c.keys, true);
        ASSERT_TRUE(SAVEPIANO(Pan("long.pan")));
        CXJL();
        ASSERT_TRUE(loadpiano(Pan("long.pan"))) << c.keys;
        EXPECT_EQ(gKeyboardKeyLog.count, c.keys);
        // The load must arrive at the same block count as the appends did.
        EXPECT_EQ(gKeyboardKeyLog.blocks, c.keyBlocks);
        EXPECT_EQ(gKeyboardMessageLog.count, c.keys + c.messages);
        EXPECT_EQ(static_cast<int>(gKeyboardMessageLog.InUse().size()), c.keys + c.messages);
    }
}

// Each file breaks one rule. Messages are packed with the status in the lowest byte: 60 is below
// 0x80, 255 is a system message, and 65425 is 0xFF91, a valid status 0x91 followed by a data byte
// of 255.
TEST_F(KeyboardFilesTest, MalformedPerformancesAreRefusedAndChangeNothing) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"empty file", ""},
        {"truncated header", "0,0,0\r\n"},
        {"truncated record", "0,0,0,0,0,0,0,0,0,0,0,0\r\n67,0\r\n0,0,0\r\n"},
        {"no separator", "0,0,0,0,0,0,0,0,0,0,0,0\r\n67,0,100\r\n"},
        {"non-number", "0,0,0,0,0,0,0,0,0,0,0,0\r\n6x,0,100\r\n0,0,0\r\n"},
        {"quoted number", "0,0,0,0,0,0,0,0,0,0,0,0\r\n\"67\",0,100\r\n0,0,0\r\n"},
        {"negative blocks", "-1,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n"},
        {"huge blocks", "99999999999,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n"},
        {"role 2", "0,2,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n"},
        {"note above 127", "0,0,0,0,0,0,0,0,0,0,0,0\r\n300,0,100\r\n0,0,0\r\n"},
        {"code above 255", "0,0,0,0,0,0,0,0,0,0,0,0\r\n60,256,100\r\n0,0,0\r\n"},
        {"negative time", "0,0,0,0,0,0,0,0,0,0,0,0\r\n60,0,-5\r\n0,0,0\r\n"},
        {"status below 0x80", "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n100,60\r\n"},
        {"system message", "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n100,255\r\n"},
        {"data byte above 127", "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n100,65425\r\n"},
        {"message time 0", "0,0,0,0,0,0,0,0,0,0,0,0\r\n0,0,0\r\n0,145\r\n"},
    };
    // The logs hold something before the bad loads, so a load that cleared them or kept part of a
    // file would change the counts.
    Play(2);
    const auto keys = gKeyboardKeyLog.count;
    const auto messages = gKeyboardMessageLog.count;
    for (const auto& c : cases) {
        Write(Pan("bad.pan"), c.bytes);
        // Cleared for each case, so that exactly one message per refused file can be checked.
        boxes.boxes.shown.clear();
        EXPECT_FALSE(loadpiano(Pan("bad.pan"))) << c.name;
        ASSERT_EQ(boxes.boxes.shown.size(), 1u) << c.name;
        EXPECT_NE(boxes.boxes.shown[0].text.find(u"没有调入任何内容"), std::u16string::npos) << c.name;
        EXPECT_EQ(gKeyboardKeyLog.count, keys) << c.name;
        EXPECT_EQ(gKeyboardMessageLog.count, messages) << c.name;
    }
    boxes.boxes.shown.clear();
    EXPECT_FALSE(loadpiano(Pan("missing.pan")));
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

TEST_F(KeyboardFilesTest, TheSettingsLineOfTheDefaultsByteForByte) {
    预定();
    saveinidzq();
    // Sixteen fields: the tempo, 72, is the thirteenth, and the picture path after it is the
    // quoted one, empty by default.
    EXPECT_EQ(Read(KeyboardDataPath(u"dzqj.ini")),
              "127,127,107,127,117,107,127,107,117,97,12632256,0,72,\"\",0,64\r\n");
    gKeyboardTempo = 130;
    gKeyboardPicturePath = u"背景.jpg";
    gAccompBeatTable[17] = 5;
    saveinidzq();
    // Puts the defaults back in memory, so the three changed values can come only from the file.
    // The Chinese path also checks that non-ASCII text survives the round trip.
    预定();
    loadinidzq();
    EXPECT_EQ(gKeyboardTempo, 130);
    EXPECT_EQ(gKeyboardPicturePath, u"背景.jpg");
    EXPECT_EQ(gAccompBeatTable[17], 5);
}

// Fields take effect from left to right until the first bad one; the rest keep their defaults. In
// "100,x,..." the first beat becomes 100, but the tempo stays 72 although a valid 90 stands later
// in the line.
TEST_F(KeyboardFilesTest, BadSettingsKeepTheValuesAfterTheFirstBadOne) {
    const struct {
        const char* name;
        const char* bytes;
        int32_t tempo;
        int32_t firstBeat;
    } cases[] = {
        {"short", "100,127\r\n", 72, 100},
        {"non-number", "100,x,107,127,117,107,127,107,117,97,12632256,0,90,\"\",0,64\r\n", 72, 100},
        {"tempo out of range", "100,127,107,127,117,107,127,107,117,97,12632256,0,9999,\"\",0,64\r\n", 72, 100},
        {"negative velocity", "-1,127,107\r\n", 72, 127},
        {"no separator", "100 127 107\r\n", 72, 127},
        {"whole", "90,127,107,127,117,107,127,107,117,97,255,1,96,\"p.jpg\",1,30\r\n", 96, 90},
    };
    for (const auto& c : cases) {
        // Without this the 100 read in one case would still be there in the next and pass for a
        // default.
        预定();
        Write(KeyboardDataPath(u"dzqj.ini"), c.bytes);
        loadinidzq();
        EXPECT_EQ(gKeyboardTempo, c.tempo) << c.name;
        // Entry 4 of the table takes the first field of the line.
        EXPECT_EQ(gAccompBeatTable[4], c.firstBeat) << c.name;
    }
}

TEST_F(KeyboardFilesTest, TheRecentListMovesAnEntryToTheTop) {
    // Each call puts its path on top, so saving from e to a leaves a first. Naming c again moves
    // it up without a duplicate: c, a, b, d, e.
    for (const char16_t* p : {u"/e.pan", u"/d.pan", u"/c.pan", u"/b.pan", u"/a.pan"}) savefilechange2(p);
    using L = std::array<std::u16string, 5>;
    EXPECT_EQ(gKeyboardView.recent, (L{u"/a.pan", u"/b.pan", u"/c.pan", u"/d.pan", u"/e.pan"}));
    savefilechange2(u"/c.pan");
    EXPECT_EQ(gKeyboardView.recent, (L{u"/c.pan", u"/a.pan", u"/b.pan", u"/d.pan", u"/e.pan"}));
    EXPECT_EQ(Read(KeyboardDataPath(u"savefil2j.ini")),
              "\"/c.pan\"\r\n\"/a.pan\"\r\n\"/b.pan\"\r\n\"/d.pan\"\r\n\"/e.pan\"\r\n");
    // Opening the first entry twice leaves the list as it is.
    ASSERT_TRUE(SAVEPIANO(Pan("x.pan")));
    const std::u16string x = Pan("x.pan").u16string();
    // Loading puts x on top and pushes /e.pan off the end of the five entries. The second load
    // must not push out another.
    ASSERT_TRUE(loadpiano(Pan("x.pan")));
    ASSERT_TRUE(loadpiano(Pan("x.pan")));
    EXPECT_EQ(gKeyboardView.recent, (L{x, u"/c.pan", u"/a.pan", u"/b.pan", u"/d.pan"}));
    // The list is read back at the next load; a missing list keeps the blanks.
    ResetKeyboardFiles();
    gKeyboardView.recent = {};
    loadfilelistdzq();
    EXPECT_EQ(gKeyboardView.recent[0], x);
    std::filesystem::remove(KeyboardDataPath(u"savefil2j.ini"));
    ResetKeyboardFiles();
    loadfilelistdzq();
    EXPECT_EQ(gKeyboardView.recent[4], u"空白");
}

TEST_F(KeyboardFilesTest, OpeningFromTheRecentListReplacesBothLogs) {
    Play(2);
    ASSERT_TRUE(SAVEPIANO(Pan("two.pan")));
    // The log now holds seven clicks. Opening must leave the two from the file, not nine.
    Play(5);
    // Puts the file on top of the list, where the click on entry 0 finds it.
    savefilechange2(Pan("two.pan").u16string());
    RecentFileClick(0);
    EXPECT_EQ(gKeyboardKeyLog.count, 2);
    EXPECT_EQ(gKeyboardCurrentFile, Pan("two.pan").u16string());
}

TEST_F(KeyboardFilesTest, SavingUnderANameSetsTheCurrentFileOnlyAfterASave) {
    ScopedFileDialogs dialogs;
    Play(1);
    // The target already exists, so the save has to ask before replacing it. The answer No must
    // leave both the file and the current file name as they were.
    Write(Pan("old.pan"), "old");
    dialogs.dialogs.QueuePath(Pan("old.pan").u16string());
    boxes.boxes.QueueAnswer(kAnswerNo);
    GQCPClick();
    EXPECT_EQ(Read(Pan("old.pan")), "old");
    EXPECT_TRUE(gKeyboardCurrentFile.empty()) << "the next save asks again";
    EXPECT_EQ(dialogs.dialogs.shown.back().request.title, u"永 记 旧 琴");
    dialogs.dialogs.QueuePath(Pan("old.pan").u16string());
    boxes.boxes.QueueAnswer(kAnswerYes);
    GQCPClick();
    EXPECT_NE(Read(Pan("old.pan")), "old");
    EXPECT_EQ(gKeyboardCurrentFile, Pan("old.pan").u16string());
    // In this table the newest path is at index 1, while the list in the view starts at 0.
    EXPECT_EQ(gKeyboardRecentFiles[1], Pan("old.pan").u16string());
    // With a current file the save asks nothing.
    const size_t asked = dialogs.dialogs.shown.size();
    // No path or answer is queued here: the save must go straight to the current file.
    GQCPClick();
    EXPECT_EQ(dialogs.dialogs.shown.size(), asked);
    // A new recording asks for a name again.
    CXJL();
    GQCPClick();
    EXPECT_EQ(dialogs.dialogs.shown.size(), asked + 1);
}

TEST_F(KeyboardFilesTest, AFailedSaveIsReportedAndLeavesTheCurrentFile) {
    ScopedFileDialogs dialogs;
    Play(1);
    std::filesystem::create_directories(dataDir.Path() / "folder.pan");
    // Two ways to fail: the folder does not exist, or the name belongs to a directory.
    const std::filesystem::path targets[] = {dataDir.Path() / "no-such-folder" / "p.pan", dataDir.Path() / "folder.pan"};
    for (const auto& target : targets) {
        boxes.boxes.shown.clear();
        dialogs.dialogs.QueuePath(target.u16string());
        // Yes to any question about replacing, so that the attempt reaches the write itself. Such
        // a question may come first, which is why the last box is the one checked.
        boxes.boxes.defaultAnswer = kAnswerYes;
        CXWJDZQClick();
        ASSERT_FALSE(boxes.boxes.shown.empty()) << target;
        EXPECT_NE(boxes.boxes.shown.back().text.find(u"未能保存"), std::u16string::npos) << target;
        EXPECT_TRUE(gKeyboardCurrentFile.empty()) << target;
        EXPECT_EQ(gKeyboardRecentFiles[1], u"空白") << target;
    }
    // The failed save must not have replaced the directory with a file.
    EXPECT_TRUE(std::filesystem::is_directory(dataDir.Path() / "folder.pan"));
}

// One code per line. A line that is no number or lies outside the range becomes 0 in its own place
// and later lines keep theirs: 65, 300, 67 gives 65, 0, 67. Positions past the end of the file are
// 0.
TEST_F(KeyboardFilesTest, KeyMapsReadBoundedAndRoundTrip) {
    const struct {
        const char* name;
        std::string bytes;
        std::array<int32_t, 3> first;
    } cases[] = {
        {"short", "65\r\n66\r\n", {65, 66, 0}},
        {"above 255", "65\r\n300\r\n67\r\n", {65, 0, 67}},
        {"negative", "-4\r\n66\r\n67\r\n", {0, 66, 67}},
        {"non-number", "A\r\n66\r\n67\r\n", {0, 66, 67}},
        {"empty", "", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto map = ParseKeyMap(c.bytes);
        EXPECT_EQ((std::array<int32_t, 3>{map[0], map[1], map[2]}), c.first) << c.name;
        EXPECT_EQ(map[50], 0) << c.name;
    }
    gKeyboardKeyMap.fill(0);
    gKeyboardKeyMap[0] = 90;
    gKeyboardKeyMap[50] = 191;
    ASSERT_TRUE(SaveKeyMapSlot(3));
    // Emptied so that the codes at both ends, 0 and 50, must come back from slot 3.
    gKeyboardKeyMap.fill(0);
    SetKeyMapSlider(3);
    EXPECT_EQ(gKeyboardKeyMap[0], 90);
    EXPECT_EQ(gKeyboardKeyMap[50], 191);
    // A missing map keeps the one in force.
    SetKeyMapSlider(4);
    EXPECT_EQ(gKeyboardKeyMap[0], 90);
}

TEST_F(KeyboardFilesTest, TheShippedLayoutsAssignDistinctKeys) {
    for (int slot : {1, 2}) {
        // Clears the codes of the slot before, which would otherwise be counted with this one.
        gKeyboardKeyMap.fill(0);
        ASSERT_TRUE(ReadKeyMap(slot)) << slot;
        std::set<int32_t> codes;
        int assigned = 0;
        for (int32_t code : gKeyboardKeyMap) {
            // 0 means no key is assigned and may occur many times; any other code may occur once,
            // since a pressed key has to lead to one position.
            if (code == 0) continue;
            ++assigned;
            EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice in zdy" << slot;
        }
        EXPECT_GE(assigned, 20) << slot;
    }
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// Lines past the fifth are dropped, and a missing quote or line end is tolerated. For the binary
// bytes no first entry is expected by name (nullptr); that case checks that the load returns and
// leaves the fifth entry blank.
TEST_F(KeyboardFilesTest, MalformedRecentListsKeepFiveEntriesAtMost) {
    const struct {
        const char* name;
        std::string bytes;
        const char16_t* first;
        const char16_t* fifth;
    } cases[] = {
        {"seven lines", "\"a\"\r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n\"f\"\r\n\"g\"\r\n", u"a", u"e"},
        {"unquoted", "a.pan\r\n", u"a.pan", u"空白"},
        {"no line end", "\"x", u"x", u"空白"},
        {"binary", std::string("\x80\x00\xff\"\r\n", 6), nullptr, u"空白"},
        {"empty", "", u"空白", u"空白"},
    };
    for (const auto& c : cases) {
        // Puts the blanks back, so the five names of the first case do not linger in the fifth
        // place.
        ResetKeyboardFiles();
        Write(KeyboardDataPath(u"savefil2j.ini"), c.bytes);
        loadfilelistdzq();
        if (c.first) {
            EXPECT_EQ(gKeyboardView.recent[0], c.first) << c.name;
        }
        EXPECT_EQ(gKeyboardView.recent[4], c.fifth) << c.name;
    }
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

TEST_F(KeyboardFilesTest, SettingsAreSavedOnUnloadUnlessSwitchedOffAndReadOnLoad) {
    FormDzqLoad();
    SetTempoSlider(90);
    SetBalanceSlider(20);
    FormDzqUnload();
    ASSERT_TRUE(std::filesystem::exists(KeyboardDataPath(u"dzqj.ini")));
    // Defaults in memory and an empty record of sent messages: what is seen next is the work of
    // the second load.
    预定();
    ClearSent();
    FormDzqLoad();
    EXPECT_EQ(gKeyboardTempo, 90);
    // The interval is the length of a beat in milliseconds: 60000 / 90 = 666.7, rounded to 667.
    EXPECT_EQ(gAccompInterval, 667) << "a saved tempo other than 72 runs the slider's change";
    EXPECT_EQ(gKeyboardView.sliders[kSliderBalance], 20);
    // Status 0xB5 in the low byte, then controller 10, which is pan in MIDI, then the slider's
    // value 20.
    EXPECT_EQ(SentOf(0xB5).back(), 0xB5u | 10u << 8 | 20u << 16) << "the balance is sent again";
    // With BCSZ unchecked nothing is written on unload.
    BCSZClick();
    EXPECT_FALSE(gKeyboardView.saveOnExitChecked);
    // Changes the tempo after the switch is off. The file must still hold the 90 written by the
    // first unload.
    SetTempoSlider(200);
    FormDzqUnload();
    预定();
    loadinidzq();
    EXPECT_EQ(gKeyboardTempo, 90);
}

}  // namespace
}  // namespace notarion
