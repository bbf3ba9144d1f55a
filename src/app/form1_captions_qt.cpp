#include "app/form1_captions.h"
#include "platform/qt_text.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSize>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>
#include <vector>

#include "app/button_pictures_qt.h"
#include "app/language_switch.h"
#include "input/input_window.h"
#include "base/text.h"
#include "texts/captions_qt.h"
#include "texts/language.h"

namespace notarion {

namespace {


QString ObjectName(std::u16string_view name, int index) {
    QString text = Q(name);
    if (index >= 0) text += QLatin1Char('_') + QString::number(index);
    return text;
}

std::u16string_view ParentPos(std::u16string_view pos) {
    const size_t dot = pos.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : pos.substr(0, dot);
}

// The control of the window with this name, or a new one made by `make` when it has none.
template <typename Make>
QWidget* TakeOrMake(QMainWindow& form, const QString& name, Make make) {
    if (auto* found = form.findChild<QWidget*>(name)) return found;
    QWidget* made = make();
    made->setObjectName(name);
    return made;
}

// A control that the window's layout places: made hidden when the window has none yet.
template <typename T>
void TakeOrMakeHidden(QMainWindow& form, const QString& name, const QString& text) {
    TakeOrMake(form, name, [&] {
        auto* made = new T(text, &form);
        made->hide();
        return made;
    });
}

void BuildMenus(QMainWindow& form) {
    const std::span<const Form1MenuRow> rows = Form1MenuRows();
    std::set<std::u16string_view> parents;
    for (const Form1MenuRow& row : rows) parents.insert(ParentPos(row.pos));
    std::map<std::u16string_view, QMenu*> menus;
    QMenuBar* bar = form.menuBar();
    for (const Form1MenuRow& row : rows) {
        const QString caption = Q(Form1MenuCreatedCaption(row));
        const QString name = ObjectName(row.name, row.index);
        const std::u16string_view parentPos = ParentPos(row.pos);
        QMenu* parent = parentPos.empty() ? nullptr : menus.at(parentPos);
        if (parents.contains(row.pos)) {
            QMenu* menu = nullptr;
            if (parent) {
                menu = parent->addMenu(caption);
            } else if (row.pos == u"P") {
                menu = new QMenu(caption, &form);  // the page's pop-up menu, never in the bar
            } else {
                menu = bar->addMenu(caption);
            }
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);  // shown, hidden and enabled as an item
            menus[row.pos] = menu;
            continue;
        }
        QAction* action = nullptr;
        if (row.separator) {
            action = parent->addSeparator();  // drawn as a line: its caption "-" is not shown
        } else if (parent) {
            action = parent->addAction(caption);
        } else {
            action = bar->addAction(caption);
        }
        action->setObjectName(name);
    }
    // The entries after the eight menus; the window hides them when it loads. The language
    // menu holds the two switches of the script, which no caption table captions.
    bar->addAction(QStringLiteral("下载5000曲谱"))->setObjectName(QStringLiteral("xz5000"));
    bar->addAction(QStringLiteral("说明书下载"))->setObjectName(QStringLiteral("sominyujisu"));
    QMenu* language = bar->addMenu(QStringLiteral("LANGUAGE"));
    language->setObjectName(QStringLiteral("yyxz"));
    language->menuAction()->setObjectName(QStringLiteral("yyxz"));
    language->addAction(QStringLiteral("繁體中文"))->setObjectName(QStringLiteral("ftzw"));
    language->addAction(QStringLiteral("简体中文"))->setObjectName(QStringLiteral("jtzw"));
}

// Gives the menu items their shortcuts. Qt takes no shortcut of a hidden or disabled item, but it
// would take the shortcut of an item whose menu is hidden or disabled (the editing lock of
// playback and the piano keys disables the menus): there the item's shortcut is set aside until
// every menu above it is shown and enabled again.
void ApplyMenuShortcuts(QMainWindow& form) {
    for (const Form1MenuShortcut& row : Form1MenuShortcuts()) {
        const QString name = ObjectName(row.name, row.index);
        QAction* action = nullptr;
        for (QAction* candidate : form.findChildren<QAction*>(name)) {
            if (candidate->menu() == nullptr && !candidate->isSeparator()) action = candidate;
            if (action != nullptr) break;
        }
        if (action == nullptr) continue;
        const QKeySequence keys(Q(row.keys), QKeySequence::PortableText);
        std::vector<QAction*> menus;
        for (QObject* o = action->parent(); o != nullptr; o = o->parent())
            if (auto* menu = qobject_cast<QMenu*>(o)) menus.push_back(menu->menuAction());
        QPointer<QAction> guarded(action);
        auto update = [guarded, keys, menus] {
            if (!guarded) return;
            bool reachable = true;
            for (const QAction* menu : menus) reachable = reachable && menu->isVisible() && menu->isEnabled();
            const QKeySequence wanted = reachable ? keys : QKeySequence();
            if (guarded->shortcut() != wanted) guarded->setShortcut(wanted);
        };
        for (QAction* menu : menus) {
            QObject::connect(menu, &QAction::visibleChanged, action, update);
            QObject::connect(menu, &QAction::enabledChanged, action, update);
        }
        update();
    }
}

// The number the pictures know a tool bar by: its Toolbar1 index, kToolbar4, or -2 for the
// cursor and curve bars.
int PictureToolbar(const Form1Toolbar& spec) {
    if (spec.name == u"Toolbar1") return spec.index;
    if (spec.name == u"Toolbar4") return kToolbar4;
    return -2;
}

// The boxes that sit on the first two tool bars.
void AddToolbarControls(QMainWindow& form, QToolBar& bar, int index) {
    if (index == 0) {
        auto* zoom = TakeOrMake(form, QStringLiteral("Combo1"), [&] {
            auto* box = new QComboBox(&form);
            box->setEditable(true);
            box->setEditText(QStringLiteral("放缩"));
            return box;
        });
        bar.addWidget(zoom);
        auto* startLine = TakeOrMake(form, QStringLiteral("Text3"), [&] {
            auto* box = new QLineEdit(QStringLiteral("1"), &form);
            box->setMaxLength(4);
            box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
            return box;
        });
        bar.addWidget(startLine);
        bar.addWidget(TakeOrMake(form, QStringLiteral("Text2"),
                                         [&] { return new QLabel(QStringLiteral("1倍速"), &form); }));
    } else if (index == 1) {
        auto* speed = TakeOrMake(form, QStringLiteral("Slider1"), [&] {
            auto* slider = new QSlider(Qt::Horizontal, &form);
            slider->setRange(1, 20);
            slider->setMaximumWidth(120);
            return slider;
        });
        bar.addWidget(speed);
    }
}

// The tool bars' buttons as large as their pictures with a pixel of frame around, side by side
// without gaps: every button of the rows shown at start stands in a window 1024 pixels wide, and
// every button of the symbol columns beside the page in a window 768 pixels high. The drawing,
// the pressed look included, stays the application style's own.
class CompactToolbarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
            case PM_ToolBarItemSpacing:
            case PM_ToolBarItemMargin: return 0;
            case PM_ToolBarFrameWidth: return 1;
            default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        if (type == CT_ToolButton) return contents + QSize(2, 2);
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }
};

