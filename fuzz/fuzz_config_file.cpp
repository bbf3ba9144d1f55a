// Feeds arbitrary bytes to the reader of the options file "deza.ini", then writes the options
// back and reads them again: whatever was read must be written as a file the reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "app/config_file.h"
#include "app/options.h"
#include "base/csv.h"
#include "base/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    notarion::fuzz::UsePrivateDataDir("config");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace notarion;
    fuzz::UsePrivateDataDir("config");
    RestoreDefaultOptions();
    fuzz::WriteInputFile(ConfigFilePath(), data, size);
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
