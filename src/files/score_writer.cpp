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
#include "files/untouched_rows.h"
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

std::u16string TextOfScore(int32_t firstLine, int32_t lastLine, bool headerOnly, bool voiceStarts,
                           bool compared = false) {
    // A whole score leaves out the new score's rows at its end that nobody touched.
    MovedFinalBarline moved;
    if (!headerOnly && firstLine == 0 && lastLine == ScoreLastLine()) {
        const StoredScoreEnd end = ScoreEndToStore();
        lastLine = end.lastLine;
        moved.system = end.finalBarlineSystem;
        moved.fromSystem = end.finalBarlineFromSystem;
    }
    PartMeasures part = PartMeasuresOf(firstLine, lastLine);
    part.fromFirstRecord = compared;
    ScoreWriter w;
    WriteHead(w, firstLine, lastLine, part);
    if (!headerOnly) {
        WriteBody(w, firstLine, lastLine, part);
        WriteItems(w, firstLine, lastLine, moved, voiceStarts);
    }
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

// What the open score's file holds, as RememberScoreAsSaved took it: the digest of the text and
// the score reset it belongs to.
struct SavedScoreText {
    uint64_t resets = 0;
    uint64_t digest = 0;
};
std::optional<SavedScoreText> gSavedScoreText;

uint64_t DigestOfText(const std::u16string& text) {
    return static_cast<uint64_t>(std::hash<std::u16string>{}(text));
}

// The text a save of the whole score writes, as the save question compares it: without the marks
// the play order sets at each voice's head, which playing or exporting the score adds to a score
// read from a file without them; they are the program's, not a change of the user's. The header
// and voice values are the score's first record's, not the settings that drawing and playing
// move along its changes.
std::u16string ComparedScoreText() {
    return TextOfScore(0, RoundToLong(gSettingsFloats[kSettingLastLine]), false, false, true);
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
    gSavedScoreText = SavedScoreText{gDocumentResetCount, DigestOfText(ComparedScoreText())};
}

bool ScoreDiffersFromSaved() {
    if (!gSavedScoreText || gSavedScoreText->resets != gDocumentResetCount) return false;
    return DigestOfText(ComparedScoreText()) != gSavedScoreText->digest;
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
    RememberScoreAsSaved();
    return true;
}

}  // namespace notarion
