#pragma once
// The recorder window `录音Frm` and the effects dialog `录音Rec2` on Qt Widgets. Each shows the
// state of its model and forwards every event to it.
#include <QDialog>
#include <QWidget>
#include <array>
#include <memory>

#include "recorder/effects_dialog.h"
#include "recorder/recorder_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTabBar;
class QTimer;
class QGroupBox;

namespace notarion {

class QtImageDevice;

// A picture box: an image the model draws on through the output device, shown as it is.
class RecorderPicture : public QWidget {
public:
    RecorderPicture(const QString& name, int width, int height, QWidget* parent);
    ~RecorderPicture() override;
    OutputDevice& Device();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QtImageDevice> device_;
};

class 录音Rec2 : public QDialog {
public:
    explicit 录音Rec2(QWidget* parent = nullptr);
    // Loads from the effects object (the caller's) and shows the dialog modal.
    void ShowEx(录音数字信号类& effects);
    // The same without running the dialog: loads and shows the state (for pictures of it).
    void Prepare(录音数字信号类& effects);
    录音Rec2Model& Model() { return model_; }
    void SelectTab(int tab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowModel();
    void DrawCurve();

    录音Rec2Model model_;
    QTabBar* strip_ = nullptr;
    std::array<QWidget*, 4> pages_{};
    std::array<QSlider*, 9> sliders_{};
    std::vector<QSlider*> eqSliders_;
    std::vector<QLabel*> eqLabels_;
    QLabel* lblAmplDB_ = nullptr;
    RecorderPicture* picEQAmp_ = nullptr;
    bool loading_ = false;
};

class 录音Frm : public QDialog {
public:
    explicit 录音Frm(QWidget* parent = nullptr);
    ~录音Frm() override;
    录音FrmModel& Model() { return model_; }
    // Shows the model's state in the controls.
    void ShowModel();
    // One tick of the display timer.
    void Tick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    录音FrmModel model_;
    QGroupBox* frmInp_ = nullptr;
    QGroupBox* frmOut_ = nullptr;
    QComboBox* cboDev_ = nullptr;
    QComboBox* cboRecLine_ = nullptr;
    QSlider* sldVol_ = nullptr;
    QLabel* lblVolPer_ = nullptr;
    QLineEdit* txtFile_ = nullptr;
    QLineEdit* txtWAVFmt_ = nullptr;
    QComboBox* cboSamplerate_ = nullptr;
    QCheckBox* chkStereo_ = nullptr;
    std::array<QCheckBox*, 4> chkFX_{};
    QPushButton* cmdDo_ = nullptr;
    RecorderPicture* picAmpl_ = nullptr;
    RecorderPicture* picFreq_ = nullptr;
    RecorderPicture* picVUL_ = nullptr;
    RecorderPicture* picVUR_ = nullptr;
    QStatusBar* sbar_ = nullptr;
    QTimer* tmrVis_ = nullptr;
    bool syncing_ = false;
};

// Opens the recorder window: modeless (from the menu) or modal (from the toolbar). There is one
// window; opening it again raises it.
void OpenRecorderWindow(QWidget* owner, bool modal);
// The window while it is open, else nullptr.
录音Frm* RecorderWindow();

}  // namespace notarion
