#include "app/recent_files.h"

#include <fstream>
#include <sstream>

#include "base/csv.h"
#include "files/score_file.h"
#include "model/score_texts.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {
// Six paths and their quotes: a larger file is no list of ours.
constexpr uint64_t kMaxRecentFilesBytes = 64 * 1024;
}  // namespace

std::array<std::u16string, kRecentFileEntries> gRecentFiles;
std::array<std::u16string, 5> KSLQM = {u"空白", u"空白", u"空白", u"空白", u"空白"};

namespace {
void SetRecentCaptions() {
    for (int i = 0; i < 5; ++i) KSLQM[static_cast<size_t>(i)] = gRecentFiles[static_cast<size_t>(i + 1)];
}
}  // namespace

std::filesystem::path RecentFilesPath() { return UserDataFile("savefilew.ini"); }

void ClearRecentFiles() {
    for (int i = 1; i < kRecentFileEntries; ++i) gRecentFiles[static_cast<size_t>(i)] = gTextBlank;
}

void AddRecentFile(const std::u16string& path) {
    for (size_t i = 2; i <= 5; ++i) {
        if (gRecentFiles[i] == path) {
            for (size_t j = i; j <= 5; ++j) gRecentFiles[j] = gRecentFiles[j + 1];
        }
    }
    for (size_t i = 5; i >= 2; --i) gRecentFiles[i] = gRecentFiles[i - 1];
    gRecentFiles[1] = path;
    CsvWriter out;
    for (size_t i = 1; i <= 5; ++i) out.Text(gRecentFiles[i]).EndRecord();
    // A failed write keeps the old file; the list in memory is updated all the same.
    WriteFileAtomically(RecentFilesPath(), out.Bytes(), SaveLinks::Replace);
    SetRecentCaptions();
}

void LoadRecentFiles() {
    std::string bytes;
    if (ReadRegularFile(RecentFilesPath(), kMaxRecentFilesBytes, bytes, FileOpen::NoLinks) !=
        FileReadProblem::None)
        return;
    CsvReader reader = CsvReader::FromBytes(bytes);
    // The list has room for six entries: a longer, hand-edited file is read up to its sixth line.
    for (size_t n = 1; n < kRecentFileEntries && !reader.AtEnd(); ++n) {
        CsvField field;
        if (!reader.Next(field)) return;
        gRecentFiles[n] = field.text;
        // Anything after the first field of a line is not part of the list.
        while (!field.endsRecord && reader.Next(field)) {
        }
    }
    SetRecentCaptions();
}

int32_t AskYesNoCancelQuestion(const std::u16string& prompt, const std::u16string& title) {
    return AskYesNoCancel(prompt, title);
}

int32_t AskSaveIfModified() {
    // The mark follows the edits; a change of what a save writes that no command marked counts
    // all the same, and from then on the score is marked. Edits all undone, after which a save
    // writes what the file holds, ask nothing.
    if (gScoreModified != 1) {
        if (!ScoreDiffersFromSaved()) return 0;
        gScoreModified = 1;
    } else if (ScoreEditsUndoneToItsFile()) {
        return 0;
    }
    return AskYesNoCancelQuestion(gMsgFileModifiedSave, gTitleSaveFileInfo);
}

}  // namespace notarion
