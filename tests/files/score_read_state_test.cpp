// A whole score is read into a new score: what its file does not hold comes from the new score,
// never from the score open before nor from a template applied to it. Versions 2.0 to 5.1 hold
// no layout record; read right after a template whose first column is 5, such a score must be
// written as the same file as when it is read into a new score, and that file must open. (A
// 2.0 score is converted to rows from column 2: with the template's first column kept, its
// saved file named a first column after its first note column and was refused on opening.)
#include <filesystem>
#include <string>

#include "base/codec.h"
#include "base/numeric.h"
#include "files_fixture.h"
#include "layout/layout_params.h"
#include "old_file_builder.h"

namespace notarion {
namespace {

const std::filesystem::path kAfterTemplate = std::filesystem::path(NOTARION_TEST_DIR) / "after_template";

class ScoreReadStateTest : public FilesTest {
protected:
    // The open score's file text, as saving it writes it.
    static std::string Written() {
        const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
        return EncodeGb18030(ScoreFileText(u"", 0, last, false));
    }
};

// A few notes on the first lines of a score of `tag`, in that version's item records.
OldFile OldScore(const std::string& tag, const std::string& rest) {
    OldFile f;
    f.tag = tag;
    for (int column : {3, 4, 5, 30, 56})
        f.items.push_back(std::to_string(column) + ",23,0," + std::to_string(column % 7 + 1) +
                          ",-1," + std::to_string(column % 3) + rest);
    return f;
}

TEST_F(ScoreReadStateTest, AnOldScoreReadAfterATemplateIsSavedAsReadIntoANewScoreAndOpens) {
    const std::u16string templatePath = PathText(kAfterTemplate / "first_column_5.mmb");
    struct Case {
        std::string name;
        std::filesystem::path path;
    };
    std::vector<Case> cases = {{"2.0", kAfterTemplate / "old20.mjp"}};
    const std::pair<std::string, std::string> built[] = {
        {"jianpu#3.0", ",\"\""},
        {"jianpu#4.0", ",\"\",0,0"},
        {"rizuraVuv#5.1", ",\"\",0,0,12,0,0,0,0,0,0,0"}};
    for (const auto& [tag, rest] : built) {
        const std::string name = tag.substr(tag.find('#') + 1);
        WriteBytes(File(name + ".mjp"), OldScore(tag, rest).Text());
        cases.push_back({name, File(name + ".mjp")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = PathText(c.path);
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(path, 0));
        const std::string fresh = Written();

        // The template is applied, and read as a score it is refused (it ends with its head):
        // its layout stays in the open score.
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(templatePath, -1));
        ASSERT_EQ(gSavedFirstColumn, 5);
        EXPECT_FALSE(ReadScoreFile(templatePath, 0));
        ASSERT_EQ(gSavedFirstColumn, 5);

        ASSERT_TRUE(ReadScoreFile(path, 0));
        const std::string written = Written();
        EXPECT_EQ(written, fresh);
        ResetDocument();
        EXPECT_TRUE(ReadScoreBytes(written, path, 0));
        EXPECT_EQ(Written(), fresh);
    }
}

}  // namespace
}  // namespace notarion
