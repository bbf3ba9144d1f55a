#include "layout/layout_centre.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_params.h"
#include "layout/line_width.h"
#include "layout/page_coords.h"
#include "layout/paper_presets.h"
#include "layout/systems.h"
#include "model/barline_commands.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/layout_captions.h"

namespace notarion {

SeZiWindowForm SeZiWindow;
int32_t gFillingLayoutDialog = 0;
int32_t gNoteSpacingShift = 0;
std::u16string gPreviousPaperName;
float gJianpuNoteSizeRatio = 0, gSavedJianpuNoteSizeRatio = 0;

namespace {

struct BarSpec {
    const char16_t* name;
    int32_t min, max;
    int32_t smallChange, largeChange;  // 0: the toolkit's own steps
};
// Offset bars, their ranges and steps (an arrow click, a click in the trough).
constexpr BarSpec kBars[] = {
    {u"VScroll4", -1210, 1590, 15, 60}, {u"VScroll1", -1000, 990, 15, 60},
    {u"HScroll2", -956, 956, 15, 60},   {u"VScroll2", -990, 990, 15, 60},
    {u"HScroll3", -1995, 1995, 15, 90}, {u"VScroll3", -600, 600, 15, 60},
    {u"HScroll4", -195, 195, 15, 15},   {u"VScroll6", 0, 390, 15, 60},
    {u"HScroll5", -30, 30, 15, 15},     {u"HScroll6", -10, 10, 1, 1},
    {u"HScroll7", 0, 30, 1, 1},         {u"HScroll8", 0, 30, 0, 0},  // no handler reads "五线间距"
    {u"VScroll5", -600, 600, 0, 0},     {u"HScroll1", -200, 200, 0, 0},
};
// The fine-tune bars (-80 to 200) step by one either way.
constexpr int32_t kFineTuneStep = 1;
struct FineTuneBar {
    const char16_t* bar;
    const char16_t* label;  // value label above the bar
    float* factor;          // nullptr: the bar edits nothing
};
const FineTuneBar kFineTuneBars[] = {
    {u"VScroll12", u"Label25", &gBarlineWidthFactor},   {u"VScroll9", u"Label30", &gBarlineHeightFactor},
    {u"VScroll10", u"Label32", &gJianpuNoteOffsetFactor}, {u"VScroll11", u"Label34", &gJianpuBeamGapFactor},
    {u"VScroll20", nullptr, nullptr},                   {u"VScroll21", nullptr, nullptr},
    {u"VScroll15", u"Label36", &gDotOffsetFactor},      {u"VScroll22", nullptr, nullptr},
    {u"VScroll16", u"Label39", &gHighDotOffsetFactor},  {u"VScroll17", u"Label40", &gLowDotOffsetFactor},
    {u"VScroll23", nullptr, nullptr},                   {u"VScroll18", u"Label42", &gJianpuArcOffsetFactor},
    {u"VScroll24", nullptr, nullptr},                   {u"VScroll19", u"Label45", &gStaffBeamWidthFactor},
    {u"VScroll7", u"Label47", &gStaffLineWidthFactor},  {u"VScroll25", nullptr, nullptr},
    {u"VScroll8", u"Label49", &gStaffLineSpacingFactor}, {u"VScroll13", u"Label51", &gRepeatLineWidthFactor},
    {u"VScroll14", u"Label52", &gBraceLineWidthFactor},
};

// Offset bars that only store their value in a page option, with their value labels.
struct StoredBar {
    const char16_t* bar;
    int entry;
    const char16_t* label;
};
constexpr StoredBar kStoredBars[] = {
    {u"VScroll2", 16, u"Label7"}, {u"HScroll3", 17, u"Label10"}, {u"VScroll3", 14, u"Label8"},
    {u"HScroll4", 15, u"Label11"}, {u"VScroll4", 20, u"Label3"}, {u"VScroll6", 21, u"Label15"},
    {u"HScroll6", 23, u"Label21"},
};

std::u16string Plain(double value) { return NumberText(value, 15); }
std::u16string Single(float value) { return NumberText(value, 7); }

// The value of a custom box: its number, or nothing when it is empty or not a number.
std::optional<double> BoxNumber(const std::u16string& text) {
    double value = 0;
    if (!IsNumericText(text, &value)) return std::nullopt;
    return value;
}

// The captions go into the window's text map; the paper combo's text runs its change handler.
class FormCaptionResolver : public CaptionResolver {
public:
    explicit FormCaptionResolver(SeZiWindowForm& form) : form_(form) {}
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        if (entry.control == u"Combo1") {
            form_.SetCombo1Text(std::u16string(text));
            return true;
        }
        std::u16string name = entry.control.empty() ? u"SeZiWindow" : std::u16string(entry.control);
        if (entry.index >= 0) name += u"(" + NumberText(entry.index) + u")";
        form_.texts[name] = std::u16string(text);
        return true;
    }

private:
    SeZiWindowForm& form_;
};

}  // namespace

