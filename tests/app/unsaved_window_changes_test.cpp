// The real main window over a score opened from its file, and the windows that change what a
// save of the score writes: the title dialog, the layout centre with its template buttons, the
// voice settings, the row properties, the MIDI export texts and the stereo pans, the background
// picture and the two menu switches the score keeps. A change made there leaves the score
// marked changed, so that "退出系统" asks to save it: "否" leaves the file as it was, byte for
// byte, "是" writes the change. A window opened and left without a change asks nothing.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/application.h"
#include "base/codec.h"
#include "files/layout_templates.h"
#include "files/score_file.h"
#include "unsaved_changes_fixture.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// A user's change in a window, and how it shows in the score once the window has closed.
struct WindowChange {
    const char* name;
    std::function<void(UnsavedWindowChangeTest&)> steps;
    std::function<bool()> done;
};

// One built-in template button of the layout centre: the layout changes from the fixture's.
WindowChange TemplateButton(const char* name, int index) {
    return {name,
            [index](UnsavedWindowChangeTest& t) {
                t.InLayoutCentre([index](QWidget* w) {
                    UnsavedWindowChangeTest::Press(w, QStringLiteral("Command3_%1").arg(index));
                });
            },
            [] { return true; }};
}

const std::vector<WindowChange>& Changes() {
    static const std::vector<WindowChange> changes = {
        {"Title",
         [](UnsavedWindowChangeTest& t) {
             t.WhenModal(QStringLiteral("Sezi2"), [](QWidget* dialog) {
                 auto* title = UnsavedWindowChangeTest::Child<QLineEdit>(dialog, QStringLiteral("Text3"));
                 title->selectAll();
                 UnsavedWindowChangeTest::Commit(title, QString::fromUtf8("新曲名"));
                 UnsavedWindowChangeTest::Press(dialog, QStringLiteral("Command1"));  // "确定"
             });
             t.Menu("SZZCZQ");  // "设置作词作曲曲名"
         },
         [] { return gScoreTitle == u"新曲名"; }},
        {"LineSpacing",
         [](UnsavedWindowChangeTest& t) {
             t.InLayoutCentre([](QWidget* w) {
                 UnsavedWindowChangeTest::Type(w, QStringLiteral("Text3_2"), QStringLiteral("2000"));  // "标准行距"
                 UnsavedWindowChangeTest::Press(w, QStringLiteral("Command4"));  // "应用新的纸张设置"
             });
         },
         [] { return gSavedLineSpacing == 2000; }},
        TemplateButton("StandardTemplate", 5),
        TemplateButton("SmoothArcs", 2),
        TemplateButton("CompactTemplate", 3),
        TemplateButton("OldAgeTemplate", 0),
        {"LoadTemplate",
         [](UnsavedWindowChangeTest& t) {
             t.dialogs.dialogs.QueuePath(BuiltInTemplatePath(3));
             t.InLayoutCentre([](QWidget* w) { UnsavedWindowChangeTest::Press(w, QStringLiteral("Command3_6")); });
         },
         [] { return true; }},
        {"VoiceInstrument",
         [](UnsavedWindowChangeTest& t) {
             t.InVoiceSettings([](QWidget* w) {
                 auto* list = UnsavedWindowChangeTest::Child<QListWidget>(w, QStringLiteral("List1"));
                 QListWidgetItem* violin = list->item(40);
                 list->scrollToItem(violin);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(violin).center());
                 SettleEventLoop();
             });
         },
         [] { return gVoiceProgram[0] == 40; }},
        {"RowText",
         [](UnsavedWindowChangeTest& t) {
             t.InRowProperties([](QWidget* d) { UnsavedWindowChangeTest::Type(d, QStringLiteral("Text1"), QStringLiteral("Flute")); });
         },
         [] { return gLineLayouts[1].text == u"Flute"; }},
        {"MidiCopyright",
         [](UnsavedWindowChangeTest& t) {
             t.InMidiExport([](QWidget* form) {
                 UnsavedWindowChangeTest::Type(form, QStringLiteral("txtNote_0"), QStringLiteral("(c) Test"));
                 QTest::mouseClick(UnsavedWindowChangeTest::Child<QPushButton>(form, QStringLiteral("Command1")),
                                   Qt::LeftButton);
             });
         },
         [] { return gMidiCopyrightText == u"(c) Test"; }},
        {"Pan",
         [](UnsavedWindowChangeTest& t) {
             t.InPans([](QWidget* pans) {
                 UnsavedWindowChangeTest::Child<QScrollBar>(pans, QStringLiteral("HScroll1_0"))->setValue(20);
                 QTest::mouseClick(UnsavedWindowChangeTest::Child<QPushButton>(pans, QStringLiteral("Command1")),
                                   Qt::LeftButton);
             });
         },
         [] { return gSettingsFloats[kSettingPanFirst] == 20.0f; }},
        {"Background",
         [](UnsavedWindowChangeTest& t) {
             const fs::path picture = t.folder / "paper.bmp";
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::yellow);
             ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "BMP"));
             t.dialogs.dialogs.QueuePath(picture.u16string());
             t.Menu("m32");  // "改变背景主题"
         },
         [] { return !gBackgroundPicture.empty(); }},
        {"ArcStyle", [](UnsavedWindowChangeTest& t) { t.Menu("JPHXFG"); }, [] { return gArcStyle == 2; }},
        {"ForcedSync", [](UnsavedWindowChangeTest& t) { t.Menu("qztb"); }, [] { return gForceSync == 1; }},
    };
    return changes;
}

