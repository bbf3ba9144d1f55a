// The global texts in both scripts and the two fillers.
#include "texts/global_texts.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "texts/language.h"

namespace notarion {

// The three filters pair a description with a file pattern, split by a bar: here the pattern is
// *.mjp. Only the description is translated, so a new pattern has to be entered in both columns of
// the table.
std::u16string gFilterJianpuFiles;
std::u16string gFilterStaffFiles;
std::u16string gFilterTemplateFiles;
// Like the strings around it, this one is empty until one of the two fillers has run; a dialog
// opened earlier would have no title.
std::u16string gTitleOpenOldScore;
std::u16string gTitleOpenBackground;
std::u16string gTitleSaveNewFile;
std::u16string gTitleConvertMidi;
std::u16string gTitleStoreFile;
std::u16string gTitleSaveFileInfo;
std::u16string gTitleSettingsAlert;
// The scripts differ in wording here and not just in characters: traditional says 移除 where
// simplified says 删除. Converting one column character by character would not give the other.
std::u16string gTitleDeleteAlert;
std::u16string gTitleSystemInfo;
std::u16string gTitleMixedKeyChoice;
std::u16string gTitleNameSync;
std::u16string gTitlePercussionTips;
std::u16string gLabelVoice;
std::u16string gLabelAddFiveNotes;
std::u16string gLabelRemoveFiveNotes;
// RefreshStatusBar puts StatusNumber straight behind this label and adds no blank, because the
// number brings one in place of a plus sign: a tempo of 72 shows as 速度: 72.
std::u16string gLabelTempo;
// Used for the meter: numerator, slash and denominator follow, each number with its own blank, so
// three-four time shows as 节奏: 3/ 4.
std::u16string gLabelRhythm;
// Opens two status panels, the number of voices and the number of pages, so the word must fit both
// suffixes: 共 4个声部 for four voices, and 共 2页 when gLastPageIndex is 1.
std::u16string gLabelTotalPrefix;
std::u16string gLabelVoicesSuffix;
// Stands before the current page number both in a status panel and at the foot of the drawn page,
// so a change here also alters the score on paper. With gCurrentPage 0 the panel shows 第 1页.
std::u16string gLabelOrdinalPrefix;
std::u16string gLabelPageSuffix;
// Holds the same text as gLabelOrdinalPrefix, as gLabelTotalPrefix2 does for gLabelTotalPrefix,
// but with a table row of its own. RefreshStatusBar and DrawPageNumber use the names without the
// 2, so a change here does not reach the panels or the page foot.
std::u16string gLabelOrdinalPrefix2;
std::u16string gLabelTotalPrefix2;
// The colon of this label and of gLabelComposer is full-width in simplified and ASCII in
// traditional, so code that looks for it has to know both.
std::u16string gLabelLyricist;
std::u16string gLabelComposer;
std::u16string gDefaultTitleText;
std::u16string gLabelScoreTitle;
std::u16string gLabelSpeedFactor;
std::u16string gLabelPlayingStyle;
std::u16string gLabelTimbreChoice;
std::u16string gLabelAccompTimbre;
std::u16string gLabelAccompOff;
std::u16string gLabelAccompOn;
std::u16string gLabelTime;
std::u16string gPictureBaseName;
std::u16string gTextDefault;
std::u16string gTextBlank;
std::u16string gTextWelcome;
std::u16string gStatusPlaying;
std::u16string gDefaultVoiceText;
// The seven names of notation kinds all differ between the scripts (简谱 and 簡譜), so code that has
// to recognise a kind must compare with the variable in force. A literal, or a copy made before a
// switch, would no longer match.
std::u16string gVoiceKindJianpu;
std::u16string gVoiceKindJianpuDrum;
std::u16string gVoiceKindJianpuRhythm;
std::u16string gVoiceKindJianpuOldDrum;
std::u16string gVoiceKindStaffDrum;
std::u16string gVoiceKindStaff;
std::u16string gVoiceKindTab;
std::u16string gPromptMove;
std::u16string gPromptTupletEnd;
std::u16string gPromptSlurEnd;
std::u16string gPromptTieEnd;
std::u16string gPromptPickJoinPoint;
std::u16string gMsgInstallPrinterDriver;
std::u16string gMsgPageTextPrintNotice;
// Counterpart of gMsgSlurSamePitches: this one speaks of a tie between different pitches, that one
// of a slur between equal ones. Both are worded as advice, and neither says that the line was
// refused.
std::u16string gMsgTieDifferentPitches;
std::u16string gMsgAccidentalNotApplied;
std::u16string gMsgLargeFontsWarning;
std::u16string gMsgCannotCloseNow;
std::u16string gMsgUniversalPrintHint;
std::u16string gMsgRestartAfterMidiInput;
std::u16string gMsgNotInRootDir;
std::u16string gMsgFirstRunNotice;
std::u16string gMsgPathHasSpaces;
std::u16string gMsgNoMidiInputDevice;
std::u16string gMsgMidiOctaveLimited;
// From here to gMsgRepeatSignNoRoom the texts report a lack of room, and each states what became
// of the input. This one, gMsgSignOnDot and gMsgNoteOnDot say that it was not written, so they fit
// only when the score has been left as it was.
std::u16string gMsgLongNoteNoRowStart;
std::u16string gMsgChordSignsNoRoom;
// Unlike gMsgSignOnDot, this text says that the accidental stays: it is squeezed in and the notes
// behind it did not move. Swapping the two would tell the user the opposite of what happened.
std::u16string gMsgSignNoRoom;
std::u16string gMsgSignOnDot;
std::u16string gMsgDotNoRoom;
// Here the note would cover the dot and was not written; in gMsgNoteBesideDot it was kept and
// stands close beside the dot.
std::u16string gMsgNoteOnDot;
std::u16string gMsgNoteBesideDot;
std::u16string gMsgRepeatSignNoRoom;
std::u16string gMsgSysInfoUnavailable;
// One of three answers to an unclean exit: this one for a recovered file, gMsgNothingRecovered
// when no autosave was found, gMsgRecoveryFailed when there was one that could not be read.
std::u16string gMsgRecoveredFile;
std::u16string gMsgSetupDoneRestart;
std::u16string gMsgFileExistsOverwrite;
std::u16string gMsgFileModifiedSave;
std::u16string gMsgInputError;
std::u16string gMsgArcIdsExhausted;
std::u16string gMsgMeasureComplete;
std::u16string gMsgMeasureIncomplete;
std::u16string gMsgMeasureOverflow;
std::u16string gMsgSaveFailedReadOnly;
std::u16string gMsgTitleNotSet;
std::u16string gMsgSetTitleHint;
std::u16string gMsgPaperChangeWarning;
std::u16string gMsgPrintCancelled;
// Names a newer program as the likely source and suggests an update. gMsgUnsupportedFileFormat
// gives no cause, and gMsgFormatNoLongerSupported speaks of formats that have been dropped.
std::u16string gMsgUnsupportedNewerFormat;
std::u16string gMsgUseAutoOrchestration;
std::u16string gMsgPercussionArrangeTips;
std::u16string gMsgNeedTwoEmptyVoices;
std::u16string gMsgMeterMismatch;
std::u16string gMsgCustomPercussionHint;
std::u16string gMsgSlurSamePitches;
std::u16string gMsgGraceNoteEraseHint;
std::u16string gMsgTextError;
std::u16string gMsgPageDrawFailed;
std::u16string gMsgNeedResolution;
std::u16string gMsgKeyChangeHint;
std::u16string gMsgLyricsMayBeLost;
std::u16string gMsgLyricsLineBreakHint;
std::u16string gMsgResetBraceLines;
std::u16string gMsgVoiceTypeMismatch;
std::u16string gMsgMidiPreferredDevice;
// Says that the chosen port is gone and the built-in synthesiser plays instead, so sound goes on.
// gMsgNoAudioOutput and gMsgMidiOutputNotOpened announce playing without sound,
// gMsgMidiOutputFailed playing that has stopped.
std::u16string gMsgMidiOutputFellBack;
std::u16string gMsgSoundfontLoading;
std::u16string gMsgNoAudioOutput;
std::u16string gMsgMidiOutputNotOpened;
std::u16string gMsgMidiOutputFailed;
std::u16string gMsgNothingFromStartRow;
std::u16string gMsgVoiceTextHint;
std::u16string gMsgNoPrinter;
std::u16string gMsgBadParameter;
// Quotes the wording of gMsgSavedTo, in each script its own, as the sign that the export is
// complete. If gMsgSavedTo were reworded alone, the user would wait for a text that does not come.
std::u16string gMsgPictureExportWait;
std::u16string gMsgFontMissingForPage;
std::u16string gMsgPrintMayFail;
std::u16string gMsgSaveOk;
std::u16string gMsgSaveFailed;
// Breaks off after the word for "to", so the place has to follow directly.
std::u16string gMsgSavedTo;
std::u16string gMsgLastNodeKept;
std::u16string gMsgManualGroupFailed;
std::u16string gMsgRowsPagesHint;
std::u16string gMsgSwitchToLastPageChoice;
std::u16string gMsgSwitchToAddedRowPage;
// Ends with a comma, as gMsgSuggestSaveFirst does, while gMsgConfirmDelete ends with a question
// mark. In this order the three read as one question: 将删除所选声部所在的所有行,建议先保留文件,是否删除?
std::u16string gMsgDeleteVoiceRows;
std::u16string gMsgSuggestSaveFirst;
std::u16string gMsgConfirmDelete;
std::u16string gMsgSeeHelpDocument;
std::u16string gMsgForcedSyncDisabled;
std::u16string gMsgBottomMarginSmall;
// Starts with the counter 个, so a number has to come in front: 3个页面不包含完整的声部.
std::u16string gMsgIncompleteVoicePages;
std::u16string gMsgMaxRowsReached;
std::u16string gMsgClearYesNoChoice;
std::u16string gMsgClearNoChoice;
std::u16string gMsgExtraEmptyRows;
std::u16string gMsgChooseKeyKind;
std::u16string gMsgFileNameAsTitle;
std::u16string gMsgBracketSizeZero;
std::u16string gMsgSaveCustomLayoutFirst;
std::u16string gMsgCustomPaperHint;
std::u16string gMsgSplitFilesSaved;
std::u16string gMsgUnsupportedFileFormat;
// Promises that the current score has not changed, so it fits only a load that failed before
// anything was replaced. gMsgScoreFileEmpty, gMsgNotAScoreFile, gMsgScoreFileTooLarge and
// gMsgPathTooLong make the same promise.
std::u16string gMsgScoreFileDamaged;
std::u16string gMsgScoreFileEmpty;
std::u16string gMsgNotAScoreFile;
std::u16string gMsgScoreFileTooLarge;
std::u16string gMsgPathTooLong;
// The opposite case of gMsgScoreFileDamaged: what was read before the damage is shown as the
// score. The text says that this score has no file name, so it fits only when the name has been
// cleared; with the name kept, a plain save would replace the damaged file by the shortened score.
std::u16string gMsgScoreFileCutShort;
// This text and those up to gMsgAbcKeyOutOfRange end without a full stop, and
// gMsgAbcNothingEntered begins with a comma, so the two read as one sentence: 这不是ABC文本文件，没有输入任何音符。
std::u16string gMsgAbcNotText;
std::u16string gMsgAbcTooLong;
std::u16string gMsgAbcNoNotes;
std::u16string gMsgAbcBadUnit;
std::u16string gMsgAbcBadLength;
std::u16string gMsgAbcUnwritableLength;
std::u16string gMsgAbcKeyOutOfRange;
std::u16string gMsgAbcNothingEntered;
std::u16string gMsgAbcNeedsNumberedLine;
// From here to gMsgAbcNotesPastMeter each text ends with a colon and needs its list behind it.
// Only gMsgAbcTuneDoesNotFitVoice says that the tune was not loaded.
std::u16string gMsgAbcSkippedSigns;
std::u16string gMsgAbcChordTonesLeftOut;
// Both texts on kept bar lines say that voices with notes were left alone. In
// gMsgAbcVoicesKeepBarlinesTied the tune also follows those bar lines, and its notes that cross
// one are split and tied.
std::u16string gMsgAbcVoicesKeepBarlines;
std::u16string gMsgAbcVoicesKeepBarlinesTied;
std::u16string gMsgAbcTuneDoesNotFitVoice;
// Three outcomes for bars that do not suit the meter: here the score's own meter stays in force,
// in gMsgAbcBarsBarredAnew a long bar is split into several, and in gMsgAbcNotesPastMeter the
// notes beyond the meter are not played. The last one announces entries in the form bar(note).
std::u16string gMsgAbcBarsKeepScoreMeter;
std::u16string gMsgAbcBarsBarredAnew;
std::u16string gMsgAbcNotesPastMeter;
std::u16string gMsgConvertNoteUnwritable;
std::u16string gMsgConvertTargetHasNotes;
std::u16string gMsgVoiceCountDropVoices;
std::u16string gMsgVoiceCountNotGreater;
std::u16string gMsgSplitPartsExist;
std::u16string gMsgSplitPartsWritten;
std::u16string gMsgSplitPartFailed;
// The four reasons from here to gMsgNotEnoughMemory add that the current score has not changed.
// gMsgNotRegularFile says "content" in place of "score", so it also suits a file of another kind.
std::u16string gMsgFileNotFound;
std::u16string gMsgPathIsFolder;
std::u16string gMsgNoReadPermission;
std::u16string gMsgNotEnoughMemory;
// Promises that the old file is intact, as gMsgSaveFailedNoPermission and gMsgSaveFailedOther do.
// That is true only if a failed save has not yet touched the old file; writing straight into it
// would make the text wrong.
std::u16string gMsgSaveFailedDiskFull;
std::u16string gMsgSaveFailedNoPermission;
std::u16string gMsgSaveFailedFolderMissing;
std::u16string gMsgSaveFailedNameTooLong;
std::u16string gMsgSaveFailedIsFolder;
std::u16string gMsgSaveFailedOther;
std::u16string gMsgNotRegularFile;
std::u16string gMsgSaveFailedNotRegular;
std::u16string gMsgNothingRecovered;
// Makes two promises: the next autosave first stores the unreadable file elsewhere, and the status
// bar then shows the place. gMsgUnrecoveredAutosaveKept has the wording for the second and ends
// with a colon for the path.
std::u16string gMsgRecoveryFailed;
std::u16string gMsgUnrecoveredAutosaveKept;
std::u16string gMsgDamagedAutosaveKept;
// Says that this copy does not autosave, because both copies share one data folder and would
// overwrite each other's file. It would mislead if autosave stayed on.
std::u16string gMsgAnotherCopyRuns;
// The wording fits a chain of three parts: this opening with its colon, one of the reasons from
// gMsgDataFolderNoHome to gMsgDataFolderOpenToOthers, and gMsgDataFolderRunsWithout for the
// outcome.
std::u16string gMsgDataFolderUnusable;
std::u16string gMsgDataFolderNoHome;
std::u16string gMsgDataFolderNotCreated;
std::u16string gMsgDataFolderNotAFolder;
std::u16string gMsgDataFolderForeignOwner;
std::u16string gMsgDataFolderOpenToOthers;
std::u16string gMsgDataFolderRunsWithout;
std::u16string gMsgSettingsStoreReset;
std::u16string gMsgAddVoicesHint;
std::u16string gMsgFormatNoLongerSupported;
std::u16string gMsgFormatNoLongerSupported2;
// Has no table row: each filler copies gAppTitle into it, so a later change of gAppTitle does not
// show here until a filler runs again.
std::u16string gAppTitleText;
std::u16string gMsgFontNotFound;
// Contains line ends that the fillers join in, so it has no table row; the same goes for
// gMsgMidiDeviceBusy.
std::u16string gMsgVoiceCountChangeWarning;
std::u16string gMsgMidiDeviceBusy;
// Only the part after the row number: it starts with 行 and is no sentence alone.
// ComposeMsgVoltaUnpaired puts the head and the number in front.
std::u16string gMsgVoltaUnpaired;
// Only the tail again, completed by ComposeMsgRhythmWidthShort. It tells the user that yes goes on
// with the check and that both no and cancel leave it.
std::u16string gMsgRhythmWidthShort;

namespace {

// Every constant global text, in the order the fillers assign them.
const GlobalTextInfo kGlobalTexts[] = {
    // File-dialog filters
    {"gFilterJianpuFiles", &gFilterJianpuFiles,
     u"简谱文件 (*.mjp)|*.mjp",
     u"簡譜文件 (*.mjp)|*.mjp"},
    {"gFilterStaffFiles", &gFilterStaffFiles,
     u"五线谱文件 (*.mus)|*.mus",
     u"五線譜文件 (*.mus)|*.mus"},
    {"gFilterTemplateFiles", &gFilterTemplateFiles,
     u"模板文件 (*.mmb)|*.mmb",
     u"模板文件 (*.mmb)|*.mmb"},
    // Titles of dialogs and message boxes
    {"gTitleOpenOldScore", &gTitleOpenOldScore,
     u"调入旧曲",
     u"調入舊曲"},
    {"gTitleOpenBackground", &gTitleOpenBackground,
     u"调入美景",
     u"調入美景"},
    {"gTitleSaveNewFile", &gTitleSaveNewFile,
     u"存 新 文 件",
     u"存 新 文 件"},
    {"gTitleConvertMidi", &gTitleConvertMidi,
     u"转换MIDI文件",
     u"轉換 MIDI 文 件"},
    {"gTitleStoreFile", &gTitleStoreFile,
     u"储存文件信息",
     u"儲存文件信息"},
    {"gTitleSaveFileInfo", &gTitleSaveFileInfo,
     u"保存文件信息",
     u"保存文件信息"},
    {"gTitleSettingsAlert", &gTitleSettingsAlert,
     u"设置警报",
     u"設定警報"},
    {"gTitleDeleteAlert", &gTitleDeleteAlert,
     u"删除警报",
     u"移除警報"},
    {"gTitleSystemInfo", &gTitleSystemInfo,
     u"系统信息",
     u"系統信息"},
    {"gTitleMixedKeyChoice", &gTitleMixedKeyChoice,
     u"混排谱调号选择",
     u"混排譜調號選擇"},
    {"gTitleNameSync", &gTitleNameSync,
     u"取名同步",
     u"取名同步"},
    {"gTitlePercussionTips", &gTitlePercussionTips,
     u"打击乐配器要点",
     u"打擊樂配器要點"},
    // Labels and short texts
    {"gLabelVoice", &gLabelVoice,
     u"声部",
     u"聲部"},
    {"gLabelAddFiveNotes", &gLabelAddFiveNotes,
     u" 加五个音符",
     u" 加五個音符"},
    {"gLabelRemoveFiveNotes", &gLabelRemoveFiveNotes,
     u" 减五个音符",
     u" 減五個音符"},
    {"gLabelTempo", &gLabelTempo,
     u"速度:",
     u"速度:"},
    {"gLabelRhythm", &gLabelRhythm,
     u"节奏:",
     u"節奏:"},
    {"gLabelTotalPrefix", &gLabelTotalPrefix,
     u"共",
     u"共"},
    {"gLabelVoicesSuffix", &gLabelVoicesSuffix,
     u"个声部",
     u"個聲部"},
    {"gLabelOrdinalPrefix", &gLabelOrdinalPrefix,
     u"第",
     u"第"},
    {"gLabelPageSuffix", &gLabelPageSuffix,
     u"页",
     u"頁"},
    {"gLabelOrdinalPrefix2", &gLabelOrdinalPrefix2,
     u"第",
     u"第"},
    {"gLabelTotalPrefix2", &gLabelTotalPrefix2,
     u"共",
     u"共"},
    {"gLabelLyricist", &gLabelLyricist,
     u"作词：",
     u"作詞:"},
    {"gLabelComposer", &gLabelComposer,
     u"作曲：",
     u"作曲:"},
    {"gDefaultTitleText", &gDefaultTitleText,
     u"",
     u""},
    {"gLabelScoreTitle", &gLabelScoreTitle,
     u"乐曲名:",
     u"樂曲名:"},
    {"gLabelSpeedFactor", &gLabelSpeedFactor,
     u"倍速",
     u"倍速"},
    {"gLabelPlayingStyle", &gLabelPlayingStyle,
     u"演奏方式",
     u"演奏方式"},
    {"gLabelTimbreChoice", &gLabelTimbreChoice,
     u"音色选择",
     u"音色選擇"},
    {"gLabelAccompTimbre", &gLabelAccompTimbre,
     u"伴奏音色",
     u"伴奏音色"},
    {"gLabelAccompOff", &gLabelAccompOff,
     u"伴奏关闭",
     u"伴奏關閉"},
    {"gLabelAccompOn", &gLabelAccompOn,
     u"伴奏开启",
     u"伴奏開啟"},
    {"gLabelTime", &gLabelTime,
     u"时间:",
     u"時間:"},
    {"gPictureBaseName", &gPictureBaseName,
     u"NotarPic",
     u"NotarPic"},
    {"gTextDefault", &gTextDefault,
     u"缺省",
     u"缺省"},
    {"gTextBlank", &gTextBlank,
     u"空白",
     u"空白"},
    {"gTextWelcome", &gTextWelcome,
     u"欢迎使用",
     u"歡迎使用"},
    {"gStatusPlaying", &gStatusPlaying,
     u"正在演奏",
     u"正在演奏"},
    {"gDefaultVoiceText", &gDefaultVoiceText,
     u"声部文本",
     u"聲部文本"},
    // Names of the voice notation types
    {"gVoiceKindJianpu", &gVoiceKindJianpu,
     u"简谱",
     u"簡譜"},
    {"gVoiceKindJianpuDrum", &gVoiceKindJianpuDrum,
     u"简鼓谱",
     u"簡鼓譜"},
    {"gVoiceKindJianpuRhythm", &gVoiceKindJianpuRhythm,
     u"简节奏谱",
     u"簡節奏譜"},
    {"gVoiceKindJianpuOldDrum", &gVoiceKindJianpuOldDrum,
     u"简老鼓谱",
     u"簡老鼓譜"},
    {"gVoiceKindStaffDrum", &gVoiceKindStaffDrum,
     u"五线鼓谱",
     u"五線鼓譜"},
    {"gVoiceKindStaff", &gVoiceKindStaff,
     u"五线谱",
     u"五線譜"},
    {"gVoiceKindTab", &gVoiceKindTab,
     u"六线谱",
     u"六線譜"},
    // Prompts
    {"gPromptMove", &gPromptMove,
     u"v移动",
     u"v移動"},
    {"gPromptTupletEnd", &gPromptTupletEnd,
     u"v 请输入连音尾",
     u"v 請輸入連音尾"},
    {"gPromptSlurEnd", &gPromptSlurEnd,
     u"v 请输入圆滑尾",
     u"v 請輸入圓滑尾"},
    {"gPromptTieEnd", &gPromptTieEnd,
     u"v 请输入延音尾",
     u"v 請輸入延音尾"},
    {"gPromptPickJoinPoint", &gPromptPickJoinPoint,
     u"请选取要连接的点",
     u"請選取要連接的點"},
    // Messages and questions
    {"gMsgInstallPrinterDriver", &gMsgInstallPrinterDriver,
     u"即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!",
     u"即使沒有印表機我們也建議您安裝一個印表機動,否則,程序中可能會出現印表機誤消息!"},
    {"gMsgPageTextPrintNotice", &gMsgPageTextPrintNotice,
     u"您可以在页面上任意位置输入文本，但是因为打印机的限制，如果文本处于页面的上下左右的极边缘位置，则可能导致您在打印输出的时候出错。您可以通过 可心工具－输入当前页文本 进行修改。",
     u"您可以在页面上任意位置输入文本，但是因为打印机的限制，如果文本处于页面的上下左右的极边缘位置，则可能导致您在打印输出的时候出错。您可以通过 可心工具－输入当前页文本 进行修改。"},
    {"gMsgTieDifferentPitches", &gMsgTieDifferentPitches,
     u"系统检测到所连线音符是不同音高，您可能误用了延音线，请使用圆滑线重新连（供参考）。延音线表示音的延长，圆滑线表示音的平滑演奏。",
     u"系統檢測到所連線音符是不同音高，您可能誤用了延音線，請使用圓滑線重新連（供參考）。延音線表示音的延長，圓滑線表示音的平滑演奏。"},
    {"gMsgAccidentalNotApplied", &gMsgAccidentalNotApplied,
     u"您输入的升降号无法修饰正常的音符，仅作符号使用（可用于产生自己的调号），不产生演奏效果，如果要修饰音符，请微调输入的位置（如鼠标指针直接点击在虚线上），按undo取消。",
     u"您輸入的升降號無法修飾正常的音符，僅作符號使用（可用於產生自己的調號），不產生演奏效果，如果要修飾音符，請微調輸入的位置（如滑鼠指針直接點擊在虛線上），按undo取消。"},
    {"gMsgLargeFontsWarning", &gMsgLargeFontsWarning,
     u"您的屏幕缩放比例不是100%（96 DPI），如果无法正常显示，请在系统的显示设置中把缩放比例调整为100%，再启动本软件。",
     u"您的螢幕縮放比例不是100%（96 DPI），如果無法正常顯示，請在系統的顯示設定中把縮放比例調整為100%，再啟動本軟體。"},
    {"gMsgCannotCloseNow", &gMsgCannotCloseNow,
     u"现在不能关闭程序",
     u"現在不能關閉程序"},
    {"gMsgUniversalPrintHint", &gMsgUniversalPrintHint,
     u"请在打印预览中使用万能打印功能，万能打印适合于有背景图的打印，也适合于精密打印不正常的情况，万能打印只打印当前页，打印下一页请按“下一页”按钮后打印。",
     u"請在列印預覽中使用萬能列印功能，萬能列印適合於有背景圖的列印，也適合於精密列印不正常的情況，萬能列印只列印當前頁，列印下一頁請按<下一頁>按鈕後列印。"},
    {"gMsgRestartAfterMidiInput", &gMsgRestartAfterMidiInput,
     u"选择好MIDI输入设备后，请重新启动本程序，如果还是有问题，请重新启动电脑！",
     u"選擇好MIDI輸入設備後，請重新啟動本程序，如果還是有問題，請重新啟動電腦！"},
    {"gMsgNotInRootDir", &gMsgNotInRootDir,
     u"请不要将软件安装在根目录下,这将导致软件运行不正常。",
     u"請不要將軟體安裝在根目錄下,這將導致軟體運行不正常。"},
    {"gMsgFirstRunNotice", &gMsgFirstRunNotice,
     u"请注意，现有乐曲以页面为单位进行处理，尽量保证一个声部的乐曲安排在相同的页面中，可以用页面设置中的行距调整功能调整行距，对于单独的页面，可以按下“拖”按钮,然后拖动“设”按钮来增加和减少行距。配合鼠标中间滚轮来调节页面的上下。欢迎第一次运行Notarion软件，运行前，请确保安装后您已经重新启动过电脑,否则程序将严重出错,如果您已经重启（非休眠和待机），且每次运行都有此提示，请删除安装目录下的setup.tmp即可。",
     u"歡迎第一次運行Notarion軟體，運行前，請確保安裝後您已經重新啟動過電腦,否則程序將嚴重出錯,如果您已經重啟（非休眠和待機），且每次運行都有此提示，請刪除安裝目錄下的setup.tmp即可。"},
    {"gMsgPathHasSpaces", &gMsgPathHasSpaces,
     u"您的音乐文件所在目录或者文件名含有空格，超过了API函数的处理能力，请把此文件拷贝到一个不带空格的目录、或者改动文件名，按下确定终止终止此次操作。",
     u"您的音樂文件所在目錄或者文件名含有空格，超過了API函數的處理能力，請把此文件拷貝到一個不帶空格的目錄、或者改動文件名，按下確定終止終止此次操作。"},
    {"gMsgNoMidiInputDevice", &gMsgNoMidiInputDevice,
     u"没有ＭＩＤＩ输入设备，请到随心设置中选择ＭＩＤＩ输入设备",
     u"沒有ＭＩＤＩ輸入設備，請到隨心設定中選擇ＭＩＤＩ輸入設備"},
    {"gMsgMidiOctaveLimited", &gMsgMidiOctaveLimited,
     u"超出三个八度的音已按八度移入可记范围",
     u"超出三個八度的音已按八度移入可記範圍"},
    {"gMsgLongNoteNoRowStart", &gMsgLongNoteNoRowStart,
     u"这个音的延长线在本行放不下，下一行开头也没有空位，没有写入",
     u"這個音的延長線在本行放不下，下一行開頭也沒有空位，沒有寫入"},
    {"gMsgChordSignsNoRoom", &gMsgChordSignsNoRoom,
     u"本行没有空位让和弦的升降号离开小节线，升降号已写入，和弦没有移动",
     u"本行沒有空位讓和弦的升降號離開小節線，升降號已寫入，和弦沒有移動"},
    {"gMsgSignNoRoom", &gMsgSignNoRoom,
     u"本行已没有空位，升降号前空不出一格，后面的音没有移动，升降号挤在原处",
     u"本行已沒有空位，升降號前空不出一格，後面的音沒有移動，升降號擠在原處"},
    {"gMsgSignOnDot", &gMsgSignOnDot,
     u"本行已没有空位，这个升降号会盖住前一个音的附点，没有写入",
     u"本行已沒有空位，這個升降號會蓋住前一個音的附點，沒有寫入"},
    {"gMsgDotNoRoom", &gMsgDotNoRoom,
     u"本行已没有空位，附点会被后面的音或升降号盖住，没有加上附点",
     u"本行已沒有空位，附點會被後面的音或升降號蓋住，沒有加上附點"},
    {"gMsgNoteOnDot", &gMsgNoteOnDot,
     u"本行已没有空位，这个音会盖住前一个音的附点，没有写入",
     u"本行已沒有空位，這個音會蓋住前一個音的附點，沒有寫入"},
    {"gMsgNoteBesideDot", &gMsgNoteBesideDot,
     u"本行已没有空位，这个音没有移开，挤在前一个音的附点旁",
     u"本行已沒有空位，這個音沒有移開，擠在前一個音的附點旁"},
    {"gMsgRepeatSignNoRoom", &gMsgRepeatSignNoRoom,
     u"本行已没有空位，反复记号后面的音没有移开，记号挤在音符之间",
     u"本行已沒有空位，反覆記號後面的音沒有移開，記號擠在音符之間"},
    {"gMsgSysInfoUnavailable", &gMsgSysInfoUnavailable,
     u"此时系统信息无效",
     u"此時系統信息無效"},
    {"gMsgRecoveredFile", &gMsgRecoveredFile,
     u"很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。",
     u"很高興又見到您，上次您沒有正常退出，這是我為您保留的文件。"},
    {"gMsgSetupDoneRestart", &gMsgSetupDoneRestart,
     u"初始设置完成，请重新启动本程序。",
     u"初始設定完成，請重新啟動本程序。"},
    {"gMsgFileExistsOverwrite", &gMsgFileExistsOverwrite,
     u"同名文件已经存在，是否需要覆盖之",
     u"同名文件已經存在，是否需要覆蓋之"},
    {"gMsgFileModifiedSave", &gMsgFileModifiedSave,
     u"文件已经修改，是否需要存盘?",
     u"文件已經修改，是否需要存檔?"},
    {"gMsgInputError", &gMsgInputError,
     u"输入错误",
     u"輸入錯誤"},
    {"gMsgArcIdsExhausted", &gMsgArcIdsExhausted,
     u"连线编号已经用完，请先删除一些不用的连线。",
     u"連線編號已經用完，請先刪除一些不用的連線。"},
    {"gMsgMeasureComplete", &gMsgMeasureComplete,
     u"本小节时值已经标准",
     u"本小節時值已經標準"},
    {"gMsgMeasureIncomplete", &gMsgMeasureIncomplete,
     u"本小节时值还不够标准",
     u"本小節時值還不夠標準"},
    {"gMsgMeasureOverflow", &gMsgMeasureOverflow,
     u"本小节的时值可能超标,UNDO消除",
     u"本小節的時值可能超標,UNDO消除"},
    {"gMsgSaveFailedReadOnly", &gMsgSaveFailedReadOnly,
     u"保存文件失败,您可能保存在了只读文件上，请用鼠标右键-属性-去掉只读属性，或者选择另存为保存在新的文件上。",
     u"保存文件失敗,您可能保存在了唯讀文件上，請用滑鼠右鍵-屬性-去掉唯讀屬性。"},
    {"gMsgTitleNotSet", &gMsgTitleNotSet,
     u"曲名没有设置",
     u"曲名沒有設定"},
    {"gMsgSetTitleHint", &gMsgSetTitleHint,
     u"曲名没有设置，请进入随心设置->设置作曲作词曲名中 进行设置。",
     u"曲名沒有設定，請進入隨心設定->設定作曲作詞曲名中 進行設定。 "},
    {"gMsgPaperChangeWarning", &gMsgPaperChangeWarning,
     u"改变纸张类型可能需要重新调整一些特殊排版量",
     u"改變紙張類型可能需要重新調整一些特殊排版量"},
    {"gMsgPrintCancelled", &gMsgPrintCancelled,
     u"打印被取消，请不要再次取消！",
     u"列印被取消，請不要再次取消！"},
    {"gMsgUnsupportedNewerFormat", &gMsgUnsupportedNewerFormat,
     u"不支持的格式，文件可能是由更高版本的Notarion生成，本软件一般情况下对低版本文件提供兼容，您可以尝试更新到最新的版本。",
     u"不支持的格式，文件可能是由更高版本的Notarion生成，本软件一般情况下对低版本文件提供兼容，您可以尝试更新到最新的版本。"},
    {"gMsgUseAutoOrchestration", &gMsgUseAutoOrchestration,
     u"请在行设置中选择自动配器功能",
     u"請在行設定中選擇自動配樂功能"},
    {"gMsgPercussionArrangeTips", &gMsgPercussionArrangeTips,
     u"要点：1,建议您先保存好现有曲目，请不要在已有音符的声部中使用打击乐器，2,有些小节的间距可能容纳不了那么多打击乐器音符，请手动将音符间距拉大一些，编配之前会有一个检测过程，只有所有小节线的宽度能容纳所有的打击乐器音符才会继续编配，选“是”开始编配打击乐器,选“否”则不作改变",
     u"要點：1,建議您先保存好現有曲目，請不要在已有音符的聲部中使用打擊樂器，2,有些小節的間距可能容納不了那麼多打擊樂器音符，請手動將音符間距拉大一些，編配之前會有一個檢測過程，只有所有小節線的寬度能容納所有的打擊樂器音符才會繼續編配，選「是」開始編配打擊樂器,選「否」則不作改變"},
    {"gMsgNeedTwoEmptyVoices", &gMsgNeedTwoEmptyVoices,
     u"需要两个空白声部才能完成自动配器工作",
     u"需要兩個空白聲部才能完成自動配樂工作"},
    {"gMsgMeterMismatch", &gMsgMeterMismatch,
     u"选定的拍子与当前乐曲不符合",
     u"選定的拍子與當前樂曲不符合"},
    {"gMsgCustomPercussionHint", &gMsgCustomPercussionHint,
     u"确定后将返回主界面，在主界面上写下打击乐器的音符后，点击 可心工具-》自定打击乐器 菜单返回，不要管小节线，返回，注意时值的问题。",
     u"確定後將返回主界面，在主界面上寫下打擊樂器的音符後，點擊 可心工具-》自定打擊樂器 菜單返回，不要管小節線，返回，注意時值的問題。"},
    {"gMsgSlurSamePitches", &gMsgSlurSamePitches,
     u"系统检测到所连线音符是相同音高，目前的效果为圆滑线，如果想表示音的延长请用延音线（供参考）。延音线连相同音高的音表示音的时值的累加（延长），圆滑线表示音的平滑演奏。取消请按UNDO按钮",
     u"系統檢測到所連線音符是相同音高，目前的效果為圓滑線，如果想表示音的延長請用延音線（供參考）。延音線連相同音高的音表示音的時值的累加（延長），圓滑線表示音的平滑演奏。取消請按UNDO按鈕"},
    {"gMsgGraceNoteEraseHint", &gMsgGraceNoteEraseHint,
     u"倚音的用橡皮擦的完全删除方法，将橡皮擦点击在倚音乐所修饰的音符上方进行删除。若无音符则点击在有音符时的相同地方。",
     u"倚音的用橡皮擦的完全移除方法，將橡皮擦點擊在倚音樂所修飾的音符上方進行移除。若無音符則點擊在有音符時的相地方。"},
    {"gMsgTextError", &gMsgTextError,
     u"文本错误",
     u"文本錯誤"},
    {"gMsgPageDrawFailed", &gMsgPageDrawFailed,
     u"页面有一部分无法画出，已跳过：",
     u"頁面有一部分無法畫出，已跳過："},
    {"gMsgNeedResolution", &gMsgNeedResolution,
     u"请使用1024*768及以上分辨率！",
     u"請使用1024*768及以上分辨率！"},
    {"gMsgKeyChangeHint", &gMsgKeyChangeHint,
     u"进入编辑状态后，请点击第二排第七个按钮，选择合适的调性后，点击在相应声部即可。",
     u"進入編輯狀態後，請點擊第二排第七個按鈕，選擇合適的調性後，點擊在相應聲部即可。"},
    {"gMsgLyricsMayBeLost", &gMsgLyricsMayBeLost,
     u"歌词可能会丢失",
     u"歌詞可能會丟失"},
    {"gMsgLyricsLineBreakHint", &gMsgLyricsLineBreakHint,
     u"请注意用回车换行输入多段歌词，且每行歌词不要在文本框中因为超长而自动换行",
     u"請注意用回車換行輸入多段歌詞，且每行歌詞不要在文本框中因為超長而自動換行"},
    {"gMsgResetBraceLines", &gMsgResetBraceLines,
     u"请进入随心设置-X声部设置中重新设置连谱线.",
     u"請進入隨心設定-X聲部設定中重新設定連譜線."},
    {"gMsgVoiceTypeMismatch", &gMsgVoiceTypeMismatch,
     u"源声部或者目标声部类型错误，请更改目标声部的乐谱类型",
     u"源聲部或者目標聲部類型錯誤，請更改目標聲部的樂譜類型"},
    {"gMsgMidiPreferredDevice", &gMsgMidiPreferredDevice,
     u"MIDI由内置合成器发声，请在系统的声音设置中调节音频输出设备",
     u"MIDI由內建合成器發聲，請在系統的聲音設定中調節音頻輸出設備"},
    {"gMsgMidiOutputFellBack", &gMsgMidiOutputFellBack,
     u"所选的MIDI输出端口已不存在，改由内置合成器发声",
     u"所選的MIDI輸出埠已不存在，改由內建合成器發聲"},
    {"gMsgMidiOutputFailed", &gMsgMidiOutputFailed,
     u"MIDI输出设备不再接受消息，演奏已停止",
     u"MIDI輸出設備不再接受訊息，演奏已停止"},
    {"gMsgNothingFromStartRow", &gMsgNothingFromStartRow,
     u"从起始行（工具栏上的行号框）起没有可演奏的音符",
     u"從起始行（工具列上的行號框）起沒有可演奏的音符"},
    {"gMsgSoundfontLoading", &gMsgSoundfontLoading,
     u"正在载入音色库，请稍候……",
     u"正在載入音色庫，請稍候……"},
    {"gMsgNoAudioOutput", &gMsgNoAudioOutput,
     u"没有找到音频输出设备，演奏没有声音",
     u"沒有找到音頻輸出設備，演奏沒有聲音"},
    {"gMsgMidiOutputNotOpened", &gMsgMidiOutputNotOpened,
     u"MIDI输出设备未能打开，演奏没有声音",
     u"MIDI輸出設備未能打開，演奏沒有聲音"},
    {"gMsgVoiceTextHint", &gMsgVoiceTextHint,
     u"请在行属性设置中修改设定每一行的  声部文本",
     u"請在行屬性設定中修改設定每一行的  聲部文本"},
    {"gMsgNoPrinter", &gMsgNoPrinter,
     u"请至少要安装一个打印机驱动程序！系统设置-》打印机-》添加打印机",
     u"請至少要安裝一個列印機驅動程式！系統設定-》列印機-》新增列印機"},
    {"gMsgBadParameter", &gMsgBadParameter,
     u"错误的参数",
     u"錯誤的參數"},
    {"gMsgPictureExportWait", &gMsgPictureExportWait,
     u"请耐心等待 “已经保留到......” 的出现，否则可能输出来不完全。如果图片在有些编辑器中显示不正常（也可用LibreOffice Writer-插入-图像显示），请输出BMP格式。",
     u"請耐心等待 「已經保留到......」 的出現，否則可能輸出來不完全。如果圖片在有些編輯器中顯示不正常（也可用LibreOffice Writer-插入-圖像顯示），請輸出BMP格式。"},
    {"gMsgFontMissingForPage", &gMsgFontMissingForPage,
     u"无法找到相关字体",
     u"無法找到相關字體"},
    {"gMsgPrintMayFail", &gMsgPrintMayFail,
     u"打印的时候可能会出错",
     u"列印的時候可能會出錯"},
    {"gMsgSaveOk", &gMsgSaveOk,
     u"保存成功",
     u"保存成功"},
    {"gMsgSaveFailed", &gMsgSaveFailed,
     u"保存失败",
     u"保存失敗"},
    {"gMsgSavedTo", &gMsgSavedTo,
     u"已经保留到",
     u"已經保留到"},
    {"gMsgLastNodeKept", &gMsgLastNodeKept,
     u"只剩这一个节点了，只能留下了",
     u"只剩這一個節點了，只能留下了"},
    {"gMsgManualGroupFailed", &gMsgManualGroupFailed,
     u"手动组合失败，按UNDO回复原状",
     u"手動組合失敗，按UNDO回復原狀"},
    {"gMsgRowsPagesHint", &gMsgRowsPagesHint,
     u"如果要增加乐曲行数，请点击右边“增行”按钮，如果要减少行数，请点击右边的“减行”按钮，在不同的页码间切换，请点击右边上部的卷轴。",
     u"如果要增加樂曲行數，請點擊右邊增行按鈕，如果要減少行數，請點擊右邊的減行按鈕，在不同的頁碼間切換，請點擊右邊上部的卷軸。"},
    {"gMsgSwitchToLastPageChoice", &gMsgSwitchToLastPageChoice,
     u"选“是”切换到最后一页,选“否”停留在当前页",
     u"選「是」切換到最後一頁,選「否」停留在當前頁"},
    {"gMsgSwitchToAddedRowPage", &gMsgSwitchToAddedRowPage,
     u"切换到增加行所在的页码吗？",
     u"切換到增加行所在的頁碼嗎？"},
    {"gMsgDeleteVoiceRows", &gMsgDeleteVoiceRows,
     u"将删除所选声部所在的所有行,",
     u"將移除所選聲部所在的所有行,"},
    {"gMsgSuggestSaveFirst", &gMsgSuggestSaveFirst,
     u"建议先保留文件,",
     u"建議先保留文件,"},
    {"gMsgConfirmDelete", &gMsgConfirmDelete,
     u"是否删除?",
     u"是否移除?"},
    {"gMsgSeeHelpDocument", &gMsgSeeHelpDocument,
     u"请参阅光盘上DOC目录下的V6HELP.DOC文档",
     u"請參閱光碟上DOC目錄下的V6HELP.DOC文檔"},
    {"gMsgForcedSyncDisabled", &gMsgForcedSyncDisabled,
     u"Notarion6.80以前版本的Notarion，已在随心设置中关闭强制同步功能",
     u"Notarion6.80以前版本的Notarion，已在隨心設置中關閉強制同步功能"},
    {"gMsgBottomMarginSmall", &gMsgBottomMarginSmall,
     u"下边距太小，如果打印超过打印机纸张限度，可能会打印多张空白页面，请在开心创作－页面设置中适当增加下边距。若要关闭提示，请点击称心界面中的关闭提示菜单即可关闭大多数的提示。",
     u"下邊距太小，如果打印超過打印機紙張限度，可能會打印多張空白頁面，請在開心創作－頁面設置中適當增加下邊距"},
    {"gMsgIncompleteVoicePages", &gMsgIncompleteVoicePages,
     u"个页面不包含完整的声部，这样可能会导致演奏的不正常，建议您按下拖按钮后，拖动设按钮调整行距，将所有的包含不完整声部的页面修复",
     u"個頁面不包含完整的聲部，建議您按下拖按鈕後，拖動設按鈕調整行距，將所有的包含不完整聲部的頁面修復"},
    {"gMsgMaxRowsReached", &gMsgMaxRowsReached,
     u"已经达到了最大行，请按右边的增按钮增加更多的行",
     u"已经达到了最大行，请按右边的增按钮增加更多的行"},
    {"gMsgClearYesNoChoice", &gMsgClearYesNoChoice,
     u"选“是”清除,选“否”不清除",
     u"選「是」清除,選「否」不清除"},
    {"gMsgClearNoChoice", &gMsgClearNoChoice,
     u"选“否”不清除",
     u"選「否」不清除"},
    {"gMsgExtraEmptyRows", &gMsgExtraEmptyRows,
     u"系统检测到您的乐曲可能包含了多余的空行，现在新版软件将可以自动清除多余行",
     u"系統檢測到您的樂曲可能包含了多餘的空行，現在新版軟體將可以自動清除多餘行"},
    {"gMsgChooseKeyKind", &gMsgChooseKeyKind,
     u"请选择调号的类型，是为简谱，否为五线谱",
     u"請選擇調號的類型，是為簡譜，否為五線譜"},
    {"gMsgFileNameAsTitle", &gMsgFileNameAsTitle,
     u"是否需要将文件名设置为曲名？",
     u"是否需要將文件名設置為曲名？"},
    {"gMsgBracketSizeZero", &gMsgBracketSizeZero,
     u"括弧大小为0",
     u"括弧大小為0"},
    {"gMsgSaveCustomLayoutFirst", &gMsgSaveCustomLayoutFirst,
     u"请保存相应自定义版式后再调用",
     u"請保存相應自定義版式後再調用。"},
    {"gMsgCustomPaperHint", &gMsgCustomPaperHint,
     u"自定义纸张设定后，请进入纸张选择界面，选择“自定义纸张”即可",
     u"自定義紙張設定後，請進入紙張選擇界面，選擇「自定義紙張」即可"},
    {"gMsgSplitFilesSaved", &gMsgSplitFilesSaved,
     u"保存的文件为源文件同目录下的一组编号了的文件。",
     u"保存的文件為源文件同目錄下的一組編號了的文件。"},
    {"gMsgUnsupportedFileFormat", &gMsgUnsupportedFileFormat,
     u"不支持的文件格式",
     u"不支持的文件格式"},
    {"gMsgAbcTooLong", &gMsgAbcTooLong,
     u"ABC文件的音符太多，超出乐谱可容纳的范围",
     u"ABC檔案的音符太多，超出樂譜可容納的範圍"},
    {"gMsgAbcNotText", &gMsgAbcNotText,
     u"这不是ABC文本文件",
     u"這不是ABC文字檔案"},
    {"gMsgAbcNoNotes", &gMsgAbcNoNotes,
     u"ABC文件中没有第一声部的音符",
     u"ABC檔案中沒有第一聲部的音符"},
    {"gMsgAbcBadUnit", &gMsgAbcBadUnit,
     u"ABC文件的单位时值(L:)无法读取",
     u"ABC檔案的單位時值(L:)無法讀取"},
    {"gMsgAbcBadLength", &gMsgAbcBadLength,
     u"ABC文件中的音符时值无法读取(除数为0或数值过大)",
     u"ABC檔案中的音符時值無法讀取(除數為0或數值過大)"},
    {"gMsgAbcUnwritableLength", &gMsgAbcUnwritableLength,
     u"ABC文件中的音符时值无法用音符(最多两个附点)记写",
     u"ABC檔案中的音符時值無法用音符(最多兩個附點)記寫"},
    {"gMsgAbcKeyOutOfRange", &gMsgAbcKeyOutOfRange,
     u"ABC文件中的音高超出简谱可记写的范围",
     u"ABC檔案中的音高超出簡譜可記寫的範圍"},
    {"gMsgAbcNothingEntered", &gMsgAbcNothingEntered,
     u"，没有输入任何音符。",
     u"，沒有輸入任何音符。"},
    {"gMsgAbcNeedsNumberedLine", &gMsgAbcNeedsNumberedLine,
     u"请把输入光标放在简谱声部的行上再调入ABC文件。",
     u"請把輸入游標放在簡譜聲部的行上再調入ABC檔案。"},
    {"gMsgAbcSkippedSigns", &gMsgAbcSkippedSigns,
     u"以下ABC符号未能转换，已略过：",
     u"以下ABC符號未能轉換，已略過："},
    {"gMsgAbcChordTonesLeftOut", &gMsgAbcChordTonesLeftOut,
     u"以下ABC和弦音超出简谱一格可写的五个音，未写入：",
     u"以下ABC和弦音超出簡譜一格可寫的五個音，未寫入："},
    {"gMsgAbcVoicesKeepBarlines", &gMsgAbcVoicesKeepBarlines,
     u"以下声部在乐曲所在的行中已有音符，保留了原有的小节线和音符，没有按乐曲分小节：",
     u"以下聲部在樂曲所在的行中已有音符，保留了原有的小節線和音符，沒有按樂曲分小節："},
    {"gMsgAbcVoicesKeepBarlinesTied", &gMsgAbcVoicesKeepBarlinesTied,
     u"以下声部在乐曲所在的行中已有音符，保留了原有的小节线和音符，乐曲按这些小节线分小节，跨小节线的音符已拆开并用延音线连接：",
     u"以下聲部在樂曲所在的行中已有音符，保留了原有的小節線和音符，樂曲按這些小節線分小節，跨小節線的音符已拆開並用延音線連接："},
    {"gMsgAbcTuneDoesNotFitVoice", &gMsgAbcTuneDoesNotFitVoice,
     u"乐曲所在的行中已有其他声部的音符，乐曲须按该声部的小节线分小节，但有的小节容纳不下乐曲的音符，或乐曲超出了该声部的最后一条小节线，没有调入：",
     u"樂曲所在的行中已有其他聲部的音符，樂曲須按該聲部的小節線分小節，但有的小節容納不下樂曲的音符，或樂曲超出了該聲部的最後一條小節線，沒有調入："},
    {"gMsgAbcBarsKeepScoreMeter", &gMsgAbcBarsKeepScoreMeter,
     u"以下ABC小节的拍号未能写入(其他声部在此有音符，或拍号超出可设置的范围)，仍按乐谱原有的拍号演奏，小节：",
     u"以下ABC小節的拍號未能寫入(其他聲部在此有音符，或拍號超出可設定的範圍)，仍按樂譜原有的拍號演奏，小節："},
    {"gMsgAbcBarsBarredAnew", &gMsgAbcBarsBarredAnew,
     u"以下ABC小节比拍号长，没有可设置的拍号与之等长，已按拍号分成几个小节，小节：",
     u"以下ABC小節比拍號長，沒有可設定的拍號與之等長，已按拍號分成幾個小節，小節："},
    {"gMsgAbcNotesPastMeter", &gMsgAbcNotesPastMeter,
     u"以下ABC小节比乐谱原有的拍号长，拍号未能写入(其他声部在此有音符，或拍号超出可设置的范围)，超出拍号的音符不会演奏，小节(音符)：",
     u"以下ABC小節比樂譜原有的拍號長，拍號未能寫入(其他聲部在此有音符，或拍號超出可設定的範圍)，超出拍號的音符不會演奏，小節(音符)："},
    {"gMsgConvertNoteUnwritable", &gMsgConvertNoteUnwritable,
     u"目标声部无法记写此音符，没有进行转换：",
     u"目標聲部無法記寫此音符，沒有進行轉換："},
    {"gMsgConvertTargetHasNotes", &gMsgConvertTargetHasNotes,
     u"目标声部已有音符，是否清除这些音符(保留小节线和歌词)后转换？",
     u"目標聲部已有音符，是否清除這些音符(保留小節線和歌詞)後轉換？"},
    {"gMsgVoiceCountDropVoices", &gMsgVoiceCountDropVoices,
     u"声部数目减少将删除最后的声部及其全部音符，是否继续？",
     u"聲部數目減少將刪除最後的聲部及其全部音符，是否繼續？"},
    {"gMsgVoiceCountNotGreater", &gMsgVoiceCountNotGreater,
     u"请选择比当前声部数目更多的声部数目。",
     u"請選擇比當前聲部數目更多的聲部數目。"},
    {"gMsgSplitPartsExist", &gMsgSplitPartsExist,
     u"同目录下已有同名的分解文件，是否覆盖？",
     u"同目錄下已有同名的分解檔案，是否覆蓋？"},
    {"gMsgSplitPartsWritten", &gMsgSplitPartsWritten,
     u"已保存的分解文件：",
     u"已保存的分解檔案："},
    {"gMsgSplitPartFailed", &gMsgSplitPartFailed,
     u"未能保存的分解文件：",
     u"未能保存的分解檔案："},
    {"gMsgScoreFileDamaged", &gMsgScoreFileDamaged,
     u"文件已损坏或不完整，无法打开。当前的乐谱没有改变。",
     u"檔案已損壞或不完整，無法開啟。目前的樂譜沒有改變。"},
    {"gMsgAddVoicesHint", &gMsgAddVoicesHint,
     u"请进入“耐心转换”增加更多的声部，在乐谱前面的“设”按钮上点击可以设定乐谱类型和删除声部，在“顺心选项”中，第一项，设置各声部的音色音量等",
     u"請進入「耐心轉換」增加更多的聲部，在樂譜前面的「設」按鈕上點擊可以設定樂譜類型和移除聲部，在「順心選項」中，第一項，設置各聲部的音色音量等"},
    // Why an open or a save failed
    {"gMsgFileNotFound", &gMsgFileNotFound,
     u"找不到这个文件，当前的乐谱没有改变。",
     u"找不到這個檔案，目前的樂譜沒有改變。"},
    {"gMsgPathIsFolder", &gMsgPathIsFolder,
     u"这是一个文件夹，不是文件，当前的乐谱没有改变。",
     u"這是一個資料夾，不是檔案，目前的樂譜沒有改變。"},
    {"gMsgNoReadPermission", &gMsgNoReadPermission,
     u"没有读取这个文件的权限，当前的乐谱没有改变。",
     u"沒有讀取這個檔案的權限，目前的樂譜沒有改變。"},
    {"gMsgNotEnoughMemory", &gMsgNotEnoughMemory,
     u"内存不足，无法打开这个文件。当前的乐谱没有改变。",
     u"記憶體不足，無法開啟這個檔案。目前的樂譜沒有改變。"},
    {"gMsgScoreFileEmpty", &gMsgScoreFileEmpty,
     u"这个文件是空的，不是乐谱文件。当前的乐谱没有改变。",
     u"這個檔案是空的，不是樂譜檔案。目前的樂譜沒有改變。"},
    {"gMsgNotAScoreFile", &gMsgNotAScoreFile,
     u"这个文件不是乐谱文件，无法打开。当前的乐谱没有改变。",
     u"這個檔案不是樂譜檔案，無法開啟。目前的樂譜沒有改變。"},
    {"gMsgScoreFileTooLarge", &gMsgScoreFileTooLarge,
     u"文件太大，超过了乐谱文件的大小上限，无法打开。当前的乐谱没有改变。",
     u"檔案太大，超過了樂譜檔案的大小上限，無法開啟。目前的樂譜沒有改變。"},
    {"gMsgPathTooLong", &gMsgPathTooLong,
     u"文件的路径或名称太长，无法打开。当前的乐谱没有改变。",
     u"檔案的路徑或名稱太長，無法開啟。目前的樂譜沒有改變。"},
    {"gMsgScoreFileCutShort", &gMsgScoreFileCutShort,
     u"文件已损坏或不完整。接着显示的是损坏处之前读到的内容，乐谱没有文件名：请用新的文件名保存，以免覆盖原来的文件。",
     u"檔案已損壞或不完整。接著顯示的是損壞處之前讀到的內容，樂譜沒有檔案名：請用新的檔案名保存，以免覆蓋原來的檔案。"},
    {"gMsgSaveFailedDiskFull", &gMsgSaveFailedDiskFull,
     u"保存文件失败：磁盘已满。原来的文件没有改变。",
     u"保存檔案失敗：磁碟已滿。原來的檔案沒有改變。"},
    {"gMsgSaveFailedNoPermission", &gMsgSaveFailedNoPermission,
     u"保存文件失败：没有写入这个文件夹的权限。原来的文件没有改变，请选择另存为保存在别的文件夹中。",
     u"保存檔案失敗：沒有寫入這個資料夾的權限。原來的檔案沒有改變，請選擇另存為保存在別的資料夾中。"},
    {"gMsgSaveFailedFolderMissing", &gMsgSaveFailedFolderMissing,
     u"保存文件失败：文件夹不存在。",
     u"保存檔案失敗：資料夾不存在。"},
    {"gMsgSaveFailedNameTooLong", &gMsgSaveFailedNameTooLong,
     u"保存文件失败：文件名太长，请换一个短一些的文件名。",
     u"保存檔案失敗：檔案名稱太長，請換一個短一些的檔案名稱。"},
    {"gMsgSaveFailedIsFolder", &gMsgSaveFailedIsFolder,
     u"保存文件失败：已经有一个同名的文件夹。",
     u"保存檔案失敗：已經有一個同名的資料夾。"},
    {"gMsgSaveFailedOther", &gMsgSaveFailedOther,
     u"保存文件失败，原来的文件没有改变。",
     u"保存檔案失敗，原來的檔案沒有改變。"},
    {"gMsgNotRegularFile", &gMsgNotRegularFile,
     u"这不是普通文件（而是管道、套接字或设备），无法打开。当前的内容没有改变。",
     u"這不是普通檔案（而是管道、通訊端或裝置），無法開啟。目前的內容沒有改變。"},
    {"gMsgSaveFailedNotRegular", &gMsgSaveFailedNotRegular,
     u"保存文件失败：这个名字属于管道、套接字或设备，不是普通文件。请换一个文件名。",
     u"保存檔案失敗：這個名稱屬於管道、通訊端或裝置，不是普通檔案。請換一個檔案名稱。"},
    {"gMsgNothingRecovered", &gMsgNothingRecovered,
     u"上次您没有正常退出，但没有找到自动保存的文件，没有可以恢复的内容。",
     u"上次您沒有正常退出，但沒有找到自動保存的檔案，沒有可以恢復的內容。"},
    {"gMsgRecoveryFailed", &gMsgRecoveryFailed,
     u"上次您没有正常退出，但自动保存的文件无法读取。它不会被覆盖：下次自动保存之前会另存一份，状态栏会显示它的位置。",
     u"上次您沒有正常退出，但自動保存的檔案無法讀取。它不會被覆蓋：下次自動保存之前會另存一份，狀態列會顯示它的位置。"},
    {"gMsgUnrecoveredAutosaveKept", &gMsgUnrecoveredAutosaveKept,
     u"上次未恢复的自动保存文件已另存为：",
     u"上次未恢復的自動保存檔案已另存為："},
    {"gMsgDamagedAutosaveKept", &gMsgDamagedAutosaveKept,
     u"上次部分恢复的损坏自动保存文件已另存为：",
     u"上次部分恢復的損壞自動保存檔案已另存為："},
    {"gMsgAnotherCopyRuns", &gMsgAnotherCopyRuns,
     u"本程序已经有另一份正在运行，并使用同一个个人数据文件夹。为了不覆盖那一份自动保存的文件，这一份不自动保存，请记得随时保存您的乐谱。",
     u"本程式已經有另一份正在執行，並使用同一個個人資料夾。為了不覆蓋那一份自動保存的檔案，這一份不自動保存，請記得隨時保存您的樂譜。"},
    {"gMsgDataFolderUnusable", &gMsgDataFolderUnusable,
     u"个人数据文件夹无法安全使用：",
     u"個人資料夾無法安全使用："},
    {"gMsgDataFolderNoHome", &gMsgDataFolderNoHome,
     u"找不到您的主文件夹。",
     u"找不到您的主資料夾。"},
    {"gMsgDataFolderNotCreated", &gMsgDataFolderNotCreated,
     u"无法创建这个文件夹。",
     u"無法建立這個資料夾。"},
    {"gMsgDataFolderNotAFolder", &gMsgDataFolderNotAFolder,
     u"这个名字不是文件夹。",
     u"這個名稱不是資料夾。"},
    {"gMsgDataFolderForeignOwner", &gMsgDataFolderForeignOwner,
     u"这个文件夹属于别的用户。",
     u"這個資料夾屬於別的使用者。"},
    {"gMsgDataFolderOpenToOthers", &gMsgDataFolderOpenToOthers,
     u"别的用户也可以写入这个文件夹。",
     u"別的使用者也可以寫入這個資料夾。"},
    {"gMsgDataFolderRunsWithout", &gMsgDataFolderRunsWithout,
     u"本次运行不读写个人文件（选项、最近文件、自动保存都不保存）。",
     u"本次執行不讀寫個人檔案（選項、最近檔案、自動保存都不保存）。"},
    {"gMsgSettingsStoreReset", &gMsgSettingsStoreReset,
     u"设置文件已损坏或过大，已改用默认设置。",
     u"設定檔已損壞或過大，已改用預設設定。"},
    // Retired score formats
    {"gMsgFormatNoLongerSupported", &gMsgFormatNoLongerSupported,
     u"当前版本已不支持此格式，如需帮助，请联系本软件的技术支持。",
     u"當前版本已不支援此格式，如需幫助，請聯繫本軟體的技術支援。"},
    {"gMsgFormatNoLongerSupported2", &gMsgFormatNoLongerSupported2,
     u"当前版本已经不支持此格式，如需帮助，请联系本软件的技术支持。",
     u"當前版本已經不支援此格式，如需幫助，請聯繫本軟體的技術支援。"},
};

// Heads of the texts around a row number, for the script in force.
std::u16string gVoltaUnpairedHead;
// Kept apart from its tail because the number goes into the middle of the sentence. Both fillers
// must set head and tail together, or the two halves would be in different scripts.
std::u16string gRhythmWidthShortHead;

// No terminating zero follows this character, which is why the fillers pass {&kCr, 1}: a view
// built from the address alone would read past it in search of one. Two of them in a row leave a
// blank line.
constexpr char16_t kCr = u'\r';

// Adds no separator, so blanks and line ends must be in the list: the fragments A, kCr and B give
// a text of three characters. The result owns its text, and the views need to last only for the
// call.
std::u16string Join(std::initializer_list<std::u16string_view> fragments) {
    std::u16string out;
    for (auto f : fragments) out += f;
    return out;
}

// std::to_string gives plain ASCII digits, so widening them one by one is enough: 12 becomes two
// char16_t. Unlike StatusNumber it puts no blank in front, which gives 第12行 without a gap.
std::u16string Digits(long n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Overwrites each listed global through the pointer in its row, so the string objects keep their
// addresses and only their contents change. Views or character pointers taken before a switch must
// not be used afterwards. A new global needs a row here or a line in both fillers, else it stays
// empty.
void AssignConstantTexts(bool traditional) {
    for (const auto& t : kGlobalTexts) *t.text = traditional ? t.traditional : t.simplified;
}

}  // namespace

// The table covers the fixed texts; the assignments after it make those that need gAppTitle, line
// ends or a row number. A new text of that kind has no row and must be added to both fillers.
void SetGlobalTextsSimplified() {
    // Stays -1 while some texts are still in the other script, so code called in between can tell
    // that the set is incomplete. The last statement puts 0 back.
    gLanguageTextsBusy = -1;
    SetAppTitle();
    AssignConstantTexts(false);
    gAppTitleText = gAppTitle;
    gMsgFontNotFound = Join({u"无法找到字体", u"如果是office下的字体建议安装相应的字库"});
    gMsgVoiceCountChangeWarning = Join({u"所选声部数目与原曲不同 ", {&kCr, 1}, u"如此设置将删除一切小节线类符号，", {&kCr, 1},
                                        u"若要改变声部的数目请使用耐心转换功能", {&kCr, 1}, u"您是否确实需要此功能？"});
    gMsgMidiDeviceBusy = Join({u" MIDI设备被占用或者不存在", {&kCr, 1}, u" 或者您已经启动了本系统，", {&kCr, 1},
                               u" 需要继续启动本系统吗？", {&kCr, 1}, {&kCr, 1}, u" 注意：继续启动系统无声，", {&kCr, 1},
                               u" 但可以用于多文件的对照。    "});
    gVoltaUnpairedHead = u"第";
    gMsgVoltaUnpaired = u"行跳房子头没有配对的跳房子尾，可能导致演奏的不正确，您想自动修复吗？";
    gRhythmWidthShortHead = u"节奏型要求的宽度不够，请加大第";
    gMsgRhythmWidthShort = Join({u"行小节线的间距后重新编配", u"选“是”继续检测,选“否”和“取消”退出检测功能"});
    gLanguageTextsBusy = 0;
}

// Twin of SetGlobalTextsSimplified for the other column. It has to assign the same joined texts
// and heads: one left out would stay simplified after a switch, or empty if this filler runs
// first.
void SetGlobalTextsTraditional() {
    gLanguageTextsBusy = -1;
    AssignConstantTexts(true);
    gAppTitleText = gAppTitle;
    gMsgFontNotFound = Join({u"無法找到字體", u"如果是office下的字體建議安裝相應的字庫"});
    gMsgVoiceCountChangeWarning = Join({u"所選聲部數目與原曲不同 ", {&kCr, 1}, u"如此設定將刪除一切小節線類符號，", {&kCr, 1},
                                        u"若要改變聲部的數目請使用耐心轉換功能", {&kCr, 1}, u"您是否確實需要此功能？"});
    gMsgMidiDeviceBusy = Join({u" MIDI設備被佔用或者不存在", {&kCr, 1}, u" 或者您已經啟動了本系統，", {&kCr, 1},
                               u" 需要繼續啟動本系統嗎？", {&kCr, 1}, {&kCr, 1}, u" 注意：繼續啟動系統無聲，", {&kCr, 1},
                               u" 但可以用於多文件的對照。    "});
    gVoltaUnpairedHead = u"第";
    gMsgVoltaUnpaired = u"行跳房子頭沒有配對的跳房子尾，可能導致演奏的不正確，您想自動修復嗎？";
    gRhythmWidthShortHead = u"節奏型要求的寬度不夠，請加大第";
    gMsgRhythmWidthShort = Join({u"行小節線的間距後重新編配", u"選「是」繼續檢測,選「否」和「取消」退出檢測功能"});
    gLanguageTextsBusy = 0;
}

// Gives a view of the static table, valid for the whole run. Its rows point to the live globals,
// so a reader can compare the value in force with both columns. The joined texts, gAppTitleText
// and the two heads are not in it.
std::span<const GlobalTextInfo> GlobalTextTable() { return kGlobalTexts; }

// Takes the number as the user counts rows and adds nothing: 3 gives a text that begins 第3行.
// Before a filler has run, head and tail are empty and only the digits come back.
std::u16string ComposeMsgVoltaUnpaired(long rowNumber) {
    return gVoltaUnpairedHead + Digits(rowNumber) + gMsgVoltaUnpaired;
}

// Takes an index from 0, unlike ComposeMsgVoltaUnpaired, and adds 1 itself: index 2 names row 3.
// Passing a number counted from 1 would name the row after the one meant.
std::u16string ComposeMsgRhythmWidthShort(long rowIndex) {
    return gRhythmWidthShortHead + Digits(rowIndex + 1) + gMsgRhythmWidthShort;
}

std::u16string gAppTitle;

namespace {

// Lets SetAppTitle be called before a real port is set: the call then does nothing and the filler
// carries on.
class SilentAppTitle : public AppTitlePort {
public:
    void SetAppTitle() override {}
};

SilentAppTitle gSilentAppTitle;
// Never null: it starts at the silent port, and SetDefaultAppTitlePort puts that one back when
// given null. CurrentAppTitlePort relies on this when it dereferences the pointer without a test.
AppTitlePort* gDefaultAppTitle = &gSilentAppTitle;
AppTitlePort* gAppTitlePort = nullptr;

}  // namespace

// The choice is made anew at each call. With A as the default and B set through SetAppTitlePort, B
// is used; after SetAppTitlePort(nullptr) it is A again.
AppTitlePort& CurrentAppTitlePort() { return gAppTitlePort ? *gAppTitlePort : *gDefaultAppTitle; }
// Keeps the bare pointer and takes no ownership, so the port's owner has to pass null here before
// destroying it.
void SetAppTitlePort(AppTitlePort* port) { gAppTitlePort = port; }
// A port set through SetAppTitlePort stays in force; the new default takes effect only once that
// one is removed.
void SetDefaultAppTitlePort(AppTitlePort* port) {
    gDefaultAppTitle = port ? port : &gSilentAppTitle;
}

void SetAppTitle() { CurrentAppTitlePort().SetAppTitle(); }

}  // namespace notarion
