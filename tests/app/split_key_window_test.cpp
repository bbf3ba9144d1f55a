// Split into small files keeps the key, on the real main window. The fixture split_key/d_to_g.mjp
// holds five systems of three voices: two numbered voices in 1=D (key items at the heads of the
// first system), a staff voice in treble clef with two sharps, one sharp from system 3 on, and
// two measures of quarter notes on each line. In system 3 the numbered lines change to 1=G in
// column 20, before the second measure, and their heads hold a key item 1=F that governs nothing.
// Split two systems a part, each part opens through the open command in the key in force where it
// starts, its page shows that key, and its MIDI export sounds the pitches of the same measures of
// the whole score.
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_window_view.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "midi/midi_export_dialog.h"
#include "model/settings.h"
#include "model/timed_entry.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kKeyD = 2, kKeyG = 7;
// Each system holds two measures of 4/4: 8 quarter notes of 96 ticks.
constexpr int64_t kSystemTicks = 8 * 96;
constexpr int kSystemsPerPart = 2;

fs::path SplitKeyFixture() {
    return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "split_key" / "d_to_g.mjp");
}

using abc_notes::SoundingNote;
using abc_notes::VoiceNotes;

class SplitKeyWindowTest : public ScoreFolderWindowTest {
protected:
    SplitKeyWindowTest() : ScoreFolderWindowTest("split_key") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        form_->resize(1024, 740);
        SettleEventLoop();
    }

    // Opens a score through the open command and lets the window draw its first page.
    void Open(const fs::path& file) {
        SCOPED_TRACE(file.string());
        boxes.boxes.shown.clear();
        boxes.boxes.defaultAnswer = kAnswerNo;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string());
        EXPECT_TRUE(boxes.boxes.shown.empty()) << "no question or warning on opening";
    }

    // The key texts the first page's redraw drew, sorted.
    std::vector<std::u16string> KeyTextsDrawn() {
        EXPECT_TRUE(SetVScroll1Value(0));
        SettleEventLoop();
        OutputDevice* const picture = gPic0;
        RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, false, picture->WidthPixels(),
                               picture->HeightPixels());
        gPic0 = &device;
        int32_t a = 0, b = 0, d = 0, p = 0;
        RedrawPage(a, b, d, p);
        gPic0 = picture;
        std::vector<std::u16string> texts;
        for (const std::string& call : device.calls) {
            if (call.rfind("text ", 0) != 0) continue;
            const size_t open = call.find('['), close = call.find(']');
            std::u16string text;
            std::istringstream codes(call.substr(open + 1, close - open - 1));
            for (std::string code; std::getline(codes, code, ',');) text.push_back(static_cast<char16_t>(std::stoi(code)));
            if (text.rfind(u"1=", 0) == 0) texts.push_back(text);
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }

};

TEST_F(SplitKeyWindowTest, EachPartOpensDrawsAndPlaysInTheKeyInForceWhereItStarts) {
    const fs::path score = folder / "d_to_g.mjp";
    fs::copy_file(SplitKeyFixture(), score);
    ASSERT_NO_FATAL_FAILURE(Open(score));
    ASSERT_EQ(gVoiceCount, 3);
    ASSERT_EQ(ScoreLastLine(), 14);
    // Each numbered line of the first system shows the key at its head; each shows the change.
    EXPECT_EQ(KeyTextsDrawn(), (std::vector<std::u16string>{u"1=D", u"1=D", u"1=G", u"1=G"}));
    Shoot(*form_, "split_key_whole");
    // The export through its own save, read voice by voice: (key, start, length) in ticks of 96 a
    // beat.
    const VoiceNotes whole = ExportedVoiceNotes("whole.mid");
    ASSERT_EQ(whole.size(), 3u);
    for (const auto& voice : whole) EXPECT_EQ(voice.size(), 5u * 8u);
    ASSERT_FALSE(whole[0].empty());
    // The first voice begins on do of D and begins system 5 on sol of G.
    EXPECT_EQ(whole[0].front(), (SoundingNote{62, 0, 96}));
    EXPECT_NE(std::find(whole[0].begin(), whole[0].end(), SoundingNote{74, 4 * kSystemTicks, 96}), whole[0].end());

    // The split window, two systems a part.
    WhenModal(QStringLiteral("分解为小文件"), [](QWidget* window) {
        window->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(kSystemsPerPart);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        window->close();
    });
    MenuEntry("FJXWJ")->trigger();
    SettleEventLoop();
    for (int part = 0; part < 3; ++part) ASSERT_TRUE(fs::exists(folder / ("d_to_g" + std::to_string(part) + ".mjp")));

    struct Expected {
        int startKey;                     // the key entry spells in at the part's first note
        std::vector<std::u16string> keys;  // the key texts its first page shows, sorted
    };
    const Expected expected[3] = {
        {kKeyD, {u"1=D", u"1=D"}},
        {kKeyD, {u"1=D", u"1=D", u"1=G", u"1=G"}},
        {kKeyG, {u"1=G", u"1=G"}},
    };
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        ASSERT_NO_FATAL_FAILURE(Open(folder / ("d_to_g" + std::to_string(part) + ".mjp")));
        for (int line = 0; line < 2; ++line) EXPECT_EQ(GoverningJianpuKey(gFirstNoteColumn, line), expected[part].startKey);
        EXPECT_EQ(KeyTextsDrawn(), expected[part].keys);
        Shoot(*form_, ("split_key_part" + std::to_string(part)).c_str());
        const int64_t from = part * kSystemsPerPart * kSystemTicks;
        const int64_t to = from + kSystemsPerPart * kSystemTicks;
        VoiceNotes same(whole.size());
        for (size_t v = 0; v < whole.size(); ++v)
            for (const auto& [key, start, length] : whole[v])
                if (start >= from && start < to) same[v].emplace_back(key, start - from, length);
        EXPECT_EQ(ExportedVoiceNotes("part" + std::to_string(part) + ".mid"), same);
    }
}

}  // namespace
}  // namespace notarion
