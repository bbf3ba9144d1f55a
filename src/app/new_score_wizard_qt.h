#pragma once
// The Qt form of the new-score wizard 向导: forwards its controls' events to the model and shows
// the model's state.
#include <QDialog>

#include "app/new_score_wizard.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool syncing_ = false;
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
