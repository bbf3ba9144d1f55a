#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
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

constexpr int kSingle = 7;  // significant digits of a 4-byte real

// Texts are stored between quotes with nothing escaped: a quote inside would end the value
// early and shift every later value, so it is stored as the full-width quote.
std::u16string SafeText(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        if (c == u'"') c = u'\uFF02';
    return out;
}

// Lyric texts keep their own rule: a quote is stored as "~^".
std::u16string LyricFileText(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'"') out += u"~^";
        else out.push_back(c);
    }
    return out;
}

// Values separated by commas, records ended by CR LF, texts between quotes (the format of the
// comma-separated files of the program).
class ScoreWriter {
public:
    ScoreWriter& Int(double v) {
        Separator();
        // Whole numbers, by far the most values of a score, without the general formatting.
        if (v == std::floor(v) && std::fabs(v) < 1e15) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(v)).ptr;
            for (const char* c = digits; c != end; ++c) out_.push_back(static_cast<char16_t>(*c));
        } else {
            out_ += NumberText(v);
        }
        return *this;
    }
    ScoreWriter& Real(double v) {
        const float f = static_cast<float>(v);
        if (f == std::floor(f) && std::fabs(f) < 1e7f) return Int(f);
        Separator();
        out_ += NumberText(f, kSingle);
        return *this;
    }
    ScoreWriter& Text(std::u16string_view t) { return RawText(SafeText(t)); }
    ScoreWriter& RawText(std::u16string_view t) {
        Separator();
        out_.push_back(u'"');
        out_ += t;
        out_.push_back(u'"');
        return *this;
    }
    ScoreWriter& Empty() {
        Separator();
        return *this;
    }
    ScoreWriter& End() {
        out_ += u"\r\n";
        open_ = false;
        return *this;
    }
    // One record holding one value.
    ScoreWriter& IntLine(double v) { return Int(v).End(); }
    ScoreWriter& RealLine(double v) { return Real(v).End(); }
    ScoreWriter& TextLine(std::u16string_view t) { return Text(t).End(); }
    const std::u16string& Str() const { return out_; }

private:
    void Separator() {
        if (open_) out_.push_back(u',');
        open_ = true;
    }
    std::u16string out_;
    bool open_ = false;
};

void WriteHead(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    w.TextLine(kCurrentScoreTag);
    w.Text(gMidiWriteValue).Text(gMidiCopyrightText).Text(gMidiWriteBuffer).End();
    // Section 3: the score header.
    w.Int(gVoiceCount)
        .Real(gSettingsFloats[229])
        .Real(gSettingsFloats[299])
        .Int(gOctaveShift)
        .Real(gSettingsFloats[412])
        .Real(gSettingsFloats[413])
        .Real(lastLine - firstLine)
        .Text(gComposerText)
        .Text(gLyricistText)
        .Text(gHeaderLong)
        .Text(gScoreTitle)
        .Int(gGroupBarlinesApart)
        .Real(gStaffLineWidthFactor)
        .Real(gStaffLineSpacingFactor)
        .Int(gArcStyle);
    for (int i = 0; i < 6; ++i) w.Int(0);
    w.Int(gForceSync)
        .Real(gFontZoom)
        .Text(u"繁体")
        .Text(NumberText(gSavedPageExtra))
        .Int(7.2)
        .Int(gScoreHeaderFlag)
        .End();
    // Section 4: committed layout values.
    w.Int(gSavedEndColumn)
        .Int(gSavedFirstNoteColumn)
        .Real(gSavedNoteSpacingY)
        .Real(gSavedNoteSpacingX)
        .Int(gSavedNotesPerRow)
        .Int(gSavedTitleTopAlt)
        .Int(gSavedLineSpacing)
        .Int(gSavedTitleTop)
        .Int(gSavedTempoTop)
        .Int(gSavedAuthorTop)
        .Int(gSavedPageNumberBottom)
        .Int(gSavedScoreTop)
        .Int(gSavedKeyTop)
        .Int(gSavedFirstColumn)
        .Int(gSavedTypeAreaWidth)
        .Int(gSavedTypeAreaHeight)
        .Int(gSavedTypeAreaWidthCopy)
        .Int(gSavedMarginLeftCopy)
        .Int(gSavedPaperHeight)
        .Int(gSavedPaperWidth)
        .Text(gSavedPaperName)
        .Int(gSavedMarginTop)
        .Int(gSavedMarginBottom)
        .Int(gSavedMarginRight)
        .Text(NumberText(gSavedPageExtra))
        .Int(gSavedMarginLeft)
        .End();
    // Section 5: reserved.
    w.Empty();
    for (int i = 0; i < 77; ++i) w.Int(0);
    w.End();
    // Section 6: page options and timbre-mark texts.
    for (int k = 0; k < 40; ++k) {
        w.IntLine(gPageOptions[static_cast<size_t>(k)]);
        w.TextLine(gTimbreMarkTexts[k]);
    }
    // Section 7.
    w.IntLine(gFirstLineIndent);
    w.TextLine(gBackgroundPicture);
    // Section 8: fonts of roles 1 to 10 and the notes per row.
    for (int role = 1; role <= 10; ++role) {
        const FontRole& f = gSavedFonts[role];
        w.TextLine(f.face);
        if (role == kFontStaffSymbol) w.IntLine(RoundToLong(f.size));
        else w.RealLine(f.size);
        w.IntLine(f.bold);
    }
    w.IntLine(gSavedNotesPerRow);
}

