#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "files/score_writer_parts.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/untouched_rows.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

using namespace score_writer;

void WriteHead(ScoreWriter& w, int32_t firstLine, int32_t lastLine, const PartMeasures& part) {
    WriteTag(w);
    WriteMidiTexts(w);
    WriteHeader(w, firstLine, lastLine, part);
    WriteLayout(w);
    WriteReserved(w);
    WritePageOptions(w);
    WriteBackground(w);
    WriteFonts(w);
}

void WriteBody(ScoreWriter& w, int32_t firstLine, int32_t lastLine, const PartMeasures& part) {
    WriteVoices(w, part);
    WriteMeasures(w, part);
    WriteLineRecords(w, firstLine, lastLine);
    WritePans(w);
    WriteLyrics(w, firstLine, lastLine);
    WritePageTexts(w);
    WriteLineTexts(w, firstLine, lastLine);
}

}  // namespace

namespace {

// What a write leaves out of the items: only the head, the head and body, or nothing.
enum class ScoreParts { Head, HeadAndBody, Whole };

void WriteScoreTo(ScoreWriter& w, int32_t firstLine, int32_t lastLine, ScoreParts parts,
                  bool voiceStarts, bool compared) {
    // A whole score leaves out the new score's rows at its end that nobody touched.
    MovedFinalBarline moved;
    if (parts != ScoreParts::Head && firstLine == 0 && lastLine == ScoreLastLine()) {
        const StoredScoreEnd end = ScoreEndToStore();
        lastLine = end.lastLine;
        moved.system = end.finalBarlineSystem;
        moved.fromSystem = end.finalBarlineFromSystem;
        moved.column = end.finalBarlineColumn;
        moved.rowEndBarlineLeftOut = end.rowEndBarlineLeftOut;
    }
    PartMeasures part = PartMeasuresOf(firstLine, lastLine);
    part.fromFirstRecord = compared;
    WriteHead(w, firstLine, lastLine, part);
    if (parts == ScoreParts::Head) return;
    WriteBody(w, firstLine, lastLine, part);
    if (parts == ScoreParts::HeadAndBody) {
        // Where the final barline of left-out systems goes is written with the items.
        w.Int(moved.system).Int(moved.fromSystem).End();
        return;
    }
    WriteItems(w, firstLine, lastLine, moved, voiceStarts);
}

std::u16string TextOfScore(int32_t firstLine, int32_t lastLine, bool headerOnly, bool voiceStarts,
                           bool compared = false) {
    ScoreWriter w;
    WriteScoreTo(w, firstLine, lastLine, headerOnly ? ScoreParts::Head : ScoreParts::Whole,
                 voiceStarts, compared);
    return w.Str();
}

}  // namespace

std::u16string ScoreFileText(const std::u16string&, int32_t firstLine, int32_t lastLine,
                             bool headerOnly) {
    return TextOfScore(firstLine, lastLine, headerOnly, true);
}

uint64_t ScoreDigestWithoutItems() {
    const int32_t lastLine = ScoreLastLine();
    const PartMeasures part = PartMeasuresOf(0, lastLine);
    ScoreWriter w;
    WriteHead(w, 0, lastLine, part);
    WriteBody(w, 0, lastLine, part);
    return static_cast<uint64_t>(std::hash<std::u16string>{}(w.Str()));
}

ScoreSaveStamp StampOfScore() { return {gDocumentResetCount, gScoreEditCount, ScoreDigestWithoutItems()}; }

void MarkScoreIfChangedSince(const ScoreSaveStamp& before) {
    const ScoreSaveStamp now = StampOfScore();
    if (now.resets == before.resets && now != before) MarkScoreModified();
}

namespace {

// The digest of the text a save of the whole score writes, as the save question compares it:
// without the marks the play order sets at each voice's head, which playing or
// exporting the score adds to a score read from a file without them; they are the program's,
// not a change of the user's. The header and voice values are the score's first record's, not
// the settings that drawing and playing move along its changes. The writer passes its text on
// to the digest a piece at a time: the whole text is never held.
uint64_t ComparedDigest(ScoreParts parts) {
    TextDigest digest;
    ScoreWriter w(&digest);
    WriteScoreTo(w, 0, RoundToLong(gSettingsFloats[kSettingLastLine]), parts, false, true);
    w.Flush();
    return digest.Value();
}

// What can change what a save writes, in short: the score (its resets), the edits counted, the
// item changes SetItemAttr made, the cell grid made anew, and the digest of all the compared
// text but the items. Two equal stamps of one score stand for the same text: a command that
// changes items counts an edit (it records them for undo), SetItemAttr counts the changes it
// makes besides, and all that is not an item is in the digest. It takes a small part of the
// time of the whole text.
struct ComparedStamp {
    uint64_t resets = 0;
    uint64_t edits = 0;
    uint64_t itemChanges = 0;
    uint64_t grid = 0;
    uint64_t headAndBody = 0;
    bool operator==(const ComparedStamp&) const = default;
};

ComparedStamp StampNow() {
    return {gDocumentResetCount, gScoreEditCount, gItemChangeCount, gCellGrid.Generation(),
            ComparedDigest(ScoreParts::HeadAndBody)};
}

// What the open score's file holds, as remembered at an open, a save or a new score: the digest
// of the whole compared text (none yet while it waits to be taken), and the stamp of the score
// it is the digest of. A score changed before its digest could be taken differs from its file
// for good (until it is remembered again): what its file holds can no longer be known.
struct SavedScoreText {
    uint64_t resets = 0;
    ComparedStamp stamp;
    std::optional<uint64_t> digest;
    bool changedBeforeDigest = false;
    // Where the undo history stood: back there, with the same text, every edit since was undone.
    uint64_t undoRings = 0;
    int32_t undoIndex = 0;
};
std::optional<SavedScoreText> gSavedScoreText;

bool DigestWaits() {
    return gSavedScoreText && !gSavedScoreText->digest && !gSavedScoreText->changedBeforeDigest;
}

// The work left with the score's next change while the digest waits.
void TakeDigestBeforeChange() {
    TakePendingScoreDigest();
    // A score put back after a failed open may still claim it (CarrySavedScoreOverReset).
    if (DigestWaits()) SetBeforeScoreChange(&TakeDigestBeforeChange);
}

}  // namespace