SeZiWindowForm::SeZiWindowForm() {
    for (const BarSpec& b : kBars) bars[b.name] = LayoutBarState{0, b.min, b.max, b.smallChange, b.largeChange};
    for (const FineTuneBar& b : kFineTuneBars)
        bars[b.bar] = LayoutBarState{0, -80, 200, kFineTuneStep, kFineTuneStep};
    Combo1Text = u"紙張類型";  // the designed text
    texts[u"Command8(5)"] = u"存为缺省版式";
    texts[u"Command9"] = u"设定自定义纸张大小";
    texts[u"Command10(10)"] = u"线谱字体";
    for (int i = 0; i < kPageBoxCount; ++i) Text1[static_cast<size_t>(i)] = Text4[static_cast<size_t>(i)] = u"";
    Text1[8] = Text4[8] = u"200";  // clef width: shown, never read
    Text2[kBoxStaffSymbolSize] = Text3[kBoxStaffSymbolSize] = u"15";
}

void ResetSeZiWindow() {
    SeZiWindow = SeZiWindowForm();
    gFillingLayoutDialog = 0;
    gNoteSpacingShift = 0;
    gPreviousPaperName.clear();
}

int32_t SeZiWindowForm::Bar(const std::u16string& name) const {
    auto it = bars.find(name);
    return it == bars.end() ? 0 : it->second.value;
}

std::u16string SeZiWindowForm::Text(const std::u16string& name) const {
    auto it = texts.find(name);
    return it == texts.end() ? std::u16string() : it->second;
}

// ---- Captions ----------------------------------------------------------------------------------

void SeZiWindowForm::ApplySeZiWindowTexts() {
    FormCaptionResolver resolver(*this);
    const auto table = SeZiWindowCaptions();
    if (gLanguage == 0) {
        gLanguageTextsBusy = -1;
        (void)ApplyCaptionTable(table.first(kSeZiWindowBusyEntries), 0, resolver);
        gLanguageTextsBusy = 0;
        (void)ApplyCaptionTable(table.subspan(kSeZiWindowBusyEntries), 0, resolver);
    } else {
        (void)ApplyCaptionTable(table, 1, resolver);
    }
}

// ---- Showing -----------------------------------------------------------------------------------

void SeZiWindowForm::显示前初始化() {
    CopyCommittedMetricsToWorking();
    CopyCommittedPageToWorking();
    CopyCommittedFontsToWorking();
    const int32_t kind = ScoreNotationKind();
    command10_2Enabled = kind == 1 || kind == 10;
    if (SkipInitialise == 1 || gDisplayOptions[41] == 1.0f) return;
    gSettingsFloats[kSettingLayoutFillLock] = 1.0f;
    ApplySeZiWindowTexts();
    placeAtTopCentre = true;  // the window moves to the top of the screen, centred
    FillFromPageOptions();
    gSettingsFloats[kSettingLayoutFillLock] = 0;
    command2Enabled = true;
    FillLayoutDialog();
}

