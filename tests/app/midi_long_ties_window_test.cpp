// Long ties and many ties through the main window. A grace note held into its main note and
// imported into a staff score is drawn as it sounds. A score with a sixteenth tied on over two
// whole notes, opened with "打开", exports the tied note as 8.25 beats, as long as the playback
// queues hold it, numbered and staff, and the note after it starts where playback starts it. A
// played file of 4 voices × 1,500 measures imported with "调入MIDI" into a new staff score asks
// for more ties than a score has arc ids: the import finishes with its one report, which counts
// the ties left out, and no box for each tie.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "midi/midi_test_support.h"
#include "app/application.h"
#include "base/text.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "midi/midi_export_dialog.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/score_texts.h"
#include "model/staff_pitch.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "render/music_glyph_map.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "render/staff_notes.h"
#include "score_folder_fixture.h"
#include "support/performed_midi.h"
#include "texts/midi_file_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

using abc_notes::kNoteTicks;
using abc_notes::NotesOfMidiFile;
using abc_notes::PlayedNotes;
using abc_notes::SoundingNote;

class MidiLongTiesWindowTest : public ScoreFolderWindowTest {
protected:
    MidiLongTiesWindowTest() : ScoreFolderWindowTest("midi_long_ties") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        InstallMidiFileWindows();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    void Open(const fs::path& file) {
        MenuOpen(file);
    }
    std::vector<SoundingNote> Exported(const std::string& name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return NotesOfMidiFile(file);
    }
    void NewStaffScore() { ASSERT_NO_FATAL_FAILURE(NewWizardScore(true)); }
    void ImportMidi(const fs::path& file) {
        MenuImportMidi(dialogs, file);
    }
    // Chooses a zoom from the zoom box as the user does.
    void Zoom(const QString& percent) {
        auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(zoom, nullptr);
        emit zoom->textActivated(percent);
        SettleEventLoop();
    }
    // The characters of the base music face that the page redraw draws, on the page picture or
    // on the print surface as a printed page is drawn.
    static std::vector<int> MusicCharactersDrawn(bool print) {
        OutputDevice* const page = gPic0;
        OutputDevice* const printSurface = gPrintSurface;
        RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, print, page->WidthPixels(),
                               page->HeightPixels());
        if (print) {
            gPrintSurface = &device;
            gDrawingToPrint = 1;
        } else {
            gPic0 = &device;
        }
        int32_t a = 0, b = 0, c = 0, p = 0;
        RedrawPage(a, b, c, p);
        gDrawingToPrint = 0;
        gPic0 = page;
        gPrintSurface = printSurface;
        RedrawCurrentPage(0);
        const std::string face = "] " + ToUtf8(kBaseMusicFace) + " ";
        std::vector<int> drawn;
        for (const std::string& call : device.calls) {
            if (!call.starts_with("text ") || call.find(face) == std::string::npos) continue;
            const size_t open = call.find('[');
            drawn.push_back(std::stoi(call.substr(open + 1)));
        }
        return drawn;
    }
};

TEST_F(MidiLongTiesWindowTest, ASixteenthTiedOverTwoWholeNotesExportsAsLongAsItPlays) {
    // C: three quarters, a dotted eighth and the sixteenth tied on over two whole notes; then
    // two quarters and a half.
    const std::vector<int64_t> lengths = {96, 96, 96, 72, 792, 96, 96, 192};
    for (const char* name : {"tied_sixteenth_numbered.mus", "tied_sixteenth_staff.mus"}) {
        SCOPED_TRACE(name);
        Open(fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "tied_sixteenth" / name));
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_TRUE(gScoreFilePath.ends_with(fs::path(name).u16string())) << "opened";
        const std::vector<SoundingNote> played = PlayedNotes();
        const std::vector<SoundingNote> exported = Exported(std::string(name) + ".mid");
        ASSERT_EQ(exported.size(), lengths.size());
        int64_t at = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_EQ(std::get<1>(exported[i]), at) << "note " << i;
            EXPECT_EQ(std::get<2>(exported[i]), lengths[i]) << "note " << i;
            at += lengths[i];
        }
        EXPECT_EQ(std::get<2>(exported[4]), 8 * kNoteTicks + kNoteTicks / 4) << "the tied note: 8.25 beats";
        EXPECT_EQ(exported, played) << "the export sounds as playback does";
    }
}

