// Voice transformations: numbered/staff conversion (every compiled pitch and length kept, both
// ways), voice-count conversion, voice copy and clearing, the staff shift of a page, and the
// respelling of numbered notes in a new start key.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "layout/key_change.h"
#include "layout/key_respell.h"
#include "layout/line_dialog.h"
#include "layout/notation_convert.h"
#include "layout/systems.h"
#include "layout/transform_dialogs.h"
#include "layout/transform_dialogs_qt.h"
#include "layout/voice_count.h"
#include "model/arc_marks.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "playback/play_order.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// (compiled key, onset, length) in 1/64 beats; key 0 for a rest.
using Played = std::tuple<int, int64_t, int64_t>;

void JianpuHead(int line, int key) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kLineHeadCode);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, key);
}

class VoiceTransformTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CompilePerformanceOrder = &CompilePlayOrder;
    }
    void TearDown() override { CompilePerformanceOrder = &CompilePerformanceOrderDefault; }

    // What a voice plays, lowest chord tone of each column, in column order through its lines.
    std::vector<Played> Plays(int voice) {
        CompilePerformanceOrder(0);
        std::vector<Played> out;
        int64_t onset = 0;
        for (int32_t line = voice; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
                if (!CellInGrid(column, line)) continue;
                int32_t best = 0, bestSlot = -100;
                for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                    const ScoreItem* item = CellItem(column, line, n);
                    if (item->code != kCodeJianpuNote && item->code != kCodeStaffNote) continue;
                    if (item->slot > bestSlot && item->slot <= kSlotStaffBottom) {
                        best = n;
                        bestSlot = item->slot;
                    }
                }
                if (best == 0) continue;
                const ScoreItem* item = CellItem(column, line, best);
                const bool rest = item->code == kCodeJianpuNote ? item->pitch == 128 : item->pitch == kStaffKindRest;
                const int32_t record = gCellDataIndex(column, line).record;
                const int key = rest || record <= 0 ? 0 : gCellData[static_cast<size_t>(record)].ItemOrZero(best).Key;
                const int64_t length = LengthTicks(item->duration, item->dots);
                out.emplace_back(key, onset, length);
                onset += length;
            }
        return out;
    }

    // A one-system score: voice 0 numbered (of the type) in 1=C, voice 1 a staff under a treble
    // clef without signature.
    static void NumberedOverStaff(int numberedType = kVoiceJianpu) {
        ScoreBuilder().Voices(2).LastLine(1).Build();
        gVoiceInfo[0] = VoiceInfo{numberedType, 0};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        JianpuHead(0, 0);
        StaffHead(1, kClefTreble, 0);
    }
    // The compiled keys of every tone of each cell of a line that holds notes, each cell's in
    // rising order, the cells in column order.
    static std::vector<std::vector<int>> CellKeys(int line) {
        CompilePerformanceOrder(0);
        std::vector<std::vector<int>> cells;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            std::vector<int> keys;
            for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item->code != kCodeJianpuNote && item->code != kCodeStaffNote) continue;
                const int32_t record = gCellDataIndex(column, line).record;
                keys.push_back(record <= 0 ? 0 : gCellData[static_cast<size_t>(record)].ItemOrZero(n).Key);
            }
            std::sort(keys.begin(), keys.end());
            if (!keys.empty()) cells.push_back(keys);
        }
        return cells;
    }
    // A two-voice score: voice 0 numbered in `key` filled with the notes, voice 1 an empty
    // staff voice under `clef`. Barlines after every fourth note; lines wrap to new systems.
    void Build(int key, int clef, const std::vector<NumberedSpelling>& notes, const std::vector<WrittenLength>& lengths) {
        ScoreBuilder().Voices(2).LastLine(19).Build();
        gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        for (int line = 0; line <= 19; line += 2) {
            JianpuHead(line, key);
            StaffHead(line + 1, clef, 0);
        }
        int line = 0, column = gFirstNoteColumn + 1, inMeasure = 0;
        for (size_t i = 0; i < notes.size(); ++i) {
            const WrittenLength& len = lengths[i % lengths.size()];
            SetItemAttr(column, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
            SetItemAttr(column, line, kSlotMiddle, kAttrPitch, notes[i].degree);
            SetItemAttr(column, line, kSlotMiddle, kAttrOctave, notes[i].octave);
            SetItemAttr(column, line, kSlotMiddle, kAttrAccidental, notes[i].accidental);
            SetItemAttr(column, line, kSlotMiddle, kAttrDuration, len.code);
            SetItemAttr(column, line, kSlotMiddle, kAttrDots, len.dots);
            column += 2;
            if (++inMeasure == 4) {
                Bar(column, line);
                Bar(column, line + 1);
                column += 1;
                inMeasure = 0;
                if (column > gEndColumn - 12) {
                    line += 2;
                    column = gFirstNoteColumn + 1;
                }
            }
        }
        gSettingsFloats[kSettingLastLine] = static_cast<float>(line + 1);
    }
};

