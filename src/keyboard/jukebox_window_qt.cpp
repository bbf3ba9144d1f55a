/*
 * Builds the jukebox window from Qt widgets and keeps it in step with the model behind Form2(). A
 * signal, timer tick, drop or key typically calls one model method, and Sync() then copies the
 * model's state back onto the widgets, so what is shown follows from the model and not from the
 * widgets. Mouse events of the children pass through eventFilter(), and pointer positions become
 * twips before the model sees them. syncing_ keeps the values that Sync() writes from coming back
 * as user input. Closing the window only hides it and stops its timers; gJukeboxWindow owns the
 * object until it is replaced or reset.
 */
#include "keyboard/jukebox_window_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <memory>

#include "keyboard/jukebox.h"
#include "platform/qt_text.h"

namespace notarion {

namespace {

// Positions are kept in twips, 15 to a pixel. Px() drops the remainder, so a round trip can lose a
// little: Px(2225) is 148, and Tw(148) is 2220.
constexpr int kTwipsPerPixel = 15;
int Px(int twips) { return twips / kTwipsPerPixel; }
int Tw(int pixels) { return pixels * kTwipsPerPixel; }

// Left edges of the five song columns, in twips. Button i stands in column i % 5 and row i / 5:
// button 7 is in column 2, row 1, at left 3135 and top 840 + 480 = 1320.
constexpr int kSongLefts[5] = {375, 1755, 3135, 4515, 5865};
constexpr char kSongMime[] = "application/x-notarion-jukebox-song";

std::unique_ptr<Form2Window> gJukeboxWindow;

// A widget that takes dropped songs.
template <typename Base>
class DropTarget : public Base {
public:
    using Base::Base;
    // Runs inside the QDrag::exec() call in eventFilter(), so before that code clears the model's
    // dragging flag.
    std::function<void()> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        // Qt delivers no drop to a widget that did not accept the drag, so this format test also
        // covers dropEvent(), which makes no test of its own.
        if (e->mimeData()->hasFormat(kSongMime)) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        e->acceptProposedAction();
        if (onDrop) onDrop();
    }
};

// Asks the reader for the size alone instead of loading the whole picture. A height of 200 pixels
// gives 3000 twips; a file that can't be read, or whose format doesn't tell its size, gives -1.
int32_t PictureHeightTwips(const std::u16string& file) {
    QImageReader reader(Q(file));
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) return -1;
    return Tw(size.height());
}

}  // namespace

