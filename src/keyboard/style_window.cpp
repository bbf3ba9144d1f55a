/*
 * Moves percussion patterns between style files, memory and the score. A style file is parsed into
 * a table, the table becomes positioned button captions, and the chosen entry is applied to the
 * score if its metre text equals the score's. In the other direction, a pattern is captured from
 * the top two score lines into one shared captured style, which the save options then write to a
 * new file or append to an existing one, so the capture has to succeed before either writer runs.
 * No widgets are touched: captions, positions and the hidden and closed flags are left for the
 * form to read.
 */
#include "keyboard/style_window.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/text.h"
#include "keyboard/style_apply.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "platform/atomic_file.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {

// Any language value other than 1 gets the simplified text, so messages have wording even where
// the caption setters below leave their captions alone.
std::u16string Pick(std::u16string_view simplified, std::u16string_view traditional) {
    return std::u16string(gLanguage == 1 ? traditional : simplified);
}

std::u16string PathText(const std::filesystem::path& p) { return PathForDisplay(TextOfPath(p)); }

// A line of 0 means the position is unknown, for example because the file could not be opened, and
// the message then leaves out the line part.
void ReportRefusedLibrary(const std::filesystem::path& path, int32_t line) {
    std::u16string text = Pick(u"风格文件“", u"式樣文件「") + PathText(path) +
                          Pick(u"”无法读取", u"」無法讀取");
    if (line > 0) text += Pick(u"（第", u"（第") + NumberText(line) + Pick(u"行）", u"行）");
    text += Pick(u"，风格库没有改变。", u"，式樣庫沒有改變。");
    ShowMessage(text, gAppTitleText, MsgIcon::Warning);
}

// Stays silent when all three counts are zero. Otherwise the message gets one extra line for each
// count above zero, so 3 skipped records and no skipped or dropped styles give a single detail
// line.
void ReportSkipped(const std::filesystem::path& path, const StyleReadResult& r) {
    if (r.skippedRecords == 0 && r.skippedStyles == 0 && r.droppedStyles == 0) return;
    std::u16string text = Pick(u"风格文件“", u"式樣文件「") + PathText(path) + Pick(u"”中有超出范围的内容，已略过：", u"」中有超出範圍的內容，已略過：");
    if (r.skippedRecords > 0) text += u"\r\n" + Pick(u"音符记录 ", u"音符記錄 ") + NumberText(r.skippedRecords);
    if (r.skippedStyles > 0) text += u"\r\n" + Pick(u"列数不对的风格 ", u"列數不對的式樣 ") + NumberText(r.skippedStyles);
    if (r.droppedStyles > 0)
        text += u"\r\n" + Pick(u"第 257 个以后的风格 ", u"第 257 個以後的式樣 ") + NumberText(r.droppedStyles);
    ShowMessage(text, gAppTitleText, MsgIcon::Warning);
}

// Turns a write result into the bool the writers return, so that a failure cannot reach the caller
// without its message having been shown.
bool ReportWrite(const std::filesystem::path& path, SaveProblem problem) {
    if (problem == SaveProblem::None) return true;
    ShowMessage(Pick(u"无法写入风格文件“", u"無法寫入式樣文件「") + PathText(path) +
                    Pick(u"”，原文件没有改变。", u"」，原文件沒有改變。"),
                gAppTitleText, MsgIcon::Warning);
    return false;
}

// Element codes of the slot-23 item that make a column part of a pattern.
bool QualifyingCode(int32_t code) {
    return code == kCodeJianpuNote || code == kCodeDot || code == kCodeSharp || code == kCodeFlat;
}

int32_t CodeAtMiddle(int32_t column, int32_t line) {
    const int32_t number = LocateItemBySlot(column, line, kSlotMiddle);
    // The value lies 1000 below kCodeNone, so an empty middle slot stays distinct from an item
    // whose own code is kCodeNone.
    if (number == 0) return kCodeNone - 1000;  // no item: no code
    return GetItemAttr(column, line, number, ByNumber(kAttrCode));
}

bool HasItemList(int32_t column, int32_t line) {
    // The bounds test must come first: it keeps gCellGrid from being indexed with a cell outside
    // the grid.
    return CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0;
}

}  // namespace

