#pragma once
// The Qt form of the new-score wizard 向导: forwards its controls' events to the model and shows
// the model's state.
#include <QDialog>

#include "app/new_score_wizard.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace notarion {

class NewScoreWizardDialog : public QDialog {
public:
    explicit NewScoreWizardDialog(QWidget* parent = nullptr);
    ~NewScoreWizardDialog() override;
    NewScoreWizardModel model;
    // Shows the model's state in the controls.
    void Sync();
    // Shows the wizard modally until OK or its closing. The wizard hidden behind the voice
    // settings or a template comes back, keeping its controls and what was typed into them.
    void RunModal();
    // Ends the wait behind the voice settings; false when the wizard was not waiting.
    bool EndWaiting();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Hides the wizard for another window; RunModal opens it again afterwards.
    void StepAside();
    bool syncing_ = false;
    bool steppedAside_ = false;
    QEventLoop* waiting_ = nullptr;
    QButtonGroup* notation_ = nullptr;
    QButtonGroup* presets_ = nullptr;
    QScrollBar* voices_ = nullptr;
    QLabel* voiceLabel_ = nullptr;
    QComboBox* lineCount_ = nullptr;
    QComboBox* barsPerRow_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* lyricist_ = nullptr;
    QLineEdit* composer_ = nullptr;
};

// The wizard waiting behind the voice settings dialog shows itself again (the dialog has closed).
void ReturnToNewScoreWizard();

// Installs the wizard as the new-score window and the score sizes as the style commands.
void InstallNewScoreWizard();

}  // namespace notarion
