// The voice settings, articulation, pan and instrument-mark windows over their models: captions
// of both scripts through the caption tables, events forwarded to the models, and pictures of
// every window in both scripts to look at.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>

#include "model/measures.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "playback/performance_dialogs_qt.h"
#include "playback/voice_settings_dialog_qt.h"
#include "playback_fixture.h"
#include "texts/captions_qt.h"
#include "texts/playback_captions.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

// Every entry of the window's caption table finds its control (a missing one would stop the
// captions there).
bool AllCaptionsFindTheirControls(QWidget& form, std::span<const CaptionEntry> table) {
    // The resolver looks controls up inside the given form, so a renamed or missing control
    // surfaces here as a failed lookup.
    QtCaptionResolver resolver(&form);
    const CaptionResult result = ApplyWindowTexts(table, resolver);
    // On a failure the message carries the name of the target that was not found. The range
    // constructor narrows it character by character, which is enough for plain ASCII control
    // names.
    EXPECT_TRUE(result.ok) << std::string(result.failedTarget.begin(), result.failedTarget.end());
    return result.ok;
}

// Runs the windows over a score of 20 voices. That count drives the enabled checks below: index 19
// is the last voice present, index 20 is already past the end, and a second page of 16 is only
// partly filled.
class PlaybackFormsTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // Replaces the one-voice score the base SetUp has just built, so it has to come after that
        // call.
        MakeScore(20, 39);
        // Index 3 is the single staff drum voice; the test that selects row 3 relies on it to
        // reach the drum panel.
        for (int v = 0; v < 20; ++v) SetVoiceType(v == 3 ? kVoiceStaffDrum : kVoiceJianpu, v);
        gMeasureCount = 12;
    }
    // Language and articulation kind are globals that outlive a test. The texts are applied again
    // after the language is reset, since setting gLanguage alone is not followed by a refresh
    // here.
    void TearDown() override {
        gLanguage = 0;
        ApplyGlobalTexts();
        gArticulationKind = 0;
        PlaybackTest::TearDown();
    }
    static void Save(QWidget& w, const QString& name, int language) {
        // The windows are never shown, so the size is set by hand from the size hint before grab()
        // renders the widget off screen.
        w.resize(w.sizeHint());
        w.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) + "/" + name +
                      (language == 0 ? ".png" : "_traditional.png"));
    }
};

TEST_F(PlaybackFormsTest, VoiceSettingsWindowShowsItsModelInBothScripts) {
    // Script 0 comes last, so the loop ends with the language the fixture's TearDown also
    // restores.
    for (int language : {1, 0}) {
        gLanguage = language;
        ApplyGlobalTexts();
        OpenDlg form;
        form.Load(0);
        EXPECT_EQ(form.windowTitle(), language == 0 ? "设   置  与  信  息" : "設   置  與  信  息");
        auto* list1 = form.findChild<QListWidget*>("List1");
        auto* list2 = form.findChild<QListWidget*>("List2");
        EXPECT_EQ(list1->count(), 128);
        EXPECT_EQ(list2->count(), 47);
        // Row and number agree, both counting from 0: row 35 carries the number 35.
        EXPECT_EQ(list1->item(35)->text(), language == 0 ? "35-无品贝司" : "35-無品貝司");
        EXPECT_EQ(form.findChild<QPushButton*>("Command6_0")->text(), "向左");
        EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "速度");
        EXPECT_EQ(form.findChild<QCheckBox*>("Check5")->text(), language == 0 ? "显示连谱线" : "顯示連譜線");
        // The table is applied to a second window because doing it to `form` would overwrite the
        // voice captions Load filled in, which the next check reads.
        OpenDlg fresh;
        EXPECT_TRUE(AllCaptionsFindTheirControls(fresh, OpenDlgCaptions()));
        // The fill replaces the table's voice captions with the live ones.
        EXPECT_EQ(form.findChild<QRadioButton*>("SSOption1_9")->text(),
                  language == 0 ? "10声部" : "10聲部");
        EXPECT_TRUE(form.findChild<QRadioButton*>("SSOption1_15")->isEnabled());
        // The per-voice controls show the caption table's face through the fonts layer.
        LoadUiFontsDefault();
        // The expected face goes through the substitution too, so the check does not depend on
        // which fonts the machine has.
        const std::u16string face = SubstituteFontFace(language == 0 ? u"黑体" : gDefaultFontName);
        ASSERT_FALSE(face.empty());
        for (const char* control : {"SSOption1_0", "SSPanel3_5", "SSPanel1_15"}) {
            // A new window is built for each control because `form` was loaded before
            // LoadUiFontsDefault ran.
            OpenDlg again;
            again.Load(0);
            EXPECT_EQ(again.findChild<QWidget*>(control)->font().families().value(0),
                      QString::fromStdU16String(face)) << control;
        }
        Save(form, "voice_settings", language);
        // Turns to the second page, where a button's index is offset by 16: button 0 becomes voice
        // 17, and button 4 would be voice 21, which a score of 20 voices lacks, so it is disabled.
        form.findChild<QPushButton*>("Command8")->click();
        EXPECT_EQ(form.findChild<QRadioButton*>("SSOption1_0")->text(), language == 0 ? "17声部" : "17聲部");
        EXPECT_FALSE(form.findChild<QRadioButton*>("SSOption1_4")->isEnabled());
        Save(form, "voice_settings_page2", language);
        form.findChild<QPushButton*>("Command8")->click();
    }
}

