// A score file may store any Long in any of its numbers. A score with one number set to the
// smallest or the largest Long is read (or refused with a message), laid out, drawn, compiled and
// walked for playback, and saved as a file that reads again, without any sum overflowing an int.
// The sanitizer stage of the test run builds this test with UndefinedBehaviorSanitizer, which
// stops at any such overflow.
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/codec.h"
#include "base/numeric.h"
#include "files_fixture.h"
#include "model/measures.h"
#include "platform/device.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "render/arc_hints.h"
#include "render/page_redraw.h"
#include "render/render_device.h"

namespace notarion {
namespace {

// The unquoted fields of a score file that hold a number: (offset, length) of each, every one
// of them, the records that repeat (the empty records of unused lines, voices and verses) and
// the runs of equal values of a table included: each is stored on its own, and a reader or a
// drawing step may use one of them where it uses none of the others.
std::vector<std::pair<size_t, size_t>> NumberFields(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> fields;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '"') quoted = !quoted;
        if (quoted || (c != ',' && c != '\r' && c != '\n')) continue;
        const std::string field = text.substr(start, i - start);
        const bool number = !field.empty() && field.find_first_not_of("-.0123456789") == std::string::npos &&
                            field.find_first_of("0123456789") != std::string::npos;
        if (number) fields.emplace_back(start, i - start);
        start = i + 1;
    }
    return fields;
}

class ScoreExtremeValuesTest : public FilesTest {
protected:
    // A small score of two voices, numbered and staff, with notes, barlines, an octave mark, a
    // volta, a slur and a lyric, as the program saves it.
    std::string SmallScore() {
        ScoreBuilder()
            .Voices(2)
            .LastLine(3)
            .Note(4, 0, 1, 12)
            .Note(5, 0, 16, 12)
            .Bar(8, 0)
            .Note(9, 2, 4, 6)
            .Bar(12, 2)
            .Lyric(4, 0, 0, u"la")
            .Build();
        gVoiceInfo[1].notationType = kVoiceStaff;
        gVoiceInfo[1].staffLineCount = 5;
        StaffHead(1, 0, 0);
        StaffNote(4, 1, 25, 12);
        StaffNote(5, 1, 27, 12, 1);
        Bar(8, 1);
        StaffNote(9, 3, 23, 6);
        Bar(12, 3);
        SetItemAttr(6, 0, kSlotMarkAbove, 2, kCodeOctaveUpLine);
        SetItemAttr(9, 0, kSlotMarkAbove, 2, kCodeVoltaStart);
        SetItemAttr(9, 0, kSlotMarkAbove, 4, u"1.");
        SetItemAttr(4, 0, kSlotMiddle, 4, u"~YT");
        SetItemAttr(5, 0, kSlotMiddle, 4, u"~YW");
        SetStartState(4, 4, 90);
        MeasureStateAt(0).octaveShift = 1;
        return SaveBytes("small.mjp");
    }

    // What the program does with an open score: the page drawn, without the hint letters of the
    // arc ends and with them (as the arc tool or the shown control marks draw them, at each
    // note's marks and anchors), the play order compiled and walked.
    // Answers how many slur hint letters ("t2", "w2") each drawing showed.
    static std::pair<int, int> DrawAndPlay() {
        int slurHints[2] = {0, 0};
        for (const bool hints : {false, true}) {
            ScopedArcHintSource source;
            source.source.hideHints = !hints;
            RecordingDevice page;
            OutputDevice* const saved = gPic0;
            gPic0 = &page;
            gDrawingToPrint = 0;
            int32_t a = 0, b = 0, c = 0, p = 0;
            RedrawPage(a, b, c, p);
            gPic0 = saved;
            for (const std::string& call : page.calls)
                if (call.rfind("text ", 0) == 0 && (call.find(" [116,50] ") != std::string::npos ||
                                                    call.find(" [119,50] ") != std::string::npos))
                    ++slurHints[hints ? 1 : 0];
        }
        CompilePlayOrder(kCompilePlayback);
        BuildPlaybackQueues();
        ResetPlaybackQueues();
        return {slurHints[0], slurHints[1]};
    }
};

// The fields are shared out over a few test instances, each taking every kShards-th field, so
// that the instances run side by side and none comes near a single test's time limit.
constexpr size_t kShards = 8;

class ScoreExtremeValuesShardTest : public ScoreExtremeValuesTest,
                                    public testing::WithParamInterface<size_t> {};

TEST_P(ScoreExtremeValuesShardTest, EveryStoredNumberAtTheLimitsOfALongIsReadDrawnPlayedAndSaved) {
    const size_t shard = GetParam();
    const std::string original = SmallScore();
    const auto fields = NumberFields(original);
    ASSERT_GT(fields.size(), 400u);
    const std::u16string path = PathText(File("extreme.mjp"));
    // The score as saved: its slur's two ends show their hint letters only when hints are shown.
    ASSERT_TRUE(ReadScoreBytes(original, path, 0));
    EXPECT_EQ(DrawAndPlay(), std::make_pair(0, 2));
    ResetDocument();
    int read = 0;
    int tried = 0;
    for (size_t f = shard; f < fields.size(); f += kShards) {
        for (const int64_t value : {int64_t{std::numeric_limits<int32_t>::min()},
                                    int64_t{std::numeric_limits<int32_t>::max()}}) {
            SCOPED_TRACE(testing::Message() << "field " << f << " at " << fields[f].first << " = " << value);
            ++tried;
            std::string variant = original;
            variant.replace(fields[f].first, fields[f].second, std::to_string(value));
            boxes.boxes.shown.clear();
            if (ReadScoreBytes(variant, path, 0)) {
                ++read;
                DrawAndPlay();
                const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
                const std::string written = EncodeGb18030(ScoreFileText(path, 0, last, false));
                ResetDocument();
                EXPECT_TRUE(ReadScoreBytes(written, path, 0));
            }
            ResetDocument();
        }
    }
    // Most fields take any Long; the reader refuses only the counts and sizes beyond its bounds.
    EXPECT_GT(read, tried / 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, ScoreExtremeValuesShardTest, testing::Range(size_t{0}, kShards));

}  // namespace
}  // namespace notarion
