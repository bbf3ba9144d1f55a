/*
 * Builds the Qt windows of printing: the start-page dialog, the part output dialog, the preview
 * window and the printer dialog. The widgets hold little logic; they hand their input to models
 * and show what the models answer. In the preview, the model draws on pic1_, ShowPicture lays the
 * background under that drawing and puts it on a label, and LayOut then sizes the window and its
 * scroll bars to the page. Export, copy and universal print don't use the zoomed preview but a
 * fresh picture at the page's own size. Ordinary printing runs through PrintPages, which calls
 * back into QtPrintJobWindow for its dialogs.
 */
#include "render/print_windows_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "layout/page_clipboard_qt.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/msgbox.h"
#include "platform/qt_text.h"
#include "platform/screen.h"
#include "render/picture_export_qt.h"
#include "render/render_device.h"
#include "texts/captions_qt.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The constructors call this once their controls exist and carry their object names, which are the
// control names used in the caption table.
void ApplyTexts(QWidget& window, std::span<const CaptionEntry> table) {
    QtCaptionResolver resolver(&window);
    (void)ApplyWindowTexts(table, resolver);
}

}  // namespace

// ---- 指定页码 ----

StartPageDialog::StartPageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("指定页码"));
    setWindowTitle(QStringLiteral("打印前设置"));
    auto* label = new QLabel(QStringLiteral("指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项。"
                                            "打印出来的页码=此处指定页码+打印会话框选定页码(按确定键进入选择)+1。"),
                             this);
    label->setObjectName("Label1");
    label->setWordWrap(true);
    text1_ = new QLineEdit(QString::fromStdU16String(model.text1), this);
    text1_->setObjectName("Text1");
    QPushButton* ok = Button(this, "OKButton", QStringLiteral("确定"));
    QPushButton* cancel = Button(this, "CancelButton", QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(text1_);
    layout->addLayout(buttons);
    ApplyTexts(*this, StartPageDialogCaptions());
    // The model follows each edit, and OK hands it the final text once more before the dialog
    // closes.
    connect(text1_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model.Text1_Change(text.toStdU16String()); });
    connect(ok, &QPushButton::clicked, this, [this] {
        model.OKButton_Click(text1_->text().toStdU16String());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        model.CancelButton_Click();
        reject();
    });
}

// ---- 分谱输出 ----

