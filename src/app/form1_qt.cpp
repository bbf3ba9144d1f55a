#include "app/form1_qt.h"
#include "base/text.h"
#include "app/keyboard_host_qt.h"
#include "app/new_score_wizard_qt.h"
#include "app/page_text_window_qt.h"
#include "app/screen_fit_qt.h"
#include "keyboard/form4.h"
#include "keyboard/keyboard.h"
#include "keyboard/keyboard_window_qt.h"
#include "model/edit_state.h"
#include "model/input_modes.h"

#include "render/page_redraw_entry.h"
#include "render/glyph_cache.h"
#include "render/input_preview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabBar>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStringList>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QTextEdit>
#include <QAbstractSpinBox>
#include <QCursor>
#include <QTextCursor>
#include <QTextDocument>

#include "app/file_commands.h"
#include "files/score_file.h"
#include "midi/midi_forms_qt.h"
#include "app/form1_captions.h"
#include "app/info_windows_qt.h"
#include "app/input_wiring.h"
#include "app/jukebox_commands.h"
#include "app/language_switch.h"
#include "app/option_commands.h"
#include "app/page_commands.h"
#include "app/print_commands_qt.h"
#include "app/main_window.h"
#include "app/main_window_input.h"
#include "input/bezier_dialog_qt.h"
#include "input/input_window.h"
#include "platform/ui_thread_qt.h"
#include "input/tool_state.h"
#include "input/key_entry.h"
#include "input/key_entry_keys_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_playback.h"
#include "app/main_window_timers.h"
#include "app/main_window_view.h"
#include "app/tool_commands.h"
#include "app/button_pictures_qt.h"
#include "app/layout_windows_qt.h"
#include "app/tool_windows_qt.h"
#include "platform/qt_text.h"
#include "app/recent_files.h"
#include "texts/language.h"
#include "input/button_dispatch.h"
#include "input/drag.h"
#include "input/input_cursor.h"
#include "input/page_mouse.h"
#include "input/pointer_tracking.h"
#include "layout/view_state.h"
#include "input/popup_menu.h"
#include "input/toolbar_state.h"
#include "input/grace_dialog_qt.h"
#include "input/small_dialogs_qt.h"
#include "layout/line_dialog_qt.h"
#include "layout/staff_key_dialog_qt.h"
#include "model/page_layout.h"
#include "platform/device_qt.h"
#include "platform/process_memory.h"
#include "platform/screen.h"
#include "model/score_store.h"
#include "playback/performance_dialogs_qt.h"
#include "playback/play_commands.h"
#include "playback/voice_settings_dialog_qt.h"
#include "recorder/recorder_hooks.h"
#include "recorder/recorder_window_qt.h"
#include "render/render_device.h"

namespace notarion {

namespace {
// The smooth-play button, which the recorder presses as it starts and stops.
constexpr int32_t kRecorderPlayButton = 6;
// The numbered note buttons "a42" .. "a50" of Toolbar1(1), whose style follows the slide input.
constexpr int32_t kNoteButtonsToolbar = 1;
bool IsSlideStyledButton(const std::u16string& key) {
    if (key.size() != 3 || key[0] != u'a') return false;
    for (int number = 42; number <= 50; ++number)
        if (key[1] - u'0' == number / 10 && key[2] - u'0' == number % 10) return true;
    return false;
}
Form1Window* gForm = nullptr;

float Tpp() { return gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0f; }
int Px(int32_t twips) { return static_cast<int>(static_cast<float>(twips) / Tpp()); }
int32_t Twips(int px) { return static_cast<int32_t>(static_cast<float>(px) * Tpp()); }

QColor FromBgr(int32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void SetCaptionOnWindow(const std::u16string& caption) {
    if (gForm) gForm->setWindowTitle(QString::fromStdU16String(caption));
}

// The width of a text in the window's font at 9 points. The input-cursor marker measures "v" at
// every tick of the editing timer and the measure numbers measure "1" at every page drawn;
// shaping a text costs far more than the lookup, so the pixel widths are kept while the window's
// font and the installed fonts stay the same.
float WindowTextWidth(std::u16string_view text) {
    struct Widths {
        QFont base;
        std::map<std::u16string, qreal, std::less<>> pixels;
    };
    static Widths kept;
    static const bool watching = [] {
        if (qApp != nullptr)
            QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged, qApp, [] { kept.pixels.clear(); });
        return true;
    }();
    (void)watching;
    const QFont& base = gForm ? gForm->font() : QApplication::font();
    if (!(kept.base == base) || kept.base.resolveMask() != base.resolveMask()) {
        kept.base = base;
        kept.pixels.clear();
    }
    auto it = kept.pixels.find(text);
    if (it == kept.pixels.end()) {
        QFont font = base;
        font.setPointSizeF(9.0);
        const qreal pixels = QFontMetricsF(font).horizontalAdvance(QString::fromStdU16String(std::u16string(text)));
        // Only a few texts are ever measured here; the bound keeps a stray caller from growing it.
        if (kept.pixels.size() >= 64) kept.pixels.clear();
        it = kept.pixels.emplace(std::u16string(text), pixels).first;
    }
    return static_cast<float>(it->second) * Tpp();
}

// The window's font as the drawing measures texts in it; 0 for every text once the window is gone.
class Form1TextMeasure : public WindowTextMeasure {
public:
    float TextWidth(std::u16string_view text) override { return gForm ? WindowTextWidth(text) : 0.0f; }
};
Form1TextMeasure gForm1TextMeasure;

// The picture a play button shows: one per image of the toolbar's image list that the play
// commands use, and the pause and back buttons' own. Null for the other buttons.
int PlayPictureKey(int number, int32_t image) {
    if (number == 5 || number == 6) return image >= 0 ? image : (number == 5 ? kImagePlayIdle : kImageSmoothPlayIdle);
    return 1000 + number;
}

QIcon PlayButtonPicture(int number, int32_t image) {
    if (number < 5 || number > 8) return {};
    static std::map<int, QIcon> pictures;
    const int key = PlayPictureKey(number, image);
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    // Play, stop, pause and back to the start are standard actions: the icon theme's pictures.
    const char* standard = key == kImageStop       ? "media-playback-stop"
                           : key == kImagePlayIdle ? "media-playback-start"
                           : key == 1007           ? "media-playback-pause"
                           : key == 1008           ? "media-skip-backward"
                                                   : nullptr;
    if (standard != nullptr) {
        UseIconTheme();
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(standard));
        if (!icon.isNull()) return pictures[key] = icon;
    }
    QPixmap picture(24, 22);
    picture.fill(QColor(236, 236, 236));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor green(30, 140, 60), red(190, 40, 40), dark(50, 50, 70);
    auto triangle = [&](double x0, double x1, double top, double bottom, bool right, const QColor& c) {
        p.setBrush(c);
        const double mid = (top + bottom) / 2;
        const QPointF pts[3] = {{right ? x0 : x1, top}, {right ? x1 : x0, mid}, {right ? x0 : x1, bottom}};
        p.drawPolygon(pts, 3);
    };
    switch (key) {
        case kImageStop: p.setBrush(red); p.drawRect(QRectF(6, 5, 12, 12)); break;
        case kImagePlayIdle: triangle(7, 18, 4, 18, true, green); break;
        case kImageSmoothPlayIdle:
            triangle(5, 14, 3, 15, true, green);
            p.setPen(QPen(QColor(30, 90, 170), 1.6));
            p.setBrush(Qt::NoBrush);
            { QPainterPath wave(QPointF(3, 18));
              wave.cubicTo(QPointF(7, 14), QPointF(10, 22), QPointF(14, 18));
              wave.cubicTo(QPointF(17, 15), QPointF(19, 20), QPointF(21, 17));
              p.drawPath(wave); }
            break;
        case 1007: p.setBrush(dark); p.drawRect(QRectF(7, 5, 3.5, 12)); p.drawRect(QRectF(13.5, 5, 3.5, 12)); break;
        case 1008: triangle(4, 12, 5, 17, false, dark); triangle(12, 20, 5, 17, false, dark); break;
        default: break;
    }
    p.end();
    return pictures[key] = QIcon(picture);
}

// Where the main window stood when the voice settings hid it.
std::optional<QPoint> gMainWindowPlaceBeforeVoiceSettings;
constexpr int kPlaceAfterWindowManagerMs = 150;

// The voice settings dialog closes back to the main window with its editing timer running. A
// window manager may place a window shown again anew (under the pointer, partly off the
// screen): the main window goes back where it stood, kept inside the screen.
class MainWindowVoiceSettingsHost : public VoiceSettingsHost {
public:
    void ShowMainWindow() override {
        gTimer1Enabled = true;
        if (!gForm) return;
        gForm->show();
        const std::optional<QPoint> place = gMainWindowPlaceBeforeVoiceSettings;
        gMainWindowPlaceBeforeVoiceSettings.reset();
        if (!place) return;
        // The window manager places the window after it is shown, so the move waits for that.
        QTimer::singleShot(kPlaceAfterWindowManagerMs, gForm, [place] {
            if (!gForm || !gForm->isVisible()) return;
            gForm->move(*place);
            FitWindowOnScreen(*gForm);
        });
    }
    void ReturnToWizard() override { ReturnToNewScoreWizard(); }
};
MainWindowVoiceSettingsHost gVoiceSettingsHost;
}  // namespace

