// The main window's tool bars as a user sees them: every button that has a tooltip shows a
// picture, and no tool bar or palette lies over the page's scroll bars. A picture of the window
// stays in the build folder for a person to look at.
#include <QScrollBar>
#include <QToolBar>

#include "main_window_fixture.h"

namespace notarion {
namespace {

class ToolbarPicturesTest : public MainWindowTest {
protected:
    // A widget's rectangle in the main window's coordinates.
    QRect InWindow(const QWidget* w) const { return QRect(w->mapTo(form_, QPoint(0, 0)), w->size()); }
};

TEST_F(ToolbarPicturesTest, NoToolBarLiesOverTheScrollBarsAndEveryButtonShowsAPicture) {
    form_->grab().save(QStringLiteral(NOTARION_BINARY_TEST_DIR "/main_window.png"));
    std::vector<QScrollBar*> scrollBars;
    for (QScrollBar* bar : form_->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->window() == form_) scrollBars.push_back(bar);
    ASSERT_FALSE(scrollBars.empty());
    for (QToolBar* bar : form_->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        for (QScrollBar* scroll : scrollBars) {
            EXPECT_FALSE(InWindow(bar).intersects(InWindow(scroll)))
                << bar->objectName().toStdString() << " over " << scroll->objectName().toStdString();
        }
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->toolTip().isEmpty() || action->isSeparator()) continue;
            QWidget* button = bar->widgetForAction(action);
            if (button == nullptr || button->metaObject()->className() != QByteArray("QToolButton")) continue;
            EXPECT_FALSE(action->icon().isNull())
                << bar->objectName().toStdString() << " " << action->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace notarion
