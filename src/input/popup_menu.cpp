/*
 * Decides what a right click on the page opens and carries out the command chosen there. One
 * shared instance holds the position of the clicked item, which must be set before either half
 * runs. First the item's text and codes decide which entries are visible, and the window opens the
 * menu with them. Later RunPopupEntry turns the chosen entry's name into a call that changes one
 * attribute of that item. An item change opens its undo step before it writes.
 */
#include "input/popup_menu.h"

#include <memory>

#include "input/pointer_tracking.h"
#include "model/arc_marks.h"
#include "platform/file_dialog.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/undo.h"
#include "render/page_redraw.h"
#include "texts/language.h"

namespace notarion {

namespace {

// The slot, in the clicked item's own column and line, whose code tells whether a barline stands
// there.
constexpr int32_t kPopupBarlineSlot = 45;
constexpr int32_t kAttrCode = 2;
constexpr int32_t kAttrText = 4;
constexpr int32_t kAttrStem = 9;
constexpr int32_t kAttrCrossRow = 12;
constexpr int32_t kAttrBeamOffset = 13;
constexpr int32_t kAttrColour = 15;
constexpr int32_t kAttrFineOffset = 16;
constexpr size_t kMarkPlaces = 3;
// The mark text is read in places of seven characters: tags start at 0, 7 and 14, and their digits
// stand at 6, 13 and 20.
constexpr size_t kMarkPlaceLength = 7;

std::unique_ptr<弹出菜单类>& Instance() {
    static std::unique_ptr<弹出菜单类> instance;
    return instance;
}

// One undo step for a change of the popup item, which marks the score modified.
void BeginItemEdit(const 弹出菜单类& p) {
    // Callers run this before SetItemAttr, so that the cell is recorded with its old contents.
    BeginUndoStep();
    RecordCellForUndo(p.PopupColumn, p.PopupLine);
    MarkScoreModified();
}

void Redraw() { CurrentInputWindow().RedrawPage(false); }

std::u16string ItemText(const 弹出菜单类& p) {
    return GetItemText(p.PopupColumn, p.PopupLine, p.PopupSlot, 0);
}

// Gives an empty string when the text ends inside the tag: with 9 characters, place 1 would need 7
// + 3 = 10.
std::u16string Tag(const std::u16string& text, size_t place) {
    const size_t at = place * kMarkPlaceLength;
    return at + 3 <= text.size() ? text.substr(at, 3) : std::u16string();
}

}  // namespace

// After ResetPopupMenu the next call builds a new instance with zeroed fields, so a reference must
// not be kept across a reset.
弹出菜单类& PopupMenuRef() {
    if (!Instance()) Instance() = std::make_unique<弹出菜单类>();
    return *Instance();
}
// Tests for the instance without creating it, which PopupMenuRef would do.
bool PopupMenuCreated() { return Instance() != nullptr; }
void ResetPopupMenu() { Instance().reset(); }

const char16_t* PopupHelpText() {
    return gLanguage == 0
               ? u"右键弹出菜单只处理五线谱音符，以及通过简谱延音线头，简谱圆滑线和三连音尾调节弧线高度（不能低于音符），而且，所有简谱连线需要点击在音符中心附属于音符的才能调节高低。"
               : u"右鍵彈出菜單只處理五線譜音符，以及通過簡譜延音線頭，簡譜圓滑線和三連音尾調節弧線高度（不能低於音符），而且，所有簡譜連線需要點擊在音符中心附屬於音符的才能調節高低。";
}

void 弹出菜单类::微调上下(int32_t delta) {
    BeginItemEdit(*this);
    const int32_t v = GetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrFineOffset);
    SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrFineOffset, static_cast<double>(v + delta));
    Redraw();
}