// How many different keys a voice plays: a round trip of silence would prove nothing.
size_t DistinctKeys(const std::vector<Played>& plays) {
    std::set<int> keys;
    for (const auto& p : plays) keys.insert(std::get<0>(p));
    keys.erase(0);
    return keys.size();
}

// Degrees 1 … 7 in each octave code, each measure holding a sharp then a natural of one degree
// and a flat, with rests between.
std::vector<NumberedSpelling> Melody(std::initializer_list<int> octaves) {
    std::vector<NumberedSpelling> out;
    for (int octave : octaves)
        for (int d = 0; d < 7; ++d) {
            const int degree = 1 << d;
            // (sharp 7 three octaves up is degree 1 four octaves up, which numbered notation
            // cannot write)
            out.push_back({degree, octave, octave == 13 && d == 6 ? 0 : 1});  // sharp
            out.push_back({degree, octave, 3});   // natural of the same degree
            out.push_back({degree, octave, 0});
            out.push_back({degree, octave, d == 0 ? 0 : -1});  // a flat
            if (d % 3 == 0) out.push_back({128, 0, 0});
        }
    return out;
}

TEST_F(VoiceTransformTest, NumberedToStaffAndBackThroughTheWindowKeepsEveryPitchAndLength) {
    // Dotted half (code 4), dotted and double-dotted lengths, plain ones.
    const std::vector<WrittenLength> lengths = {{4, 0}, {12, 1}, {24, 0}, {48, 2}, {12, 0}, {6, 1}, {96, 0}};
    struct Range { int clef; std::initializer_list<int> octaves; };
    const Range ranges[] = {{kClefBass, {7, 8, 9}}, {kClefTreble, {0, 11, 12}}, {kClefTreble, {13}}};
    for (int key : {0, 7, 5, -1, 1, 6}) {
        for (const Range& range : ranges) {
            const bool topOctave = *range.octaves.begin() == 13;
            if (topOctave && key > 0) continue;  // above the treble staff's top position
            Build(key, range.clef, Melody(range.octaves), lengths);
            const std::vector<Played> original = Plays(0);
            ASSERT_GT(DistinctKeys(original), 10u);
            // Through the window, as the user converts: source 1, target 2, "开始转换".
            {
                简线谱转换选项 dialog(kTagJianpuToStaff, u"");
                dialog.show();
                dialog.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("1"));
                dialog.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("2"));
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
                ASSERT_TRUE(dialog.Model().unloaded) << "key " << key << ", clef " << range.clef;
            }
            EXPECT_EQ(Plays(1), original) << "numbered to staff, key " << key << ", clef " << range.clef;
            EXPECT_EQ(GetItemAttr(gFirstColumn, 1, kSlotClefKey, kAttrAccidental),
                      std::vector<int>({-2, 5, 0, -5, 2, -3, 4, -1, -6, 1, -4, 3})[static_cast<size_t>(key + 2)]);
            // Back into the numbered voice, which is asked about and cleared first.
            boxes.boxes.QueueAnswer(kAnswerYes);
            {
                简线谱转换选项 dialog(u"", kTagStaffToJianpu);
                dialog.show();
                dialog.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("2"));
                dialog.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("1"));
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
                ASSERT_TRUE(dialog.Model().unloaded);
            }
            EXPECT_EQ(Plays(0), original) << "staff to numbered, key " << key << ", clef " << range.clef;
        }
    }
}

