/*
 * Puts the two percussion style models on screen as Qt dialogs and controls how long the style
 * window lives. Input goes one way and state the other: a click calls the model, and the dialog
 * then redraws from the model or closes if the model says it is closed. One style window is held
 * at file scope, so it can be hidden while the user edits a pattern in the score and come back
 * later with its library and selection intact.
 */
#include "keyboard/style_window_qt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "model/score_window.h"
#include "platform/qt_text.h"

namespace notarion {

namespace {

constexpr int kStyleTwipsPerPixel = 15;
// Integer division drops any remainder. The sizes used here divide evenly: 1515 twips give 101
// pixels and 345 give 23.
int StylePx(int twips) { return twips / kStyleTwipsPerPixel; }

// Owns the window between calls. It is empty when no window is loaded, and stays filled while a
// window is merely hidden.
std::unique_ptr<自动打击乐风格> gStyleWindow;

void SetText(QWidget* widget, const std::map<std::u16string, std::u16string>& texts, const char16_t* name) {
    auto it = texts.find(name);
    // A name without an entry leaves the widget's text alone, which is the case before the model's
    // captions have been loaded.
    if (it == texts.end()) return;
    if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(Q(it->second));
}

}  // namespace

自动打击乐风格::自动打击乐风格(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromUtf8("自动打击乐风格"));
    setWindowTitle(QString::fromUtf8("自动打击乐风格"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    // The object names double as caption keys: ShowModel looks each action up by its name, and the
    // connections below find their actions the same way.
    for (const char* name : {"drqsfgk", "drdjfgk", "zjddjyfg", "tjfg"}) {
        QAction* action = menu->addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
    }
    connect(menu->findChild<QAction*>("drdjfgk"), &QAction::triggered, this, [this] {
        model_.drdjfgk_Click();
        ShowModel();
    });
    connect(menu->findChild<QAction*>("zjddjyfg"), &QAction::triggered, this, [this] {
        // The model sets its hidden flag before the dialog hides. Hiding ends the running exec,
        // and the code after it reads the flag to decide whether the window survives.
        model_.zjddjyfg_Click();
        hide();
    });
    connect(menu->findChild<QAction*>("tjfg"), &QAction::triggered, this, [this] {
        // The options dialog works on this window's own model, so a pattern captured there is
        // stored here. It lives on the stack and is gone once exec returns.
        自动打击风格保存选项 options(model_, this);
        options.exec();
    });
    canvas_ = new QWidget(this);
    canvas_->setObjectName("canvas");
    layout->addWidget(canvas_);
    command3_ = new QPushButton(canvas_);
    command3_->setObjectName("Command3");
    command2_ = new QPushButton(canvas_);
    command2_->setObjectName("Command2");
    connect(command3_, &QPushButton::clicked, this, [this] { model_.Command3_Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] {
        model_.Command2_Click();
        if (model_.closed) accept();
    });
    ShowModel();
}

void 自动打击乐风格::ShowModel() {
    const auto& texts = model_.texts;
    if (auto it = texts.find(u"自动打击乐风格"); it != texts.end()) setWindowTitle(Q(it->second));
    for (QAction* action : findChildren<QAction*>()) {
        auto it = texts.find(action->objectName().toStdU16String());
        if (it != texts.end()) action->setText(Q(it->second));
    }
    SetText(command2_, texts, u"Command2");
    SetText(command3_, texts, u"Command3");
    // Widgets are added but never removed, matching the model's button list. The index is captured
    // by value, so each button keeps reporting its own style after later reloads.
    while (styleButtons_.size() < model_.buttons.size()) {
        const int index = static_cast<int>(styleButtons_.size());
        auto* b = new QPushButton(canvas_);
        b->setObjectName(QString("Command1_%1").arg(index));
        connect(b, &QPushButton::clicked, this, [this, index] { model_.Command1_Click(index); });
        styleButtons_.push_back(b);
    }
    int right = 0, bottom = 0;
    for (size_t i = 0; i < model_.buttons.size(); ++i) {
        const StyleButton& s = model_.buttons[i];
        QPushButton* b = styleButtons_[i];
        b->setGeometry(StylePx(s.left), StylePx(s.top), StylePx(1515), StylePx(345));
        if (!s.caption.empty()) b->setText(Q(s.caption));
        b->setVisible(s.visible);
        // Hidden buttons are left out of the extent, so a smaller library does not keep the width
        // of a larger one.
        if (s.visible) {
            right = std::max(right, StylePx(s.left + 1515));
            bottom = std::max(bottom, StylePx(s.top + 345));
        }
    }
    command3_->setGeometry(StylePx(model_.command3Left), StylePx(model_.command3Top), StylePx(1395), StylePx(405));
    command2_->setGeometry(StylePx(model_.command2Left), StylePx(model_.command2Top), StylePx(1365), StylePx(405));
    right = std::max({right, StylePx(model_.command3Left + 1395), StylePx(model_.command2Left + 1365)});
    bottom = std::max(bottom, StylePx(model_.command2Top + 405));
    // Adds a margin of 20 pixels. With up to three columns the command buttons set the size: 6225
    // twips give 415 + 20 = 435 pixels across, and 4605 give 307 + 20 = 327 down.
    canvas_->setFixedSize(right + StylePx(300), bottom + StylePx(300));
}

自动打击风格保存选项::自动打击风格保存选项(PercussionStyleWindowModel& styles, QWidget* parent)
    : QDialog(parent), model_(styles) {
    setObjectName(QString::fromUtf8("自动打击风格保存选项"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    // The list offers the common metres, but any other text can be typed and is saved as entered.
    combo1_->setEditable(true);
    for (const auto& metre : kStyleMetres) combo1_->addItem(Q(metre));
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    auto* append = new QPushButton(this);
    append->setObjectName("Command1");
    auto* save = new QPushButton(this);
    save->setObjectName(QString::fromUtf8("保存"));
    for (QWidget* w : {static_cast<QWidget*>(combo1_), static_cast<QWidget*>(text1_), static_cast<QWidget*>(append),
                       static_cast<QWidget*>(save)})
        layout->addWidget(w);
    // The model sees edits only through this copy, so it has to run before either save handler,
    // which reads name and metre from the model.
    auto take = [this] {
        model_.combo1 = combo1_->currentText().toStdU16String();
        model_.text1 = text1_->text().toStdU16String();
    };
    connect(append, &QPushButton::clicked, this, [this, take] {
        take();
        model_.Command1_Click();
        if (model_.closed) accept();
    });
    connect(save, &QPushButton::clicked, this, [this, take] {
        take();
        model_.保存_Click();
        if (model_.closed) accept();
    });
    // The model's defaults must be in place before ShowModel, which copies them into the two input
    // fields.
    model_.Form_Load();
    ShowModel();
}

void 自动打击风格保存选项::ShowModel() {
    const auto& texts = model_.texts;
    if (auto it = texts.find(u"自动打击风格保存选项"); it != texts.end()) setWindowTitle(Q(it->second));
    for (QPushButton* b : findChildren<QPushButton*>()) {
        auto it = texts.find(b->objectName().toStdU16String());
        if (it != texts.end()) b->setText(Q(it->second));
    }
    combo1_->setEditText(Q(model_.combo1));
    text1_->setText(Q(model_.text1));
}

// The pointer is borrowed: it becomes invalid when the window is unloaded or replaced by a new
// one.
自动打击乐风格* LoadedPercussionStyleWindow() { return gStyleWindow.get(); }

void UnloadPercussionStyleWindow() { gStyleWindow.reset(); }

void ShowPercussionStyleWindowModal(QWidget* parent, int32_t rowIndexOnPage) {
    // A fresh window is built unless one is waiting hidden. Assigning the new one destroys any
    // window still held.
    if (!gStyleWindow || !gStyleWindow->Model().hidden) {
        (void)parent;  // no parent: the window outlives the line dialog while it is hidden
        gStyleWindow = std::make_unique<自动打击乐风格>(nullptr);
        // The constructor does not load the model, so the library is read here, and ShowModel has
        // to follow for its styles to appear.
        gStyleWindow->Model().RowDialogRowIndex = rowIndexOnPage;
        gStyleWindow->Model().Form_Load();
        gStyleWindow->ShowModel();
    } else {
        // The flag must be cleared before exec; otherwise an ordinary close would look like hiding
        // and the window would stay loaded.
        gStyleWindow->Model().hidden = false;
        // The window may be reopened from another row, and the model works out its score line from
        // this index at each click.
        gStyleWindow->Model().RowDialogRowIndex = rowIndexOnPage;
    }
    gStyleWindow->setModal(true);
    // Blocks until the dialog is accepted, closed or hidden.
    gStyleWindow->exec();
    // Closed by the user or after applying: the window unloads; hidden to edit a style: it stays.
    if (!gStyleWindow->Model().hidden) gStyleWindow.reset();
}

}  // namespace notarion
