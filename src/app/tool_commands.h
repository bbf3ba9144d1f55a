#pragma once
// The commands of the menus 舒心享受 (m3), 可心工具 (M4), 随心设置 (XXSZ) and 耐心转换 (nxzh) that
// start the tools working on the whole score and open the transformation windows, and the ABC
// import of the file menu (guitar) and the split into small files (FJXWJ).
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

// Runs the command of a menu entry of these menus; false for a name that is none of them.
bool RunToolCommand(std::u16string_view name);

// The direction tags of the entries jpzhxp and xpzhjp, read by the conversion window.
extern std::u16string gJpzhxpTag;
extern std::u16string gXpzhjpTag;
// Clears the tags, as at start-up.
void ResetToolCommandState();

// The captions M4_Click gives the two debug-step entries, e.g. "15 加五个音符".
std::u16string DebugStepCaption(bool add);
// The new voice count of a voice-count entry (ytor 2 … yto16 16), 0 for any other name.
int32_t VoiceCountOfEntry(std::u16string_view name);

// ABC import at the input cursor (the menu guitar): asks for the file and imports it.
void guitar_Click();

// The windows the commands open, installed by the Qt forms (tests install doubles).
extern void (*ShowConversionWindow)();   // 简线谱转换选项
extern void (*ShowVoiceCountWindow)();   // 转换到任意声部
extern void (*ShowSplitWindow)();        // 分解为小文件
// The voice settings window, which the main window installs (InstallMainWindowPorts).
extern void (*ShowVoiceSettingsWindow)();

// Windows of other parts of the program, installed by their Qt forms: the page-text window
// 全屏文本 (InstallPageTextWindow), the score styles 设置风格1 to 设置风格3 (the new-score
// wizard), the electronic keyboard (InstallKeyboardHost) and the MIDI device chooser (the
// application's start-up). Tests install doubles; uninstalled, an entry does nothing.
extern void (*ShowPageTextWindow)();
extern void (*ApplyScoreStyle)(int32_t style);  // 1 to 3
extern void (*ShowElectronicKeyboard)();
extern void (*ShowMidiInDevicePicker)();

}  // namespace notarion
