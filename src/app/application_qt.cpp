#include "app/application.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>

#include "app/main_window.h"
#include "app/midi_startup.h"
#include "app/options.h"
#include "app/startup_fonts.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "platform/beep_qt.h"
#include "platform/device_qt.h"
#include "platform/fonts_qt.h"
#include "platform/metrics_qt.h"
#include "platform/msgbox_qt.h"
#include "platform/screen.h"
#include "playback/midi_messages.h"
#include "playback/play_order.h"
#include "model/play_order.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QtMessageBoxes boxes;
    SetDefaultMessageBoxes(&boxes);
    QtFontCatalog fonts;
    SetDefaultFontCatalog(&fonts);
    SetPrinterProbe(&QtPrinterAvailable);
    QtBeep beep;
    SetDefaultBeepSink(&beep);
    SetAppFontRegistrar([](const std::filesystem::path& file) {
        return QFontDatabase::addApplicationFont(QString::fromStdString(file.string())) >= 0;
    });
    LoadNotationFonts();
    CompilePerformanceOrder = &CompilePlayOrder;
    SettingsMidiOutChoice midiChoice;
    SetMidiOutChoiceStore(&midiChoice);
    if (!OpenMidiOutAtStartup()) {
        SetMidiOutChoiceStore(nullptr);
        return 0;
    }

    QMainWindow window;
    window.setObjectName("Form1");
    InstallMainWindowPorts();
    SetProductTexts();
    window.setWindowTitle(QString::fromStdU16String(gAppTitle));
    window.resize(1024, 768);
    window.show();
    int rc = app.exec();
    CloseMidiOut();
    SetMidiOutChoiceStore(nullptr);
    SetDefaultMessageBoxes(nullptr);
    SetDefaultFontCatalog(nullptr);
    SetDefaultBeepSink(nullptr);
    return rc;
}

}  // namespace notarion
