// The voice settings window "设置各声部音色力度节拍等" opened at the opening of a numbered
// two-voice score whose measure 2 holds a change (voice 2 another instrument at another volume,
// another accent of beat 1, voice 1 another playing style), on the real main window: from the
// menu, or by a right click on the barline where the change stands and "向左" to the opening.
// The window shows the opening's values, whatever change the drawing of the page behind it
// passed; left by "返回主系统" and saved, the file holds at the opening exactly what the window
// showed and what the user changed there, and measure 2's change as it was. Opened and left
// unchanged, the score is saved byte for byte as before.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>

#include <filesystem>
#include <string>

#include "app/midi_file_services.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "render/page_redraw_entry.h"
#include "score_folder_fixture.h"
#include "support/test_world.h"

namespace notarion {
namespace voice_settings_opening {

namespace fs = std::filesystem;

// Measure 2's change: voice 2 plays instrument 9 at volume 60, beat 1 is accented at 70, and
// voice 1 plays in style 1.
constexpr int32_t kChangeMeasure = 2;
constexpr int kChangedProgram = 9;
constexpr int kChangedVolume = 60;
constexpr int kChangedBeat = 70;

enum class Way { Menu, Barline };
enum class Edit {
    Nothing,
    TempoAndVoice1,  // the tempo and voice 1's volume
    EveryVoice,      // besides, voice 2's volume and instrument, beat 1 and voice 2's style
};

struct Case {
    const char* name;
    Way way;
    Edit edit;
};

class VoiceSettingsOpeningWindowTest : public VoiceSettingsWindowTest {
protected:
    VoiceSettingsOpeningWindowTest() : VoiceSettingsWindowTest("voice_settings_opening") {}

    static void Press(const char* name) {
        if (auto* button = Control<QAbstractButton>(name)) QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
    }
    static void Slide(const char* name, int value) {
        if (auto* slider = Control<QAbstractSlider>(name)) slider->setValue(value);
        SettleEventLoop();
    }
    static int Value(const char* name) {
        auto* slider = Control<QAbstractSlider>(name);
        return slider != nullptr ? slider->value() : -1;
    }
    // The instrument `program` clicked in the list of instruments for the row selected.
    static void ChooseInstrument(int program) {
        auto* list = Control<QListWidget>("List1");
        if (list == nullptr) return;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(program)).center());
        SettleEventLoop();
    }

    // "设置各声部音色力度节拍等" from the settings menu: the window at the opening.
    void OpenFromMenu() {
        MenuEntry("xsbsz")->trigger();
        SettleEventLoop();
        ASSERT_NE(VoiceWindow(), nullptr) << "the voice settings window shows";
    }
    // The column of the `k`-th barline the numbering counts in the first system (on its last
    // line).
    static int32_t CountedBarline(int32_t k) {
        int32_t counted = 0;
        for (int32_t column = gFirstColumn + 2; column <= gEndColumn - 1; ++column)
            if (IsCountedBarline(column, gVoiceCount - 1) && ++counted == k) return column;
        return -1;
    }
    // A right click on the barline where measure 2 starts, its popup's "设置声部力度节拍音色等":
    // the window at measure 2, whose change it shows; "向左" to the opening.
    void OpenFromBarline() {
        const int32_t column = CountedBarline(kChangeMeasure);
        ASSERT_GT(column, 0);
        ClickCanvas(Qt::RightButton, At(column, 0, kSlotMiddle));
        ASSERT_TRUE(Popup()->isVisible()) << "the barline's popup";
        QAction* entry = nullptr;
        for (QAction* a : Popup()->actions())
            if (a->objectName() == QStringLiteral("sezisfbulidu") && a->isVisible()) entry = a;
        ASSERT_NE(entry, nullptr);
        Popup()->hide();
        entry->trigger();
        SettleEventLoop();
        ASSERT_NE(VoiceWindow(), nullptr) << "the voice settings window shows";
        EXPECT_EQ(Value("HScroll1"), kChangeMeasure);
        EXPECT_EQ(Value("VScroll8_1"), kChangedVolume) << "the change of measure 2 shows";
        Press("Command6_0");  // "向左"
        ASSERT_EQ(Value("HScroll1"), 0);
    }
    void Leave() {
        Press("Command1");  // "返回主系统"
        ASSERT_EQ(VoiceWindow(), nullptr);
        ASSERT_TRUE(form_->isVisible());
    }

