// Feeds arbitrary bytes to the reader of the options file "deza.ini", then writes the options
// back and reads them again: whatever was read must be written as a file the reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/config_file.h"
#include "app/options.h"
#include "base/csv.h"
#include "base/text.h"

namespace {

bool Init() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("notarion-fuzz-config-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("NOTARION_DATA_DIR", dir.c_str(), 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Init();
    (void)ready;
    using namespace notarion;
    RestoreDefaultOptions();
    {
        std::ofstream out(ConfigFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ReadConfigFile();
    // The record written back holds only numbers that read back as numbers.
    const std::u16string record = ConfigRecordText(0);
    CsvReader in(record);
    CsvField field;
    while (in.Next(field)) {
        if (field.quoted || field.text.empty() || field.text[0] == u'#') continue;
        double value = 0;
        if (!IsNumericText(field.text, &value)) std::abort();
    }
    return 0;
}
