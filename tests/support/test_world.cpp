#include "support/test_world.h"

#include "arcs/arc_options.h"
#include "arcs/bezier_dialog.h"
#include "input/arc_click.h"
#include "input/audition.h"
#include "input/click_handlers.h"
#include "input/page_click.h"
#include "input/small_dialogs.h"
#include "input/tool_state.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "base/text.h"
#include "files/new_score.h"
#include "input/input_reset.h"
#include "keyboard/form4.h"
#include "keyboard/keyboard.h"
#include "keyboard/jukebox.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "midi/midi_converter.h"
#include "midi/midi_input_entry.h"
#include "midi/realtime_entry.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/lyric_align.h"
#include "model/measures.h"
#include "model/page_text.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "playback/play_order.h"
#include "playback/voice_settings_dialog.h"
#include "render/glyph_cache.h"
#include "render/key_time_marks.h"
#include "render/render_device.h"
#include "platform/audio_capture.h"
#include "recorder/format_chooser.h"
#include "recorder/recorder_hooks.h"
#include "texts/language.h"

namespace notarion::testworld {

void ResetWorld() {
    // The settings table as at start-up (a command such as the entry-spacing button toggles one
    // and leaves it for the next test otherwise).
    ResetSettingsFloats();
    // Interface: simplified texts.
    gLanguage = 0;
    ApplyGlobalTexts();
    // No drawing target until a test installs one.
    gPic0 = nullptr;
    gPrintSurface = nullptr;
    gPic5 = nullptr;
    gHeadMarksBox = {};  // no head marks drawn yet
    InvalidateGlyphCache();
    ResetViewState();
    gTargetIsPrinter = 0;
    // The layout as the program's start-up computes it before its first new score, so that the
    // new-score reset finds the default columns in the first test of a process as in any other.
    ResetDisplayFlags();
    InitLayoutZoom();
    SetDefaultPageGeometry();
    ComputeZoomedPageGeometry();
    SetDefaultLayoutMetrics();
    ComputeZoomedLayoutMetrics();
    gScoreSizeChoice = 0;  // the first score size, whose font zoom and spacing a new score has
    // Options: the defaults, and the run-state values that the defaults leave alone at their
    // start-up values.
    RestoreDefaultOptions();
    gAutosaveOff = 0;
    gStartNotation = 1;
    gRunningMarker = 0;
    gLyricAutoAlign = 0;
    gInfoWindowOff = 0;
    // A new empty score that no file backs; no voice has a notation type yet.
    gScoreFilePath.clear();
    ResetSeZiWindow();  // the layout centre keeps its controls between showings
    ResetDocument();
    for (auto& info : gVoiceInfo) info = VoiceInfo{};
    gScoreModified = 0;
    OpenDlgModel().Reset();  // the voice settings dialog keeps its page, row and audition
    ResetEditing();
    ResetNoteInput();
    // The electronic keyboard: settings, logs, files and the conversion dialog as at start-up.
    ResetKeyboard();
    ResetForm4();
    // The jukebox keeps its lists and modes for the program's run.
    ResetJukebox();
    // The recorder: the ALSA capture, no format chooser, the play button not wired.
    SetAudioCaptureFactory({});
    SetFormatChooser(nullptr);
    ResetRecorderHooks();
    // MIDI keyboard entry: stopped (the input in use closed), default hooks and cleared chords.
    ResetMidiInputEntry();
    SetRealtimeEntryHooks({});
    DefaultRealtimeCursor() = {};
    ResetRealtimeEntry();
    // The MIDI file converter: no chord rules until the MIDI file services are installed.
    gOrderConvertedChord = nullptr;
}

void ResetEditing() {
    InitClipBuffer();
    gBlockCellCount = 0;
    gBlockCopyKind = 0;
    gBlockMarked = 0;
    gCurrentTool = 0;
    gMoveMode = 0;
    gToolSubState = 0;
    gLyricDeleteArmed = 0;
    gLyricInsertArmed = 0;
    gInsertDeleteCount = 1;
    ClearLyricTexts();
    ResetLyricAlignment();
    gPageTextInput = 0;
    gSettingsFloats[kSettingUndoFloor] = 0;
    gSettingsFloats[kSettingExiting] = 0;  // a test that closed the main window exited
    ResetUndoRings();
    ResetToolState();
    ResetAudition();
    ResetArcClickState();
    ResetBezierDialog();
    ResetArcOptions();
    ResetSmallDialogs();
    ResetClickHandlers();
    ResetPageClick();
}

int ScoreBuilder::Build() const {
    gFirstColumn = 2;
    gFirstNoteColumn = 3;
    gEndColumn = 57;
    gVoiceCount = voices_;
    gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine_);
    AllocateCellGrid(lastLine_ + 32);
    if (notation_ >= 0)
        for (auto& info : gVoiceInfo) info = VoiceInfo{notation_, static_cast<int16_t>(staffLines_)};
    for (const NoteSpec& n : notes_) testworld::Note(n.column, n.line, n.degree, n.duration);
    for (const BarSpec& b : bars_) testworld::Bar(b.column, b.line, b.code);
    for (const LyricSpec& l : lyrics_) testworld::Lyric(l.column, l.line, l.verse, l.text);
    return lastLine_;
}