// A grace F sharp struck a little before its main note F on beat 4 and held into it, in a full
// measure of a staff score at 1024 × 768, imported with "调入MIDI": the two are one chord, the F on
// its staff position and the F sharp, whose key spelling would stand there too, written as G
// flat, both sounding from the thirty-second before the beat to the barline. They are written a
// thirty-second before the beat, in the beat's beam group, tied to a quarter on the beat: the
// continuation is drawn as the quarter it sounds, and no note of the tune is drawn with a flag,
// at 100 % and 200 % and in print. Playback, the export and the score after a save and reopen
// agree.
TEST_F(MidiLongTiesWindowTest, AGraceHeldIntoItsMainNoteIsDrawnAsItSoundsOnTheBeat) {
    form_->resize(1024, 768);
    ASSERT_NO_FATAL_FAILURE(NewStaffScore());
    ASSERT_TRUE(IsStaffVoiceRow(0)) << "the wizard made a staff score";
    std::vector<miditest::FileNote> notes;
    for (int i = 0; i < 4; ++i) {
        const int scale[] = {60, 62, 64, 65};
        notes.push_back({scale[i], i * 96, i * 96 + 96});      // measure 1
        notes.push_back({scale[i], 768 + i * 96, 864 + i * 96});  // measure 3
    }
    notes.push_back({67, 384, 480});
    notes.push_back({69, 480, 576});
    notes.push_back({71, 576, 672});
    notes.push_back({66, 665, 676});  // the grace, 7 ticks before beat 4, held 4 ticks into it
    notes.push_back({65, 667, 768});  // its main note, struck 5 ticks early
    const fs::path midi = folder / "grace_held.mid";
    {
        std::ofstream out(midi, std::ios::binary);
        out << miditest::NotesFile(96, {notes});
    }
    ImportMidi(midi);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(gScoreFilePath, fs::path(midi).replace_extension(".mus").u16string()) << "imported";

    constexpr int kF4 = 26, kG4 = 25;  // the staff positions of F4 and of G4 and G flat 4
    const auto expectWritten = [&] {
        std::vector<int> columns;  // the cells of the F position, in the first system
        int later = 0;             // and after it
        for (int l = 0; l <= static_cast<int>(gSettingsFloats[kSettingLastLine]); ++l)
            for (int c = gFirstNoteColumn; c < gEndColumn; ++c)
                if (GetItemCode(c, l, kF4, 0) == kCodeStaffNote && GetItemAttr(c, l, kF4, 3) == 1) {
                    if (l == 0) columns.push_back(c);
                    else ++later;
                }
        ASSERT_EQ(columns.size() + later, 4u) << "F in measures 1 and 3, the main note's two pieces";
        ASSERT_GE(columns.size(), 3u) << "measures 1 and 2 in the first system";
        const int head = columns[1], tail = columns[2];
        EXPECT_EQ(StaffAccidentalToDraw(head, 0, kF4), 0) << "drawn F";
        EXPECT_EQ(StaffAccidentalToDraw(head, 0, kG4), kAccidentalFlat) << "drawn G flat";
        for (const int place : {kF4, kG4}) {
            SCOPED_TRACE(place == kF4 ? "F" : "G flat");
            EXPECT_EQ(GetItemAttr(head, 0, place, 6), kDurationThirtySecond) << "the chord's piece before the beat";
            EXPECT_NE(GetItemAttr(head, 0, place, 8), 0) << "in the beat's beam group";
            EXPECT_EQ(GetItemAttr(tail, 0, place, 6), kDurationQuarter) << "the continuation on the beat";
            EXPECT_EQ(GetItemAttr(tail, 0, place, 10), 0);
            EXPECT_EQ(GetItemAttr(tail, 0, place, 5), 0) << "no sign of its own: the head's holds";
            EXPECT_EQ(StaffAccidentalToDraw(tail, 0, place), 0) << "read as the head it continues";
        }
    };
    ASSERT_NO_FATAL_FAILURE(expectWritten());
    const auto expectDrawnWithoutFlags = [&] {
        for (const bool print : {false, true}) {
            SCOPED_TRACE(print ? "print" : "screen");
            const std::vector<int> drawn = MusicCharactersDrawn(print);
            EXPECT_GE(std::count(drawn.begin(), drawn.end(), kGlyphFilledHead), 12) << "the tune is drawn";
            for (int flags = 1; flags <= 4; ++flags) {
                EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kGlyphStemDownBase + flags), 0) << flags << " flags";
                EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kGlyphStemDownBase + kGlyphStemUpOffset + flags), 0)
                    << flags << " flags";
            }
        }
    };
    for (const char* zoom : {"100%", "200%"}) {
        SCOPED_TRACE(zoom);
        ASSERT_NO_FATAL_FAILURE(Zoom(QString::fromLatin1(zoom)));
        expectDrawnWithoutFlags();
    }
    ASSERT_NO_FATAL_FAILURE(Zoom(QStringLiteral("100%")));

    // The F sharp and the F from the thirty-second before beat 4 to the barline.
    const std::vector<SoundingNote> played = PlayedNotes();
    EXPECT_EQ(std::count(played.begin(), played.end(), SoundingNote{66, 384 + 276, 108}), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), SoundingNote{65, 384 + 276, 108}), 1);
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](const SoundingNote& n) { return std::get<1>(n) >= 384 && std::get<1>(n) < 768 && std::get<0>(n) == 65; }),
              1);
    // The chord's two tones start together, listed in either order.
    const auto sorted = [](std::vector<SoundingNote> notes) {
        std::sort(notes.begin(), notes.end());
        return notes;
    };
    EXPECT_EQ(sorted(Exported("grace_held_export.mid")), sorted(played));

    const fs::path saved = folder / "grace_held_saved.mus";
    MenuSaveAs(saved);
    ASSERT_EQ(gScoreFilePath, saved.u16string());
    Open(saved);
    ASSERT_EQ(gScoreFilePath, saved.u16string()) << "reopened";
    ASSERT_NO_FATAL_FAILURE(expectWritten());
    expectDrawnWithoutFlags();
    EXPECT_EQ(PlayedNotes(), played);
}

