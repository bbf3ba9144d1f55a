#pragma once
// The voice settings window `OpenDlg` on Qt. It shows the state of the dialog's model
// (OpenDlgModel) and forwards every click and slider move to it; its captions come from the
// caption table of the current script when it loads.
#include <QDialog>

#include "playback/voice_settings_dialog.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;

namespace notarion {

class OpenDlg : public QDialog {
public:
    explicit OpenDlg(QWidget* parent = nullptr);
    ~OpenDlg() override;

    // Form_Load at a measure: the captions of the current script, then the model's fill.
    void Load(int32_t measure);
    VoiceSettingsDialog& Model() { return OpenDlgModel(); }
    // Shows the model's state on the widgets.
    void ShowModel();

    // Escape leaves the window as its close button and "返回主系统" do: through its closing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void OpenNotationMenu(int row);

    struct RowWidgets {
        QRadioButton* option = nullptr;
        QPushButton* notation = nullptr;
        QLabel* name = nullptr;
        QPushButton* style = nullptr;
        QCheckBox* check1 = nullptr;
        QCheckBox* check2 = nullptr;
        QCheckBox* check3 = nullptr;
        QSlider* volume = nullptr;
        QLabel* volumeLabel = nullptr;
    };
    RowWidgets rows_[VoiceSettingsDialog::kRows];
    QSlider* beats_[VoiceSettingsDialog::kBeats] = {};
    QLabel* beatLabels_[VoiceSettingsDialog::kBeats] = {};
    QListWidget* list1_ = nullptr;
    QListWidget* list2_ = nullptr;
    QScrollBar* tempo_ = nullptr;
    QScrollBar* octave_ = nullptr;
    QScrollBar* numerator_ = nullptr;
    QScrollBar* denominator_ = nullptr;
    QScrollBar* hiddenVolume_ = nullptr;
    QLabel* tempoLabel_ = nullptr;
    QLabel* octaveLabel_ = nullptr;
    QLabel* numeratorLabel_ = nullptr;
    QLabel* denominatorLabel_ = nullptr;
    QLabel* hiddenVolumeLabel_ = nullptr;
    QWidget* drumPanel_ = nullptr;
    QScrollBar* drumPosition_ = nullptr;
    QScrollBar* measure_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command8_ = nullptr;
    QCheckBox* check4_ = nullptr;
    QCheckBox* check5_ = nullptr;
    QMenu* notationMenu_ = nullptr;
    QTimer* auditionTimer_ = nullptr;
    bool showing_ = false;
};

// The one voice settings window, made on first use.
OpenDlg& VoiceSettingsForm();
void DestroyVoiceSettingsForm();

}  // namespace notarion
