/*
 * Puts the electronic keyboard on screen with Qt and passes slider, key, mouse and menu input on
 * to functions that work on shared keyboard state. Sync copies that state, chiefly gKeyboardView,
 * back into the widgets after an action and from a 100 ms timer, so changes made elsewhere show up
 * too. The keyboard window and Form4 register themselves in file-level pointers, through which the
 * functions at the end load, show and hide them; Form7 lives only for one modal run. Closing goes
 * through closeEvent, which can refuse and otherwise runs the unload steps, while the destructor
 * does a reduced version when the window dies unclosed.
 */
#include "keyboard/keyboard_window_qt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "keyboard/form4.h"
#include "keyboard/key_codes_qt.h"
#include "keyboard/keyboard.h"
#include "keyboard/keyboard_files.h"
#include "keyboard/keyboard_replay.h"
#include "model/input_modes.h"
#include "platform/qt_text.h"
#include "texts/captions_qt.h"
#include "texts/keyboard_captions.h"

namespace notarion {

namespace {

// Positions and sizes below are given in twips, 15 to a pixel, which is 96 pixels to the inch at
// 1440 twips.
constexpr int kKeyboardTwipsPerPixel = 15;
constexpr int kMenuHeight = 22;
// The division drops any remainder: 11355 twips give 757 pixels and 3630 give 242.
int KeyboardPx(int twips) { return twips / kKeyboardTwipsPerPixel; }

// Neither pointer owns its window. gWindow is set in the constructor and cleared in the
// destructor; gForm4Window is cleared as soon as Form4 closes, before the object is deleted. Both
// are null while nothing is loaded, so callers test them.
FORMDZQ* gWindow = nullptr;
Form4* gForm4Window = nullptr;

// The lowest byte is red, the next green, the third blue: 0x0000FF is pure red and 0xFF0000 pure
// blue. QColor's own integer constructor reads the bytes the other way round.
QColor ColourOf(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// One row per slider. Label numbers and row numbers part ways in the last two rows: HScroll6 has
// Label2 element 7, HScroll11 has Label1 element 11 and Label2 element 6. names_ is indexed by
// nameLabel, values_ and sliders_ by row.
struct SliderSpec {
    const char* name;
    int nameLabel;   // element of Label1
    int valueLabel;  // element of Label2
    int min, max, large;
    // Called with the new value when the bar moves outside of Sync.
    void (*change)(int32_t);
};
// In the order of KeyboardView::sliders.
const SliderSpec kSliders[8] = {
    {"HScroll0", 0, 0, 0, 127, 10, &SetTimbreSlider},
    {"HScroll1", 1, 1, -3, 3, 1, &SetOctaveSlider},
    {"HScroll2", 2, 2, -12, 12, 1, &SetTransposeSlider},
    {"HScroll3", 3, 3, 1, 4, 1, &SetKeyMapSlider},
    {"HScroll4", 4, 4, 1, 4, 1, &SetMetreSlider},
    {"HScroll5", 5, 5, 0, 127, 10, &SetBalanceSlider},
    {"HScroll6", 6, 7, 20, 127, 10, &SetVolumeSlider},
    {"HScroll11", 11, 6, 20, 500, 10, &SetTempoSlider},
};

// BZSZClick(k) has to come before the dialog is built, because the constructor of Form7 already
// loads its state. exec() returns when the dialog is closed, so the caller can Sync straight
// afterwards.
void ShowForm7(QWidget* parent, int k) {
    BZSZClick(k);
    Form7 dialog(parent);
    dialog.exec();
}

}  // namespace

FORMDZQ* KeyboardWindow() { return gWindow; }
Form4* Form4Window() { return gForm4Window; }

FORMDZQ::FORMDZQ(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FORMDZQ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    // The client area is 757 by 264 pixels: 242 for the controls and 22 for the menu bar. That is
    // why the controls further down add kMenuHeight to their top.
    setFixedSize(KeyboardPx(11355), KeyboardPx(3630) + kMenuHeight);
    gWindow = this;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    // A menu closed by Escape leaves the focus on the menu bar, which would keep every further
    // Escape for itself: there, too, Escape leaves the window.
    bar->installEventFilter(this);
    layout->addStretch();
    // The menus must exist before the captions are applied and before the first Sync, which uses
    // their actions without null checks.
    BuildMenus(bar);
    setAutoFillBackground(true);
    // The background picture lies under every control.
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture"));
    picture_->setGeometry(0, kMenuHeight, width(), height() - kMenuHeight);
    picture_->setScaledContents(true);
    picture_->hide();

    // Sliders in a row across the top: name, value, bar.
    const int column = width() / 8;
    // A column is 757 / 8 = 94 pixels wide. The last slider starts at 7 * 94 + 6 = 664 and is 84
    // wide, so it ends at 748, inside the window.
    for (int i = 0; i < 8; ++i) {
        const SliderSpec& s = kSliders[i];
        const int x = i * column + 6;
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("Label1_%1").arg(s.nameLabel));
        name->setGeometry(x, kMenuHeight + 4, column - 36, 18);
        names_[static_cast<size_t>(s.nameLabel)] = name;
        // A QLabel has no clicked signal; its mouse presses are picked up in eventFilter.
        name->installEventFilter(this);
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("Label2_%1").arg(s.valueLabel));
        value->setGeometry(x + column - 36, kMenuHeight + 4, 28, 18);
        value->setAlignment(Qt::AlignCenter);
        value->setAutoFillBackground(true);
        // Stored by row, not by label number, so that Sync can pair values_[i] with sliders_[i]:
        // row 7 holds the label named Label2_6.
        values_[static_cast<size_t>(i)] = value;
        auto* slider = new QScrollBar(Qt::Horizontal, this);
        slider->setObjectName(QString::fromLatin1(s.name));
        // Must stay ahead of the connect below. A new bar stands at 0, so a range of 20 to 127
        // moves it to 20 and emits valueChanged, which would otherwise overwrite the model's value
        // before it is loaded.
        slider->setRange(s.min, s.max);
        slider->setPageStep(s.large);
        slider->setGeometry(x, kMenuHeight + 26, column - 10, 16);
        sliders_[static_cast<size_t>(i)] = slider;
        connect(slider, &QScrollBar::valueChanged, this, [this, i](int v) {
            // Sync's own setValue also emits valueChanged; without this test it would be written
            // back to the model as if the user had moved the bar. After a real move, Sync shows
            // whatever the model made of the value.
            if (syncing_) return;
            kSliders[i].change(v);
            Sync();
        });
    }

