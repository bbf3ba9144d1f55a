/*
 * Builds a small fixed set of menus and three tool bars, connecting no commands: each entry gets
 * an object name, and the window's code finds entries by it to run, tick or disable them, so a
 * renamed entry loses its command.
 */
#include "app/form1_menus_qt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace notarion {

namespace {
QAction* Item(QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}
QMenu* TopMenu(QMainWindow& window, const char* name, const QString& caption) {
    QMenu* menu = window.menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The menu's own entry in the bar is a separate action; it needs the name too, since lookups
    // by name go through actions.
    menu->menuAction()->setObjectName(name);
    return menu;
}
}  // namespace

void BuildForm1MenusAndToolbars(QMainWindow& window) {
    QMenu* m1 = TopMenu(window, "m1", QStringLiteral("創作"));
    Item(m1, "opennew", QStringLiteral("開始新曲"));
    QMenu* recent = m1->addMenu(QStringLiteral("最近曲目"));
    recent->setObjectName("ZJQM");
    // The digit ending each name is the index into the recent files: KSLQM_3 shows and opens entry
    // 3, so one digit must suffice.
    for (int i = 0; i < 5; ++i)
        Item(recent, qPrintable(QStringLiteral("KSLQM_%1").arg(i)), QStringLiteral("空白"));
    Item(m1, "m12", QStringLiteral("調入舊曲"));
    Item(m1, "m14", QStringLiteral("保存文件"));
    m1->addSeparator();
    Item(m1, "m16", QStringLiteral("退出系統"));
    QMenu* m3 = TopMenu(window, "m3", QStringLiteral("顯示"));
    Item(m3, "m32", QStringLiteral("改變背景主題"));
    QMenu* options = TopMenu(window, "M5", QStringLiteral("選項"));
    Item(options, "aqbh", QStringLiteral("安全保護"), true);
    Item(options, "ymqh", QStringLiteral("頁面切換"), true);
    QMenu* language = TopMenu(window, "yyxz", QStringLiteral("LANGUAGE"));
    Item(language, "jtzw", QStringLiteral("简体中文"));
    Item(language, "ftzw", QStringLiteral("繁體中文"));
    QMenu* help = TopMenu(window, "bbsm1", QStringLiteral("幫助"));
    Item(help, "bbsm2", QStringLiteral("關於"));

    for (int k = 0; k < 3; ++k) {
        QToolBar* bar = window.addToolBar(QStringLiteral("Toolbar1_%1").arg(k));
        // Button clicks are routed by this prefix, and the digits after it are read as the bar's
        // number.
        bar->setObjectName(QStringLiteral("Toolbar1_%1").arg(k));
        bar->setMovable(false);
        if (k == 0) {
            for (const char* key : {"a1", "a2", "a3", "a5"}) {
                QAction* a = bar->addAction(QString::fromLatin1(key));
                a->setObjectName(key);
            }
        }
        // Starts a new row, so the next bar stands below this one.
        window.addToolBarBreak();
    }
}

}  // namespace notarion
