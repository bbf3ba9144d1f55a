#pragma once
// The shared test world: one reset of the program's global state through the program's own
// reset calls, a small score builder, note and barline helpers and file helpers. The tests'
// fixture (world_fixture.h), the benchmarks and the fuzzer all start from it, so that tests hold
// in one process: run directly, shuffled or repeated, each test starts from the same world.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/element_codes.h"
#include "model/score_store.h"
#include "platform/msgbox.h"
#include "support/scoped_hooks.h"

namespace notarion::testworld {

// Puts the score layers back as a start with default options leaves them, then opens a new
// empty score: simplified interface texts, no drawing targets, every option at its default, no
// score file, the new-score reset, no voice notation types and ResetEditing(). Install the font
// catalogue, the message boxes and the window the score talks to first (the fixtures do). The
// main window stays out: app_world.h adds it.
void ResetWorld();
// The editing state of the world reset: an empty clip buffer, no block, no tool, one cell per
// insert or delete, no lyric texts, empty undo rings from the first step, and click entry
// (tool values, audition, arc states, dialogs) as it starts.
void ResetEditing();

// A score of the default width (columns 2 to 57): `Voices` voices, lines 0 to `LastLine`,
// optionally a notation type for every voice, and the notes, barlines and lyrics added to it.
// Build() allocates a fresh grid (lastLine + 32 lines) and writes the items.
class ScoreBuilder {
public:
    ScoreBuilder& Voices(int count) { voices_ = count; return *this; }
    ScoreBuilder& LastLine(int line) { lastLine_ = line; return *this; }
    // Notation type of every voice (kVoiceJianpu, kVoiceStaff, …) and its staff line count.
    ScoreBuilder& Notation(int type, int staffLines = 0) {
        notation_ = type;
        staffLines_ = staffLines;
        return *this;
    }
    ScoreBuilder& Note(int column, int line, int degree, int duration = 12) {
        notes_.push_back({column, line, degree, duration});
        return *this;
    }
    ScoreBuilder& Bar(int column, int line, int code = kCodeBarline) {
        bars_.push_back({column, line, code});
        return *this;
    }
    ScoreBuilder& Lyric(int column, int line, int verse, std::u16string text) {
        lyrics_.push_back({column, line, verse, std::move(text)});
        return *this;
    }
    // Returns the score's last line.
    int Build() const;

private:
    struct NoteSpec { int column, line, degree, duration; };
    struct BarSpec { int column, line, code; };
    struct LyricSpec { int column, line, verse; std::u16string text; };
    int voices_ = 1;
    int lastLine_ = 15;
    int notation_ = -1;
    int staffLines_ = 0;
    std::vector<NoteSpec> notes_;
    std::vector<BarSpec> bars_;
    std::vector<LyricSpec> lyrics_;
};

// --- Items -------------------------------------------------------------------------------------
// A numbered note at (column, line) whose degree (attribute 3) identifies it.
void Note(int column, int line, int degree, int duration = 12, int slot = kSlotMiddle);
// A staff note at a staff position (slot), with an accidental and a layer when not 0.
void StaffNote(int column, int line, int slot, int duration, int accidental = 0, int layer = 0);
// The clef and key item of a line's head column.
void StaffHead(int line, int clef, int keySignature);
// A barline (or another code of the barline slot).
void Bar(int column, int line, int code = kCodeBarline);
// The first measure record in force: meter `numerator`/`denominator` at `tempo`.
void SetStartState(int32_t numerator, int32_t denominator, int32_t tempo);
// A start every note sounds in: 4/4 at `tempo`, every voice at volume 120 and beat velocity 100.
void SetAudibleStart(int32_t tempo);
// The compile a run of the play commands starts with where a test's runs really play: the
// measures numbered, then the play order.
void CompileForPlay(int32_t mode);
// Syllable of verse `verse` (0 to 9) under (column, line).
void Lyric(int column, int line, int verse, std::u16string_view text);
std::u16string LyricAt(int column, int line, int verse);
// Degree of the numbered note at (column, line), 0 when the cell holds none.
int Degree(int column, int line);
bool IsBar(int column, int line);
// Degrees along a line: column -> degree for every cell with a note.
std::map<int, int> Degrees(int line);
// Columns of the barlines of a line, left to right.
std::vector<int> Barlines(int line);
// Every item of every cell of lines 0 to `lastLine` that lie in the grid.
using Snapshot = std::map<std::pair<int, int>, std::vector<ScoreItem>>;
Snapshot TakeSnapshot(int lastLine);

// --- Files -------------------------------------------------------------------------------------
std::string FileBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);
std::u16string PathText(const std::filesystem::path& p);

// The hooks every test gets, in the order they must be installed: a private data folder, the
// design's fonts, scripted message boxes and a fake clock. The fixture holds them one by one;
// the benchmarks and the fuzzer hold this.
struct Hooks {
    ScopedDataDir dataDir;
    ScopedFontCatalog fonts;
    ScopedMessageBoxes boxes;
    ScopedClock clock;
};

}  // namespace notarion::testworld