TEST_F(MidiLongTiesWindowTest, APlayedFileThatUsesUpTheArcIdsImportsWithOneMessage) {
    ASSERT_NO_FATAL_FAILURE(NewStaffScore());
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(IsStaffVoiceRow(0)) << "the wizard made a staff score";
    const fs::path midi = folder / "played_4x1500.mid";
    {
        std::ofstream out(midi, std::ios::binary);
        out << performed::PerformedMidiFile(4, 1500);
    }
    boxes.boxes.shown.clear();
    ImportMidi(midi);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(gScoreFilePath, fs::path(midi).replace_extension(".mus").u16string()) << "imported";
    EXPECT_EQ(gVoiceCount, 4);
    EXPECT_EQ(gArcIdCounter, kMaxArcId) << "every id was used";
    // One box: the import's report, with one line about the ties left out.
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    const auto& report = boxes.boxes.shown[0];
    EXPECT_EQ(report.title, MidiFileText(MidiText::ImportReportTitle));
    const std::u16string prefix = MidiFileText(MidiText::TiesNotWritten).substr(0, 6);
    size_t lines = 0;
    for (size_t at = report.text.find(prefix); at != std::u16string::npos; at = report.text.find(prefix, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(report.text.find(gMsgArcIdsExhausted), std::u16string::npos);
}

}  // namespace
}  // namespace notarion
