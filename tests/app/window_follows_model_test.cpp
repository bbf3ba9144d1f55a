// The real main window shows what changed once its event loop has waited, whatever changed it
// and whether anything reported it: a write from the editing timer's tick, another window's timer
// or a posted call, a key and the timer's tick (the input marker), a command run inside a modal dialog
// (the page behind it, its row handles and marker lines, the status bar), the end of a MIDI
// import and of the new-score wizard, and the end of the editing lock (undo and redo). The tests
// let the event loop run and read the widgets and the painted window; none syncs the window.
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/file_commands.h"
#include "app/midi_file_services.h"
#include "app/main_window_timers.h"
#include "input/key_entry.h"
#include "layout/page_coords.h"
#include "files/score_file.h"
#include "main_window_fixture.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/settings.h"
#include "model/undo.h"
#include "playback/playback_engine.h"
#include "platform/file_dialog.h"
#include "platform/msgbox_qt.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class WindowFollowsModelTest : public MainWindowTest {
protected:
    static double Tpp() { return gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0; }
    // Lets the event loop run for `ms` milliseconds.
    static void Run(int ms) { RunEventLoop(ms); }
    // Lets the editing timer tick once more and the event loop wait after it.
    static void RunTick() {
        const uint64_t ticks = gTimer1Ticks;
        EXPECT_TRUE(QTest::qWaitFor([ticks] { return gTimer1Ticks > ticks; }, 2000)) << "the timer never ticked";
        LetEventLoopWaitOnce();
    }
    // The page as the screen shows it: the window's last painted picture, cut to the page widget.
    // Grabbing the widget itself would paint it afresh and show a change the screen has not.
    // Its part hidden under the window's edges or other widgets is left out.
    static QImage ShownCanvas() {
        QWidget* form = MainForm();
        QWidget* page = form->findChild<QWidget*>(QStringLiteral("Pic0"));
        const QPoint at = page->mapTo(form, QPoint(0, 0));
        const QRect shown = page->visibleRegion().boundingRect();
        return form->screen()->grabWindow(form->winId(), at.x(), at.y(), page->width(), shown.bottom() + 1).toImage();
    }
    // A widget of the window as the screen shows it: the window's last painted picture, cut to it.
    static QImage Shown(QWidget* widget) {
        QWidget* form = MainForm();
        const QPoint at = widget->mapTo(form, QPoint(0, 0));
        return form->screen()->grabWindow(form->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
    }
    QLabel* Marker() { return form_->findChild<QLabel*>(QStringLiteral("界面光标")); }
    QString Panel(int n) {
        auto* panel = form_->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n));
        return panel != nullptr ? panel->text() : QString();
    }
    static fs::path Fixture(const char* folder, const char* name) {
        return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / folder / name);
    }
    void Trigger(const char* name) {
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    static void ClickButton(QWidget* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Runs `step` once the modal dialog's own loop has run for `ms` milliseconds.
    static void Later(int ms, std::function<void()> step) { QTimer::singleShot(ms, std::move(step)); }

    ScopedFileDialogs dialogs;
};

// The heights (pixel rows of the page widget) at which the painted page has at least `minRun`
// pixels between x0 and x1 where the channel `dominant` (green or red) stands out.
enum class Ink { Green, Red };
std::vector<int> PaintedRows(const QImage& page, Ink ink, int x0, int x1, int minRun) {
    std::vector<int> rows;
    auto inked = [&](QRgb p) {
        const int main = ink == Ink::Green ? qGreen(p) : qRed(p);
        const int other = ink == Ink::Green ? std::max(qRed(p), qBlue(p)) : std::max(qGreen(p), qBlue(p));
        return main > other + 60;
    };
    for (int y = 0; y < page.height(); ++y) {
        int count = 0;
        for (int x = std::max(0, x0); x <= std::min(x1, page.width() - 1); ++x)
            if (inked(page.pixel(x, y))) ++count;
        if (count >= minRun && (rows.empty() || y > rows.back() + 2)) rows.push_back(y);
    }
    return rows;
}

// The dark vertical runs at least `minRun` pixels long in the columns x0 to x1 of the painted
// page, as [top, bottom] pairs, from the column that holds the most dark pixels: the line that
// opens each system on its left.
std::vector<std::pair<int, int>> PaintedSystemLines(const QImage& page, int x0, int x1, int minRun) {
    std::vector<std::pair<int, int>> best;
    int bestDark = 0;
    for (int x = std::max(0, x0); x <= std::min(x1, page.width() - 1); ++x) {
        std::vector<std::pair<int, int>> runs;
        int dark = 0, top = -1;
        for (int y = 0; y <= page.height(); ++y) {
            const bool inked = y < page.height() && qGray(page.pixel(x, y)) < 100;
            if (inked) {
                ++dark;
                if (top < 0) top = y;
            } else if (top >= 0) {
                if (y - top >= minRun) runs.emplace_back(top, y - 1);
                top = -1;
            }
        }
        if (dark > bestDark) {
            bestDark = dark;
            best = runs;
        }
    }
    return best;
}

// The gaps between neighbouring entries.
std::vector<int> Gaps(const std::vector<int>& at) {
    std::vector<int> gaps;
    for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    return gaps;
}

// Default entry (numbered keys enter at the cursor, neither key entry nor piano mode): after
// each arrow key the marker "V" stands over the column where the next note goes, on its row,
// once the editing timer has ticked; after another score is opened it stands at that score's
// cursor.
namespace {

// A window of its own whose own timer runs a call once, as the timer of a dialog or of the
// keyboard window does.
class TimerWindow : public QWidget {
public:
    std::function<void()> onTick;
    void Start() { timer_ = startTimer(5); }

protected:
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_) return QWidget::timerEvent(event);
        killTimer(timer_);
        timer_ = 0;
        if (onTick) onTick();
    }

private:
    int timer_ = 0;
};

