#include "render/key_time_marks.h"

#include "layout/view_state.h"
#include "model/measures.h"
#include "render/render_measure.h"
#include "painter_fixture.h"

namespace notarion {
namespace {

class KeyTimeMarksTest : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        gShowMeterChanges = 0;
        gPageOptions[22] = 0;
        MeasureStateAt(0).changeFlag = 1;  // the opening
        MeasureStateAt(0).meterNumerator = 3;
        MeasureStateAt(0).meterDenominator = 4;
        MeasureStateAt(0).tempo = 72;
        gSettingsFloats[kSettingMeterNumerator] = 2;  // the meter last applied differs
        gSettingsFloats[kSettingMeterDenominator] = 4;
        gPic5 = &cache;
    }
    void TearDown() override {
        gShowMeterChanges = 0;
        gSettingsFloats[kSettingMeterNumerator] = 0;
        gSettingsFloats[kSettingMeterDenominator] = 0;
        PainterFixture::TearDown();
    }
    static std::vector<std::u16string> Strings(const std::vector<TextCall>& texts) {
        std::vector<std::u16string> out;
        for (const auto& t : texts) out.push_back(t.text);
        return out;
    }
    double X17(int32_t column) const { return ColumnToX(column, 17); }
};

TEST_F(KeyTimeMarksTest, KeyTextTable) {
    struct Case {
        int32_t code, spelling;
        std::u16string text;
        bool flat;
    };
    const Case cases[] = {
        {0, 0, u"1=C", false},  {1, 0, u"1= D", true},  {2, 0, u"1=D", false},
        {3, 0, u"1= E", true},  {4, 0, u"1=E", false},  {5, 0, u"1=F", false},
        {6, 0, u"1= G", true},  {6, 1, u"1=#F", false}, {7, 0, u"1=G", false},
        {8, 0, u"1= A", true},  {9, 0, u"1=A", false},  {-2, 0, u"1= B", true},
        {-1, 0, u"1=B", false}, {-1, 1, u"1=bC", false}, {-3, 0, u"", false},
        {2, 1, u"1=D", false},  {12, 0, u"", false},
        // 10 and 11, which numbered MIDI imports once wrote for B-flat and B, read as -2 and -1.
        {10, 0, u"1= B", true}, {11, 0, u"1=B", false},
    };
    for (const auto& c : cases) {
        bool flat = true;
        EXPECT_EQ(JianpuKeyText(c.code, c.spelling, flat), c.text) << c.code << " " << c.spelling;
        EXPECT_EQ(flat, c.flat) << c.code;
    }
}

TEST_F(KeyTimeMarksTest, KeyItemTextWithAndWithoutTheFlatGlyph) {
    SetItemAttr(2, 0, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(2, 0, kSlotClefKey, kAttrPitch, 6);
    SetItemAttr(2, 0, kSlotClefKey, kAttrWork, 1);
    int32_t x = 1500, y = 900;
    DrawJianpuKeyText(x, y, 2, 0, 1, 3, 1200);
    EXPECT_EQ(Strings(Texts(screen)), (std::vector<std::u16string>{u"1=#F"}));
    EXPECT_EQ(x, 1500);

    screen.ClearCalls();
    SetItemAttr(2, 0, kSlotClefKey, kAttrWork, 0);
    DrawJianpuKeyText(x, y, 2, 0, 1, 3, 1200);
    // The text in its parts, one after the other by their widths (the recording device: 0.6
    // pixels per point and character): "1=", the letter after the flat glyph, the flat glyph
    // between them.
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"1=");
    EXPECT_EQ(texts[0].x, 100);
    EXPECT_EQ(texts[1].text, u"G");
    EXPECT_EQ(texts[1].y, texts[0].y);
    EXPECT_EQ(texts[1].face, texts[0].face);
    EXPECT_EQ(texts[1].points, texts[0].points);
    EXPECT_EQ(texts[2].text, std::u16string(1, char16_t(53)));
    EXPECT_EQ(texts[2].face, "Duduvoz1");
    EXPECT_EQ(texts[2].points, 20);  // 12 x 20 / 12
    EXPECT_GE(texts[2].x, texts[0].x + 2 * 0.6 * texts[0].points);  // the flat after "1="
    EXPECT_GE(texts[1].x, texts[2].x + 1 * 0.6 * 20);               // the letter after the flat
    EXPECT_NEAR(x / 15.0, texts[2].x, 1);
    EXPECT_EQ(y, 1200 - 505);

    screen.ClearCalls();
    SetItemAttr(2, 0, kSlotClefKey, kAttrPitch, 12);
    DrawJianpuKeyText(x, y, 2, 0, 1, 3, 1200);
    EXPECT_TRUE(screen.calls.empty() || screen.Count("text") == 0);

    // B-flat saved as 10 draws as -2 does.
    screen.ClearCalls();
    SetItemAttr(2, 0, kSlotClefKey, kAttrPitch, 10);
    DrawJianpuKeyText(x, y, 2, 0, 1, 3, 1200);
    EXPECT_EQ(Strings(Texts(screen)), (std::vector<std::u16string>{u"1=", u"B", std::u16string(1, char16_t(53))}));
}

