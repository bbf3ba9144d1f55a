#pragma once
// What the page tool's collision tests share: the pictures that stand for the screen's and a
// printer's pages (keeping the ink box of every mark), new scores of given voices with their
// opening meter, and the open score written into a file.
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/new_score.h"
#include "files/score_file.h"
#include "ink_boxes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/language.h"

namespace notarion {

// The folder under the build folder where the tests of `name` write their scores and pages. CTest
// runs this program as several processes side by side, each with its share of the tests
// (GTEST_SHARD_INDEX): each share writes into a folder of its own, so that no two processes
// write, read or remove the same file.
inline std::filesystem::path WrittenFilesFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(NOTARION_BINARY_TEST_DIR) / name;
    if (const char* share = std::getenv("GTEST_SHARD_INDEX"); share != nullptr && *share != '\0')
        folder /= std::string("share-") + share;
    std::filesystem::create_directories(folder);
    return folder;
}

// A printer of 600 dots per inch.
inline constexpr double kPrinterTwipsPerPixel = 1440.0 / 600;

// A picture standing for a page on the screen at 15 twips a pixel.
inline std::unique_ptr<QtImageDevice> ScreenPage(int width, int height) {
    return std::make_unique<InkBoxDevice>(width, height, 15);
}

// A picture standing for a printed page of that printer.
inline std::unique_ptr<QtImageDevice> PrinterPage(int width, int height) {
    auto page = std::make_unique<InkBoxDevice>(width, height, kPrinterTwipsPerPixel);
    page->standsForPrinter = true;
    return page;
}

inline std::u16string U16(const std::filesystem::path& p) {
    return QString::fromStdString(p.string()).toStdU16String();
}

// A new score of the given voice types (five staff lines each) and systems, titled. Every
// generated score starts from the same script, whatever a fixture opened before it left: the
// script chooses the default faces, and with them the digits' widths.
inline void NewScore(const std::vector<int32_t>& types, int systems) {
    gLanguage = 0;
    ResetDocument();
    gVoiceCount = static_cast<int32_t>(types.size());
    for (size_t v = 0; v < types.size(); ++v) gVoiceInfo[v] = VoiceInfo{types[v], 5};
    SetScoreLineCount(gVoiceCount * systems - 1);
    gScoreTitle = u"小河淌水";
}

// The meter and the tempo the score starts in, set on its first measure.
inline void SetOpeningMeter(int32_t numerator, int32_t denominator, int32_t tempo) {
    MeasureState& m = MeasureStateAt(0);
    m.changeFlag = 1;
    m.meterNumerator = numerator;
    m.meterDenominator = denominator;
    m.tempo = tempo;
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(numerator);
    gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(denominator);
}

// The open score written whole into `file`; false where the write failed.
inline bool WriteOpenScore(const std::filesystem::path& file) {
    ScopedMessageBoxes boxes;
    return WriteScoreFile(U16(file), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false);
}

}  // namespace notarion