// The page picture: shows the picture the page drawing paints, in the desktop colour around it.
class Form1Window::PagePictureWidget : public QWidget {
public:
    PagePictureWidget(QWidget* parent, Form1Window* form) : QWidget(parent), form_(form) {
        setObjectName("Pic0");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), FromBgr(gPic0BackColour));
        const QImage image = form_->PagePicture();
        if (!image.isNull()) painter.drawImage(0, 0, image);
        // The row markers of playback over the page.
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        for (const RowMarkerLine& m : gRowMarkerLines) {
            if (m.Visible) painter.drawLine(Px(m.X1), Px(m.Y), Px(m.X2), Px(m.Y));
        }
        PaintInputOverlay(painter);
        if (!fontPagesReleased_) {
            // The first paint of the window ends start-up's measuring and drawing of the
            // characters of its menus, toolbars, icons and page. The font files' pages that the
            // kernel mapped around those few glyphs are given back once this paint is done;
            // later text maps again only the neighbourhood of the glyphs it reads.
            fontPagesReleased_ = true;
            QTimer::singleShot(0, this, [] { ReleaseFontFilePages(); });
        }
    }
private:
    bool fontPagesReleased_ = false;
    // The input line marker and the symbol of the current tool at the pointer, painted over the
    // page picture (never into it); the symbol darkens the page as a mask would.
    void PaintInputOverlay(QPainter& painter) {
        const MainWindowInputView& input = MainWindowInput();
        if (input.marker.visible) {
            painter.fillRect(QRectF(input.marker.left / Tpp(), input.marker.top / Tpp(),
                                    input.marker.width / Tpp(), kInputMarkerHeight / Tpp()),
                             QColor(0, 120, 255, 40));
        }
        const PointerSymbol& symbol = input.symbol;
        if (symbol.kind == PointerSymbol::Kind::None) return;
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        if (symbol.kind == PointerSymbol::Kind::Glyph && gPic5 != nullptr && symbol.glyph >= 0 &&
            symbol.glyph < static_cast<int32_t>(gGlyphRects.size())) {
            const GlyphRect& r = gGlyphRects[static_cast<size_t>(symbol.glyph)];
            const QImage& cache = static_cast<QtImageDevice*>(GlyphCachePicture())->Picture();
            if (r.width > 0 && r.height > 0)
                painter.drawImage(QPointF(symbol.px - r.width / 2.0, symbol.py - r.height / 2.0), cache,
                                  QRectF(r.x, r.y, r.width, r.height));
        } else if (symbol.kind == PointerSymbol::Kind::NotePreview && gPic6 != nullptr) {
            const QImage& note = static_cast<QtImageDevice*>(gPic6)->Picture();
            painter.drawImage(QPointF(symbol.px - 5, symbol.py - 15), note,
                              QRectF(20, 21, 600 / Tpp(), 750 / Tpp()));
        }
        painter.restore();
    }

    Form1Window* form_;
};

// The window's key preview stands on an application event filter: it sees every key event
// before the widget it is meant for.
class Form1Window::KeyPreviewFilter : public QObject {
public:
    explicit KeyPreviewFilter(Form1Window* form) : form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        return form_->PreviewKey(watched, static_cast<QKeyEvent*>(event));
    }

private:
    Form1Window* form_;
};

namespace {
// The key event being routed, which piano mode hands on to the electronic keyboard.
QKeyEvent* gRoutedKey = nullptr;

bool IsTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           (qobject_cast<const QComboBox*>(widget) != nullptr &&
            static_cast<const QComboBox*>(widget)->isEditable());
}
}  // namespace

void (*Form1Window::OnShown)() = nullptr;
void (*Form1Window::OnClosed)() = nullptr;

void EndProgramOnlyThroughExit(bool on) {
    // Hiding the main window for a window that stands in for it, and closing that window, leaves
    // no window for a moment: that never ends the program. It ends when the main window closes.
    QApplication::setQuitOnLastWindowClosed(!on);
    Form1Window::OnClosed = nullptr;
    if (on) Form1Window::OnClosed = [] { QCoreApplication::quit(); };
}

namespace {
int ToolbarNumberOf(const QAction* action);  // the tool bar an action stands on; -1 for none
}  // namespace

