#pragma once
// The global texts: every message, title, label, prompt and file filter that the program
// builds in code. Each holds the value of the script in force; only the two fillers write them.
#include <span>
#include <string>
#include <vector>
#include <string_view>

namespace notarion {

// File-dialog filters
extern std::u16string gFilterJianpuFiles;
extern std::u16string gFilterStaffFiles;
extern std::u16string gFilterTemplateFiles;

// Titles of dialogs and message boxes
extern std::u16string gTitleOpenOldScore;
extern std::u16string gTitleOpenBackground;
extern std::u16string gTitleSaveNewFile;
extern std::u16string gTitleConvertMidi;
extern std::u16string gTitleStoreFile;
extern std::u16string gTitleSaveFileInfo;
extern std::u16string gTitleSettingsAlert;
extern std::u16string gTitleDeleteAlert;
extern std::u16string gTitleSystemInfo;
extern std::u16string gTitleMixedKeyChoice;
extern std::u16string gTitleNameSync;
extern std::u16string gTitlePercussionTips;

// Labels and short texts
extern std::u16string gLabelVoice;
extern std::u16string gLabelAddFiveNotes;
extern std::u16string gLabelRemoveFiveNotes;
extern std::u16string gLabelTempo;
extern std::u16string gLabelRhythm;
extern std::u16string gLabelTotalPrefix;
extern std::u16string gLabelVoicesSuffix;
extern std::u16string gLabelOrdinalPrefix;
extern std::u16string gLabelPageSuffix;
extern std::u16string gLabelOrdinalPrefix2;
extern std::u16string gLabelTotalPrefix2;
extern std::u16string gLabelLyricist;
extern std::u16string gLabelComposer;
extern std::u16string gDefaultTitleText;
extern std::u16string gLabelScoreTitle;
extern std::u16string gLabelSpeedFactor;
extern std::u16string gLabelPlayingStyle;
extern std::u16string gLabelTimbreChoice;
extern std::u16string gLabelAccompTimbre;
extern std::u16string gLabelAccompOff;
extern std::u16string gLabelAccompOn;
extern std::u16string gLabelTime;
extern std::u16string gPictureBaseName;
extern std::u16string gTextDefault;
extern std::u16string gTextBlank;
extern std::u16string gTextWelcome;
extern std::u16string gStatusPlaying;
extern std::u16string gDefaultVoiceText;

// Names of the voice notation types
extern std::u16string gVoiceKindJianpu;
extern std::u16string gVoiceKindJianpuDrum;
extern std::u16string gVoiceKindJianpuRhythm;
extern std::u16string gVoiceKindJianpuOldDrum;
extern std::u16string gVoiceKindStaffDrum;
extern std::u16string gVoiceKindStaff;
extern std::u16string gVoiceKindTab;

// Prompts
extern std::u16string gPromptMove;
extern std::u16string gPromptTupletEnd;
extern std::u16string gPromptSlurEnd;
extern std::u16string gPromptTieEnd;
extern std::u16string gPromptPickJoinPoint;

// Messages and questions
extern std::u16string gMsgInstallPrinterDriver;
// Shown before a page's free text is printed or previewed: text at the page's edges may fail.
extern std::u16string gMsgPageTextPrintNotice;
extern std::u16string gMsgTieDifferentPitches;
extern std::u16string gMsgAccidentalNotApplied;
extern std::u16string gMsgLargeFontsWarning;
extern std::u16string gMsgCannotCloseNow;
extern std::u16string gMsgUniversalPrintHint;
extern std::u16string gMsgRestartAfterMidiInput;
extern std::u16string gMsgNotInRootDir;
extern std::u16string gMsgFirstRunNotice;
extern std::u16string gMsgPathHasSpaces;
extern std::u16string gMsgNoMidiInputDevice;
extern std::u16string gMsgMidiOctaveLimited;
extern std::u16string gMsgLongNoteNoRowStart;
// A chord's stacked signs right after a barline find no room in their row: the chord stays.
extern std::u16string gMsgChordSignsNoRoom;
// A sign, dot, note or repeat sign given by hand in a row that has no room left to move into.
extern std::u16string gMsgSignNoRoom;
extern std::u16string gMsgSignOnDot;
extern std::u16string gMsgDotNoRoom;
extern std::u16string gMsgNoteOnDot;
extern std::u16string gMsgNoteBesideDot;
extern std::u16string gMsgRepeatSignNoRoom;
extern std::u16string gMsgSysInfoUnavailable;
extern std::u16string gMsgRecoveredFile;
extern std::u16string gMsgSetupDoneRestart;
extern std::u16string gMsgFileExistsOverwrite;
extern std::u16string gMsgFileModifiedSave;
extern std::u16string gMsgInputError;
// A new arc cannot get an id: every arc id of the score is in use.
extern std::u16string gMsgArcIdsExhausted;
extern std::u16string gMsgMeasureComplete;
extern std::u16string gMsgMeasureIncomplete;
extern std::u16string gMsgMeasureOverflow;
extern std::u16string gMsgSaveFailedReadOnly;
extern std::u16string gMsgTitleNotSet;
extern std::u16string gMsgSetTitleHint;
extern std::u16string gMsgPaperChangeWarning;
extern std::u16string gMsgPrintCancelled;
extern std::u16string gMsgUnsupportedNewerFormat;
extern std::u16string gMsgUseAutoOrchestration;
extern std::u16string gMsgPercussionArrangeTips;
extern std::u16string gMsgNeedTwoEmptyVoices;
extern std::u16string gMsgMeterMismatch;
extern std::u16string gMsgCustomPercussionHint;
extern std::u16string gMsgSlurSamePitches;
extern std::u16string gMsgGraceNoteEraseHint;
extern std::u16string gMsgTextError;
extern std::u16string gMsgPageDrawFailed;  // the cause follows it
extern std::u16string gMsgNeedResolution;
extern std::u16string gMsgKeyChangeHint;
extern std::u16string gMsgLyricsMayBeLost;
extern std::u16string gMsgLyricsLineBreakHint;
extern std::u16string gMsgResetBraceLines;
extern std::u16string gMsgVoiceTypeMismatch;
extern std::u16string gMsgMidiPreferredDevice;
// Status note: the remembered MIDI output is gone and the built-in synthesizer plays instead.
extern std::u16string gMsgMidiOutputFellBack;
extern std::u16string gMsgMidiOutputFailed;  // a run stopped because the output refused a note
extern std::u16string gMsgNothingFromStartRow;  // a start row after which no note sounds
// Status notes of the output opened after the window: the soundfont is loading; the synthesizer
// found no audio device and plays silently; the output could not be opened at all.
extern std::u16string gMsgSoundfontLoading;
extern std::u16string gMsgNoAudioOutput;
extern std::u16string gMsgMidiOutputNotOpened;
extern std::u16string gMsgVoiceTextHint;
extern std::u16string gMsgNoPrinter;
extern std::u16string gMsgBadParameter;
extern std::u16string gMsgPictureExportWait;
extern std::u16string gMsgFontMissingForPage;
extern std::u16string gMsgPrintMayFail;
extern std::u16string gMsgSaveOk;
extern std::u16string gMsgSaveFailed;
extern std::u16string gMsgSavedTo;
extern std::u16string gMsgLastNodeKept;
extern std::u16string gMsgManualGroupFailed;
extern std::u16string gMsgRowsPagesHint;
extern std::u16string gMsgSwitchToLastPageChoice;
extern std::u16string gMsgSwitchToAddedRowPage;
extern std::u16string gMsgDeleteVoiceRows;
extern std::u16string gMsgSuggestSaveFirst;
extern std::u16string gMsgConfirmDelete;
extern std::u16string gMsgSeeHelpDocument;
extern std::u16string gMsgForcedSyncDisabled;
extern std::u16string gMsgBottomMarginSmall;
extern std::u16string gMsgIncompleteVoicePages;
extern std::u16string gMsgMaxRowsReached;
extern std::u16string gMsgClearYesNoChoice;
extern std::u16string gMsgClearNoChoice;
extern std::u16string gMsgExtraEmptyRows;
extern std::u16string gMsgChooseKeyKind;
extern std::u16string gMsgFileNameAsTitle;
extern std::u16string gMsgBracketSizeZero;
extern std::u16string gMsgSaveCustomLayoutFirst;
extern std::u16string gMsgCustomPaperHint;
extern std::u16string gMsgSplitFilesSaved;
// ABC import and the voice transformations
extern std::u16string gMsgAbcNotText;
extern std::u16string gMsgAbcTooLong;
extern std::u16string gMsgAbcNoNotes;
extern std::u16string gMsgAbcBadUnit;
extern std::u16string gMsgAbcBadLength;
extern std::u16string gMsgAbcUnwritableLength;
extern std::u16string gMsgAbcKeyOutOfRange;
extern std::u16string gMsgAbcNothingEntered;
extern std::u16string gMsgAbcNeedsNumberedLine;
extern std::u16string gMsgAbcSkippedSigns;
extern std::u16string gMsgAbcChordTonesLeftOut;
extern std::u16string gMsgAbcVoicesKeepBarlines;
extern std::u16string gMsgAbcVoicesKeepBarlinesTied;
extern std::u16string gMsgAbcTuneDoesNotFitVoice;
extern std::u16string gMsgAbcBarsKeepScoreMeter;
extern std::u16string gMsgAbcBarsBarredAnew;
extern std::u16string gMsgAbcNotesPastMeter;
extern std::u16string gMsgConvertNoteUnwritable;
extern std::u16string gMsgConvertTargetHasNotes;
extern std::u16string gMsgVoiceCountDropVoices;
extern std::u16string gMsgVoiceCountNotGreater;
extern std::u16string gMsgSplitPartsExist;
extern std::u16string gMsgSplitPartsWritten;
extern std::u16string gMsgSplitPartFailed;
extern std::u16string gMsgUnsupportedFileFormat;
// A score file that cannot be read whole: nothing of the open score was replaced.
extern std::u16string gMsgScoreFileDamaged;
extern std::u16string gMsgAddVoicesHint;

// Why an open or a save failed
extern std::u16string gMsgFileNotFound;
extern std::u16string gMsgPathIsFolder;
extern std::u16string gMsgNoReadPermission;
extern std::u16string gMsgNotEnoughMemory;
extern std::u16string gMsgScoreFileEmpty;     // the file holds nothing
extern std::u16string gMsgNotAScoreFile;      // its first value is no score tag at all
extern std::u16string gMsgScoreFileTooLarge;  // over the size limit of score files
extern std::u16string gMsgPathTooLong;        // the path or one of its names is too long
// A score file damaged or cut short after its head: what was read is open, unnamed.
extern std::u16string gMsgScoreFileCutShort;
extern std::u16string gMsgSaveFailedDiskFull;
extern std::u16string gMsgSaveFailedNoPermission;
extern std::u16string gMsgSaveFailedFolderMissing;
extern std::u16string gMsgSaveFailedNameTooLong;
extern std::u16string gMsgSaveFailedIsFolder;
// A pipe, socket or device where a file was expected: refused, never waited on.
extern std::u16string gMsgNotRegularFile;
extern std::u16string gMsgSaveFailedNotRegular;
// After a run that did not end normally.
extern std::u16string gMsgNothingRecovered;
extern std::u16string gMsgRecoveryFailed;
// The start of the note that names the file an earlier run's autosave was moved to: one that was
// not recovered, and one that was damaged and recovered only up to its damage.
extern std::u16string gMsgUnrecoveredAutosaveKept;
extern std::u16string gMsgDamagedAutosaveKept;
// Another running copy of the program uses the same data folder: this one does not autosave.
extern std::u16string gMsgAnotherCopyRuns;
// The per-user data folder cannot be used: the head, one reason, and the consequence.
extern std::u16string gMsgDataFolderUnusable;
extern std::u16string gMsgDataFolderNoHome;
extern std::u16string gMsgDataFolderNotCreated;
extern std::u16string gMsgDataFolderNotAFolder;
extern std::u16string gMsgDataFolderForeignOwner;
extern std::u16string gMsgDataFolderOpenToOthers;
extern std::u16string gMsgDataFolderRunsWithout;
extern std::u16string gMsgSaveFailedOther;
extern std::u16string gMsgSettingsStoreReset;

// Retired score formats
extern std::u16string gMsgFormatNoLongerSupported;
extern std::u16string gMsgFormatNoLongerSupported2;

// Texts joined when a filler runs (line breaks are a single carriage return, character 13)
extern std::u16string gAppTitleText;                // copy of gAppTitle
extern std::u16string gMsgFontNotFound;             // the missing face is appended when shown
extern std::u16string gMsgVoiceCountChangeWarning;  // four lines
extern std::u16string gMsgMidiDeviceBusy;           // six lines, one of them empty

// Texts around a row number: the globals hold the part after the number; show them through
// the Compose functions, which put the number in as decimal digits without blanks.
extern std::u16string gMsgVoltaUnpaired;
extern std::u16string gMsgRhythmWidthShort;
std::u16string ComposeMsgVoltaUnpaired(long rowNumber);
std::u16string ComposeMsgRhythmWidthShort(long rowIndex);  // shows rowIndex + 1

// The two fillers: every global text above takes its value in one script. Each holds
// gLanguageTextsBusy at -1 while it runs. Called through ApplyGlobalTexts.
void SetGlobalTextsSimplified();
void SetGlobalTextsTraditional();

// The constant global texts with their values in both scripts, in filling order (the joined
// texts above are not in it).
struct GlobalTextInfo {
    const char* name;
    std::u16string* text;
    std::u16string_view simplified;
    std::u16string_view traditional;
};
std::span<const GlobalTextInfo> GlobalTextTable();

// The product title of the current script (set by the main window's SetProductTexts).
extern std::u16string gAppTitle;
// Where the application's title shows (message boxes, task bar). The application installs the
// real one; without it the title changes nothing outside the texts.
class AppTitlePort {
public:
    virtual ~AppTitlePort() = default;
    // Makes gAppTitle the application title.
    virtual void SetAppTitle() = 0;
};
AppTitlePort& CurrentAppTitlePort();
void SetAppTitlePort(AppTitlePort* port);         // nullptr restores the default
void SetDefaultAppTitlePort(AppTitlePort* port);  // installed by the application

// Test double: keeps every title it was given.
class RecordingAppTitle : public AppTitlePort {
public:
    void SetAppTitle() override { titles.push_back(gAppTitle); }
    std::vector<std::u16string> titles;
};

// Installs a recording double for the lifetime of the object.
class ScopedAppTitle {
public:
    ScopedAppTitle() { SetAppTitlePort(&port); }
    ~ScopedAppTitle() { SetAppTitlePort(nullptr); }
    ScopedAppTitle(const ScopedAppTitle&) = delete;
    ScopedAppTitle& operator=(const ScopedAppTitle&) = delete;
    RecordingAppTitle port;
};

// Makes gAppTitle the application title through the port in use.
void SetAppTitle();

}  // namespace notarion