class ChangedInAWindow : public UnsavedWindowChangeTest,
                         public ::testing::WithParamInterface<std::tuple<size_t, int>> {};

// The change, then "退出系统": the save question comes; "否" leaves the file as it was, "是"
// writes what the score now holds, which is not what the file held.
TEST_P(ChangedInAWindow, ClosingTheProgramAsksAndOnlyYesWritesTheChange) {
    const WindowChange& change = Changes()[std::get<0>(GetParam())];
    const int answer = std::get<1>(GetParam());
    const std::string unchanged = SaveBytes();
    ASSERT_NO_FATAL_FAILURE(change.steps(*this));
    ASSERT_TRUE(change.done()) << "the window made its change";
    EXPECT_EQ(gScoreModified, 1);
    const std::string saved = SaveBytes();
    ASSERT_NE(saved, unchanged) << "a save now writes something else";

    const std::vector<std::u16string> asked = CloseProgram(answer);
    ASSERT_EQ(asked.size(), 1u) << "the save question";
    EXPECT_EQ(asked[0], gMsgFileModifiedSave);
    if (answer == kAnswerNo) EXPECT_EQ(FileBytes(file), original);
    else EXPECT_EQ(FileBytes(file), saved);
}

INSTANTIATE_TEST_SUITE_P(Windows, ChangedInAWindow,
                         ::testing::Combine(::testing::Range<size_t>(0, Changes().size()),
                                            ::testing::Values(kAnswerNo, kAnswerYes)),
                         [](const auto& info) {
                             return std::string(Changes()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == kAnswerNo ? "_No" : "_Yes");
                         });

// A window opened and left without a change.
struct NoChange {
    const char* name;
    std::function<void(UnsavedWindowChangeTest&)> steps;
};

const std::vector<NoChange>& NoChanges() {
    static const std::vector<NoChange> cases = {
        {"TitleCancelled",
         [](UnsavedWindowChangeTest& t) {
             t.WhenModal(QStringLiteral("Sezi2"), [](QWidget* dialog) {
                 auto* title = UnsavedWindowChangeTest::Child<QLineEdit>(dialog, QStringLiteral("Text3"));
                 title->selectAll();
                 UnsavedWindowChangeTest::Commit(title, QString::fromUtf8("新曲名"));
                 UnsavedWindowChangeTest::Press(dialog, QStringLiteral("Command2"));  // "取消"
             });
             t.Menu("SZZCZQ");
         }},
        {"LayoutCentreClosed", [](UnsavedWindowChangeTest& t) { t.InLayoutCentre([](QWidget*) {}); }},
        {"TemplateSaved",
         [](UnsavedWindowChangeTest& t) {
             const fs::path saved = t.folder / "layout.mmb";
             t.dialogs.dialogs.QueuePath(saved.u16string());
             t.InLayoutCentre([](QWidget* w) { UnsavedWindowChangeTest::Press(w, QStringLiteral("Command3_4")); });
             EXPECT_TRUE(fs::exists(saved)) << "保存模板 wrote its file";
         }},
        {"VoiceSettingsReturned", [](UnsavedWindowChangeTest& t) { t.InVoiceSettings([](QWidget*) {}); }},
        {"RowPropertiesClosed", [](UnsavedWindowChangeTest& t) { t.InRowProperties([](QWidget*) {}); }},
        {"MidiExportCancelled",
         [](UnsavedWindowChangeTest& t) {
             t.InMidiExport([](QWidget* form) {
                 UnsavedWindowChangeTest::Type(form, QStringLiteral("txtNote_0"), QStringLiteral("(c) Test"));
                 QTest::mouseClick(UnsavedWindowChangeTest::Child<QPushButton>(form, QStringLiteral("Command2")),
                                   Qt::LeftButton);
             });
         }},
        {"PanCancelled",
         [](UnsavedWindowChangeTest& t) {
             t.InPans([](QWidget* pans) {
                 UnsavedWindowChangeTest::Child<QScrollBar>(pans, QStringLiteral("HScroll1_0"))->setValue(20);
                 QTest::mouseClick(UnsavedWindowChangeTest::Child<QPushButton>(pans, QStringLiteral("Command2")),
                                   Qt::LeftButton);
             });
         }},
        {"BackgroundCancelled",
         [](UnsavedWindowChangeTest& t) {
             t.dialogs.dialogs.QueuePath(std::nullopt);
             t.Menu("m32");
         }},
    };
    return cases;
}

class LeftUnchanged : public UnsavedWindowChangeTest, public ::testing::WithParamInterface<size_t> {};

// Opened and cancelled, or closed without a change: "退出系统" asks nothing and the file stays.
TEST_P(LeftUnchanged, ClosingTheProgramAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(NoChanges()[GetParam()].steps(*this));
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_TRUE(CloseProgram(kAnswerYes).empty()) << "no question";
    EXPECT_EQ(FileBytes(file), original);
}

INSTANTIATE_TEST_SUITE_P(Windows, LeftUnchanged, ::testing::Range<size_t>(0, NoChanges().size()),
                         [](const auto& info) { return std::string(NoChanges()[info.param].name); });

}  // namespace
}  // namespace notarion
