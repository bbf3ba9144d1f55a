#pragma once
// The commands of the main window's file menu "开心创作" and the information entries of its help
// menu: new score, recent files, open, MIDI import, save as, save, exit, the web-page entries,
// the help message and the about box. Every command that replaces or stores the score goes
// through the checked reader (OpenScoreFile) and the atomic writer, and never loses the open
// score or the file on disk when something fails.
#include <cstdint>
#include <string>

namespace notarion {

// Result of a save command.
enum class SaveResult { Saved, Cancelled, Failed };

// "开始新曲": save question, empty path, new score, new-score wizard, redraw.
void NewScoreCommand();
// A recent-file entry KSLQM(index), index 0..4.
void KSLQM_Click(int32_t index);
// "调入旧曲": open a score chosen in the open dialog.
void M12_Click();
// "调入MIDI": import a Standard MIDI File; the imported score stays unnamed.
void 调入MIDI_Click();
// "另存为": save under a name chosen in the save dialog.
SaveResult CXWJ_Click();
// "保存文件": save under the current name, or as "另存为" when the score has none.
SaveResult SaveCommand();
// The save question of the commands that replace the score: false ends the command. A Yes runs
// the save command, and the command goes on only when the score was stored: a cancelled save
// dialog or a failed write ends it, so the only copy of the changes is never discarded.
bool SaveQuestionLetsGoOn();
// "退出系统": marks the program as closing and closes the main window, which may refuse.
void m16_Click();
// The five web-page entries ("下载新版", "下载乐曲", "上传作品", "网上正版解答", "访问主页").
void OpenWebPageCommand();
// "系统帮助纵览": the help message.
void ZQXTBZ_Click();

// The file extension for a notation kind (1 ".mjp", 5 ".mus", 10 ".mjw").
std::u16string ExtensionOfKind(int32_t kind);
// The path of a score imported from a MIDI file: the part before the first ".MID" (else the
// first ".mid") followed by ".mus"; a path holding neither takes ".mus" in place of its
// extension.
std::u16string ImportedScorePath(const std::u16string& midiPath);
// The address the web-page entries open: the project's README.
std::u16string WebPageAddress();

// True while the open score was imported and has not been saved under a name the user chose.
extern bool gScoreImportedUnnamed;

// Ports to windows and subsystems the commands show or call.
// The new-score wizard, modal; the Qt form installs it (tests leave the empty score).
extern void (*ShowNewScoreWizardModal)();
// The about box, modal; the Qt window installs it.
extern void (*ShowAboutBoxModal)();
// Closes the main window through its close handlers; the Qt window installs it. False when the
// window refused.
extern bool (*CloseMainWindow)();
// The MIDI file import: reads, checks and converts the file; false when it was refused and the
// open score stayed. The program installs the MIDI file reader here.
extern bool (*ReadMidiFileForImport)(const std::u16string& path);

}  // namespace notarion