// Draws both figures on a grid ten units high, so they scale with the height, while the width only
// moves their centres to 30% and 70%. A frame other than 0 counts as frame 1.
QPixmap DancingFigure(int frame, int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined content, so it must be cleared before the window behind can show
    // through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[2] = {QColor(230, 80, 60), QColor(60, 120, 230)};
    for (int who = 0; who < 2; ++who) {
        const double cx = width * (who == 0 ? 0.3 : 0.7);
        const double unit = height / 10.0;
        // The sign is opposite for the two figures and flips with the frame. In frame 0 the left
        // figure has swing 1: its left hand is up at 3.4 - 1.4 = 2.0 units and its right hand down
        // at 4.8, while the other figure mirrors this.
        const double swing = (frame == 0 ? 1 : -1) * (who == 0 ? 1 : -1);
        p.setPen(QPen(colours[who], unit * 0.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(colours[who]);
        p.drawEllipse(QPointF(cx, unit * 1.5), unit * 0.9, unit * 0.9);
        p.drawLine(QPointF(cx, unit * 2.6), QPointF(cx, unit * 6));
        p.drawLine(QPointF(cx, unit * 3.4), QPointF(cx - unit * 1.6, unit * (3.4 - 1.4 * swing)));
        p.drawLine(QPointF(cx, unit * 3.4), QPointF(cx + unit * 1.6, unit * (3.4 + 1.4 * swing)));
        p.drawLine(QPointF(cx, unit * 6), QPointF(cx - unit * (1.2 + 0.6 * swing), unit * 9.2));
        p.drawLine(QPointF(cx, unit * 6), QPointF(cx + unit * (1.2 - 0.6 * swing), unit * 9.2));
    }
    return pixmap;
}

void InstallJukeboxPictures() { JukeboxPictureHeight = &PictureHeightTwips; }

// The order matters: the widgets come first, then the loop that installs the filter on them, then
// Form_Load() and Sync(), which needs each widget to exist, and last the start of the timers. Qt's
// parent link owns the children, so the raw pointers in the members are not deleted by hand.
Form2Window::Form2Window() {
    setObjectName("Form2");
    // gJukeboxWindow owns the window. If Qt deleted it on closing, that pointer would dangle and
    // the object would be deleted twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(Px(7305), Px(6690));
    JukeboxModel& m = Form2();
    // Installed before Form_Load() below, so that a picture measured during the load already finds
    // the Qt reader.
    InstallJukeboxPictures();

    for (int box = 0; box < 2; ++box) {
        boxes_[box] = new QLabel(this);
        boxes_[box]->setObjectName(QString("Picture1_%1").arg(box));
        // Pictures keep their own pixel size from the top left corner, and the label only clips
        // them.
        boxes_[box]->setScaledContents(false);
        boxes_[box]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    picture2_ = new QLabel(this);
    picture2_->setObjectName("Picture2");
    picture2_->setGeometry(0, 0, 0, 0);
    for (int f = 0; f < 2; ++f) {
        auto* figure = new DropTarget<QLabel>(this);
        figure->setObjectName(QString("Image%1").arg(f + 1));
        figure->setAcceptDrops(true);
        figure->setPixmap(DancingFigure(f, Px(2400), Px(3600)));
        // Both figures fill the same rectangle. Sync() decides by the model's two visibility flags
        // which of them is seen.
        figure->setGeometry(Px(2450), Px(1500), Px(2400), Px(3600));
        figure->onDrop = [this] {
            Form2().DropOnFigures();
            Sync();
        };
        figures_[f] = figure;
    }
    for (int i = 0; i < kSongButtons; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("mnusounds_%1").arg(i));
        b->setGeometry(Px(kSongLefts[i % 5]), Px(840 + 480 * (i / 5)), Px(1095), Px(315));
        QFont small = b->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        b->setFont(small);
        connect(b, &QPushButton::clicked, this, [this, i] {
            Form2().SongClick(i);
            Sync();
        });
        b->installEventFilter(this);
        songs_[static_cast<size_t>(i)] = b;
    }
    auto* title = new DropTarget<QPushButton>(this);
    title->setObjectName("SSCommand4");
    title->setAcceptDrops(true);
    // Below the row of small buttons, which would otherwise cover its caption.
    title->setGeometry(Px(2565), Px(480), Px(2205), Px(345));
    title->onDrop = [this] {
        Form2().DropOnTitle();
        Sync();
    };
    title->installEventFilter(this);
    title_ = title;
    loop_ = new QPushButton(this);
    loop_->setObjectName("SSCommand5");
    loop_->setGeometry(Px(2225), Px(15), Px(450), Px(470));
    loop_->setCheckable(true);
    // Qt has already toggled the checkable button when this runs; Sync() then sets it from
    // loopLook, so the model has the last word.
    connect(loop_, &QPushButton::clicked, this, [this] {
        Form2().SSCommand5_Click();
        Sync();
    });
    auto* next = new QPushButton(QStringLiteral("▶▶"), this);
    next->setObjectName("SSCommand2");
    next->setGeometry(Px(2660), Px(15), Px(450), Px(465));
    connect(next, &QPushButton::clicked, this, [this] {
        Form2().SSCommand2_Click();
        Sync();
    });
    auto* nextSong = new QPushButton(QStringLiteral("▶|"), this);
    nextSong->setObjectName("SSCommand3");
    nextSong->setGeometry(Px(3090), Px(15), Px(450), Px(465));
    connect(nextSong, &QPushButton::clicked, this, [this] {
        Form2().SSCommand3_Click();
        Sync();
    });
    auto* exit = new QPushButton(this);
    exit->setObjectName("SSCommand1");
    exit->setGeometry(Px(3530), Px(15), Px(450), Px(465));
    // Goes through closeEvent(), so the timers stop and QueryUnload() runs just as with the
    // window's own close button.
    connect(exit, &QPushButton::clicked, this, [this] { close(); });

    drive1_ = new QComboBox(this);
    drive1_->setObjectName("Drive1");
    drive1_->setGeometry(0, Px(5460), Px(1590), Px(300));
    for (const auto& place : JukeboxPlaces()) drive1_->addItem(Q(place));
    // textActivated comes only from the user's choice, so the setCurrentIndex() call at the end of
    // this constructor doesn't reach Drive1_Change().
    connect(drive1_, &QComboBox::textActivated, this, [this](const QString& text) {
        Form2().Drive1_Change(text.toStdU16String());
        Sync();
    });
    dir1_ = new QListWidget(this);
    dir1_->setObjectName("Dir1");
    dir1_->setGeometry(0, Px(5775), Px(1590), Px(930));
    connect(dir1_, &QListWidget::itemClicked, this, [this] {
        Form2().Dir1_Click();
        Sync();
    });
    // The first click of the double-click has already run Dir1_Click(). cd() resolves the ".."
    // entry too, and when it fails the model keeps its folder.
    connect(dir1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        QDir dir(Q(Form2().dir1));
        if (!dir.cd(item->text())) return;
        Form2().SetDir1(dir.absolutePath().toStdU16String());
        Sync();
    });
    vscroll1_ = new QScrollBar(Qt::Vertical, this);
    vscroll1_->setObjectName("VScroll1");
    vscroll1_->setRange(0, kDiscCount - 1);
    vscroll1_->setGeometry(Px(6975), Px(5670), Px(315), Px(885));
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        // Sync() sets this scroll bar itself, which raises valueChanged at once. Without the test
        // the model would take its own value as a change, and Sync() would be entered again.
        if (syncing_) return;
        Form2().VScroll1_Change(v);
        Sync();
    });
    panel1_ = new QLabel(this);
    panel1_->setObjectName("SSPanel1");
    panel1_->setGeometry(Px(6285), Px(6330), Px(630), Px(255));
    panel1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1_->setAutoFillBackground(true);
    const QPoint speedPlaces[2] = {{Px(720), Px(120)}, {Px(6645), 0}};
    const char16_t* speedTexts[2] = {u"慢", u"快"};
    for (int i = 0; i < 2; ++i) {
        speed_[i] = new QLabel(Q(speedTexts[i]), this);
        speed_[i]->setObjectName(QString("Label1_%1").arg(i));
        speed_[i]->setGeometry(speedPlaces[i].x(), speedPlaces[i].y(), Px(630), Px(210));
        speed_[i]->installEventFilter(this);
    }
    // findChildren() also descends into the inner widgets of the list and the combo box, whose
    // moves would otherwise be missed. Widgets filtered earlier are not filtered twice, as Qt
    // keeps a single entry per filter object. A child added after this loop needs both calls made
    // for it.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setMouseTracking(true);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(500);
    connect(timer1_, &QTimer::timeout, this, [this] {
        Form2().Timer1_Timer();
        Sync();
    });
    timer2_ = new QTimer(this);
    timer2_->setObjectName("Timer2");
    timer2_->setInterval(56);
    connect(timer2_, &QTimer::timeout, this, [this] {
        // The timer ticks as long as the window is open; the model's flag decides whether a tick
        // moves the slides, so a running show needs no start or stop of the QTimer.
        if (!Form2().background.SlideTimerOn()) return;
        Form2().PicChange();
        Sync();
    });

    // The drive box can be matched only after this load. If no entry equals drive1, the box stays
    // at its present entry.
    m.Form_Load();
    for (int i = 0; i < drive1_->count(); ++i)
        if (drive1_->itemText(i).toStdU16String() == m.drive1) drive1_->setCurrentIndex(i);
    Sync();
    timer1_->start();
    timer2_->start();
}