TEST_F(VoiceTransformTest, StaffToNumberedAndBackKeepsEveryPitchAndLength) {
    const std::vector<WrittenLength> lengths = {{4, 0}, {12, 1}, {24, 0}, {48, 2}, {12, 0}, {6, 1}, {96, 0}};
    // C, G, F, B, flat D and flat G major.
    for (int signature : {0, 1, -1, 5, -5, -6}) {
        ScoreBuilder().Voices(2).LastLine(19).Build();
        gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
        gVoiceInfo[1] = VoiceInfo{kVoiceJianpu, 0};
        for (int line = 0; line <= 19; line += 2) {
            StaffHead(line, kClefTreble, signature);
            JianpuHead(line + 1, 0);
        }
        // Positions from A7 down to B1; in each measure a sharp, then a natural of the same
        // position, the key's own tone and a flat.
        int line = 0, column = gFirstNoteColumn + 1, i = 0;
        for (int position = 3; position <= kSlotStaffBottom; position += 2) {
            for (int accidental : {1, 3, 0, -1}) {
                const WrittenLength& len = lengths[static_cast<size_t>(i++) % lengths.size()];
                StaffNote(column, line, position, len.code, accidental);
                SetItemAttr(column, line, position, kAttrPitch, kStaffKindHead);
                SetItemAttr(column, line, position, kAttrDots, len.dots);
                column += 2;
            }
            Bar(column, line);
            Bar(column, line + 1);
            column += 1;
            if (column > gEndColumn - 12) {
                line += 2;
                column = gFirstNoteColumn + 1;
            }
        }
        gSettingsFloats[kSettingLastLine] = static_cast<float>(line + 1);
        const std::vector<Played> original = Plays(0);
        ASSERT_GT(DistinctKeys(original), 40u);
        ASSERT_EQ(ConvertStaffRowToJianpu(0, 1, {}), ConversionResult::Done) << signature;
        EXPECT_EQ(Plays(1), original) << "staff to numbered, signature " << signature;
        boxes.boxes.QueueAnswer(kAnswerYes);
        ASSERT_EQ(ConvertJianpuRowToStaff(1, 0, {}), ConversionResult::Done) << signature;
        EXPECT_EQ(Plays(0), original) << "numbered to staff, signature " << signature;
    }
}

TEST_F(VoiceTransformTest, SpellingFollowsTheTargetKey) {
    struct Case { int signature; int staffSlot; int accidental; int degree; int numberedAccidental; };
    // Staff to numbered in G major: F natural becomes flat 7, C sharp flat 5; in C: E flat is
    // flat 3.
    const Case cases[] = {
        {1, 26, 3, 64, -1},   // F4 natural under one sharp
        {1, 29, 1, 16, -1},   // C4 sharp
        {0, 27, -1, 4, -1},   // E4 flat
        {0, 29, 0, 1, 0},     // C4
    };
    for (const Case& c : cases) {
        ScoreBuilder().Voices(2).LastLine(1).Build();
        gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
        gVoiceInfo[1] = VoiceInfo{kVoiceJianpu, 0};
        StaffHead(0, kClefTreble, c.signature);
        JianpuHead(1, 0);
        StaffNote(5, 0, c.staffSlot, 12, c.accidental);
        ASSERT_EQ(ConvertStaffRowToJianpu(0, 1, {}), ConversionResult::Done);
        EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, kAttrPitch), c.degree) << c.staffSlot;
        EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, kAttrAccidental), c.numberedAccidental) << c.staffSlot;
    }
}

TEST_F(VoiceTransformTest, FlatThreeBecomesDSharpOnTheStaff) {
    // The staff spelling prefers the natural, then the sharp, then the flat.
    NumberedOverStaff();
    Note(5, 0, 4, 12);
    SetItemAttr(5, 0, kSlotMiddle, kAttrAccidental, -1);
    ASSERT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::Done);
    const int32_t n = LocateItemBySlot(5, 1, 28);  // D4
    ASSERT_NE(n, 0);
    EXPECT_EQ(CellItem(5, 1, n)->accidental, 1);
    EXPECT_EQ(Plays(1), Plays(0));
}

// The conversion drops the undo history and beams the eighths it writes: undo then offers no
// part of it, also when the ring's floor has moved on from the slot the reset starts at.
TEST_F(VoiceTransformTest, NothingOfAConversionIsLeftToUndo) {
    NumberedOverStaff();
    for (int i = 0; i < 4; ++i) Note(5 + 2 * i, 0, 1 << i, 24);
    Bar(13, 0);
    Bar(13, 1);
    ResetUndoRings();
    for (int step = 0; step < kUndoRingSize + 1; ++step) {  // the floor moves on
        BeginUndoStep();
        RecordCellForUndo(gFirstNoteColumn, 0);
    }
    ASSERT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::Done);
    const Snapshot converted = TakeSnapshot(1);
    int beamed = 0;
    for (int column = 5; column <= 11; column += 2)
        for (int32_t n = 1; n <= gCellGrid(column, 1).itemCount; ++n)
            if (CellItem(column, 1, n)->code == kCodeStaffNote && CellItem(column, 1, n)->group != 0) ++beamed;
    ASSERT_EQ(beamed, 4) << "the eighths are beamed in pairs";
    const int32_t index = gUndoIndex;
    UndoStep();
    EXPECT_EQ(gUndoIndex, index) << "nothing was undone";
    EXPECT_EQ(TakeSnapshot(1), converted);
}

