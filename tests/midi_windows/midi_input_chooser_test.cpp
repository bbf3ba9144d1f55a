// The MIDI device chooser: it lists the inputs and the outputs (the synthesizer first), a click
// takes effect at once and is remembered, OK is enabled by a selection in either list; pictures
// of the window in each script go to the build folder (midi_device_chooser_<script>.png).
#include "midi/midi_input_chooser_qt.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "midi/midi_input_entry.h"
#include "platform/midi_input.h"
#include "platform/midi_out.h"
#include "support/world_fixture.h"
#include "texts/language.h"

namespace notarion {
namespace {

// Two recording backends stand behind one MidiOut, so the output list has three rows: row 0 from
// synth, rows 1 and 2 from alsa. The tests below address outputs by these row numbers.
class MidiInputChooserTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        input.input.inputs = {u"USB Keyboard:MIDI 1", u"Virtual Raw MIDI 1-0:VirMIDI 1-0"};
        synth->outputs = {std::u16string(kFluidSynthOutputName)};
        alsa->outputs = {u"Midi Through:Midi Through Port-0", u"TiMidity:TiMidity port 0"};
        // The order of the AddBackend calls fixes the order of the rows, so synth has to be added
        // before alsa.
        out.ClearBackends();
        out.AddBackend(synth);
        out.AddBackend(alsa);
        // The chooser model is given no MidiOut, so the global one must point at this object
        // before a test loads the model. The Open that follows makes row 0 the output in use.
        SetMidiOut(&out);
        out.Open(kFluidSynthOutputName);
    }
    void TearDown() override {
        StopMidiKeyboardEntry();
        // The object dies with the fixture, so the global pointer is reset here and does not
        // outlive it.
        SetMidiOut(nullptr);
    }
    ScopedScriptedMidiInput input;
    ScopedMidiOutChoiceStore choice;
    std::shared_ptr<RecordingMidiBackend> synth = std::make_shared<RecordingMidiBackend>();
    std::shared_ptr<RecordingMidiBackend> alsa = std::make_shared<RecordingMidiBackend>();
    MidiOut out;
};

TEST_F(MidiInputChooserTest, ListsInputsAndOutputsAndSelectsWhatIsInUse) {
    // Number and name disagree on purpose: number 0 is the USB keyboard, while the name stands in
    // row 1.
    ASSERT_TRUE(SaveMidiPortIni({0, u"Virtual Raw MIDI 1-0:VirMIDI 1-0"}));
    MidiInputChooserModel model;
    model.Form_Load();
    EXPECT_EQ(model.inputs, input.input.inputs);
    ASSERT_EQ(model.outputs.size(), 3u);
    EXPECT_EQ(model.outputs[0], kFluidSynthOutputName) << "the synthesizer first";
    EXPECT_EQ(model.selectedInput, 1) << "the remembered name, not its old number";
    EXPECT_EQ(model.selectedOutput, 0);
    EXPECT_TRUE(model.OkEnabled());
}

TEST_F(MidiInputChooserTest, AChoiceTakesEffectAtOnceAndIsRemembered) {
    // Entry has to be running first, or the click below would have no open input to replace. With
    // nothing saved it opens row 0.
    ASSERT_TRUE(StartMidiKeyboardEntry());
    EXPECT_EQ(input.input.OpenName(), u"USB Keyboard:MIDI 1");
    MidiInputChooserModel model;
    model.Form_Load();
    model.lstIn_Click(1);
    EXPECT_EQ(input.input.OpenName(), u"Virtual Raw MIDI 1-0:VirMIDI 1-0") << "reopened at once";
    MidiInChoice kept;
    ASSERT_TRUE(LoadMidiPortIni(kept));
    EXPECT_EQ(kept.number, 1);
    EXPECT_EQ(kept.name, u"Virtual Raw MIDI 1-0:VirMIDI 1-0");
    // Row 2 belongs to alsa while synth is open, so this click also changes the backend.
    EXPECT_TRUE(model.lstOut_Click(2));
    EXPECT_EQ(out.OpenName(), u"TiMidity:TiMidity port 0");
    EXPECT_EQ(choice.store.name, u"TiMidity:TiMidity port 0");
    EXPECT_TRUE(model.lstOut_Click(0));
    // Only alsa refuses from here on. The click on row 1 must therefore leave the synthesizer
    // open, selected and stored.
    alsa->openResult = kMidiOutNoSuchPort;
    EXPECT_FALSE(model.lstOut_Click(1));
    EXPECT_EQ(model.selectedOutput, 0) << "a refused output keeps the one in use";
    EXPECT_EQ(out.OpenName(), kFluidSynthOutputName);
    EXPECT_EQ(choice.store.name, kFluidSynthOutputName);
}

TEST_F(MidiInputChooserTest, OkNeedsASelectionInEitherList) {
    // With the output closed and no inputs, loading finds nothing to select in either list. One
    // click on an output is then enough for OK.
    out.Close();
    input.input.inputs.clear();
    MidiInputChooserModel model;
    model.Form_Load();
    EXPECT_FALSE(model.OkEnabled());
    EXPECT_TRUE(model.lstOut_Click(0));
    EXPECT_TRUE(model.OkEnabled());
}

TEST_F(MidiInputChooserTest, TheWindowShowsBothListsInEachScript) {
    for (int language : {0, 1}) {
        gLanguage = language;
        // Built anew in each pass, after the language is set, so that its captions come out in
        // that script.
        frmDevCap window;
        auto* lstIn = window.findChild<QListWidget*>("lstIn");
        auto* lstOut = window.findChild<QListWidget*>("lstOut");
        auto* ok = window.findChild<QPushButton*>("cmdOK");
        auto* properties = window.findChild<QPushButton*>("cmdEigensch");
        ASSERT_TRUE(lstIn && lstOut && ok && properties);
        EXPECT_EQ(lstIn->count(), 2);
        EXPECT_EQ(lstOut->count(), 3);
        EXPECT_EQ(lstOut->currentRow(), 0);
        EXPECT_FALSE(properties->isEnabled());
        EXPECT_EQ(ok->text(), language == 0 ? QStringLiteral("确定") : QStringLiteral("確定"));
        EXPECT_EQ(window.windowTitle(),
                  language == 0 ? QStringLiteral("MIDI输入设备选择") : QStringLiteral("MIDI輸入設備選擇"));
        window.adjustSize();
        const char* script = language == 0 ? "simplified" : "traditional";
        window.grab().save(QString(NOTARION_BINARY_TEST_DIR) + "/midi_device_chooser_" + script + ".png");
    }
    // The language is a global, so it is put back to 0.
    gLanguage = 0;
}

}  // namespace
}  // namespace notarion