void BuildToolbars(QMainWindow& form) {
    std::map<std::pair<std::u16string, int>, QToolBar*> made;
    for (const Form1Toolbar& spec : Form1Toolbars()) {
        auto* bar = new QToolBar(&form);
        bar->setObjectName(ObjectName(spec.name, spec.index));
        bar->setWindowTitle(bar->objectName());
        bar->setMovable(false);
        bar->setIconSize(QSize(24, 22));
        for (const Form1ToolbarButton& button : spec.buttons) {
            auto* action = bar->addAction(QString());
            action->setObjectName(Q(button.key));
            // The action's text stays empty: a text would also serve as the tooltip of a
            // button that has none.
            action->setIcon(ButtonIcon(PictureOfButton(PictureToolbar(spec), button.key, button.tooltip, -1)));
            if (!button.tooltip.empty()) action->setToolTip(Q(button.tooltip));
        }
        AddToolbarControls(form, *bar, spec.name == u"Toolbar1" ? spec.index : -1);
        made[{spec.name, spec.index}] = bar;
        bar->setVisible(spec.visible);
    }
    // Three rows of editing tools at the top and a fourth of the small bars (melody tools, note
    // heads, durations), the symbol palettes in columns down the right edge, the cursor and curve
    // bars below the rows. Each bar has its row or column to itself where another beside it would
    // fold its buttons away.
    auto place = [&](Qt::ToolBarArea area, std::u16string_view name, int index) {
        form.addToolBar(area, made.at({std::u16string(name), index}));
    };
    place(Qt::TopToolBarArea, u"Toolbar1", 0);
    form.addToolBarBreak(Qt::TopToolBarArea);
    place(Qt::TopToolBarArea, u"Toolbar1", 1);
    form.addToolBarBreak(Qt::TopToolBarArea);
    place(Qt::TopToolBarArea, u"Toolbar1", 2);
    form.addToolBarBreak(Qt::TopToolBarArea);
    place(Qt::TopToolBarArea, u"Toolbar1", 31);
    place(Qt::TopToolBarArea, u"Toolbar4", -1);
    place(Qt::TopToolBarArea, u"Toolbar1", 30);
    form.addToolBarBreak(Qt::TopToolBarArea);
    place(Qt::TopToolBarArea, u"Toolbar2", -1);
    place(Qt::TopToolBarArea, u"Toolbar3", -1);
    // The palettes shown together (three at most) stand side by side, in their order from the
    // left: the first column placed stands at the window's edge.
    for (int index = 14; index >= 3; --index) {
        if (index < 14) form.addToolBarBreak(Qt::RightToolBarArea);
        place(Qt::RightToolBarArea, u"Toolbar1", index);
    }
    // Made after the bars, the style is destroyed after them with the window.
    auto* compact = new CompactToolbarStyle();
    compact->setParent(&form);
    for (const auto& [name, bar] : made) {
        bar->setStyle(compact);
        for (QToolButton* button : bar->findChildren<QToolButton*>()) button->setStyle(compact);
    }
}