PartOutputDialog::PartOutputDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("分谱输出"));
    auto* grid = new QGridLayout;
    for (int v = 0; v < kPartOutputBoxes; ++v) {
        checks_[v] = new QCheckBox(this);
        checks_[v]->setObjectName(QStringLiteral("Check1_%1").arg(v));
        // The boxes fill columns of eight from the top: box 10 stands in row 2 of column 1, both
        // counted from 0.
        grid->addWidget(checks_[v], v % 8, v / 8);
    }
    QPushButton* apply = Button(this, "Command1", QStringLiteral("生效"));
    QPushButton* remove = Button(this, "Command2", QStringLiteral("生效后点此彻底删未选声部"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(apply);
    layout->addWidget(remove);
    model.Form_Load();
    ShowModel();
    connect(apply, &QPushButton::clicked, this, [this] {
        // The model works on its own ticks, so those on screen are copied into it before either
        // command runs.
        TakeTicks();
        model.Command1_Click();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        TakeTicks();
        model.Command2_Click(
            [](const std::u16string& name) {
                // With an error_code, a path that can't be examined counts as absent instead of
                // throwing.
                std::error_code error;
                return std::filesystem::exists(QString::fromStdU16String(name).toStdString(), error);
            },
            [] { return static_cast<int32_t>(QRandomGenerator::global()->bounded(100)); });
        // The command may change the model's caption, ticks and enabled boxes, so the widgets are
        // filled from it again.
        ShowModel();
    });
}

void PartOutputDialog::ShowModel() {
    setWindowTitle(QString::fromStdU16String(model.caption));
    for (int v = 0; v < kPartOutputBoxes; ++v) {
        // Boxes are indexed from 0 but labelled from 1.
        checks_[v]->setText(QString::fromStdU16String(model.checkCaption) + QStringLiteral(" %1").arg(v + 1));
        checks_[v]->setChecked(model.Check1[v].ticked);
        checks_[v]->setEnabled(model.Check1[v].enabled);
    }
}

void PartOutputDialog::TakeTicks() {
    for (int v = 0; v < kPartOutputBoxes; ++v) model.Check1[v].ticked = checks_[v]->isChecked();
}

// ---- printshow ----

PrintPreviewWindow::PrintPreviewWindow(QWidget* parent) : QWidget(parent), pic1_(1, 1, 15.0) {
    setObjectName(QStringLiteral("printshow"));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    combo1_->setEditable(true);
    for (const std::u16string& item : PrintPreviewModel::ZoomItems())
        combo1_->addItem(QString::fromStdU16String(item));
    auto* row = new QHBoxLayout;
    row->addWidget(combo1_);
    QPushButton* buttons[] = {Button(this, "Command9", QStringLiteral("上页")),
                              Button(this, "Command8", QStringLiteral("下页")),
                              Button(this, "Command5", QStringLiteral("打印")),
                              Button(this, "Command4", QStringLiteral("万能打印")),
                              Button(this, "Command6", QStringLiteral("复制图片")),
                              Button(this, "Command2", QStringLiteral("输出图片")),
                              Button(this, "Command3", QStringLiteral("设置")),
                              Button(this, "Command1", QStringLiteral("返回"))};
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch();
    row->setContentsMargins(4, 4, 4, 4);
    // The page picture lies on the window itself, moved by the two scroll bars; the button row
    // and the bars stay above it.
    pic1Label_ = new QLabel(this);
    pic1Label_->setObjectName("pic1");
    buttonRow_ = new QWidget(this);
    buttonRow_->setObjectName("ButtonRow");
    buttonRow_->setAutoFillBackground(true);
    buttonRow_->setLayout(row);
    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName("HScroll1");
    vscroll1_ = new QScrollBar(Qt::Vertical, this);
    vscroll1_->setObjectName("VScroll1");
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    // LayoutPrintPreviewWindow keeps the width it is given unless the page is wider, so the design
    // width has to be in place before the first LayOut.
    geometry_.width = kDesignWidth;
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this] { PlacePicture(); });
    connect(vscroll1_, &QScrollBar::valueChanged, this, [this] { PlacePicture(); });
    // The model draws through this pointer without owning the device, so it must be set before the
    // first render.
    model.pic1 = &pic1_;
    model.Form_Load();
    ApplyTexts(*this, PrintPreviewCaptions());

    // textActivated comes from the user's choice alone, so SetZoomText can change the box without
    // starting another render. LayOut comes last because the new zoom changes the paper size from
    // which it computes the scroll ranges.
    connect(combo1_, &QComboBox::textActivated, this, [this](const QString& text) {
        model.Combo1_Click(text.toStdU16String());
        if (onZoomText) onZoomText(text.toStdU16String());
        ShowPicture();
        LayOut();
    });
    connect(buttons[0], &QPushButton::clicked, this, [this] {
        model.Command9_Click();
        ShowPicture();
        LayOut();
    });
    connect(buttons[1], &QPushButton::clicked, this, [this] {
        model.Command8_Click();
        ShowPicture();
        LayOut();
    });
    connect(buttons[2], &QPushButton::clicked, this, [this] {
        if (!PrinterAvailable()) {
            ShowMessage(gMsgNoPrinter, {}, MsgIcon::Critical);
            return;
        }
        // Any value but 0 makes PrintPages set up a transparent printer background. It goes back
        // to 0 afterwards, as the preview draws on a picture.
        gTargetIsPrinter = -1;
        gPrintMode = kPrintModePrinter;
        PrintPages();
        gTargetIsPrinter = 0;
    });
    connect(buttons[3], &QPushButton::clicked, this, [this] { UniversalPrint(); });
    connect(buttons[4], &QPushButton::clicked, this, [this] { CopyPictureToClipboard(OwnSizePicture()); });
    connect(buttons[5], &QPushButton::clicked, this,
            [this] { ExportPreviewPicture(OwnSizePicture(), PrintPreviewModel::PreviewPage()); });
    connect(buttons[6], &QPushButton::clicked, this, [this] {
        if (onSettings) onSettings();
    });
    connect(buttons[7], &QPushButton::clicked, this, [this] { close(); });
}

// The first LayOut runs while the window is hidden and so counts no frame; the one after show()
// can take the frame off the inside.
void PrintPreviewWindow::RenderAndShow() {
    model.Render();
    ShowPicture();
    LayOut();
    show();
    // The frame the window manager puts round the window is known once it shows: the whole
    // window, frame included, is as high as the screen.
    LayOut();
    // Some window managers add the frame later than show() returns, so it is measured once more
    // after 200 ms. With this window as the timer's context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(200, this, [this] {
        if (isVisible() && FrameMargins() != laidOutFrame_) LayOut();
    });
}

