#pragma once
// The per-user settings store: named values in sections, kept in "settings.ini" in the per-user
// data folder. It holds what other programs keep as registry values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace notarion {

// Registry roots, kept as the section prefix of their values.
enum class SettingsRoot { ClassesRoot, CurrentUser, LocalMachine };

std::filesystem::path SettingsStorePath();

// The store holds a few dozen short values; a file larger than this is no store of ours (and
// reading it would only cost time and memory).
inline constexpr uint64_t kMaxSettingsStoreBytes = uint64_t{4} << 20;

// Drops the copy of the store kept in memory: the next access reads the file again.
void ReloadSettingsStore();

// The store's file is read once, at the first access, and kept in memory; each write updates
// the file and the copy. A file that is not a store (binary bytes, lines of no store form) or
// larger than kMaxSettingsStoreBytes reads as an empty store, says so in the status bar, and
// is replaced at the next write. Writing one entry leaves the bytes of every other line as
// they were.
std::optional<std::u16string> ReadSetting(SettingsRoot root, std::u16string_view key,
                                          std::u16string_view name);
// Writes through a temporary file renamed over the store; false when that fails.
bool WriteSetting(SettingsRoot root, std::u16string_view key, std::u16string_view name,
                  std::u16string_view value);

// One value of the store into `text`: true on success; false with an empty text when the key
// or the value is missing. A trailing terminating zero of the stored text is dropped.
bool ReadRegistryValue(SettingsRoot root, std::u16string_view subKey,
                       std::u16string_view valueName, std::u16string& text);

}  // namespace notarion