// Runs a call posted to it as an event.
class CallReceiver : public QObject {
public:
    std::function<void()> call;

protected:
    void customEvent(QEvent*) override {
        if (call) call();
    }
};

}  // namespace

// A write to the window's model that nothing reports, made from the editing timer's tick, from
// another window's timer and from a posted call, is on the screen once the event loop has waited
// once after it: the label shows the text and the painted status bar changed.
TEST_F(WindowFollowsModelTest, AChangeNothingReportsIsPaintedOnceTheLoopHasWaited) {
    QTimer* timer1 = form_->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer1, nullptr);
    TimerWindow other;
    other.resize(200, 100);
    other.show();
    CallReceiver receiver;
    using Write = std::function<void()>;
    struct Case {
        const char* name;
        int panel;
        const char16_t* text;
        std::function<void(Write)> schedule;
    };
    const Case cases[] = {
        {"the editing timer's tick", 2, u"编辑计时器",
         [timer1](Write write) {
             auto once = std::make_shared<QMetaObject::Connection>();
             *once = QObject::connect(timer1, &QTimer::timeout, [once, write] {
                 QObject::disconnect(*once);
                 write();
             });
         }},
        {"another window's timer", 3, u"别的窗口",
         [&other](Write write) {
             other.onTick = std::move(write);
             other.Start();
         }},
        {"a posted call", 4, u"投递的调用",
         [&receiver](Write write) {
             receiver.call = std::move(write);
             QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
         }},
    };
    QWidget* status = form_->statusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettleEventLoop();
        const QImage before = Shown(status);
        bool written = false;
        c.schedule([&c, &written] {
            StatusBar1.Panels[c.panel] = c.text;
            written = true;
        });
        // The poll handles events without ever waiting in the loop.
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 2000));
        LetEventLoopWaitOnce();
        EXPECT_EQ(Panel(c.panel), QString::fromStdU16String(c.text));
        EXPECT_NE(Shown(status), before) << "the status bar was not painted again";
    }
}

