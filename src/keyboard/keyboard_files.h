#pragma once
// The keyboard's files in the per-user data folder: performances (.pan), the settings line
// "dzqj.ini", the recent-performance list "savefil2j.ini" and the key maps "zdy1" to "zdy4"
// ("zdy1" and "zdy2" come with the program). Every file is written to a temporary file and
// renamed over the old one; every reader parses into fresh tables and applies them only whole.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/keyboard.h"

namespace notarion {

inline constexpr int32_t kPanMaxHeaderBlocks = 1000000;  // bound of a header's block count

// A performance as read from a file, before it replaces the logs.
struct PanContents {
    int32_t keyBlocks = 0;
    int32_t sliderRole = 0;
    std::vector<KeyboardKeyEvent> keys;      // note, key code, time
    std::vector<KeyboardKeyEvent> messages;  // time, message
};

// The bytes of a performance file for the two logs.
std::string PanBytes(const KeyboardLog& keys, const KeyboardLog& messages, int32_t sliderRole);
// Parses a performance file. False with a reason in the interface language when the bytes are
// not one (then `out` is to be dropped).
bool ParsePan(std::string_view bytes, PanContents& out, std::u16string& reason);

// The path of a keyboard file in the per-user data folder.
std::filesystem::path KeyboardDataPath(std::u16string_view name);

// Current performance file ("" when none) and the recent list (entries 1 to 6 used).
extern std::u16string gKeyboardCurrentFile;
extern std::array<std::u16string, 7> gKeyboardRecentFiles;
// Back to the start-up state: no current file, recent entries blank.
void ResetKeyboardFiles();

// Writes the performance; false when it failed (reported; the old file stays).
bool SAVEPIANO(const std::filesystem::path& path);
// Reads the performance into fresh logs that replace the current ones on success; a failure is
// reported and changes nothing.
bool loadpiano(const std::filesystem::path& path);

// "dzqj.ini": the 16 settings values.
std::string DzqIniBytes();
void saveinidzq();
void loadinidzq();
// Applies the values of a settings line: the values read up to the first bad one are taken.
void ApplyDzqIni(std::string_view bytes);

// "savefil2j.ini".
void loadfilelistdzq();
void savefilechange2(const std::u16string& path);

// Key maps: slot 1 to 4. Reading a missing map keeps the current one.
bool ReadKeyMap(int slot);
bool WriteKeyMap(int slot);
// Parses the 51 values of a map: missing, non-numeric or out-of-range values give 0.
std::array<int32_t, kKeyboardKeyCount> ParseKeyMap(std::string_view bytes);

// The menu commands of the performance files.
void CXJL();
void GQCPClick();
void CXWJDZQClick();
void HYJQClick();
void RecentFileClick(int index);  // kbdzq(index), 0 to 4

// A warning box with an exclamation icon and an empty title.
void DOERROR(std::u16string_view text);

}  // namespace notarion