// The key, the meter and the tempo stand one after the other on the key's line, each by the
// width its face gives it (the recording device: 0.6 pixels per point and character, lines of 1.5
// pixels per point), the meter's dash on the key text's middle with a number above and below it.
TEST_F(KeyTimeMarksTest, HeadOfTheFirstPage) {
    DrawJianpuKeyAndTime(0, 0);
    const auto texts = Texts(screen);
    // Default key, numerator, dash, denominator, tempo number, tempo glyph.
    ASSERT_EQ(Strings(texts), (std::vector<std::u16string>{u"1=C", u" 3", u"—", u" 4", u" 72",
                                                           std::u16string(1, char16_t(91))}));
    const double yk = KeyTextTopY();
    EXPECT_EQ(texts[0].x, Px(X17(3)));
    EXPECT_EQ(texts[0].y, Px(yk));
    const double line = 1.5 * 12, blank = 0.6 * 12;       // pixels at 12 points
    const double keyRight = texts[0].x + 3 * 0.6 * 12;     // "1=C"
    EXPECT_GE(texts[1].x + blank, keyRight + Px(90) - 1);  // the numerator's digit after a gap
    EXPECT_GE(texts[1].x + blank, Px(45 + X17(5)) - 1);    // and not left of where the offsets put it
    EXPECT_EQ(texts[1].x, texts[3].x);                     // numbers one above the other
    EXPECT_NEAR(texts[2].y + line / 2, texts[0].y + line / 2, 1);  // the dash on the key's middle
    EXPECT_NEAR(texts[1].y + line, texts[2].y - Px(15), 1);        // the numerator just above it
    EXPECT_NEAR(texts[3].y, texts[2].y + line + Px(15), 1);        // the denominator just below
    // The tempo after the meter: the note glyph, the number 200 twips right of it.
    EXPECT_GE(texts[5].x, texts[1].x + 2 * blank + Px(90) - 1);
    EXPECT_NEAR(texts[4].x, texts[5].x + Px(200), 1);
    EXPECT_EQ(texts[5].face, "Duduvoz1");
    EXPECT_EQ(texts[4].points, 11);
}

