#pragma once
// Splitting the score into a numbered series of small score files, each holding k systems, in
// the folder of the score file: song.mjp gives song0.mjp, song1.mjp, … The score itself keeps
// its path; a score never saved is saved first; part files already there are overwritten only
// after the user agrees. Each part is written safely (a failed part leaves any old file).
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

// The name of part `part`: the number inserted before the extension.
std::u16string SplitPartPath(const std::u16string& path, int32_t part);

struct SplitOutcome {
    bool started = false;                 // false: not saved first, or the user declined
    std::vector<std::u16string> written;  // part files written, in order
    std::vector<std::u16string> failed;   // part files that could not be written
};

// Writes the parts of k × voice-count lines (k from 1 to 100) and shows one message naming the
// parts written and the ones that failed.
SplitOutcome SplitIntoSmallFiles(int32_t multiplier);

// Saves a score that has no file yet (the main window's save command installs itself here);
// true once the score has a path. The default saves nothing.
extern bool (*SaveScoreBeforeSplit)();

// The form 分解为小文件: the multiplier scroll bar and its labels.
class SplitDialogModel {
public:
    std::u16string caption;
    std::u16string label1;   // the voice count
    std::u16string label2;   // the multiplier
    std::u16string command1;
    int32_t hScroll1 = 1;    // 1 to 100
    SplitOutcome last;

    void Form_Load();
    void HScroll1_Change(int32_t value);
    void Command1_Click();
};

}  // namespace notarion
