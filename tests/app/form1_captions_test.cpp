/*
 * Builds the main window's menus and tool bars into a bare QMainWindow, reads the captions back
 * from the live widgets and compares them with the caption tables and with texts written out here.
 * The fixture puts the script number into gLanguage, 0 for simplified and 1 for traditional,
 * before it builds; a later switch sets gLanguage first and then calls ApplyForm1Texts, which
 * takes no argument. Widgets are found by object name, so the names given by the builder matter as
 * much as the captions. Tests of the row tables alone need neither a window nor the fixture.
 */
#include "app/form1_captions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <map>
#include <memory>
#include <set>

#include "app/language_switch.h"
#include "base/text.h"
#include "texts/captions_qt.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

using P = CaptionProperty;

// The length is passed along because a string view need not end in a zero. The result is a copy,
// so it may outlive the view.
QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// Members of a control array get their index as a suffix: "crsc1" with 9 gives "crsc1_9". A
// negative index means no array and leaves the name as it is, while 0 still gives "_0".
QString ObjectName(std::u16string_view name, int index) {
    QString text = Q(name);
    if (index >= 0) text += QLatin1Char('_') + QString::number(index);
    return text;
}

// Searches only the widget's own action list, because a key is not unique in the window: "a1" is
// on both Toolbar1_0 and Toolbar4. The widget must not be null; an unknown key gives nullptr.
QAction* ActionOf(QWidget* bar, const QString& key) {
    for (QAction* action : bar->actions()) {
        if (action->objectName() == key) return action;
    }
    return nullptr;
}

// What the target of an entry shows for the entry's property, read back from the widgets.
std::optional<QString> Shown(QMainWindow& form, const CaptionEntry& entry) {
    // An entry without a control name stands for the window itself.
    if (entry.control.empty()) return form.windowTitle();
    QObject* control = form.findChild<QObject*>(ObjectName(entry.control, entry.index));
    if (!control) return std::nullopt;
    const bool tooltip = entry.property == P::ToolTipText;
    if (auto* tabs = qobject_cast<QTabBar*>(control)) {
        // Tab items are numbered from one in the table, Qt's tabs from zero: item "1" reads tab 0.
        const int tab = Q(entry.item).toInt() - 1;
        return tooltip ? tabs->tabToolTip(tab) : tabs->tabText(tab);
    }
    QObject* target = control;
    if (!entry.item.empty()) {
        auto* widget = qobject_cast<QWidget*>(control);
        // The key is tried first as an action of this widget and then as the name of a child
        // object. A control that is no widget goes straight to the child search.
        target = widget ? ActionOf(widget, Q(entry.item)) : nullptr;
        if (!target) target = control->findChild<QObject*>(Q(entry.item));
        if (!target) return std::nullopt;
    }
    // Actions are dealt with before the tooltip line below, which casts the target to a widget and
    // uses the result at once. What gets past this block with a tooltip entry therefore has to be
    // a widget.
    if (auto* action = qobject_cast<QAction*>(target)) {
        if (action->isSeparator() && !tooltip) return QStringLiteral("-");  // a separator is its line
        return tooltip ? action->toolTip() : action->text();
    }
    if (tooltip) return qobject_cast<QWidget*>(target)->toolTip();
    if (auto* menu = qobject_cast<QMenu*>(target)) return menu->title();
    if (auto* label = qobject_cast<QLabel*>(target)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(target)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(target)) return combo->currentText();
    // An empty optional covers both a target that was not found and one of a kind with no text to
    // read. It differs from an empty string, which is a valid caption.
    return std::nullopt;
}

