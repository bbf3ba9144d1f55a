// The voice-settings window ("设置各声部音色力度节拍等") closed with "返回主系统" writes into the
// score's opening record what it shows there and nothing else: a tempo and meter change set at a
// later measure leaves the opening as it was, and opening the window to look and closing it at
// once changes nothing, also after a save and reopen and after the score was played through.
// After the window closes, the status bar and the header a save writes show the tempo and meter
// in force at the score's start.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "base/codec.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/measures.h"
#include "model/play_order.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "render/page_redraw_entry.h"
#include "render/status_bar.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kChangeMeasure = 4;

struct TempoMeter {
    int32_t tempo = 0, numerator = 0, denominator = 0;
    bool operator==(const TempoMeter&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TempoMeter& t) {
    return out << "q=" << t.tempo << " " << t.numerator << "/" << t.denominator;
}

constexpr TempoMeter kOpening{100, 4, 4};
constexpr TempoMeter kChange{60, 3, 4};

TempoMeter RecordAt(int32_t measure) {
    const MeasureState& m = MeasureStateAt(measure);
    if (m.changeFlag != 1) return {};
    return {m.tempo, m.meterNumerator, m.meterDenominator};
}

class VoiceSettingsCloseWindowTest : public ScoreFolderWindowTest {
protected:
    VoiceSettingsCloseWindowTest() : ScoreFolderWindowTest("voice_settings_close") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A new numbered one-voice score from the wizard, in 4/4 at 100, with a quarter note at the
    // start of its first measures.
    void NewScore() {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(false));
        ASSERT_EQ(RecordAt(0), kOpening);
        Click(76);  // a quarter note
        Click(45);  // degree 2
        ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1, 0, 23));
        ASSERT_GT(gMeasureCount, kChangeMeasure + 1);
    }

    // The voice settings window as the menu shows it: `steps` runs in it, then "返回主系统".
    void InVoiceSettings(const std::function<void(QWidget*)>& steps) {
        QAction* entry = MenuEntry("xsbsz");  // "设置各声部音色力度节拍等"
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        SettleEventLoop();
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("OpenDlg") && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr) << "the voice settings window shows";
        steps(window);
        auto* back = window->findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(back, Qt::LeftButton);
        SettleEventLoop();
        ASSERT_TRUE(form_->isVisible());
        ASSERT_FALSE(window->isVisible());
    }
    static QScrollBar* Bar(QWidget* window, const char* name) {
        auto* bar = window->findChild<QScrollBar*>(QString::fromLatin1(name));
        EXPECT_NE(bar, nullptr) << name;
        return bar;
    }
    // What the window shows: its measure, tempo and meter.
    static std::pair<int, TempoMeter> Shown(QWidget* window) {
        return {Bar(window, "HScroll1")->value(),
                {Bar(window, "VScroll3")->value(), Bar(window, "VScroll6")->value(), Bar(window, "VScroll2")->value()}};
    }
    // 作用到小節 4, 速度 60, 節拍 3/4, 生效.
    void SetChangeAtMeasure4(QWidget* window) {
        Bar(window, "HScroll1")->setValue(kChangeMeasure);
        Bar(window, "VScroll3")->setValue(kChange.tempo);
        Bar(window, "VScroll6")->setValue(kChange.numerator);
        Bar(window, "VScroll2")->setValue(kChange.denominator);
        auto* apply = window->findChild<QPushButton*>(QStringLiteral("Command3"));
        ASSERT_NE(apply, nullptr);
        QTest::mouseClick(apply, Qt::LeftButton);
        SettleEventLoop();
    }
    // Opened to look and closed at once: it showed the opening. Meanwhile the page behind it is
    // drawn again (as the main window draws it when it loses the focus to the window), which puts
    // the settings of the change it draws in force.
    void LookAndClose() {
        InVoiceSettings([](QWidget* window) {
            EXPECT_EQ(Shown(window), (std::pair<int, TempoMeter>{0, kOpening})) << "the window shows the opening";
            RedrawPageAt(0);
            EXPECT_EQ(RoundToLong(gSettingsFloats[kSettingTempo]), kChange.tempo) << "the page drew the change";
            EXPECT_EQ(Shown(window), (std::pair<int, TempoMeter>{0, kOpening})) << "the window still shows the opening";
        });
    }

    // The tempo and meter panels of the status bar as the window shows them.
    std::pair<std::u16string, std::u16string> StatusShown() {
        auto* tempo = form_->findChild<QLabel*>(QStringLiteral("Panel2"));
        auto* meter = form_->findChild<QLabel*>(QStringLiteral("Panel3"));
        EXPECT_TRUE(tempo != nullptr && meter != nullptr);
        if (tempo == nullptr || meter == nullptr) return {};
        return {tempo->text().toStdU16String(), meter->text().toStdU16String()};
    }
    static std::pair<std::u16string, std::u16string> StatusOf(const TempoMeter& t) {
        return {gLabelTempo + StatusNumber(t.tempo),
                gLabelRhythm + StatusNumber(t.numerator) + u"/" + StatusNumber(t.denominator)};
    }

    // The opening and the change as the score holds them, and the status bar.
    void CheckScore(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(RecordAt(0), kOpening) << "the opening";
        EXPECT_EQ(RecordAt(kChangeMeasure), kChange) << "the change at measure 4";
        for (int32_t m = 1; m < kChangeMeasure; ++m) EXPECT_EQ(MeasureStateAt(m).changeFlag, 0) << m;
        EXPECT_EQ(StatusShown(), StatusOf(kOpening)) << "the status bar";
    }

    // "另存为" under a new name; the tempo and meter of the header it wrote.
    TempoMeter Save(const std::string& name) {
        const fs::path file = folder / name;
        MenuSaveAs(file);
        EXPECT_EQ(gScoreFilePath, file.u16string()) << "saved";
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::u16string text = DecodeGb18030(bytes);
        // The third line: voices, a kept value, tempo, octave, meter.
        size_t at = 0;
        for (int line = 0; line < 2 && at != std::u16string::npos; ++line) at = text.find(u'\n', at) + 1;
        std::vector<int32_t> values;
        size_t end = text.find(u'\n', at);
        std::u16string head = text.substr(at, end - at);
        size_t from = 0;
        for (int k = 0; k < 6; ++k) {
            const size_t comma = head.find(u',', from);
            values.push_back(std::stoi(std::string(head.begin() + static_cast<long>(from),
                                                   head.begin() + static_cast<long>(comma))));
            from = comma + 1;
        }
        return {values[2], values[4], values[5]};
    }
    void Reopen() {
        const std::u16string path = gScoreFilePath;
        MenuOpen(path);
        ASSERT_EQ(gScoreFilePath, path) << "opened";
        ASSERT_EQ(gScoreModified, 0);
    }
    // The tempo and meter the export starts in, and whether it changes to the change's.
    std::pair<TempoMeter, bool> ExportStart(const std::string& name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        const MidiReadResult read = ReadMidiFileData(file.u16string());
        EXPECT_TRUE(read.data.has_value());
        if (!read.data || read.data->tempi.empty() || read.data->timeSignatures.empty()) return {};
        const MidiTimeSignature& meter = read.data->timeSignatures.front();
        bool change = false;
        for (const MidiTempo& tempo : read.data->tempi) change = change || (tempo.tick > 0 && tempo.bpm == kChange.tempo);
        return {{read.data->tempi.front().bpm, meter.numerator, 1 << meter.denominatorPower}, change};
    }
};