    // Buttons at top 1140.
    struct ButtonSpec {
        const char* name;
        int left, top;
        // Null stands for closing this window, which needs the object and so cannot be a plain
        // function.
        void (*click)();
    };
    // Left and top are in twips below the menu bar: Command5 lands at x = 78 and y = 76 + 22 = 98.
    const ButtonSpec buttons[] = {
        {"Command5", 1170, 1140, &Command5Click}, {"Command7", 2730, 1140, &Command7Click},
        {"Command1", 4290, 1140, &GQCPClick},     {"Command4", 5850, 1140, &HYJQClick},
        {"Command6", 7410, 1140, &Command6Click}, {"Command9", 8940, 1140, nullptr},
        {"Command2", 8790, 2310, &OpenForm4FromKeyboard},
    };
    for (const ButtonSpec& b : buttons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(KeyboardPx(b.left), KeyboardPx(b.top) + kMenuHeight, KeyboardPx(1200), KeyboardPx(405));
        // Without focus a clicked button cannot take the following key presses, such as Space,
        // away from the window that plays them.
        button->setFocusPolicy(Qt::NoFocus);
        // The lambda copies the function pointer, since the table it comes from is gone once the
        // constructor returns.
        auto click = b.click;
        if (click == nullptr)
            connect(button, &QPushButton::clicked, this, [this] { close(); });
        else
            connect(button, &QPushButton::clicked, this, [this, click] { Run(click); });
        if (QLatin1String(b.name) == QLatin1String("Command6")) command6_ = button;
        if (QLatin1String(b.name) == QLatin1String("Command7")) command7_ = button;
        if (QLatin1String(b.name) == QLatin1String("Command2")) button->setVisible(false);
    }