// gLanguage and gAppTitle are globals shared by the whole test program, so each test saves them
// and puts them back. TearDown also runs after a failed ASSERT, which keeps one failure from
// changing the language for the tests that follow.
class Form1CaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLanguage = gLanguage;
        savedTitle = gAppTitle;
        // A title of the test's own shows that the window title is taken from gAppTitle and not
        // from a fixed text.
        gAppTitle = u"简谱编辑 测试";
    }
    void TearDown() override {
        form.reset();
        gLanguage = savedLanguage;
        gAppTitle = savedTitle;
    }
    // The language has to be set before the builder runs, since it captions the new window in that
    // script. A second call replaces the window, so references and widget pointers from the first
    // one are no longer valid. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    QMainWindow& Build(int language) {
        gLanguage = language;
        form = std::make_unique<QMainWindow>();
        const CaptionResult result = BuildForm1MenusAndToolbars(*form);
        EXPECT_TRUE(result.ok) << ToUtf8(result.failedTarget);
        return *form;
    }
    // Every entry of the table shows its text of `language`, and none shows the other script's.
    void ExpectScript(int language) {
        // An ASSERT in this loop leaves only this helper; the calling test carries on with its
        // next line.
        for (const CaptionEntry& entry : Form1CaptionTable()) {
            const auto& want = language == 0 ? entry.simplified : entry.traditional;
            const auto& other = language == 0 ? entry.traditional : entry.simplified;
            ASSERT_TRUE(want) << ToUtf8(CaptionTargetName(entry));
            const std::optional<QString> shown = Shown(*form, entry);
            ASSERT_TRUE(shown) << ToUtf8(CaptionTargetName(entry));
            EXPECT_EQ(*shown, Q(*want)) << ToUtf8(CaptionTargetName(entry));
            // Texts equal in both scripts, such as "UNDO-撤消", are left out, as they would fail the
            // inequality although they are right. For the others, a failure here tells a leftover
            // of the other script from a text that is wrong in some other way.
            if (other && *other != *want) {
                EXPECT_NE(*shown, Q(*other)) << ToUtf8(CaptionTargetName(entry));
            }
        }
        EXPECT_EQ(form->windowTitle(), Q(gAppTitle));
    }

    std::unique_ptr<QMainWindow> form;
    int32_t savedLanguage = 1;
    std::u16string savedTitle;
};

TEST_F(Form1CaptionsTest, EveryEntryResolvesAndShowsItsTextInEitherScript) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Build(language);
        ExpectScript(language);
    }
}

TEST_F(Form1CaptionsTest, SwitchToSimplifiedAndBackLeavesNoTextOfTheOtherScript) {
    Build(1);
    // A recent-file item that shows a path reads "空白" again after the switch.
    form->findChild<QAction*>("KSLQM_0")->setText("/home/user/歌曲.mjp");
    // ApplyForm1Texts has no parameter for the script, so the global must change first; in the
    // other order the window would be captioned in the old script again.
    gLanguage = 0;
    ApplyForm1Texts();  // the step of the language switch that captions the main window
    ExpectScript(0);
    gLanguage = 1;
    ApplyForm1Texts();
    ExpectScript(1);
}

// The first loop requires that an entry has texts for both scripts or for neither. An entry with
// only one would keep that text after a switch to the other script. The second loop checks where
// the simplified text comes from when a menu row has only a traditional one: it must be the
// caption the item was created with.
TEST_F(Form1CaptionsTest, AnEntryOnlyTraditionalSetsReturnsToItsCreatedTextInSimplified) {
    for (const CaptionEntry& entry : Form1CaptionTable()) {
        EXPECT_EQ(entry.simplified.has_value(), entry.traditional.has_value()) << ToUtf8(CaptionTargetName(entry));
    }
    for (const Form1MenuRow& row : Form1MenuRows()) {
        if (row.traditional && !row.simplified) {
            // begin and end come from separate calls, so the table function must hand out the same
            // sequence each time. The match is by name without the index, which for an array finds
            // its first entry.
            const auto it = std::find_if(Form1CaptionTable().begin(), Form1CaptionTable().end(),
                                         [&](const CaptionEntry& e) { return e.control == row.name; });
            ASSERT_NE(it, Form1CaptionTable().end());
            EXPECT_EQ(*it->simplified, Form1MenuCreatedCaption(row)) << ToUtf8(row.name);
        }
    }
}

// Where in the window a spot check looks: a menu item or control, or a tool-bar button's tooltip.
struct SpotCheck {
    const char* object;  // objectName; for a button the tool bar's
    const char* key;     // the button's key, or nullptr
    const char16_t* simplified;
    const char16_t* traditional;
};

