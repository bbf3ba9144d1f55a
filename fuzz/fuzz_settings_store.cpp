// Feeds arbitrary bytes to the settings store as its file and reads a few values from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/settings_store.h"

namespace {

bool Init() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("notarion-fuzz-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("NOTARION_DATA_DIR", dir.c_str(), 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Init();
    (void)ready;
    using namespace notarion;
    {
        std::ofstream out(SettingsStorePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ReloadSettingsStore();
    std::u16string text;
    ReadRegistryValue(SettingsRoot::CurrentUser, u"Options", u"a", text);
    ReadRegistryValue(SettingsRoot::ClassesRoot, u"mjp\\defaultIcon", u"", text);
    ReadSetting(SettingsRoot::LocalMachine, u"Software", u"Path");
    return 0;
}
