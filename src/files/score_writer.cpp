#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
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
#include "model/element_codes.h"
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

void WriteHead(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    WriteTag(w);
    WriteMidiTexts(w);
    WriteHeader(w, firstLine, lastLine);
    WriteLayout(w);
    WriteReserved(w);
    WritePageOptions(w);
    WriteBackground(w);
    WriteFonts(w);
}

void WriteBody(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    WriteVoices(w);
    WriteMeasures(w);
    WriteLineRecords(w, firstLine, lastLine);
    WritePans(w);
    WriteLyrics(w, firstLine, lastLine);
    WritePageTexts(w);
    WriteLineTexts(w, firstLine, lastLine);
}

// Whether a save must keep the line: it holds an item other than a barline in its note
// columns, or lyric text.
bool LineHoldsMoreThanBarlines(int32_t line) {
    if (line >= gLyricTexts.FirstIndex() && line <= gLyricTexts.LastIndex() && !gLyricTexts[line].empty())
        return true;
    for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
        if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
        for (int32_t slot = kSlotStaffTop; slot <= kSlotBarline; ++slot) {
            const int32_t code = ItemCodeAtSlot(column, line, slot);
            if (code != kCodeNone && !(slot == kSlotBarline && IsBarlineCode(code))) return true;
        }
    }
    return false;
}

// The last line a whole-score save stores: the end of the last system that holds more than
// barlines, at least the first system. The systems after it are the empty rows a new score or
// entry past the end leaves for writing in; stored, they would have every opening of the file
// ask about blank rows.
int32_t LastStoredLine(int32_t lastLine) {
    const int32_t voices = std::max<int32_t>(gVoiceCount, 1);
    int32_t line = lastLine;
    while (line >= voices) {
        bool held = false;
        for (int32_t l = line - voices + 1; l <= line && !held; ++l) held = LineHoldsMoreThanBarlines(l);
        if (held) break;
        line -= voices;
    }
    return line;
}

// While the rows after `lastStored` are left out, a final barline standing in them moves to the
// end of the last stored system for the write; the cells are put back afterwards.
class FinalBarlineCarried {
public:
    FinalBarlineCarried(int32_t lastStored, int32_t lastLine) {
        bool dropped = false;
        for (int32_t line = lastStored + 1; line <= lastLine && !dropped; ++line)
            for (int32_t column = gFirstNoteColumn; column <= gEndColumn && !dropped; ++column)
                dropped = CellInGrid(column, line) && CellItems(column, line) &&
                          ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline;
        if (!dropped) return;
        const int32_t voices = std::max<int32_t>(gVoiceCount, 1);
        for (int32_t line = lastStored - voices + 1; line <= lastStored; ++line) {
            if (line < 0 || !CellInGrid(gEndColumn - 1, line)) continue;
            kept_.push_back(TakeCellSnapshot(gEndColumn - 1, line));
            SetItemAttr(gEndColumn - 1, line, kSlotBarline, kAttrCode, kCodeFinalBarline);
        }
    }
    ~FinalBarlineCarried() {
        for (const UndoCellSnapshot& cell : kept_) RestoreCellSnapshot(cell);
    }
    FinalBarlineCarried(const FinalBarlineCarried&) = delete;
    FinalBarlineCarried& operator=(const FinalBarlineCarried&) = delete;

private:
    std::vector<UndoCellSnapshot> kept_;
};

}  // namespace

std::u16string ScoreFileText(const std::u16string&, int32_t firstLine, int32_t lastLine,
                             bool headerOnly) {
    ScoreWriter w;
    WriteHead(w, firstLine, lastLine);
    if (!headerOnly) {
        WriteBody(w, firstLine, lastLine);
        WriteItems(w, firstLine, lastLine);
    }
    return w.Str();
}

bool WriteScoreFile(const std::u16string& path, int32_t firstLine, int32_t lastLine,
                    bool headerOnly) {
    if (!headerOnly && gScoreTitle.empty() && FileTitleFromPath(path) != u"temp") {
        if (AskYesNoCancel(gMsgFileNameAsTitle, gTitleNameSync) == kAnswerYes)
            gScoreTitle = FileTitleFromPath(path);
    }
    const SaveProblem problem =
        SaveFileAtomically(std::filesystem::path(ToUtf8(path)),
                           EncodeGb18030(ScoreFileText(path, firstLine, lastLine, headerOnly)));
    if (problem != SaveProblem::None) ShowMessage(SaveProblemMessage(problem), {}, MsgIcon::Warning);
    return problem == SaveProblem::None;
}

const std::u16string& SaveProblemMessage(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::ReadOnlyFile: return gMsgSaveFailedReadOnly;
        case SaveProblem::NoPermission: return gMsgSaveFailedNoPermission;
        case SaveProblem::FolderMissing: return gMsgSaveFailedFolderMissing;
        case SaveProblem::NameTooLong: return gMsgSaveFailedNameTooLong;
        case SaveProblem::IsFolder: return gMsgSaveFailedIsFolder;
        case SaveProblem::DiskFull: return gMsgSaveFailedDiskFull;
        case SaveProblem::None:
        case SaveProblem::Other: break;
    }
    return gMsgSaveFailedOther;
}

int32_t StoredLastLine() { return LastStoredLine(RoundToLong(gSettingsFloats[kSettingLastLine])); }

bool WriteWholeScoreFile(const std::u16string& path) {
    const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
    const int32_t stored = LastStoredLine(last);
    const FinalBarlineCarried carried(stored, last);
    return WriteScoreFile(path, 0, stored, false);
}

bool SaveScoreFile(const std::u16string& path) {
    const bool ok = WriteWholeScoreFile(path);
    if (ok) gScoreModified = 0;
    return ok;
}

}  // namespace notarion