void SeZiWindowForm::Form_Load() {
    loaded = true;
    command8Visible = false;
    command9Visible = false;
    Combo1List = {u"A4", u"16K", u"A3"};
    显示前初始化();
}

void SeZiWindowForm::Form_Activate() {
    CopyCommittedMetricsToWorking();
    CopyCommittedPageToWorking();
    CopyCommittedFontsToWorking();
    const int32_t kind = ScoreNotationKind();
    command10_2Enabled = kind == 1 || kind == 10;
    FillLayoutDialog();
}

bool SeZiWindowForm::QueryUnload() {
    if (gSettingsFloats[kSettingExiting] == 1.0f) {
        loaded = false;
        visible = false;
        CurrentScoreWindow().UpdateCanvasOverlays();
        return true;
    }
    visible = false;
    return false;
}

// ---- Check boxes and bars ----------------------------------------------------------------------

void SeZiWindowForm::Check1_Click(int index) {
    if (index < 0 || index > 13) return;
    if (gSettingsFloats[kSettingLayoutFillLock] == 0) {
        auto& entry = gPageOptions[static_cast<size_t>(index)];
        if (gFillingLayoutDialog != 1) entry = std::abs(entry - 1);
        Check1[static_cast<size_t>(index)] = entry == 0 ? 1 : 0;  // no second click
    }
    gShowTimbre = gPageOptions[2];
    gLyricsOff = gPageOptions[0];
}

void SeZiWindowForm::ClickCheck1(int index) {
    if (index < 0 || index > 13) return;
    Check1[static_cast<size_t>(index)] = 1 - Check1[static_cast<size_t>(index)];
    Check1_Click(index);
}

void SeZiWindowForm::SetCheck1(int index, int value) {
    if (Check1[static_cast<size_t>(index)] == value) return;
    Check1[static_cast<size_t>(index)] = value;
    Check1_Click(index);
}

void SeZiWindowForm::SetScrollBar(const std::u16string& name, int32_t value) {
    auto it = bars.find(name);
    if (it == bars.end()) return;
    // A stored value outside the bar's range is taken at the nearest end, and the value the bar
    // stands for takes that end too, whatever the bar showed before: a damaged file's value
    // is then written back the same after every read.
    const int32_t wanted = value;
    value = std::clamp(value, it->second.min, it->second.max);
    if (it->second.value == value && wanted == value) return;
    it->second.value = value;
    OnBarChange(name);
}

void SeZiWindowForm::OnBarChange(const std::u16string& name) {
    const int32_t v = Bar(name);
    if (name == u"HScroll2") {
        const double d = static_cast<double>(v) - gPageOptions[19];
        gPageOptions[19] = v;
        texts[u"Label9"] = NumberText(v);
        gPageShiftX = RoundToLong(gPageShiftX + d);
        return;
    }
    if (name == u"VScroll1") {
        const double d = static_cast<double>(v) - gPageOptions[18];
        gPageOptions[18] = v;
        texts[u"Label5"] = NumberText(v);
        gPageShiftY = RoundToLong(gPageShiftY + d);
        return;
    }
    if (name == u"HScroll5") {
        gPageOptions[22] = v;
        gZoomedTypeAreaWidth = gZoomedTypeAreaWidthCopy + v * (gEndColumn - gFirstColumn);
        texts[u"Label17"] = NumberText(v);
        gNoteSpacingShift = RoundToLong(-(static_cast<double>(v) * gEndColumn) / 2);
        return;
    }
    if (name == u"HScroll7") {
        gFirstLineIndent = v;
        texts[u"Label20"] = NumberText(v);
        return;
    }
    for (const StoredBar& b : kStoredBars)
        if (name == b.bar) {
            gPageOptions[static_cast<size_t>(b.entry)] = v;
            texts[b.label] = NumberText(v);
            return;
        }
    for (const FineTuneBar& b : kFineTuneBars)
        if (name == b.bar && b.factor != nullptr) {
            *b.factor = static_cast<float>(v) / 100.0f + 1.0f;
            texts[b.label] = Single(*b.factor);
            return;
        }
}