// Reads by names written in the checks and not through caption entries, so it does not depend on
// the table being right. A missing object yields a marker text, which turns up in the failure
// message as an ordinary mismatch.
QString SpotText(QMainWindow& form, const SpotCheck& check) {
    QObject* object = form.findChild<QObject*>(QString::fromUtf8(check.object));
    if (!object) return QStringLiteral("<missing>");
    if (check.key) {
        QAction* action = ActionOf(qobject_cast<QWidget*>(object), QString::fromUtf8(check.key));
        return action ? action->toolTip() : QStringLiteral("<missing>");
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) return menu->title();
    if (auto* action = qobject_cast<QAction*>(object)) return action->text();
    if (auto* label = qobject_cast<QLabel*>(object)) return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->currentText();
    return QStringLiteral("<no text>");
}

// The expected texts are spelled out here so that a wrong text in the caption table is noticed;
// comparing the window with the table alone would let it pass. A row with a key reads a button's
// tooltip: "Toolbar1_0" with "a2" is the tooltip of action "a2" on that bar.
const SpotCheck kSpotChecks[] = {
    // Blanks inside and at the end of a text.
    {"SPLX", nullptr, u"水平连线 ", u"水平連線 "},
    {"BMSZ", nullptr, u"页 面 设 置", u"頁 面 設 置"},
    {"cgsr", nullptr, u"综合输入法 - 键盘 + 鼠标点 + 滑动", u"綜合輸入法 - 鍵盤 + 滑鼠點 + 滑動"},
    {"Panel5", nullptr, u"第 1   页", u"第 1   頁"},
    {"Panel6", nullptr, u"共 16  页", u"共 16  頁"},
    {"Toolbar1_0", "a2", u"调出文件 ", u"調出文件 "},
    // Texts identical in both scripts.
    {"ZJQM", nullptr, u"最近曲目", u"最近曲目"},
    {"KSLQM_4", nullptr, u"空白", u"空白"},
    {"Toolbar1_2", "a69", u"UNDO-撤消", u"UNDO-撤消"},
    // Items the two scripts word differently.
    {"m1", nullptr, u"开心创作", u"創作"},
    {"CCYF", nullptr, u"纯粹音符(不显示辅助虚线)", u"不顯示輔助虛線"},
    {"GZFY", nullptr, u"跟踪发音", u"跟隨發音"},
    {"ZXDT", nullptr, u"最新动态", u"最新動態"},
    {"Toolbar1_0", "a6", u"平滑演奏乐曲", u"跟隨試聽開關"},
    // The traditional tooltip of "a-14" stops short, without its closing parenthesis.
    {"Toolbar1_31", "a-14", u"下旋律(用于一行写多个旋律,如果点了上旋律记号,需要点两下,新手请不要用它来输入普通音符。)",
     u"下旋律(用於一行寫多個旋律,如果點了上旋律記號,需要點兩下"},
    // A button captioned in place of its created tooltip, in both scripts.
    {"Toolbar1_1", "a47", u"fa", u"fa"},
    {"Toolbar1_2", "a89", u"重什记号", u"重什記號"},
    // Items neither script sets keep the texts they were made with.
    {"ffgesj", nullptr, u"风格三", u"风格三"},
    {"guitar", nullptr, u"调入guitar", u"调入guitar"},
    {"crsc1_0", nullptr, u"1", u"1"},
    {"crsc1_9", nullptr, u"10", u"10"},
    {"sezisfbulidu", nullptr, u"设置声部力度节拍音色等", u"设置声部力度节拍音色等"},
    {"Toolbar1_1", "a44", u"duo-点两次切换鼠标滑动(灰色)和点击输入(白色)", u"duo-点两次切换鼠标滑动(灰色)和点击输入(白色)"},
    {"Toolbar1_1", "a61", u"切换符号库", u"切换符号库"},
    // Buttons with no command or no words of their own name themselves in each script.
    {"Toolbar1_0", "a25", u"尾声记号(Coda)", u"尾聲記號(Coda)"},
    {"Toolbar1_31", "a-17", u"备用按钮1(无功能)", u"備用按鈕1(無功能)"},
    // Items only the traditional script sets: the simplified one gives back their created texts.
    {"luyin", nullptr, u"录音输出", u"錄音輸出"},
    {"qssr", nullptr, u"缺省输入", u"即時輸入"},
    {"fg1", nullptr, u"风格一", u"式樣一"},
    {"Text2", nullptr, u"1倍速", u"1倍速"},
    {"Combo1", nullptr, u"放缩", u"放縮"},
    {"Toolbar4", "a8", u"鼓符头", u"鼓符頭"},
    {"Toolbar1_0", "a14", u"没有高低音点", u"沒有高低音點"},
};