// Collects digit and name of each kind of mark in the item's text, then changes the kind asked
// for: "y" the slur, "s" the tuplet, anything else the tie.
void 弹出菜单类::简线上下(const std::u16string& which, int32_t delta) {
    const std::u16string text = ItemText(*this);
    int32_t tieDigit = 0, slurDigit = 0, tupletDigit = 0;
    std::u16string tieName, slurName, tupletName;
    for (size_t i = 0; i < kMarkPlaces; ++i) {
        const std::u16string tag = Tag(text, i);
        const size_t digitAt = i * kMarkPlaceLength + 6;
        // A place too short to hold its digit is passed over, so its kind counts as absent.
        if (tag.empty() || digitAt >= text.size()) continue;
        const char16_t c = text[digitAt];
        // A character other than a digit counts as 0, so one step up from it gives 1.
        const int32_t digit = c >= u'0' && c <= u'9' ? c - u'0' : 0;
        // Head and tail of a kind share one variable pair; if the text holds both, the later place
        // wins.
        if (tag == u"~ST" || tag == u"~SW") {
            tupletDigit = digit;
            tupletName = tag == u"~ST" ? u"357头" : u"357尾";
        } else if (tag == u"~YT" || tag == u"~YW") {
            slurDigit = digit;
            slurName = tag == u"~YT" ? u"圆滑头" : u"圆滑尾";
        } else if (tag == u"~AT" || tag == u"~AW") {
            tieDigit = digit;
            tieName = tag == u"~AT" ? u"延音头" : u"延音尾";
        }
    }
    int32_t digit = tieDigit;
    std::u16string name = tieName;
    if (which == u"y") {
        digit = slurDigit;
        name = slurName;
    } else if (which == u"s") {
        digit = tupletDigit;
        name = tupletName;
    }
    // No mark of the kind: nothing to raise or lower (an empty kind would wipe the marks).
    if (name.empty()) return;
    int32_t n = digit + delta;
    // The height is one digit and wraps round: 9 + 1 gives 0, and 0 - 1 gives 9. The two tests
    // suffice for steps of one, which is what RunPopupEntry passes.
    if (n < 0) n = 9;
    if (n == 10) n = 0;
    // Opened only after the mark is found, so that a command without effect leaves no undo step.
    BeginItemEdit(*this);
    SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrText, SetJianpuArcMark(text, name, 1, n));
    Redraw();
}

void 弹出菜单类::改变音符上下(const std::u16string& direction) {
    BeginItemEdit(*this);
    SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrStem, direction == u"up" ? 0.0 : 1.0);
    PopupShown = 0;
    Redraw();
}

// The direction is not used: FlipStaffArc gets only the item's position, so one menu entry serves
// both ways.
void 弹出菜单类::改变弧线上下(const std::u16string& /*direction*/) {
    BeginItemEdit(*this);
    FlipStaffArc(PopupColumn, PopupLine, PopupSlot);
    PopupShown = 0;
    Redraw();
}

// Stores 99, 0 or 101 for -1, 0 or 1, the three values RunPopupEntry passes.
void 弹出菜单类::跨行显示(int32_t where) {
    BeginItemEdit(*this);
    if (where == -1) SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrCrossRow, 99.0);
    else if (where == 0) SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrCrossRow, 0.0);
    else if (where == 1) SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrCrossRow, 101.0);
    PopupShown = 0;
    Redraw();
}

// Only upper-case "UP" counts as up, unlike the lower-case "up" of 改变音符上下. Up makes the offset
// smaller: 3 becomes 2.
void 弹出菜单类::组合线上下(const std::u16string& direction) {
    BeginItemEdit(*this);
    const int32_t v = GetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrBeamOffset);
    SetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrBeamOffset,
                static_cast<double>(direction == u"UP" ? v - 1 : v + 1));
    PopupShown = 0;
    Redraw();
}

// An item with text, code 5 or -1, a code in the barline slot or a column before the first note
// column is considered for the menu. The help hint is for the rest; a considered item that 弹出菜单修正
// turns down gets neither.
void 弹出菜单类::坐标相应处理决定弹出否() {
    const std::u16string text = ItemText(*this);
    const int32_t code = GetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrCode);
    const bool considered = !text.empty() || code == 5 || code == -1 ||
                            GetItemAttr(PopupColumn, PopupLine, kPopupBarlineSlot, kAttrCode) != 0 ||
                            PopupColumn < gFirstNoteColumn;
    if (considered) {
        // Must run before PopupMenu, which is handed the visibility this call leaves behind.
        if (弹出菜单修正()) {
            PopupShown = 1;
            gCursorSaveStale = 1;
            CurrentInputWindow().PopupMenu(std::vector<bool>(visible.begin(), visible.end()));
        }
    } else if (gInfoWindowOff == 0) {
        CurrentInputWindow().ShowHint(PopupHelpText());
    }
}

// Builds the visible set in layers, so the order counts: the item's code replaces the full set,
// marks add entries, a barline replaces the set again, and the column takes entries away last.
// Returns false when no menu should open.
bool 弹出菜单类::弹出菜单修正() {
    const std::u16string text = ItemText(*this);
    const int32_t code = GetItemAttr(PopupColumn, PopupLine, PopupSlot, kAttrCode);
    bool result = true;
    显示所有弹出菜单();
    if (!text.empty() && code == 5) 五音符弧线弹出菜单();
    if (text.empty() && code == 5) 五音符弹出菜单();
    if (code == -1) 简音符弧线弹出菜单();
    if (!text.empty() && code != 5 && code != -1) result = false;
    // Only the tuplet tail, the slur tail and the tie head bring in their height entry, although
    // 简线上下 recognises both ends of each kind.
    for (size_t i = 0; i < kMarkPlaces; ++i) {
        const std::u16string tag = Tag(text, i);
        if (tag == u"~SW") Show(PopupItem::slytiaojie, true);
        if (tag == u"~YW") Show(PopupItem::yhxtiaojie, true);
        if (tag == u"~AT") Show(PopupItem::yyxtiaojie, true);
    }
    const int32_t bar = GetItemAttr(PopupColumn, PopupLine, kPopupBarlineSlot, kAttrCode);
    // A barline replaces whatever the code and the marks chose; for an item with text it also
    // overrides the refusal above.
    if (IsBarlineCode(bar) && text.empty()) 小节线右键();
    if (IsBarlineCode(bar) && !text.empty()) {
        result = true;
        小节线右键多显示一个();
    }
    // Comes last so that no earlier set can bring these two entries back.
    if (PopupColumn < gFirstNoteColumn) {
        Show(PopupItem::yfsx, false);
        Show(PopupItem::huxianshang, false);
    }
    return result;
}

