#pragma once
// Start-up: the program's steps from launch to the main window, in their order. The steps that
// reach outside (screen, fonts, MIDI, windows, files) are services the application supplies;
// tests supply a recording double and read the order back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace notarion {

// What reading the autosave file at start gave.
enum class AutosaveRead {
    Failed,    // nothing was read: the empty score stays
    Whole,     // the whole file was read
    CutShort,  // the file is damaged or cut short: the score holds what was read before that
};

class StartupServices {
public:
    virtual ~StartupServices() = default;
    // The screen's horizontal twips per pixel (15 at 96 dpi).
    virtual float ScreenTwipsPerPixel() = 0;
    // The worker thread that playback uses; started without waiting for it.
    virtual void StartWorkerThread() = 0;
    // The tip-of-the-day window, modal, when the user wants it at start-up.
    virtual void ShowTipOfTheDay() = 0;
    // Interface fonts, product texts and the global texts of the current script.
    virtual void LoadFontsAndTexts() = 0;
    virtual void TestPrinterAvailable() = 0;
    // Per-user desktop entry and MIME types for the score files, written when missing.
    virtual void RegisterFileTypes() = 0;
    virtual void ShowSplash() = 0;
    // The MIDI output before the window: a chosen outside port; false when it failed and the
    // user chose to end the program.
    virtual bool OpenMidiOut() = 0;
    // The MIDI output after the window is shown: the built-in synthesizer, whose soundfont
    // loads on a worker thread while the program goes on.
    virtual void OpenMidiOutAfterShown() = 0;
    virtual void PreparePrintSurface() = 0;
    // Layout zoom, fine-tune factors, page geometry and layout metrics to their defaults.
    virtual void SetLayoutDefaults() = 0;
    // The one-time initialisation; it ends by reading "deza.ini".
    virtual void InitApplication() = 0;
    // The tip table and the title ticker; a configured news text is fetched in the background.
    virtual void LoadTipsAndTicker() = 0;
    // Rewrites "deza.ini" with the running marker set.
    virtual void WriteConfigAtStartup() = 0;
    // A new empty score; the first one creates the main window and runs its load sequence.
    virtual void ResetDocument() = 0;
    virtual void XXSZ_Click() = 0;
    virtual void ComputeLineHeights() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void ShowInputLineMarker() = 0;
    virtual void CloseSplash() = 0;
    virtual void EnableTimer1() = 0;
    // Opens a score file; false when it could not be read (the reader has told the user).
    virtual bool OpenScore(const std::u16string& path) = 0;
    // Reads the autosave file into the (freshly reset) score.
    virtual AutosaveRead ReadAutosave() = 0;
    virtual void ShowRecoveredMessage() = 0;
    virtual void RedrawPage() = 0;
    virtual void ShowNewScoreWizard() = 0;
};

// How start-up ended.
enum class StartupOutcome {
    Ended,            // the user chose to end the program (no MIDI output)
    OpenedFile,       // the score named on the command line was opened
    FileNotOpened,    // the score named on the command line could not be read
    Recovered,        // the autosave of a run that did not end was reopened
    RecoveredInPart,  // that autosave was damaged: reopened up to the damage, the user is told,
                      // the file is kept
    RecoveryFailed,   // that reopening failed; the empty score stays, the file is kept
    NothingToRecover, // such a run left no autosave: the user is told, the wizard is shown
    Wizard,           // the new-score wizard was shown
};

// The path of a command line: surrounding double quotes are dropped when both are there, and
// a relative path is taken relative to `workingFolder`. Empty stays empty.
std::u16string CommandLinePath(std::u16string_view commandLine,
                               const std::filesystem::path& workingFolder);

// The message that says why the per-user data folder is not used; empty when it is.
struct DataDirStatus;
std::u16string DataFolderProblemText(const DataDirStatus& status);

// Runs the start-up steps in order and opens the command-line score, or recovers "temp.mus"
// after a run that did not end (autosave on), or shows the wizard.
StartupOutcome RunStartup(StartupServices& services, std::u16string_view commandLine,
                          const std::filesystem::path& workingFolder);

// The one-time initialisation of the program's global state, ending with the option defaults
// and "deza.ini".
void InitApplication();

}  // namespace notarion