std::filesystem::path DefaultStyleLibraryPath() {
    return FindFileNoCase(ResourceDir(), gLanguage == 1 ? kTraditionalStyleLibrary : kSimplifiedStyleLibrary);
}

void PercussionStyleWindowModel::多语言支持() {
    // With any other language value the captions already in the map stay as they are. The keys are
    // the control names by which the form looks its texts up.
    if (gLanguage != 0 && gLanguage != 1) return;
    const bool t = gLanguage == 1;
    texts[u"自动打击乐风格"] = t ? u"自動打擊樂式樣" : u"自动打击乐风格";
    texts[u"Command3"] = t ? u"清除聲部音符" : u"清除声部音符";
    texts[u"Command2"] = t ? u"確  定" : u"确  定";
    texts[u"drqsfgk"] = t ? u"缺省式樣庫" : u"缺省风格库";
    texts[u"drdjfgk"] = t ? u"調入自定式樣庫" : u"调入自定风格库";
    texts[u"zjddjyfg"] = t ? u"編輯自己的打擊樂式樣" : u"编辑自己的打击乐风格";
    texts[u"tjfg"] = t ? u"保存式樣" : u"保存风格";
}

void PercussionStyleWindowModel::Form_Load() {
    多语言支持();
    if (gLanguage == 0 || gLanguage == 1) {
        // A missing default library leaves the table cleared and the design button as it is.
        const std::filesystem::path path = DefaultStyleLibraryPath();
        std::error_code ec;
        // The error_code overload does not throw: a path that cannot be examined counts as
        // missing, and loading is skipped without a message.
        if (std::filesystem::exists(path, ec)) 从文件调入风格(path);
    }
}

bool PercussionStyleWindowModel::从文件调入风格(const std::filesystem::path& path) {
    bool opened = false;
    // The file is parsed into a local result first. StyleTable is replaced further down, after the
    // refusal check, which is what keeps the old library usable when the new file is bad.
    StyleReadResult read = ReadStyleFile(path, opened);
    if (!read.ok) {
        ReportRefusedLibrary(path, opened ? read.errorLine : 0);
        return false;
    }
    ReportSkipped(path, read);
    StyleTable = std::move(read.styles);
    // The argument is the last index, not a count. An empty library passes 0 and still shows one
    // button, with a caption that is just the separating space.
    将风格名和节拍写在按钮上(StyleTable.empty() ? 0 : static_cast<int32_t>(StyleTable.size()) - 1);
    return true;
}

void PercussionStyleWindowModel::将风格名和节拍写在按钮上(int32_t last) {
    // Buttons are hidden and reused, never removed. Going from 12 styles to 5 leaves entries 5 to
    // 11 in the vector but invisible, so existing indexes keep their meaning.
    for (StyleButton& b : buttons) b.visible = false;
    if (static_cast<int32_t>(buttons.size()) < last + 1) buttons.resize(static_cast<size_t>(last + 1));
    for (int32_t i = 0; i <= last; ++i) {
        StyleButton& b = buttons[static_cast<size_t>(i)];
        const PercussionStyle* style = i < static_cast<int32_t>(StyleTable.size()) ? &StyleTable[static_cast<size_t>(i)] : nullptr;
        b.caption = (style ? style->name : u"") + u" " + (style ? style->metre : u"");
        b.visible = true;
        // Columns fill downwards, ten buttons each. Index 23 lands in row 3 of column 2: top 500 +
        // 400 * 3 = 1700, left 300 + 1500 * 2 = 3300.
        b.top = 500 + 400 * (i % 10);
        b.left = 300 + 1500 * (i / 10);
    }
    // The two command buttons stand at the lower right; with more than three columns of
    // styles they move to the right of the last column so that no style button covers them.
    const int32_t columns = last / 10 + 1;
    // With four columns the shift is 300 + 6000 + 30 - 4830 = 1500, which puts Command3 at 6330.
    // The form draws style buttons 1515 wide, so the fourth column ends at 4800 + 1515 = 6315, 15
    // twips before it.
    const int32_t shift = columns > 3 ? 300 + 1500 * columns + 30 - 4830 : 0;
    command3Left = 4830 + shift;
    command2Left = 4860 + shift;
}