// Replaces the whole set rather than adding to it, so entries shown before the call are lost.
void 弹出菜单类::Only(std::initializer_list<PopupItem> items) {
    visible.fill(false);
    for (PopupItem item : items) Show(item, true);
}

void 弹出菜单类::显示所有弹出菜单() { visible.fill(true); }
void 弹出菜单类::小节线右键() { Only({PopupItem::sezisfbulidu}); }
void 弹出菜单类::小节线右键多显示一个() { Only({PopupItem::sezisfbulidu, PopupItem::wtsx}); }
void 弹出菜单类::简音符弧线弹出菜单() { Only({PopupItem::gaibianyanse, PopupItem::wtsx}); }
void 弹出菜单类::五音符弹出菜单() {
    Only({PopupItem::gaibianzuhesx, PopupItem::kuahang, PopupItem::yfsx});
}
void 弹出菜单类::五音符弧线弹出菜单() { Only({PopupItem::gaibianzuhesx, PopupItem::huxianshang}); }
void 弹出菜单类::弧线弹出菜单() { Only({PopupItem::huxianshang}); }

// Offers the item's present colour as the start of the choice. The page is not redrawn afterwards;
// by the hint's own text, colours show only in print preview and print.
void gaibianyanse_Click() {
    弹出菜单类& p = PopupMenuRef();
    if (gInfoWindowOff == 0)
        CurrentInputWindow().ShowHint(gLanguage == 0
                                          ? u"彩色音符和文本只有在打印预览和打印的时候才能显示出来。"
                                          : u"彩色音符和文本只有在打印預覽和打印的時候才能顯示出來。");
    int32_t colour = GetItemAttr(p.PopupColumn, p.PopupLine, p.PopupSlot, kAttrColour);
    const std::optional<int32_t> chosen = CurrentFileDialogs().ShowColour(colour);
    // A cancelled choice leaves before the undo step opens, so the score stays unmodified.
    if (!chosen) return;
    colour = *chosen;
    BeginItemEdit(p);
    SetItemAttr(p.PopupColumn, p.PopupLine, p.PopupSlot, kAttrColour, static_cast<double>(colour));
}

void sezisfbulidu_Click() { CurrentInputWindow().OpenVoiceSettings(PopupMenuRef().PopupMeasure); }

// Names match exactly, and the ending picks the target: "xiangshang" moves the fine offset, while
// the endings a, Y and s move the tie, slur and tuplet marks. Up is -1 for the fine offset but +1
// for a mark's digit.
bool RunPopupEntry(const std::u16string& name) {
    弹出菜单类& p = PopupMenuRef();
    if (name == u"xiangshanga") p.简线上下(u"a", 1);
    else if (name == u"xiangxiaa") p.简线上下(u"a", -1);
    else if (name == u"xiangshang") p.微调上下(-1);
    else if (name == u"xiangxia") p.微调上下(1);
    else if (name == u"xiangshangY") p.简线上下(u"y", 1);
    else if (name == u"xiangxiaY") p.简线上下(u"y", -1);
    else if (name == u"xiangshangs") p.简线上下(u"s", 1);
    else if (name == u"xiangxias") p.简线上下(u"s", -1);
    else if (name == u"caoshang") p.改变音符上下(u"up");
    else if (name == u"caoxia") p.改变音符上下(u"down");
    else if (name == u"huxianshang") p.改变弧线上下(u"up");
    else if (name == u"zuheshang") p.组合线上下(u"UP");
    else if (name == u"zuhexia") p.组合线上下(u"DOWN");
    else if (name == u"xiansis") p.跨行显示(-1);
    else if (name == u"xiansix") p.跨行显示(1);
    else if (name == u"xiansiz") p.跨行显示(0);
    else if (name == u"gaibianyanse") gaibianyanse_Click();
    else if (name == u"sezisfbulidu") sezisfbulidu_Click();
    else if (name == u"wanquanfh" || name == u"jianluefh") return true;  // no command
    else return false;
    return true;
}

}  // namespace notarion