    // Keys: the white ones first, the black ones over them.
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        auto* key = new QPushButton(this);
        key->setObjectName(QStringLiteral("SSRibbon2_%1").arg(i));
        const bool white = i < kKeyboardWhiteKeys;
        key->setGeometry(KeyboardPx(KeyLeftTwips(i)), KeyboardPx(2040) + kMenuHeight, KeyboardPx(345), KeyboardPx(white ? 1545 : 825));
        key->setFocusPolicy(Qt::NoFocus);
        // The filter acts on press and release separately, so a note can start when the mouse goes
        // down; the clicked signal would come only at release.
        key->installEventFilter(this);
        keys_[static_cast<size_t>(i)] = key;
    }
    // Overlapping keys share screen space, and the upper widget gets both the drawing and the
    // mouse press there. The order of raising among the black keys follows their index.
    for (int i = kKeyboardWhiteKeys; i < kKeyboardKeyCount; ++i) keys_[static_cast<size_t>(i)]->raise();

    // Load: captions first, then the model's load, then centred.
    QtCaptionResolver resolver(this);
    (void)ApplyFormDzqTexts(resolver);
    FormDzqLoad();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    timer1_ = new QTimer(this);
    // A tick may change gAccompInterval, so the interval is compared again after each one.
    connect(timer1_, &QTimer::timeout, this, [this] {
        AccompanimentTick();
        if (timer1_->interval() != gAccompInterval) timer1_->setInterval(gAccompInterval);
    });
    timer1_->start(gAccompInterval);
    // Picks up what other threads handed back (the end of a replay).
    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, [this] { Sync(); });
    refresh_->start(100);
    Sync();
}

// After a normal close, unloaded_ is set and only the pointer is cleared here. The branch below
// serves a window that is deleted without closeEvent having run to its end.
FORMDZQ::~FORMDZQ() {
    if (!unloaded_) {
        // Destroyed with its owner (the program ends): the replay stops and the settings are
        // kept, but nothing reaches the windows, which are going away too.
        StopReplayAndWait();
        if (gKeyboardNoSaveOnExit != 1) saveinidzq();
        gKeyboardPianoMode = 0;
        gKeyboardView.loaded = false;
        gKeyboardView.visible = false;
    }
    // Another window may have registered itself before this one is deleted; its entry must
    // survive.
    if (gWindow == this) gWindow = nullptr;
}

