// Split into small files, on the real main window: each part, opened through the open command,
// shows in the status bar the tempo and meter of its own opening, where the input cursor stands
// after the open (not those of the last change its page draws). The fixture
// split_status_bar/back_to_four.mjp holds one numbered voice on six systems of two measures: 4/4
// at ♩=100 at the start, 3/4 at ♩=60 from the barline that ends the first system, 4/4 at ♩=100
// again from the first barline of the fifth. Split two systems a part, the first part opens in
// 4/4 at ♩=100, the middle and the last in the 3/4 at ♩=60 they start in, not in the 4/4 at ♩=100
// the whole score starts in.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <string>
#include <utility>

#include "app/main_window_view.h"
#include "app/recent_files.h"
#include "model/score_helpers.h"
#include "platform/file_dialog.h"
#include "render/status_bar.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kStatusBarSystemsPerPart = 2;

class SplitStatusBarWindowTest : public ScoreFolderWindowTest {
protected:
    SplitStatusBarWindowTest() : ScoreFolderWindowTest("split_status_bar") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        SettleEventLoop();
    }

    void Open(const fs::path& file) {
        boxes.boxes.shown.clear();
        boxes.boxes.defaultAnswer = kAnswerNo;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        EXPECT_TRUE(boxes.boxes.shown.empty()) << "no question or warning on opening";
    }

    // The texts of the status bar's tempo and meter panels as the window shows them.
    std::pair<std::u16string, std::u16string> TempoAndMeterShown() {
        auto* tempo = form_->findChild<QLabel*>(QStringLiteral("Panel2"));
        auto* meter = form_->findChild<QLabel*>(QStringLiteral("Panel3"));
        EXPECT_TRUE(tempo != nullptr && meter != nullptr);
        if (tempo == nullptr || meter == nullptr) return {};
        return {tempo->text().toStdU16String(), meter->text().toStdU16String()};
    }
};

TEST_F(SplitStatusBarWindowTest, EachPartShowsTheTempoAndMeterOfItsOwnPage) {
    const fs::path score = folder / "back_to_four.mjp";
    fs::copy_file(fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "split_status_bar" / "back_to_four.mjp"),
                  score);
    ASSERT_NO_FATAL_FAILURE(Open(score));
    using Shown = std::pair<std::u16string, std::u16string>;
    // Numbers as the status bar writes them (with the blank of a positive number).
    const auto shown = [](double tempo, double numerator, double denominator) {
        return Shown{gLabelTempo + StatusNumber(tempo),
                     gLabelRhythm + StatusNumber(numerator) + u"/" + StatusNumber(denominator)};
    };
    const Shown four = shown(100, 4, 4), three = shown(60, 3, 4);
    // The whole score opens in 4/4.
    EXPECT_EQ(TempoAndMeterShown(), four);
    Shoot(*form_, "split_status_bar_whole");

    WhenModal(QStringLiteral("分解为小文件"), [](QWidget* window) {
        window->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(kStatusBarSystemsPerPart);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        window->close();
    });
    MenuEntry("FJXWJ")->trigger();
    SettleEventLoop();

    // The first part starts in 4/4, the middle and the last in the 3/4 of the change.
    const Shown expected[3] = {four, three, three};
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        const fs::path file = folder / ("back_to_four" + std::to_string(part) + ".mjp");
        ASSERT_TRUE(fs::exists(file));
        ASSERT_NO_FATAL_FAILURE(Open(file));
        EXPECT_EQ(TempoAndMeterShown(), expected[part]);
        Shoot(*form_, ("split_status_bar_part" + std::to_string(part)).c_str());
    }
}

}  // namespace
}  // namespace notarion