TEST_F(VoiceTransformTest, RestsGraceNotesLyricsAndMarksTravel) {
    NumberedOverStaff();
    Note(5, 0, 128, 12);                       // a rest
    SetItemAttr(5, 0, kSlotMiddle, kAttrDots, 1);
    Note(8, 0, 1, 24);
    Lyric(8, 0, 2, u"词");
    Note(8, 0, 4, 24, kGraceSlots[0]);          // a grace note before the note
    SetItemAttr(8, 0, kSlotGraceAnchor, kAttrCode, kCodeGraceBefore);
    gLyricTexts[0] = u"一";
    Note(10, 0, 2, 24);  // a slur from this note to the next
    SetItemAttr(10, 0, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", u"圆滑头", 1, 0));
    Note(12, 0, 4, 24);
    SetItemAttr(12, 0, kSlotMiddle, kAttrText, SetJianpuArcMark(u"", u"圆滑尾", 1, 0));
    ASSERT_EQ(ConvertJianpuRowToStaff(0, 1, {true, false}), ConversionResult::Done);
    // The slur's ends became staff slur anchors beside the two notes.
    const auto hasCode = [](int column, int code) {
        for (int32_t n = 1; n <= gCellGrid(column, 1).itemCount; ++n)
            if (CellItem(column, 1, n)->code == code) return true;
        return false;
    };
    EXPECT_TRUE(hasCode(10, kCodeSlurStart));
    EXPECT_TRUE(hasCode(12, kCodeSlurEnd));
    EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, kAttrCode), kCodeStaffNote);
    EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, kAttrPitch), kStaffKindRest);
    EXPECT_EQ(GetItemAttr(5, 1, kSlotMiddle, kAttrDots), 1) << "the rest keeps its dot";
    EXPECT_EQ(LyricAt(8, 1, 2), u"词");
    EXPECT_EQ(gLyricTexts[1], u"一");
    const int32_t grace = LocateItemBySlot(7, 1, 27);  // E4 a column before
    ASSERT_NE(grace, 0);
    EXPECT_EQ(CellItem(7, 1, grace)->layer, 3);
}

TEST_F(VoiceTransformTest, WrongTypesAndUnwritableNotesChangeNothing) {
    NumberedOverStaff(kVoiceJianpuDrum);
    Note(5, 0, 1, 12);
    SetItemAttr(5, 0, kSlotMiddle, kAttrOctave, 7);  // C1: below the treble staff
    const Snapshot before = TakeSnapshot(1);
    ConversionDialogModel dialog;
    dialog.jpzhxpTag = kTagJianpuToStaff;
    dialog.Form_Load();
    dialog.combo1 = u"1";
    dialog.combo2 = u"2";
    dialog.Command1_Click();
    EXPECT_FALSE(dialog.unloaded);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgVoiceTypeMismatch);
    gVoiceInfo[0].notationType = kVoiceJianpu;
    CompilePerformanceOrder(0);
    const Snapshot compiled = TakeSnapshot(1);
    EXPECT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::Unwritable);
    EXPECT_EQ(TakeSnapshot(1), compiled);
    EXPECT_EQ(gVoiceInfo[1].notationType, kVoiceStaff);
    (void)before;
}

TEST_F(VoiceTransformTest, ATargetHoldingNotesIsAskedAboutAndKeepsBarlinesAndLyrics) {
    NumberedOverStaff();
    Note(5, 0, 1, 12);
    StaffNote(7, 1, 20, 12);
    Lyric(7, 1, 0, u"留");
    Bar(9, 1);
    CompilePerformanceOrder(0);
    const Snapshot before = TakeSnapshot(1);
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::TargetKept);
    EXPECT_EQ(TakeSnapshot(1), before);
    boxes.boxes.QueueAnswer(kAnswerYes);
    ASSERT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::Done);
    EXPECT_EQ(LocateItemBySlot(7, 1, 20), 0) << "the old note is gone";
    EXPECT_EQ(LyricAt(7, 1, 0), u"留");
    EXPECT_TRUE(IsBar(9, 1));
    EXPECT_NE(LocateItemBySlot(5, 1, 29), 0) << "C4";
}