TEST_F(WindowFollowsModelTest, TheInputMarkerStandsWhereTheNextNoteGoes) {
    gJianpuKeyInput = 1;
    gKeyEntryMode = 0;
    gKeyboardPianoMode = 0;
    ResetEntryModes();
    RunTick();
    QLabel* marker = Marker();
    ASSERT_NE(marker, nullptr);
    // Where the next note goes: the cursor's column on the cursor's row.
    auto expectAtCursor = [&](const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(marker->isVisible());
        const int32_t line = gShownLineToLine[gCursorLine];
        const double x = ColumnToX(gCursorColumn, line) / Tpp();
        const QRect box = marker->geometry();
        EXPECT_NEAR(box.left() + box.width() / 2.0, x, 3.0) << "column " << gCursorColumn;
        EXPECT_NEAR(box.top(), LineSlotToY(14, gCursorLine) / Tpp(), 3.0) << "row " << gCursorLine;
    };
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right};
    for (Qt::Key key : keys) {
        const int32_t column = gCursorColumn, row = gCursorLine;
        const QPoint before = marker->pos();
        QTest::keyClick(Canvas(), key);
        ASSERT_TRUE(gCursorColumn != column || gCursorLine != row) << "the key moved the cursor";
        RunTick();
        EXPECT_NE(marker->pos(), before);
        expectAtCursor("after key " + std::to_string(key));
    }
    // Another score: the cursor goes back to the first note of its first row, and the marker
    // with it (below the heading marks, where it would meet them).
    const fs::path file = Fixture("files/golden", "split_range.mjp");
    dialogs.dialogs.QueuePath(file.u16string());
    gScoreModified = 0;
    Trigger("m12");
    ASSERT_EQ(gScoreFilePath, file.u16string());
    RunTick();
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);
    EXPECT_EQ(gCursorLine, 0);
    ASSERT_TRUE(marker->isVisible());
    EXPECT_NEAR(marker->geometry().left() + marker->width() / 2.0, ColumnToX(gCursorColumn, gShownLineToLine[0]) / Tpp(), 3.0);
    EXPECT_GE(marker->geometry().top(), LineSlotToY(14, 0) / Tpp() - 3.0);
}

// The wizard open modally over the window: a template changes the rows of the page behind it at
// once (the old-age template spaces them 1900 twips, 127 pixels at 100 %), and the row handles
// and the row marker lines stand beside the moved rows, before OK.
TEST_F(WindowFollowsModelTest, ThePageBehindTheWizardShowsTheTemplateBeforeOk) {
    Run(100);
    struct Seen {
        std::vector<int> rowsBefore, rows, markers, handles;
    };
    static Seen seen;
    seen = Seen{};
    static int x0 = 0, x1 = 0;
    x0 = static_cast<int>(ColumnToX(gFirstNoteColumn, 0) / Tpp());
    x1 = x0 + 200;
    seen.rowsBefore = PaintedRows(ShownCanvas(), Ink::Green, x0, x1, 40);
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        ClickButton(wizard, "Command3_0");  // 老年模板
        Later(200, [wizard] {
            QWidget* page = MainForm()->findChild<QWidget*>(QStringLiteral("Pic0"));
            const QImage painted = ShownCanvas();
            // The dotted line of each row, the red marker at each row's start.
            seen.rows = PaintedRows(painted, Ink::Green, x0, x1, 40);
            seen.markers = PaintedRows(painted, Ink::Red, 0, x0, 3);
            for (int i = 0; i < 3; ++i) {
                auto* handle = page->findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(i));
                if (handle != nullptr && handle->isVisible()) seen.handles.push_back(handle->y());
            }
            ClickButton(wizard, "OKButton");
        });
    });
    Trigger("opennew");
    ASSERT_GE(seen.rowsBefore.size(), 3u);
    EXPECT_NE(Gaps(seen.rowsBefore)[0], 127) << "the rows stood otherwise before";
    ASSERT_GE(seen.rows.size(), 3u);
    for (int gap : Gaps(seen.rows)) EXPECT_NEAR(gap, 127, 1);
    ASSERT_GE(seen.markers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(seen.markers[i] - seen.rows[i], seen.markers[0] - seen.rows[0], 1) << i;
    ASSERT_EQ(seen.handles.size(), 3u);
    for (int gap : Gaps(seen.handles)) EXPECT_NEAR(gap, 127, 1);
}

