/*
 * Sets the working page layout from a named paper size, and stores or reloads numbered custom
 * layouts and a custom paper size. ApplyPaperPreset looks up gPaperName and the orientation in a
 * constant table and copies the row into the global layout values; the custom paper replaces the
 * row's size with the one CustomPaperForm wrote to a text file. Portrait names with a custom
 * layout number load a file instead. Saving and loading walk the same LayoutFileLines list, so its
 * order is the file format. The line spacing held before the change scales the verse distance, and
 * the dialog is filled last.
 */
#include "layout/paper_presets.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_centre.h"
#include "model/barline_commands.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/score_store.h"
#include "platform/atomic_file.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {

// Marks a preset value that leaves the current setting alone. It is compared with the float scale
// too, where -1 is held exactly, so neither a scale nor an authorTop of -1 can be used as a real
// value.
constexpr int32_t kUnchanged = -1;
constexpr char16_t kCustomPaper[] = u"自定义纸张";
constexpr char16_t kLineSpacingNote[] =
    u"如果采用了特殊的标准行距，请在转换页面大小的时候注意修改为之前设定的行距。";

// One row per paper name and orientation. Sizes and margins share one unit, because the type area
// is found by subtracting the margins from the paper. Rows are filled by position, so a new field
// has to go in at the same place in every row.
struct PaperPreset {
    const char16_t* name;
    bool portrait;
    float scale;  // kUnchanged: keep gPaperScale
    int32_t width, height, left, right, top, bottom;
    int32_t titleTopAlt, titleTop;
    // These five stand or fall together: only authorTop is tested for kUnchanged, so a row must
    // give either all five or none. A row with authorTop set and another one unchanged would store
    // -1 as a position.
    int32_t authorTop, pageNumberBottom, tempoTop, keyTop, scoreTop;  // kUnchanged: keep
    int32_t lineSpacing;
    bool compareLineSpacing;  // shows the line-spacing note when it differs from the committed
    int32_t notesPerRow;
    float noteX, noteY;
    float jianpuNote, ornament, lyric, keyTempo, author, title;  // font sizes, roles 3 5 2 7 9 1
};

constexpr int32_t U = kUnchanged;
// The type area is the paper less its margins. 16K portrait's ornament size depends on the
// script (see ApplyPaperPreset).
constexpr PaperPreset kPresets[] = {
    {u"A3", true, 1.2f, 16845, 23821, 976, 976, 1640, 1909, 2160, 100, U, U, U, U, U, 1440, true, 76, 180, 60, 14, 20, 10, 12, 10, 20},
    {u"A4", true, 1, 11910, 16845, 690, 690, 1160, 1350, 2160, 100, 580, 1120, 1100, 520, 1000, 1440, true, 54, 180, 60, 14, 20, 10, 12, 10, 20},
    {u"16K", true, 1, 10436, 14746, 390, 430, 1160, 1145, 2160, 100, 580, 1120, 1100, 520, 1000, 1140, true, 54, 180, 60, 14, 20, 10, 12, 10, 20},
    {u"A3标准24行谱", true, 1.2f, 16845, 23821, 976, 976, 1040, 1067, 2160, 100, U, U, U, U, U, 740, true, 76, 180, 60, 15, 20, 10, 12, 10, 20},
    {u"8K", true, 1.2f, 14746, 20872, 976, 976, 1640, 1768, 2160, 100, U, U, U, U, U, 1440, true, 76, 180, 60, 15, 20, 10, 12, 10, 20},
    {kCustomPaper, true, U, 11910, 16845, 690, 690, 1160, 1250, 2160, 100, 580, 1120, 1100, 520, 1000, 1440, true, 54, 180, 60, 15, 20, 10, 12, 10, 20},
    {u"大32K", true, 0.75f, 7940, 11514, 460, 460, 774, 834, 1441, 67, 387, 747, 734, 347, 667, 960, false, 54, 120.06f, 40.02f, 10.005f, 13.34f, 6.67f, 8.004f, 6.67f, 13.34f},
    {u"32K", true, 0.7f, 7373, 10436, 427, 427, 718, 774, 1337, 62, 359, 693, 681, 322, 619, 891, false, 54, 111.42f, 37.14f, 9.285f, 12.38f, 6.19f, 7.428f, 6.19f, 12.38f},
    {u"64K", true, 0.5f, 5218, 7373, 213, 213, 358, 386, 667, 31, 179, 346, 340, 161, 309, 445, false, 54, 55.62f, 18.54f, 4.635f, 6.18f, 3.09f, 3.708f, 3.09f, 6.18f},
    {u"A4英文歌词", true, 1, 11910, 16845, 690, 690, 1160, 1250, 2160, 100, 580, 1120, 1100, 520, 1000, 1440, true, 41, 180, 60, 15, 20, 11, 12, 10, 20},
    {u"A4中英文歌词", true, 1, 11910, 16845, 690, 690, 1160, 1250, 2160, 100, 580, 1120, 1100, 520, 1000, 1440, true, 41, 180, 60, 15, 20, 11, 12, 10, 20},
    {u"A3", false, 1.2f, 23820, 16845, 976, 976, 1640, 1909, 2160, 100, 580, 1120, 1100, 520, 1000, 1440, true, 108, 180, 60, 14, 20, 10, 12, 10, 20},
    {u"A4", false, 1, 16845, 11910, 690, 690, 1160, 1350, 2160, 100, 580, 1040, 1100, 520, 1000, 1440, true, 76, 180, 60, 14, 20, 10, 12, 10, 20},
    {u"16K", false, 1, 15313, 11060, 690, 690, 1160, 1350, 2160, 100, 580, 1040, 1100, 520, 1000, 1140, true, 76, 180, 60, 14, 20, 10, 12, 10, 20},
    {u"8K", false, 1.2f, 23820, 16845, 976, 976, 1640, 1768, 2160, 100, 580, 1120, 1100, 520, 1000, 1440, true, 108, 180, 60, 15, 20, 10, 12, 10, 20},
    {u"大32K", false, 0.75f, 11910, 8422, 460, 460, 774, 834, 1441, 67, 387, 694, 734, 347, 667, 960, false, 76, 120.06f, 40.02f, 10.005f, 13.34f, 6.67f, 8.004f, 6.67f, 13.34f},
    {u"32K", false, 0.7f, 11060, 7656, 427, 427, 718, 774, 1337, 62, 359, 644, 681, 322, 619, 891, false, 76, 111.42f, 37.14f, 9.285f, 12.38f, 6.19f, 7.428f, 6.19f, 12.38f},
    {u"64K", false, 0.5f, 7656, 5530, 213, 213, 358, 386, 667, 31, 179, 321, 340, 161, 309, 445, false, 76, 55.62f, 18.54f, 4.635f, 6.18f, 3.09f, 3.708f, 3.09f, 6.18f},
};

