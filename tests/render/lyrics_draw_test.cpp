#include "render/lyrics_draw.h"

#include "painter_fixture.h"

namespace notarion {
namespace {

class LyricsDrawTest : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        gLyricsOff = 0;
        gLyricBoxSlot = 27;
        gPageOptions[14] = 0;
        gPageOptions[15] = 0;
        gPageOptions[21] = 300;
    }
    void TearDown() override {
        gLyricsOff = 0;
        PainterFixture::TearDown();
    }
    // The standard screen: standard size, standard column width, no indent.
    void StandardScreen() {
        gSavedNoteSpacingX = static_cast<float>(ColumnWidth(0));
        gFirstLineIndent = 0;
    }
    // Recorder widths: 0.6 pixel per point, so the digit 7 at e points is 9 e twips wide.
    static double Seven(double points) { return 9.0 * points; }
    int XAt(double column, double points, int line = 0) const {
        return Px(RoundToLong(ColumnToXReal(column, line) - Seven(points)));
    }
    int YOf(int verse, int row = 0) const {
        return Px(RoundToLong(LineSlotToY(0, 27, row) + verse * 300.0));
    }
};

TEST_F(LyricsDrawTest, VersesSplitAtLineBreaks) {
    const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
        {u"", {u""}},
        {u"abc", {u"abc"}},
        {u"ab\r\ncd", {u"ab", u"cd"}},
        {u"ab\r\n", {u"ab", u""}},
        {u"a\r\nb\r\nc", {u"a", u"b", u"c"}},
    };
    for (const auto& [text, verses] : cases) EXPECT_EQ(SplitLyricVerses(text), verses);
    std::u16string many;
    for (int i = 0; i < 14; ++i) many += u"x\r\n";
    EXPECT_LE(SplitLyricVerses(many).size(), 12u);
}

TEST_F(LyricsDrawTest, FullWidthCharactersTakeAColumnAndOthersHalf) {
    const std::pair<char16_t, double> cases[] = {{u'a', 0.5}, {u' ', 0.5}, {u'7', 0.5},
                                                 {u'我', 1.0}, {u'，', 1.0}, {u'愛', 1.0}};
    for (const auto& [ch, advance] : cases) EXPECT_EQ(LyricCharacterAdvance(ch), advance) << int(ch);
}

TEST_F(LyricsDrawTest, CharacterByCharacterPlacement) {
    gLyricTexts[0] = u"我们\r\nab c";
    gFirstLineIndent = 2;  // the first system is indented: every character is placed
    DrawLineLyrics(0, 0);
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 5u);
    const double e = 9;  // the screen writes the standard size one point smaller
    const std::vector<std::pair<std::u16string, double>> want = {
        {u"我", 3}, {u"们", 4}, {u"a", 3}, {u"b", 3.5}, {u"c", 4.5}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(texts[i].text, want[i].first) << i;
        EXPECT_EQ(texts[i].x, XAt(want[i].second, e)) << i;
        EXPECT_EQ(texts[i].y, YOf(i < 2 ? 0 : 1)) << i;
        EXPECT_EQ(texts[i].face, "宋体");
        EXPECT_EQ(texts[i].points, 9);
    }
}

// The standard screen (size, column width, no indent) places each character under its column
// as every other zoom and the print do: one placement everywhere.
TEST_F(LyricsDrawTest, ScreenAndPrintPlaceEveryCharacterUnderItsColumn) {
    StandardScreen();
    gLyricTexts[0] = u"天地\r\nxy\r\n";
    const std::vector<std::pair<std::u16string, double>> want = {
        {u"天", 3}, {u"地", 4}, {u"x", 3}, {u"y", 3.5}};
    DrawLineLyrics(0, 0);
    auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), want.size());  // the empty last verse writes nothing
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(texts[i].text, want[i].first) << i;
        EXPECT_EQ(texts[i].x, XAt(want[i].second, 9)) << i;
        EXPECT_EQ(texts[i].y, YOf(i < 2 ? 0 : 1)) << i;
    }

    UsePreview();
    preview.SetFont(FontSpec{u"宋体", 10});
    DrawLineLyrics(0, 0);
    texts = Texts(preview);
    ASSERT_EQ(texts.size(), want.size());
    // The size follows the page picture's face, which the screen drawing left at the interface
    // face: one point smaller here too.
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(texts[i].x, XAt(want[i].second, 9)) << i;
        EXPECT_EQ(texts[i].points, 9) << i;
    }
}

TEST_F(LyricsDrawTest, OnlyTheFirstTenVersesAreDrawn) {
    StandardScreen();
    std::u16string text;
    for (int i = 0; i < 11; ++i) text += std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\r\n";
    gLyricTexts[0] = text;
    DrawLineLyrics(0, 0);
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts.back().text, u"j");
    EXPECT_EQ(texts.back().y, YOf(9));
}

TEST_F(LyricsDrawTest, OffsetsAndBoldAreApplied) {
    StandardScreen();
    gPageOptions[14] = 150;
    gPageOptions[15] = 90;
    gZoomedLyricFont.bold = -1;
    gLyricTexts[0] = u"啊";
    DrawLineLyrics(0, 0);
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_EQ(texts[0].x, Px(RoundToLong(ColumnToXReal(3, 0) + 90 - Seven(9))));
    EXPECT_EQ(texts[0].y, Px(RoundToLong(LineSlotToY(0, 27, 0) + 150)));
    EXPECT_FALSE(screen.Font().bold);
}

TEST_F(LyricsDrawTest, SwitchedOffDrawsNothingAndKeepsTheFonts) {
    gLyricsOff = 1;
    gLyricTexts[0] = u"歌词";
    DrawLineLyrics(0, 0);
    UsePreview();
    DrawLineLyrics(0, 0);
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_TRUE(preview.calls.empty());
}

}  // namespace
}  // namespace notarion