Form1Window::Form1Window() {
    gForm = this;
    // The arc entry prompts on the cursor label and shows its curve dialog over this window.
    arcView_ = std::make_unique<QtArcEntryView>();
    arcView_->prompt = [](std::u16string_view caption) { MainWindowInput().SetPromptLabel(caption); };
    SetDefaultArcEntryView(arcView_.get());
    keyPreview_ = std::make_unique<KeyPreviewFilter>(this);
    qApp->installEventFilter(keyPreview_.get());
    // Piano mode hands the routed keys on to the electronic keyboard loaded hidden.
    PianoFormKeyDown = [](int32_t, int32_t) {
        if (gRoutedKey != nullptr && KeyboardWindow()) KeyboardWindow()->ForwardKey(gRoutedKey, true);
    };
    PianoFormKeyUp = [](int32_t, int32_t) {
        if (gRoutedKey != nullptr && KeyboardWindow()) KeyboardWindow()->ForwardKey(gRoutedKey, false);
    };
    // The page picture takes the focus that the focus control Slider2 takes during key entry.
    FocusSlider2 = [] {
        if (gForm != nullptr) gForm->pic0_->setFocus(Qt::OtherFocusReason);
    };
    setObjectName("Form1");
    auto* central = new QWidget(this);
    central->setObjectName("Form1Client");
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    central->setPalette(pal);
    setCentralWidget(central);

    shadow_ = new QLabel(central);
    shadow_->setObjectName("立体");
    shadow_->setAutoFillBackground(true);
    QPalette shadowPal = shadow_->palette();
    shadowPal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    shadow_->setPalette(shadowPal);
    pic0_ = new PagePictureWidget(central, this);
    pic0_->setFocusPolicy(Qt::StrongFocus);
    arcView_->page = pic0_;
    marker_ = new QLabel(QStringLiteral("V"), pic0_);
    marker_->setObjectName("界面光标");
    marker_->hide();
    // The marker stands over the note place where typed notes go: a click there is a click on
    // the page (PageMouseEvent hides the marker while the pointer stays on it).
    marker_->setAttribute(Qt::WA_TransparentForMouseEvents);

    vscroll1_ = new QScrollBar(Qt::Vertical, central);
    vscroll1_->setObjectName("VScroll1");
    vscroll3_ = new QScrollBar(Qt::Vertical, central);
    vscroll3_->setObjectName("VScroll3");
    hscroll1_ = new QScrollBar(Qt::Horizontal, central);
    hscroll1_->setObjectName("HScroll1");
    hscroll1_->hide();
    command2_ = new QPushButton(QStringLiteral("減行"), central);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton(QStringLiteral("增行"), central);
    command3_->setObjectName("Command3");
    for (QPushButton* rowButton : {command2_, command3_}) {
        // One character wide beside the scroll bar: the caption stands in a column (Sync).
        QFont small = rowButton->font();
        small.setPixelSize(10);
        rowButton->setFont(small);
    }
    frame2_ = new QFrame(central);
    frame2_->setObjectName("Frame2");
    frame2_->setFrameShape(QFrame::StyledPanel);
    picture2_ = new QWidget(central);
    picture2_->setObjectName("Picture2");
    text4_ = new QLineEdit(picture2_);
    text4_->setObjectName("Text4");
    text4_->setReadOnly(true);
    picture2_->hide();

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    setStatusBar(status);
    for (int i = 0; i < 6; ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        status->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
    // Menus and tool bars; the captioned controls made above are taken as they are.
    BuildForm1MenusAndToolbars(*this);
    symbolToolbars_ = std::make_unique<QtSymbolToolbars>(*this);
    SetSymbolToolbarWindow(symbolToolbars_.get());

    // Design-time sizes of the controls the layout stacks, in twips.
    Form1.VScroll1Box.Width = 255;
    Form1.VScroll3Box.Height = 2400;
    Form1.Command2.Top = 0;
    Form1.Command2.Height = 375;
    Form1.Command2.Width = 255;
    Form1.Command3.Height = 375;
    Form1.Command3.Width = 255;
    Form1.HScroll1.Height = 0;
    Form1.Frame2.Height = 120;
    Form1.Picture2Box.Height = 450;
    Form1.Toolbar3 = {};

    connect(vscroll3_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) SetVScroll3Value(v);
    });
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) SetVScroll1Value(v);
    });
    pic0_->installEventFilter(this);
    pic0_->setMouseTracking(true);
    central->installEventFilter(this);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(kTimer1IntervalMs);
    connect(timer1_, &QTimer::timeout, this, [this] { OnTimer1(); });
    timer1_->start();
    timer2_ = new QTimer(this);
    timer2_->setObjectName("Timer2");
    timer2_->setInterval(kTimer2IntervalMs);
    connect(timer2_, &QTimer::timeout, this, [this] { OnTimer2(); });

    SetForm1Caption = &SetCaptionOnWindow;
    // A window the sizing widened (too narrow for the page) becomes that wide on the screen too,
    // so that the next resize does not find it narrow again.
    ApplyForm1Width = [] {
        if (gForm == nullptr) return;
        if (Form1.WindowState == kWindowStateNormal && (gForm->isMaximized() || gForm->isFullScreen()))
            gForm->showNormal();
        if (gForm->width() != Px(Form1.Width)) gForm->resize(Px(Form1.Width), gForm->height());
    };
    SetForm1Text1Font = [](const std::u16string& face, float size) {
        if (gForm != nullptr) gForm->SetText1Font(face, size);
    };
    ShowGraceDialogWindow = [] { ShowForm9Modal(MainForm()); };
    ShowTextDialogWindow = [](int32_t left, int32_t top) {
        const double tpp = static_cast<double>(gScreenTwipsPerPixel);
        const QPoint point(static_cast<int>(left / tpp), static_cast<int>(top / tpp));
        QWidget* pic = MainForm() ? MainForm()->findChild<QWidget*>(QStringLiteral("Pic0")) : nullptr;
        ShowForm10Modal(MainForm(), pic ? pic->mapToGlobal(point) : point);
    };
    SetDefaultWindowTextMeasure(&gForm1TextMeasure);
    ProcessPendingEvents = [] { QApplication::processEvents(); };
    page_ = std::make_unique<QtImageDevice>(1, 1, static_cast<double>(Tpp()));
    gPic0 = page_.get();
    // The hidden pictures: the glyph cache the page draws its symbols from, and the note the
    // pointer would enter. The cache holds black glyphs on white only: grey pixels, a quarter
    // of the memory of a colour picture.
    glyphCache_ = std::make_unique<QtImageDevice>(1, 1, static_cast<double>(Tpp()),
                                                  PicturePixels::kGrey);
    gPic5 = glyphCache_.get();
    // The note at the pointer is drawn at (20, 30) and copied from (20, 21) at 600 x 750 twips.
    inputNote_ = std::make_unique<QtImageDevice>(100, 100, static_cast<double>(Tpp()));
    gPic6 = inputNote_.get();
    ConnectMenus();
    gPopupTccd = [this](const std::vector<bool>& items) { ShowPopup(items); };
    gMovePointerOnPage = [this](double px, double py) {
        QCursor::setPos(pic0_->mapToGlobal(QPoint(static_cast<int>(px), static_cast<int>(py))));
    };
    InstallKeyboardHost();
    resize(1024, 768);
    TakeSize();
    tabs_ = findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    speedText_ = findChild<QLabel*>(QStringLiteral("Text2"));
    startLine_ = findChild<QLineEdit*>(QStringLiteral("Text3"));
    zoom_ = findChild<QComboBox*>(QStringLiteral("Combo1"));
    cursorBar_ = findChild<QToolBar*>(QStringLiteral("Toolbar2"));
    // An entry or button changed outside a sync (its caption, a click that ticks it) is made
    // again from the model by the next sync. The entries and buttons are all made with the
    // window: the sync walks this list of them and their names rather than searching the
    // window's children each time.
    for (QAction* action : findChildren<QAction*>()) {
        connect(action, &QAction::changed, this, [this] {
            if (!syncing_) ++actionEdits_;
        });
        if (const QString name = action->objectName(); !name.isEmpty())
            namedActions_.push_back({action, name.toStdU16String(), ToolbarNumberOf(action)});
    }
    // The window shows its model whenever the event loop is about to wait (see Sync).
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            &Form1Window::Sync);
    // The digest of a score just opened or saved is taken once the window shows it and the
    // program is idle: the zero timer runs after the paints the sync queued. An edit before
    // takes it first (SetBeforeScoreChange).
    auto* idleDigest = new QTimer(this);
    idleDigest->setSingleShot(true);
    idleDigest->setInterval(0);
    connect(idleDigest, &QTimer::timeout, this, [] { TakePendingScoreDigest(); });
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            [this, idleDigest] {
                if (isVisible() && !idleDigest->isActive() && ScoreDigestPending()) idleDigest->start();
            });
}

Form1Window::~Form1Window() {
    disconnect(QAbstractEventDispatcher::instance(thread()), nullptr, this, nullptr);
    if (gPic0 == page_.get()) gPic0 = nullptr;
    if (gPic5 == glyphCache_.get()) gPic5 = nullptr;
    if (gPic6 == inputNote_.get()) gPic6 = nullptr;
    SetForm1Caption = [](const std::u16string&) {};
    ApplyForm1Width = [] {};
    SetForm1Text1Font = [](const std::u16string&, float) {};
    ProcessPendingEvents = [] {};
    gPopupTccd = nullptr;
    gShowInputDialog = nullptr;
    gMovePointerOnPage = nullptr;
    SetVoiceSettingsHost(nullptr);
    ShowRowPropertiesDialog = [](int32_t) {};
    ShowArticulationFormModal = [] {};
    UninstallLayoutWindows();
    if (&CurrentSymbolToolbarWindow() == symbolToolbars_.get()) SetSymbolToolbarWindow(nullptr);
    ShowVoiceSettings = [](int32_t measure) { OpenDlgModel().Load(measure); };
    DestroyVoiceSettingsForm();
    SetDefaultArcEntryView(nullptr);
    qApp->removeEventFilter(keyPreview_.get());
    PianoFormKeyDown = [](int32_t, int32_t) {};
    PianoFormKeyUp = [](int32_t, int32_t) {};
    FocusSlider2 = [] {};
    if (gForm == this) gForm = nullptr;
}