bool PercussionStyleWindowModel::从主界面取得鼓点() {
    // k numbers the qualifying columns, not the score's columns: if columns 5, 8 and 9 qualify,
    // they become pattern columns 0, 1 and 2 and the gaps between them disappear.
    int32_t k = -1;
    for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
        if (!HasItemList(c, 0) && !HasItemList(c, 1)) continue;
        // One line with a qualifying code is enough. Both lines of that column are then copied, so
        // the two layers stay aligned.
        if (!QualifyingCode(CodeAtMiddle(c, 0)) && !QualifyingCode(CodeAtMiddle(c, 1))) continue;
        ++k;
        // The pattern is full. Leaving before the copy keeps k from being used as an index one
        // past the last column, and lastColumn stays at kStyleColumns - 1.
        if (k == kStyleColumns) break;
        for (int32_t s = kStyleFirstUsedSlot; s <= kStyleLastUsedSlot; ++s)
            for (int32_t layer = 0; layer < 2; ++layer) {
                StyleCell& cell = CapturedStyle.Cell(k, s, layer);
                const int32_t line = layer;
                cell.pitchFlags = static_cast<int16_t>(GetItemAttr(c, line, s, kAttrPitch));
                cell.duration = static_cast<int16_t>(GetItemAttr(c, line, s, kAttrDuration));
                cell.octave = static_cast<int16_t>(GetItemAttr(c, line, s, kAttrOctave));
                cell.accidental = static_cast<int16_t>(GetItemAttr(c, line, s, kAttrAccidental));
                cell.dots = static_cast<uint8_t>(GetItemAttr(c, line, s, kAttrDots));
                cell.group = static_cast<uint8_t>(GetItemAttr(c, line, s, kAttrGroup));
                cell.level = kCapturedLevel;
            }
        CapturedStyle.lastColumn = k;
    }
    // k is still -1 when nothing qualified, and the flag then keeps its earlier value.
    if (k >= 0) captured = true;
    return k >= 0;
}

bool PercussionStyleWindowModel::保存在新风格文件(const std::filesystem::path& path, const std::u16string& metre,
                                                const std::u16string& name) {
    CapturedStyle.name = name;
    CapturedStyle.metre = metre;
    // StyleFileBytes serialises the whole captured style, so name and metre have to be set before
    // this call.
    return ReportWrite(path, SaveFileAtomically(path, StyleFileBytes(CapturedStyle)));
}

bool PercussionStyleWindowModel::添加在风格文件(const std::filesystem::path& path, const std::u16string& metre,
                                              const std::u16string& name) {
    CapturedStyle.name = name;
    CapturedStyle.metre = metre;
    std::string bytes;
    std::error_code ec;
    // A file that does not exist yet is no error: the bytes start empty and the result is a file
    // holding just this style.
    if (std::filesystem::exists(path, ec)) {
        // If the old content cannot be read in full, the append ends here. Writing on would
        // replace the existing library with the new style alone.
        if (ReadRegularFile(path, kMaxStyleFileBytes, bytes) != FileReadProblem::None)
            return ReportWrite(path, SaveProblem::Other);
        // A last line without its line end would join the tag line of the new style.
        if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    }
    bytes += StyleFileBytes(CapturedStyle);
    return ReportWrite(path, SaveFileAtomically(path, bytes));
}

void PercussionStyleWindowModel::drdjfgk_Click() {
    FileDialogRequest request;
    request.title = u"调入自定风格库";
    request.filter = kStyleFileFilter;
    request.filterIndex = 1;
    request.fileName = kStyleDefaultFileName;
    const auto path = CurrentFileDialogs().ShowOpen(request);
    if (!path) return;
    从文件调入风格(std::filesystem::path(*path));
}

void PercussionStyleWindowModel::zjddjyfg_Click() {
    ShowMessage(gMsgCustomPercussionHint, gAppTitleText);
    hidden = true;
}

int32_t PercussionStyleWindowModel::RowLine() const {
    // Turns a position on the page into a score line through the table of shown lines. Callers
    // treat a negative result as no line.
    return gShownLineToLine[gPageFirstLine + RowDialogRowIndex];
}

