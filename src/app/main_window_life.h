#pragma once
// The life of the main window `Form1`: its load sequence, the option check marks (`Initform`),
// activation and resizing, the close request that may be refused, and the unload that ends
// the program. The menus' checked and visible states are kept here by control name
// ("crsc1_3" for element 3 of the array crsc1); the Qt window shows them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "keyboard/keyboard.h"
#include "playback/playback_engine.h"

namespace notarion {

bool MenuChecked(std::u16string_view name);
void SetMenuChecked(std::u16string_view name, bool checked);
// A menu never told is visible.
bool MenuVisible(std::u16string_view name);
void SetMenuVisible(std::u16string_view name, bool visible);
// The ticks and visibility told, by menu name (the window compares them with what it last showed).
const std::map<std::u16string, bool, std::less<>>& MenuCheckedStates();
const std::map<std::u16string, bool, std::less<>>& MenuVisibleStates();
// False for the entries the window is made disabled (hidden ones that take no command).
bool MenuEnabledByDesign(std::u16string_view name);
// The check marks cleared and the visible state of the window as it is made: the entries defined
// hidden are hidden. The load sequence starts with it.
void ResetMenuStates();

// Busy states that forbid closing: the join point for keyboard entry being picked
// (gKeyboardSessionBusy of the keyboard, 1), and a run playing (gPlaybackStatus of the playback
// engine, kPlaybackPlaying).
inline constexpr int32_t kPlaybackPlaying = kPlaybackRunning;

extern bool gTimer1Enabled;
extern bool gWheelHookInstalled;
extern int32_t gPic0BackColour;

// The save command as the close question runs it: true only when the score was saved (an
// unnamed score asks for a name first).
extern bool (*M14_Click)();
// The page's mouse move (the pointer tracking of the note input).
extern void (*Pic0_MouseMove)(int32_t button, int32_t shift, float x, float y);
// Lets the window handle the events already queued (the Qt window installs it).
extern void (*ProcessPendingEvents)();

// The news switches of gTipTexts (a "y" as the third character of entry 36 shows "下载新版",
// of entry 38 "下载乐曲" and "上传作品"): the load sequence applies them, and so does the news
// text when it arrives after the window was loaded.
void ApplyNewsSwitches();
void Form_Load();
void Initform();
void Form_Activate();
void Form_Resize();
// Sets `cancel` when closing is refused: busy, or the save question was cancelled or its save
// failed.
void Form_QueryUnload(bool& cancel);
void Form_Unload();

// The wheel reaches the page only while the hook is installed (from load to an accepted close).
void InstallWheelHook();
void RemoveWheelHook();

}  // namespace notarion
