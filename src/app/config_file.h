#pragma once
// "deza.ini": the user options of the program, one line of 39 values with the running marker
// (field 24: 1 written at start-up, 0 at a normal exit), in the per-user data folder.
#include <cstdint>
#include <filesystem>
#include <string>

namespace notarion {

std::filesystem::path ConfigFilePath();
// One line of 39 values; a larger file is refused unread, as the settings store refuses one.
inline constexpr uint64_t kMaxConfigFileBytes = 64 * 1024;
// The record as the writers put it into the file, with the given running marker.
std::u16string ConfigRecordText(int32_t runningMarker);
// Both write through a temporary file renamed over the old one; a failure changes nothing and
// is not reported.
void WriteConfigAtStartup();
void WriteConfigAtExit();
// The running marker the file holds now (field 24); 0 when there is no file or no such field.
int32_t StoredRunningMarker();
// Reads the fields present into their options; a missing file changes nothing, a damaged one
// keeps the fields read before the damage.
void ReadConfigFile();

}  // namespace notarion
