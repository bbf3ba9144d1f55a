#pragma once
// Set-up shared by the benchmarks that open and write score files through the application:
// message boxes answered No, the design's fonts, a fresh document, a private temporary folder
// and the peak resident memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/language.h"

namespace notarion::bench {

class QuietBoxes : public MessageBoxes {
public:
    int Show(std::u16string_view, std::u16string_view, MsgButtons, MsgIcon) override {
        return kAnswerNo;
    }
};

// Peak resident memory of the process so far, in megabytes.
inline double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A temporary folder of this process's own.
inline std::filesystem::path BenchDir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("notarion-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Quiet message boxes, the design's fonts and a fresh document in a window of 15000 twips.
inline void SetUpAppDocument() {
    static QuietBoxes boxes;
    static FakeFontCatalog fonts;
    SetMessageBoxes(&boxes);
    fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
    SetFontCatalog(&fonts);
    Form1.Width = 15000;
    gInfoWindowOff = 1;
    ApplyGlobalTexts();
    ResetDocument();
}

}  // namespace notarion::bench
