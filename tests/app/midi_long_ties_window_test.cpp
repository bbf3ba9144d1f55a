// Long ties and many ties through the main window. A score with a sixteenth tied on over two
// whole notes, opened with "打开", exports the tied note as 8.25 beats, as long as the playback
// queues hold it, numbered and staff, and the note after it starts where playback starts it. A
// played file of 4 voices × 1,500 measures imported with "调入MIDI" into a new staff score asks
// for more ties than a score has arc ids: the import finishes with its one report, which counts
// the ties left out, and no box for each tie.
#include <QAbstractButton>
#include <QApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abc_midi_notes.h"
#include "app/application.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "midi/midi_export_dialog.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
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
    void NewStaffScore() {
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            auto* staff = wizard->findChild<QAbstractButton*>(QStringLiteral("Option6_5"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(staff != nullptr && ok != nullptr);
            if (staff != nullptr) QTest::mouseClick(staff, Qt::LeftButton);
            if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
            else wizard->close();
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
    }
    void ImportMidi(const fs::path& file) {
        MenuImportMidi(dialogs, file);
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

TEST_F(MidiLongTiesWindowTest, APlayedFileThatUsesUpTheArcIdsImportsWithOneMessage) {
    NewStaffScore();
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
