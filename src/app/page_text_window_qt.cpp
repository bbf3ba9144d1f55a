/*
 * Lays a frameless text editor over the main window's page picture so that page text is edited in
 * place. The constructor runs the model's Form_Load, fills the widgets from the model and only
 * then connects the signals. After that, edits flow from the editor into the model, while the font
 * and move commands change the model first and ShowFont or PlaceText carries the result back.
 */
#include "app/page_text_window_qt.h"
#include "app/screen_fit_qt.h"

#include <algorithm>

#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/form1_qt.h"
#include "app/tool_commands.h"
#include "input/small_dialogs_qt.h"

namespace notarion {

namespace {

constexpr int kTwipsPerPixel = 15;
// The text dialog's height while it gives the page text its font.
constexpr int32_t kTextDialogHeight = 900;

// Integer division drops the remainder, so 100 twips give 6 pixels.
int Pixels(int32_t twips) { return twips / kTwipsPerPixel; }

}  // namespace

PageTextWindow::PageTextWindow(const PageTextWindowModel& opened, QWidget* parent)
    : QDialog(parent), model(opened) {
    setObjectName(QStringLiteral("全屏文本"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    auto* seziziti = menu->addAction(QString());
    seziziti->setObjectName(QStringLiteral("seziziti"));
    auto* sangyi = menu->addAction(QStringLiteral("上移"));
    sangyi->setObjectName(QStringLiteral("sangyi"));
    auto* xiayi = menu->addAction(QStringLiteral("下移"));
    xiayi->setObjectName(QStringLiteral("xiayi"));
    auto* tvcu = menu->addAction(QStringLiteral("退出"));
    tvcu->setObjectName(QStringLiteral("tvcu"));
    page_ = new QWidget(this);
    layout->addWidget(page_, 1);
    text4_ = new QPlainTextEdit(page_);
    text4_->setObjectName(QStringLiteral("Text4"));
    text4_->setFrameShape(QFrame::NoFrame);
    // The text starts at the box's corner, as the page draws it from the page's corner.
    text4_->document()->setDocumentMargin(0);

    model.Form_Load();
    setWindowTitle(QString::fromStdU16String(model.caption));
    seziziti->setText(QString::fromStdU16String(model.sezizitiCaption));
    text4_->setPlainText(QString::fromStdU16String(model.text));
    setWindowOpacity(kPageTextAlpha / 255.0);
    // The menu bar's height is added so that page_ keeps the full page height: 9000 twips make 600
    // pixels plus the bar. Without a positive width and height no size is set here.
    if (model.width > 0 && model.height > 0) resize(Pixels(model.width), Pixels(model.height) + menu->sizeHint().height());
    // The window keeps the page's size, even where the page is larger than the screen, and its
    // text area lies over the page picture, so the text stands where it will be printed.
    setProperty(kKeepsItsSizeProperty, true);
    QWidget* form = MainForm();
    QWidget* picture = form != nullptr ? form->findChild<QWidget*>(QStringLiteral("Pic0")) : nullptr;
    // Moved up by the menu bar's height so that page_, not the bar, starts at the picture's
    // corner. Without that picture the model's own position serves.
    if (picture != nullptr)
        setGeometry(QRect(picture->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()), size()));
    else
        move(Pixels(model.left), Pixels(model.top));
    ShowFont();

    // Connected after setPlainText, so filling the editor does not write back to the model. The
    // editor separates lines with \n alone, the model gets \r\n: "a\nb" is stored as "a\r\nb".
    connect(text4_, &QPlainTextEdit::textChanged, this,
            [this] { model.text = text4_->toPlainText().replace(QChar(u'\n'), QStringLiteral("\r\n")).toStdU16String(); });
    connect(seziziti, &QAction::triggered, this, [this] {
        model.seziziti_Click();
        ShowFont();
    });
    connect(sangyi, &QAction::triggered, this, [this] {
        model.sangyi_Click();
        PlaceText();
    });
    connect(xiayi, &QAction::triggered, this, [this] {
        model.xiayi_Click();
        PlaceText();
    });
    connect(tvcu, &QAction::triggered, this, [this] { close(); });
}

void PageTextWindow::ShowFont() {
    QFont font(QString::fromStdU16String(model.font.name));
    if (model.font.size > 0) font.setPointSizeF(model.font.size);
    font.setBold(model.font.bold);
    font.setItalic(model.font.italic);
    text4_->setFont(font);
}

void PageTextWindow::PlaceText() {
    // No layout manages the editor, so it is placed by hand. Only its top moves with textTop;
    // page_ clips what passes its edge.
    text4_->setGeometry(0, Pixels(model.textTop), page_->width(), page_->height());
}

void PageTextWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceText();
}

void PageTextWindow::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent rejects a visible dialog, which leads to done(), so one closing can run
    // Form_QueryUnload twice and it has to bear the repetition.
    model.Form_QueryUnload();
    QDialog::closeEvent(event);
}

void PageTextWindow::done(int result) {
    model.Form_QueryUnload();
    QDialog::done(result);
}

void InstallPageTextWindow() {
    ShowPageTextWindowModal = [] {
        PageTextWindowModel opening;
        opening.Open();
        PageTextWindow window(opening, MainForm());
        window.exec();
    };
    // Looks up the modal hook at each call, so a later replacement takes effect here too.
    ShowPageTextWindow = [] { ShowPageTextWindowModal(); };
    ShowTextDialogForPageText = [] {
        Form10 dialog(MainForm());
        dialog.resize(dialog.width(), std::max(dialog.height(), Pixels(kTextDialogHeight)));
        dialog.exec();
    };
}

}  // namespace notarion