TEST_F(KeyTimeMarksTest, MarksFollowTheirOptionsAndOnlyOnTheFirstPage) {
    struct Case {
        const char* name;
        int option;  // the page option switched off, or -1
        int32_t pageFirstLine;
        bool keyItem;
        std::vector<std::u16string> texts;
    };
    const std::u16string note(1, char16_t(91));
    const Case cases[] = {
        {"all", -1, 0, false, {u"1=C", u" 3", u"—", u" 4", u" 72", note}},
        {"key item", -1, 0, true, {u" 3", u"—", u" 4", u" 72", note}},
        {"no key", 9, 0, false, {u" 3", u"—", u" 4", u" 72", note}},
        {"no meter", 4, 0, false, {u"1=C", u" 72", note}},
        {"no tempo", 8, 0, false, {u"1=C", u" 3", u"—", u" 4"}},
        {"later page", -1, 5, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.ClearCalls();
        MakeScore(1, 9);
        gPageOptions.fill(0);
        if (c.option >= 0) gPageOptions[c.option] = 1;
        gPageFirstLine = c.pageFirstLine;
        if (c.keyItem) SetItemAttr(2, 0, kSlotClefKey, kAttrCode, kCodeClefKey);
        DrawJianpuKeyAndTime(0, 0);
        EXPECT_EQ(Strings(Texts(screen)), c.texts);
    }
    gPageFirstLine = 0;
}

TEST_F(KeyTimeMarksTest, StaffTempoOnlyOnTheFirstPageAndItsNumberOnlyUnmixed) {
    MakeScore(2, 9, kVoiceStaff);
    gScoreNotationMix = ScoreNotationKind();  // as the page redraw finds it for each page
    DrawTempoMark();
    EXPECT_EQ(Strings(Texts(screen)), (std::vector<std::u16string>{u" 72", std::u16string(1, char16_t(91))}));
    screen.ClearCalls();
    gVoiceInfo[1].notationType = kVoiceJianpu;
    gScoreNotationMix = ScoreNotationKind();
    DrawTempoMark();
    EXPECT_EQ(Strings(Texts(screen)), (std::vector<std::u16string>{std::u16string(1, char16_t(91))}));
    screen.ClearCalls();
    gPageFirstLine = 3;
    DrawTempoMark();
    EXPECT_EQ(screen.Count("text"), 0);
    gPageFirstLine = 0;
}

// The tempo mark is written in regular weight whatever font a mark drawn before it
// left on the target, over a staff score and after a numbered head alike, and the target has that
// weight and slant back afterwards.
TEST_F(KeyTimeMarksTest, TheTempoMarkIsRegularWhateverWasDrawnBeforeAndLeavesTheFontAsItWas) {
    const struct {
        const char* name;
        int32_t notation;
    } rows[] = {{"staff", kVoiceStaff}, {"numbered", kVoiceJianpu}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakeScore(1, 9, row.notation);
        gScoreNotationMix = ScoreNotationKind();
        const FontSpec before{u"Before", 7, true, true};
        screen.SetFont(before);
        screen.ClearCalls();
        if (row.notation == kVoiceStaff) DrawTempoMark();
        else DrawJianpuKeyAndTime(0, 0);
        const auto texts = Texts(screen);
        ASSERT_GE(texts.size(), 2u);
        const std::vector<TextCall> tempo(texts.end() - 2, texts.end());
        EXPECT_EQ(tempo[0].text, u" 72");
        EXPECT_EQ(tempo[1].text, std::u16string(1, char16_t(91)));
        EXPECT_FALSE(tempo[0].bold) << "the number";
        EXPECT_FALSE(tempo[1].bold) << "the note glyph";
        EXPECT_TRUE(screen.Font().bold && screen.Font().italic) << "the target's weight and slant are given back";
    }
}

TEST_F(KeyTimeMarksTest, StaffHeadClefKeyAndMeter) {
    MakeScore(1, 9, kVoiceStaff);
    gGlyphRects[164] = GlyphRect{0, 0, 20, 60};
    const int32_t x = 1200;
    int32_t y = LineSlotToY(0, 25, 0);
    DrawStaffClefKeyTime(0, 2, x, y, 0);
    // Two sharps, the clef from the cache, then 3 over 4 after the head.
    EXPECT_EQ(screen.Count("copyand pic5 0,0 20x60"), 1);
    auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, std::u16string(1, char16_t(51)));
    EXPECT_EQ(texts[2].text, u" 3");
    EXPECT_EQ(texts[3].text, u" 4");
    EXPECT_EQ(y, LineSlotToY(0, 23, 0));
    // The digits' ink starts at the meter's place, one blank (0.6 x 13 pixels) right of x.
    const double blank = 0.6 * 13;
    EXPECT_NEAR(texts[3].x + blank, Px(x + StaffMeterLeft(0)), 1);
    EXPECT_EQ(texts[2].x, texts[3].x);
    // Each number centred by its ink (here its whole line: 1.5 pixels per point) in its half of
    // the staff.
    const double half = 1.5 * 13 / 2;
    EXPECT_NEAR(texts[2].y + half, Px(LineSlotToY(0, 21, 0)), 1);
    EXPECT_NEAR(texts[3].y + half, Px(LineSlotToY(0, 25, 0)), 1);
    EXPECT_EQ(texts[2].points, 13);

    // Option 9 off: neither clef nor key signature, the meter still.
    screen.ClearCalls();
    gPageOptions[9] = 1;
    y = LineSlotToY(0, 25, 0);
    DrawStaffClefKeyTime(0, 2, x, y, 0);
    EXPECT_EQ(screen.Count("copyand"), 0);
    EXPECT_EQ(Strings(Texts(screen)), (std::vector<std::u16string>{u" 3", u" 4"}));
}

// The key signature starts after the clef as measured, its signs a measured step apart, and the
// meter after the last sign.
TEST_F(KeyTimeMarksTest, StaffHeadMarksStandAfterEachOtherAtTheirMeasuredWidths) {
    MakeScore(1, 9, kVoiceStaff);
    gStaffHeadMarks = StaffHeadMarks{600, 150, 120, 200};
    const int32_t x = 1200;
    int32_t y = LineSlotToY(0, 25, 0);
    SetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrAccidental, -2);
    DrawStaffClefKeyTime(0, -2, x, y, 0);
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_GE(texts[0].x, Px(x + 600 + kStaffHeadGap) - 1);  // the first flat after the clef
    EXPECT_NEAR(texts[1].x - texts[0].x, Px(150), 1);          // the step
    const double blank = 0.6 * 13;  // the digits' ink starts one blank right of x
    EXPECT_NEAR(texts[2].x + blank, Px(x + StaffMeterLeft(0)), 1);
    EXPECT_GT(texts[2].x + blank, texts[1].x + Px(120));  // the meter after the second flat
    gStaffHeadMarks = {};
}

