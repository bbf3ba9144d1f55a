// A staff note click never writes into a row's head: new scores from the wizard (one staff
// voice, two staff voices, and a numbered voice over a staff one) on the real main window on a
// 1024 x 768 screen, the quarter note tool pressed, clicks swept across the whole head band of
// the first three rows of every staff voice (from the page's left edge over the clef, key and
// meter up to the first note place) at several heights: each is refused as a numbered click
// there is, so the head columns keep what the wizard wrote. Notes clicked afterwards at the
// note places fill their measures as the page shows them: the measure check calls the first
// measure complete, and they sound on their beats in playback and in the export, also after a
// save and reopen.
#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "app/main_window.h"
#include "app/midi_file_services.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "score_folder_fixture.h"
#include "texts/global_texts.h"

namespace notarion::staff_row_head_click {
namespace {

namespace fs = std::filesystem;

constexpr int kBeat = 96;  // ticks of a beat
constexpr int kStaffQuarterButton = -3;
constexpr int kClickSlots[] = {14, 18, 20, 23, 26, 30};  // heights over and around the staff
constexpr int kNoteSlot = 20;
constexpr int kSweepStep = 3;  // pixels between two clicks of a sweep

// Every item of the head columns of a line (the columns left of the first note place).
std::vector<ScoreItem> HeadItems(int32_t line) {
    std::vector<ScoreItem> items;
    for (int32_t column = 0; column < gFirstNoteColumn; ++column) {
        if (!CellInGrid(column, line)) continue;
        const int32_t count = gCellGrid(column, line).itemCount;
        for (int32_t o = 1; o <= count; ++o)
            if (const ScoreItem* item = CellItem(column, line, o)) items.push_back(*item);
    }
    return items;
}

// Staff notes anywhere left of the first note place of a line.
int StaffNotesInHead(int32_t line) {
    int notes = 0;
    for (const ScoreItem& item : HeadItems(line))
        if (item.code == kCodeStaffNote) ++notes;
    return notes;
}

struct ScoreKind {
    const char* name;
    std::vector<bool> staff;  // per voice
};

class StaffRowHeadClickWindowTest : public ScoreFolderWindowTest {
protected:
    StaffRowHeadClickWindowTest() : ScoreFolderWindowTest("staff_row_head_click") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
        // The program on the smallest screen it supports, the main window filling it.
        QScreen* screen = ScreenNamed("SmallestUserScreen");
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->size(), QSize(1024, 768));
        form_->hide();
        form_->setScreen(screen);
        form_->move(screen->availableGeometry().topLeft());
        form_->resize(screen->availableGeometry().size());
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        SettleEventLoop();
    }

    // A new score from the wizard, each voice in the notation given, the quarter note tool
    // pressed for the staff.
    void NewScore(const ScoreKind& kind) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(kind.staff));
        gScoreModified = 0;
        QWidget* note = ButtonWidget(QStringLiteral("Toolbar4"), QStringLiteral("a1"));
        ASSERT_NE(note, nullptr);
        QTest::mouseClick(note, Qt::LeftButton);
        SettleEventLoop();
        Click(kStaffQuarterButton);
    }

    // The pixels of the canvas whose clicks fall on the head of the line: from the page's left
    // edge up to the first note place's own band.
    static std::vector<int> HeadBand(int32_t line) {
        const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
        std::vector<int> band;
        for (int px = 0; px < 2000; ++px) {
            if (XToColumn(RoundToLong(px * tpp), line) >= gFirstNoteColumn) break;
            band.push_back(px);
        }
        return band;
    }

    // The pixel row of a staff position of a line.
    static int RowY(int32_t line, int slot) { return At(gFirstNoteColumn, line, slot).y(); }

    // The first column of each measure of a line.
    static std::vector<int32_t> MeasureStarts(int32_t line) {
        std::vector<int32_t> starts{gFirstNoteColumn};
        for (int32_t column = gFirstNoteColumn; column < gEndColumn - 1; ++column) {
            const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
            if (code == kCodeBarline || (code >= kCodeRepeatStart && code <= kCodeFinalBarline)) starts.push_back(column + 1);
        }
        return starts;
    }
};