Form2Window::~Form2Window() = default;

// Rebuilds the list for the model's folder. entryList() leaves out the dot entries, so ".." is
// added by hand and comes first; an unreadable folder shows only that entry and can still be left.
void Form2Window::FillDir1() {
    dir1_->clear();
    QDir dir(Q(Form2().dir1));
    dir1_->addItem(QStringLiteral(".."));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) dir1_->addItem(name);
}

// Copies the whole model state onto the widgets. It runs on timer ticks and pointer moves as well,
// so costly work, listing a folder or loading a picture, is done only when its source has changed.
// Code that changes the model must call it for the change to show at once.
void Form2Window::Sync() {
    syncing_ = true;
    JukeboxModel& m = Form2();
    setWindowTitle(Q(m.caption));
    // The object name is also the key into the model's texts, so both must be renamed together. A
    // button without an entry keeps its present text.
    for (const char* name : {"SSCommand1", "SSCommand4", "SSCommand5"}) {
        auto it = m.texts.find(QString::fromLatin1(name).toStdU16String());
        if (it != m.texts.end()) findChild<QPushButton*>(name)->setText(Q(it->second));
    }
    for (int i = 0; i < kSongButtons; ++i) {
        const SongButton& s = m.mnusounds[static_cast<size_t>(i)];
        QPushButton* b = songs_[static_cast<size_t>(i)];
        b->setText(Q(s.caption));
        QFont font = b->font();
        font.setUnderline(s.underlined);
        b->setFont(font);
        b->setVisible(!m.background.fullView);
    }
    loop_->setChecked(m.loopLook == 1);
    // The folder listed last is remembered in a dynamic property. Refilling on each call would
    // read the disk twice a second and lose the user's selection.
    if (dir1_->property("listed").toString() != Q(m.dir1)) {
        FillDir1();
        dir1_->setProperty("listed", Q(m.dir1));
    }
    drive1_->setVisible(m.chooserVisible);
    dir1_->setVisible(m.chooserVisible);
    vscroll1_->setVisible(m.discChooserVisible);
    panel1_->setVisible(m.discChooserVisible);
    vscroll1_->setValue(m.vscroll1);
    panel1_->setText(Q(m.panelText));
    for (QLabel* l : speed_) l->setVisible(m.speedLabelsVisible);
    const JukeboxBackground& bg = m.background;
    figures_[0]->setVisible(bg.figure1Visible && !bg.boxesVisible);
    figures_[1]->setVisible(bg.figure2Visible && !bg.boxesVisible);
    for (int box = 0; box < 2; ++box) {
        const SlideRecord& r = bg.picRecords[static_cast<size_t>(box)];
        QLabel* label = boxes_[static_cast<size_t>(box)];
        // The path decides about loading, so a picture replaced on disk under the same name is not
        // read again while its box keeps that path. An empty path clears the box.
        if (label->property("file").toString() != Q(r.file)) {
            label->setPixmap(r.file.empty() ? QPixmap() : QPixmap(Q(r.file)));
            label->setProperty("file", Q(r.file));
        }
        // The width is that of the window in pixels, not a model value, so the boxes must be laid
        // out again when the window grows. A zero or negative height still gives one pixel.
        label->setGeometry(Px(r.left), Px(r.top), width(), std::max(Px(r.height), 1));
        label->setVisible(bg.boxesVisible);
        // Both boxes go beneath the buttons. Box 1 is lowered last, so it also lies beneath box 0.
        label->lower();
    }
    title_->setVisible(!bg.fullView);
    picture2_->setVisible(!bg.fullView);
    // The "full" property records what was last applied, so the switch happens once per change and
    // not on each call.
    if (bg.fullView && !property("full").toBool()) {
        setProperty("full", true);
        // The constructor fixed the size, and the window can't grow until both limits are lifted.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (QScreen* s = screen()) setGeometry(s->availableGeometry());
        showMaximized();
        // The flag is cleared for the nested call, which sets it again itself. As "full" is
        // already true, that call passes over this branch and the nesting ends after one level.
        syncing_ = false;
        Sync();  // the slide boxes take the new width
        return;
    }
    if (!bg.fullView && property("full").toBool()) {
        setProperty("full", false);
        showNormal();
        setFixedSize(Px(7305), Px(6690));
        // Back from the full view: in the middle of the screen again, not at its corner.
        if (QScreen* s = screen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    syncing_ = false;
}

void Form2Window::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(25, 30, 70));
    g.setColorAt(1, QColor(120, 40, 110));
    p.fillRect(rect(), g);
}