TEST_F(VoiceSettingsCloseWindowTest, AChangeAtALaterMeasureAndALookLeaveTheOpening) {
    ASSERT_NO_FATAL_FAILURE(NewScore());
    // 作用到小節 4, 速度 60, 節拍 3/4, 生效, 返回主系統.
    InVoiceSettings([this](QWidget* window) { SetChangeAtMeasure4(window); });
    CheckScore("after the change was set");
    EXPECT_EQ(Save("change.mjp"), kOpening) << "the header a save writes";
    ASSERT_EQ(gScoreModified, 0);

    // Opened to look and closed at once: the opening stays, and there is nothing to save.
    LookAndClose();
    CheckScore("after a look");
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_FALSE(ScoreDiffersFromSaved()) << "closing the window changed the score";
    EXPECT_EQ(ExportStart("look.mid"), (std::pair<TempoMeter, bool>{kOpening, true})) << "the export";

    ASSERT_NO_FATAL_FAILURE(Reopen());
    LookAndClose();
    CheckScore("after reopen and a look");
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_FALSE(ScoreDiffersFromSaved());
    EXPECT_EQ(ExportStart("reopened.mid"), (std::pair<TempoMeter, bool>{kOpening, true})) << "the export";

    // Played through: the play order's compile leaves the settings of the change in force.
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    ASSERT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
    ASSERT_EQ(RoundToLong(gSettingsFloats[kSettingTempo]), kChange.tempo) << "the settings of the last record compiled";
    LookAndClose();
    CheckScore("after playing and a look");
    EXPECT_EQ(Save("played.mjp"), kOpening) << "the header a save writes";
    EXPECT_EQ(ExportStart("played.mid"), (std::pair<TempoMeter, bool>{kOpening, true})) << "the export";
}

}  // namespace
}  // namespace notarion
