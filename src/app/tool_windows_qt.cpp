/*
 * Builds the split window around its model and plugs three dialogs and the save step into the
 * function pointers that the commands call. The widgets take their texts from the model and pass
 * scroll and click events back to it. InstallToolWindows has to run before the menu commands can
 * open these windows.
 */
#include "app/tool_windows_qt.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/tool_commands.h"
#include "layout/transform_dialogs_qt.h"
#include "platform/qt_text.h"

namespace notarion {

namespace {

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

}  // namespace

分解为小文件::分解为小文件(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("分解为小文件"));
    // Loaded first, because the captions and the scroll value below are read from the model.
    model_.Form_Load();
    setWindowTitle(Q(model_.caption));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Named(new QLabel(Q(model_.label1)), "Label1"), 0, 0);
    label2_ = Named(new QLabel(Q(model_.label2)), "Label2");
    grid->addWidget(label2_, 1, 0);
    auto* scroll = Named(new QScrollBar(Qt::Horizontal), "HScroll1");
    // The range goes before the value: a new scroll bar spans 0 to 99 and would cut a value of 100
    // to 99.
    scroll->setRange(1, 100);
    scroll->setValue(model_.hScroll1);
    scroll->setMinimumWidth(240);
    grid->addWidget(scroll, 2, 0);
    auto* command1 = Named(new QPushButton(Q(model_.command1)), "Command1");
    grid->addWidget(command1, 3, 0);
    connect(scroll, &QScrollBar::valueChanged, this, [this](int value) {
        model_.HScroll1_Change(value);
        label2_->setText(Q(model_.label2));
    });
    connect(command1, &QPushButton::clicked, this, [this] { model_.Command1_Click(); });
    CentreOnScreen(*this);
}

void InstallToolWindows() {
    ShowConversionWindow = [] {
        // Tags and parent are read at each opening, not at installation; exec blocks until the
        // dialog is closed.
        简线谱转换选项 dialog(gJpzhxpTag, gXpzhjpTag, MainForm());
        dialog.exec();
    };
    ShowVoiceCountWindow = [] {
        转换到任意声部 dialog(MainForm());
        dialog.exec();
    };
    ShowSplitWindow = [] {
        分解为小文件 dialog(MainForm());
        dialog.exec();
    };
    // Any result other than Saved is reported as false.
    SaveScoreBeforeSplit = [] { return SaveCommand() == SaveResult::Saved; };
}

}  // namespace notarion
