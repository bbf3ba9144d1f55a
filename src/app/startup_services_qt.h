#pragma once
// The start-up steps of the program itself: the real screen, fonts, windows, MIDI output and
// files behind RunStartup's services. A test drives the real start-up through them.
#include <QApplication>

#include <memory>
#include <string>

#include "app/info_windows_qt.h"
#include "app/startup.h"
#include "platform/msgbox.h"

namespace notarion {

// Message boxes that answer without showing anything: Yes to a question, OK to a notice.
class AnsweringMessageBoxes : public MessageBoxes {
public:
    int Show(std::u16string_view, std::u16string_view, MsgButtons buttons, MsgIcon) override {
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? kAnswerOk : kAnswerYes;
    }
};

// The boxes of reading the autosave file at start: an error of the read (a box with only OK that
// warns) ends the recovery quietly, and the start-up says once that nothing was recovered, or,
// for a file read only up to its damage, that just that part came back; every question of the
// read (the fix-up's offer to cut empty systems, a volta without its end) and every notice is
// shown to the user through `shown`, as when the file is opened.
class RecoveryMessageBoxes : public MessageBoxes {
public:
    explicit RecoveryMessageBoxes(MessageBoxes& shown) : shown_(shown) {}
    int Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons,
             MsgIcon icon) override {
        if (buttons == MsgButtons::Ok && (icon == MsgIcon::Warning || icon == MsgIcon::Critical))
            return kAnswerOk;
        return shown_.Show(text, title, buttons, icon);
    }

private:
    MessageBoxes& shown_;
};

class QtStartupServices : public StartupServices {
public:
    // `unattended`: a run without a user (the start-up benchmark, window pictures, tests): no
    // tip window and no wizard.
    QtStartupServices(QApplication& app, bool unattended) : app_(app), unattended_(unattended) {}

    float ScreenTwipsPerPixel() override;
    // The worker thread of playback is the program's own (a std::jthread that playback starts
    // when it needs it); there is nothing to register.
    void StartWorkerThread() override {}
    void ShowTipOfTheDay() override;
    void LoadFontsAndTexts() override;
    void TestPrinterAvailable() override;
    void RegisterFileTypes() override;
    void ShowSplash() override;
    bool OpenMidiOut() override;
    void OpenMidiOutAfterShown() override;
    // The preview window's picture is the print surface until a print run chooses a printer.
    void PreparePrintSurface() override;
    void SetLayoutDefaults() override;
    void InitApplication() override;
    void LoadTipsAndTicker() override;
    void WriteConfigAtStartup() override;
    void ResetDocument() override;
    void XXSZ_Click() override;
    void ComputeLineHeights() override;
    void ShowMainWindow() override;
    void ShowInputLineMarker() override;
    void CloseSplash() override;
    void EnableTimer1() override;
    bool OpenScore(const std::u16string& path) override;
    AutosaveRead ReadAutosave() override;
    void ShowRecoveredMessage() override;
    void RedrawPage() override;
    // A run without a user starts from the empty score.
    void ShowNewScoreWizard() override;

private:
    QApplication& app_;
    bool unattended_;
    std::unique_ptr<AboutBoxDialog> splash_;
};

}  // namespace notarion
