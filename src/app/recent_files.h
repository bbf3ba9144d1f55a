#pragma once
// The save question asked before a score is changed or discarded, and the list of the five
// most recently used score files ("savefilew.ini" in the per-user data folder), shown as the
// five items KSLQM(0) to KSLQM(4) of the main window's file menu.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace notarion {

// Entries 1 to 5 are the list (1 the most recent); entry 6 is a spare that feeds entry 5 when
// an entry is removed; entry 0 is unused. Unfilled entries hold gTextBlank ("空白").
inline constexpr int kRecentFileEntries = 7;
extern std::array<std::u16string, kRecentFileEntries> gRecentFiles;
// Captions of the menu items KSLQM(0) to KSLQM(4).
extern std::array<std::u16string, 5> KSLQM;

std::filesystem::path RecentFilesPath();

// Entries 1 to 6 to gTextBlank (start-up does this before the list is read).
void ClearRecentFiles();
// Puts `path` at the top (removing an equal entry 2 to 5), rewrites the file and renews the
// captions. A file that cannot be written leaves the list and the captions updated.
void AddRecentFile(const std::u16string& path);
// Reads the file into entries 1 to 6 (at most six lines) and sets the captions. A missing or
// damaged file keeps the entries read so far and leaves the captions as they were.
void LoadRecentFiles();

// 6 Yes, 7 No, 2 Cancel from a Yes/No/Cancel box with the question in the title; callers go on
// only on Yes (after a successful save) or No.
int32_t AskYesNoCancelQuestion(const std::u16string& prompt, const std::u16string& title);
// When the score is changed, the save question "文件已经修改，是否需要存盘?"; else 0 without a box.
// The score is changed when gScoreModified is 1 or a save would write other than the score's
// file holds (ScoreDiffersFromSaved); the latter sets the mark.
int32_t AskSaveIfModified();

}  // namespace notarion
