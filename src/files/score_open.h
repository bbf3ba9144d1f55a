#pragma once
// Opening a score without ever losing the open one. The reader builds the new score in place
// of the open one once the file has been checked; should memory run out while it does, the open
// score has been reset already. So the open score is first kept aside, as its score file text
// in an unnamed temporary file (not in memory, which is what is short), and read back when the
// open fails after the reset.
#include <string>

namespace notarion {

// Opens `path` as OpenScoreFile does. False leaves the open score as it was: its notes,
// texts and layout, its file path and its modified mark (its undo steps are not kept). When
// the open score cannot even be kept aside, nothing is opened and the memory message is shown.
bool OpenScoreKeepingOpenOne(const std::u16string& path);

}  // namespace notarion