// Turns twips into screen pixels, assuming 15 twips a pixel while the screen's value isn't set:
// 500 twips become 33 pixels.
int PrintPreviewWindow::Px(int32_t twips) const {
    const double tpp = gScreenTwipsPerPixel > 0 ? static_cast<double>(gScreenTwipsPerPixel) : 15.0;
    return static_cast<int>(std::lround(twips / tpp));
}

// Computes the layout in twips, then places everything in pixels. It reads the zoomed paper size,
// so it has to run after each change of zoom. Calling it again is harmless to the scroll positions
// as long as they lie within the new ranges.
void PrintPreviewWindow::LayOut() {
    const double tpp = gScreenTwipsPerPixel > 0 ? static_cast<double>(gScreenTwipsPerPixel) : 15.0;
    QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    // The screen less its panels, as every window of the program keeps inside it; a window made
    // wider than a small screen is as wide as the screen.
    const QRect area = shownOn != nullptr ? shownOn->availableGeometry() : QRect(0, 0, 1024, 768);
    const auto screenWidth = static_cast<int32_t>(std::lround(area.width() * tpp));
    const auto screenHeight = static_cast<int32_t>(std::lround(area.height() * tpp));
    // The width kept from an earlier layout may be more than the present screen offers, for
    // instance after a move to a smaller one.
    geometry_.width = std::min(geometry_.width, screenWidth);
    geometry_ = LayoutPrintPreviewWindow(geometry_, screenWidth, screenHeight);
    const PreviewWindowGeometry& g = geometry_;
    // The window's size is its outer size; the frame's share goes off the inside.
    const QMargins frame = FrameMargins();
    // The frame is noted before setGeometry, so that event() compares later changes with the frame
    // this layout allowed for.
    laidOutFrame_ = frame;
    // setGeometry can deliver move and resize events at once; the flag stops event() from starting
    // a second layout inside this one.
    layingOut_ = true;
    setGeometry(QRect(area.left() + Px(g.left) + frame.left(), area.top() + Px(g.top) + frame.top(),
                      Px(g.width) - frame.left() - frame.right(), Px(g.height) - frame.top() - frame.bottom()));
    buttonRow_->setGeometry(0, 0, Px(g.vScrollLeft), Px(500));
    vscroll1_->setGeometry(Px(g.vScrollLeft), 0, vscroll1_->sizeHint().width(), Px(g.vScrollHeight));
    // One scroll step is 20 twips. For a page 16000 high in a window 12000 high the maximum is
    // (16000 - 12000 + 1500) / 20 = 275. There the page's top lies at 500 - 5500 = -5000 and its
    // bottom at 11000, just above the horizontal bar at 11300.
    vscroll1_->setRange(0, g.vScrollMax);
    vscroll1_->setPageStep(g.vScrollLargeChange);
    hscroll1_->setGeometry(0, Px(g.hScrollTop), Px(g.hScrollWidth), hscroll1_->sizeHint().height());
    hscroll1_->setRange(0, g.hScrollMax);
    hscroll1_->setPageStep(g.hScrollLargeChange);
    // Needed even though the bars' signals place the picture too: they are silent when the new
    // range leaves the value as it was.
    PlacePicture();
    buttonRow_->raise();
    hscroll1_->raise();
    vscroll1_->raise();
    layingOut_ = false;
}

// The widths of the frame on the four sides, zero while the window is hidden. QRect's right and
// bottom lie one pixel short of the true edge, but that cancels out in the differences.
QMargins PrintPreviewWindow::FrameMargins() const {
    if (!isVisible()) return {};
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// Catches a frame that appears or changes after the layout. Moving or resizing with the same frame
// doesn't lay out again, and since LayOut records the frame it used, the events it causes don't
// repeat it endlessly.
bool PrintPreviewWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        !layingOut_ && isVisible() && FrameMargins() != laidOutFrame_)
        LayOut();
    return handled;
}

// Escape alone does what the return button does; other keys, and Escape with a modifier, go on to
// QWidget.
void PrintPreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// At value 0 the page starts 500 twips down, right under the button row. A vertical value of 10
// moves it up by 200 twips, to 300.
void PrintPreviewWindow::PlacePicture() {
    pic1Label_->move(Px(-20 * hscroll1_->value()), Px(500 - 20 * vscroll1_->value()));
}

void PrintPreviewWindow::SetZoomText(std::u16string_view text) {
    combo1_->setEditText(QString::fromStdU16String(std::u16string(text)));
}

// Hides the window and returns it to page 0 without drawing, so the old picture stays on the label
// until the next render. The zoom is left alone.
void PrintPreviewWindow::Unload() {
    hide();
    model.Form_Load();
    // As a window loaded anew: its design width, the page at the top left.
    geometry_ = PreviewWindowGeometry{};
    geometry_.width = kDesignWidth;
    hscroll1_->setValue(0);
    vscroll1_->setValue(0);
}