// The meter's room in the line head holds the widest meter number of any record of the measure
// table, however far down the table it was written, and a cleared table forgets it.
TEST_F(KeyTimeMarksTest, MeterRoomHoldsTheWidestMeterOfAnyRecord) {
    struct Case {
        int32_t record;       // -1: no record written besides the first
        int32_t numerator;
        int32_t denominator;
        double digits;        // the widest meter number, in digits
    };
    const Case cases[] = {
        {-1, 0, 0, 1},        // 4/4 of the new score
        {3, 12, 8, 2},
        {4000, 3, 16, 2},     // far down the first table
        {6000, 100, 4, 3},    // beyond it: the table grows
        {2, 6, 8, 1},
    };
    ClearMeasureStates();
    MeasureStateAt(0).meterNumerator = 4;
    MeasureStateAt(0).meterDenominator = 4;
    MeasureStaffHeadMarks();
    const double oneDigit = gStaffHeadMarks.meterWidth;
    ASSERT_GT(oneDigit, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ClearMeasureStates();
        MeasureStateAt(0).meterNumerator = 4;
        MeasureStateAt(0).meterDenominator = 4;
        if (c.record >= 0) {
            MeasureStateAt(c.record).changeFlag = 1;
            MeasureStateAt(c.record).meterNumerator = c.numerator;
            MeasureStateAt(c.record).meterDenominator = c.denominator;
        }
        MeasureStaffHeadMarks();
        EXPECT_NEAR(gStaffHeadMarks.meterWidth, c.digits * oneDigit, 1e-6);
    }
    ClearMeasureStates();
    MeasureStaffHeadMarks();
    EXPECT_NEAR(gStaffHeadMarks.meterWidth, oneDigit, 1e-6);
    gStaffHeadMarks = {};
}

// Outside the first system a staff row's head shows the meter only where the row's first measure
// changes it, as the measure records give both meters: whatever meter the drawing before left in
// force, a change at the barline that ends the row before shows its meter, one further back none.
TEST_F(KeyTimeMarksTest, StaffMeterOutsideTheFirstSystemOnlyWhereTheRecordsChangeIt) {
    MakeScore(1, 9, kVoiceStaff);
    gPageOptions[9] = 1;
    // A barline ends each of the rows 0 to 3: row 4 starts the fifth measure (index 4).
    for (int32_t line = 0; line < 4; ++line) SetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode, kCodeBarline);
    RenumberMeasures();
    struct Case {
        const char* name;
        int32_t changeAt;  // the record of the change to 2/4
        float inForce;     // the numerator the drawing before left
        std::vector<std::u16string> head;
    };
    const Case cases[] = {
        {"change at the row start, the opening left in force", 4, 3, {u" 2", u" 4"}},
        {"change at the row start, the change left in force", 4, 2, {u" 2", u" 4"}},
        {"change two rows before, the change left in force", 2, 2, {}},
        {"change two rows before, the opening left in force", 2, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t m = 1; m <= 4; ++m) MeasureStateAt(m).changeFlag = 0;
        MeasureState& change = MeasureStateAt(c.changeAt);
        change.changeFlag = 1;
        change.meterNumerator = 2;
        change.meterDenominator = 4;
        gSettingsFloats[kSettingMeterNumerator] = c.inForce;
        gSettingsFloats[kSettingMeterDenominator] = 4;
        screen.ClearCalls();
        int32_t y = 0;
        DrawStaffClefKeyTime(0, 0, 1200, y, 4);  // line 4: not the first system
        EXPECT_EQ(Strings(Texts(screen)), c.head);
    }
}