// The tones of a numbered cell sound together: a digit and its flat in one cell sound both as
// written, in whichever order the cell holds them, and the flat holds for the later cells of the
// measure. Respelt in another key the notes keep those pitches; a staff chord of the two
// converts into the digit and its flat, the digit with no sign.
TEST_F(VoiceTransformTest, ADigitAndItsFlatInOneCellKeepTheirPitchesRespeltAndConverted) {
    NumberedOverStaff();
    const auto flatThree = [](int column, int slot) {
        Note(column, 0, 4, 12, slot);
        SetItemAttr(column, 0, slot, kAttrAccidental, -1);
    };
    flatThree(5, 17);  // the flat first in the cell's items
    Note(5, 0, 4, 12, 23);
    Note(7, 0, 4, 12, 23);  // after the flat: E flat
    Note(9, 0, 4, 12, 23);
    SetItemAttr(9, 0, 23, kAttrAccidental, 3);
    Bar(11, 0);
    Note(12, 0, 4, 12, 23);  // the digit first
    flatThree(12, 17);
    const std::vector<std::vector<int>> written = {{63, 64}, {63}, {64}, {63, 64}};
    ASSERT_EQ(CellKeys(0), written);
    RespellNotesInKey = &RespellNotesInKeyDefault;
    ASSERT_TRUE(RespellNotesInKey(0, 7));
    JianpuHead(0, 7);
    EXPECT_EQ(CellKeys(0), written) << "respelt in G";

    // D sharp and E struck together, then E, on the staff.
    StaffNote(5, 1, 28, 12, 1);
    StaffNote(5, 1, 27, 12);
    StaffNote(7, 1, 27, 12);
    const std::vector<std::vector<int>> staff = {{63, 64}, {64}};
    ASSERT_EQ(CellKeys(1), staff);
    boxes.boxes.QueueAnswer(kAnswerYes);
    JianpuHead(0, 0);
    ASSERT_EQ(ConvertStaffRowToJianpu(1, 0, {}), ConversionResult::Done);
    EXPECT_EQ(CellKeys(0), staff);
    std::vector<int> signs = {GetItemAttr(5, 0, 23, kAttrAccidental), GetItemAttr(5, 0, 17, kAttrAccidental)};
    std::sort(signs.begin(), signs.end());
    EXPECT_EQ(signs, (std::vector<int>{-1, 0})) << "the digit beside its flat has no sign";
    EXPECT_EQ(GetItemAttr(7, 0, 23, kAttrAccidental), 3) << "the E after them has its natural";
}

TEST_F(VoiceTransformTest, ChordsTravelAndASixthStaffToneIsRefused) {
    NumberedOverStaff();
    Note(5, 0, 1, 12, 23);
    Note(5, 0, 4, 12, 17);
    Note(5, 0, 16, 12, 11);
    ASSERT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::Done);
    for (int slot : {29, 27, 25}) EXPECT_NE(LocateItemBySlot(5, 1, slot), 0) << slot;  // C4 E4 G4
    boxes.boxes.QueueAnswer(kAnswerYes);
    ASSERT_EQ(ConvertStaffRowToJianpu(1, 0, {}), ConversionResult::Done);
    EXPECT_EQ(GetItemAttr(5, 0, 23, kAttrPitch), 1);
    EXPECT_EQ(GetItemAttr(5, 0, 17, kAttrPitch), 4);
    EXPECT_EQ(GetItemAttr(5, 0, 11, kAttrPitch), 16);
    for (int slot : {30, 28, 26, 24, 22, 20}) StaffNote(8, 1, slot, 12);  // six tones
    const Snapshot before = TakeSnapshot(1);
    EXPECT_EQ(ConvertStaffRowToJianpu(1, 0, {}), ConversionResult::Unwritable);
    EXPECT_EQ(TakeSnapshot(1), before);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_NE(boxes.boxes.shown.back().text.find(u"第1行第8列"), std::u16string::npos);
}

