#include "input/bezier_dialog_qt.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "arcs/bezier_geometry.h"
#include "platform/window_fit_qt.h"
#include "texts/language.h"

namespace notarion {

namespace {

// Colours of the picture: the curve dark grey, the end squares red, the control squares and
// their handle lines green.
const QColor kCurveColour(0x80, 0x80, 0x80);
const QColor kEndColour(0xFF, 0x00, 0x00);
const QColor kControlColour(0x00, 0xFF, 0x00);

// How long, and how often, the dialog watches for the frame the window manager puts around it.
constexpr int kFramePollMs = 10;
constexpr int kFrameWaitMs = 1000;

struct Caption {
    const char* name;
    const char* simplified;
    const char* traditional;
};
constexpr Caption kCaptions[] = {
    {"贝赛尔", "曲线调整", "曲線調整"},
    {"gbck", "关闭窗口", "關閉窗口"},
    {"qxxs", "曲线向上", "曲線向上"},
    {"qxxx", "曲线向下", "曲線向下"},
};

QString CaptionOf(const char* name) {
    for (const Caption& c : kCaptions)
        if (std::string_view(c.name) == name)
            return QString::fromUtf8(gLanguage == 0 ? c.simplified : c.traditional);
    return {};
}

}  // namespace

// The picture Out: paints the model's curve and squares and forwards the mouse.
class BezierOut : public QWidget {
public:
    BezierOut(贝赛尔* dialog, BezierDialogModel& model) : QWidget(dialog), dialog_(dialog), model_(model) {
        setObjectName("Out");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        Resize();
    }
    void Resize() {
        const BezierDialogGeometry& g = model_.geometry();
        setFixedSize(BezierPictureWidth(g), BezierPictureHeight(g));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const BezierDialogGeometry& g = model_.geometry();
        QPainter painter(this);
        auto pt = [&](size_t i) { return QPointF(g.points[i].x, g.points[i].y); };
        QPainterPath curve(pt(0));
        curve.cubicTo(pt(1), pt(2), pt(3));
        painter.setPen(QPen(kCurveColour, 1));
        painter.drawPath(curve);
        painter.setPen(QPen(kControlColour, 1, Qt::DotLine));
        painter.drawLine(pt(1), pt(0));
        painter.drawLine(pt(2), pt(3));
        for (size_t i = 0; i < 4; ++i) {
            const QColor colour = (i == 0 || i == 3) ? kEndColour : kControlColour;
            const HandleSquare& s = g.squares[i];
            painter.fillRect(QRect(s.left, s.top, s.right - s.left + 1, s.bottom - s.top + 1), colour);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) model_.LeftPress(e->pos().x(), e->pos().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        model_.MouseMove(e->pos().x(), e->pos().y());
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) model_.RightRelease();
        else model_.LeftRelease(e->pos().x(), e->pos().y());
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { dialog_->accept(); }

private:
    贝赛尔* dialog_;
    BezierDialogModel& model_;
};

贝赛尔::贝赛尔(BezierDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("贝赛尔");
    setModal(true);
    setWindowOpacity(kBezierDialogAlpha / 255.0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menu_ = new QMenuBar(this);
    layout->setMenuBar(menu_);
    auto addCommand = [this](const char* name, auto handler) {
        QAction* a = menu_->addAction(CaptionOf(name));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
    };
    addCommand("gbck", [this] { accept(); });
    addCommand("qxxs", [this] { model_.CurveUp(); out_->update(); });
    addCommand("qxxx", [this] { model_.CurveDown(); out_->update(); });
    out_ = new BezierOut(this, model_);
    layout->addWidget(out_);
    设置多语言();
}

QWidget* 贝赛尔::Out() { return out_; }

void 贝赛尔::设置多语言() {
    setWindowTitle(CaptionOf("贝赛尔"));
    for (QAction* a : menu_->actions()) a->setText(CaptionOf(a->objectName().toUtf8().constData()));
}

void 贝赛尔::done(int result) {
    // Every way out (menu, double click, close box) returns the shape shown.
    model_.Close();
    QDialog::done(result);
}

void QtArcEntryView::SetPromptLabel(std::u16string_view caption) {
    if (prompt != nullptr) prompt(caption);
}

void QtArcEntryView::ShowBezierDialog(BezierDialogModel& dialog) {
    贝赛尔 window(dialog, page != nullptr ? page->window() : nullptr);
    if (page != nullptr) {
        const BezierDialogGeometry& g = dialog.geometry();
        const QPoint inPicture(g.marginX, g.marginY);  // where the arc's first end stands in Out
        const QPoint arcStart = page->mapToGlobal(QPoint(g.x1, g.y1));
        const QScreen* screen = page->screen() != nullptr ? page->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
        // The window stands with the arc's first end under the same point of its picture. Over an
        // arc near an edge of the screen that place lies partly off it: the window and its frame
        // are then moved in, so that all of it, its menu and its close box can be reached.
        auto place = [&window, inPicture, arcStart, area] {
            const QPoint over = window.pos() + arcStart - window.Out()->mapToGlobal(inPicture);
            const QRect frame(over, window.frameGeometry().size());
            window.move(area.isValid() ? FitInside(frame, area).topLeft() : over);
        };
        window.adjustSize();
        window.show();
        place();
        // A window manager frames the window only after it shows: the place is taken again each
        // time the frame's size changes during the first second, so that the title bar the frame
        // adds lands on the screen as well. A move by the user meanwhile stays as it is.
        auto* framing = new QTimer(&window);
        framing->setInterval(kFramePollMs);
        auto placedFrame = std::make_shared<QSize>(window.frameGeometry().size());
        auto polls = std::make_shared<int>(0);
        QObject::connect(framing, &QTimer::timeout, &window, [&window, framing, place, placedFrame, polls] {
            if (window.frameGeometry().size() != *placedFrame) {
                place();
                *placedFrame = window.frameGeometry().size();
            }
            if (++*polls * kFramePollMs >= kFrameWaitMs) framing->stop();
        });
        framing->start();
    }
    window.exec();
}

}  // namespace notarion
