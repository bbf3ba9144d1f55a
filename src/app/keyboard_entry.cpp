/*
 * Turns key presses and releases into one written note per chord. Press gathers the held keys and
 * the chord; the Release that lifts the last key measures the time, writes the top note at the
 * input cursor and moves the cursor. Tempo, cursor and score are globals shared with the rest of
 * the program.
 */
#include "app/keyboard_entry.h"

#include <algorithm>

#include "base/numeric.h"
#include "input/tool_state.h"
#include "keyboard/keyboard.h"
#include "model/line_tables.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/timed_entry.h"
#include "model/undo.h"

namespace notarion {

namespace {
constexpr size_t kMaxHeld = 5;
constexpr int64_t kSixteenth = kTicksPerBeat / 4;
}  // namespace

// At tempo 120 a beat is 500 ms, so 700 ms gives 5.6 and rounds to 6 sixteenths, while 5000 ms
// gives 40 and is cut to 16. A count that SpellLength refuses steps down to the next shorter one.
// A tempo below 1 counts as 1, which avoids a division by zero.
int64_t HeldTicks(uint32_t heldMs, int32_t tempo) {
    const double msPerBeat = 60000.0 / std::max(tempo, 1);
    int64_t sixteenths = RoundHalfEven(static_cast<double>(heldMs) / msPerBeat * 4.0);
    sixteenths = std::clamp<int64_t>(sixteenths, 1, 16);
    for (int64_t n = sixteenths; n > 1; --n)
        if (SpellLength(n * kSixteenth)) return n * kSixteenth;
    return kSixteenth;
}

void KeyboardEntryWriter::Reset() {
    held_.clear();
    chord_.clear();
}

void KeyboardEntryWriter::Press(uint32_t time, int32_t note) {
    // A sixth key is ignored altogether; its release then finds no held note and changes nothing.
    if (held_.size() >= kMaxHeld) return;
    if (held_.empty() && chord_.empty()) start_ = time;
    held_.push_back(note);
    // At tempo 90 the window is 100 ms. A later key stays out of the chord but still counts as
    // held, so it delays the chord's end.
    const double window = 150.0 * 60.0 / std::max(gKeyboardTempo, 1);
    if (static_cast<double>(time - start_) <= window) chord_.push_back(note);
}

bool KeyboardEntryWriter::Release(uint32_t time, int32_t note, bool staff) {
    const auto it = std::find(held_.begin(), held_.end(), note);
    if (it == held_.end()) return false;
    held_.erase(it);
    if (!held_.empty() || chord_.empty()) return false;
    const int32_t top = *std::max_element(chord_.begin(), chord_.end());
    chord_.clear();
    const auto length = SpellLength(HeldTicks(time - start_, gKeyboardTempo));
    if (!length) return false;
    const int32_t line = gShownLineToLine[gCursorLine];
    if (line < 0) return false;
    EntryCursor cursor{gCursorColumn, line};
    CarriedAccidentals carried;
    // Opened only after the length and line checks, so a release they reject starts no undo step.
    BeginUndoStep();
    const bool written = staff ? WriteStaffTimedNote(cursor, top, *length, carried)
                               : WriteJianpuTimedNote(cursor, top, *length, carried);
    if (!written) return false;
    gCursorColumn = cursor.column;
    if (cursor.line != line) gCursorLine = gLineToShownLine[cursor.line];
    gScoreModified = 1;
    RedrawCurrentPage(0);
    return true;
}

KeyboardEntryWriter& CurrentKeyboardEntry() {
    static KeyboardEntryWriter writer;
    return writer;
}

}  // namespace notarion