// Returning true consumes the event before the child sees it; moves are only observed and pass on.
bool Form2Window::eventFilter(QObject* watched, QEvent* event) {
    JukeboxModel& m = Form2();
    if (event->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The position is relative to the child that got the move, while the model expects window
        // coordinates.
        PointerAt(w != nullptr && w != this ? w->mapTo(this, at) : at);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < kSongButtons; ++i) {
            // A left press goes on to the button and becomes a normal click. Other buttons are
            // taken here: the right one is reported as 2, the rest as 4, and the model answers
            // through its dragging flag whether a drag starts.
            if (watched != songs_[static_cast<size_t>(i)] || mouse->button() == Qt::LeftButton) continue;
            m.MouseDownOnSong(i, mouse->button() == Qt::RightButton ? 2 : 4);
            if (!m.dragging) return true;
            auto* drag = new QDrag(songs_[static_cast<size_t>(i)]);
            auto* data = new QMimeData;
            data->setData(kSongMime, QByteArray::number(i));
            drag->setMimeData(data);
            drag->setPixmap(DancingFigure(0, 32, 48));
            // Blocks in an event loop of its own until the drag ends, with the timers still
            // ticking. The flag is cleared afterwards whether the song was dropped or not. Qt
            // deletes the QDrag itself, and the QDrag owns its data.
            drag->exec(Qt::CopyAction);
            m.dragging = false;
            return true;
        }
        for (int i = 0; i < 2; ++i)
            if (watched == speed_[static_cast<size_t>(i)]) {
                m.background.Label1_Click(i);
                return true;
            }
    }
    // The release is consumed, so the title button raises no clicked signal and acts only through
    // TitleMouseUp().
    if (event->type() == QEvent::MouseButtonRelease && watched == title_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m.background.TitleMouseUp(mouse->button() == Qt::LeftButton ? 1 : 2);
        Sync();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The corner areas lie over the bare window, where no child takes the move: the window's own
// moves go to the model as the children's do. A move that a child passed up to the window was
// forwarded by the filter already.
void Form2Window::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (childAt(at) == nullptr) PointerAt(at);
    QWidget::mouseMoveEvent(event);
}