void PercussionStyleWindowModel::Command2_Click() {
    // Any answer but yes leaves the window open and the score untouched. After a yes the window
    // closes and the page is redrawn, even if the metre differs or the voice does not fit.
    if (AskYesNoCancel(gMsgPercussionArrangeTips, gTitlePercussionTips) != kAnswerYes) return;
    const int32_t s = SelectedStyleIndex < 0 ? 0 : SelectedStyleIndex;
    // Stands in when the index lies past the table. It is a named local because style is a
    // reference and needs an object that lives to the end of the function.
    const PercussionStyle cleared;
    const PercussionStyle& style = s < static_cast<int32_t>(StyleTable.size()) ? StyleTable[static_cast<size_t>(s)] : cleared;
    // This is a comparison of text, so the metre stored with a style has to be spelled exactly as
    // ScoreMetreText spells it.
    if (style.metre != ScoreMetreText()) {
        ShowMessage(gMsgMeterMismatch, gAppTitleText);
    } else if (const int32_t line = RowLine(); line >= 0 && gVoiceCount > 0) {
        // A row past the shown lines has no score line: nothing is applied.
        const int32_t r = line % gVoiceCount;
        if (r + 1 >= gVoiceCount) ShowMessage(gMsgNeedTwoEmptyVoices, gAppTitleText);
        else if (模拟添加一声部的打击乐器(style, r + 1)) 自动添加一声部的打击乐器(style, r + 1);
    }
    closed = true;
    RedrawCurrentPage(0);
}

// The clear starts at the row's own score line, taken as "确  定" takes it, and goes on down its
// voice: the voice's lines in the systems above the row keep their notes.
void PercussionStyleWindowModel::Command3_Click() {
    const int32_t line = RowLine();
    if (gVoiceCount <= 0 || line < 0) return;
    清除声部音符(line);
}

// --- Save options ------------------------------------------------------------------------------

void StyleSaveOptionsModel::多语言支持() {
    if (gLanguage != 0 && gLanguage != 1) return;
    const bool t = gLanguage == 1;
    texts[u"自动打击风格保存选项"] = t ? u"保存打擊風格選項" : u"保存打击风格选项";
    texts[u"Command1"] = t ? u"添加在已有風格文件" : u"添加在已有风格文件";
    texts[u"保存"] = t ? u"存為新風格" : u"存为新风格";
    text1 = t ? u"風格名稱" : u"风格名称";
}

void StyleSaveOptionsModel::Form_Load() {
    // Initial name for language values the caption setter ignores; for 0 and 1 it is overwritten
    // two lines below.
    text1 = u"风格名称";
    combo1 = u"4/4";
    多语言支持();
}

void StyleSaveOptionsModel::Command1_Click() { Save(true); }
void StyleSaveOptionsModel::保存_Click() { Save(false); }

void StyleSaveOptionsModel::Save(bool append) {
    FileDialogRequest request;
    request.title = append ? u"添加打击乐风格到文件" : u"保存打击乐风格到文件";
    request.filter = kStyleFileFilter;
    request.filterIndex = 1;
    request.fileName = kStyleDefaultFileName;
    const auto chosen = CurrentFileDialogs().ShowSave(request);
    if (!chosen) return;
    const std::filesystem::path path(*chosen);
    // Capturing comes before the replace question, so the user is not asked about a file when
    // there is nothing to write. Refusing the question afterwards still leaves the new capture in
    // place.
    if (!styles_.从主界面取得鼓点()) {
        ShowMessage(Pick(u"乐谱的第一、二行里没有可以取的鼓点，风格没有保存。\r\n", u"樂譜的第一、二行裡沒有可以取的鼓點，式樣沒有保存。\r\n") +
                        gMsgCustomPercussionHint,
                    gAppTitleText, MsgIcon::Warning);
        return;
    }
    std::error_code ec;
    // Appending keeps the file's present content, so it needs no confirmation.
    if (!append && std::filesystem::exists(path, ec)) {
        const std::u16string question = Pick(u"文件“", u"文件「") + PathText(path) +
                                        Pick(u"”已经存在，要替换它吗？", u"」已經存在，要替換它嗎？");
        if (AskYesNo(question, gAppTitleText) != kAnswerYes) return;
    }
    const bool ok = append ? styles_.添加在风格文件(path, combo1, text1) : styles_.保存在新风格文件(path, combo1, text1);
    if (ok) closed = true;
}

}  // namespace notarion