// The voice-count window open modally: once it has made 3 voices the page behind it shows 3
// rows a system (each system's opening line joins three rows) and the status bar says 3 voices,
// before the window closes.
TEST_F(WindowFollowsModelTest, ThePageAndStatusBarBehindTheVoiceCountWindowShowTheNewCount) {
    form_->resize(1100, 1000);  // room for two whole systems of three rows
    Run(100);
    ASSERT_EQ(gVoiceCount, 1);
    static QString during;
    static std::vector<int> rows;
    static std::vector<std::pair<int, int>> systems;
    static int x0 = 0;
    during.clear();
    rows.clear();
    systems.clear();
    x0 = static_cast<int>(ColumnToX(gFirstNoteColumn, 0) / Tpp());
    const QImage pageBefore = ShownCanvas();
    const std::vector<int> rowsBefore = PaintedRows(pageBefore, Ink::Green, x0, x0 + 200, 40);
    const QString before = Panel(4);
    WhenModal(QStringLiteral("转换到任意声部"), [this](QWidget* dialog) {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("Combo2"));
        ASSERT_NE(combo, nullptr);
        combo->setEditText(QStringLiteral("3"));
        ClickButton(dialog, "Command1");
        Later(200, [this, dialog] {
            during = Panel(4);
            const QImage painted = ShownCanvas();
            rows = PaintedRows(painted, Ink::Green, x0, x0 + 200, 40);
            systems = PaintedSystemLines(painted, x0 - 12, x0 - 1, 20);
            // A system cut by the window's lower edge shows only some of its rows.
            std::erase_if(systems, [&](const auto& s) { return s.second >= painted.height() - 2; });
            dialog->close();
        });
    });
    Trigger("zhdrysb");
    EXPECT_EQ(gVoiceCount, 3);
    EXPECT_NE(during, before);
    EXPECT_TRUE(during.contains(QStringLiteral("3"))) << during.toStdString();
    // One row a system before; three after, on every system of the page.
    ASSERT_GE(rowsBefore.size(), 3u);
    ASSERT_GE(systems.size(), 2u) << rows.size() << " rows painted";
    EXPECT_GT(rows.size(), 3u * (systems.size() - 1));
    for (const auto& [top, bottom] : systems) {
        const auto within = std::count_if(rows.begin(), rows.end(), [&](int y) { return y >= top - 20 && y <= bottom + 20; });
        EXPECT_EQ(within, 3) << "system line " << top << "-" << bottom;
    }
}

// A score whose pages begin inside a system: opening it raises a box that says so, and while the
// box is up (its own loop running) the page behind it shows the score just opened, not the one
// it replaced.
TEST_F(WindowFollowsModelTest, ThePageBehindTheSplitPagesBoxShowsTheOpenedScore) {
    // First a score on paper of the same size, so that nothing but the score differs.
    dialogs.dialogs.QueuePath(Fixture("files/golden", "two_voices_wide.mjp").u16string());
    gScoreModified = 0;
    Trigger("m12");
    ASSERT_TRUE(boxes.boxes.shown.empty());
    Run(100);
    const QImage before = ShownCanvas();
    static QImage during;
    static QString text;
    during = QImage();
    text.clear();
    QtMessageBoxes qtBoxes;
    SetMessageBoxes(&qtBoxes);
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [this, tries, self] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            Later(200, [this, box] {
                text = box->text();
                during = ShownCanvas();
                box->done(QMessageBox::Ok);
            });
            return;
        }
        if (++*tries > 1000) return;
        if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    const fs::path file = Fixture("files/golden", "split_system_pages.mjp");
    dialogs.dialogs.QueuePath(file.u16string());
    gScoreModified = 0;
    Trigger("m12");
    SetMessageBoxes(&boxes.boxes);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    ASSERT_FALSE(during.isNull()) << "no box was raised";
    EXPECT_TRUE(text.contains(QStringLiteral("完整"))) << text.toStdString();
    Run(100);
    const QImage after = ShownCanvas();
    // The share of the pixels two pictures of the page differ in.
    auto differing = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return 1.0;
        int64_t n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return static_cast<double>(n) / (static_cast<double>(a.width()) * a.height());
    };
    ASSERT_GT(differing(before, after), 0.002) << "the two scores look alike";
    EXPECT_LT(differing(during, after), 0.001);
}