void SeZiWindowForm::FillFromPageOptions() {
    gFillingLayoutDialog = 1;
    for (int i = 0; i <= 12; ++i) SetCheck1(i, std::abs(gPageOptions[static_cast<size_t>(i)] - 1));
    gFillingLayoutDialog = 0;
    SetScrollBar(u"HScroll6", gPageOptions[23]);
    SetScrollBar(u"HScroll7", gFirstLineIndent);
    SetScrollBar(u"HScroll2", gPageOptions[19]);
    SetScrollBar(u"HScroll3", gPageOptions[17]);
    SetScrollBar(u"HScroll4", gPageOptions[15]);
    SetScrollBar(u"HScroll5", gPageOptions[22]);
    SetScrollBar(u"VScroll1", gPageOptions[18]);
    SetScrollBar(u"VScroll2", gPageOptions[16]);
    SetScrollBar(u"VScroll3", gPageOptions[14]);
    SetScrollBar(u"VScroll4", gPageOptions[20]);
    SetScrollBar(u"HScroll6", gPageOptions[23]);
    SetScrollBar(u"VScroll6", gPageOptions[21]);
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"Label15", u"VScroll6"}, {u"Label17", u"HScroll5"}, {u"Label9", u"HScroll2"},
        {u"Label20", u"HScroll7"}, {u"Label21", u"HScroll6"}, {u"Label10", u"HScroll3"},
        {u"Label11", u"HScroll4"}, {u"Label5", u"VScroll1"},  {u"Label7", u"VScroll2"},
        {u"Label8", u"VScroll3"},  {u"Label3", u"VScroll4"}};
    for (const auto& [label, bar] : labels) texts[label] = NumberText(Bar(bar));
}

void SeZiWindowForm::保留初始化() {
    gDisplayOptions[41] = 1.0f;
    gFillingLayoutDialog = 1;
    for (int i = 0; i <= 12; ++i)
        SetCheck1(i, static_cast<int>(std::abs(RoundToLong(gDisplayOptions[i]) - 1)));
    gFillingLayoutDialog = 0;
    auto option = [](int k) { return RoundToLong(gDisplayOptions[k]); };
    SetScrollBar(u"HScroll6", option(23));
    SetScrollBar(u"HScroll2", option(19));
    SetScrollBar(u"HScroll3", option(17));
    SetScrollBar(u"HScroll4", option(15));
    SetScrollBar(u"VScroll1", option(18));
    SetScrollBar(u"VScroll2", option(16));
    SetScrollBar(u"VScroll6", option(21));
    SetScrollBar(u"VScroll3", option(14));
    SetScrollBar(u"HScroll5", option(22));
    SetScrollBar(u"VScroll4", option(20));
    SetScrollBar(u"HScroll6", option(23));
    const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"Label17", u"HScroll5"}, {u"Label9", u"HScroll2"}, {u"Label21", u"HScroll6"},
        {u"Label10", u"HScroll3"}, {u"Label15", u"VScroll6"}, {u"Label11", u"HScroll4"},
        {u"Label5", u"VScroll1"},  {u"Label7", u"VScroll2"},  {u"Label8", u"VScroll3"},
        {u"Label3", u"VScroll4"}};
    for (const auto& [label, bar] : labels) texts[label] = NumberText(Bar(bar));
    gDisplayOptions[41] = 0;
}

void SeZiWindowForm::清除老版面() {
    for (const char16_t* bar : {u"VScroll4", u"VScroll1", u"HScroll2", u"HScroll3", u"HScroll4", u"HScroll5"})
        SetScrollBar(bar, 0);
}

void SeZiWindowForm::Command5_Click() {
    gZoomedLyricFont.size = 14.0f;
    gZoomedLyricFont.bold = 0;
    SetScrollBar(u"HScroll5", -15);
    SetScrollBar(u"HScroll4", -60);
    SetScrollBar(u"VScroll6", 315);
}