// Brings the picture up to date without showing the window; while it is hidden, LayOut counts no
// frame.
void PrintPreviewWindow::RenderOnly() {
    model.Render();
    ShowPicture();
    LayOut();
}

// The background file is read again only when its name differs from the last one loaded. After a
// failed read backgroundPath_ keeps the old name, so the next call tries the new file again.
void PrintPreviewWindow::ShowPicture() {
    // The background picture lies behind the page: it shows where the page is white. A file that
    // cannot be read keeps the picture of the last render; no name, no picture.
    if (gBackgroundPicture.empty()) {
        background_ = QImage();
        backgroundPath_.clear();
    } else if (gBackgroundPicture != backgroundPath_) {
        QImage picture(QtPathOfText(gBackgroundPicture));
        if (!picture.isNull()) {
            background_ = std::move(picture);
            backgroundPath_ = gBackgroundPicture;
        }
    }
    shown_ = WithBackground(pic1_.Picture());
    pic1Label_->setPixmap(QPixmap::fromImage(shown_));
    pic1Label_->resize(shown_.size());
}

QImage PrintPreviewWindow::WithBackground(const QImage& picture) const {
    // A painter can't draw on an indexed image, and the conversion also leaves the caller's
    // picture unchanged.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    if (!background_.isNull()) {
        QPainter painter(&out);
        // Multiplying leaves the background's own colour where the page is white (255) and keeps
        // black (0) black, so notes stay readable over it. The background is drawn unscaled from
        // the top-left corner.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(0, 0, background_);
    }
    return out;
}

// The device starts as one pixel because PrintPages resizes it to the paper in picture mode. It
// has the same twips per pixel as pic1_, which UniversalPrint relies on when it scales the result.
QImage PrintPreviewWindow::OwnSizePicture() {
    QtImageDevice picture(1, 1, pic1_.TwipsPerPixelX());
    model.RenderAtOwnSize(picture);
    return WithBackground(picture.Picture());
}

// Prints the shown preview page as one image, not through the page loop's printer mode; a page
// range picked in the dialog isn't read. The printer is declared before the painter so that it
// outlives it on every way out.
void PrintPreviewWindow::UniversalPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(gMsgNoPrinter, {}, MsgIcon::Critical);
        return;
    }
    // The page at its own size, whatever the zoom the preview shows it at, from the printer
    // page's top-left corner.
    const QImage page = OwnSizePicture();
    // There are 1440 twips to the inch. At 600 dots an inch and 15 twips a pixel, each pixel
    // covers 6.25 dots, so a page 800 pixels wide prints 5000 dots wide.
    const double dotsPerPixel = printer.resolution() / 1440.0 * pic1_.TwipsPerPixelX();
    painter.drawImage(QRectF(0, 0, page.width() * dotsPerPixel, page.height() * dotsPerPixel), page);
    // The print job is completed when the painter ends, so a failure can still show up here.
    if (!painter.end()) ShowMessage(gMsgPrintCancelled, {}, MsgIcon::Critical);
}

// ---- printer dialog ----

void QtPrintJobWindow::ShowStartPageDialog() {
    StartPageDialog dialog(QApplication::activeWindow());
    // The dialog's result isn't used: PrintPages goes on to the printer dialog after OK and Cancel
    // alike, and the buttons have already told the model the choice.
    dialog.exec();
}

// Releases the last run's device, then asks for a printer. The new device belongs to this object,
// and the pointer returned is valid until the next call or the end of this object. After a cancel
// printer_ stays empty.
OutputDevice* QtPrintJobWindow::ChoosePrinter(PrintRange& range) {
    printer_.reset();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setMinMax(range.minPage, range.maxPage);
    dialog.setFromTo(range.fromPage, range.toPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // Unless the user picks a page range, `range` keeps the pages that were offered, which
    // PrintPages sets to the whole score.
    if (printer->printRange() == QPrinter::PageRange) {
        range.fromPage = printer->fromPage();
        range.toPage = printer->toPage();
    }
    // Moving the pointer leaves the QPrinter where it is, so the dialog, which still refers to it,
    // can be destroyed afterwards.
    printer_ = std::make_unique<QtPrinterDevice>(std::move(printer));
    return printer_.get();
}

void QtPrintJobWindow::SetPrinterLandscape(bool landscape) {
    // Without a chosen printer there is nothing to turn. PrintPages calls this before it draws the
    // first page.
    if (printer_) printer_->SetLandscape(landscape);
}

}  // namespace notarion
