#include "app/config_file.h"

#include <climits>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/main_window_timers.h"
#include "app/options.h"
#include "base/codec.h"
#include "base/csv.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "model/score_window.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr int kSingleDigits = 7;
constexpr int kRunningMarkerField = 24;

bool WriteConfig(int32_t marker) {
    return WriteFileAtomically(ConfigFilePath(), EncodeGb18030(ConfigRecordText(marker)), SaveLinks::Replace);
}

bool ReadShort(CsvReader& in, int16_t& value) {
    int32_t v = 0;
    if (!in.ReadInt(v) || v < std::numeric_limits<int16_t>::min() ||
        v > std::numeric_limits<int16_t>::max())
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

// A number beyond the range of a 4-byte real (1e39, an overflow to infinity) is left out: the
// option keeps its value and the reading goes on with the next field.
bool ReadFloat(CsvReader& in, float& value) {
    double v = 0;
    if (!in.ReadNumber(v)) return false;
    if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
        value = static_cast<float>(v);
    return true;
}

bool Skip(CsvReader& in) {
    CsvField f;
    return in.Next(f);
}

}  // namespace

std::filesystem::path ConfigFilePath() { return UserDataFile("deza.ini"); }

std::u16string ConfigRecordText(int32_t runningMarker) {
    CsvWriter w;
    w.Number(gClefAddManual)
        .Number(gInsertDeleteCount)
        .Number(gPendingAccent, kSingleDigits)
        .Number(gStaccatoSlider)
        .Number(gStaccatoFactor, kSingleDigits)
        .Number(gSaveStateOff)
        .Number(gNormalGateSlider)
        .Number(gNormalGateEighths)
        .Number(gDesktopColour)
        .Empty()
        .Text(gBackgroundPicture)
        .Number(gSettingsFloats[kSettingOption1019], kSingleDigits)
        .Number(gLineColourScheme)
        .Number(gSettingsFloats[kSettingOption1021], kSingleDigits)
        .Number(gAccentFactor, kSingleDigits)
        .Number(gFermataFactor, kSingleDigits)
        .Number(gSettingsFloats[kSettingOption1023], kSingleDigits)
        .Empty()
        .Number(gPageBannerOn)
        .Number(gAutoInvert)
        .Number(gConfigField21)
        .Number(gLineStyleHorizontal)
        .Number(gSeZiClassValue)
        .Number(runningMarker)
        .Number(gAutosaveOff)
        .Number(gScrollByVoices)
        .Number(gBarsPerRowMode)
        .Number(gBarNumberStyle)
        .Number(0)
        .Number(gShowTimbre)
        .Number(gGroupBarlinesApart)
        .Number(gScrollByVoices)
        .Number(gChordStacking)
        .Number(gBarsPerRowMode)
        .Number(gBarNumberStyle)
        .Number(gStartNotation)
        .Bool(gLyricAutoAlign != 0)
        .Number(0)
        .Number(0)
        .EndRecord();
    return w.Str();
}

int32_t StoredRunningMarker() {
    std::string bytes;
    if (ReadRegularFile(ConfigFilePath(), kMaxConfigFileBytes, bytes, FileOpen::NoLinks) !=
        FileReadProblem::None)
        return 0;
    CsvReader in = CsvReader::FromBytes(bytes);
    for (int field = 1; field < kRunningMarkerField; ++field)
        if (!Skip(in)) return 0;
    int16_t marker = 0;
    return ReadShort(in, marker) ? marker : 0;
}

void WriteConfigAtStartup() { WriteConfig(1); }
// A copy that started while another ran leaves that copy's marker as it finds it: set while the
// other runs or after it crashed, clear after it ended normally.
void WriteConfigAtExit() { WriteConfig(gAnotherCopyRuns != 0 ? StoredRunningMarker() : 0); }

void ReadConfigFile() {
    std::string bytes;
    const FileReadProblem problem =
        ReadRegularFile(ConfigFilePath(), kMaxConfigFileBytes, bytes, FileOpen::NoLinks);
    if (problem != FileReadProblem::None) {
        // A file that is far too large, or no file at all (a pipe, a link): the defaults stay
        // and the file is rewritten at start-up.
        if (problem != FileReadProblem::Missing)
            CurrentScoreWindow().SetStatusText(1, gMsgSettingsStoreReset);
        return;
    }
    CsvReader in = CsvReader::FromBytes(bytes);
    int16_t marker = 0, style = 0;
    double seZi = 0;
    bool align = false;
    // Each field goes to its option as soon as it is read; the first failure ends the reading.
    const bool complete =
        in.ReadInt(gClefAddManual) && in.ReadInt(gInsertDeleteCount) &&
        ReadFloat(in, gPendingAccent) && in.ReadInt(gStaccatoSlider) &&
        ReadFloat(in, gStaccatoFactor) && in.ReadInt(gSaveStateOff) &&
        in.ReadInt(gNormalGateSlider) && in.ReadInt(gNormalGateEighths) &&
        in.ReadInt(gDesktopColour) && Skip(in) && in.ReadText(gBackgroundPicture) &&
        ReadFloat(in, gSettingsFloats[kSettingOption1019]) && in.ReadInt(gLineColourScheme) &&
        ReadFloat(in, gSettingsFloats[kSettingOption1021]) && ReadFloat(in, gAccentFactor) &&
        ReadFloat(in, gFermataFactor) && ReadFloat(in, gSettingsFloats[kSettingOption1023]) && Skip(in) &&
        in.ReadInt(gPageBannerOn) && in.ReadInt(gAutoInvert) && in.ReadInt(gConfigField21) &&
        in.ReadInt(gLineStyleHorizontal) && in.ReadNumber(seZi) &&
        ReadShort(in, marker) && ((gRunningMarker = marker), true) &&
        in.ReadInt(gAutosaveOff) && in.ReadInt(gScrollByVoices) && in.ReadInt(gBarsPerRowMode) &&
        ReadShort(in, gBarNumberStyle) && ReadShort(in, style) && in.ReadInt(gShowTimbre) &&
        in.ReadInt(gGroupBarlinesApart) && in.ReadInt(gScrollByVoices) &&
        in.ReadInt(gChordStacking) && in.ReadInt(gBarsPerRowMode) &&
        ReadShort(in, gBarNumberStyle) && in.ReadInt(gStartNotation) && in.ReadBool(align) &&
        ((gLyricAutoAlign = align ? -1 : 0), true) && ReadShort(in, style) &&
        ReadShort(in, style);
    // The picture field names a file; a text longer than any path names none.
    if (gBackgroundPicture.size() > static_cast<size_t>(PATH_MAX)) gBackgroundPicture.clear();
    if (complete && seZi >= std::numeric_limits<int32_t>::min() &&
        seZi <= std::numeric_limits<int32_t>::max())
        gSeZiClassValue = static_cast<int32_t>(seZi);
}

}  // namespace notarion