void SeZiWindowForm::Command6_Click() {
    SetScrollBar(u"HScroll5", 20);
    SetScrollBar(u"HScroll4", -15);
    SetScrollBar(u"VScroll6", 270);
    SetScrollBar(u"VScroll3", -150);
}

// ---- Boxes ---------------------------------------------------------------------------------------

void SeZiWindowForm::SetText2(int index, std::u16string text) {
    auto& box = Text2[static_cast<size_t>(index)];
    if (box == text) return;
    box = std::move(text);
    显示为厘米(box);
}

void SeZiWindowForm::SetText3(int index, std::u16string text) {
    auto& box = Text3[static_cast<size_t>(index)];
    if (box == text) return;
    box = std::move(text);
    LayoutChanged = 1;
}

bool SeZiWindowForm::AcceptsKey(char16_t key) { return (key >= u'0' && key <= u'9') || key == u'\b'; }

void SeZiWindowForm::Text3_KeyUp(int index) {
    if (index == kBoxJianpuNoteSize) {
        const double s = Val(Text3[kBoxJianpuNoteSize]);
        SetText3(kBoxOrnamentSize, Plain(s / 15 * 20));
        SetText3(kBoxGraceNoteSize, Plain(s / 15 * 7));
        SetText3(kBoxNoteSpacingY, Plain(s * 60 / 15));
    }
    if (Val(Text3[kBoxLineSpacing]) > 9999) SetText3(kBoxLineSpacing, u"9999");
}

void SeZiWindowForm::Text4_KeyUp(int index) {
    if (Val(Text4[static_cast<size_t>(index)]) < 0) ShowMessage(gMsgBadParameter);
    const double width = Val(Text1[0]) - (Val(Text4[7]) + Val(Text4[6]));
    const double height = Val(Text1[1]) - (Val(Text4[5]) + Val(Text4[4]));
    Text4[2] = Plain(width);
    Text4[3] = Plain(height);
    const double columns = Val(Text3[kBoxNotesPerRow]) + gFirstNoteColumn - 1 - gFirstColumn;
    if (columns == 0) return;  // nothing to divide by: the boxes keep what they had
    SetText3(kBoxNoteSpacingX, Plain((width - LineHeadWidth(0)) / columns));
}

void SeZiWindowForm::显示为厘米(std::u16string_view text) {
    const int32_t t = RoundToLong(Val(text));
    const auto mm = NumberText(Int(t / 56.7));
    const auto pt = NumberText(Int(t / 20.0));
    if (gLanguage == 0) texts[u"Label26"] = u"约" + mm + u"毫米" + pt + u"磅";
    else texts[u"Label26"] = std::u16string(1, char16_t(0xE114)) + mm + u"毫米 " + pt + u"磅";
}

// ---- Paper -----------------------------------------------------------------------------------

void SeZiWindowForm::Combo1_Click(const std::u16string& text) {
    Combo1Text = text;
    gPaperName = text;
    ApplyPaperPreset();
    LayoutChanged = 1;
}

void SeZiWindowForm::SetCombo1Text(const std::u16string& text) {
    if (Combo1Text == text) return;
    Combo1Text = text;
    if (gLanguageTextsBusy == -1) return;
    ShowMessage(gMsgPaperChangeWarning);
    gPreviousPaperName = gPaperName;
    gPaperName = Combo1Text;
    ApplyPaperPreset();
    LayoutChanged = 1;
}

void SeZiWindowForm::SelectOption2(int index) {
    if (Option2 == index) return;
    Option2 = index;
    Option2_Click(index);
}

void SeZiWindowForm::Option2_Click(int index) {
    Option2 = index;
    gOrientation = index == 1 ? kOrientationLandscape : kOrientationPortrait;
    ApplyPaperPreset();
}

// ---- Fonts -----------------------------------------------------------------------------------

