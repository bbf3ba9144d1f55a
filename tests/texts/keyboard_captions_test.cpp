/*
 * Checks the caption tables of four windows by applying them to a resolver that only records what
 * it is given. ApplyKeyboardTable runs one table under language 0 (simplified) or 1 (traditional)
 * and returns a map from control key to text, which the tests compare with literal strings. The
 * last test calls the dispatchers instead, which take the script from the global gLanguage.
 */
#include "texts/keyboard_captions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "texts/language.h"

namespace notarion {
namespace {

// Keeps every assigned text by "control(index)"; the window itself is "".
class ControlTextResolver : public CaptionResolver {
public:
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        std::u16string key(entry.control);
        // The index becomes a single character, so keys read as numbers for 0 to 9 only: Label1
        // with index 6 gives "Label1(6)". A negative index adds nothing.
        if (entry.index >= 0) key += u"(" + std::u16string(1, char16_t(u'0' + entry.index)) + u")";
        // A second assignment to the same key overwrites the first, so a repeated target leaves
        // the map smaller than its table.
        texts[key] = std::u16string(text);
        return true;
    }
    std::map<std::u16string, std::u16string> texts;
};

std::map<std::u16string, std::u16string> ApplyKeyboardTable(std::span<const CaptionEntry> table, int language) {
    ControlTextResolver r;
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns the map.
    EXPECT_TRUE(ApplyCaptionTable(table, language, r).ok);
    return r.texts;
}

TEST(KeyboardCaptions, EveryTableIsCompleteInBothScriptsWithoutRepeatedTargets) {
    const struct {
        std::span<const CaptionEntry> table;
        std::u16string_view window;
        size_t count;
    } cases[] = {
        {FormDzqCaptions(), u"FORMDZQ", 47},
        {Form7Captions(), u"Form7", 2},
        {Form4Captions(), u"Form4", 7},
        {Form2Captions(), u"Form2", 4},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.table.size(), c.count) << std::string(c.window.begin(), c.window.end());
        std::set<std::pair<std::u16string_view, int>> targets;
        for (const auto& e : c.table) {
            EXPECT_EQ(e.window, c.window);
            EXPECT_TRUE(e.simplified.has_value() && !e.simplified->empty());
            EXPECT_TRUE(e.traditional.has_value() && !e.traditional->empty());
            EXPECT_TRUE(targets.insert({e.control, e.index}).second) << "no control is assigned twice";
        }
        // 47 entries must leave 47 keys; an entry skipped in one script would give fewer.
        EXPECT_EQ(ApplyKeyboardTable(c.table, 0).size(), c.count);
        EXPECT_EQ(ApplyKeyboardTable(c.table, 1).size(), c.count);
    }
}

TEST(KeyboardCaptions, SpacedAndDifferentlyWordedTextsStandAsGiven) {
    const struct {
        std::span<const CaptionEntry> table;
        std::u16string_view target;
        std::u16string_view simplified, traditional;
    } cases[] = {
        {FormDzqCaptions(), u"", u"超级电子琴", u"超級電子琴"},
        {FormDzqCaptions(), u"GQCP", u"乐 曲 存 盘", u"樂 曲 存 檔"},
        {FormDzqCaptions(), u"Command1", u"乐曲存盘", u"樂曲存檔"},
        {FormDzqCaptions(), u"zdycp2", u"自定存盘  3", u"自定存檔  3"},
        {FormDzqCaptions(), u"YZSBZLD", u" 演奏随伴奏力度", u" 演奏隨伴奏力度"},
        {FormDzqCaptions(), u"BZSZ(0)", u"单 拍子伴奏设置", u"單 拍子伴奏設定"},
        {FormDzqCaptions(), u"QMSZ", u"琴 面 设 置", u"琴 面 設 置"},
        {FormDzqCaptions(), u"Label1(6)", u"音量选择", u"音量選擇"},
        {FormDzqCaptions(), u"FS1", u"方式 1", u"方式 1"},
        {Form7Captions(), u"", u"伴奏节拍设置", u"伴奏節拍設定"},
        {Form7Captions(), u"Label2", u"单 拍 子", u"單 拍 子"},
        {Form4Captions(), u"SSPanel8", u"转换空隔 1", u"轉換空隔 1"},
        {Form4Captions(), u"Command1", u"开 始 转 换", u"開 始 轉 換"},
        {Form2Captions(), u"SSCommand1", u"退出", u"退出"},
        {Form2Captions(), u"SSCommand4", u"快 乐 点 歌 台", u"快 樂 點 歌 台"},
    };
    for (const auto& c : cases) {
        const std::u16string target(c.target);
        // at() throws on a missing key, which fails the test. Blanks count in the comparison: GQCP
        // and Command1 differ in nothing else.
        EXPECT_EQ(ApplyKeyboardTable(c.table, 0).at(target), c.simplified);
        EXPECT_EQ(ApplyKeyboardTable(c.table, 1).at(target), c.traditional);
    }
}

TEST(KeyboardCaptions, RecentEntriesReadBlankInBothScripts) {
    for (int language : {0, 1}) {
        const auto t = ApplyKeyboardTable(FormDzqCaptions(), language);
        for (char16_t i = u'0'; i <= u'4'; ++i)
            EXPECT_EQ(t.at(std::u16string(u"kbdzq(") + i + u")"), u"空白");
    }
}

// Leaves the flag as it found it: the start-up check of this program reads it.
TEST(KeyboardCaptionsDispatch, TheDispatcherFollowsTheLanguageFlag) {
    const int32_t saved = gLanguage;
    for (int language : {0, 1}) {
        gLanguage = language;
        // One resolver takes both windows, and its keys leave out the window name. Form2 is
        // applied second, so its title replaces that of FORMDZQ under "", while GQCP remains from
        // the first call.
        ControlTextResolver r;
        ASSERT_TRUE(ApplyFormDzqTexts(r).ok);
        ASSERT_TRUE(ApplyForm2Texts(r).ok);
        EXPECT_EQ(r.texts.at(u""), language ? u"快樂點歌台" : u"快乐点歌台");
        EXPECT_EQ(r.texts.at(u"GQCP"), language ? u"樂 曲 存 檔" : u"乐 曲 存 盘");
    }
    gLanguage = saved;
}

}  // namespace
}  // namespace notarion