void FORMDZQ::BuildMenus(QMenuBar* bar) {
    // Creates an entry whose object name and first text are both `name`. With a null command
    // nothing is connected, and the caller attaches a lambda of its own, as the quit and save
    // entries do.
    auto action = [this](QMenu* menu, const char* name, void (*command)()) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name));
        if (command) connect(a, &QAction::triggered, this, [this, command] { Run(command); });
        return a;
    };
    a1_ = bar->addMenu(QStringLiteral("A1"));
    a1_->setObjectName(QStringLiteral("A1"));
    action(a1_, "CXJL", &CXJL)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    action(a1_, "HYJQ", &HYJQClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    action(a1_, "GQCP", &GQCPClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    action(a1_, "CXWJDZQ", &CXWJDZQClick);
    QAction* zhwxp = action(a1_, "ZHWXP", &OpenForm4FromKeyboard);
    zhwxp->setVisible(false);
    zhwxp->setEnabled(false);
    QMenu* recent = a1_->addMenu(QStringLiteral("zjqmdzq"));
    recent->setObjectName(QStringLiteral("zjqmdzq"));
    for (int i = 0; i < 5; ++i) {
        QAction* a = recent->addAction(QString());
        a->setObjectName(QStringLiteral("kbdzq_%1").arg(i));
        // RecentFileClick needs the index and does not fit Run's plain function pointer, so the
        // Sync that Run would do is called here. Entry i shows gKeyboardView.recent[i].
        connect(a, &QAction::triggered, this, [this, i] {
            RecentFileClick(i);
            Sync();
        });
        recent_[static_cast<size_t>(i)] = a;
    }
    QAction* quit = action(a1_, "TCXTDZQ", nullptr);
    // Uses close() so that the query in closeEvent can still refuse.
    connect(quit, &QAction::triggered, this, [this] { close(); });

    a2_ = bar->addMenu(QStringLiteral("A2"));
    a2_->setObjectName(QStringLiteral("A2"));
    zdyjp_ = action(a2_, "ZDYJP", &ZDYJPClick);
    zdyjp_->setCheckable(true);
    // The names do not give the slot: zdycp2 saves to slot 3 and zdycp to slot 4.
    QAction* save3 = action(a2_, "zdycp2", nullptr);
    connect(save3, &QAction::triggered, this, [] { SaveKeyMapSlot(3); });
    QAction* save4 = action(a2_, "zdycp", nullptr);
    connect(save4, &QAction::triggered, this, [] { SaveKeyMapSlot(4); });
    action(a2_, "BJYSDZ", &BJYSDZClick)->setVisible(false);
    action(a2_, "QMSZ", &QMSZClick)->setVisible(false);
    QMenu* advanced = a2_->addMenu(QStringLiteral("xxtssz"));
    advanced->setObjectName(QStringLiteral("xxtssz"));
    for (int k = 0; k < 4; ++k) {
        QAction* a = advanced->addAction(QString());
        a->setObjectName(QStringLiteral("BZSZ_%1").arg(k));
        connect(a, &QAction::triggered, this, [this, k] {
            ShowForm7(this, k);
            Sync();
        });
    }
    yzsbzld_ = action(advanced, "YZSBZLD", &YZSBZLDClick);
    yzsbzld_->setCheckable(true);
    QMenu* mode = a2_->addMenu(QStringLiteral("YZFS"));
    mode->setObjectName(QStringLiteral("YZFS"));
    // These two exclude each other only through Sync. Clicking the one already checked makes Qt
    // remove its mark; the Sync at the end of Run sets both from gKeyboardSoundMode again.
    fs0_ = action(mode, "FS0", &FS0Click);
    fs1_ = action(mode, "FS1", &FS1Click);
    fs0_->setCheckable(true);
    fs1_->setCheckable(true);
    action(a2_, "YDyd", &YDydClick);
    bcsz_ = action(a2_, "BCSZ", &BCSZClick);
    bcsz_->setCheckable(true);
    QAction* help = bar->addAction(QStringLiteral("BZXX"));
    help->setObjectName(QStringLiteral("BZXX"));
    help->setVisible(false);
    help->setEnabled(false);
}

// The common path for commands without arguments. Form4 shows state of its own that a command may
// have changed, so it is refreshed too while visible.
void FORMDZQ::Run(void (*command)()) {
    command();
    if (Form4Window() && Form4Window()->isVisible()) Form4Window()->Sync();
    Sync();
}

// Copies from the model to the widgets only. It runs after actions and every 100 ms, so each step
// has to be cheap, or be skipped when nothing changed, and must not disturb a control in use.
void FORMDZQ::Sync() {
    const KeyboardView& v = gKeyboardView;
    syncing_ = true;
    // Colour and picture only when they change: the refresh runs ten times a second.
    if (shownColour_ != gKeyboardBackColour) {
        shownColour_ = gKeyboardBackColour;
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ColourOf(gKeyboardBackColour));
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);
        for (QLabel* value : values_) {
            QPalette lp = value->palette();
            // A factor of 130 divides the brightness by 1.3, so a value of 130 becomes 100 and the
            // number boxes stand out from the background.
            lp.setColor(QPalette::Window, ColourOf(gKeyboardBackColour).darker(130));
            lp.setColor(QPalette::WindowText, Qt::white);
            value->setPalette(lp);
        }
    }
    if (shownPicture_ != gKeyboardPicturePath) {
        // The path is remembered before loading, so a file that cannot be read is tried once and
        // not ten times a second. For the same reason a picture replaced under an unchanged path
        // is not read again.
        shownPicture_ = gKeyboardPicturePath;
        const QPixmap picture(QtPathOfText(gKeyboardPicturePath));
        picture_->setPixmap(picture);
        picture_->setVisible(!picture.isNull());
    }
    for (size_t i = 0; i < 8; ++i) {
        if (sliders_[i]->value() != v.sliders[i]) sliders_[i]->setValue(v.sliders[i]);
        // Read from the bar, not from the model, so the number agrees with the bar's position: a
        // tempo of 600 would show as 500, the end of that bar's range.
        values_[i]->setText(QString::number(sliders_[i]->value()));
        sliders_[i]->setEnabled(v.controlsEnabled);
    }
    // An empty text leaves the label as it is; the captions of the two replay and accompaniment
    // buttons and the recent entries below follow the same rule.
    if (!v.timbreLabel.empty() && names_[0]) names_[0]->setText(Q(v.timbreLabel));
    for (size_t i = 0; i < keys_.size(); ++i) {
        const bool down = v.keyFlat[i];
        // Each new style sheet is parsed and the key laid out again, so only keys whose state
        // changed get one, not all 51 on every refresh.
        if (shownKeyDown_[i] != static_cast<int>(down)) {
            shownKeyDown_[i] = down ? 1 : 0;
            const bool white = i < kKeyboardWhiteKeys;
            const char* face = white ? (down ? "#c8d8ff" : "#ffffff") : (down ? "#3050a0" : "#000000");
            // A black key is drawn narrower than the box it takes clicks in.
            keys_[i]->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid #404040;%2%3}")
                                        .arg(QLatin1String(face))
                                        .arg(white ? QString() : QStringLiteral("margin-left:4px;margin-right:4px;"))
                                        .arg(down ? QStringLiteral("border-top:3px solid #202020;")
                                                  : QStringLiteral("border-bottom:4px solid #808080;")));
        }
        keys_[i]->setEnabled(v.controlsEnabled);
    }
    // controlsEnabled is false during a replay. Command6 and Command9 are left out on purpose of
    // this list, so the replay can still be stopped and the window still be closed.
    for (const char* name : {"Command1", "Command2", "Command4", "Command5", "Command7"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(v.controlsEnabled);
    a1_->setEnabled(v.controlsEnabled);
    a2_->setEnabled(v.controlsEnabled);
    if (!v.replayCaption.empty()) command6_->setText(Q(v.replayCaption));
    if (!v.accompCaption.empty()) command7_->setText(Q(v.accompCaption));
    for (size_t i = 0; i < 5; ++i)
        if (!v.recent[i].empty()) recent_[i]->setText(Q(v.recent[i]));
    zdyjp_->setChecked(v.assignChecked);
    yzsbzld_->setChecked(v.velocityFollowsChecked);
    bcsz_->setChecked(v.saveOnExitChecked);
    fs0_->setChecked(gKeyboardSoundMode == 0);
    fs1_->setChecked(gKeyboardSoundMode == 1);
    // The comparison matters: setInterval restarts a running timer. With an interval of 500 ms, an
    // unconditional call from the 100 ms refresh would keep putting the tick off and it would
    // never come.
    if (timer1_ && timer1_->interval() != gAccompInterval) timer1_->setInterval(gAccompInterval);
    syncing_ = false;
}

void FORMDZQ::ForwardKey(QKeyEvent* event, bool down) {
    // Qt repeats a held key as release and press pairs: only the presses go on, and the model
    // ignores a key that is held.
    if (event->isAutoRepeat() && !down) return;
    const int32_t code = KeyCodeOfEvent(*event);
    // A code of 0 means there is nothing to pass on.
    if (code == 0) return;
    // Shifting by 25 turns Qt's modifier flags into small bits: Shift (0x02000000) becomes 1,
    // Control 2 and Alt 4, so Shift with Control gives 3.
    if (down)
        Form_KeyDown(code, static_cast<int32_t>(event->modifiers() >> 25));
    else
        Form_KeyUp(code, static_cast<int32_t>(event->modifiers() >> 25));
    Sync();
}

void FORMDZQ::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the keyboard as its close button and "退出" do, through its unloading (a
    // dialog's Escape would only hide it); it plays no key.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The base class is not called: QDialog would use Enter to press a default button, whereas
    // here the key goes to the model like the others.
    ForwardKey(event, true);
}

void FORMDZQ::keyReleaseEvent(QKeyEvent* event) { ForwardKey(event, false); }

// A refusal by the query must leave everything running, so it comes before any step that takes
// something down. unloaded_ is set last and tells the destructor that stopping and saving are
// already dealt with.
void FORMDZQ::closeEvent(QCloseEvent* event) {
    if (!FormDzqQueryUnload()) {
        event->ignore();
        return;
    }
    timer1_->stop();
    FormDzqUnload();
    unloaded_ = true;
    event->accept();
}

// Serves three kinds of watched object: the menu bar for Escape, the piano keys, and the slider
// names. Returning true keeps the event from the widget itself, so a pressed piano key never goes
// through QPushButton's own press handling.
bool FORMDZQ::eventFilter(QObject* watched, QEvent* event) {
    if (qobject_cast<QMenuBar*>(watched) != nullptr && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (watched != keys_[i]) continue;
        if (event->type() == QEvent::MouseButtonPress) {
            KeyClick(static_cast<int>(i));
            Sync();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            KeyMouseUp(static_cast<int>(i));
            Sync();
            return true;
        }
        return false;
    }
    // Qt reports the second press of a quick pair as a double click, so both types count and fast
    // clicking on a name loses none. Label1Click gets the label number, for instance 11 for the
    // tempo slider. Unused elements are null.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (watched == names_[i] && names_[i] != nullptr) {
                Label1Click(static_cast<int>(i));
                Sync();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Form7 ------------------------------------------------------------------------------------

Form7::Form7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form7"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(KeyboardPx(2565), KeyboardPx(2760));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("Label2"));
    title->setGeometry(0, 10, width(), 20);
    title->setAlignment(Qt::AlignCenter);
    const int lefts[4] = {450, 870, 1350, 1830};
    // Shared by the four lambdas below, which outlive this constructor; the state goes away with
    // the last of their connections.
    auto state = std::make_shared<Form7State>();
    QScrollBar* bars[4];
    QLabel* labels[4];
    for (int i = 0; i < 4; ++i) {
        auto* number = new QLabel(QString::number(i + 1), this);
        number->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        number->setGeometry(KeyboardPx(lefts[i]), KeyboardPx(1095) - 22, KeyboardPx(270), 18);
        number->setAlignment(Qt::AlignCenter);
        bars[i] = new QScrollBar(Qt::Vertical, this);
        bars[i]->setObjectName(QStringLiteral("VScroll1_%1").arg(i));
        bars[i]->setRange(0, 127);
        bars[i]->setPageStep(10);
        bars[i]->setGeometry(KeyboardPx(lefts[i]), KeyboardPx(1095), KeyboardPx(270), KeyboardPx(1230));
        labels[i] = new QLabel(this);
        labels[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        labels[i]->setGeometry(KeyboardPx(lefts[i]) - 6, KeyboardPx(1095) + KeyboardPx(1230) + 4, KeyboardPx(270) + 12, 18);
        labels[i]->setAlignment(Qt::AlignCenter);
    }
    QtCaptionResolver resolver(this);
    (void)ApplyForm7Texts(resolver);
    *state = Form7Load();
    title->setText(Q(state->metreTitle));
    for (int i = 0; i < 4; ++i) {
        bars[i]->setEnabled(state->barEnabled[static_cast<size_t>(i)]);
        // Set before the connect, so that filling in the loaded values does not call
        // Form7BarChange.
        bars[i]->setValue(state->bars[static_cast<size_t>(i)]);
        labels[i]->setText(Q(state->labels[static_cast<size_t>(i)]));
        QLabel* label = labels[i];
        connect(bars[i], &QScrollBar::valueChanged, this, [state, i, label](int v) {
            // Form7BarChange gets the shared state to modify; the label text is read from it
            // afterwards, so this order matters.
            Form7BarChange(i, v, *state);
            label->setText(Q(state->labels[static_cast<size_t>(i)]));
        });
    }
}

// ---- Form4 ------------------------------------------------------------------------------------

Form4::Form4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(KeyboardPx(2805), KeyboardPx(4860));
    // ShowForm4Window drops the result of new and relies on this line to find the window.
    gForm4Window = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    layout->addStretch();
    QAction* key = bar->addAction(QStringLiteral("qca12"));
    key->setObjectName(QStringLiteral("qca12"));
    connect(key, &QAction::triggered, this, [this] {
        qca12Click();
        Sync();
    });
    struct PanelSpec {
        const char* name;
        int left, top;
        void (*click)();
    };
    const PanelSpec panels[] = {{"SSPanel5", 690, 870, &SSPanel5Click},
                                {"SSPanel2", 690, 1470, &SSPanel2Click},
                                {"SSPanel8", 690, 2070, &SSPanel8Click},
                                {"SSPanel7", 705, 2670, &SSPanel7Click}};
    for (const PanelSpec& p : panels) {
        auto* panel = new QPushButton(this);
        panel->setObjectName(QString::fromLatin1(p.name));
        panel->setGeometry(KeyboardPx(p.left), KeyboardPx(p.top), KeyboardPx(1455), KeyboardPx(345));
        auto click = p.click;
        connect(panel, &QPushButton::clicked, this, [this, click] {
            // The click function changes the state and Sync then fetches the panel texts from
            // gForm4. SSPanel7 has no text there and keeps its caption.
            click();
            Sync();
        });
    }
    auto* start = new QPushButton(this);
    start->setObjectName(QStringLiteral("Command1"));
    start->setGeometry(KeyboardPx(495), KeyboardPx(3795), KeyboardPx(1950), KeyboardPx(420));
    connect(start, &QPushButton::clicked, this, [] { Form4StartClick(); });
    QtCaptionResolver resolver(this);
    (void)ApplyForm4Texts(resolver);
    Form4Load();
    Sync();
}

void Form4::Sync() {
    if (auto* p = findChild<QPushButton*>(QStringLiteral("SSPanel5"))) p->setText(Q(gForm4.panel5));
    if (auto* p = findChild<QPushButton*>(QStringLiteral("SSPanel2"))) p->setText(Q(gForm4.panel2));
    if (auto* p = findChild<QPushButton*>(QStringLiteral("SSPanel8"))) p->setText(Q(gForm4.panel8));
}

// QDialog handles Escape through reject(), which would only hide the window. Going through close()
// reaches closeEvent, where the pointer is cleared and Form4Unload runs.
void Form4::reject() { close(); }

void Form4::closeEvent(QCloseEvent* event) {
    event->accept();
    // The pointer is cleared before Form4Unload, so code called from there no longer finds this
    // window and a second close event does nothing. deleteLater is needed because the object is
    // still handling its own event. QDialog::closeEvent is not called, as it would call reject()
    // in turn.
    if (gForm4Window == this) {
        gForm4Window = nullptr;
        deleteLater();
        Form4Unload();
    }
}

// ---- loading ----------------------------------------------------------------------------------

void ShowKeyboardWindowModal(QWidget* parent) {
    auto* window = new FORMDZQ(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Set before exec(), which blocks until the dialog ends. With WA_DeleteOnClose, exec() deletes
    // the window before returning, so `window` must not be used after it.
    gKeyboardView.visible = true;
    window->exec();
}

// Loading twice keeps the existing window. The constructor starts both timers, so the
// accompaniment tick runs although nothing is on screen.
void LoadKeyboardWindowHidden(bool loaded, QWidget* parent) {
    if (loaded) {
        if (gWindow) return;
        auto* window = new FORMDZQ(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Puts the window 1500 / 15 = 100 pixels above the top of the screen.
        window->move(window->x(), -KeyboardPx(1500));
        window->hide();
        return;
    }
    // Runs through closeEvent, so the window stays loaded if the query refuses.
    if (gWindow) gWindow->close();
}

// Without a loaded window it does nothing and leaves the visible flag alone. Hiding sends no close
// event, so the unload steps in closeEvent do not run.
void ShowKeyboardWindow(bool shown) {
    if (!gWindow) return;
    gKeyboardView.visible = shown;
    gWindow->setVisible(shown);
}

void ShowForm4Window(bool shown, QWidget* parent) {
    if (shown) {
        if (!gForm4Window) new Form4(parent);
        // A window kept from an earlier showing may hold old texts, so it is refreshed before it
        // appears.
        gForm4Window->Sync();
        gForm4Window->show();
        return;
    }
    // Only hides: Form4Unload does not run and the pointer stays set, so the next showing reuses
    // the same window.
    if (gForm4Window) gForm4Window->hide();
}

}  // namespace notarion