TEST_F(Form1CaptionsTest, SpotChecksAfterEachSwitch) {
    Build(1);
    // The window starts in traditional, so the passes go to simplified, to traditional and to
    // simplified again. Both directions are covered, and the last pass shows that texts changed by
    // the traditional pass come back.
    for (int language : {0, 1, 0}) {
        gLanguage = language;
        ApplyForm1Texts();
        for (const SpotCheck& check : kSpotChecks) {
            const char16_t* want = language == 0 ? check.simplified : check.traditional;
            EXPECT_EQ(SpotText(*form, check), QString::fromUtf16(want))
                << check.object << " " << (check.key ? check.key : "") << " script " << language;
        }
    }
}

// Every shortcut sits on a command item of the menu bar (never on a menu or the pop-up menu), no
// key serves two items, every key holds Ctrl (the keyboard entry reads the keys without it), and
// the built window's item carries it, so its menu shows it.
TEST_F(Form1CaptionsTest, MenuShortcutsSitOnTheirItemsAndAllHoldCtrl) {
    QMainWindow& w = Build(0);
    std::set<QString> keys;
    for (const Form1MenuShortcut& row : Form1MenuShortcuts()) {
        const QString name = ObjectName(row.name, row.index);
        SCOPED_TRACE(name.toStdString());
        auto* action = w.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->menu(), nullptr);
        // The portable format reads key names the same way on every platform and in every locale.
        const QKeySequence sequence(QString::fromStdU16String(std::u16string(row.keys)), QKeySequence::PortableText);
        // One key combination only, not a series pressed one after another. This also has to hold
        // before element 0 is read below.
        ASSERT_EQ(sequence.count(), 1);
        EXPECT_TRUE(sequence[0].keyboardModifiers() & Qt::ControlModifier);
        EXPECT_EQ(action->shortcut(), sequence);
        // The set holds the normalized portable text, so two spellings of the same combination in
        // the table still collide.
        EXPECT_TRUE(keys.insert(sequence.toString(QKeySequence::PortableText)).second) << "a key given twice";
        bool inPopup = false;
        // Climbs the whole parent chain up to the window, so an item deep in a submenu of "tccd"
        // is caught as well as a direct one.
        for (QObject* o = action->parent(); o != nullptr; o = o->parent()) inPopup |= o->objectName() == "tccd";
        EXPECT_FALSE(inPopup);
    }
    EXPECT_EQ(w.findChild<QAction*>("undofh")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(w.findChild<QAction*>(QString::fromUtf8("简谱专用输入CD"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7));
    // A hidden menu sets the shortcuts of its items aside until it shows again.
    QAction* menu = w.findChild<QMenu*>("Crsc")->menuAction();
    // While the menu is hidden its items report an empty shortcut. An empty result from shortcut()
    // therefore does not prove that the table gives the item no key.
    menu->setVisible(false);
    EXPECT_TRUE(w.findChild<QAction*>("crsc1_0")->shortcut().isEmpty());
    EXPECT_TRUE(w.findChild<QAction*>("yihh")->shortcut().isEmpty());
    menu->setVisible(true);
    EXPECT_EQ(w.findChild<QAction*>("crsc1_0")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
}

TEST_F(Form1CaptionsTest, SeparatorsStaySeparatorsAndThePopUpMenuStaysOutOfTheBar) {
    QMainWindow& w = Build(1);
    for (const char* name : {"ycpgfs", "uvntx3", "pal", "aoe", "ageofempire"}) {
        auto* action = w.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(action->isSeparator()) << name;
    }
    EXPECT_TRUE(w.findChild<QAction*>("ycpgfs")->text().isEmpty());  // a line, no titled section
    auto* popup = w.findChild<QMenu*>("tccd");
    ASSERT_NE(popup, nullptr);
    // The pop-up menu belongs to the window and can be found by name, but its action must not be
    // among those of the menu bar.
    EXPECT_FALSE(w.menuBar()->actions().contains(popup->menuAction()));
    // This title is in simplified script although the window was built in traditional.
    EXPECT_EQ(popup->title(), QString("弹出菜单"));
}

// The name a menu or menu item carries in the tree.
QString NameInTree(QAction* action) { return action->menu() ? action->menu()->objectName() : action->objectName(); }

TEST_F(Form1CaptionsTest, MenuTreeFollowsThePlacesOfItsItems) {
    QMainWindow& w = Build(0);
    // Expected children of each menu, in order, from the places in the table.
    std::map<std::u16string, QStringList> children;
    for (const Form1MenuRow& row : Form1MenuRows()) {
        // The parent's place is all before the last dot: "2.3.1" lies under "2.3", and "2" has the
        // empty parent, which stands for the bar. Only the row "P" itself is left out, as the
        // pop-up menu is not on the bar; rows such as "P.1" are still collected under "P".
        const size_t dot = row.pos.rfind(u'.');
        const std::u16string parent(dot == std::u16string_view::npos ? u"" : row.pos.substr(0, dot));
        if (row.pos != u"P") children[parent] << ObjectName(row.name, row.index);
    }
    for (const Form1MenuRow& row : Form1MenuRows()) {
        auto it = children.find(std::u16string(row.pos));
        // Rows whose place has no children are plain items and have no menu to compare. An empty
        // place is skipped because it would match the list kept for the bar.
        if (it == children.end() || row.pos.empty()) continue;
        auto* menu = w.findChild<QMenu*>(ObjectName(row.name, row.index));
        ASSERT_NE(menu, nullptr) << ToUtf8(row.name);
        QStringList shown;
        for (QAction* action : menu->actions()) shown << NameInTree(action);
        // Comparing whole lists catches a wrong order and surplus items, not just missing ones.
        EXPECT_EQ(shown, it->second) << ToUtf8(row.name);
    }
    QStringList bar;
    for (QAction* action : w.menuBar()->actions()) bar << NameInTree(action);
    EXPECT_EQ(bar, QStringList({"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "cengxinjiemian", "AXBZ", "xz5000",
                                "sominyujisu", "yyxz"}));
    // The table has eight top-level places, while the bar above shows eleven names, so three of
    // those do not come from top-level rows.
    EXPECT_EQ(children[u""].size(), 8);
}

// Requires an order in which a parent's row precedes its children and siblings count up from one
// without gaps. After "3.1" and "3.2", a row "3.4" fails, since the counter for "3" has reached 3.
TEST(Form1MenuRows, PlacesNumberTheItemsUnderEachMenuFromOne) {
    std::map<std::u16string, int> lastChild;  // by parent place
    std::set<std::u16string> places;
    std::u16string previous;
    for (const Form1MenuRow& row : Form1MenuRows()) {
        const std::u16string pos(row.pos);
        // Members after the first have to follow it directly. They skip the numbering below, so an
        // array uses up one number under its parent however many members it has.
        if (row.index > 0) {  // a further member of an array shares the place of the first
            EXPECT_EQ(pos, previous) << ToUtf8(row.name);
            continue;
        }
        const size_t dot = pos.rfind(u'.');
        const std::u16string parent = dot == std::u16string::npos ? u"" : pos.substr(0, dot);
        const std::u16string last = dot == std::u16string::npos ? pos : pos.substr(dot + 1);
        if (!parent.empty()) {
            EXPECT_TRUE(places.contains(parent)) << ToUtf8(pos);
        }
        if (pos != u"P") {
            // The map starts a new parent at 0, so its first child must be 1. "P" is excluded
            // because it is not a number; its children are counted like any others.
            EXPECT_EQ(std::stoi(ToUtf8(last)), ++lastChild[parent]) << ToUtf8(pos);
        }
        EXPECT_TRUE(places.insert(pos).second) << ToUtf8(pos);
        previous = pos;
    }
}

TEST_F(Form1CaptionsTest, EveryToolCodeHasItsButtonOnItsToolbar) {
    QMainWindow& w = Build(1);
    // A failed ASSERT here returns from the lambda only, so the loop goes on and reports the other
    // missing bars too.
    auto expectKey = [&](const QString& bar, const QString& key) {
        auto* toolbar = w.findChild<QToolBar*>(bar);
        ASSERT_NE(toolbar, nullptr) << bar.toStdString();
        EXPECT_NE(ActionOf(toolbar, key), nullptr) << bar.toStdString() << " " << key.toStdString();
    };
    // Codes from 101 on are spread over bars of twenty: 101 to 120 give index 3, 121 gives 4, and
    // 340 gives 3 + 239 / 20 = 14. Codes -9 to 0 are on bar 30 and -19 to -10 on bar 31, so code
    // -14 is looked up as "a-14" on "Toolbar1_31".
    for (int code = -19; code <= 340; ++code) {
        int index = 0;
        if (code >= 101) index = 3 + (code - 101) / 20;
        else if (code >= 64) index = 2;
        else if (code >= 33) index = 1;
        else if (code >= 1) index = 0;
        else if (code >= -9) index = 30;
        else index = 31;
        expectKey(QString("Toolbar1_%1").arg(index), QString("a%1").arg(code));
    }
    expectKey("Toolbar1_2", "akong");
    QStringList heads;
    for (QAction* action : w.findChild<QToolBar*>("Toolbar4")->actions()) heads << action->objectName();
    // The bar begins with an action that has no object name, hence the empty string before "a0".
    EXPECT_EQ(heads, QStringList({"", "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}));
    QStringList cursor;
    for (QAction* action : w.findChild<QToolBar*>("Toolbar2")->actions()) cursor << action->objectName();
    EXPECT_EQ(cursor, QStringList({"暂停", "回头", "向后", "大回头", "大向后", "上一行", "下一行", "打开节拍器",
                                   "停止节拍器", "输入音符间距方式"}));
}

TEST_F(Form1CaptionsTest, ToolbarsShownAtStartAndTheirBoxes) {
    QMainWindow& w = Build(1);
    // isVisible is true only when the window is on show as well, so without this call every bar
    // would count as hidden.
    w.show();
    for (const Form1Toolbar& spec : Form1Toolbars()) {
        auto* bar = w.findChild<QToolBar*>(ObjectName(spec.name, spec.index));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), spec.visible) << bar->objectName().toStdString();
    }
    EXPECT_TRUE(w.findChild<QToolBar*>("Toolbar1_5")->isVisible());
    EXPECT_FALSE(w.findChild<QToolBar*>("Toolbar1_6")->isVisible());
    EXPECT_FALSE(w.findChild<QToolBar*>("Toolbar2")->isVisible());
    for (const char* box : {"Combo1", "Text3", "Text2"}) {
        // A tool bar becomes the parent of a widget added to it, so the parent tells which bar a
        // box sits on.
        EXPECT_EQ(w.findChild<QWidget*>(box)->parent(), w.findChild<QToolBar*>("Toolbar1_0")) << box;
    }
    EXPECT_EQ(w.findChild<QWidget*>("Slider1")->parent(), w.findChild<QToolBar*>("Toolbar1_1"));
}

// The created tooltip is kept apart from the caption set later. "a47" is created with a longer
// text than the "fa" it shows in both scripts, and "a42" and "a95" are created with none.
TEST(Form1ToolbarRows, ButtonsMadeWithoutATooltipOrWithAnotherOne) {
    const std::map<std::u16string_view, std::u16string_view> created = {
        {u"a42", u""},           {u"a95", u""},     {u"a25", u"尾声记号(Coda)"},
        {u"a47", u"fa-点两次切换鼠标滑动(灰色)和点击输入(白色)"}, {u"a89", u"重升记号"}, {u"a1", u"保存文件"},
        {u"a72", u"64分音符"},
    };
    int found = 0;
    for (const Form1ToolbarRow& row : Form1ToolbarRows()) {
        // Other bars use the same keys, "a1" on Toolbar4 for one, and would be compared with the
        // wrong text.
        if (row.toolbar != u"Toolbar1") continue;
        auto it = created.find(row.key);
        if (it == created.end()) continue;
        ++found;
        EXPECT_EQ(Form1ButtonCreatedTooltip(row), it->second) << ToUtf8(row.key);
    }
    // Without the count, a key that has no row would never be compared and the test would still
    // pass.
    EXPECT_EQ(found, static_cast<int>(created.size()));
}

// The pass follows the table's order, stops at the first target it cannot find and undoes nothing,
// so a failed switch leaves a window in two scripts. The failed target is named as form, control,
// array index in parentheses and item in brackets.
TEST_F(Form1CaptionsTest, MissingButtonStopsThePassAndKeepsWhatWasAssigned) {
    QMainWindow& w = Build(0);
    auto* durations = w.findChild<QToolBar*>("Toolbar1_30");
    QAction* half = ActionOf(durations, "a-2");
    durations->removeAction(half);
    delete half;
    QtCaptionResolver resolver(&w);
    // The script is given as an argument here, so gLanguage stays at 0 while the pass writes
    // traditional texts.
    const CaptionResult result = SetForm1Texts(1, resolver);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedTarget, u"Form1.Toolbar1(30)[a-2]");
    EXPECT_EQ(w.findChild<QMenu*>("m1")->title(), QString("創作"));             // before it
    EXPECT_EQ(ActionOf(durations, "a-1")->toolTip(), QString("全音符(快捷鍵1)"));  // just before
    EXPECT_EQ(ActionOf(durations, "a-3")->toolTip(),
              QString("四分音符(快捷键3,或者用鼠标右键切换)"));  // after it: still simplified
}

// Does not use Build, because the status bar and the label must exist under their names before the
// builder runs. The builder has to find them by those names, caption the label and put its own
// labels into the given status bar.
TEST_F(Form1CaptionsTest, ControlsTheWindowAlreadyHasAreTakenNotMadeAgain) {
    gLanguage = 1;
    form = std::make_unique<QMainWindow>();
    auto* status = new QStatusBar(form.get());
    status->setObjectName("StatusBar1");
    form->setStatusBar(status);
    auto* label = new QLabel(form.get());
    label->setObjectName("Label1");
    ASSERT_TRUE(BuildForm1MenusAndToolbars(*form).ok);
    EXPECT_EQ(form->findChildren<QStatusBar*>("StatusBar1").size(), 1);
    EXPECT_EQ(form->findChildren<QLabel*>("Label1").size(), 1);
    EXPECT_EQ(label->text(), QString("資訊窗口"));
    EXPECT_EQ(status->findChildren<QLabel*>().size(), 6);
    EXPECT_EQ(form->objectName(), QString("Form1"));
}

// Pictures of the window and of two menus in each script, written to the build folder
// (form1_window_<script>.png, form1_menu_xtxx_<script>.png, form1_menu_M4_<script>.png) for a
// person to look at. The eight menus fit the bar of a window 1024 pixels wide.
TEST_F(Form1CaptionsTest, PicturesOfTheWindowAndItsMenus) {
    for (int language : {0, 1}) {
        QMainWindow& w = Build(language);
        // The size is set before the window is shown so that the menu bar is laid out for this
        // width when its geometry is read.
        w.resize(1024, 700);
        w.show();
        const QString script = language == 0 ? "simplified" : "traditional";
        for (const char* name : {"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "cengxinjiemian", "AXBZ"}) {
            // An empty rectangle would mean that the bar found no place for the menu. The right
            // edge is compared too, as a menu could be placed but run past the end of the bar.
            const QRect place = w.menuBar()->actionGeometry(w.findChild<QMenu*>(name)->menuAction());
            EXPECT_FALSE(place.isEmpty()) << name;
            EXPECT_LE(place.right(), w.menuBar()->width()) << name;
        }
        const QPixmap window = w.grab();
        ASSERT_FALSE(window.isNull());
        window.save(QString(NOTARION_BINARY_TEST_DIR) + "/form1_window_" + script + ".png");
        for (const char* name : {"xtxx", "M4"}) {
            auto* menu = w.findChild<QMenu*>(name);
            // The menu is never popped up, so it is given its proper size here before it is drawn.
            menu->adjustSize();
            menu->grab().save(QString(NOTARION_BINARY_TEST_DIR) + "/form1_menu_" + name + "_" + script + ".png");
        }
        // Destroys this window before the next round; Build alone would create the new one while
        // the old one still exists.
        form.reset();
    }
}

}  // namespace
}  // namespace notarion
