// Split into small files keeps the meter, the tempo and the voice settings, on the real main
// window. The fixture split_meter/four_to_three.mjp holds one numbered voice on six systems of two
// measures of quarter notes each: the first system in 4/4 at ♩=100 (its first measure-state
// record), the rest in 3/4 at ♩=60 with the voice on program 40 at volume 80 and other beat
// accents (the record of measure 2, at the barline that ends the first system). Split two systems
// a part, each part opens through the open command drawing the meter and tempo in force where it
// starts, and its MIDI export starts in the meter, tempo and program of the whole score at that
// measure and sounds the notes of the same measures with the same start, length and velocity.
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_window_view.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kExportTicksPerBeat = 96;
// Beats on each system of the fixture: two measures of 4/4, then two of 3/4 on each.
constexpr std::array<int64_t, 6> kSystemBeats = {8, 6, 6, 6, 6, 6};
constexpr int kSystemsPerMeterPart = 2;

fs::path FixtureDir() { return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "split_meter"); }

// A note of the MIDI export: track, start tick, key, length in ticks, velocity.
using ExportedNote = std::tuple<int, int64_t, int, int64_t, int>;

// The time signatures of an export as (tick, numerator, denominator power).
using Meters = std::vector<std::tuple<int64_t, int, int>>;

// What a MIDI export says at its start, and the notes it sounds.
struct Export {
    Meters meters;
    std::vector<std::tuple<int64_t, int>> tempi;        // tick, beats a minute
    std::vector<std::tuple<int, int64_t, int>> programs;  // track, tick, program
    std::vector<ExportedNote> notes;
};

// The tempo and the program of track 1 in force at `tick` of an export.
std::pair<int, int> InForceAt(const Export& e, int64_t tick) {
    std::pair<int, int> out{0, -1};
    for (const auto& [t, bpm] : e.tempi)
        if (t <= tick) out.first = bpm;
    for (const auto& [track, t, program] : e.programs)
        if (track == 1 && t <= tick) out.second = program;
    return out;
}


class SplitMeterWindowTest : public ScoreFolderWindowTest {
protected:
    SplitMeterWindowTest() : ScoreFolderWindowTest("split_meter") {}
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