TEST_F(VoiceTransformTest, OneVoiceBecomesThreeWithHeadsAndBarlines) {
    ScoreBuilder().Voices(1).LastLine(2).Build();
    gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
    for (int line = 0; line <= 2; ++line) {
        JianpuHead(line, 7);
        Note(5, line, 1 << line, 12);
        Bar(9, line);
    }
    SetItemAttr(5, 1, kSlotMiddle, kAttrColour, 255);
    SetItemAttr(5, 1, kSlotMiddle, kAttrFineOffset, 3);
    gLyricTexts[1] = u"词";
    ASSERT_TRUE(ConvertVoiceCount(1, 3, 1));
    EXPECT_EQ(gVoiceCount, 3);
    EXPECT_EQ(ScoreLastLine(), 8);
    for (int system = 0; system < 3; ++system) {
        EXPECT_EQ(Degree(5, system * 3), 1 << system);
        for (int v = 1; v < 3; ++v) {
            const int line = system * 3 + v;
            EXPECT_EQ(Degree(5, line), 0);
            EXPECT_EQ(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode), kLineHeadCode);
            EXPECT_EQ(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch), 7);
            EXPECT_EQ(GetItemAttr(gFirstColumn, line, kSlotConversionMark, kAttrCode), kCodeMark);
            EXPECT_TRUE(IsBar(9, line));
        }
    }
    EXPECT_EQ(GetItemAttr(5, 3, kSlotMiddle, kAttrColour), 255) << "every attribute travels";
    EXPECT_EQ(GetItemAttr(5, 3, kSlotMiddle, kAttrFineOffset), 3);
    EXPECT_EQ(gLyricTexts[3], u"词");
    ASSERT_EQ(boxes.boxes.shown.size(), 1u) << "one bracket reminder for the one old voice, group or not";
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgResetBraceLines);
}

TEST_F(VoiceTransformTest, InsertingAVoiceMovesTheVoicesAboveAndTheirBracketGroups) {
    ScoreBuilder().Voices(2).LastLine(3).Build();
    for (int line = 0; line <= 3; ++line) {
        Note(5, line, 1 << line, 12);
        JianpuHead(line, line % 2 == 0 ? 0 : 5);
    }
    gSettingsFloats[kSettingVoiceGroupFirst + 1] = 2;
    gVoiceProgram[1] = 40;
    gVoiceProgram[2] = 0;
    gVoiceVolume[1] = 77;
    MeasureStateAt(0).voiceProgram[1] = 40;
    MeasureStateAt(3).voiceVolume[1] = 55;
    MeasureStateAt(3).DrumMap(20, 1) = 42;
    ASSERT_TRUE(ConvertVoiceCount(2, 3, 1));
    // The moved voice keeps its instrument, volume and measure settings; the new one has a new
    // score's.
    EXPECT_EQ(gVoiceProgram[2], 40);
    EXPECT_EQ(gVoiceVolume[2], 77);
    EXPECT_EQ(gVoiceProgram[1], gVoiceProgram[32]);
    EXPECT_EQ(MeasureStateAt(0).voiceProgram[2], 40);
    EXPECT_EQ(MeasureStateAt(3).voiceVolume[2], 55);
    EXPECT_EQ(MeasureStateAt(3).DrumMap(20, 2), 42);
    EXPECT_EQ(MeasureStateAt(3).voiceVolume[1], MeasureStateAt(3).voiceVolume[32]);
    // The clef and key item goes to the new voice only: the moved voice keeps its own.
    EXPECT_EQ(GetItemAttr(gFirstColumn, 1, kSlotClefKey, kAttrPitch), 0);
    EXPECT_EQ(GetItemAttr(gFirstColumn, 2, kSlotClefKey, kAttrPitch), 5);
    EXPECT_EQ(GetItemAttr(gFirstColumn, 5, kSlotClefKey, kAttrPitch), 5);
    EXPECT_EQ(Degree(5, 0), 1);
    EXPECT_EQ(Degree(5, 1), 0);
    EXPECT_EQ(Degree(5, 2), 2);
    EXPECT_EQ(Degree(5, 3), 4);
    EXPECT_EQ(Degree(5, 5), 8);
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + 2], 2);
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + 1], 0);
    ASSERT_EQ(boxes.boxes.shown.size(), 2u) << "one bracket reminder per old voice";
    for (const auto& shown : boxes.boxes.shown) EXPECT_EQ(shown.text, gMsgResetBraceLines);
}

