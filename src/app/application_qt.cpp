#include "app/application.h"
#include "app/file_commands.h"
#include "app/midi_file_services.h"
#include "app/qt_translations_qt.h"
#include "app/screen_fit_qt.h"
#include "midi/midi_forms_qt.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_input_chooser_qt.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/config_file.h"
#include "app/file_types.h"
#include "app/form1_qt.h"
#include "app/info_windows_qt.h"
#include "app/language_switch.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/midi_startup.h"
#include "app/options.h"
#include "app/print_commands_qt.h"
#include "app/startup.h"
#include "app/startup_services_qt.h"
#include "app/startup_fonts.h"
#include "app/tips.h"
#include "app/tool_commands.h"
#include "render/page_redraw_entry.h"
#include "base/codec.h"
#include "input/input_cursor.h"
#include "input/pointer_tracking.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "platform/ui_thread.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/play_order.h"
#include "model/score_window.h"
#include "playback/performance_dialogs_qt.h"
#include "platform/beep_qt.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/fonts_qt.h"
#include "platform/file_dialog_qt.h"
#include "platform/midi_out.h"
#include "platform/msgbox_qt.h"
#include "platform/process_memory.h"
#include "platform/ui_thread_qt.h"
#include "playback/playback_engine.h"
#include "keyboard/jukebox_window_qt.h"
#include "keyboard/style_window_qt.h"
#include "playback/midi_messages.h"
#include "app/jukebox_commands.h"
#include "playback/play_order.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

// Runs the event loop for `ms` milliseconds, waiting between events as the program does at
// rest: the main window shows what the lines before changed.
void LetEventLoopRest(int ms) {
    QEventLoop rest;
    QTimer::singleShot(ms, &rest, &QEventLoop::quit);
    rest.exec();
}

// A score path of the command line: the arguments after the program name (Qt has taken out
// its own), joined by blanks, from their bytes: a file name need not be UTF-8.
std::u16string CommandLineText(int argc, char** argv) {
    std::u16string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += u' ';
        text += TextOfPathBytes(argv[i]);
    }
    return text;
}

}  // namespace

void InstallMidiFileWindows() {
    InstallMidiFileForms();
    ShowStereoPanModal = &ShowPanForm;
}

void ShutDownWindowsAndOutput() {
    ShutdownPlayback();
    gPrintSurface = nullptr;
    DestroyPrintPreviewForm();
    DestroyJukeboxWindow();
    UnloadPercussionStyleWindow();
    DestroyMainForm();
    UninstallPrintCommands();
    CloseMidiOut();
}

void FollowProgramWindowRules(bool on) {
    EndProgramOnlyThroughExit(on);
    // Every window and dialog opens inside the screen's available area.
    KeepWindowsOnScreen(on);
}

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    return RunProgram(app, argc, argv);
}

int RunProgram(QApplication& app, int argc, char** argv) {
    FollowProgramWindowRules();
    KeepQtSettingsInDataFolder();
    // Qt's own buttons and dialogs in the interface's script from the first box on.
    InstallQtTranslations();
    // The playback worker hands its markers, pages and the end of a run to this event loop, and
    // the main window shows them.
    UiThreadPoster& keptPoster = CurrentUiPoster();
    InstallWindowUiPoster();
    QtMessageBoxes boxes;
    SetDefaultMessageBoxes(&boxes);
    InstallApplicationTitle();
    QtFileDialogs dialogs;
    SetDefaultFileDialogs(&dialogs);
    QtFontCatalog fonts;
    SetDefaultFontCatalog(&fonts);
    SetPrinterProbe(&QtPrinterAvailable);
    InstallPrintCommands();
    InstallMidiFileServices();
    InstallMidiFileWindows();
    ShowJukeboxWindowHook = &ShowJukeboxWindow;
    ShowMidiInDevicePicker = [] { ShowMidiDevicePicker(); };
    QtBeep beep;
    SetDefaultBeepSink(&beep);
    SetAppFontRegistrar([](const std::filesystem::path& file) {
        return QFontDatabase::addApplicationFont(QString::fromStdString(file.string())) >= 0;
    });
    CompilePerformanceOrder = &CompilePlayOrder;
    SettingsMidiOutChoice midiChoice;
    SetMidiOutChoiceStore(&midiChoice);
    // Development runs without a user (the start-up and memory benchmarks and the window
    // pictures): every box is answered Yes or OK unseen, and the program ends once the main
    // window is shown, after reporting its memory once the soundfont has loaded when
    // NOTARION_REPORT_MEMORY is 1, and after saving a picture of it when NOTARION_GRAB names a
    // file.
    AnsweringMessageBoxes unattendedBoxes;
    const char* quit = std::getenv("NOTARION_QUIT_WHEN_SHOWN");
    if (quit && *quit == '1') {
        SetDefaultMessageBoxes(&unattendedBoxes);
        Form1Window::OnShown = [] {
            // The start-up benchmark takes the time when this line arrives.
            std::printf("notarion: window shown\n");
            std::fflush(stdout);
            if (const char* memory = std::getenv("NOTARION_REPORT_MEMORY"); memory && *memory == '1') {
                // The memory benchmark: measured once the soundfont has loaded, so that loading
                // it after the window does not count as saving it.
                OpenMidiOutAfterWindowShown();
                CurrentMidiOut().WaitUntilOpened();
                // The program at rest: the loader's report shown, the window's first paint and
                // the work that paint queues (the release of the font files' pages) have run.
                LetEventLoopRest(200);
                std::printf("notarion: resident %ld kB\n", ResidentKilobytes());
                std::fflush(stdout);
            }
            if (const char* grab = std::getenv("NOTARION_GRAB"); grab && *grab) {
                if (const char* s = std::getenv("NOTARION_GRAB_SIMPLIFIED"); s && *s == '1') jtzw_Click();
                LetEventLoopRest(50);
                MainForm()->grab().save(QString::fromLocal8Bit(grab));
            }
            QCoreApplication::quit();
        };
    }

    QtStartupServices services(app, quit && *quit == '1');
    const StartupOutcome outcome =
        RunStartup(services, CommandLineText(argc, argv),
                   std::filesystem::current_path());
    int rc = 0;
    if (outcome != StartupOutcome::Ended) rc = app.exec();
    ShutDownWindowsAndOutput();
    SetMidiOutChoiceStore(nullptr);
    SetDefaultScoreWindow(nullptr);
    SetDefaultMessageBoxes(nullptr);
    SetDefaultAppTitlePort(nullptr);
    SetDefaultFileDialogs(nullptr);
    SetDefaultFontCatalog(nullptr);
    SetDefaultBeepSink(nullptr);
    // Work posted after the end no longer reaches this event loop's windows: it goes where it
    // went before the program started (the tests start the program more than once in a process).
    SetUiPoster(&keptPoster);
    FollowProgramWindowRules(false);
    return rc;
}

}  // namespace notarion