    // The score: silent_end's two-voice tune given measure 2's change in the window
    // (作用到小節 2, 生效), saved and opened again.
    void MakeScore() {
        const fs::path base = folder / "base.mjp";
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "silent_end" / "last_barline_then_empty.mjp", base);
        MenuOpen(base);
        ASSERT_EQ(gScoreFilePath, base.u16string());
        ASSERT_EQ(gVoiceCount, 2);
        ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
        Slide("HScroll1", kChangeMeasure);
        Press("SSOption1_1");
        ChooseInstrument(kChangedProgram);
        Slide("VScroll8_1", kChangedVolume);
        Slide("VScroll1_0", kChangedBeat);
        Press("SSPanel3_0");
        Press("Command3");  // "生效"
        ASSERT_NO_FATAL_FAILURE(Leave());
        changed = folder / "changed.mjp";
        MenuSaveAs(changed);
        ASSERT_EQ(gScoreFilePath, changed.u16string());
        MenuOpen(changed);
        ASSERT_EQ(gScoreFilePath, changed.u16string());
        opening = gMeasureStates[0];
        change = gMeasureStates[kChangeMeasure];
        ASSERT_EQ(opening.changeFlag, 1);
        ASSERT_EQ(change.changeFlag, 1);
        ASSERT_EQ(change.voiceProgram[1], kChangedProgram);
        ASSERT_EQ(change.voiceVolume[1], kChangedVolume);
        ASSERT_EQ(change.beatVelocity[0], kChangedBeat);
        ASSERT_NE(change.voiceDrumKind[0], opening.voiceDrumKind[0]);
        ASSERT_NE(opening.voiceProgram[1], kChangedProgram);
        ASSERT_NE(opening.voiceVolume[1], kChangedVolume);
    }

    fs::path changed;
    MeasureState opening, change;
};

TEST_F(VoiceSettingsOpeningWindowTest, TheOpeningHoldsWhatTheWindowShowedAndTheUserChanged) {
    ASSERT_NO_FATAL_FAILURE(MakeScore());
    const std::string before = FileBytes(changed);
    const Case cases[] = {
        {"menu, nothing", Way::Menu, Edit::Nothing},
        {"menu, tempo and voice 1", Way::Menu, Edit::TempoAndVoice1},
        {"menu, every voice", Way::Menu, Edit::EveryVoice},
        {"barline, nothing", Way::Barline, Edit::Nothing},
        {"barline, tempo and voice 1", Way::Barline, Edit::TempoAndVoice1},
        {"barline, every voice", Way::Barline, Edit::EveryVoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".mjp");
        fs::copy_file(changed, file);
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        if (c.way == Way::Menu) ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
        else ASSERT_NO_FATAL_FAILURE(OpenFromBarline());
        // The page behind the window drawn again, as a window manager has it drawn when it
        // shows: the drawing passes measure 2's change.
        RedrawPageAt(0);
        SettleEventLoop();
        ASSERT_EQ(gRecordTakenIntoSettings, kChangeMeasure) << "the drawing passed the change";
        // What the window shows: the opening's values.
        EXPECT_EQ(Value("VScroll3"), opening.tempo);
        EXPECT_EQ(Value("VScroll8_0"), opening.voiceVolume[0]);
        EXPECT_EQ(Value("VScroll8_1"), opening.voiceVolume[1]);
        EXPECT_EQ(Value("VScroll1_0"), opening.beatVelocity[0]);
        MeasureState expected = opening;
        if (c.edit != Edit::Nothing) {
            Slide("VScroll3", 90);
            Slide("VScroll8_0", 70);
            expected.tempo = 90;
            expected.voiceVolume[0] = 70;
        }
        if (c.edit == Edit::EveryVoice) {
            Slide("VScroll8_1", 80);
            Press("SSOption1_1");
            ChooseInstrument(20);
            Slide("VScroll1_0", 100);
            Press("SSPanel3_1");
            expected.voiceVolume[1] = 80;
            expected.voiceProgram[1] = 20;
            expected.beatVelocity[0] = 100;
            expected.voiceDrumKind[1] = opening.voiceDrumKind[1] == 0 ? 1 : 0;
        }
        ASSERT_NO_FATAL_FAILURE(Leave());
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        SettleEventLoop();
        if (c.edit == Edit::Nothing) {
            EXPECT_EQ(FileBytes(file), before) << "the file as it was";
            continue;
        }
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        const MeasureState& saved = gMeasureStates[0];
        EXPECT_EQ(saved.tempo, expected.tempo);
        EXPECT_EQ(saved.voiceVolume, expected.voiceVolume);
        EXPECT_EQ(saved.voiceProgram, expected.voiceProgram);
        EXPECT_EQ(saved.beatVelocity, expected.beatVelocity);
        EXPECT_EQ(saved.voiceDrumKind, expected.voiceDrumKind);
        EXPECT_TRUE(saved == expected) << "nothing else of the opening changed";
        EXPECT_TRUE(gMeasureStates[kChangeMeasure] == change) << "measure 2's change as it was";
    }
}

}  // namespace voice_settings_opening
}  // namespace notarion
