#pragma once
// The per-user settings store: named values in sections, kept in "settings.ini" in the per-user
// data folder. It stands where the original read and wrote registry values.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace notarion {

// Registry roots, kept as the section prefix of their values.
enum class SettingsRoot { ClassesRoot, CurrentUser, LocalMachine };

std::filesystem::path SettingsStorePath();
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