void WriteBody(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    // Section 9: one block more than there are voices.
    for (int v = 0; v <= gVoiceCount && v < kPlaybackVoices; ++v) {
        w.IntLine(gVoiceProgram[v]);
        w.IntLine(gVoiceVolume[v]);
        w.IntLine(gBeatVelocity[v]);
        w.IntLine(gVoiceDrumKind[v]);
        w.IntLine(gVoicePercussion[v]);
        w.RealLine(gSettingsFloats[2200 + v]);
        w.IntLine(gVoiceInfo[v].notationType);
    }
    // Section 10: the measure-state records that change settings.
    int32_t flagged = 0;
    const int32_t lastRecord =
        std::min<int32_t>(kLastStoredMeasure, static_cast<int32_t>(gMeasureStates.size()) - 1);
    for (int32_t index = 0; index <= lastRecord; ++index)
        flagged += gMeasureStates[static_cast<size_t>(index)].changeFlag == 1 ? 1 : 0;
    w.IntLine(flagged);
    for (int32_t index = 0; index <= lastRecord; ++index) {
        const MeasureState& m = gMeasureStates[static_cast<size_t>(index)];
        if (m.changeFlag != 1) continue;
        w.IntLine(index);
        w.Int(m.changeFlag).Int(m.meterNumerator).Int(m.meterDenominator).Int(m.tempo).Int(m.octaveShift).End();
        for (int v = 0; v <= 20; ++v) {
            w.IntLine(m.beatVelocity[v]);
            w.IntLine(m.voiceProgram[v]);
            w.IntLine(m.voiceDrumKind[v]);
            w.IntLine(m.voiceDrumFlag[v]);
            w.IntLine(m.voiceVolume[v]);
            w.IntLine(m.voiceSettingCopy[v]);
            // The drum map shares its line with the value that follows it.
            if (m.voiceDrumFlag[v] == 1)
                for (int p = -3; p <= 44; ++p) w.Int(m.DrumMap(p, v));
        }
    }
    // Section 11: customised line records.
    int32_t customised = 0;
    for (int32_t line = firstLine; line <= lastLine; ++line)
        customised += gLineLayouts[line].customised == 1 ? 1 : 0;
    if (customised == 0) w.Empty().End();
    else w.IntLine(customised);
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        const LineLayout& l = gLineLayouts[line];
        if (l.customised != 1) continue;
        w.IntLine(line - firstLine);
        w.IntLine(l.groupCount);
        w.IntLine(l.groupIndex);
        w.IntLine(l.groupType);
        w.IntLine(l.forceSingleBrace);
        w.IntLine(l.height);
        w.RealLine(l.groupMark);
        w.IntLine(l.spacingOffset);
        w.IntLine(l.kind);
    }
    // Section 12: committed pans.
    for (int i = 2500; i <= 2515; ++i) w.RealLine(gSettingsFloats[i]);
    // Section 13: lyric texts.
    for (int32_t line = firstLine; line <= lastLine; ++line)
        w.RawText(LyricFileText(LyricTextOfLine(line))).End();
    // Section 14: page texts, whole.
    w.IntLine(gLastPageIndex);
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        const PageRecord& r = gPageTable[p];
        w.Text(r.freeText).Int(r.freeTextBold).Int(r.freeTextSize).Text(r.freeTextFont).Int(r.freeTextItalic).End();
    }
    // Section 15: line texts.
    for (int32_t line = firstLine; line <= lastLine; ++line) w.TextLine(gLineLayouts[line].text);
}

// Section 16, with the chord duration rule: in one column, every later note of the first
// note's layer takes the first note's duration (in memory too).
void WriteItems(ScoreWriter& w, int32_t firstLine, int32_t lastLine) {
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        const bool staff = IsStaffVoiceRow(line);
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            if (!CellInGrid(column, line) || !CellItems(column, line)) continue;
            bool haveNote = false;
            int32_t duration = 0, layer = 0;
            for (int32_t slot = -3; slot <= 45; ++slot) {
                const int32_t number = LocateItemBySlot(column, line, slot);
                if (number == 0) continue;
                ScoreItem* item = CellItem(column, line, number);
                if (!item || item->code == 0) continue;
                const int32_t code = item->code;
                const bool takesPart = staff || IsNoteSlot(slot);
                if (takesPart && IsNoteCode(code)) {
                    if (!haveNote) {
                        haveNote = true;
                        duration = GetItemAttr(column, line, slot, 6);
                        layer = GetItemAttr(column, line, slot, 11);
                    } else if (GetItemAttr(column, line, slot, 11) == layer) {
                        SetItemAttr(column, line, slot, 6, static_cast<double>(duration));
                    }
                }
                w.Int(column)
                    .Int(slot)
                    .Int(ReadItemAttribute(*item, 1))
                    .Int(ReadItemAttribute(*item, 3))
                    .Int(code)
                    .Real(line - firstLine)
                    .Text(item->text);
                for (int attr : {5, 10, 6, 8, 11, 7, 9, 13, 12, 14, 15, 16})
                    w.Int(ReadItemAttribute(*item, attr));
                w.End();
            }
        }
    }
}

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

bool SaveScoreFile(const std::u16string& path) {
    const bool ok =
        WriteScoreFile(path, 0, RoundToLong(gSettingsFloats[kSettingLastLine]), false);
    if (ok) gScoreModified = 0;
    return ok;
}

}  // namespace notarion
