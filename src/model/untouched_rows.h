#pragma once
// A new score starts with rows to write into (ten systems from the new-score wizard). The rows
// still as they were made at the end of the score are not stored when the whole score is saved:
// the file ends with the last system someone wrote into, as the empty-rows clean-up of opening
// would leave it, so that a new score reopens without a question. Rows a user added, moved or
// changed are always stored, and so is the system that begins a page holding a page text.
#include <cstdint>
#include <memory>
#include <vector>

namespace notarion {

// Remembers the rows of the score as it now stands as the new score's own empty rows. Only rows
// that hold nothing but barlines and the clef or key item count.
void RememberNewScoreRows();
// Forgets them (a score is reset or read).
void ForgetNewScoreRows();

// How a whole-score write ends: the last line to store and, when systems are left out, where the
// final barline of the left-out systems goes.
struct StoredScoreEnd {
    int32_t lastLine = 0;
    int32_t finalBarlineSystem = -1;      // first line of the system that takes it, or -1
    int32_t finalBarlineFromSystem = -1;  // first line of the system it stands on in the score
    int32_t finalBarlineColumn = -1;      // where the system that takes it takes it
    // The plain barline at the end of the system that takes the final barline is left out: the
    // user's last barline before it, after nothing but empty cells, takes the final barline.
    bool rowEndBarlineLeftOut = false;
};
// The column where the system starting at `system` takes the final barline of the systems left
// out after it: the last column of the row, or the system's last barline when nothing but empty
// cells follows it (in every line of the system). The search goes left from column `from` (-1:
// the row's last column).
int32_t ColumnTakingFinalBarline(int32_t system, int32_t from = -1);
// The end of the score to store: the last line of the score, less the systems at its end that
// are still the new score's untouched rows (the first system always stays). A row whose line
// head took only marks an earlier row of its voice holds alike (a key, clef or meter chosen for
// every row from that one on) still counts as untouched. The last system kept takes the final
// barline of those left out in its last column; where that column holds a plain barline after
// nothing but empty cells from the user's last barline (a guide barline left at the row's end
// when music written over the others ended before it), the user's last barline takes it and the
// plain barline is left out, unless the row still holds the guide barlines a new score drew.
// Where no system is left out but the
// last one has its final barline at the row's end after nothing but empty cells, in every line,
// from the user's last barline, that barline takes the final barline
// (finalBarlineFromSystem is then the system itself), unless the row still holds the guide
// barlines a new score drew: there the barline at the row's end closes the row's last measure.
StoredScoreEnd ScoreEndToStore();

// While one lives, a whole-score write stores every row (the open score kept aside while
// another file is opened must come back as it stands).
class ScopedEveryRowStored {
public:
    ScopedEveryRowStored();
    ~ScopedEveryRowStored();
    ScopedEveryRowStored(const ScopedEveryRowStored&) = delete;
    ScopedEveryRowStored& operator=(const ScopedEveryRowStored&) = delete;
};

// While one lives, the score stands as a save of the whole score stores it: it ends with the last
// system that save keeps (the new score's untouched systems after it are left out), and the
// final barline stands where the save writes it (the plain barline there turns final; the one at
// the row's end that the user's last barline takes is left out). Printing draws, and the export
// walks, the score so, before the first save as after a save and a reopen. The end goes back,
// and every item it changed, when it ends; the measures are then numbered again.
class ScopedScoreAsStored {
public:
    ScopedScoreAsStored();
    ~ScopedScoreAsStored();
    ScopedScoreAsStored(const ScopedScoreAsStored&) = delete;
    ScopedScoreAsStored& operator=(const ScopedScoreAsStored&) = delete;

private:
    struct ChangedBarline {
        int32_t column = 0, line = 0, code = 0;
        bool added = false;  // a barline item put into a cell that held none
    };
    std::vector<ChangedBarline> changed_;
    bool active_ = false;
    float lastLine_ = 0;  // the score's own last line, while the stored one stands
};

// A copy of the remembered rows, to remember again when the kept score is put back.
class KeptNewScoreRows {
public:
    KeptNewScoreRows();
    ~KeptNewScoreRows();
    KeptNewScoreRows(const KeptNewScoreRows&) = delete;
    KeptNewScoreRows& operator=(const KeptNewScoreRows&) = delete;
    void PutBack() const;

private:
    struct Rows;
    std::unique_ptr<Rows> rows_;
};

}  // namespace notarion