void Form1Window::SetText1Font(const std::u16string& face, float size) {
    text1Font_ = std::make_unique<QFont>(QString::fromStdU16String(face));
    text1Font_->setPointSizeF(static_cast<double>(size));
    if (!rowTexts_.empty()) rowTexts_[0]->setFont(*text1Font_);
}

QImage Form1Window::PagePicture() const { return page_ ? page_->Picture() : QImage(); }

namespace {

// Buttons whose picture is made from their tooltip: not the play, smooth-play, pause and back
// buttons (drawn by the run's state), the duration buttons (notes or rests), the set toggle
// and the symbol palettes (drawn from the music faces).
bool ShowsTooltipPicture(int toolbar, const std::u16string& key) {
    // The duration buttons a-1 .. a-7 show notes or rests; the spare a-8 and a-9 show words.
    if (toolbar == kDurationToolbar && key.size() == 3 && key[1] == u'-' && key[2] >= u'1' && key[2] <= u'7')
        return false;
    if (toolbar >= 3 && toolbar <= 14) return false;
    if (toolbar == 1 && key == u"a61") return false;
    if (toolbar == 0 && (key == u"a5" || key == u"a6" || key == u"a7" || key == u"a8")) return false;
    return true;
}

// Menu entries whose commands come with later parts of the program: shown with their captions,
// disabled.
bool LaterEntry(const QString& name) {
    static const QStringList later = {};
    return later.contains(name);
}

// The command of a menu entry of the file, help, language and appearance menus; false for an
// entry that is none of them.
bool RunWindowCommand(const QString& qname) {
    const std::u16string name = qname.toStdU16String();
    if (name == u"opennew") Opennew_Click();
    else if (name.rfind(u"KSLQM_", 0) == 0) KSLQM_Click(name.back() - u'0');
    else if (name == u"m12") M12_Click();
    else if (name == u"调入MIDI") 调入MIDI_Click();
    else if (name == u"zhmidi") zhmidi_Click();
    else if (name == u"CXWJ") CXWJ_Click();
    else if (name == u"m14") SaveCommand();
    else if (name == u"m16") m16_Click();
    else if (name == u"xzxb" || name == u"xzyq" || name == u"sczp" || name == u"wszbjd" ||
             name == u"fwzyy")
        OpenWebPageCommand();
    else if (name == u"ZQXTBZ") ZQXTBZ_Click();
    else if (name == u"bbsm2") ShowAboutBoxModal();
    else if (name == u"ZXDT") ShowNewsWindowModal(MainForm());
    else if (name == u"ftzw") ftzw_Click();
    else if (name == u"jtzw") jtzw_Click();
    else if (name == u"dysz") ShowLayoutCentreModal();
    else if (name == u"SZZCZQ") ShowSezi2Modal(MainForm());
    else if (name == u"dyyp") PrintPreviewCommand();
    else if (name == u"精密打印") PrecisePrintCommand();
    else if (name == u"wndy") wndy_Click();
    else if (name == u"fpscgn") fpscgn_Click();
    else if (name == u"m32") m32_Click();
    else if (name == u"m31") m31_Click();
    else if (name == u"zdjgd") zdjgd_Click();
    else if (name == u"YSSZ2") YSSZ2_Click();
    else if (name == u"xingshang") xingshang_Click();
    else if (name == u"luyin") OpenRecorderWindow(MainForm(), false);
    else if (name == u"a92") OpenRecorderWindow(MainForm(), true);
    else if (RunToolCommand(name)) return true;
    else return ClickOptionEntry(name);
    return true;
}

// True for the entries of the page's popup menu `tccd` and its submenus.
bool InPopupMenu(const QAction* action) {
    for (const QObject* o = action->parent(); o != nullptr; o = o->parent())
        if (o->objectName() == QStringLiteral("tccd")) return true;
    return false;
}

// The toolbar number of a button action: Toolbar1_<i> is i, Toolbar4 its own; -1 otherwise.
int ToolbarNumberOf(const QAction* action) {
    const QObject* owner = action->parent();
    if (owner == nullptr) return -1;
    const QString name = owner->objectName();
    if (name == QStringLiteral("Toolbar4")) return kToolbar4;
    if (name.startsWith(QStringLiteral("Toolbar1_"))) return name.mid(9).toInt();
    return -1;
}

void ShowAboutModal() {
    AboutBoxDialog about(MainForm());
    about.exec();
}

}  // namespace

