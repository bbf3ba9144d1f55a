#include "files/score_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>

#include "base/codec.h"
#include "base/numeric.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/untouched_rows.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// The open score as its file bytes in an unnamed file of the temporary folder (only this
// process can reach it, and it goes away with the descriptor), or in memory where the system
// offers no such file.
class KeptScore {
public:
    ~KeptScore() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool Keep() {
        path_ = gScoreFilePath;
        title_ = gScoreTitle;
        modified_ = gScoreModified;
        try {
            const int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
            // Every row, the new score's untouched ones too: the score comes back as it stands.
            const ScopedEveryRowStored everyRow;
            std::string bytes = EncodeGb18030(ScoreFileText(path_, 0, lastLine, false));
            std::error_code ec;
            const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
            fd_ = ec ? -1 : ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
            if (fd_ >= 0 && WriteAll(bytes)) return true;
            if (fd_ >= 0) ::close(fd_);
            fd_ = -1;
            memory_ = std::move(bytes);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // Resets the score and reads the kept one back.
    bool PutBack() {
        std::string bytes;
        try {
            if (fd_ >= 0) {
                if (!ReadAll(bytes)) return false;
            } else {
                bytes = std::move(memory_);
            }
            ResetDocument();
            if (!ReadScoreBytes(bytes, path_, 0)) return false;
            newScoreRows_.PutBack();
        } catch (const std::bad_alloc&) {
            return false;
        }
        gScoreFilePath = path_;
        gScoreTitle = title_;
        gScoreModified = modified_;
        return true;
    }

private:
    bool WriteAll(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool ReadAll(std::string& bytes) {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return false;
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
    std::string memory_;
    KeptNewScoreRows newScoreRows_;
    std::u16string path_;
    std::u16string title_;
    int32_t modified_ = 0;
};

}  // namespace

bool OpenScoreKeepingOpenOne(const std::u16string& path) {
    KeptScore kept;
    if (!kept.Keep()) {
        ShowMessage(gMsgNotEnoughMemory, {}, MsgIcon::Warning);
        return false;
    }
    const uint64_t resets = gDocumentResetCount;
    bool opened = false;
    try {
        opened = OpenScoreFile(path);
    } catch (const std::bad_alloc&) {
        // Out of memory after the reader's own checks (laying out the new score): told here.
        ShowMessage(gMsgNotEnoughMemory, {}, MsgIcon::Warning);
    }
    if (opened) return true;
    // The reader told why; where it had reset the open score already, it comes back.
    if (gDocumentResetCount != resets) {
        if (kept.PutBack()) CarrySavedScoreOverReset(resets);
        else ResetDocument();
    }
    return false;
}

}  // namespace notarion
