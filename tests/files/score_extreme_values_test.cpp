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
#include "render/page_redraw.h"
#include "render/render_device.h"

namespace notarion {
namespace {

// The unquoted fields of a score file that hold a number: (offset, length) of each. A line
// that repeats one met before (the empty records of unused lines, voices and verses) is read by
// the same code as the first: only the first one's fields are listed, and so is only the first
// of a run of equal values in one line.
std::vector<std::pair<size_t, size_t>> NumberFields(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> fields;
    std::set<std::string> linesMet;
    size_t lineStart = 0;
    bool repeated = false;
    size_t start = 0;
    std::string previous;
    bool quoted = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (i == lineStart) {
            const size_t end = text.find('\n', lineStart);
            repeated = !linesMet.insert(text.substr(lineStart, end - lineStart)).second;
        }
        if (c == '"') quoted = !quoted;
        if (quoted || (c != ',' && c != '\r' && c != '\n')) continue;
        const std::string field = text.substr(start, i - start);
        const bool number = !field.empty() && field.find_first_not_of("-.0123456789") == std::string::npos &&
                            field.find_first_of("0123456789") != std::string::npos;
        // In a run of equal values of one line (a table of per-column or per-voice values),
        // the first stands for the rest.
        const bool sameAsBefore = start > lineStart && field == previous;
        if (number && !repeated && !sameAsBefore) fields.emplace_back(start, i - start);
        previous = field;
        start = i + 1;
        if (c == '\n') lineStart = i + 1;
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

    // What the program does with an open score: the page drawn, the play order compiled and
    // walked.
    static void DrawAndPlay() {
        RecordingDevice page;
        OutputDevice* const saved = gPic0;
        gPic0 = &page;
        gDrawingToPrint = 0;
        int32_t a = 0, b = 0, c = 0, p = 0;
        RedrawPage(a, b, c, p);
        gPic0 = saved;
        CompilePlayOrder(kCompilePlayback);
        BuildPlaybackQueues();
        ResetPlaybackQueues();
    }
};

TEST_F(ScoreExtremeValuesTest, EveryStoredNumberAtTheLimitsOfALongIsReadDrawnPlayedAndSaved) {
    const std::string original = SmallScore();
    const auto fields = NumberFields(original);
    ASSERT_GT(fields.size(), 60u);
    const std::u16string path = PathText(File("extreme.mjp"));
    int read = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        for (const int64_t value : {int64_t{std::numeric_limits<int32_t>::min()},
                                    int64_t{std::numeric_limits<int32_t>::max()}}) {
            SCOPED_TRACE(testing::Message() << "field " << f << " at " << fields[f].first << " = " << value);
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
    EXPECT_GT(read, static_cast<int>(fields.size()));
}

}  // namespace
}  // namespace notarion