void TakeOrMakeOtherControls(QMainWindow& form) {
    TakeOrMakeHidden<QPushButton>(form, QStringLiteral("Command3"), QStringLiteral("增行"));
    TakeOrMakeHidden<QPushButton>(form, QStringLiteral("Command2"), QStringLiteral("减行"));
    TakeOrMakeHidden<QLabel>(form, QStringLiteral("Label1"), QStringLiteral("信息窗口"));
    auto* status = qobject_cast<QStatusBar*>(TakeOrMake(form, QStringLiteral("StatusBar1"), [&] {
        auto* made = new QStatusBar(&form);
        form.setStatusBar(made);
        return made;
    }));
    const QString panelTexts[] = {QStringLiteral("系统信息：欢迎使用。"), QStringLiteral("乐曲速度"),
                                  QStringLiteral("乐曲节奏"), QStringLiteral("声部数目"),
                                  QStringLiteral("第 1   页"), QStringLiteral("共 16  页")};
    for (int panel = 1; status && panel <= 6; ++panel) {
        const QString name = QStringLiteral("Panel%1").arg(panel);
        if (status->findChild<QWidget*>(name)) continue;
        auto* label = new QLabel(panelTexts[panel - 1], status);
        label->setObjectName(name);
        status->addWidget(label, panel == 1 ? 1 : 0);
    }
    auto* tabs = qobject_cast<QTabBar*>(TakeOrMake(form, QStringLiteral("TabStrip1"), [&] {
        auto* made = new QTabBar(&form);
        made->hide();
        return made;
    }));
    const QString tabTexts[] = {QStringLiteral("打印乐曲"), QStringLiteral("屏幕设置"), QStringLiteral("排版效果")};
    for (int tab = tabs ? tabs->count() : 3; tab < 3; ++tab) tabs->addTab(tabTexts[tab]);
}

// The note-head bar's first button has no key for the caption table to find it by: its
// tooltip follows the script here.
void CaptionKeylessButton(QMainWindow& form, int language) {
    auto* heads = form.findChild<QToolBar*>(QStringLiteral("Toolbar4"));
    if (heads == nullptr) return;
    for (QAction* action : heads->actions()) {
        if (!action->objectName().isEmpty() || action->isSeparator()) continue;
        action->setToolTip(Q(KeylessButtonTooltip(language)));
        return;
    }
}

// The window the language switch captions.
QPointer<QMainWindow>& CaptionedForm() {
    static QPointer<QMainWindow> form;
    return form;
}

void CaptionForm(int language) {
    QMainWindow* form = CaptionedForm().data();
    if (!form) return;
    QtCaptionResolver resolver(form);
    const CaptionResult result = SetForm1Texts(language, resolver);
    if (!result.ok) qWarning("Main window caption target missing: %s", ToUtf8(result.failedTarget).c_str());
    CaptionKeylessButton(*form, language);
}

void CaptionSimplified() { CaptionForm(0); }
void CaptionTraditional() { CaptionForm(1); }

}  // namespace

CaptionResult BuildForm1MenusAndToolbars(QMainWindow& form) {
    form.setObjectName(QStringLiteral("Form1"));
    BuildMenus(form);
    ApplyMenuShortcuts(form);
    BuildToolbars(form);
    TakeOrMakeOtherControls(form);
    CaptionedForm() = &form;
    SetForm1TextsSimplified = &CaptionSimplified;
    SetForm1TextsTraditional = &CaptionTraditional;
    QtCaptionResolver resolver(&form);
    const CaptionResult result = SetForm1Texts(gLanguage, resolver);
    CaptionKeylessButton(form, gLanguage);
    return result;
}

}  // namespace notarion
