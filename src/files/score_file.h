#pragma once
// The score file: one text format of comma-separated values in nine versions. The writer always
// writes version "rizuraVuv#7.2"; the reader accepts every version and upgrades old element
// codes and item arrangements.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace notarion {

// The sections of a score file, in the order they stand in it; each starts on a new line. A
// section a version lacks is simply absent: versions before 4.0 end their head after the header
// (no layout record before 6.0, no page options, background or fonts before 4.0), 2.0 keeps no
// measure states, line records come with 4.0, line texts with 7.0 and page texts with 7.2.
enum class ScoreSection {
    Tag = 1,      // the version tag, e.g. "rizuraVuv#7.2", alone on the first line
    MidiTexts,    // three texts kept for the MIDI export
    Header,       // voice count, tempo, meter, last line, author texts, title, style values
    Layout,       // the committed layout values and the page geometry
    Reserved,     // 78 empty values (7.2)
    PageOptions,  // 40 page options, each followed by its timbre-mark text
    Background,   // the first-line indent and the background picture
    Fonts,        // face, size and weight of each font role, then the notes per row
    Voices,       // one block per voice, and one more
    Measures,     // the measure-state records that change a setting, with their drum maps
    LineRecords,  // the line records the user customised
    Pans,         // sixteen committed pans
    Lyrics,       // the lyric text of each line
    PageTexts,    // the free text of each page
    LineTexts,    // the text of each line
    Items,        // one record per item, to the end of the file
};

inline constexpr char16_t kCurrentScoreTag[] = u"rizuraVuv#7.2";
inline constexpr char16_t kRetiredStaffTag[] = u"wxp#2.5";

// Format number of the last file read (0 when its header has none) and its script marker.
extern double gLoadedFormatNumber;
extern std::u16string gLoadedScriptMarker;

// The largest last line, voice count and measure index a score file may hold.
inline constexpr int32_t kMaxScoreLastLine = 32000;
inline constexpr int32_t kMaxScoreVoices = 32;
// Measure-state records a file can hold: indexes 0 to 5000.
inline constexpr int32_t kLastStoredMeasure = 5000;
// Voices 0 to 20 of each measure-state record are stored, each with its values and, when it
// plays drums, its drum map of staff positions -3 to 44 (from 5.0 on).
inline constexpr int kStoredMeasureVoices = 21;
// The largest score file read: a 200-page four-voice score with lyrics on every line takes
// about 8 MB, so this is far above any real score, and it keeps a hostile file from taking
// gigabytes of memory while it is decoded and checked.
inline constexpr uint64_t kMaxScoreFileBytes = uint64_t{256} << 20;

// Writes lines firstLine..lastLine of the score (or only the head part, a template) through a
// temporary file renamed over `path` (see SaveFileAtomically). On failure the old file stays,
// a message saying why is shown and false is returned.
bool WriteScoreFile(const std::u16string& path, int32_t firstLine, int32_t lastLine,
                    bool headerOnly);
// The file text as WriteScoreFile would write it (before encoding).
std::u16string ScoreFileText(const std::u16string& path, int32_t firstLine, int32_t lastLine,
                             bool headerOnly);

// A fingerprint of all that a whole-score write holds besides the items of its cells: the head,
// the voices, measures, line records, pans, lyrics, page texts and line texts. It takes a small
// part of the time of a write; the items, the bulk of a score, change only by edits that count in
// gScoreEditCount.
uint64_t ScoreDigestWithoutItems();

// What a save of the open score would write, in short: the count of score resets (a new, opened
// or imported score), the count of the edits of its items and ScoreDigestWithoutItems. A window
// that changes score values in place takes one when it has shown them and compares on closing.
struct ScoreSaveStamp {
    uint64_t resets = 0;
    uint64_t edits = 0;
    uint64_t digest = 0;
    bool operator==(const ScoreSaveStamp&) const = default;
};
ScoreSaveStamp StampOfScore();
// Sets the modified mark when the score of `before` would now be written otherwise. A score that
// replaced it since (opened or new) keeps the mark its opening gave it.
void MarkScoreIfChangedSince(const ScoreSaveStamp& before);