// The bracket reminder is an OK box shown once for every voice the score had, whether a bracket
// group was set or not, and whether voices are added or dropped; a declined drop shows none.
TEST_F(VoiceTransformTest, EveryOldVoiceGetsItsOwnBracketReminder) {
    struct Case { int from; int to; float group; int answer; bool converted; };
    const Case cases[] = {{1, 2, 0, 0, true},          {2, 5, 0, 0, true},
                          {3, 4, 3, 0, true},          {4, 2, 1, kAnswerYes, true},
                          {3, 1, 2, kAnswerNo, false}, {5, 5, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to << ", group " << c.group);
        ScoreBuilder().Voices(c.from).LastLine(2 * c.from - 1).Build();
        for (int v = 0; v < kSettingVoiceGroupCount; ++v) gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
        gSettingsFloats[kSettingVoiceGroupFirst + c.from - 1] = c.group;
        boxes.boxes.shown.clear();
        if (c.answer != 0) boxes.boxes.QueueAnswer(c.answer);
        EXPECT_EQ(ConvertVoiceCount(c.from, c.to, c.from), c.converted);
        int reminders = 0;
        for (const auto& shown : boxes.boxes.shown) {
            if (shown.text != gMsgResetBraceLines) continue;
            ++reminders;
            EXPECT_EQ(shown.buttons, MsgButtons::Ok);
        }
        EXPECT_EQ(reminders, c.converted ? c.from : 0);
        EXPECT_EQ(boxes.boxes.shown.size(), static_cast<size_t>(reminders + (c.answer != 0 ? 1 : 0)))
            << "nothing else is shown";
    }
}

TEST_F(VoiceTransformTest, SixteenVoicesWithoutDrumsMakeVoiceTenTheDrumVoice) {
    for (int count : {15, 16, 17}) {
        ScoreBuilder().Voices(1).LastLine(0).Build();
        for (int v = 0; v < kPlaybackVoices; ++v) gVoicePercussion[v] = 0;
        gSettingsFloats[709] = 0;
        gVoiceProgram[9] = 0;
        ASSERT_TRUE(ConvertVoiceCount(1, count, 1));
        EXPECT_EQ(gSettingsFloats[709], count == 16 ? 1 : 0) << count;
        EXPECT_EQ(gVoiceProgram[9], count == 16 ? 35 : 0) << count;
    }
}

TEST_F(VoiceTransformTest, VoiceCountFromTheSettingsDialogConfirmsAChange) {
    struct Case { int count; int answer; bool taken; float drum; };
    // The current count passes without a question; another count asks; more than 8 voices
    // make voice 10 the drum voice.
    const Case cases[] = {{2, kAnswerNo, true, 0}, {3, kAnswerNo, false, 0}, {9, kAnswerYes, true, 1},
                          {8, kAnswerYes, true, 0}};
    for (const Case& c : cases) {
        ScoreBuilder().Voices(2).LastLine(3).Build();
        Bar(9, 0);
        for (int v = 0; v < kPlaybackVoices; ++v) gVoicePercussion[v] = 0;
        gSettingsFloats[709] = 0;
        boxes.boxes.shown.clear();
        if (c.count != 2) boxes.boxes.QueueAnswer(c.answer);
        EXPECT_EQ(SetVoiceCountFromDialog(c.count), c.taken) << c.count;
        EXPECT_EQ(boxes.boxes.shown.size(), c.count == 2 ? 0u : 1u);
        EXPECT_EQ(gVoiceCount, c.taken ? c.count : 2);
        EXPECT_EQ(IsBar(9, 0), c.count == 2 || !c.taken) << "a changed count removes the barlines";
        EXPECT_EQ(gSettingsFloats[709], c.drum) << c.count;
    }
    const uint8_t bytes[] = {0, 3, 0, 7, 1};
    EXPECT_EQ(CountNonzeroEntries(bytes), 3);
}

TEST_F(VoiceTransformTest, ALowerCountAsksAndDropsTheHighestVoices) {
    ScoreBuilder().Voices(3).LastLine(5).Build();
    for (int line = 0; line <= 5; ++line) Note(5, line, 1 << line, 12);
    const Snapshot before = TakeSnapshot(5);
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConvertVoiceCount(3, 2, 3));
    EXPECT_EQ(TakeSnapshot(5), before);
    EXPECT_EQ(gVoiceCount, 3);
    boxes.boxes.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(ConvertVoiceCount(3, 2, 3));
    EXPECT_EQ(ScoreLastLine(), 3);
    EXPECT_EQ((std::vector<int>{Degree(5, 0), Degree(5, 1), Degree(5, 2), Degree(5, 3)}),
              (std::vector<int>{1, 2, 8, 16}));
}