// The status bar tells the open score's voices when the wizard closes with OK (a two-voice
// preset) and when a MIDI import ends (the previous score's tempo and voice count are gone).
TEST_F(WindowFollowsModelTest, TheStatusBarShowsTheScoreThatIsOpen) {
    Run(100);
    ASSERT_EQ(gVoiceCount, 1);
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        auto* preset = wizard->findChild<QWidget*>(QStringLiteral("Option1_2"));  // 二声部乐曲
        ASSERT_NE(preset, nullptr);
        QTest::mouseClick(preset, Qt::LeftButton, {}, QPoint(5, preset->height() / 2));
        ClickButton(wizard, "OKButton");
    });
    Trigger("opennew");
    Run(100);
    ASSERT_EQ(gVoiceCount, 2);
    EXPECT_TRUE(Panel(4).contains(QStringLiteral("2"))) << Panel(4).toStdString();

    // A MIDI file with another tempo and voice count.
    gSettingsFloats[kSettingTempo] = 77;
    QTest::keyClick(Canvas(), Qt::Key_Right);
    Run(100);
    const QString tempoBefore = Panel(2), voicesBefore = Panel(4);
    InstallMidiFileServices();
    InstallMidiFileWindows();
    dialogs.dialogs.QueuePath(Fixture("midi/corpus", "good_two_tracks.mid").u16string());
    WhenModal(QStringLiteral("选择midi特性"), [](QWidget* form) {
        form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    // The score with the tempo set above counts as saved: the import asks nothing.
    gScoreModified = 0;
    RememberScoreAsSaved();
    Trigger("调入MIDI");
    Run(100);
    EXPECT_TRUE(Panel(4).contains(QString::number(gVoiceCount))) << Panel(4).toStdString();
    EXPECT_TRUE(Panel(2).contains(QString::number(static_cast<int>(gSettingsFloats[kSettingTempo]))))
        << Panel(2).toStdString();
    EXPECT_TRUE(Panel(2) != tempoBefore || Panel(4) != voicesBefore);
}

// Undo and redo on the tool bar follow the rings when the editing lock ends: with nothing to
// undo or redo they stay disabled after the lyric view and after a run; one edit enables undo
// and not redo.
TEST_F(WindowFollowsModelTest, UndoAndRedoFollowTheRingsAfterTheLock) {
    gJianpuKeyInput = 1;
    ResetEntryModes();
    ResetUndoRings();
    Run(50);
    auto enabled = [this](const char* key) {
        QWidget* button = ButtonWidget(QStringLiteral("Toolbar1_2"), QString::fromLatin1(key));
        EXPECT_NE(button, nullptr) << key;
        return button != nullptr && button->isEnabled();
    };
    Click(62);  // the lyric view locks the editing
    Run(50);
    ASSERT_FALSE(enabled("a69"));
    Click(62);  // and ends the lock
    Run(50);
    EXPECT_FALSE(enabled("a69"));
    EXPECT_FALSE(enabled("a70"));
    Click(5);  // a run of the empty score, stopped by its own button
    Run(200);
    if (gPlaybackStatus.load() != 0) Click(5);
    EXPECT_TRUE(QTest::qWaitFor([] { return gPlaybackStatus.load() == 0; }, 3000)) << "the run ended";
    Run(100);
    EXPECT_FALSE(enabled("a69")) << "after a run";
    EXPECT_FALSE(enabled("a70")) << "after a run";
    QTest::keyClick(Canvas(), Qt::Key_1);  // one note
    Run(50);
    EXPECT_TRUE(enabled("a69"));
    EXPECT_FALSE(enabled("a70"));
}

}  // namespace
}  // namespace notarion
