#pragma once
// The fixture the ABC window tests share: the real main window with the MIDI file services,
// scripted file dialogs and a folder of the test's own under the data folder, and what those
// tests do as a user does: a new numbered score from the wizard, a tune imported through
// "调入guitar", the MIDI export saved through the export's own save, the score saved as the save
// command writes it and opened again through the menu's open command.
#include <QAbstractButton>
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "model/cell_predicates.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "score_folder_fixture.h"

namespace notarion::abc_window {

class AbcWindowTest : public ScoreFolderWindowTest {
protected:
    // `fixtures`: the folder of tests/files that holds the test's tunes, and the name of the
    // test's own folder under the data folder.
    explicit AbcWindowTest(std::string fixtures) : ScoreFolderWindowTest(fixtures), fixtures_(std::move(fixtures)) {}

    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    std::filesystem::path TuneFile(const std::string& name) const {
        return std::filesystem::weakly_canonical(std::filesystem::path(NOTARION_TEST_DIR) / ".." / "files" / fixtures_ / name);
    }

    // abc2midi's file of the tune, written into the test's folder; empty when abc2midi fails.
    std::filesystem::path Abc2MidiFile(const std::string& name) const {
        const std::filesystem::path mid = folder / (name + ".mid");
        return abc_notes::RunAbc2Midi(TuneFile(name), mid) ? mid : std::filesystem::path();
    }

    // A new numbered score from the wizard, left in the wizard's 4/4: one voice, or the
    // two-voice preset; unmodified.
    void NewWizardScore(int voices = 1) {
        ASSERT_NO_FATAL_FAILURE(ScoreFolderWindowTest::NewWizardScore(std::vector<bool>(static_cast<size_t>(voices), false)));
        gScoreModified = 0;
    }

    // Imports the tune file through the menu at the input cursor as it stands; the messages
    // it shows.
    std::vector<std::u16string> Import(const std::filesystem::path& tune) {
        boxes.boxes.shown.clear();
        dialogs.dialogs.QueuePath(tune.u16string());
        MenuEntry("guitar")->trigger();
        SettleEventLoop();
        std::vector<std::u16string> texts;
        for (const auto& box : boxes.boxes.shown) texts.push_back(box.text);
        return texts;
    }
    // The same with the input cursor put at a column of a line first.
    std::vector<std::u16string> ImportAt(const std::filesystem::path& tune, int32_t line, int32_t column) {
        gCursorLine = gLineToShownLine[line];
        gCursorColumn = column;
        return Import(tune);
    }

    // The MIDI export, saved through the export's own save into the test's folder: its path.
    std::filesystem::path ExportMidi(const std::string& name) {
        const std::filesystem::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return file;
    }

    // Saves the whole score as the save command writes it; the file's bytes.
    std::string Saved(const std::string& name) {
        const std::filesystem::path file = folder / name;
        EXPECT_TRUE(WriteScoreFile(file.u16string(), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Opens a file of the test's folder through the menu's open command.
    void OpenThroughMenu(const std::string& name) {
        MenuOpen(folder / name);
        ASSERT_EQ(gScoreFilePath, (folder / name).u16string()) << "opened";
    }

private:
    std::string fixtures_;
};

}  // namespace notarion::abc_window
