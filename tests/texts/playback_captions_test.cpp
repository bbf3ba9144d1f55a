/*
 * Checks the caption tables of the playback dialogs in both scripts. Apply runs a table through a
 * recording resolver and returns its texts keyed by control, index and property; the tests then
 * look up single texts, count the items of a control array or compare the key sets of the two
 * scripts. The language is passed as an argument, 0 for simplified and 1 for traditional.
 */
#include "texts/playback_captions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace notarion {
namespace {

// Keeps every assigned text by its target's name.
class MapResolver : public CaptionResolver {
public:
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        std::u16string key(entry.control);
        if (entry.index >= 0) key += u"(" + Num(entry.index) + u")";
        // The suffix keeps several properties of one control apart: without it the font name of
        // SSOption1(0) and its caption would share a key, and the later one would overwrite the
        // other.
        if (entry.property == CaptionProperty::Text) key += u".Text";
        if (entry.property == CaptionProperty::FontName) key += u".Font";
        texts[key] = std::u16string(text);
        return true;
    }
    static std::u16string Num(int n) {
        std::u16string s;
        for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
        return s;
    }
    std::map<std::u16string, std::u16string> texts;
};

std::map<std::u16string, std::u16string> Apply(std::span<const CaptionEntry> table, int language) {
    MapResolver r;
    EXPECT_TRUE(ApplyCaptionTable(table, language, r).ok);
    return r.texts;
}

// Counts keys, not controls, so an item with both a text and a font would count twice. Callers end
// the prefix with "(" so that "List1(" cannot match a longer control name.
int CountPrefix(const std::map<std::u16string, std::u16string>& texts, std::u16string_view prefix) {
    int n = 0;
    for (const auto& [k, v] : texts) n += k.starts_with(prefix) ? 1 : 0;
    return n;
}

TEST(PlaybackCaptions, VoiceSettingsListsHoldEveryProgramAndDrumKey) {
    for (int language : {0, 1}) {
        const auto t = Apply(OpenDlgCaptions(), language);
        // General MIDI has 128 programs, 0 to 127, and 47 percussion keys, 35 to 81. A program's
        // list index is therefore its number, while drum item 0 is key 35.
        EXPECT_EQ(CountPrefix(t, u"List1("), 128) << language;
        EXPECT_EQ(CountPrefix(t, u"List2("), 47) << language;
        EXPECT_EQ(t.at(u"List2(0).Text"), u"35-Acoustic Bass Drum  低音合成鼓") << "two blanks";
    }
    EXPECT_EQ(Apply(OpenDlgCaptions(), 0).at(u"List1(35).Text"), u"35-无品贝司");
    EXPECT_EQ(Apply(OpenDlgCaptions(), 1).at(u"List1(35).Text"), u"35-無品貝司");
    EXPECT_EQ(Apply(OpenDlgCaptions(), 1).at(u""), u"設   置  與  信  息");
    EXPECT_EQ(Apply(OpenDlgCaptions(), 0).at(u"SSOption1(15)"), u"声部 15");
    // The per-voice controls take "黑体" under simplified characters and the interface font of
    // the script under traditional ones.
    for (const char16_t* font : {u"SSOption1(0).Font", u"SSPanel3(7).Font", u"SSPanel1(15).Font"}) {
        EXPECT_EQ(Apply(OpenDlgCaptions(), 0).at(font), u"黑体");
        EXPECT_EQ(Apply(OpenDlgCaptions(), 1).at(font), kInterfaceFontText);
    }
}

TEST(PlaybackCaptions, VoiceLabelsOfThePanAndMarkDialogs) {
    const struct {
        std::span<const CaptionEntry> table;
        int language;
        std::u16string_view first, tenth;
    } cases[] = {
        {Form3Captions(), 0, u"声部 1", u"声部 10"},
        {Form3Captions(), 1, u"聲部 1", u"聲部 10"},
        {InstrumentMarkDialogCaptions(), 0, u"声部 1", u"声部 10"},
        {InstrumentMarkDialogCaptions(), 1, u"聲部 1", u"聲部 10"},
    };
    for (const auto& c : cases) {
        const auto t = Apply(c.table, c.language);
        EXPECT_EQ(t.at(u"Label1(0)"), c.first);
        // Indices start at 0 and voice numbers at 1, so index 9 is voice 10, the first with two
        // digits.
        EXPECT_EQ(t.at(u"Label1(9)"), c.tenth);
        EXPECT_EQ(CountPrefix(t, u"Label1("), 16) << "labels 16 to 31 keep their designed texts";
        EXPECT_FALSE(t.contains(u"Label1(16)"));
    }
    EXPECT_EQ(Apply(Form3Captions(), 1).at(u""), u"設定立體聲");
    EXPECT_EQ(Apply(InstrumentMarkDialogCaptions(), 1).at(u""), u"設定音色標記");
}

TEST(PlaybackCaptions, ImportOptionsOpenWithTheDefaultInEveryCombo) {
    for (int language : {0, 1}) {
        const auto t = Apply(MidiImportOptionsCaptions(), language);
        for (const char16_t* combo : {u"Combo1.Text", u"Combo2.Text", u"Combo3.Text", u"Combo4.Text"})
            EXPECT_EQ(t.at(combo), u"缺省");
    }
    EXPECT_EQ(Apply(MidiImportOptionsCaptions(), 0).at(u""), u"选择MIDI特性");
}

TEST(PlaybackCaptions, BothScriptsAssignTheSameControls) {
    for (auto table : {FrmDevCapCaptions(), MidiImportOptionsCaptions(), FormbanquanCaptions(),
                       InstrumentMarkDialogCaptions(), Form6Captions(), Form3Captions(),
                       OpenDlgCaptions()}) {
        const auto s = Apply(table, 0), t = Apply(table, 1);
        ASSERT_EQ(s.size(), t.size());
        // With equal sizes, finding each simplified key among the traditional ones proves the sets
        // identical, so no reverse check is needed. The keys carry the property suffix, so
        // properties are compared too.
        for (const auto& [k, v] : s) EXPECT_TRUE(t.contains(k)) << std::string(k.begin(), k.end());
    }
    EXPECT_EQ(Apply(FormbanquanCaptions(), 1).at(u"Command3"), u"設定立體聲");
    EXPECT_EQ(Apply(Form6Captions(), 1).at(u"Command1"), u"重音記號調整");
}

}  // namespace
}  // namespace notarion
