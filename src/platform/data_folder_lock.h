#pragma once
// Which running copy of the program owns the per-user data folder. The first copy to start holds
// an exclusive lock on "running.lock" in the folder; the system lets the lock go when that
// process ends, however it ends, so a copy killed or crashed never leaves it behind. The owner
// keeps the running marker of "deza.ini" and autosaves into "temp.mus"; a copy that finds the
// lock held leaves both to the owner.

namespace notarion {

enum class DataFolderLock {
    Held,           // this process holds the lock: it owns the folder
    HeldByAnother,  // another running process holds it
    NotTaken,       // no data folder, or the lock file could not be opened: no other copy known
};

// Takes the lock on the current data folder without waiting. Asking again for the same folder
// answers from the lock this process already holds; another folder lets the old lock go first.
DataFolderLock TakeDataFolderLock();
// Lets the lock go (a test that plays several copies in one process; the program never needs
// to, the system lets it go at the end).
void ReleaseDataFolderLock();

}  // namespace notarion