void Form1Window::ConnectMenus() {
    InstallToolWindows();
    InstallLayoutWindows();
    // Opening the tool menu shows the debug step in its two entries; opening the settings menu
    // ticks the voice-settings entry.
    for (QMenu* menu : findChildren<QMenu*>()) {
        const QString name = menu->menuAction()->objectName();
        if (name == QStringLiteral("M4")) {
            connect(menu, &QMenu::aboutToShow, this, [this] {
                for (QAction* action : findChildren<QAction*>()) {
                    if (action->objectName() == QStringLiteral("JWGYF")) action->setText(Q(DebugStepCaption(true)));
                    if (action->objectName() == QStringLiteral("JIANWGYF")) action->setText(Q(DebugStepCaption(false)));
                }
            });
        } else if (name == QStringLiteral("XXSZ")) {
            connect(menu, &QMenu::aboutToShow, this, [this] {
                XXSZ_Click();
                // The menu measures its entries as it opens, right after this: the tick that
                // gives an entry its check column must be on the entry by then.
                Sync();
            });
        }
    }
    for (QAction* action : findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (LaterEntry(name)) {
            action->setEnabled(false);
            continue;
        }
        const QObject* owner = action->parent();
        const QString ownerName = owner != nullptr ? owner->objectName() : QString();
        if (ownerName.startsWith(QStringLiteral("Toolbar1_")) && name.startsWith(QLatin1Char('a'))) {
            connect(action, &QAction::triggered, this, [name] { OnToolbarButtonClick(name.toStdU16String()); });
            continue;
        }
        if (ownerName == QStringLiteral("Toolbar4")) {
            connect(action, &QAction::triggered, this, [name] { OnToolbar4ButtonClick(name.toStdU16String()); });
            continue;
        }
        if (ownerName == QStringLiteral("Toolbar2")) {
            connect(action, &QAction::triggered, this, [name] { CursorCommand(name.toStdU16String()); });
            continue;
        }
        if (InPopupMenu(action)) {
            connect(action, &QAction::triggered, this, [name] { RunPopupEntry(name.toStdU16String()); });
            continue;
        }
        connect(action, &QAction::triggered, this, [name] { RunWindowCommand(name); });
    }
    CloseMainWindow = [] { return MainForm() ? MainForm()->close() : true; };
    ShowRowPropertiesDialog = [](int32_t rowIndexOnPage) {
        行设置Dialog dialog(MainForm());
        dialog.Model().lineIndexOnPage = static_cast<int16_t>(rowIndexOnPage);
        dialog.Model().窗体显示();
        dialog.Load();
        dialog.exec();
    };
    ShowArticulationFormModal = &ShowArticulationForm;
    ShowVoiceSettings = [](int32_t measure) {
        gMainWindowPlaceBeforeVoiceSettings.reset();
        if (MainForm() && MainForm()->isVisible()) {
            gMainWindowPlaceBeforeVoiceSettings = MainForm()->pos();
            MainForm()->hide();
        }
        OpenDlg& dialog = VoiceSettingsForm();
        dialog.Load(measure);
        dialog.show();
    };
    SetVoiceSettingsHost(&gVoiceSettingsHost);
    SetMainWindowShownForJukebox = [](bool shown) {
        Form1Window* form = MainForm();
        if (!form) return;
        if (auto* page = form->findChild<QWidget*>(QStringLiteral("Pic0"))) page->setEnabled(shown);
        form->setVisible(shown);
    };
    // The recorder's start and stop press the smooth-play button.
    // A recorder window that closes with the main window (its owner) presses nothing.
    gRecorderPressPlayButton = [] {
        if (MainForm() == nullptr) return;
        PressButton(kRecorderPlayButton);
    };
    gShowInputDialog = [](InputDialog dialog) {
        switch (dialog) {
            case InputDialog::JianpuKeyChooser: ShowForm8Modal(MainForm()); break;
            case InputDialog::StaffKeySignature: {
                五线谱调号 keys(MainForm());
                keys.exec();
                break;
            }
            case InputDialog::VoltaNumber: Show设置跳转Modal(MainForm()); break;
            case InputDialog::Recorder: OpenRecorderWindow(MainForm(), true); break;
        }
    };
    gRecorderPlaybackRunning = [] {
        const PlayCommandState state = CurrentPlayCommandState();
        return state == PlayCommandState::Playing || state == PlayCommandState::Paused;
    };
    ShowAboutBoxModal = &ShowAboutModal;
    InstallNewScoreWizard();
    InstallPageTextWindow();
    CanLoadPicture = [](const std::u16string& path) {
        return !QImage(QtPathOfText(path)).isNull();
    };
    if (auto* zoom = findChild<QComboBox*>(QStringLiteral("Combo1"))) {
        if (zoom->count() == 0) {
            for (const char16_t* entry : kZoomEntries) zoom->addItem(QString::fromStdU16String(entry));
            zoom->setCurrentIndex(-1);
            zoom->setEditText(QStringLiteral("放缩"));
        }
        connect(zoom, &QComboBox::textActivated, this,
                [](const QString& text) { Combo1_Click(text.toStdU16String()); });
    }
    if (auto* start = findChild<QLineEdit*>(QStringLiteral("Text3"))) {
        start->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), start));
        start->installEventFilter(this);
        connect(start, &QLineEdit::textEdited, this, [this, start](const QString& text) {
            Text3_Change(text.toStdU16String());
            const QString kept = QString::fromStdU16String(gPageControls.Text3);
            if (kept != text) start->setText(kept);
        });
    }
    if (auto* speed = findChild<QSlider*>(QStringLiteral("Slider1"))) {
        speed->setValue(gPageControls.Slider1);
        connect(speed, &QSlider::valueChanged, this, [](int value) { Slider1_Change(value); });
    }
    if (auto* tabs = findChild<QTabBar*>(QStringLiteral("TabStrip1"))) {
        // The tab strip stands over the top left of the page area, below the tool bars.
        tabs->setParent(centralWidget());
        // Its own colours: the background picture of the area around the page is not its own.
        QPalette own = QApplication::palette(tabs);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            own.setColor(role, own.color(role));  // set, so not taken from the area around
        tabs->setPalette(own);
        tabs->setDrawBase(false);
        tabs->show();
        tabs->raise();
        connect(tabs, &QTabBar::tabBarClicked, this, [](int index) {
            if (index >= 0) TabStrip1_Click(index);
        });
    }
    // The pointer over a tool bar of the palettes puts the page's pointer back to the arrow.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (!bar->objectName().startsWith(QStringLiteral("Toolbar1_"))) continue;
        bar->setProperty("toolbarIndex", bar->objectName().mid(9).toInt());
        bar->installEventFilter(this);
    }
    connect(command3_, &QPushButton::clicked, this, [] { Command3_Click(); });
    connect(command2_, &QPushButton::clicked, this, [] { Command2_Click(); });
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) HScroll1_Change(v);
    });
    panels_[5]->installEventFilter(this);
    picture2_->setMouseTracking(true);
    text4_->setMouseTracking(true);
    picture2_->installEventFilter(this);
    text4_->installEventFilter(this);
}

void Form1Window::TakeSize() {
    Form1.Width = Twips(width());
    Form1.Height = Twips(height());
    // The widest the window may be: its screen's available area less the window's frame.
    if (const QScreen* shownOn = screen()) {
        const int frame = frameGeometry().width() - geometry().width();
        Form1.ScreenWidth = Twips(shownOn->availableGeometry().width() - frame);
    }
    if (centralWidget()) {
        Form1.ScaleWidth = Twips(centralWidget()->width());
        Form1.ScaleHeight = Twips(centralWidget()->height());
    }
}

bool Form1Window::PageWidgetChanged() {
    const MainWindowInputView& input = MainWindowInput();
    const PointerSymbol& symbol = input.symbol;
    std::vector<int64_t> shown = {
        static_cast<int64_t>(page_->Changes()), static_cast<int64_t>(glyphCache_->Changes()),
        static_cast<int64_t>(inputNote_->Changes()), gPic0BackColour, input.marker.visible ? 1 : 0,
        input.marker.left, input.marker.top, input.marker.width, static_cast<int64_t>(symbol.kind),
        symbol.glyph, std::llround(symbol.px * 64), std::llround(symbol.py * 64)};
    for (const RowMarkerLine& m : gRowMarkerLines) shown.insert(shown.end(), {m.Visible ? 1 : 0, m.X1, m.X2, m.Y});
    if (shown == shownPage_) return false;
    shownPage_ = std::move(shown);
    return true;
}

void InstallWindowUiPoster() {
    static QtUiPoster poster;
    SetUiPoster(&poster);
}

void Form1Window::Place(QWidget* widget, const ControlBox& box) {
    const QRect shown(Px(box.Left), Px(box.Top), std::max(1, Px(box.Width)), std::max(1, Px(box.Height)));
    if (widget->geometry() != shown) widget->setGeometry(shown);
}

namespace {

// A scroll bar's range, steps and value; a step of -1 is left as it is.
void ShowScrollBar(QScrollBar* bar, int minimum, int maximum, int singleStep, int pageStep, int value) {
    if (bar->minimum() != minimum || bar->maximum() != maximum) bar->setRange(minimum, maximum);
    if (singleStep >= 0 && bar->singleStep() != singleStep) bar->setSingleStep(singleStep);
    if (bar->pageStep() != pageStep) bar->setPageStep(pageStep);
    if (bar->value() != value) bar->setValue(value);
}

template <class... T>
std::tuple<const T&...> Refs(const T&... values) {
    return std::tuple<const T&...>(values...);
}
template <class... T>
std::tuple<T...> Copies(const std::tuple<const T&...>& refs) {
    return std::tuple<T...>(refs);
}

// What the menu entries and toolbar buttons are made from besides their own captions: the
// states the ports told, the recent files, the undo entries, and the modes and script that
// style the buttons and name the palette symbols.
auto ActionModel(const uint64_t& actionEdits) {
    const MainWindowInputView& input = MainWindowInput();
    // Compared in this order, a sync stops at the first difference: the single values first,
    // then the tables, the largest (every button's state) last.
    return Refs(undofh.Enabled, redofh.Enabled, gSlideInputMode, gClickOnlyInput, gExtSetOffset, gLanguage,
                actionEdits, KSLQM, MainWindowPlayback().buttons, MenuCheckedStates(), MenuVisibleStates(),
                ToolbarButtonEnabledStates(), ToolbarButtonPressedStates(), input.menusEnabled, input.buttons);
}

}  // namespace

struct Form1Window::ShownActions {
    decltype(Copies(ActionModel(std::declval<const uint64_t&>()))) model;
};

bool Form1Window::ActionsChanged() {
    const auto model = ActionModel(actionEdits_);
    if (shownActions_ && shownActions_->model == model) return false;
    if (!shownActions_) shownActions_ = std::make_unique<ShownActions>();
    shownActions_->model = model;
    return true;
}

