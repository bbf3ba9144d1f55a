/*
 * Builds a small Qt dialog, runs caption tables over it and reads the texts back from the
 * controls. A table row names a window, a control, an optional index and an optional inner part,
 * then a property and one text for each script. ApplyCaptionTable walks the rows for script 0
 * (simplified) or 1 (traditional) and asks the resolver for each target, while ApplyWindowTexts
 * takes the script from gLanguage. Object names tie the two sides together, so a name changed in
 * the dialog must change in the rows too.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "texts/captions.h"
#include "texts/captions_qt.h"
#include "texts/language.h"

namespace notarion {
namespace {

using P = CaptionProperty;
// Marks a text that a script leaves alone. It differs from an empty text: the row is skipped in
// that script's pass, so the control keeps what it showed before.
constexpr auto kNotSet = std::nullopt;

// A small window with one control of every kind that caption tables address.
class CaptionWindow : public QDialog {
public:
    // Every widget and action gets a Qt parent here, directly or through its menu, tool bar or
    // status bar, so the raw pointers below stay valid as long as the dialog and need no delete.
    // The designed texts mostly differ from those in kTable, which lets a test tell a changed
    // control from an untouched one.
    CaptionWindow() {
        setObjectName("TestDlg");
        setWindowTitle("designed");
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        menu = bar->addMenu("菜单");
        menu->setObjectName("m1");
        item = menu->addAction("开始新曲");
        item->setObjectName("opennew");
        separator = menu->addSeparator();
        separator->setObjectName("pal");
        layout->setMenuBar(bar);
        ok = new QPushButton("确定", this);
        ok->setObjectName("Command2");
        layout->addWidget(ok);
        for (int i = 0; i < 3; ++i) {
            keys[i] = new QPushButton(QString("key %1").arg(i), this);
            // An indexed control carries its index after an underscore: the row with Command1 and
            // index 2 reaches the object named Command1_2.
            keys[i]->setObjectName(QString("Command1_%1").arg(i));
            layout->addWidget(keys[i]);
        }
        label = new QLabel("标签", this);
        label->setObjectName("Label1");
        speed = new QLineEdit("1倍速", this);
        speed->setObjectName("Text2");
        zoom = new QComboBox(this);
        // An editable box can show a text that is not in its list. The list is empty here, so
        // currentText() can return a caption only because of this.
        zoom->setEditable(true);
        zoom->setObjectName("Combo1");
        tabs = new QTabBar(this);
        tabs->setObjectName("TabStrip1");
        tabs->addTab("one");
        tabs->addTab("two");
        tools = new QToolBar(this);
        // The same suffix rule as for the keys: the row gives Toolbar1 with index 30, and its
        // inner part a-2 is the object name of an action on the bar.
        tools->setObjectName("Toolbar1_30");
        whole = tools->addAction("1");
        whole->setObjectName("a-1");
        half = tools->addAction("2");
        half->setObjectName("a-2");
        status = new QStatusBar(this);
        status->setObjectName("StatusBar1");
        panel = new QLabel(status);
        panel->setObjectName("Panel1");
        status->addWidget(panel);
        // A braced list in a range for needs one element type, hence the cast of each pointer to
        // QWidget*.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(speed), static_cast<QWidget*>(zoom),
                           static_cast<QWidget*>(tabs), static_cast<QWidget*>(tools), static_cast<QWidget*>(status)}) {
            layout->addWidget(w);
        }
    }
    QMenu* menu;
    QAction *item, *separator, *whole, *half;
    QPushButton* ok;
    QPushButton* keys[3];
    QLabel *label, *panel;
    QLineEdit* speed;
    QComboBox* zoom;
    QTabBar* tabs;
    QToolBar* tools;
    QStatusBar* status;
};

// Columns: window, control (empty for the window itself), index (-1 for none), inner part,
// property, simplified text, traditional text. A tab is addressed by its place counted from 1, so
// part "2" of TabStrip1 is tabText(1). Blanks inside and at the end of a text count and must
// survive an edit of this table.
const CaptionEntry kTable[] = {
    {u"TestDlg", u"", -1, u"", P::Caption, u"选择调性", u"選擇調性"},
    {u"TestDlg", u"m1", -1, u"", P::Caption, u"开心创作", u"創作"},
    {u"TestDlg", u"opennew", -1, u"", P::Caption, u"开始新曲", u"開始新曲"},
    {u"TestDlg", u"pal", -1, u"", P::Caption, u"-", u"-"},
    {u"TestDlg", u"Command2", -1, u"", P::Caption, u"确  定", u"確  定"},
    {u"TestDlg", u"Command1", 0, u"", P::Caption, u"C 大调", u"C 大調"},
    {u"TestDlg", u"Command1", 2, u"", P::ToolTipText, u"升号", u"升號"},
    {u"TestDlg", u"Label1", -1, u"", P::Caption, u"水平连线 ", u"水平連線 "},
    {u"TestDlg", u"Text2", -1, u"", P::Text, kNotSet, u"1倍速"},
    {u"TestDlg", u"Combo1", -1, u"", P::Text, kNotSet, u"放縮"},
    {u"TestDlg", u"TabStrip1", -1, u"2", P::Caption, u"屏幕设置", u"屏幕設定"},
    {u"TestDlg", u"Toolbar1", 30, u"a-2", P::ToolTipText, u"二分音符", u"二分音符 "},
    {u"TestDlg", u"StatusBar1", -1, u"Panel1", P::Text, u"第 1   页", u"第 1   頁"},
    {u"TestDlg", u"StatusBar1", -1, u"Panel1", P::ToolTipText, u"第几页", u"第幾頁"},
};

// The traditional pass runs first and the simplified one follows on the same window, so the second
// half also shows what an earlier pass leaves behind.
TEST(CaptionTable, AppliesEachScriptAndSkipsTextsNotSet) {
    CaptionWindow w;
    QtCaptionResolver resolver(&w);

    ASSERT_TRUE(ApplyCaptionTable(kTable, 1, resolver).ok);
    EXPECT_EQ(w.windowTitle(), QString("選擇調性"));
    EXPECT_EQ(w.menu->title(), QString("創作"));
    EXPECT_EQ(w.item->text(), QString("開始新曲"));
    EXPECT_TRUE(w.separator->isSeparator());
    EXPECT_TRUE(w.separator->text().isEmpty());  // drawn as a line, not as a titled section
    EXPECT_EQ(w.ok->text(), QString("確  定"));
    EXPECT_EQ(w.keys[0]->text(), QString("C 大調"));
    // No row names index 1, so this key keeps its designed text although its neighbours change.
    EXPECT_EQ(w.keys[1]->text(), QString("key 1"));
    EXPECT_EQ(w.keys[2]->toolTip(), QString("升號"));
    EXPECT_EQ(w.label->text(), QString("水平連線 "));
    EXPECT_EQ(w.speed->text(), QString("1倍速"));
    EXPECT_EQ(w.zoom->currentText(), QString("放縮"));
    EXPECT_EQ(w.tabs->tabText(0), QString("one"));
    EXPECT_EQ(w.tabs->tabText(1), QString("屏幕設定"));
    // No row sets this tooltip. A QAction without one of its own returns a tooltip made from its
    // text, here "1".
    EXPECT_EQ(w.whole->toolTip(), QString("1"));
    EXPECT_EQ(w.half->toolTip(), QString("二分音符 "));
    EXPECT_EQ(w.panel->text(), QString("第 1   頁"));
    EXPECT_EQ(w.panel->toolTip(), QString("第幾頁"));

    // The simplified pass leaves the targets it does not set with the traditional texts.
    ASSERT_TRUE(ApplyCaptionTable(kTable, 0, resolver).ok);
    EXPECT_EQ(w.windowTitle(), QString("选择调性"));
    EXPECT_EQ(w.ok->text(), QString("确  定"));
    EXPECT_EQ(w.tabs->tabText(1), QString("屏幕设置"));
    EXPECT_EQ(w.panel->text(), QString("第 1   页"));
    EXPECT_EQ(w.speed->text(), QString("1倍速"));
    // The simplified column of Combo1 is kNotSet, so the traditional text from the first pass is
    // still there.
    EXPECT_EQ(w.zoom->currentText(), QString("放縮"));
}

TEST(CaptionTable, MissingTargetStopsThePassAndIsReported) {
    CaptionWindow w;
    QtCaptionResolver resolver(&w);
    const CaptionEntry missingControl[] = {
        {u"TestDlg", u"Command2", -1, u"", P::Caption, u"确定", u"確定"},
        {u"TestDlg", u"Command1", 5, u"", P::Caption, u"F 大调", u"F 大調"},
        {u"TestDlg", u"Label1", -1, u"", P::Caption, u"后来", u"後來"},
    };
    CaptionResult r = ApplyCaptionTable(missingControl, 1, resolver);
    EXPECT_FALSE(r.ok);
    // Entries count from 0. Row 0 was applied before the miss and stays applied, row 1 fails for
    // want of a Command1_5, and row 2 is never reached, so the label keeps its designed text.
    EXPECT_EQ(r.failedEntry, 1u);
    EXPECT_EQ(r.failedTarget, u"TestDlg.Command1(5)");
    EXPECT_EQ(w.ok->text(), QString("確定"));
    EXPECT_EQ(w.label->text(), QString("标签"));

    // A text that this script does not set never looks for its target.
    const CaptionEntry onlyTraditional[] = {{u"TestDlg", u"Gone", -1, u"", P::Caption, kNotSet, u"無"}};
    EXPECT_TRUE(ApplyCaptionTable(onlyTraditional, 0, resolver).ok);

    const CaptionEntry otherMissing[] = {
        {u"TestDlg", u"Toolbar1", 30, u"a-9", P::ToolTipText, u"无", u"無"},
        {u"TestDlg", u"TabStrip1", -1, u"3", P::Caption, u"无", u"無"},
        {u"NoSuchWindow", u"", -1, u"", P::Caption, u"无", u"無"},
        {u"TestDlg", u"Command2", -1, u"", P::Text, u"无", u"無"},  // a button has no Text
        {u"TestDlg", u"Text2", -1, u"", P::Caption, u"无", u"無"},     // a text box has no Caption
    };
    for (size_t i = 0; i < std::size(otherMissing); ++i) {
        // Each row runs as a table of its own, because a pass stops at its first miss and would
        // hide the rows after it.
        CaptionResult miss = ApplyCaptionTable(std::span(otherMissing + i, 1), 1, resolver);
        EXPECT_FALSE(miss.ok) << i;
    }
    // The name is built from the row alone: window, a dot, control, the index in round brackets
    // and the inner part in square ones. With index -1 and no part, those brackets have nothing to
    // show.
    EXPECT_EQ(CaptionTargetName(otherMissing[0]), u"TestDlg.Toolbar1(30)[a-9]");
}

TEST(CaptionTable, WindowTakesTheScriptInForceByItsName) {
    CaptionWindow w;
    QtCaptionResolver resolver;  // finds the window among the top-level widgets
    const CaptionEntry entry[] = {{u"TestDlg", u"Command2", -1, u"", P::Caption, u"确 定", u"確 定"}};
    const int32_t saved = gLanguage;
    gLanguage = 0;
    ASSERT_TRUE(ApplyWindowTexts(entry, resolver).ok);
    EXPECT_EQ(w.ok->text(), QString("确 定"));
    gLanguage = 1;
    ASSERT_TRUE(ApplyWindowTexts(entry, resolver).ok);
    EXPECT_EQ(w.ok->text(), QString("確 定"));
    gLanguage = saved;
}

}  // namespace
}  // namespace notarion
