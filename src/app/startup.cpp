#include "app/startup.h"

#include <sys/stat.h>

#include "app/config_file.h"
#include "app/main_window_timers.h"
#include "app/jukebox_commands.h"
#include "app/options.h"
#include "app/recent_files.h"
#include "app/startup_fonts.h"
#include "base/numeric.h"
#include "base/text.h"
#include "keyboard/form4.h"
#include "keyboard/keyboard.h"
#include "keyboard/jukebox.h"
#include "layout/key_names.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/edit_state.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/line_tables.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/data_folder_lock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "render/item_draw.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {
constexpr float kHeadFixedPart = 270.0f;
constexpr int32_t kFirstGridLastLine = 33;
constexpr int kProgramFolderEntry = 25;
}  // namespace

std::u16string CommandLinePath(std::u16string_view commandLine,
                               const std::filesystem::path& workingFolder) {
    std::u16string_view text = commandLine;
    if (text.empty()) return {};
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        text = text.substr(1, text.size() - 2);
    std::filesystem::path path = PathOfText(text);
    if (path.is_relative()) path = workingFolder / path;
    // ".." is left to the file system, as the shell leaves it: "link/../song.mjp" is the
    // song.mjp beside the folder the link points to, not the one beside the link. The name
    // is made canonical only where it exists, for the title and the recent list.
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return TextOfPath(ec ? path : resolved);
}

std::u16string DataFolderProblemText(const DataDirStatus& status) {
    if (status.problem == DataDirProblem::None) return {};
    const std::u16string* reason = &gMsgDataFolderNotAFolder;
    switch (status.problem) {
        case DataDirProblem::None: break;
        case DataDirProblem::NoHome: reason = &gMsgDataFolderNoHome; break;
        case DataDirProblem::NotCreated: reason = &gMsgDataFolderNotCreated; break;
        case DataDirProblem::NotAFolder: reason = &gMsgDataFolderNotAFolder; break;
        case DataDirProblem::ForeignOwner: reason = &gMsgDataFolderForeignOwner; break;
        case DataDirProblem::OpenToOthers: reason = &gMsgDataFolderOpenToOthers; break;
    }
    return gMsgDataFolderUnusable + PathForDisplay(TextOfPath(status.path)) + u"\r\n" + *reason +
           u"\r\n" + gMsgDataFolderRunsWithout;
}

StartupOutcome RunStartup(StartupServices& services, std::u16string_view commandLine,
                          const std::filesystem::path& workingFolder) {
    gScreenTwipsPerPixel = static_cast<float>(RoundToLong(services.ScreenTwipsPerPixel()));
    gPixelsIn75Twips = 75.0f / gScreenTwipsPerPixel;
    gHeadExtraWidth = gPixelsIn75Twips * gScreenTwipsPerPixel + kHeadFixedPart;
    gLanguage = 1;
    services.StartWorkerThread();
    gLyricAutoAlign = 0;
    gTargetIsPrinter = 0;
    InitClipBuffer();
    gFontZoom = 1.0f;
    services.ShowTipOfTheDay();
    gStartNotation = 1;
    services.LoadFontsAndTexts();
    // Without a private data folder the program runs on without per-user files, and says so.
    if (const DataDirStatus data = CheckUserDataDir(); data.problem != DataDirProblem::None)
        ShowMessage(DataFolderProblemText(data), {}, MsgIcon::Warning);
    services.TestPrinterAvailable();
    services.RegisterFileTypes();
    services.ShowSplash();
    if (!services.OpenMidiOut()) return StartupOutcome::Ended;
    services.PreparePrintSurface();
    gTargetIsPrinter = 0;
    gPageShiftX = 0;
    gPageShiftY = 0;
    services.SetLayoutDefaults();
    services.InitApplication();
    services.LoadTipsAndTicker();
    // The first copy running on the data folder owns its running marker and "temp.mus"; a copy
    // started while it runs leaves both alone (the marker it read is the other copy's).
    gAnotherCopyRuns = TakeDataFolderLock() == DataFolderLock::HeldByAnother ? 1 : 0;
    if (gAnotherCopyRuns == 0) services.WriteConfigAtStartup();
    services.ResetDocument();
    services.XXSZ_Click();
    services.ComputeLineHeights();
    services.ShowMainWindow();
    services.ShowInputLineMarker();
    services.CloseSplash();
    services.EnableTimer1();
    // The window comes first; the soundfont loads meanwhile.
    services.OpenMidiOutAfterShown();
    if (gAnotherCopyRuns != 0) ShowMessage(gMsgAnotherCopyRuns, {}, MsgIcon::Information);

    // A run that did not end normally left its autosave: it is reopened when nothing else is
    // asked for; otherwise it is kept under a dated name before this run's first autosave.
    const bool crashed = gRunningMarker == 1 && gAnotherCopyRuns == 0;
    const std::u16string path = CommandLinePath(commandLine, workingFolder);
    if (!path.empty()) {
        if (crashed) gKeepOldAutosave = kOldAutosaveNotRecovered;
        services.ResetDocument();
        return services.OpenScore(path) ? StartupOutcome::OpenedFile
                                         : StartupOutcome::FileNotOpened;
    }
    if (crashed && gAutosaveOff == 0) {
        struct stat info {};
        const std::filesystem::path autosave = AutosavePath();
        if (autosave.empty() || ::lstat(autosave.c_str(), &info) != 0) {
            ShowMessage(gMsgNothingRecovered);
            services.ShowNewScoreWizard();
            return StartupOutcome::NothingToRecover;
        }
        services.ResetDocument();
        const AutosaveRead read = services.ReadAutosave();
        if (read == AutosaveRead::Failed) {
            gKeepOldAutosave = kOldAutosaveNotRecovered;
            ShowMessage(gMsgRecoveryFailed, {}, MsgIcon::Warning);
            return StartupOutcome::RecoveryFailed;
        }
        // Unnamed and modified: the next autosave or the save question at exit keeps it.
        gScoreFilePath.clear();
        gScoreModified = 1;
        if (read == AutosaveRead::CutShort) {
            // Only the part before the damage came back: the user is told so, and the damaged
            // file is moved aside before the next autosave takes its name, so that what it holds
            // past the damage is not lost.
            gKeepOldAutosave = kOldAutosaveRecoveredInPart;
            ShowMessage(gMsgRecoveredFile + u"\n" + gMsgScoreFileCutShort, {}, MsgIcon::Warning);
            services.RedrawPage();
            return StartupOutcome::RecoveredInPart;
        }
        services.ShowRecoveredMessage();
        services.RedrawPage();
        return StartupOutcome::Recovered;
    }
    if (crashed) gKeepOldAutosave = kOldAutosaveNotRecovered;
    services.ShowNewScoreWizard();
    return StartupOutcome::Wizard;
}

