#pragma once
// The windows of the MIDI files: the export texts form Formbanquan and the import options form
// 选择midi特性. Each shows the state of its model and forwards every event to it.
#include <QDialog>

#include "midi/midi_export_dialog.h"
#include "midi/midi_import_options.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace notarion {

class Formbanquan : public QDialog {
public:
    explicit Formbanquan(QWidget* parent = nullptr);
    FormbanquanModel& Model() { return model_; }

private:
    FormbanquanModel model_;
    QLineEdit* boxes_[3] = {};
};

class MidiImportOptionsForm : public QDialog {
public:
    MidiImportOptionsForm(MidiImportOptionsDialog& model, QWidget* parent = nullptr);

private:
    void ShowModel();
    MidiImportOptionsDialog& model_;
    QComboBox* combos_[4] = {};
    QLabel* labels_[7] = {};
};

// Installs the options form into the import and the export command of the main window.
void InstallMidiFileForms();
// "转换MIDI": the export texts form, then the save dialog.
void zhmidi_Click();

}  // namespace notarion
