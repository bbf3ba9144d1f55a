/*
 * Carries out the start-up steps with Qt and the program's own functions. Many methods only
 * forward, and where the names match, `notarion::` is needed, because the plain name would find
 * the method itself. The first ResetDocument creates the main window, so it has to run before
 * ShowMainWindow, which uses the window without a check. The news text is fetched by callbacks
 * that run later from the event loop, so start-up does not wait for it.
 */
#include "app/startup_services_qt.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScreen>

#include "app/config_file.h"
#include "app/file_commands.h"
#include "app/file_types.h"
#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/midi_startup.h"
#include "app/options.h"
#include "app/print_commands_qt.h"
#include "app/startup_fonts.h"
#include "app/tips.h"
#include "app/tool_commands.h"
#include "base/codec.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "input/input_cursor.h"
#include "input/pointer_tracking.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/metrics_qt.h"
#include "platform/paths.h"
#include "render/page_redraw_entry.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

void RedrawWholePage() { RedrawPageAt(0); }

// Fetches the news text in the background, with a time-out and a size cap; only plain text is
// taken.
void FetchNews(QObject* owner) {
    const std::u16string address = NewsAddress();
    if (address.empty()) return;
    // The manager is a child of `owner`, so it goes with it if the program ends before the reply;
    // otherwise the finished handler deletes it.
    auto* manager = new QNetworkAccessManager(owner);
    QNetworkRequest request(QUrl(QString::fromStdU16String(address)));
    request.setTransferTimeout(kNewsTimeoutMs);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
        // An abort also ends in the finished signal, with an error set, so the handler below drops
        // the text and still cleans up.
        if (got > kNewsMaxBytes) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, manager, [reply, manager] {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // A prefix test, because the header may carry more, as in "text/plain; charset=utf-8".
        if (reply->error() == QNetworkReply::NoError && type.startsWith("text/plain")) {
            const QByteArray bytes = reply->read(kNewsMaxBytes);
            ApplyNewsText(DecodeFileText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
            // News that arrives after the main window loaded may still switch its menus on.
            if (MainForm() != nullptr) ApplyNewsSwitches();
        }
        // This runs inside a signal of the reply, so both objects are deleted only once control is
        // back in the event loop.
        reply->deleteLater();
        manager->deleteLater();
    });
}

}  // namespace

float QtStartupServices::ScreenTwipsPerPixel() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // An inch has 1440 twips: 96 dpi gives 15 and 144 dpi gives 10. No screen, or a dpi of zero or
    // less, counts as 96, which also avoids a division by zero.
    return static_cast<float>(1440.0 / (dpi > 0 ? dpi : 96.0));
}

void QtStartupServices::ShowTipOfTheDay() {
    // Also when tips are off: the window then shows no tip and its box stands clear, so that the
    // user can tick it again.
    if (!unattended_) ShowTipWindowModal();
}

void QtStartupServices::LoadFontsAndTexts() {
    LoadUiFonts();
    SetProductTexts();
    ApplyGlobalTexts();
}

void QtStartupServices::TestPrinterAvailable() { notarion::TestPrinterAvailable(); }

void QtStartupServices::RegisterFileTypes() {
    notarion::RegisterFileTypes(UserDataHome(), QCoreApplication::applicationFilePath().toStdString());
}

void QtStartupServices::ShowSplash() {
    splash_ = std::make_unique<AboutBoxDialog>();
    splash_->show();
}

bool QtStartupServices::OpenMidiOut() { return OpenMidiOutAtStartup(); }

void QtStartupServices::OpenMidiOutAfterShown() { OpenMidiOutAfterWindowShown(); }

void QtStartupServices::PreparePrintSurface() { UsePreviewPictureAsPrintSurface(); }

void QtStartupServices::SetLayoutDefaults() {
    InitLayoutZoom();
    ResetDisplayFlags();
    SetDefaultPageGeometry();
    ComputeZoomedPageGeometry();
    SetDefaultLayoutMetrics();
    ComputeZoomedLayoutMetrics();
}

void QtStartupServices::InitApplication() {
    LoadNotationFonts();
    notarion::InitApplication();
}

void QtStartupServices::LoadTipsAndTicker() {
    notarion::LoadTipsAndTicker();
    // The news overwrites table entries from the first one up when it arrives, so the built-in
    // tips go in before the fetch starts.
    FetchNews(&app_);
}

void QtStartupServices::WriteConfigAtStartup() { notarion::WriteConfigAtStartup(); }

void QtStartupServices::ResetDocument() {
    // Only the first call builds the window and loads it, with the ports installed in between;
    // later calls just reset the score.
    if (MainForm() == nullptr) {
        CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
    }
    notarion::ResetDocument();
}

void QtStartupServices::XXSZ_Click() { notarion::XXSZ_Click(); }

void QtStartupServices::ComputeLineHeights() { notarion::ComputeLineHeights(0); }

void QtStartupServices::ShowMainWindow() {
    MainForm()->show();
}

void QtStartupServices::ShowInputLineMarker() { notarion::ShowInputLineMarker(gCursorLine); }

void QtStartupServices::CloseSplash() {
    if (splash_) splash_->close();
    splash_.reset();
}

void QtStartupServices::EnableTimer1() { gTimer1Enabled = true; }

bool QtStartupServices::OpenScore(const std::u16string& path) {
    // A failed open returns before the redraw and the saved mark, so neither is done for a score
    // that was not read.
    if (!OpenScoreFile(path)) return false;
    notarion::ComputeLineHeights(0);
    RedrawWholePage();
    // A score read only up to its damage skips this step, so the partial score is not remembered
    // as saved.
    if (!LastScoreReadCutShort()) RememberScoreAsSavedWhenIdle();
    return true;
}

AutosaveRead QtStartupServices::ReadAutosave() {
    // The recovery of the autosave file is quiet when it fails; what the read asks, it asks. A
    // file read only up to its damage is told by the start-up, in its own words.
    RecoveryMessageBoxes recovery(CurrentMessageBoxes());
    // `recovery` lives on this stack frame and forwards to the boxes that were current before the
    // swap. Those must be put back before the function returns, or later messages would go to a
    // destroyed object.
    MessageBoxes* const before = SetMessageBoxes(&recovery);
    const bool ok = ReadScoreFile(TextOfPath(AutosavePath()), 0);
    SetMessageBoxes(before);
    if (!ok) return AutosaveRead::Failed;
    // The page is not redrawn here, unlike in OpenScore; RedrawPage is a step of its own.
    notarion::ComputeLineHeights(0);
    return LastScoreReadCutShort() ? AutosaveRead::CutShort : AutosaveRead::Whole;
}

void QtStartupServices::ShowRecoveredMessage() { ShowMessage(gMsgRecoveredFile); }

void QtStartupServices::RedrawPage() { RedrawWholePage(); }

void QtStartupServices::ShowNewScoreWizard() {
    if (!unattended_) ShowNewScoreWizardModal();
}

}  // namespace notarion