void Note(int column, int line, int degree, int duration, int slot) {
    SetItemAttr(column, line, slot, 2, kCodeJianpuNote);
    SetItemAttr(column, line, slot, 3, degree);
    SetItemAttr(column, line, slot, 6, duration);
}

void StaffNote(int column, int line, int slot, int duration, int accidental, int layer) {
    SetItemAttr(column, line, slot, 2, kCodeStaffNote);
    SetItemAttr(column, line, slot, 6, duration);
    if (accidental) SetItemAttr(column, line, slot, 5, accidental);
    if (layer) SetItemAttr(column, line, slot, 11, layer);
}

void StaffHead(int line, int clef, int keySignature) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, 2, kLineHeadCode);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, 3, clef);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, 5, keySignature);
}

void Bar(int column, int line, int code) { SetItemAttr(column, line, kSlotBarline, 2, code); }

void SetStartState(int32_t numerator, int32_t denominator, int32_t tempo) {
    MeasureState& m = MeasureStateAt(0);
    m.changeFlag = 1;
    m.meterNumerator = numerator;
    m.meterDenominator = denominator;
    m.tempo = tempo;
}

void CompileForPlay(int32_t) {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
}

void SetAudibleStart(int32_t tempo) {
    SetStartState(4, 4, tempo);
    MeasureState& m = MeasureStateAt(0);
    for (size_t v = 0; v < 32; ++v) {
        m.voiceVolume[v] = 120;
        m.beatVelocity[v] = 100;
    }
}

void Lyric(int column, int line, int verse, std::u16string_view text) {
    SetItemAttr(column, line, kSlotFirstLyric + verse, 2, kCodeLyric);
    SetItemAttr(column, line, kSlotFirstLyric + verse, 4, text);
}

std::u16string LyricAt(int column, int line, int verse) {
    return GetItemText(column, line, kSlotFirstLyric + verse, 4);
}

int Degree(int column, int line) {
    if (gCellGrid(column, line).listNumber == 0) return 0;
    return GetItemCode(column, line, kSlotMiddle, 2) == kCodeJianpuNote
               ? GetItemAttr(column, line, kSlotMiddle, 3)
               : 0;
}

bool IsBar(int column, int line) {
    return gCellGrid(column, line).listNumber != 0 && GetItemCode(column, line, kSlotBarline, 2) != 0;
}

std::map<int, int> Degrees(int line) {
    std::map<int, int> out;
    for (int c = gFirstColumn; c <= gEndColumn; ++c)
        if (int d = Degree(c, line)) out[c] = d;
    return out;
}

std::vector<int> Barlines(int line) {
    std::vector<int> out;
    for (int c = gFirstColumn; c <= gEndColumn; ++c)
        if (IsBar(c, line)) out.push_back(c);
    return out;
}

Snapshot TakeSnapshot(int lastLine) {
    Snapshot s;
    const int last = std::min(lastLine, gCellGrid.LastLine());
    for (int l = 0; l <= last; ++l)
        for (int c = gCellGrid.FirstColumn(); c <= gCellGrid.LastColumn(); ++c) {
            if (gCellGrid(c, l).listNumber == 0 || gCellGrid(c, l).itemCount == 0) continue;
            auto& items = s[{c, l}];
            for (int n = 1; n <= gCellGrid(c, l).itemCount; ++n)
                if (const ScoreItem* item = CellItem(c, l, n)) items.push_back(*item);
        }
    return s;
}

std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::u16string PathText(const std::filesystem::path& p) { return TextOfPath(p); }

}  // namespace notarion::testworld