QToolBar* Form1Window::ToolbarNumbered(int number) {
    auto it = toolbars_.find(number);
    if (it == toolbars_.end())
        it = toolbars_.emplace(number, findChild<QToolBar*>(QStringLiteral("Toolbar1_%1").arg(number))).first;
    return it->second;
}

void Form1Window::Sync() {
    if (inSync_) return;
    inSync_ = true;
    syncing_ = true;
    // The background picture fills the window's area around the page (tiled); without one the
    // area is grey.
    if (shownBackground_ != Form1.PicturePath && centralWidget() != nullptr) {
        shownBackground_ = Form1.PicturePath;
        const QPixmap picture(QtPathOfText(shownBackground_));
        QPalette palette = centralWidget()->palette();
        palette.setBrush(QPalette::Window, picture.isNull() ? QBrush(QColor(0x80, 0x80, 0x80)) : QBrush(picture));
        centralWidget()->setPalette(palette);
    }
    if (tabs_ != nullptr && tabs_->parentWidget() == centralWidget()) {
        const QRect shown(QPoint(std::max(0, Px(Form1.Pic0.Left)), 0), tabs_->sizeHint());
        if (tabs_->geometry() != shown) tabs_->setGeometry(shown);
    }
    Place(vscroll1_, Form1.VScroll1Box);
    Place(vscroll3_, Form1.VScroll3Box);
    Place(command2_, Form1.Command2);
    Place(command3_, Form1.Command3);
    for (QPushButton* rowButton : {command2_, command3_}) {
        // The row buttons are as narrow as the scroll bar: their captions (set in either script)
        // stand one character a row, and the tooltip names the button. A caption set since
        // stands in one row.
        const QString text = rowButton->text();
        if (text.size() < 2 || text.contains(QLatin1Char('\n'))) continue;
        QStringList characters;
        for (const QChar c : text) characters.append(QString(c));
        rowButton->setText(characters.join(QLatin1Char('\n')));
        rowButton->setToolTip(text);
    }
    Place(frame2_, Form1.Frame2);
    Place(picture2_, Form1.Picture2Box);
    picture2_->setVisible(Form1.Picture2Visible);
    if (const QString hint = QString::fromStdU16String(Form1.Text4); text4_->text() != hint) text4_->setText(hint);
    Place(pic0_, Form1.Pic0);
    Place(shadow_, Form1.立体);
    shadow_->lower();
    const int pw = std::max(1, Px(Form1.Pic0.Width));
    const int ph = std::max(1, Px(Form1.Pic0.Height));
    if (page_->WidthPixels() != pw || page_->HeightPixels() != ph) {
        page_->Resize(pw, ph);
        RedrawPageAt(0);
    }
    ShowScrollBar(vscroll1_, VScroll1.Min, VScroll1.Max, -1, VScroll1.LargeChange, VScroll1.Value);
    ShowScrollBar(vscroll3_, VScroll3.Min, VScroll3.Max, VScroll3.SmallChange, VScroll3.LargeChange, VScroll3.Value);
    // The status texts are compared in the model's own strings: a sync that finds them unchanged
    // makes no copies.
    for (int i = 0; i < 6; ++i) {
        if (shownPanels_[i] == StatusBar1.Panels[i + 1]) continue;
        shownPanels_[i] = StatusBar1.Panels[i + 1];
        panels_[i]->setText(QString::fromStdU16String(shownPanels_[i]));
    }
    if (speedText_ != nullptr && (!shownText2_ || *shownText2_ != gPageControls.Text2)) {
        shownText2_ = gPageControls.Text2;
        speedText_->setText(QString::fromStdU16String(gPageControls.Text2));
    }
    if (startLine_ != nullptr) {
        // The box names a line of the score shown: after another score or a removed system it
        // says what a run would start from.
        CheckStartLineBox();
        const QString start = QString::fromStdU16String(gPageControls.Text3);
        if (startLine_->text() != start) startLine_->setText(start);
    }
    if (zoom_ != nullptr && !Form1.Combo1Text.empty()) {
        const QString zoom = QString::fromStdU16String(Form1.Combo1Text);
        if (zoom_->currentText() != zoom) zoom_->setEditText(zoom);
    }
    // The horizontal bar shows while the page is wider than its room (FitHScroll1).
    const bool hscrollShown = Form1.HScroll1.Visible && Form1.HScroll1.Height > 0;
    if (hscrollShown) Place(hscroll1_, Form1.HScroll1);
    ShowScrollBar(hscroll1_, 0, gPageControls.HScroll1Max, -1, gPageControls.HScroll1LargeChange,
                  gPageControls.HScroll1);
    hscroll1_->setVisible(hscrollShown);
    SyncPromptLabel();
    vscroll1_->setEnabled(Form1.VScroll1Enabled);
    const MainWindowInputView& input = MainWindowInput();
    for (auto [toolbar, visible] : input.toolbarsVisible) {
        if (QToolBar* bar = ToolbarNumbered(toolbar); bar != nullptr && bar->isVisibleTo(this) != visible)
            bar->setVisible(visible);
    }
    // The cursor bar shows while MIDI-keyboard entry is on, as the play commands say.
    if (cursorBar_ != nullptr && cursorBar_->isVisibleTo(this) != MainWindowPlayback().toolbar2Shown)
        cursorBar_->setVisible(MainWindowPlayback().toolbar2Shown);
    // While the slide input runs the pointer's height picks the note: an up-down pointer over
    // the numbered row says so, and no note button stays down.
    const bool slideRuns = gSlideInputMode == 0 && gClickOnlyInput == 0;
    const Qt::CursorShape pointer = input.pointerCross                   ? Qt::CrossCursor
                                    : slideRuns && gInputMarkerShown     ? Qt::SizeVerCursor
                                                                         : Qt::ArrowCursor;
    if (pic0_->cursor().shape() != pointer) pic0_->setCursor(pointer);
    // The base symbol buttons take their pictures once the start-up glyph table is filled.
    if (!baseSymbolIcons_) baseSymbolIcons_ = symbolToolbars_->ShowBaseSymbolIcons();
    if (ActionsChanged()) SyncActions();
    syncing_ = false;
    SyncRowControls();
    RaiseOverlays();
    // The page widget paints again only when what it shows changed.
    if (PageWidgetChanged()) pic0_->update();
    inSync_ = false;
}

void Form1Window::RaiseOverlays() {
    // Bottom to top: the tab strip, the horizontal scroll bar and the lyric boxes shown.
    QWidget* const area = centralWidget();
    std::vector<QWidget*> overlays;
    if (tabs_ != nullptr && tabs_->parentWidget() == area) overlays.push_back(tabs_);
    if (!hscroll1_->isHidden()) overlays.push_back(hscroll1_);
    for (QPlainTextEdit* text : rowTexts_)
        if (!text->isHidden()) overlays.push_back(text);
    const QObjectList& children = area->children();
    if (children.size() >= static_cast<qsizetype>(overlays.size()) &&
        std::equal(overlays.begin(), overlays.end(), children.end() - static_cast<qsizetype>(overlays.size())))
        return;
    for (QWidget* overlay : overlays) overlay->raise();
}