namespace {
// Font role and the custom box that shows its size, by button index (0: none).
int RoleOfFontButton(int index) {
    switch (index) {
        case 1: return kFontLyric;
        case 2: return kFontJianpuNote;
        case 3: return kFontTitle;
        case 4: return kFontAuthor;
        case 5: return kFontMeasureNumber;
        case 7: return kFontKeyTempo;
        case 9: return kFontOrnament;
        case 10: return kFontStaffSymbol;
        default: return 0;
    }
}
int BoxOfFontButton(int index) {
    switch (index) {
        case 1: return kBoxLyricSize;
        case 2: return kBoxJianpuNoteSize;
        case 3: return kBoxTitleSize;
        case 4: return kBoxAuthorSize;
        case 7: return kBoxKeyTempoSize;
        case 9: return kBoxOrnamentSize;
        case 10: return kBoxStaffSymbolSize;
        default: return -1;
    }
}
FontChoice gLastFontChoice;  // what the dialog held last (the voice-timbre button starts there)
}  // namespace

FontChoice SeZiWindowForm::FontDialogStart(int index) const {
    const int role = RoleOfFontButton(index);
    if (role == 0) return gLastFontChoice;
    return FontChoice{gZoomedFonts[role].face, gSavedFonts[role].size, gSavedFonts[role].bold};
}

void SeZiWindowForm::Command10_Click(int index, const std::optional<FontChoice>& chosen) {
    // A cancelled dialog changes nothing.
    if (!chosen) return;
    gLastFontChoice = *chosen;
    const int role = RoleOfFontButton(index);
    if (role != 0) {
        const float size = index == 10 ? static_cast<float>(RoundToLong(chosen->size)) : chosen->size;
        if (!chosen->face.empty()) gZoomedFonts[role].face = gSavedFonts[role].face = chosen->face;
        gZoomedFonts[role].size = gSavedFonts[role].size = size;
        gZoomedFonts[role].bold = gSavedFonts[role].bold = chosen->bold;
        const int box = BoxOfFontButton(index);
        if (box >= 0) SetText3(box, index == 10 ? NumberText(RoundToLong(size)) : Single(gSavedFonts[role].size));
        if (index == 2) {
            gJianpuNoteSizeRatio = gZoomedFonts[role].size / 17.0f;
            gSavedJianpuNoteSizeRatio = gSavedFonts[role].size / 17.0f;
            CurrentScoreWindow().RebuildGlyphCache();
        }
    }
    CopyCommittedFontsToWorking();
    CurrentScoreWindow().RebuildGlyphCache();
}

bool SeZiWindowForm::Command8_Click(int index) { return SaveCustomLayoutFile(index); }

// ---- Fill and apply ----------------------------------------------------------------------------

void SeZiWindowForm::FillLayoutDialog() {
    const int32_t page[] = {gPaperWidth, gPaperHeight, gTypeAreaWidth, gTypeAreaHeight,
                            gMarginTop, gMarginBottom, gMarginLeft, gMarginRight};
    for (int i = 0; i < 8; ++i) Text1[static_cast<size_t>(i)] = NumberText(page[i]);
    for (int i = 2; i < 8; ++i) Text4[static_cast<size_t>(i)] = NumberText(page[i]);
    Text4[2] = Plain(Val(Text1[0]) - (Val(Text4[7]) + Val(Text4[6])));
    Text4[3] = Plain(Val(Text1[1]) - (Val(Text4[5]) + Val(Text4[4])));
    const std::pair<int, int32_t> integers[] = {
        {kBoxTitleTop, gWorkTitleTop},   {kBoxScoreTop, gWorkScoreTop},
        {kBoxTempoTop, gWorkTempoTop},   {kBoxAuthorTop, gWorkAuthorTop},
        {kBoxKeyTop, gWorkKeyTop},       {kBoxPageNumberBottom, gWorkPageNumberBottom},
        {kBoxLineSpacing, gWorkLineSpacing}, {kBoxNotesPerRow, gWorkNotesPerRow}};
    for (const auto& [k, v] : integers) {
        SetText2(k, NumberText(v));
        SetText3(k, NumberText(v));
    }
    const std::pair<int, float> singles[] = {
        {kBoxNoteSpacingX, gWorkNoteSpacingX}, {kBoxNoteSpacingY, gWorkNoteSpacingY},
        {kBoxJianpuNoteSize, gWorkJianpuNoteFont.size}, {kBoxLyricSize, gWorkLyricFont.size},
        {kBoxKeyTempoSize, gWorkKeyTempoFont.size}, {kBoxAuthorSize, gWorkAuthorFont.size},
        {kBoxTitleSize, gWorkTitleFont.size}, {kBoxOrnamentSize, gWorkOrnamentFont.size},
        {kBoxGraceNoteSize, gWorkGraceNoteFont.size}};
    for (const auto& [k, v] : singles) {
        SetText2(k, Single(v));
        SetText3(k, Single(v));
    }
    SelectOption2(gOrientation == kOrientationPortrait ? 0 : 1);
}

