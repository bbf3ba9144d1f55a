// Shows the recorder window on the scripted capture, idle and while it records a sine through
// the echo, and the effects dialog page by page, and saves a picture of each.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/audio_capture.h"
#include "recorder/encoder.h"
#include "recorder/format_chooser.h"
#include "recorder/format_chooser_qt.h"
#include "recorder/recorder_window_qt.h"

using namespace notarion;

namespace {

// Pending events are processed first so that show and layout changes are applied before the grab.
// The picture type follows from the suffix of the name, and a failed write is reported through the
// return value as well as printed.
bool Save(QWidget& w, const QString& dir, const QString& name) {
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(name);
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", path.toUtf8().constData());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // Declared ahead of the windows in the inner blocks, so it is destroyed after them.
    ScopedAudioCapture capture;
    capture.devices = {u"Scripted sound card: Capture", u"USB microphone"};
    capture.lines = {{u"Line In", 49151}, {u"Microphone", 65535}, {u"CD", 32768}};
    ScopedFormatChooser chooser;

    bool ok = true;
    {
        录音Frm frm;
        录音FrmModel& m = frm.Model();
        m.cboDev_Click(0);
        m.txtFile = QDir(out).filePath(QStringLiteral("take.wav")).toStdU16String();
        frm.ShowModel();
        frm.show();
        frm.Tick();
        // Save stands to the left of && so that it still runs once ok is false; one failed picture
        // does not skip the rest.
        ok = Save(frm, out, QStringLiteral("recorder_idle.png")) && ok;

        m.chkFX_Click(0, 1);
        m.chkFX_Click(3, 1);
        m.cmdDo_Click();
        frm.ShowModel();
        // The cast is unchecked and relies on the scripted capture being the one in use.
        auto* c = static_cast<ScriptedAudioCapture*>(m.Capture());
        for (int b = 0; b < 12; ++b) {
            // Interleaved stereo: 5120 samples are 2560 frames, about 58 ms at 44100 Hz, so twelve
            // buffers give roughly 0.7 s.
            std::vector<int16_t> buffer(5120);
            for (size_t i = 0; i < buffer.size(); ++i) {
                // Time runs on across buffers, keeping the wave continuous: buffer 1 starts at
                // 2560 / 44100 s. The integer i / 2 gives both samples of a frame the same time.
                const double t = (b * 2560 + static_cast<double>(i / 2)) / 44100.0;
                // Swings between 0.1 and 1.0, so the peak of 16000 stays within int16_t.
                const double env = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 1.5 * t);
                buffer[i] = static_cast<int16_t>(
                    (i % 2 ? 9000 : 16000) * env * std::sin(2 * std::numbers::pi * (i % 2 ? 660.0 : 440.0) * t));
            }
            c->QueueBuffer(buffer);
            c->Deliver();
            frm.Tick();
        }
        ok = Save(frm, out, QStringLiteral("recorder_recording.png")) && ok;
        m.cmdDo_Click();
        frm.ShowModel();
        frm.close();
    }
    {
        录音数字信号类 fx;
        fx.Setsamplerate(44100);
        fx.SetChannels(2);
        fx.SetEqualizerBandGainDB(1, 6);
        fx.SetEqualizerBandGainDB(4, -9);
        录音Rec2 dlg;
        dlg.Prepare(fx);
        dlg.show();
        // Indexed by tab, so the order must match the dialog's pages.
        const char* names[] = {"effects_echo.png", "effects_shift.png", "effects_eq.png", "effects_ampl.png"};
        for (int tab = 0; tab < 4; ++tab) {
            dlg.SelectTab(tab);
            ok = Save(dlg, out, QString::fromLatin1(names[tab])) && ok;
        }
    }
    {
        // The format chooser, as the recorder opens it for 22050 Hz mono.
        QTimer::singleShot(100, [&ok, &out] {
            // Runs from the event loop while Choose has its dialog open, which is why the timer is
            // set before that call.
            if (QWidget* w = QApplication::activeModalWidget()) {
                ok = Save(*w, out, QStringLiteral("format_chooser.png")) && ok;
                w->close();
            }
        });
        // Hides the outer chooser of the same name, so the Qt dialog is used here.
        QtFormatChooser chooser;
        chooser.Choose(PcmConversionsFrom(22050, 1), u"选择声音输出格式", 1);
    }
    return ok ? 0 : 1;
}
