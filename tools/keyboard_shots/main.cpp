// notarion_keyboard_shots outdir: writes the keyboard windows as PNG files into outdir. The
// keyboard files go to $NOTARION_DATA_DIR (set it to a scratch folder); MIDI goes nowhere.
#include <QApplication>
#include <QPixmap>
#include <filesystem>
#include <iostream>

#include "keyboard/form4.h"
#include "keyboard/keyboard.h"
#include "keyboard/keyboard_replay.h"
#include "keyboard/keyboard_window_qt.h"
#include "platform/midi_out.h"
#include "texts/global_texts.h"
#include "texts/language.h"

using namespace notarion;

namespace {

// Takes the pictures in one pass per interface language, 0 and then 1. Each pass resets the
// keyboard state, drives the windows by calling their handlers directly instead of sending input
// events, and grabs each result. Handlers change shared state, so Sync comes between them and the
// picture where an already built window has to show the change. Pending events are handled before
// each grab, so the widget is painted as it then stands.
void Save(QWidget& w, const std::filesystem::path& file) {
    QApplication::processEvents();
    w.grab().save(QString::fromStdString(file.string()));
    std::cout << file.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: notarion_keyboard_shots outdir\n";
        return 2;
    }
    QApplication app(argc, argv);
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    // Declared outside the loop, so it outlives every window and the replay started below.
    ScopedRecordingMidiOut midi;
    for (int language : {0, 1}) {
        const char* script = language == 1 ? "traditional" : "simplified";
        gLanguage = language;
        ApplyGlobalTexts();
        ResetKeyboard();
        预定();
        {
            FORMDZQ window;
            window.show();
            Save(window, out / (std::string("formdzq_idle_") + script + ".png"));
            // A key held from the computer keyboard: the shipped map's first key ("Z").
            Form_KeyDown(90, 0);
            window.Sync();
            Save(window, out / (std::string("formdzq_key_held_") + script + ".png"));
            // Released before the replay, or the key would still be held in the next picture.
            Form_KeyUp(90, 0);
            // Four equal note-ons stamped 60000, 120000, 180000 and 240000; they must be in the
            // log before Command6Click replays it.
            for (uint32_t t = 1; t <= 4; ++t) gKeyboardMessageLog.Append({0, t * 60000, 0, NoteOnMessage(60, 100)});
            Command6Click();
            window.Sync();
            Save(window, out / (std::string("formdzq_replaying_") + script + ".png"));
            // The replay has to end before the window goes and the next pass resets the keyboard.
            StopReplayAndWait();
            window.close();
        }
        {
            BZSZClick(3);
            Form7 dialog;
            dialog.show();
            Save(dialog, out / (std::string("form7_") + script + ".png"));
        }
        {
            ResetForm4();
            Form4 dialog;
            SSPanel5Click();
            SSPanel5Click();
            dialog.Sync();
            dialog.show();
            Save(dialog, out / (std::string("form4_") + script + ".png"));
            dialog.hide();
        }
    }
    return 0;
}