bool SeZiWindowForm::ReadBoxes() {
    // Every box first: a refused value changes nothing.
    double v[kLayoutBoxCount] = {};
    for (int k = 0; k <= kBoxPageNumberBottom; ++k) {
        auto n = BoxNumber(Text3[static_cast<size_t>(k)]);
        if (!n || *n < 0) return false;
        v[k] = *n;
    }
    double page[kPageBoxCount] = {};
    for (int i : {0, 1}) {
        auto n = BoxNumber(Text1[static_cast<size_t>(i)]);
        if (!n || *n <= 0) return false;
        page[i] = *n;
    }
    for (int i = 2; i < 8; ++i) {
        auto n = BoxNumber(Text4[static_cast<size_t>(i)]);
        if (!n || (i >= 4 && *n < 0)) return false;
        page[i] = *n;
    }
    if (RoundToLong(v[kBoxNotesPerRow]) < 1 || RoundToLong(v[kBoxLineSpacing]) < 1) return false;
    if (v[kBoxNoteSpacingY] <= 0) return false;
    for (int k = kBoxJianpuNoteSize; k <= kBoxGraceNoteSize; ++k)
        if (v[k] <= 0) return false;
    if (page[0] - page[6] - page[7] <= 0 || page[1] - page[4] - page[5] <= 0) return false;

    gWorkJianpuNoteFont.size = static_cast<float>(v[kBoxJianpuNoteSize]);
    gWorkLyricFont.size = static_cast<float>(v[kBoxLyricSize]);
    gWorkKeyTempoFont.size = static_cast<float>(v[kBoxKeyTempoSize]);
    gWorkAuthorFont.size = static_cast<float>(v[kBoxAuthorSize]);
    gWorkTitleFont.size = static_cast<float>(v[kBoxTitleSize]);
    gWorkOrnamentFont.size = static_cast<float>(v[kBoxOrnamentSize]);
    gWorkGraceNoteFont.size = static_cast<float>(v[kBoxGraceNoteSize]);
    gWorkNoteSpacingY = static_cast<float>(v[kBoxNoteSpacingY]);
    gWorkEndColumn = RoundToLong(v[kBoxNotesPerRow] + gSavedFirstNoteColumn);
    gBarlineColumnThreshold = 18;
    gWorkMetric1200 = 1200;
    gWorkFirstRowTop = 2580;
    gWorkMetric3060 = 3060;
    gWorkMetric1020 = 1020;
    gWorkTitleTopAlt = RoundToLong(v[kBoxTitleTop]);
    gWorkLineSpacing = RoundToLong(v[kBoxLineSpacing]);
    gWorkNotesPerRow = RoundToLong(v[kBoxNotesPerRow]);
    gWorkTempoTop = RoundToLong(v[kBoxTempoTop]);
    gWorkAuthorTop = RoundToLong(v[kBoxAuthorTop]);
    gWorkPageNumberBottom = RoundToLong(v[kBoxPageNumberBottom]);
    gWorkKeyTop = RoundToLong(v[kBoxKeyTop]);
    gWorkTitleTop = RoundToLong(v[kBoxTitleTop]);
    gWorkScoreTop = RoundToLong(v[kBoxScoreTop]);
    gPaperWidth = RoundToLong(page[0]);
    gPaperHeight = RoundToLong(page[1]);
    gTypeAreaWidthCopy = RoundToLong(page[2]);
    gMarginTop = RoundToLong(page[4]);
    gMarginBottom = RoundToLong(page[5]);
    gMarginLeft = RoundToLong(page[6]);
    gMarginRight = RoundToLong(page[7]);
    gTypeAreaWidth = gPaperWidth - gMarginRight - gMarginLeft;
    gTypeAreaHeight = gPaperHeight - gMarginBottom - gMarginTop;
    gMarginLeftCopy = RoundToLong(page[6]);
    gWorkNoteSpacingX = static_cast<float>(v[kBoxNoteSpacingX]);
    return true;
}

