#pragma once
// The MIDI device chooser window frmDevCap: the input list lstIn, the output list lstOut with
// their labels, OK (cmdOK) and the never-enabled "Properties" (cmdEigensch). Always on top. It
// shows the state of its model and forwards every click to it.
#include <QDialog>

#include "midi/midi_input_chooser.h"

class QListWidget;
class QPushButton;

namespace notarion {

class frmDevCap : public QDialog {
public:
    explicit frmDevCap(QWidget* parent = nullptr);
    MidiInputChooserModel& Model() { return model_; }

private:
    void ShowModel();

    MidiInputChooserModel model_;
    QListWidget* lstIn_ = nullptr;
    QListWidget* lstOut_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

// The menu command "选择MIDI输入设备" (and the output entry that opens the same chooser): shows
// the chooser modally over the main window.
void ShowMidiDevicePicker(QWidget* parent = nullptr);

}  // namespace notarion
