// The real main window over a score opened from its file, and the menu entries that change what a
// save of the score writes without a window of their own: the score styles "风格一", "风格二" and
// "风格三" (the zoom and the note height), the arc style, the forced sync, the barlines and rests
// added, the voice-count conversions. A change leaves the score changed, so that "退出系统" asks to
// save it: "否" leaves the file as it was, byte for byte, "是" writes the change. An entry whose
// values are already in force asks nothing, and neither does a score of any file version opened
// and closed untouched.
#include <QAction>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/codec.h"
#include "base/text.h"
#include "files/score_file.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "../files/old_file_builder.h"
#include "unsaved_changes_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// The comma-separated values of line `index` of a score file's text (no value of these lines
// holds a comma).
std::vector<std::string> FileLineValues(const std::string& bytes, size_t index) {
    const std::string text = ToUtf8(DecodeFileText(bytes));
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) start = text.find("\r\n", start) + 2;
    const std::string line = text.substr(start, text.find("\r\n", start) - start);
    std::vector<std::string> values;
    size_t from = 0;
    for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        values.push_back(line.substr(from, comma - from));
    values.push_back(line.substr(from));
    return values;
}
// The zoom the header of a score file holds and the note height of its layout line.
std::string StoredZoom(const std::string& bytes) { return FileLineValues(bytes, 2).at(22); }
std::string StoredNoteHeight(const std::string& bytes) { return FileLineValues(bytes, 3).at(2); }

class ScoreChangeAtCloseTest : public UnsavedWindowChangeTest {};

// --- The score styles ---------------------------------------------------------------------------

struct StyleCase {
    const char* entry;
    const char* caption;  // simplified, as the menu shows it
    float zoom;
    float noteHeight;
    const char* storedZoom;
};
const StyleCase kStyles[] = {
    {"fg2", "风格二", 0.8f, 33, ".8"},
    {"ffgesj", "风格三", 0.85f, 45, ".85"},
};

class StyleChanged : public ScoreChangeAtCloseTest,
                     public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

// The fixture is in style one; another style, then "退出系统": the question; "否" keeps the file,
// "是" writes the style's zoom and note height.
TEST_P(StyleChanged, ClosingAsksAndOnlyYesWritesTheStyle) {
    const StyleCase& style = kStyles[std::get<0>(GetParam())];
    const int answer = std::get<1>(GetParam());
    ASSERT_EQ(StoredZoom(original), "1");
    ASSERT_EQ(StoredNoteHeight(original), "60");
    ASSERT_EQ(MenuEntry(style.entry)->text(), QString::fromUtf8(style.caption));
    const std::string unchanged = SaveBytes();
    Menu(style.entry);
    ASSERT_EQ(gFontZoom, style.zoom) << "the style took effect";
    ASSERT_EQ(gSavedNoteSpacingY, style.noteHeight);
    EXPECT_EQ(gScoreModified, 1);
    const std::string saved = SaveBytes();
    ASSERT_NE(saved, unchanged);

    const std::vector<std::u16string> asked = CloseProgram(answer);
    ASSERT_EQ(asked.size(), 1u) << "the save question";
    EXPECT_EQ(asked[0], gMsgFileModifiedSave);
    if (answer == kAnswerNo) {
        EXPECT_EQ(FileBytes(file), original);
    } else {
        const std::string written = FileBytes(file);
        EXPECT_EQ(written, saved);
        EXPECT_EQ(StoredZoom(written), style.storedZoom);
        EXPECT_EQ(StoredNoteHeight(written), std::to_string(static_cast<int>(style.noteHeight)));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleChanged,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kStyles)),
                                            ::testing::Values(kAnswerNo, kAnswerYes)),
                         [](const auto& info) {
                             return std::string(kStyles[std::get<0>(info.param)].entry) +
                                    (std::get<1>(info.param) == kAnswerNo ? "_No" : "_Yes");
                         });

// A style chosen while it is in force: after what `before` did (and saved), the entry changes
// nothing a save writes, and "退出系统" asks nothing and leaves the file as it stands.
struct StyleInForce {
    const char* name;
    std::function<void(ScoreChangeAtCloseTest&)> before;
    const char* entry;
};
const std::vector<StyleInForce>& StylesInForce() {
    static const std::vector<StyleInForce> cases = {
        {"StyleOneOnAStyleOneFile", [](ScoreChangeAtCloseTest&) {}, "fg1"},
        {"StyleTwoAgainOnceSaved",
         [](ScoreChangeAtCloseTest& t) {
             t.Menu("fg2");
             t.Menu("m14");  // "保存文件"
         },
         "fg2"},
        {"StyleThreeAgainOnceSaved",
         [](ScoreChangeAtCloseTest& t) {
             t.Menu("ffgesj");
             t.Menu("m14");
         },
         "ffgesj"},
        {"StyleOneBackOnceSaved",
         [](ScoreChangeAtCloseTest& t) {
             t.Menu("ffgesj");
             t.Menu("m14");
             t.Menu("fg1");
             t.Menu("m14");
         },
         "fg1"},
    };
    return cases;
}

class StyleAlreadyInForce : public ScoreChangeAtCloseTest,
                            public ::testing::WithParamInterface<size_t> {};

TEST_P(StyleAlreadyInForce, ClosingAsksNothing) {
    const StyleInForce& c = StylesInForce()[GetParam()];
    ASSERT_NO_FATAL_FAILURE(c.before(*this));
    ASSERT_EQ(gScoreModified, 0);
    const std::string kept = FileBytes(file);
    const std::string unchanged = SaveBytes();
    Menu(c.entry);
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_EQ(SaveBytes(), unchanged);
    EXPECT_TRUE(CloseProgram(kAnswerYes).empty()) << "no question";
    EXPECT_EQ(FileBytes(file), kept);
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleAlreadyInForce, ::testing::Range<size_t>(0, StylesInForce().size()),
                         [](const auto& info) { return std::string(StylesInForce()[info.param].name); });