// The score as its file holds it: the digest of the whole text a save of the open score writes,
// taken where the score was last opened, saved or made new. The save question goes by it as well
// as by the modified mark, so that a change no command marked is asked about all the same. The
// marks the play order sets at each voice's head, which playing or exporting puts back every
// time, are left out of the comparison: they are the program's, not a change of the user's. The
// writer passes the text on to the digest as it goes: the whole text is never held. With the
// digest goes a short stamp of the score (the edits counted, the item changes made, the digest
// of all but the items), which tells in a small part of the time of the whole text that nothing
// changed; the whole text is written again only when it did.
// Takes the digest of what a save of the open score writes now.
void RememberScoreAsSaved();
// The same without the user waiting for it, as an open, a save, an import and a new score's
// wizard remember their score: only the stamp is taken now. The digest is taken by
// TakePendingScoreDigest, which the program calls when it is idle after the window shows the
// score, and which runs before the score's next change (SetBeforeScoreChange) and at the
// question, whichever comes first. A score changed before that (seen in its stamp) counts as
// differing from its file.
void RememberScoreAsSavedWhenIdle();
// True while the digest of the open score waits to be taken.
bool ScoreDigestPending();
// Takes the digest that waits, if any.
void TakePendingScoreDigest();
// True when a save of the open score would write other than its file holds, as last remembered;
// false when nothing was remembered for this score (it replaced the remembered one since).
bool ScoreDiffersFromSaved();
// True when the edits made since the open score's file was remembered (opened, imported, made
// new or saved) were all undone, and a save would write what the file holds: the undo history
// stands where it stood then, or one step on by the first end of an arc or volta alone, which a
// save leaves out while its other end has not come.
bool ScoreEditsUndoneToItsFile();
// A score put back as it stood before the reset numbered `resetsBefore` (an open that failed
// after it had reset the score) keeps what was remembered of its file.
void CarrySavedScoreOverReset(uint64_t resetsBefore);

// Reads a score file: mode 0 the whole score, mode -1 only its head part (a template). A whole
// score replaces the open one: once the file has been checked the score is reset (ResetDocument)
// and the file read into it, so nothing of the score before or of a template applied to it stays
// where the file holds nothing. The file is checked before anything changes: a missing file, a
// folder, a file that cannot be read, a path too long, one larger than kMaxScoreFileBytes, an
// empty file, a file of another kind or an unknown version (checked on the first bytes, before
// the rest is read), a damaged or truncated head, or a file too large for the memory left is
// refused with a message naming the cause, and nothing changes. A file whose body or item records end early
// or go bad opens with what was read before (see LastScoreReadCutShort).
bool ReadScoreFile(const std::u16string& path, int32_t mode);
// The same for file bytes already in memory; `path` names the file for titles.
bool ReadScoreBytes(std::string_view bytes, const std::u16string& path, int32_t mode);
// True when the last ReadScoreFile, ReadScoreBytes or OpenScoreFile of a whole score opened a
// file cut short or damaged after its head: the score holds what was read before, is unnamed
// and marked changed, and a message said so.
bool LastScoreReadCutShort();
// 1 when the first value of the file is the retired staff tag "wxp#2.5", else 0.
int32_t IsOldStaffFile(const std::u16string& path);

// Opening a score as the open commands do: the file is checked, and only a readable file
// replaces the open score (reset, then read), once the memory the new score needs has been
// found. False leaves the open score untouched.
bool OpenScoreFile(const std::u16string& path);

namespace score_reader {
struct ScoreFileData;
}

// A score file read from disk and parsed, not yet opened: the first half of OpenScoreFile, which
// touches nothing of the program's state (no score table, setting, message or window), so that
// it may run on another thread, e.g. while the application starts. Opening it with
// OpenScoreFile(ScoreFileRead&&) on the thread that owns the score does the rest, with the same
// checks, messages and result as OpenScoreFile(path).
class ScoreFileRead {
public:
    explicit ScoreFileRead(const std::u16string& path);
    ScoreFileRead(ScoreFileRead&&) noexcept;
    ScoreFileRead& operator=(ScoreFileRead&&) noexcept;
    ~ScoreFileRead();

private:
    friend bool OpenScoreFile(ScoreFileRead&& read);
    std::u16string path_;
    int problem_ = 0;  // why the file cannot be opened; 0 when it can
    std::unique_ptr<score_reader::ScoreFileData> data_;
};
// Opens the file read as OpenScoreFile(path) does; the read is used up.
bool OpenScoreFile(ScoreFileRead&& read);
// The message that says why a save failed.
const std::u16string& SaveProblemMessage(SaveProblem problem);

// Saving: writes the whole score; only a successful write clears the modified mark and
// remembers what it wrote as what the file holds (RememberScoreAsSavedWhenIdle).
bool SaveScoreFile(const std::u16string& path);

// Repairs after a whole file has been read. `cutShort`: the file ended early or went bad after
// its head, and a message has said so; the empty systems at its end stand where the lost part of
// the score stood, and they are kept without the question about them.
void FixUpLoadedScore(const std::u16string& tag, bool cutShort = false);
void UpgradeOldGraceGroup(int32_t column, int32_t itemNumber, int32_t line);

// Duration code of an old duration mark (codes 64 to 69 of files before the duration attribute);
// any other code gives a quarter note.
int32_t DurationOfMark(int32_t code);

}  // namespace notarion