// Name and orientation must both match. Landscape has no rows for the custom paper, the 24-line A3
// or the two A4 lyric papers, so these give null there and the caller leaves the page sizes as
// they are.
const PaperPreset* FindPreset(const std::u16string& name, bool portrait) {
    for (const PaperPreset& p : kPresets)
        if (p.portrait == portrait && name == p.name) return &p;
    return nullptr;
}

// Looks the name up through FindFileNoCase, since the custom paper size is written as
// "pagesize.txt" but asked for as "Pagesize.txt".
std::filesystem::path DataFile(std::u16string_view name) {
    return FindFileNoCase(UserDataDir(), ToUtf8(name));
}

// Leaves `text` untouched when the file can't be read, so callers start with an empty string and
// test the result. Files are read up to a limit of 1048576 bytes.
bool ReadText(const std::filesystem::path& path, std::u16string& text) {
    // A paper size or a layout of a few dozen lines.
    constexpr uint64_t kMaxLayoutFileBytes = 1 << 20;
    std::string bytes;
    if (ReadRegularFile(path, kMaxLayoutFileBytes, bytes, FileOpen::NoLinks) != FileReadProblem::None)
        return false;
    text = DecodeFileText(bytes);
    return true;
}

// The lines of a text ended by carriage return and line feed (a bare line feed also ends one).
std::vector<std::u16string> SplitLines(const std::u16string& text) {
    // Text after the last line feed counts as a line only when it isn't empty: "a\r\nb" and
    // "a\r\nb\r\n" both give two lines. Blank lines inside the text are kept, which the layout
    // files need because a value is found by its line number.
    std::vector<std::u16string> lines;
    std::u16string current;
    for (char16_t c : text) {
        if (c == u'\n') {
            if (!current.empty() && current.back() == u'\r') current.pop_back();
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// The custom paper size: start values 11910 x 16845, each replaced by a number read.
void ReadCustomPaperSize(int32_t& width, int32_t& height) {
    // Both start values are set before anything can fail, so every early return leaves a usable
    // size. A first line of "12000" gives 12000 x 16845; "x,9000" gives the start values for both,
    // because the height isn't looked at after a bad width.
    width = 11910;
    height = 16845;
    std::u16string text;
    if (!ReadText(DataFile(u"Pagesize.txt"), text)) return;
    const auto lines = SplitLines(text);
    if (lines.empty()) return;
    const std::u16string& line = lines.front();
    const size_t comma = line.find(u',');
    // Without a comma `comma` is npos, and substr then takes the whole line as the width.
    const std::u16string first = line.substr(0, comma);
    double value = 0;
    if (!IsNumericText(first, &value)) return;
    width = RoundToLong(value);
    if (comma == std::u16string::npos) return;
    if (!IsNumericText(line.substr(comma + 1), &value)) return;
    height = RoundToLong(value);
}

// Lines 1, 1 + voice count, 1 + 2 x voice count, ... up to the last line get a spacing offset of
// -600 (room for a second lyric script).
void SetLyricSpacingOffsets() {
    const int32_t last = ScoreLastLine();
    const int32_t step = std::max<int32_t>(1, gVoiceCount);
    for (int32_t line = 1; line <= last; line += step) gLineLayouts[line].spacingOffset = -600;
}

// Always returns false, so a caller can report the failure and leave in one statement.
bool ReportWriteFailure(const std::filesystem::path& path) {
    ShowMessage(gMsgSaveFailed + u" " + path.u16string(), {}, MsgIcon::Warning);
    return false;
}

// ---- Custom layout files ---------------------------------------------------------------------

// One value of the file: a Long, an Integer, a Single or a text.
enum class Kind { Long, Int16, Single, Text, Empty, Discard };
// `target` has no type of its own: `kind` decides the cast on saving and loading, so it must match
// the variable's real type (Long int32_t, Int16 int16_t, Single float, Text std::u16string). Empty
// and Discard take up a line of the file without a variable, and their target is null.
struct LayoutLine {
    Kind kind;
    void* target;
};

std::vector<LayoutLine> LayoutFileLines() {
    std::vector<LayoutLine> lines = {
        {Kind::Long, &gPaperWidth}, {Kind::Long, &gPaperHeight}, {Kind::Long, &gMarginLeft},
        {Kind::Long, &gMarginRight}, {Kind::Long, &gMarginTop}, {Kind::Long, &gMarginBottom},
        {Kind::Long, &gTypeAreaWidth}, {Kind::Long, &gTypeAreaHeight}, {Kind::Long, &gTypeAreaWidthCopy},
        {Kind::Long, &gMarginLeftCopy}, {Kind::Long, &gMarginRightCopy}, {Kind::Long, &gWorkTitleTopAlt},
        {Kind::Text, &gWorkJianpuNoteFont.face}, {Kind::Single, &gWorkJianpuNoteFont.size},
        {Kind::Long, &gWorkJianpuNoteFont.bold}, {Kind::Text, &gWorkLyricFont.face},
        {Kind::Single, &gWorkLyricFont.size}, {Kind::Long, &gWorkLyricFont.bold},
        {Kind::Single, &gWorkKeyTempoFont.size}, {Kind::Single, &gWorkAuthorFont.size},
        {Kind::Single, &gWorkTitleFont.size}, {Kind::Single, &gWorkOrnamentFont.size},
        {Kind::Single, &gWorkGraceNoteFont.size}, {Kind::Single, &gWorkNoteSpacingX},
        {Kind::Empty, nullptr}, {Kind::Single, &gWorkNoteSpacingY}, {Kind::Long, &gWorkEndColumn},
        {Kind::Long, &gBarlineColumnThreshold}, {Kind::Int16, &gWorkMetric1200},
        {Kind::Int16, &gWorkFirstRowTop}, {Kind::Int16, &gWorkMetric3060}, {Kind::Int16, &gWorkMetric1020},
        {Kind::Long, &gWorkTitleTopAlt}, {Kind::Long, &gWorkLineSpacing}, {Kind::Long, &gWorkNotesPerRow},
        {Kind::Long, &gWorkTitleTop}, {Kind::Long, &gWorkScoreTop}, {Kind::Long, &gWorkTempoTop},
        {Kind::Long, &gWorkAuthorTop}, {Kind::Long, &gWorkKeyTop}, {Kind::Long, &gWorkPageNumberBottom},
    };
    for (int i = 42; i <= 53; ++i) lines.push_back({Kind::Discard, nullptr});
    for (float* f : {&gJianpuNoteOffsetFactor, &gStaffLineWidthFactor, &gStaffLineSpacingFactor,
                     &gBarlineHeightFactor, &gBarlineWidthFactor, &gRepeatLineWidthFactor,
                     &gBraceLineWidthFactor, &gDotOffsetFactor, &gHighDotOffsetFactor,
                     &gLowDotOffsetFactor, &gJianpuArcOffsetFactor, &gStaffBeamWidthFactor,
                     &gJianpuBeamGapFactor})
        lines.push_back({Kind::Single, f});
    return lines;
}

// Takes off one outer pair of quotes, as the save puts on. Text without a pair, or a lone quote,
// comes back unchanged.
std::u16string Unquote(const std::u16string& text) {
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

std::u16string CustomLayoutFileName(int32_t n) { return u"自定义版式" + NumberText(n); }

// Writes one line per entry of LayoutFileLines, each ended by "\r\n" even when it holds no value,
// so that a saved file has as many lines as LoadCustomLayoutFile requires.
bool SaveCustomLayoutFile(int32_t n) {
    std::u16string text;
    for (const LayoutLine& line : LayoutFileLines()) {
        switch (line.kind) {
            case Kind::Long: text += NumberText(*static_cast<int32_t*>(line.target)); break;
            case Kind::Int16: text += NumberText(*static_cast<int16_t*>(line.target)); break;
            case Kind::Single: text += NumberText(*static_cast<float*>(line.target), 7); break;
            case Kind::Text: text += u"\"" + *static_cast<std::u16string*>(line.target) + u"\""; break;
            case Kind::Empty: break;
            case Kind::Discard: text += u"0"; break;
        }
        text += u"\r\n";
    }
    const auto path = UserDataFile(ToUtf8(CustomLayoutFileName(n)));
    if (!WriteFileAtomically(path, EncodeGb18030(text), SaveLinks::Replace)) return ReportWriteFailure(path);
    return true;
}

// Sets the variables straight from the file, line by line. A file that is too short still sets
// those it has lines for before the message is shown and false returned, so false doesn't mean
// that nothing changed. Extra lines at the end are ignored.
bool LoadCustomLayoutFile(int32_t n) {
    std::u16string text;
    const bool opened = ReadText(DataFile(CustomLayoutFileName(n)), text);
    const auto values = SplitLines(text);
    const auto lines = LayoutFileLines();
    for (size_t i = 0; opened && i < lines.size(); ++i) {
        if (i >= values.size()) break;
        const std::u16string& value = values[i];
        switch (lines[i].kind) {
            case Kind::Long: *static_cast<int32_t*>(lines[i].target) = RoundToLong(Val(value)); break;
            case Kind::Int16: *static_cast<int16_t*>(lines[i].target) = static_cast<int16_t>(RoundToLong(Val(value))); break;
            case Kind::Single: *static_cast<float*>(lines[i].target) = static_cast<float>(Val(value)); break;
            case Kind::Text: *static_cast<std::u16string*>(lines[i].target) = Unquote(value); break;
            case Kind::Empty:
            case Kind::Discard: break;
        }
    }
    if (!opened || values.size() < lines.size()) {
        ShowMessage(gMsgSaveCustomLayoutFirst);
        return false;
    }
    return true;
}

void ApplyPaperPreset() {
    // Preset rows hold font sizes but no faces, so the faces start again from the saved fonts; the
    // two A4 lyric papers then set their own below.
    for (int role : {kFontJianpuNote, kFontLyric, kFontKeyTempo, kFontAuthor, kFontTitle})
        gWorkFonts[role].face = gSavedFonts[role].face;
    // Kept before a preset or a layout file overwrites gWorkLineSpacing; the verse distance at the
    // end needs the ratio of new to old.
    const int32_t oldLineSpacing = gWorkLineSpacing;
    SeZiWindow.SetScrollBar(u"VScroll4", 0);
    const bool portrait = gOrientation == kOrientationPortrait;

    if (const PaperPreset* p = FindPreset(gPaperName, portrait)) {
        int32_t width = p->width, height = p->height;
        // Has to come before the type area is worked out, which uses the size read here and not
        // the row's.
        if (gPaperName == kCustomPaper) ReadCustomPaperSize(width, height);
        if (p->scale != kUnchanged) gPaperScale = p->scale;
        gPaperWidth = width;
        gPaperHeight = height;
        gMarginLeft = gMarginLeftCopy = p->left;
        gMarginRight = gMarginRightCopy = p->right;
        gMarginTop = p->top;
        gMarginBottom = p->bottom;
        // For A4 portrait the width is 11910 - 690 - 690 = 10530 and the height 16845 - 1160 -
        // 1350 = 14335.
        gTypeAreaWidth = gTypeAreaWidthCopy = width - p->left - p->right;
        gTypeAreaHeight = height - p->top - p->bottom;
        gWorkTitleTopAlt = p->titleTopAlt;
        gWorkTitleTop = p->titleTop;
        if (p->authorTop != kUnchanged) {
            gWorkAuthorTop = p->authorTop;
            gWorkPageNumberBottom = p->pageNumberBottom;
            gWorkTempoTop = p->tempoTop;
            gWorkKeyTop = p->keyTop;
            gWorkScoreTop = p->scoreTop;
        }
        gWorkLineSpacing = p->lineSpacing;
        // Compared with the saved spacing, not with the working one just replaced. The 32K, large
        // 32K and 64K rows turn the note off.
        if (p->compareLineSpacing && p->lineSpacing != gSavedLineSpacing) ShowMessage(kLineSpacingNote);
        gWorkNotesPerRow = p->notesPerRow;
        gWorkNoteSpacingX = p->noteX;
        gWorkNoteSpacingY = p->noteY;
        gWorkJianpuNoteFont.size = p->jianpuNote;
        // 16K portrait takes 19 instead of the row's 20 when gLanguage isn't 0; 16K landscape
        // keeps the row's size.
        gWorkOrnamentFont.size = portrait && gPaperName == u"16K" && gLanguage != 0 ? 19.0f : p->ornament;
        gWorkLyricFont.size = p->lyric;
        gWorkKeyTempoFont.size = p->keyTempo;
        gWorkAuthorFont.size = p->author;
        gWorkTitleFont.size = p->title;
        if (gPaperName == u"A4英文歌词" || gPaperName == u"A4中英文歌词") {
            gWorkJianpuNoteFont.face = u"Times New Roman";
            gWorkLyricFont.face = gPaperName == u"A4英文歌词" ? u"宋体" : u"楷体_GB2312";
            SetLyricSpacingOffsets();
        }
    } else if (portrait && gPaperName.size() == 6 && gPaperName.starts_with(u"自定义版式") &&
               gPaperName[5] >= u'1' && gPaperName[5] <= u'5') {
        // The names count from 1 but the files from 0: the paper name ending in 1 loads file 0,
        // the one ending in 5 loads file 4. Only that last layout also gets the lyric offsets.
        const int32_t n = gPaperName[5] - u'1';
        LoadCustomLayoutFile(n);
        if (n == 4) SetLyricSpacingOffsets();
    }

    // The verse distance follows the line spacing, inside its bar's range.
    if (oldLineSpacing != 0) {
        // The cast keeps the division from being done in whole numbers. When the spacing goes from
        // 1440 to 960, a bar value of 300 becomes 200. An old spacing of 0 has no ratio, and the
        // bar is then left alone.
        const double scaled = SeZiWindow.Bar(u"VScroll6") * (static_cast<double>(gWorkLineSpacing) / oldLineSpacing);
        SeZiWindow.SetScrollBar(u"VScroll6", RoundToLong(scaled));
    }
    // Runs even when no preset or layout name matched, and last, once the values above are final.
    SeZiWindow.FillLayoutDialog();
}

// Stores the size for later use without changing the current page: ApplyPaperPreset reads it when
// the custom paper is applied in portrait. Returns true only when the file was written; after bad
// input or a failed write the form stays visible.
bool CustomPaperForm::Command3_Click() {
    double width = 0, height = 0;
    if (!IsNumericText(Text1, &width) || !IsNumericText(Text2, &height) || width <= 0 || height <= 0) {
        ShowMessage(gMsgBadParameter);
        return false;
    }
    // Too large a size is cut to the limit and not refused, and the text box is changed as well so
    // that it shows the value stored.
    if (width > 588.7) {
        Text1 = u"588.7";
        width = 588.7;
    }
    if (height > 588.7) {
        Text2 = u"588.7";
        height = 588.7;
    }
    // The format ReadCustomPaperSize expects: width, comma, height on the first line. An entry of
    // 210 by 297 is multiplied to 11907 and 16839.9; fractions may stay in the file because the
    // reader rounds, here to 16840.
    const std::u16string line = NumberText(width * 56.7) + u"," + NumberText(height * 56.7) + u"\r\n";
    const auto path = UserDataFile("pagesize.txt");
    if (!WriteFileAtomically(path, EncodeGb18030(line), SaveLinks::Replace)) return ReportWriteFailure(path);
    ShowMessage(gMsgCustomPaperHint);
    visible = false;
    return true;
}

}  // namespace notarion