void InitApplication() {
    gBarlineColumnThreshold = 18;
    // The jukebox opens where the program started, and reaches the application through hooks.
    InstallKeyboardHooks();
    JukeboxStartup();
    gSettingsFloats[231] = 0;
    AllocateCellGrid(kFirstGridLastLine);
    // Font files shipped with the program stand in for the music faces that are not installed.
    LoadMissingFontFiles();
    gPageOptions.fill(0);
    gArcPassesMany = 1;
    gScoreModified = 0;
    gShowTimbre = 0;
    for (int v = 0; v <= 31; ++v) gSettingsFloats[kSettingVoicePanFirst + v] = 64;
    ClearRecentFiles();
    gSettingsFloats[229] = 0;
    for (int v = 0; v <= 31; ++v) {
        gVoiceProgram[v] = 0;
        gVoiceVolume[v] = 110;
        gBeatVelocity[v] = 120;
        gVoiceDrumKind[v] = 0;
        gVoicePercussion[v] = 0;
        gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
    }
    InitDefaultDrumMap();
    gSettingsFloats[kSettingLastLine] = 8;
    gBeatVelocity[0] = 120;
    gBeatVelocity[1] = 100;
    gBeatVelocity[2] = 110;
    gBeatVelocity[3] = 90;
    gSettingsFloats[kSettingTempo] = 100;
    for (int32_t i = -1; i <= 1200; ++i) gLineClefOffset[i] = 0;
    gOctaveShift = 0;
    for (int i = 430; i <= 437; ++i) gSettingsFloats[i] = 0;
    gSettingsFloats[kSettingMeterNumerator] = 4;
    gSettingsFloats[kSettingMeterDenominator] = 4;
    gVoiceCount = 1;
    MeasureState& first = gMeasureStates[0];
    first.changeFlag = 1;
    first.meterNumerator = RoundToLong(gSettingsFloats[kSettingMeterNumerator]);
    first.meterDenominator = RoundToLong(gSettingsFloats[kSettingMeterDenominator]);
    first.tempo = RoundToLong(gSettingsFloats[kSettingTempo]);
    first.octaveShift = gOctaveShift;
    for (int v = 0; v < kPlaybackVoices && v < kMeasureVoiceSlots; ++v) {
        const auto i = static_cast<size_t>(v);
        first.beatVelocity[i] = gBeatVelocity[v];
        first.voiceProgram[i] = gVoiceProgram[v];
        first.voiceDrumFlag[i] = gVoicePercussion[v];
        first.voiceDrumKind[i] = gVoiceDrumKind[v];
        first.voiceVolume[i] = gVoiceVolume[v];
        first.voiceSettingCopy[i] =
            v < kSettingVoiceGroupCount ? RoundToLong(gSettingsFloats[kSettingVoiceGroupFirst + v]) : 0;
        for (int p = -3; p <= 44; ++p) first.DrumMap(p, v) = DrumMapKey(v, p);
    }
    gSettingsFloats[1109] = 1;
    const std::filesystem::path dataFolder = UserDataDir();
    gVariantTable[kProgramFolderEntry] = dataFolder.empty() ? u"" : TextOfPath(dataFolder) + u"/";
    gConfigField21 = 500;
    gChosenKeyCode = 2;
    // The glyphs of the base user symbols, and the offset of the first glyph drawn.
    FillSymbolGlyphTable();
    gGlyphOffsetX = 7;
    gGlyphOffsetY = 17;
    RestoreDefaultOptions();
    ReadConfigFile();
    // The electronic keyboard: empty logs, blank recent entries, its start-up settings and,
    // last, its defaults (which pan every channel to the centre) without loading its window.
    ResetKeyboard();
    ResetForm4();
    预定();
}

}  // namespace notarion
