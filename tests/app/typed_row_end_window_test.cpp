// Keyboard entry ("简谱专用输入") on the real main window, into new scores from the wizard of one
// voice and of two ("二声部乐曲"), with rows without guide barlines ("不自动添加") and with three
// guide measures a row: strings whose measures end exactly at a row's end, the barline or the note
// typed next included. Every typed note and barline is on the page (in the rows' note columns),
// and the playback queues and the export sound every note where its measure puts it.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "score_folder_fixture.h"

namespace notarion::typed_row_end {
namespace {

constexpr int kTicks = 96;  // of a beat, in the export and the queues
constexpr int kKeys[] = {0, 60, 62, 64, 65, 67, 69, 71};  // degree 1 .. 7 in C, no octave dots

struct Case {
    const char* name;
    int voices;
    int barsEntry;  // the wizard's bars per row: 0 none, 1 three guide measures a row
    // Typed into each voice, as keys: 1-7 degrees, F a quarter, G a half, \ a barline, > the
    // right arrow. Voice 2 types the same with each degree one higher.
    std::string keys;
};

// Without guide barlines a measure of four quarters and its barline take five columns from the
// cursor's start (column 4), and "G1F12\" seven: seven and two of them end at column 52, so that
// the next measure's last quarter stands in the row's last column (56) and the barline typed next
// has no column left in the row; "G27" follows. With guide barlines (at 20, 38 and 56) the
// quarters of each measure are followed by right arrows to the next guide measure, the third
// measure's last quarter stands in column 55, before the guide barline at the row's end, and the
// quarters typed next go on in the next row.
std::string Repeated(const std::string& keys, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += keys;
    return out;
}
const std::string kWithoutGuides = "F" + Repeated("1234\\", 7) + Repeated("G1F12\\", 2) + "F1234\\G27";
// From column 8 twelve arrows to the guide barline at 20; from column 25 twenty-seven to 52.
const std::string kWithGuides = "F1234" + Repeated(">", 12) + "1234" + Repeated(">", 27) + "1234" + "2345";

class TypedRowEndWindowTest : public ScoreFolderWindowTest {
protected:
    TypedRowEndWindowTest() : ScoreFolderWindowTest("typed_row_end") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A new numbered score from the wizard: one voice or the two-voice preset, with the entry
    // `barsEntry` of its bars per row.
    void NewScore(int voices, int barsEntry) {
        static int entry = 0;
        static bool two = false;
        entry = barsEntry;
        two = voices == 2;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            if (two) ClickTwoVoicePreset(wizard);
            auto* bars = wizard->findChild<QComboBox*>(QStringLiteral("Combo1"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(bars != nullptr && ok != nullptr);
            PickBarsPerRow(bars, entry);
            CloseWizardWithOk(wizard, ok);
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard closed";
        ASSERT_EQ(gVoiceCount, voices);
        for (int32_t line = 0; line < voices; ++line) ASSERT_FALSE(IsStaffVoiceRow(line));
    }

    // Types the keys; `raise` adds to every degree.
    void Type(const std::string& keys, int raise) {
        for (const char k : keys) {
            if (k >= '1' && k <= '7') TypeKey(static_cast<Qt::Key>(Qt::Key_0 + (k - '0' + raise - 1) % 7 + 1));
            else if (k == 'F') TypeKey(Qt::Key_F);
            else if (k == 'G') TypeKey(Qt::Key_G);
            else if (k == '\\') TypeKey(Qt::Key_Backslash);
            else if (k == '>') TypeKey(Qt::Key_Right);
        }
        SettleEventLoop();
    }

    // What the keys sound: each degree at the end of the one before, a quarter or a half. The
    // arrows and barlines take no time: each string fills whole measures.
    static std::vector<abc_notes::SoundingNote> Expected(const std::string& keys, int raise) {
        std::vector<abc_notes::SoundingNote> notes;
        int64_t at = 0, length = kTicks;
        for (const char k : keys) {
            if (k == 'F') length = kTicks;
            if (k == 'G') length = 2 * kTicks;
            if (k < '1' || k > '7') continue;
            notes.emplace_back(kKeys[(k - '0' + raise - 1) % 7 + 1], at, length);
            at += length;
        }
        return notes;
    }
    static int Count(const std::string& keys, char what) {
        int n = 0;
        for (const char k : keys) n += (what == 'd' ? (k >= '1' && k <= '7') : k == what) ? 1 : 0;
        return n;
    }
    // The notes of a voice on the page: those of its rows' note columns.
    static int NotesOnThePage(int voice) {
        int n = 0;
        for (int32_t line = voice; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
                if (GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote) ++n;
        return n;
    }
    // The barlines of a voice's rows on the page, and anything stored past the rows' last column.
    static int BarlinesOnThePage(int voice) {
        int n = 0;
        for (int32_t line = voice; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
                if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeBarline) ++n;
        return n;
    }
    static int ItemsPastTheRows() {
        int n = 0;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gEndColumn; CellInGrid(column, line); ++column)
                if (CellItems(column, line) != nullptr && gCellGrid(column, line).itemCount > 0) ++n;
        return n;
    }
};

TEST_F(TypedRowEndWindowTest, EveryTypedNoteAndBarlineIsOnThePageAndSounds) {
    const Case cases[] = {
        {"one voice, no guide barlines", 1, 0, kWithoutGuides},
        {"two voices, no guide barlines", 2, 0, kWithoutGuides},
        {"one voice, guide barlines", 1, 1, kWithGuides},
        {"two voices, guide barlines", 2, 1, kWithGuides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(c.voices, c.barsEntry));
        const int guideBarlines = BarlinesOnThePage(0);
        ASSERT_EQ(gCursorColumn, gFirstNoteColumn + 1) << "the cursor stands at the first row's start";
        ASSERT_EQ(gShownLineToLine[gCursorLine], 0);
        // The last voice first: the cursor goes down to its row and, once it is typed, up and
        // back to the first row's start for the voice above it.
        for (int voice = c.voices - 1; voice >= 0; --voice) {
            for (int down = 0; down < voice; ++down) TypeKey(Qt::Key_Down);
            for (int up = gShownLineToLine[gCursorLine]; up > voice; --up) TypeKey(Qt::Key_Up);
            while (gCursorColumn > gFirstNoteColumn + 1) TypeKey(Qt::Key_Left);
            SettleEventLoop();
            ASSERT_EQ(gShownLineToLine[gCursorLine], voice);
            ASSERT_EQ(gCursorColumn, gFirstNoteColumn + 1);
            Type(c.keys, voice);
        }
        abc_notes::VoiceNotes expected;
        for (int voice = 0; voice < c.voices; ++voice) {
            expected.push_back(Expected(c.keys, voice));
            EXPECT_EQ(NotesOnThePage(voice), Count(c.keys, 'd')) << "the notes of voice " << voice + 1;
            EXPECT_EQ(BarlinesOnThePage(voice), guideBarlines + Count(c.keys, '\\')) << "the barlines of voice " << voice + 1;
        }
        EXPECT_EQ(ItemsPastTheRows(), 0) << "nothing written past a row's last column";
        EXPECT_EQ(abc_notes::PlayedVoiceNotes(), expected) << "the playback queues";
        EXPECT_EQ(ExportedVoiceNotes(std::string(c.name) + ".mid"), expected) << "the export";
    }
}

}  // namespace
}  // namespace notarion::typed_row_end