// The menu entries and toolbar buttons as the model says.
void Form1Window::SyncActions() {
    const MainWindowInputView& input = MainWindowInput();
    const bool slideRuns = gSlideInputMode == 0 && gClickOnlyInput == 0;
    for (const auto& [action, name, toolbar] : namedActions_) {
        if (toolbar >= 0 && name[0] == u'a') {
            const bool pressed = toolbar == kToolbar4 ? input.Pressed(toolbar, name) : ToolbarButtonPressed(name);
            const bool enabled = toolbar == kToolbar4 ? input.Enabled(toolbar, name) : ToolbarButtonEnabled(name);
            const bool slidePlain = slideRuns && toolbar == kNoteButtonsToolbar &&
                                    IsSlideStyledButton(name) && input.State(toolbar, name).style == 0;
            action->setCheckable(true);
            action->setChecked(pressed && !slidePlain);
            action->setEnabled(enabled);
            if (toolbar >= 3 && toolbar <= 14) {
                // The palette symbols are named by their palette and place, in the current script
                // and for the active symbol set.
                const QString tip = Q(PaletteSymbolTooltip(std::stoi(std::string(name.begin() + 1, name.end())),
                                                           gExtSetOffset != 0));
                if (action->toolTip() != tip) action->setToolTip(tip);
            }
            if (ShowsTooltipPicture(toolbar, name)) {
                // The words of the picture follow the tooltip in the current script.
                const QString tip = action->toolTip();
                const QVariant shown = action->property("pictureTip");
                if (!shown.isValid() || shown.toString() != tip) {
                    action->setIcon(ButtonIcon(PictureOfButton(toolbar, name, tip.toStdU16String(), -1)));
                    action->setProperty("pictureTip", tip);
                }
            }
            if (toolbar == kDurationToolbar) {
                // The duration buttons show notes, or rests while the rest head is chosen.
                const int32_t image = input.State(toolbar, name).image;
                if (image >= 0 && action->property("durationImage").toInt() != image) {
                    action->setIcon(ButtonIcon(PictureOfButton(toolbar, name, {}, image)));
                    action->setProperty("durationImage", image);
                }
            }
            if (toolbar != kToolbar4 && IsPlaybackButtonKey(name)) {
                // The play commands change the tooltips of their buttons with the run's state.
                const int number = std::stoi(std::string(name.begin() + 1, name.end()));
                const auto& buttons = MainWindowPlayback().buttons;
                const auto it = buttons.find(number);
                if (it != buttons.end() && !it->second.tooltip.empty())
                    action->setToolTip(QString::fromStdU16String(it->second.tooltip));
                // ... and the pictures of play and smooth play with it (a stop square while a run
                // they started goes on).
                const int32_t image = it != buttons.end() ? it->second.image : -1;
                const QIcon picture = PlayButtonPicture(number, image);
                if (!picture.isNull() && action->property("playImage").toInt() != PlayPictureKey(number, image)) {
                    action->setIcon(picture);
                    action->setProperty("playImage", PlayPictureKey(number, image));
                }
            }
            continue;
        }
        if (auto it = input.menusEnabled.find(name); it != input.menusEnabled.end()) action->setEnabled(it->second);
        // An item takes a check mark once the options first tick it.
        const bool checked = MenuChecked(name);
        if (checked) action->setCheckable(true);
        if (action->isCheckable()) action->setChecked(checked);
        action->setVisible(MenuVisible(name));
        if (!MenuEnabledByDesign(name)) action->setEnabled(false);
        if (name == u"undofh") action->setEnabled(undofh.Enabled);
        if (name == u"redofh") action->setEnabled(redofh.Enabled);
        if (name.size() > 1 && name[0] == u'a') action->setEnabled(ToolbarButtonEnabled(name));
        if (name.rfind(u"KSLQM_", 0) == 0) {
            const int i = name.back() - u'0';
            if (i >= 0 && i < 5) action->setText(QString::fromStdU16String(PathForDisplay(KSLQM[static_cast<size_t>(i)])));
        }
    }
}

// The row handles and lyric boxes follow gRowControls; pairs are created as pages need them and
// never destroyed.
void Form1Window::SyncRowControls() {
    if (shownRows_ == gRowControls && shownRowPointer_ == gInputLocked) return;
    shownRows_ = gRowControls;
    shownRowPointer_ = gInputLocked;
    QWidget* central = pic0_->parentWidget();
    while (rowHandles_.size() < gRowControls.size()) {
        const auto i = static_cast<int>(rowHandles_.size());
        // A lyric text holds one verse a line, the lines ended by CR LF in the score.
        auto* text = new QPlainTextEdit(central);
        text->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (i == 0 && text1Font_) text->setFont(*text1Font_);
        text->hide();
        connect(text, &QPlainTextEdit::textChanged, this, [this, i, text] {
            if (syncing_ || static_cast<size_t>(i) >= gRowControls.size()) return;
            QString typed = text->toPlainText();
            typed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            gRowControls[static_cast<size_t>(i)].Text1Text = typed.toStdU16String();
        });
        // Presses and double clicks reach the box's viewport: the caret they leave and the
        // alignment of the verse under it.
        text->viewport()->setProperty("lyricBox", i);
        text->viewport()->installEventFilter(this);
        rowTexts_.push_back(text);
        auto* handle = new QPushButton(pic0_);
        handle->setObjectName(QStringLiteral("Command1_%1").arg(i));
        handle->setProperty("rowHandle", i);
        handle->hide();
        handle->installEventFilter(this);
        rowHandles_.push_back(handle);
    }
    // A handle drags its row only in the drag mode: the up-down pointer says so then, and the
    // plain pointer says that a click opens the row's properties.
    const Qt::CursorShape handlePointer = gInputLocked == 1 ? Qt::SizeVerCursor : Qt::ArrowCursor;
    for (size_t i = 0; i < gRowControls.size(); ++i) {
        const RowControl& row = gRowControls[i];
        Place(rowHandles_[i], row.Command1);
        rowHandles_[i]->setVisible(row.Command1.Visible);
        if (rowHandles_[i]->cursor().shape() != handlePointer) rowHandles_[i]->setCursor(handlePointer);
        Place(rowTexts_[i], row.Text1);
        rowTexts_[i]->setEnabled(row.Text1Enabled);
        QString text = QString::fromStdU16String(row.Text1Text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (rowTexts_[i]->toPlainText() != text) rowTexts_[i]->setPlainText(text);
        rowTexts_[i]->setVisible(row.Text1.Visible);
    }
    for (size_t i = gRowControls.size(); i < rowHandles_.size(); ++i) {
        rowHandles_[i]->hide();
        rowTexts_[i]->hide();
    }
}

// A press in a lyric box remembers the caret; a double click (whose second press arrives as the
// double click itself) aligns the verse under it; the box's own word selection is not wanted then.
bool Form1Window::LyricBoxEvent(QObject* watched, QEvent* event) {
    const QVariant index = watched->property("lyricBox");
    if (!index.isValid()) return false;
    const auto i = static_cast<size_t>(index.toInt());
    if (i >= rowTexts_.size()) return false;
    QPlainTextEdit* box = rowTexts_[i];
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const int caret = box->cursorForPosition(mouse->position().toPoint()).position();
        RowLyricBoxPressed(i, box->toPlainText().toStdU16String(), caret);
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || gLyricAutoAlign == 0) return false;
        // The second press of a double click arrives as this event: it sets the caret too.
        const int caret = box->cursorForPosition(mouse->position().toPoint()).position();
        RowLyricBoxPressed(i, box->toPlainText().toStdU16String(), caret);
        if (RowLyricBoxDoubleClicked(i)) {
            // The box takes its new text now, so that the caret set below stays where it is: a
            // later sync would set the text after the caret and put the caret at the start.
            Sync();
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(std::min(caret, static_cast<int>(box->document()->characterCount()) - 1));
            box->setTextCursor(cursor);
        }
        return true;
    }
    return false;
}