TEST_F(StaffRowHeadClickWindowTest, ClicksOnARowHeadWriteNothingAndTheMeasuresSoundAsThePageShows) {
    const ScoreKind kinds[] = {{"one staff voice", {true}}, {"two staff voices", {true, true}},
                               {"a numbered voice over a staff voice", {false, true}}};
    for (const ScoreKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NO_FATAL_FAILURE(NewScore(kind));
        const int voices = static_cast<int>(kind.staff.size());
        // The first three rows of every staff voice.
        std::vector<int32_t> lines;
        for (int row = 0; row < 3; ++row)
            for (int v = 0; v < voices; ++v)
                if (kind.staff[static_cast<size_t>(v)]) lines.push_back(row * voices + v);
        std::vector<std::vector<ScoreItem>> heads;
        for (int32_t line = 0; line < 3 * voices; ++line) heads.push_back(HeadItems(line));
        for (const int32_t line : lines) {
            SCOPED_TRACE("line " + std::to_string(line));
            const std::vector<int> band = HeadBand(line);
            ASSERT_GT(band.size(), 20u) << "the head is wider than a note place";
            size_t k = 0;
            for (size_t i = 0; i < band.size(); i += kSweepStep, ++k) {
                const int slot = kClickSlots[k % std::size(kClickSlots)];
                ClickCanvas(Qt::LeftButton, QPoint(band[i], RowY(line, slot)));
                ASSERT_EQ(StaffNotesInHead(line), 0) << "a click at x " << band[i] << ", slot " << slot;
            }
            // The band's last pixel too.
            ClickCanvas(Qt::LeftButton, QPoint(band.back(), RowY(line, kNoteSlot)));
            EXPECT_EQ(StaffNotesInHead(line), 0) << "a click at x " << band.back();
        }
        for (int32_t line = 0; line < 3 * voices; ++line)
            EXPECT_EQ(HeadItems(line), heads[static_cast<size_t>(line)]) << "the head of line " << line << " as the wizard wrote it";
        Shoot(*form_, (std::string("staff_row_head_") + std::to_string(voices) + (kind.staff[0] ? "_staff" : "_mixed")).c_str());

        // Four quarters in each of the first two measures of the last staff voice, at the note
        // places: the first measure is complete, and they sound from beat 0, one a beat.
        const int32_t line = voices - 1;
        const std::vector<int32_t> starts = MeasureStarts(line);
        ASSERT_GE(starts.size(), 3u);
        for (int m = 0; m < 2; ++m)
            for (int k = 0; k < 4; ++k) {
                const int32_t column = starts[static_cast<size_t>(m)] + 1 + 3 * k;
                ClickCanvas(Qt::LeftButton, At(column, line, kNoteSlot));
                ASSERT_EQ(ItemCodeAtSlot(column, line, kNoteSlot), kCodeStaffNote) << "a note at " << column;
                if (m == 0 && k == 3) {
                    EXPECT_EQ(StatusBar1.Panels[1], gMsgMeasureComplete) << "the first measure";
                }
            }
        std::vector<int64_t> beats;
        for (int b = 0; b < 8; ++b) beats.push_back(static_cast<int64_t>(b) * kBeat);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "as clicked" : "after a save and reopen");
            const std::string name = std::string("head_") + std::to_string(voices) + (kind.staff[0] ? "_staff" : "_mixed");
            if (round == 1) {
                const fs::path file = folder / (name + ".mjp");
                ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
                gScoreModified = 0;
                MenuOpen(file);
                ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
            }
            const abc_notes::VoiceNotes played = abc_notes::PlayedVoiceNotes();
            const abc_notes::VoiceNotes exported = ExportedVoiceNotes(name + std::to_string(round) + ".mid");
            ASSERT_EQ(played.size(), static_cast<size_t>(voices));
            ASSERT_EQ(exported.size(), static_cast<size_t>(voices));
            EXPECT_EQ(abc_notes::StartsOf(played[static_cast<size_t>(line)]), beats) << "playback";
            EXPECT_EQ(abc_notes::StartsOf(exported[static_cast<size_t>(line)]), beats) << "export";
            for (int v = 0; v < line; ++v) {
                EXPECT_TRUE(played[static_cast<size_t>(v)].empty()) << "playback, voice " << v + 1;
                EXPECT_TRUE(exported[static_cast<size_t>(v)].empty()) << "export, voice " << v + 1;
            }
        }
    }
}

}  // namespace
}  // namespace notarion::staff_row_head_click