// The state before the move is kept so that hiding the last visible chooser still causes a Sync().
// When nothing was or is visible, a move costs no update.
void Form2Window::PointerAt(QPoint at) {
    JukeboxModel& m = Form2();
    const bool before = m.chooserVisible || m.discChooserVisible || m.speedLabelsVisible;
    m.MouseMove(Tw(at.x()), Tw(at.y()));
    if (before || m.chooserVisible || m.discChooserVisible || m.speedLabelsVisible) Sync();
}

void Form2Window::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the jukebox as its close button and its exit button do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // The model gets Qt's own key value here, not the classic code that KeyCodeOfEvent() returns.
    Form2().background.KeyDown(event->key());
    Sync();
}

// The timers stop first, so no tick reaches the model after QueryUnload(). Only the constructor
// starts them, which is why a closed window is replaced by a new one and not shown again.
void Form2Window::closeEvent(QCloseEvent* event) {
    timer1_->stop();
    timer2_->stop();
    Form2().QueryUnload();
    event->accept();
}

// Null before the first ShowJukeboxWindow() and after DestroyJukeboxWindow(). A pointer kept by a
// caller dangles once the window is shown anew.
Form2Window* JukeboxWindow() { return gJukeboxWindow.get(); }

void DestroyJukeboxWindow() { gJukeboxWindow.reset(); }

void ShowJukeboxWindow() {
    // The new window is fully built, Form_Load() included, before the assignment destroys the old
    // one.
    gJukeboxWindow = std::make_unique<Form2Window>();
    // The window opens in the middle of the screen's available area, not where the window
    // system would drop a window without a parent.
    if (QScreen* s = gJukeboxWindow->screen()) {
        // With an available area of 1920 by 1080 at the origin, the window of 487 by 446 pixels
        // gets its top left corner at (716, 317).
        QRect frame(QPoint(0, 0), gJukeboxWindow->size());
        frame.moveCenter(s->availableGeometry().center());
        gJukeboxWindow->move(frame.topLeft());
    }
    gJukeboxWindow->show();
    gJukeboxWindow->raise();
}

}  // namespace notarion