TEST_F(KeyTimeMarksTest, DrumVoiceAndUnknownClefs) {
    MakeScore(1, 9, kVoiceStaff);
    gPageOptions[4] = 1;
    gGlyphRects[168] = GlyphRect{40, 0, 20, 60};
    gGlyphCode = 164;
    int32_t y = 3000;
    gVoicePercussion[0] = (true) ? 1 : 0;
    DrawStaffClefKeyTime(6, 0, 1200, y, 0);
    EXPECT_EQ(screen.Count("copyand pic5 40,0"), 1);
    EXPECT_EQ(screen.Count("text"), 0);  // no key signature
    screen.ClearCalls();
    DrawStaffClefKeyTime(0, 3, 1200, y, 0);  // a treble clef on a drum voice: no glyph of its own
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(KeyTimeMarksTest, ClefOnThePrintTargetToo) {
    MakeScore(1, 9, kVoiceStaff);
    gPageOptions[4] = 1;
    gGlyphRects[165] = GlyphRect{0, 0, 20, 60};
    UsePreview();
    int32_t y = 3000;
    DrawStaffClefKeyTime(2, 0, 1200, y, 0);
    EXPECT_EQ(screen.Count("copyand"), 1);  // the page picture always gets its copy
    const auto texts = Texts(preview);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::u16string(1, char16_t(165)));
    EXPECT_EQ(texts[0].x, Px(1200 + 75));
}

TEST_F(KeyTimeMarksTest, MidScoreMeterChange) {
    gPageOptions[11] = 1;  // meter changes are shown
    // The change to 2/4 at the barline in column 10, the first of the score, with the opening's
    // 3/4 left in force by the drawing before (and 2/4 further below): the records decide.
    SetItemAttr(10, 0, kSlotBarline, kAttrCode, kCodeBarline);
    RenumberMeasures();
    MeasureState& change = MeasureStateAt(1);
    change.changeFlag = 1;
    change.meterNumerator = 2;
    change.meterDenominator = 4;
    gSettingsFloats[kSettingMeterNumerator] = 3;
    // At the row start, where the records change nothing: nothing.
    DrawRowTimeSignatureText(gFirstColumn, 0, 0);
    EXPECT_EQ(screen.Count("text"), 0);
    // At the barline with room right of it (no note in the next columns): right of the barline,
    // about the middle of the row.
    screen.ClearCalls();
    DrawRowTimeSignatureText(10, 0, 0);
    auto texts = Texts(screen);
    ASSERT_EQ(Strings(texts), (std::vector<std::u16string>{u" 2", u"—", u" 4"}));
    ASSERT_EQ(texts.size(), 3u);
    const double xc = ColumnToX(10, 0);
    EXPECT_EQ(texts[0].x, Px(15 + xc));
    EXPECT_EQ(texts[2].y, Px(LineSlotToY(0, 23, 0)));
    // With the measure's first note in the next column: above the row (the staff's top line),
    // the numbers over one another and the dash across the barline, instead of over the note.
    SetItemAttr(11, 0, kSlotMiddle, kAttrCode, kCodeJianpuNote);
    SetItemAttr(11, 0, kSlotMiddle, kAttrPitch, 16);
    screen.ClearCalls();
    DrawRowTimeSignatureText(10, 0, 0);
    texts = Texts(screen);
    ASSERT_EQ(Strings(texts), (std::vector<std::u16string>{u" 2", u"—", u" 4"}));
    EXPECT_EQ(texts[0].x, texts[2].x);
    EXPECT_LT(texts[1].x, Px(xc));
    EXPECT_LT(texts[0].y, texts[1].y);
    EXPECT_LT(texts[1].y, texts[2].y);
    EXPECT_LT(texts[2].y, Px(LineSlotToY(0, 19, 0)));

    struct Case {
        const char* name;
        int32_t option11, showChanges, column, record, changed;
    };
    // A change at a barline at the row's end (3/4 after the 2/4), and a change to the meter
    // already in force: nothing, whatever meter the drawing before left in force.
    SetItemAttr(56, 0, kSlotBarline, kAttrCode, kCodeBarline);
    RenumberMeasures();
    MeasureStateAt(2) = change;
    const Case silent[] = {{"option", 0, 0, 10, 1, 2}, {"menu", 1, 1, 10, 1, 2},
                           {"row end", 1, 0, 56, 2, 3}, {"unchanged", 1, 0, 10, 1, 3}};
    for (const auto& c : silent) {
        SCOPED_TRACE(c.name);
        screen.ClearCalls();
        gPageOptions[11] = c.option11;
        gShowMeterChanges = c.showChanges;
        const int32_t kept = MeasureStateAt(c.record).meterNumerator;
        MeasureStateAt(c.record).meterNumerator = c.changed;
        for (const float inForce : {2.0f, 3.0f}) {
            gSettingsFloats[kSettingMeterNumerator] = inForce;
            DrawRowTimeSignatureText(c.column, 0, 0);
            EXPECT_EQ(screen.Count("text"), 0);
        }
        MeasureStateAt(c.record).meterNumerator = kept;
    }
}

}  // namespace
}  // namespace notarion