TEST_F(PlaybackFormsTest, VoiceSettingsWindowForwardsItsControls) {
    OpenDlg form;
    form.Load(0);
    // QSlider emits valueChanged only when the value really changes, and that signal is what
    // carries the 33 into the model and the label.
    form.findChild<QSlider*>("VScroll8_2")->setValue(33);
    EXPECT_EQ(gVoiceVolume[2], 33);
    EXPECT_EQ(form.findChild<QLabel*>("Label15_2")->text(), "33");
    form.findChild<QCheckBox*>("Check1_1")->click();
    EXPECT_EQ(gSettingsFloats[2200 + 1], 2.0f);
    // Check1_1 and Check3_1 share one setting, stored as 2 or 3, so ticking one has to clear the
    // other.
    form.findChild<QCheckBox*>("Check3_1")->click();
    EXPECT_FALSE(form.findChild<QCheckBox*>("Check1_1")->isChecked());
    EXPECT_EQ(gSettingsFloats[2200 + 1], 3.0f);
    // The value acts as a count: with 3, sliders 0 to 2 are usable and slider 3 is the first one
    // disabled.
    form.findChild<QScrollBar*>("VScroll6")->setValue(3);
    EXPECT_TRUE(form.findChild<QSlider*>("VScroll1_2")->isEnabled());
    EXPECT_FALSE(form.findChild<QSlider*>("VScroll1_3")->isEnabled());
    // Row 3 is a staff drum voice: the drum panel and the percussion list.
    form.findChild<QRadioButton*>("SSOption1_3")->click();
    EXPECT_TRUE(form.findChild<QListWidget*>("List2")->isEnabled());
    EXPECT_FALSE(form.findChild<QListWidget*>("List1")->isEnabled());
    // isHidden() is used because isVisible() is false for any child of a window that was never
    // shown.
    EXPECT_FALSE(form.findChild<QWidget*>("Picture1")->isHidden());
    Save(form, "voice_settings_drum", 0);
}

TEST_F(PlaybackFormsTest, ArticulationWindowInBothScripts) {
    // Set before Load, which picks the caption and the slider to show from the kind.
    gArticulationKind = 3;
    gStaccatoSlider = 3;
    for (int language : {1, 0}) {
        gLanguage = language;
        ApplyGlobalTexts();
        form6 form;
        form.Load();
        EXPECT_EQ(form.windowTitle(), language == 0 ? "精心调节" : "精心調節");
        EXPECT_EQ(form.findChild<QPushButton*>("Command1")->text(), language == 0 ? "断音记号调整" : "斷音記號調整");
        EXPECT_EQ(form.findChild<QScrollBar*>("HScroll1")->value(), 3);
        EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), " 3/8");
        EXPECT_TRUE(AllCaptionsFindTheirControls(form, Form6Captions()));
        Save(form, "articulation", language);
    }
    form6 form;
    form.Load();
    form.findChild<QScrollBar*>("HScroll1")->setValue(5);
    EXPECT_EQ(gStaccatoSlider, 5);
    // The factor is the slider value in eighths: 5 / 8 = 0.625.
    EXPECT_FLOAT_EQ(gStaccatoFactor, 0.625f);
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), " 5/8");
}

