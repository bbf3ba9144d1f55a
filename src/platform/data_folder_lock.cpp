#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/paths.h"

namespace notarion {

namespace {

int gLockFd = -1;                  // open on the lock file while this process holds the lock
std::filesystem::path gLockedFolder;

}  // namespace

DataFolderLock TakeDataFolderLock() {
    const std::filesystem::path folder = UserDataDir();
    if (folder.empty()) return DataFolderLock::NotTaken;
    if (gLockFd >= 0 && folder == gLockedFolder) return DataFolderLock::Held;
    ReleaseDataFolderLock();
    // Never through a link, and never handed on to a program this one starts.
    const std::filesystem::path file = folder / "running.lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return DataFolderLock::NotTaken;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? DataFolderLock::HeldByAnother : DataFolderLock::NotTaken;
    }
    gLockFd = fd;
    gLockedFolder = folder;
    return DataFolderLock::Held;
}

void ReleaseDataFolderLock() {
    if (gLockFd >= 0) ::close(gLockFd);  // closing the only descriptor drops the lock
    gLockFd = -1;
    gLockedFolder.clear();
}

}  // namespace notarion
