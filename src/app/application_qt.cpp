#include "app/application.h"
#include "app/file_commands.h"
#include "app/midi_file_services.h"
#include "app/qt_translations_qt.h"
#include "app/screen_fit_qt.h"
#include "midi/midi_forms_qt.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_input_chooser_qt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>
#include <QTimer>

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
#include "platform/msgbox_qt.h"
#include "platform/ui_thread_qt.h"
#include "playback/playback_engine.h"
#include "keyboard/jukebox_window_qt.h"
#include "keyboard/style_window_qt.h"
#include "layout/line_dialog_qt.h"
#include "playback/midi_messages.h"
#include "app/jukebox_commands.h"
#include "playback/play_order.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

// Message boxes that answer without showing anything: the recovery of the autosave file is
// quiet when it fails.
class SilentMessageBoxes : public MessageBoxes {
public:
    int Show(std::u16string_view, std::u16string_view, MsgButtons buttons, MsgIcon) override {
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? kAnswerOk : kAnswerYes;
    }
};

void RedrawWholePage() {
    RedrawPageAt(0);
}

// Fetches the news text in the background, with a time-out and a size cap; only plain text is
// taken.
void FetchNews(QObject* owner) {
    const std::u16string address = NewsAddress();
    if (address.empty()) return;
    auto* manager = new QNetworkAccessManager(owner);
    QNetworkRequest request(QUrl(QString::fromStdU16String(address)));
    request.setTransferTimeout(kNewsTimeoutMs);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
        if (got > kNewsMaxBytes) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, manager, [reply, manager] {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (reply->error() == QNetworkReply::NoError && type.startsWith("text/plain")) {
            const QByteArray bytes = reply->read(kNewsMaxBytes);
            ApplyNewsText(DecodeFileText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
            // News that arrives after the main window loaded may still switch its menus on.
            if (MainForm() != nullptr) {
                ApplyNewsSwitches();
                MainForm()->Sync();
            }
        }
        reply->deleteLater();
        manager->deleteLater();
    });
}

class QtStartupServices : public StartupServices {
public:
    QtStartupServices(QApplication& app, bool unattended) : app_(app), unattended_(unattended) {}

    float ScreenTwipsPerPixel() override {
        QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
        return static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
    }
    // The worker thread of playback is the program's own (a std::jthread that playback starts
    // when it needs it); there is nothing to register.
    void StartWorkerThread() override {}
    void ShowTipOfTheDay() override {
        if (ShowTipsAtStartup() && !unattended_) ShowTipWindowModal();
    }
    void LoadFontsAndTexts() override {
        LoadUiFonts();
        SetProductTexts();
        ApplyGlobalTexts();
    }
    void TestPrinterAvailable() override { notarion::TestPrinterAvailable(); }
    void RegisterFileTypes() override {
        notarion::RegisterFileTypes(UserDataHome(),
                                    QCoreApplication::applicationFilePath().toStdString());
    }
    void ShowSplash() override {
        splash_ = std::make_unique<AboutBoxDialog>();
        splash_->show();
    }
    bool OpenMidiOut() override { return OpenMidiOutAtStartup(); }
    // The preview window's picture is the print surface until a print run chooses a printer.
    void PreparePrintSurface() override { UsePreviewPictureAsPrintSurface(); }
    void SetLayoutDefaults() override {
        InitLayoutZoom();
        ResetDisplayFlags();
        SetDefaultPageGeometry();
        ComputeZoomedPageGeometry();
        SetDefaultLayoutMetrics();
        ComputeZoomedLayoutMetrics();
    }
    void InitApplication() override {
        LoadNotationFonts();
        notarion::InitApplication();
    }
    void LoadTipsAndTicker() override {
        notarion::LoadTipsAndTicker();
        FetchNews(&app_);
    }
    void WriteConfigAtStartup() override { notarion::WriteConfigAtStartup(); }
    void ResetDocument() override {
        if (MainForm() == nullptr) {
            CreateMainForm();
            InstallMainWindowPorts();
            Form_Load();
        }
        notarion::ResetDocument();
    }
    void XXSZ_Click() override { notarion::XXSZ_Click(); }
    void ComputeLineHeights() override { notarion::ComputeLineHeights(0); }
    void ShowMainWindow() override {
        MainForm()->show();
        MainForm()->Sync();
    }
    void ShowInputLineMarker() override { notarion::ShowInputLineMarker(gCursorLine); }
    void CloseSplash() override {
        if (splash_) splash_->close();
        splash_.reset();
    }
    void EnableTimer1() override { gTimer1Enabled = true; }
    bool OpenScore(const std::u16string& path) override {
        if (!OpenScoreFile(path)) return false;
        notarion::ComputeLineHeights(0);
        RedrawWholePage();
        MainForm()->Sync();
        return true;
    }
    bool ReadAutosave() override {
        SilentMessageBoxes silent;
        SetMessageBoxes(&silent);
        const bool ok = ReadScoreFile(TextOfPath(AutosavePath()), 0);
        SetMessageBoxes(nullptr);
        if (ok) notarion::ComputeLineHeights(0);
        return ok;
    }
    void ShowRecoveredMessage() override { ShowMessage(gMsgRecoveredFile); }
    void RedrawPage() override {
        RedrawWholePage();
        MainForm()->Sync();
    }
    // A run without a user (screenshots, scripted runs) starts from the empty score.
    void ShowNewScoreWizard() override {
        if (!unattended_) ShowNewScoreWizardModal();
    }

private:
    QApplication& app_;
    bool unattended_;
    std::unique_ptr<AboutBoxDialog> splash_;
};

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

int RunApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    KeepQtSettingsInDataFolder();
    // Qt's own buttons and dialogs in the interface's script from the first box on.
    InstallQtTranslations();
    // Every window and dialog opens inside the screen's available area.
    KeepWindowsOnScreen();
    // The playback worker hands its markers, pages and the end of a run to this event loop.
    InstallQtUiPoster();
    QtMessageBoxes boxes;
    SetDefaultMessageBoxes(&boxes);
    QtFileDialogs dialogs;
    SetDefaultFileDialogs(&dialogs);
    QtFontCatalog fonts;
    SetDefaultFontCatalog(&fonts);
    SetPrinterProbe(&QtPrinterAvailable);
    InstallPrintCommands();
    InstallMidiFileServices();
    InstallMidiFileForms();
    ShowStereoPanModal = &ShowPanForm;
    ShowJukeboxWindowHook = &ShowJukeboxWindow;
    ShowMidiInDevicePicker = [] { ShowMidiDevicePicker(); };
    ShowPercussionStyleWindow = &ShowPercussionStyleWindowModal;
    QtBeep beep;
    SetDefaultBeepSink(&beep);
    SetAppFontRegistrar([](const std::filesystem::path& file) {
        return QFontDatabase::addApplicationFont(QString::fromStdString(file.string())) >= 0;
    });
    SetProductTexts = &SetProductTextsForScript;
    CompilePerformanceOrder = &CompilePlayOrder;
    SettingsMidiOutChoice midiChoice;
    SetMidiOutChoiceStore(&midiChoice);
    // Development runs without a user (the start-up benchmark and the window pictures): every
    // box takes its default answer unseen, and the program ends once the main window is shown,
    // after saving a picture of it when NOTARION_GRAB names a file.
    SilentMessageBoxes unattendedBoxes;
    const char* quit = std::getenv("NOTARION_QUIT_WHEN_SHOWN");
    if (quit && *quit == '1') {
        SetDefaultMessageBoxes(&unattendedBoxes);
        Form1Window::OnShown = [] {
            if (const char* grab = std::getenv("NOTARION_GRAB"); grab && *grab) {
                if (const char* s = std::getenv("NOTARION_GRAB_SIMPLIFIED"); s && *s == '1') jtzw_Click();
                QApplication::processEvents();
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
    if (outcome != StartupOutcome::Ended) {
        if (Form1Window::OnShown != nullptr) {
            // Shown already before the loop started: the quit posted then ends it at once.
        }
        rc = app.exec();
    }
    ShutdownPlayback();
    gPrintSurface = nullptr;
    DestroyPrintPreviewForm();
    DestroyJukeboxWindow();
    UnloadPercussionStyleWindow();
    DestroyMainForm();
    UninstallPrintCommands();
    CloseMidiOut();
    SetMidiOutChoiceStore(nullptr);
    SetDefaultScoreWindow(nullptr);
    SetDefaultMessageBoxes(nullptr);
    SetDefaultFileDialogs(nullptr);
    SetDefaultFontCatalog(nullptr);
    SetDefaultBeepSink(nullptr);
    return rc;
}

}  // namespace notarion