bool SeZiWindowForm::ApplyLayoutDialog() {
    const int16_t lyricAutoAlign = gLyricAutoAlign;
    // Check the boxes before anything changes: a refused value leaves score and layout alone.
    {
        // Save the working values touched by ReadBoxes and restore them after the check.
        FontRole fonts[kFontRoleCount + 1];
        std::copy(std::begin(gWorkFonts), std::end(gWorkFonts), fonts);
        const auto metrics = std::make_tuple(gWorkNoteSpacingY, gWorkNoteSpacingX, gWorkEndColumn,
                                             gBarlineColumnThreshold, gWorkMetric1200, gWorkFirstRowTop,
                                             gWorkMetric3060, gWorkMetric1020, gWorkTitleTopAlt,
                                             gWorkLineSpacing, gWorkNotesPerRow, gWorkTempoTop);
        const auto metrics2 = std::make_tuple(gWorkAuthorTop, gWorkPageNumberBottom, gWorkKeyTop,
                                              gWorkTitleTop, gWorkScoreTop);
        const auto page = std::make_tuple(gPaperWidth, gPaperHeight, gTypeAreaWidthCopy, gMarginTop,
                                          gMarginBottom, gMarginLeft, gMarginRight, gTypeAreaWidth,
                                          gTypeAreaHeight, gMarginLeftCopy);
        const bool ok = ReadBoxes();
        std::copy(std::begin(fonts), std::end(fonts), gWorkFonts);
        std::tie(gWorkNoteSpacingY, gWorkNoteSpacingX, gWorkEndColumn, gBarlineColumnThreshold,
                 gWorkMetric1200, gWorkFirstRowTop, gWorkMetric3060, gWorkMetric1020, gWorkTitleTopAlt,
                 gWorkLineSpacing, gWorkNotesPerRow, gWorkTempoTop) = metrics;
        std::tie(gWorkAuthorTop, gWorkPageNumberBottom, gWorkKeyTop, gWorkTitleTop, gWorkScoreTop) = metrics2;
        std::tie(gPaperWidth, gPaperHeight, gTypeAreaWidthCopy, gMarginTop, gMarginBottom, gMarginLeft,
                 gMarginRight, gTypeAreaWidth, gTypeAreaHeight, gMarginLeftCopy) = page;
        if (!ok) {
            ShowMessage(gMsgBadParameter);
            return false;
        }
    }

    gLyricAutoAlign = -1;
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line) DistributeLyrics(line);
    int32_t oldEndColumn = gEndColumn;
    if (LayoutChanged == 1) {
        oldEndColumn = gEndColumn;
        BeginLineWidthChange();
    }
    (void)ReadBoxes();
    CommitWorkingMetrics();
    CommitWorkingPage();
    CommitWorkingFonts();
    ComputeZoomedLayoutMetrics();
    ComputeZoomedPageGeometry();
    ComputeZoomedFonts();
    ComputeZoomedLineWidths();
    if (LayoutChanged == 1) ApplyLineWidthChange(oldEndColumn);
    gLyricAutoAlign = 0;
    ScoreWindow& window = CurrentScoreWindow();
    window.UpdateCanvasOverlays();
    window.RebuildGlyphCache();
    ComputeLineHeights(0);
    window.SizePagePicture();
    gLyricAutoAlign = lyricAutoAlign;
    return true;
}

}  // namespace notarion