TEST_F(VoiceTransformTest, VoiceCountDialogRefusesACountNotGreater) {
    ScoreBuilder().Voices(2).LastLine(1).Build();
    VoiceCountDialogModel dialog;
    dialog.Form_Load();
    EXPECT_EQ(dialog.label1, u"2");
    EXPECT_EQ(dialog.combo2Items.front(), u"3");
    EXPECT_EQ(dialog.combo2Items.back(), u"32");
    dialog.combo2 = u"2";
    dialog.Command1_Click();
    EXPECT_EQ(gVoiceCount, 2);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    dialog.combo2 = u"4";
    dialog.Command1_Click();
    EXPECT_EQ(gVoiceCount, 4);
    EXPECT_EQ(dialog.label1, u"4");
}

TEST_F(VoiceTransformTest, CopyAndClearKeepBarlineCells) {
    ScoreBuilder().Voices(2).LastLine(3).Build();
    gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
    gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
    Note(5, 1, 2, 12);
    Note(9, 1, 4, 12);
    Bar(9, 1);  // a note sharing a cell with a barline stays
    Note(5, 0, 1, 12);
    Note(6, 2, 8, 12);
    CopyVoice(0, 1);
    EXPECT_EQ(Degree(5, 1), 1);
    EXPECT_EQ(Degree(9, 1), 4);
    EXPECT_EQ(Degree(6, 3), 8);
    EXPECT_EQ(gVoiceInfo[1].notationType, kVoiceStaff) << "the target keeps its type";
}

TEST_F(VoiceTransformTest, StaffItemsMoveDownOnePositionAsOneUndoStep) {
    ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceStaff, 5).Build();
    ComputeLineHeights(0);
    StaffNote(5, 0, 20, 12);
    StaffNote(6, 0, kSlotStaffBottom, 12);
    Bar(9, 0);
    const Snapshot before = TakeSnapshot(3);
    ShiftStaffItemsDownOnPage(0);
    EXPECT_NE(LocateItemBySlot(5, 0, 21), 0);
    EXPECT_NE(LocateItemBySlot(6, 0, kSlotStaffBottom), 0) << "the lowest position stays";
    EXPECT_TRUE(IsBar(9, 0));
    UndoStep();
    EXPECT_EQ(TakeSnapshot(3), before);
}

TEST_F(VoiceTransformTest, RespellingKeepsPitchesUpToTheNextKeyChange) {
    ScoreBuilder().Voices(2).LastLine(1).Build();
    gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
    gVoiceInfo[1] = VoiceInfo{kVoiceJianpuDrum, 0};
    JianpuHead(0, 0);
    JianpuHead(1, 0);
    Note(5, 0, 16);                                   // 5 (G4)
    Note(7, 0, 8);                                    // sharp 4 (F sharp 4)
    SetItemAttr(7, 0, kSlotMiddle, kAttrAccidental, 1);
    Bar(9, 0);
    Note(11, 0, 8);                                   // 4 (F4)
    SetItemAttr(20, 0, kSlotClefKey, kAttrCode, kLineHeadCode);  // a later key change
    SetItemAttr(20, 0, kSlotClefKey, kAttrPitch, 2);
    Note(22, 0, 16);
    Note(5, 1, 16);                                   // a drum voice
    ASSERT_TRUE(RespellNotesInKeyDefault(0, 7));
    const auto at = [](int column, int line) { return CellItem(column, line, LocateItemBySlot(column, line, kSlotMiddle)); };
    EXPECT_EQ(std::make_tuple(int(at(5, 0)->pitch), int(at(5, 0)->octave), int(at(5, 0)->accidental)), std::make_tuple(1, 0, 0));
    EXPECT_EQ(std::make_tuple(int(at(7, 0)->pitch), int(at(7, 0)->octave), int(at(7, 0)->accidental)), std::make_tuple(64, 9, 0));
    EXPECT_EQ(std::make_tuple(int(at(11, 0)->pitch), int(at(11, 0)->octave), int(at(11, 0)->accidental)), std::make_tuple(64, 9, -1));
    EXPECT_EQ(at(22, 0)->pitch, 16) << "after the key change";
    EXPECT_EQ(at(5, 1)->pitch, 16) << "a drum voice";
}

}  // namespace
}  // namespace notarion
