// A numbered row typed full on the real main window (a new score from the wizard, "不自动添加",
// the keyboard's E, F and ten measures of "1234\"), then the sharp tool on the 2 of measures 10,
// 9, 8 and 7 and the dot tool on measure 1's 2, as a user does it with the mouse. The first three
// sharps move their 2 a column right into the row's last free columns; the fourth finds the row
// full: it stands where it was given, no column of another measure's sign is taken, and the
// status bar says why. The dot would stand under the next digit: it is not given, and the status
// bar says so. The saved file, opened afresh, and the export hold what the page shows: four
// sharpened 2s, not a dotted note.
#include <QLabel>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion::full_row_room {
namespace {

namespace fs = std::filesystem;

constexpr int kSharpTool = 58, kDotTool = 19;
constexpr int kFirst = 4;     // the typed row's first note column
constexpr int kMeasures = 10;
constexpr int kKeys[] = {0, 60, 62, 64, 65};  // degrees 1 to 4 in C, no octave dots

class FullRowRoomWindowTest : public ScoreFolderWindowTest {
protected:
    FullRowRoomWindowTest() : ScoreFolderWindowTest("full_row_room") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // The text of the status bar's message panel as the window shows it.
    QString StatusText() {
        auto* panel = form_->findChild<QLabel*>(QStringLiteral("Panel1"));
        return panel != nullptr ? panel->text() : QString();
    }
    // The sharp or dot tool clicked on the page at a digit of row 1.
    void ToolOnDigit(int tool, int column) {
        Click(tool);
        ClickCanvas(Qt::LeftButton, At(column, 0, kSlotMiddle));
    }
    // Row 1 as text, a character a column from column 4 to 56: '_' empty, '|' a barline, 's' a
    // sharpened digit, 'o' a dotted one, 'n' any other.
    static std::string Row() {
        std::string row;
        for (int column = kFirst; column < gEndColumn; ++column) {
            if (IsBar(column, 0)) row += '|';
            else if (GetItemCode(column, 0, kSlotMiddle, kAttrCode) != kCodeJianpuNote) row += '_';
            else if (GetItemAttr(column, 0, kSlotMiddle, kAttrDots) != 0) row += 'o';
            else row += GetItemAttr(column, 0, kSlotMiddle, kAttrAccidental) != 0 ? 's' : 'n';
        }
        return row;
    }
};

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

TEST_F(FullRowRoomWindowTest, ASharpOrDotInAFullTypedRowTakesNoOtherSignsColumnAndTheStatusBarSaysWhy) {
    form_->resize(1024, 740);
    SettleEventLoop();
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        PickBarsPerRow(wizard->findChild<QComboBox*>(QStringLiteral("Combo1")), 0);  // 不自动添加 (手动)
        CloseWizardWithOk(wizard, wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton")));
    });
    Menu("opennew");
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard closed";
    ASSERT_FALSE(IsStaffVoiceRow(0));
    TypeKey(Qt::Key_E);
    TypeKey(Qt::Key_F);
    for (int m = 0; m < kMeasures; ++m) {
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) TypeKey(key);
        TypeKey(Qt::Key_Backslash);
    }
    SettleEventLoop();
    ASSERT_EQ(Row(), Repeat("nnnn|", kMeasures) + "___") << "ten measures and three free columns";

    // Measures 10, 9 and 8: each 2 moves a column right with its sharp, the row's last barline
    // into the row's last column.
    for (int m = kMeasures; m >= 8; --m) ToolOnDigit(kSharpTool, kFirst + 5 * (m - 1) + 1);
    const std::string signed8to10 = Repeat("nnnn|", 7) + Repeat("n_snn|", 3);
    ASSERT_EQ(Row(), signed8to10);

    // Measure 7: the row has no column left that no mark wants. The sharp stands where it was
    // given, measure 8's 1 keeps the column before its sharpened 2, and the status bar says why.
    const int seventh = kFirst + 5 * 6 + 1;
    ToolOnDigit(kSharpTool, seventh);
    std::string expected = signed8to10;
    expected[static_cast<size_t>(seventh - kFirst)] = 's';
    EXPECT_EQ(Row(), expected);
    EXPECT_EQ(StatusText(), QString::fromStdU16String(gMsgSignNoRoom));
    Shoot(*form_, "full_row_room_sharp");

    // The dot tool on measure 1's 2: its dot would stand under the next digit. No dot, nothing
    // moves, and the status bar says why.
    ToolOnDigit(kDotTool, kFirst + 1);
    EXPECT_EQ(Row(), expected);
    EXPECT_EQ(StatusText(), QString::fromStdU16String(gMsgDotNoRoom));

    // The file keeps what the page shows, and the export sounds it: quarters, the 2s of measures
    // 7 to 10 sharpened.
    const fs::path file = folder / "full_row.mjp";
    MenuSaveAs(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    MenuOpen(file);
    EXPECT_EQ(Row(), expected) << "the file opened afresh";
    std::vector<abc_notes::SoundingNote> notes;
    for (int m = 0; m < kMeasures; ++m)
        for (int degree = 1; degree <= 4; ++degree)
            notes.emplace_back(kKeys[degree] + (degree == 2 && m >= 6 ? 1 : 0),
                               (4 * m + degree - 1) * abc_notes::kNoteTicks, abc_notes::kNoteTicks);
    EXPECT_EQ(ExportedVoiceNotes("full_row.mid"), abc_notes::VoiceNotes{notes});
}

}  // namespace
}  // namespace notarion::full_row_room