    // The numbers the first page's redraw wrote in the face and size of the meter (written with
    // the blank of a number in front, as the meter and the tempo are; the notes' digits are not),
    // in drawing order: the meter's numerator and denominator, then the tempo.
    std::vector<std::u16string> HeadNumbersDrawn() {
        EXPECT_TRUE(SetVScroll1Value(0));
        SettleEventLoop();
        OutputDevice* const picture = gPic0;
        RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, false, picture->WidthPixels(),
                               picture->HeightPixels());
        gPic0 = &device;
        int32_t a = 0, b = 0, d = 0, p = 0;
        RedrawPage(a, b, d, p);
        gPic0 = picture;
        std::vector<std::u16string> numbers;
        for (const std::string& call : device.calls) {
            if (call.rfind("text ", 0) != 0) continue;
            const size_t open = call.find('['), close = call.find(']');
            std::u16string text;
            std::istringstream codes(call.substr(open + 1, close - open - 1));
            for (std::string code; std::getline(codes, code, ',');) text.push_back(static_cast<char16_t>(std::stoi(code)));
            if (text.size() >= 2 && text[0] == u' ' &&
                std::all_of(text.begin() + 1, text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
                numbers.push_back(text.substr(1));
        }
        return numbers;
    }

    // The open score's MIDI export, through the export's save, read back.
    Export Exported(const char* name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        const MidiReadResult read = ReadMidiFileData(file.u16string());
        Export out;
        if (!read.data) {
            ADD_FAILURE() << "the export cannot be read back";
            return out;
        }
        EXPECT_EQ(read.data->division, kExportTicksPerBeat);
        for (const auto& m : read.data->timeSignatures) out.meters.emplace_back(m.tick, m.numerator, m.denominatorPower);
        for (const auto& t : read.data->tempi) out.tempi.emplace_back(t.tick, t.bpm);
        for (size_t t = 0; t < read.data->tracks.size(); ++t) {
            const auto& events = read.data->tracks[t].events;
            for (size_t i = 0; i < events.size(); ++i) {
                const auto& e = events[i];
                if (e.类别 == 0 && e.指令 == 11) out.programs.emplace_back(static_cast<int>(t), e.tick, e.音高);
                if (e.类别 != 1) continue;
                // The note lasts to the first release of its key after it.
                int64_t length = -1;
                for (size_t j = i + 1; j < events.size() && length < 0; ++j)
                    if (events[j].类别 == 8 && events[j].音高 == e.音高) length = events[j].tick - e.tick;
                out.notes.emplace_back(static_cast<int>(t), e.tick, e.音高, length, e.力度 - 100);
            }
        }
        std::sort(out.notes.begin(), out.notes.end());
        return out;
    }
};

TEST_F(SplitMeterWindowTest, EachPartOpensDrawsAndPlaysInTheMeterTempoAndVoiceSettingsInForceWhereItStarts) {
    const fs::path score = folder / "four_to_three.mjp";
    fs::copy_file(FixtureDir() / "four_to_three.mjp", score);
    ASSERT_NO_FATAL_FAILURE(Open(score));
    ASSERT_EQ(gVoiceCount, 1);
    ASSERT_EQ(ScoreLastLine(), 5);
    // 4/4 and ♩=100 at the head, 3/4 at the barline that ends the first system.
    const std::vector<std::u16string> wholeHead{u"4", u"4", u"100", u"3", u"4"};
    EXPECT_EQ(HeadNumbersDrawn(), wholeHead);
    Shoot(*form_, "split_meter_whole");

    // The split window, two systems a part.
    WhenModal(QStringLiteral("分解为小文件"), [](QWidget* window) {
        window->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(kSystemsPerMeterPart);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        window->close();
    });
    MenuEntry("FJXWJ")->trigger();
    SettleEventLoop();
    const auto partFile = [&](int part) { return folder / ("four_to_three" + std::to_string(part) + ".mjp"); };
    for (int part = 0; part < 3; ++part) ASSERT_TRUE(fs::exists(partFile(part)));

    const Export whole = Exported("whole.mid");
    ASSERT_EQ(whole.notes.size(), 8u + 5u * 6u);
    // The change comes after the first system: ♩=60 on program 40, the notes softer.
    EXPECT_EQ(InForceAt(whole, 0), (std::pair<int, int>{100, 0}));
    EXPECT_EQ(InForceAt(whole, 8 * kExportTicksPerBeat), (std::pair<int, int>{60, 40}));
    const auto velocityAt = [&](int64_t tick) {
        for (const auto& n : whole.notes)
            if (std::get<1>(n) == tick) return std::get<4>(n);
        return -1;
    };
    EXPECT_GT(velocityAt(0), velocityAt(8 * kExportTicksPerBeat)) << "volume 100 at the start, 80 after the change";

    const std::vector<std::u16string> heads[3] = {wholeHead, {u"3", u"4", u"60"}, {u"3", u"4", u"60"}};
    // The meter in force where each part starts (the export writes the score's first meter only).
    const Meters meters[3] = {{{0, 4, 2}}, {{0, 3, 2}}, {{0, 3, 2}}};
    int64_t from = 0;
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        int64_t to = from;
        for (int s = 0; s < kSystemsPerMeterPart; ++s)
            to += kSystemBeats[static_cast<size_t>(part * kSystemsPerMeterPart + s)] * kExportTicksPerBeat;
        ASSERT_NO_FATAL_FAILURE(Open(partFile(part)));
        EXPECT_EQ(HeadNumbersDrawn(), heads[part]);
        Shoot(*form_, ("split_meter_part" + std::to_string(part)).c_str());
        // The voice settings the part starts with are those of the whole score where it starts.
        const int program = part == 0 ? 0 : 40, volume = part == 0 ? 100 : 80;
        EXPECT_EQ(MeasureStateAt(0).voiceProgram[0], program);
        EXPECT_EQ(MeasureStateAt(0).voiceVolume[0], volume);

        const Export exported = Exported(("part" + std::to_string(part) + ".mid").c_str());
        EXPECT_EQ(exported.meters, meters[part]);
        EXPECT_EQ(InForceAt(exported, 0), InForceAt(whole, from)) << "tempo and program at tick 0";
        std::vector<ExportedNote> same;
        for (const auto& [track, tick, key, length, velocity] : whole.notes)
            if (tick >= from && tick < to) same.emplace_back(track, tick - from, key, length, velocity);
        EXPECT_EQ(exported.notes, same);
        // Each note sounds in the tempo and program of the whole score there.
        for (const auto& note : exported.notes)
            EXPECT_EQ(InForceAt(exported, std::get<1>(note)), InForceAt(whole, from + std::get<1>(note)))
                << "at tick " << std::get<1>(note);
        from = to;
    }
}

}  // namespace
}  // namespace notarion