// A left press on a row handle starts a row drag while the drag mode is on. A release that ends
// a drag (the pointer moved) drops the row over the page picture, anywhere else abandons it; a
// release that ended no drag opens the row-properties dialog of the handle's row.
bool Form1Window::RowHandleEvent(QObject* watched, QEvent* event) {
    const QVariant index = watched->property("rowHandle");
    if (!index.isValid()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        rowHandlePress_ = mouse->globalPosition().toPoint();
        RowHandlePressed(static_cast<size_t>(index.toInt()));
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const QPoint global = mouse->globalPosition().toPoint();
        const bool moved = (global - rowHandlePress_).manhattanLength() >= QApplication::startDragDistance();
        if (gRowDragStart[0] != 0 && moved) {
            const QPoint at = pic0_->mapFromGlobal(global);
            if (pic0_->rect().contains(at)) {
                OnPageDragDrop(at.x() * Tpp(), at.y() * Tpp());
            } else {
                gRowDragStart[0] = 0;
            }
            return false;
        }
        gRowDragStart[0] = 0;
        // The button takes its release first, so that it stands up while the dialog shows.
        auto* handle = qobject_cast<QPushButton*>(watched);
        if (handle != nullptr) handle->setDown(false);
        RowHandleReleased(static_cast<size_t>(index.toInt()));
        return true;
    }
    return false;
}

void Form1Window::OnTimer1() {
    if (!gTimer1Enabled) return;
    Timer1_Timer();
    // The 1 ms timer runs only while playback posts work for it.
    if (gFormsReady == 1 && !timer2_->isActive()) timer2_->start();
    if (gFormsReady != 1 && timer2_->isActive()) timer2_->stop();
}

void Form1Window::OnTimer2() { Timer2_Timer(); }

void Form1Window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    TakeSize();
    Form_Resize();
    // The window paints its new size before the loop waits: its controls stand in their new
    // places for that paint.
    Sync();
}

void Form1Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    TakeSize();
    Form_Resize();
    // The first paint of the shown window comes before the loop waits: it shows the model.
    Sync();
    if (OnShown) QTimer::singleShot(0, this, [] { if (Form1Window::OnShown) Form1Window::OnShown(); });
}

void Form1Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Form_Activate();
        pic0_->update();
    }
}

void Form1Window::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    Form_QueryUnload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
    if (OnClosed) OnClosed();
}

bool Form1Window::eventFilter(QObject* watched, QEvent* event) {
    if (RowHandleEvent(watched, event)) return true;
    if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) &&
        watched->property("toolbarIndex").isValid()) {
        Toolbar1_MouseMove(watched->property("toolbarIndex").toInt());
        return false;
    }
    if (LyricBoxEvent(watched, event)) return true;
    if (event->type() == QEvent::Wheel && gWheelHookInstalled) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        OnMouseWheel(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16));
        return true;
    }
    if (watched == panels_[5] && event->type() == QEvent::MouseButtonPress) {
        StatusBarPanelClick(u"TOTALPAGE");
        return true;
    }
    if ((watched == picture2_ || watched == text4_) && event->type() == QEvent::MouseMove) {
        Picture2_MouseMove();
        return false;
    }
    if (watched->objectName() == QStringLiteral("Text3")) {
        if (event->type() == QEvent::FocusIn) Text3_GotFocus();
        if (event->type() == QEvent::FocusOut) Text3_LostFocus();
    }
    if (watched == pic0_ && PageMouseEvent(event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

namespace {
int32_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return kLeftButton;
        case Qt::RightButton: return kRightButton;
        case Qt::MiddleButton: return kMiddleButton;
        default: return 0;
    }
}
int32_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    int32_t shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}
}  // namespace

// The page's mouse events, in page coordinates (twips times the zoom). A release that ends a
// drag begun on the page is its drop.
bool Form1Window::PageMouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const double x = mouse->position().x() * Tpp();
    const double y = mouse->position().y() * Tpp();
    const int32_t shift = ShiftCode(mouse->modifiers());
    switch (type) {
        case QEvent::MouseButtonPress:
            lastPress_ = mouse->position().toPoint();
            // A press on the input marker hides it, and enters or edits as anywhere on the page.
            if (marker_->isVisible() && marker_->geometry().contains(lastPress_)) {
                界面光标_MouseDown();
                markerPressedAway_ = true;
            }
            OnPageMouseDown(ButtonCode(mouse->button()), shift, x, y);
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton && (gNoteDragArmed == 1 || gRowDragStart[0] != 0)) {
                gLeftButtonDown = 0;
                OnPageDragDrop(x, y);
            } else {
                OnPageMouseUp(ButtonCode(mouse->button()), shift, x, y);
            }
            break;
        case QEvent::MouseButtonDblClick:
            OnPageDoubleClick();
            break;
        default: {
            // The marker hidden by a press shows again once the pointer has left it.
            if (markerPressedAway_ && !marker_->geometry().contains(mouse->position().toPoint())) {
                markerPressedAway_ = false;
                Form1.界面光标.Visible = true;
            }
            int32_t button = 0;
            if (mouse->buttons() & Qt::LeftButton) button |= kLeftButton;
            if (mouse->buttons() & Qt::RightButton) button |= kRightButton;
            Pic0_MouseMove(button, shift, static_cast<float>(x), static_cast<float>(y));
            break;
        }
    }
    return true;
}

void Form1Window::ShowPopup(const std::vector<bool>& visibleItems) {
    auto* menu = findChild<QMenu*>(QStringLiteral("tccd"));
    if (menu == nullptr) return;
    for (int i = 0; i < kPopupItemCount && i < static_cast<int>(visibleItems.size()); ++i) {
        const QString name = QString::fromLatin1(PopupItemName(static_cast<PopupItem>(i)));
        // The window keeps menu visibility by name; Sync shows it.
        SetMenuVisible(name.toStdU16String(), visibleItems[static_cast<size_t>(i)]);
        for (QAction* action : menu->actions())
            if (action->objectName() == name) action->setVisible(visibleItems[static_cast<size_t>(i)]);
    }
    // At the pressed point of the page, where the pointer is.
    menu->popup(pic0_->mapToGlobal(lastPress_));
}


// A key event for a widget of this window goes to the key routing once, with its entry code
// and shift mask. Keys the routing knows are kept from the widget, except in text boxes, which
// take their keys as typed (the routing itself ignores them while Text3 has the focus).
bool Form1Window::PreviewKey(QObject* watched, QKeyEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) return false;
    if (widget->window() != this) {
        // A key that went to another window (a dialog, a message box) ends the passage of every
        // key event routed here before it.
        lastKeyDown_ = {};
        lastKeyUp_ = {};
        return false;
    }
    const bool down = event->type() == QEvent::KeyPress;
    RoutedKey& last = down ? lastKeyDown_ : lastKeyUp_;
    (down ? lastKeyUp_ : lastKeyDown_) = {};
    if (last.Is(event)) return false;  // already routed for a child of this widget
    last = {event, event->timestamp()};
    const EntryKey key = EntryKeyOf(event->key(), event->modifiers());
    if (key.code == 0) return false;
    int32_t code = key.code, shift = key.shift;
    gRoutedKey = event;
    if (down) OnFormKeyDown(code, shift);
    else OnFormKeyUp(code, shift);
    gRoutedKey = nullptr;
    if (IsTextInput(widget)) return false;
    event->accept();
    return true;
}

Form1Window* MainForm() { return gForm; }

void Form1Window::SyncPromptLabel() {
    if (const QString caption = QString::fromStdU16String(Form1.PromptCaption); marker_->text() != caption)
        marker_->setText(caption);
    if (marker_->size() != marker_->sizeHint()) marker_->adjustSize();
    if (const QPoint at(Px(Form1.界面光标.Left), Px(Form1.界面光标.Top)); marker_->pos() != at) {
        marker_->move(at);
        // A marker hidden by a press on it shows again where the cursor went.
        if (markerPressedAway_) {
            markerPressedAway_ = false;
            Form1.界面光标.Visible = true;
        }
    }
    // Shown in key entry, and between the two clicks of an arc, whose prompt it carries.
    marker_->setVisible(Form1.界面光标.Visible && (gKeyEntryMode == 1 || gKeyboardPianoMode == 1 ||
                                                  gJianpuKeyInput == 1 || gTwoClickStep == 1));
}

Form1Window& CreateMainForm() {
    if (!gForm) new Form1Window();
    return *gForm;
}

void DestroyMainForm() { delete gForm; }

}  // namespace notarion