TEST_F(PlaybackFormsTest, PanWindowInBothScriptsCommitsOnlyOnOk) {
    for (int i = 0; i < 32; ++i) gSettingsFloats[kSettingPanFirst + i] = 64;
    // Index 17 gets a value of its own, so a window that wrapped it round to index 1 would show 64
    // and fail.
    gSettingsFloats[kSettingPanFirst + 17] = 20;
    for (int language : {1, 0}) {
        gLanguage = language;
        ApplyGlobalTexts();
        Form3 form;
        form.Load();
        EXPECT_EQ(form.windowTitle(), language == 0 ? "设置立体声" : "設定立體聲");
        EXPECT_EQ(form.findChild<QLabel*>("Label1_9")->text(), language == 0 ? "声部 10" : "聲部 10");
        // Captions from voice 17 on sit in Label2, because Label1_17 is taken by the value readout
        // of scroll bar 1.
        EXPECT_EQ(form.findChild<QLabel*>("Label2_17")->text(), language == 0 ? "声部 18" : "聲部 18");
        EXPECT_EQ(form.findChild<QScrollBar*>("HScroll1_17")->value(), 20) << "voices past 16 show theirs";
        EXPECT_TRUE(form.findChild<QScrollBar*>("HScroll1_19")->isEnabled());
        EXPECT_FALSE(form.findChild<QScrollBar*>("HScroll1_20")->isEnabled());
        EXPECT_EQ(form.findChild<QPushButton*>("Command1")->text(), language == 0 ? "确 定" : "確 定");
        EXPECT_TRUE(AllCaptionsFindTheirControls(form, Form3Captions()));
        Save(form, "pan", language);
    }
    {
        Form3 form;
        form.Load();
        form.findChild<QScrollBar*>("HScroll1_1")->setValue(100);
        EXPECT_EQ(form.findChild<QLabel*>("Label1_17")->text(), "100");
        // Leaving through Command2 drops the edit: the bar and its label showed 100, yet the
        // setting is still 64.
        form.findChild<QPushButton*>("Command2")->click();
        EXPECT_EQ(gSettingsFloats[kSettingPanFirst + 1], 64.0f);
    }
    // Loads from the untouched setting, so moving the bar from 64 to 100 is again a real change
    // for Command1 to commit.
    Form3 form;
    form.Load();
    form.findChild<QScrollBar*>("HScroll1_1")->setValue(100);
    form.findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(gSettingsFloats[kSettingPanFirst + 1], 100.0f);
}

TEST_F(PlaybackFormsTest, InstrumentMarkFormTakesItsCaptionsAndKeepsVoices17To32) {
    for (int language : {1, 0}) {
        gLanguage = language;
        ApplyGlobalTexts();
        音色标记 form;
        form.Load();
        EXPECT_EQ(form.windowTitle(), language == 0 ? "设置音色标记" : "設定音色標記");
        EXPECT_EQ(form.findChild<QLabel*>("Label1_9")->text(), language == 0 ? "声部 10" : "聲部 10");
        // Labels 16 to 31 read the same in both scripts and have no space before the number,
        // unlike the captions of the first voices.
        EXPECT_EQ(form.findChild<QLabel*>("Label1_16")->text(), "声部17");
        EXPECT_EQ(form.findChild<QLabel*>("Label1_31")->text(), "声部32");
        EXPECT_EQ(form.findChild<QPushButton*>("Command1")->text(), language == 0 ? "确定" : "確定");
        // Runs after the text checks because it applies the table to this same window again.
        EXPECT_TRUE(AllCaptionsFindTheirControls(form, InstrumentMarkDialogCaptions()));
        Save(form, "instrument_marks", language);
    }
}

}  // namespace
}  // namespace notarion
