#pragma once
// Messages of the recorder that tell of failures the window guards against, in the script of
// gLanguage.
#include <cstdint>
#include <string>

namespace notarion {

enum class RecorderMessage {
    BadRate,        // the sample rate is not a number from 1 to 96000
    Overruns,       // buffers were lost during the recording (with their count)
    ConvertFailed,  // a block could not be converted: the recording stopped
    FileFull,       // the file reached the 4 GB limit of WAV files: the recording stopped
};

std::u16string RecorderText(RecorderMessage message, int64_t count = 0);

}  // namespace notarion