// --- Menu entries that change what a save writes ------------------------------------------------

// An entry of the menus that changes stored values without a window of its own, as the user
// chooses it on the fixture.
struct EntryChange {
    const char* entry;
    const char* what;  // the test's name
};
const EntryChange kEntryChanges[] = {
    {"fg2", "StyleTwo"},
    {"ffgesj", "StyleThree"},
    {"JPHXFG", "ArcStyle"},
    {"qztb", "ForcedSync"},
    {"ytor", "TwoVoices"},
    {"zhd3g", "ThreeVoices"},
    {"zdbqxz", "FillRests"},
};

class EntryChangesTheScore : public ScoreChangeAtCloseTest,
                             public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

TEST_P(EntryChangesTheScore, ClosingAsksAndOnlyYesWritesTheChange) {
    const EntryChange& change = kEntryChanges[std::get<0>(GetParam())];
    const int answer = std::get<1>(GetParam());
    const std::string unchanged = SaveBytes();
    Menu(change.entry);
    const std::string saved = SaveBytes();
    ASSERT_NE(saved, unchanged) << "the entry changed what a save writes";

    const std::vector<std::u16string> asked = CloseProgram(answer);
    ASSERT_EQ(asked.size(), 1u) << "the save question";
    EXPECT_EQ(asked[0], gMsgFileModifiedSave);
    EXPECT_EQ(FileBytes(file), answer == kAnswerNo ? original : saved);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryChangesTheScore,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kEntryChanges)),
                                            ::testing::Values(kAnswerNo, kAnswerYes)),
                         [](const auto& info) {
                             return std::string(kEntryChanges[std::get<0>(info.param)].what) +
                                    (std::get<1>(info.param) == kAnswerNo ? "_No" : "_Yes");
                         });

// Entries that change the program's options or the view, not the score: nothing to ask.
const char* const kEntriesLeavingTheScore[] = {"fg1", "CCYF", "LXTS", "crsc1_3", "yihh", "ZRLX",
                                               "SPLX", "gcyypzddq", "ymqh", "ashyygd"};

class EntryLeavesTheScore : public ScoreChangeAtCloseTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(EntryLeavesTheScore, ClosingAsksNothing) {
    const std::string unchanged = SaveBytes();
    Menu(kEntriesLeavingTheScore[GetParam()]);
    ASSERT_EQ(SaveBytes(), unchanged);
    EXPECT_TRUE(CloseProgram(kAnswerYes).empty()) << "no question";
    EXPECT_EQ(FileBytes(file), original);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryLeavesTheScore,
                         ::testing::Range<size_t>(0, std::size(kEntriesLeavingTheScore)),
                         [](const auto& info) { return std::string(kEntriesLeavingTheScore[info.param]); });

// --- Scores opened and closed untouched ---------------------------------------------------------

// A score file of the test fixtures, or one of each older version built value by value.
struct OpenedFile {
    std::string name;
    std::function<std::string()> bytes;
};
const std::vector<OpenedFile>& OpenedFiles() {
    static std::vector<OpenedFile> files;
    if (!files.empty()) return files;
    const fs::path root = fs::path(NOTARION_TEST_DIR) / ".." / "files";
    for (const char* name : {"golden/one_voice.mjp", "golden/two_voices_wide.mjp", "golden/drum_map.mus",
                             "golden/split_range.mjp", "golden/split_system_pages.mjp",
                             "final_barline/two_voices_two_systems.mjp", "reopen_layout/compact_template.mus",
                             "reopen_layout/old_age_template.mus", "reopen_layout/notes_to_56.mjp",
                             "row_end_barlines/numbered.mjp", "row_end_barlines/staff.mjp",
                             "split_key/d_to_g.mjp", "after_template/old20.mjp"}) {
        const fs::path path = root / name;
        files.push_back({name, [path] { return FileBytes(path); }});
    }
    for (const char* tag : {"jianpu#2.0", "jianpu#3.0", "jianpu#3.1", "jianpu#4.0", "rizuraVuv#5.0",
                            "rizuraVuv#5.1", "rizuraVuv#6.0", "rizuraVuv#7.0", "rizuraVuv#7.2"}) {
        files.push_back({tag, [tag] {
                             OldFile old;
                             old.tag = tag;
                             old.title = "old";
                             old.tempo = 72;
                             return old.Text();
                         }});
    }
    return files;
}

class OpenedUntouched : public ScoreChangeAtCloseTest, public ::testing::WithParamInterface<size_t> {};

// The file opened through "调入旧曲" (the score before it unchanged, so nothing is asked), then
// "退出系统": no question, and the file stays as it was.
TEST_P(OpenedUntouched, ClosingAsksNothing) {
    const OpenedFile& opened = OpenedFiles()[GetParam()];
    const fs::path path = folder / ("opened" + fs::path(opened.name).extension().string());
    const std::string bytes = opened.bytes();
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    dialogs.dialogs.QueuePath(path.u16string());
    Menu("m12");  // "调入旧曲"
    ASSERT_EQ(gScoreFilePath, path.u16string()) << "the file opened";
    ASSERT_EQ(gScoreModified, 0);
    EXPECT_TRUE(CloseProgram(kAnswerYes).empty()) << "no question";
    EXPECT_EQ(FileBytes(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedUntouched, ::testing::Range<size_t>(0, OpenedFiles().size()),
                         [](const auto& info) {
                             std::string name;
                             for (char c : OpenedFiles()[info.param].name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace notarion
