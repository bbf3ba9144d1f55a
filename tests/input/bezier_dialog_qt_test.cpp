// The arc adjustment window driven by QTest: the picture's mouse, the menu, the captions.
#include "input/bezier_dialog_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>

#include "texts/language.h"

namespace notarion {
namespace {

// Each test builds its own window on a model initialised with two end points 200 apart at equal
// height, then sends mouse events to the picture widget or triggers menu actions by object name.
class BezierWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        float a1, a2, r1, r2;
        model.Init(21, 500, 300, 700, 300, a1, a2, r1, r2);
    }
    QAction* Command(贝赛尔& w, const char* name) { return w.findChild<QAction*>(name); }
    // Takes the point from the model's current geometry, so a press lands on the handle wherever
    // it now is.
    static QPoint P(const BezierDialogModel& m, int i) {
        return {m.geometry().points[static_cast<size_t>(i)].x, m.geometry().points[static_cast<size_t>(i)].y};
    }
    BezierDialogModel model;
};

TEST_F(BezierWindowTest, DraggingP1AndClosingChangesA1AndR1Only) {
    贝赛尔 w(model);
    w.show();
    // The baseline is read after a Close(), so both sets of values compared below have been
    // through the same closing step.
    model.Close();
    const float a2 = model.a2(), r2 = model.r2(), a1 = model.a1(), r1 = model.r1();
    QTest::mousePress(w.Out(), Qt::LeftButton, {}, P(model, 1));
    QTest::mouseMove(w.Out(), QPoint(150, 60));
    QTest::mouseRelease(w.Out(), Qt::LeftButton, {}, QPoint(150, 50));
    Command(w, "gbck")->trigger();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_NE(model.a1(), a1);
    EXPECT_NE(model.r1(), r1);
    EXPECT_FLOAT_EQ(model.a2(), a2);
    EXPECT_FLOAT_EQ(model.r2(), r2);
}

TEST_F(BezierWindowTest, TheWindowIsTranslucent) {
    贝赛尔 w(model);
    // The tolerance is slightly more than one step of 1/255 (about 0.0039), so an opacity rounded
    // to eight bits still passes.
    EXPECT_NEAR(w.windowOpacity(), 200.0 / 255.0, 0.005);
}

TEST_F(BezierWindowTest, AnEndSquareDoesNotMove) {
    贝赛尔 w(model);
    w.show();
    QTest::mousePress(w.Out(), Qt::LeftButton, {}, P(model, 0));
    QTest::mouseMove(w.Out(), QPoint(40, 40));
    QTest::mouseRelease(w.Out(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(P(model, 0), QPoint(100, 140));
}

TEST_F(BezierWindowTest, RightReleasesCycleUpDownUpAndTheMenuSetsTheCurve) {
    贝赛尔 w(model);
    w.show();
    std::vector<int> p1y;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(w.Out(), Qt::RightButton, {}, QPoint(10, 10));
        p1y.push_back(P(model, 1).y());
    }
    // y grows downward: with the end at y 140, 115 bows the curve 25 above it and 165 bows it 25
    // below.
    EXPECT_EQ(p1y, (std::vector<int>{115, 165, 115}));
    // The third click left the curve up, so this command and the next each have to change it to
    // pass.
    Command(w, "qxxx")->trigger();
    EXPECT_EQ(P(model, 1).y(), 165);
    Command(w, "qxxs")->trigger();
    EXPECT_EQ(P(model, 1).y(), 115);
}

TEST_F(BezierWindowTest, DoubleClickAndCloseBoxReturnTheShapeShown) {
    for (bool doubleClick : {true, false}) {
        // A fresh model for each pass keeps the first way of closing from supplying the second
        // one's results.
        BezierDialogModel m;
        float a1, a2, r1, r2;
        m.Init(25, 500, 300, 700, 300, a1, a2, r1, r2);
        贝赛尔 w(m);
        w.show();
        if (doubleClick) QTest::mouseDClick(w.Out(), Qt::LeftButton, {}, QPoint(20, 20));
        else w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_NEAR(m.a1(), 0.33, 0.01) << doubleClick;  // the lower curve, a whole turn on
        EXPECT_NEAR(m.a2(), -0.33, 0.01);
        EXPECT_NEAR(m.r1(), 0.38, 0.01);
    }
}

TEST_F(BezierWindowTest, CaptionsInBothScriptsAndAPicture) {
    const int32_t language = gLanguage;
    struct Case { int32_t language; const char *title, *close, *up, *down; };
    for (const Case& c : {Case{0, "曲线调整", "关闭窗口", "曲线向上", "曲线向下"},
                          Case{1, "曲線調整", "關閉窗口", "曲線向上", "曲線向下"}}) {
        // Set before the window is built, since each pass checks a newly constructed window.
        gLanguage = c.language;
        贝赛尔 w(model);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(Command(w, "gbck")->text(), QString::fromUtf8(c.close));
        EXPECT_EQ(Command(w, "qxxs")->text(), QString::fromUtf8(c.up));
        EXPECT_EQ(Command(w, "qxxx")->text(), QString::fromUtf8(c.down));
        EXPECT_EQ(w.Out()->width(), 400);
        w.show();
        // Saved for one language only, as both passes would write the same file name.
        if (c.language == 0) w.grab().save(QStringLiteral(NOTARION_TEST_OUTPUT_DIR "/bezier_dialog.png"));
    }
    gLanguage = language;
}

}  // namespace
}  // namespace notarion
