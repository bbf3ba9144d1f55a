// Feeds arbitrary bytes to the settings store as its file and reads a few values from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "app/settings_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    notarion::fuzz::UsePrivateDataDir("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace notarion;
    fuzz::UsePrivateDataDir("settings");
    fuzz::WriteInputFile(SettingsStorePath(), data, size);
    ReloadSettingsStore();
    std::u16string text;
    ReadRegistryValue(SettingsRoot::CurrentUser, u"Options", u"a", text);
    ReadRegistryValue(SettingsRoot::ClassesRoot, u"mjp\\defaultIcon", u"", text);
    ReadSetting(SettingsRoot::LocalMachine, u"Software", u"Path");
    return 0;
}