bool WriteScoreFile(const std::u16string& path, int32_t firstLine, int32_t lastLine,
                    bool headerOnly) {
    if (!headerOnly && gScoreTitle.empty() && FileTitleFromPath(path) != u"temp") {
        if (AskYesNoCancel(gMsgFileNameAsTitle, gTitleNameSync) == kAnswerYes)
            gScoreTitle = FileTitleFromPath(path);
    }
    const SaveProblem problem =
        SaveFileAtomically(PathOfText(path),
                           EncodeGb18030(ScoreFileText(path, firstLine, lastLine, headerOnly)));
    if (problem != SaveProblem::None) ShowMessage(SaveProblemMessage(problem), {}, MsgIcon::Warning);
    return problem == SaveProblem::None;
}

void RememberScoreAsSaved() {
    // The writer may set a chord's tones to one length as it writes: the stamp is taken after.
    const uint64_t digest = ComparedDigest(ScoreParts::Whole);
    gSavedScoreText =
        SavedScoreText{gDocumentResetCount, StampNow(), digest, false, UndoRingsGeneration(), gUndoIndex};
}

void RememberScoreAsSavedWhenIdle() {
    gSavedScoreText =
        SavedScoreText{gDocumentResetCount, StampNow(), std::nullopt, false, UndoRingsGeneration(), gUndoIndex};
    SetBeforeScoreChange(&TakeDigestBeforeChange);
}

bool ScoreDigestPending() { return DigestWaits() && gSavedScoreText->resets == gDocumentResetCount; }

void TakePendingScoreDigest() {
    if (!ScoreDigestPending()) return;
    SavedScoreText& saved = *gSavedScoreText;
    if (StampNow() != saved.stamp) {
        saved.changedBeforeDigest = true;
        return;
    }
    saved.digest = ComparedDigest(ScoreParts::Whole);
    saved.stamp = StampNow();
}

bool ScoreDiffersFromSaved() {
    if (!gSavedScoreText || gSavedScoreText->resets != gDocumentResetCount) return false;
    TakePendingScoreDigest();
    SavedScoreText& saved = *gSavedScoreText;
    if (saved.changedBeforeDigest) return true;
    // Nothing that could change the text changed: the whole text need not be written.
    const ComparedStamp now = StampNow();
    if (now == saved.stamp) return false;
    if (ComparedDigest(ScoreParts::Whole) != *saved.digest) return true;
    // Changed and changed back: the next question starts from here.
    saved.stamp = StampNow();
    return false;
}

bool ScoreEditsUndoneToItsFile() {
    if (!gSavedScoreText || gSavedScoreText->resets != gDocumentResetCount) return false;
    // Back where the history stood, or one step on by an arc's or volta's first end alone, which
    // a save leaves out until the other end comes.
    const bool back = gSavedScoreText->undoRings == UndoRingsGeneration() && gSavedScoreText->undoIndex == gUndoIndex;
    if (!back && !OnlyHeldBackEditSince(gSavedScoreText->undoRings, gSavedScoreText->undoIndex)) return false;
    return !ScoreDiffersFromSaved();
}

void CarrySavedScoreOverReset(uint64_t resetsBefore) {
    if (gSavedScoreText && gSavedScoreText->resets == resetsBefore)
        gSavedScoreText->resets = gDocumentResetCount;
}

const std::u16string& SaveProblemMessage(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::ReadOnlyFile: return gMsgSaveFailedReadOnly;
        case SaveProblem::NoPermission: return gMsgSaveFailedNoPermission;
        case SaveProblem::FolderMissing: return gMsgSaveFailedFolderMissing;
        case SaveProblem::NameTooLong: return gMsgSaveFailedNameTooLong;
        case SaveProblem::IsFolder: return gMsgSaveFailedIsFolder;
        case SaveProblem::DiskFull: return gMsgSaveFailedDiskFull;
        case SaveProblem::NotRegularFile: return gMsgSaveFailedNotRegular;
        case SaveProblem::None:
        case SaveProblem::Other: break;
    }
    return gMsgSaveFailedOther;
}

bool SaveScoreFile(const std::u16string& path) {
    if (!WriteScoreFile(path, 0, RoundToLong(gSettingsFloats[kSettingLastLine]), false)) return false;
    gScoreModified = 0;
    RememberScoreAsSavedWhenIdle();
    return true;
}

}  // namespace notarion
