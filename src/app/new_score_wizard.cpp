#include "app/new_score_wizard.h"

#include <algorithm>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/layout_windows.h"
#include "app/page_commands.h"
#include "app/tool_commands.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/layout_templates.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "input/popup_menu.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "layout/voice_count.h"
#include "model/barline_commands.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/untouched_rows.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "playback/voice_settings_dialog.h"
#include "render/glyph_cache.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

// "设定音色及节拍": the voice settings dialog opens at measure 0 for the score's voice count.
void OpenVoiceSettingsFromWizard() {
    PopupMenuRef().PopupMeasure = 0;
    if (SetVoiceCountFromDialog(gVoiceCount)) OpenVoiceSettings(0);
}
void NoWizardWindow() {}

// Settings #2200 onwards: the bracket group of voices 0 to 20.
constexpr int kGroupedVoices = 21;
// Clef codes the presets write on the line heads of their lower staves.
constexpr int32_t kBassClef = 2;
constexpr int32_t kPercussionClef = 3;
constexpr int32_t kDrumProgram = 35;
constexpr int32_t kDrumVoice = 3;

void SetVoiceGroups(int first, int32_t value) {
    for (int v = first; v < kGroupedVoices; ++v)
        gSettingsFloats[kSettingVoiceGroupFirst + v] = static_cast<float>(value);
}

// n voices: the voice count, the line heads and the score grown to n voices. The conversion
// carries the bracket groups with their voices, so the presets set the groups after it.
void MakeVoices(int32_t n) {
    gVoiceCount = n;
    ResetVoiceLineHeads(0);
    ConvertVoiceCount(1, n, n);
}

int32_t LastLine() { return static_cast<int32_t>(gSettingsFloats[kSettingLastLine]); }

// The clef item of the line head of every staff line of one voice.
void PutClefOnVoiceLines(int32_t firstLine, int32_t clef) {
    for (int32_t line = firstLine; line <= LastLine(); line += std::max(gVoiceCount, 1)) {
        if (!CellInGrid(gFirstColumn, line) || !IsStaffVoiceRow(line)) continue;
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, clef);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental, 0);
    }
}

void Redraw() { CurrentScoreWindow().RedrawPage(0); }

// Over the default fonts just set, the roles of a template: its sizes and weights, and its faces.
// The program's template files name the free stand-ins of the program's own faces; where a
// default face is installed itself, the role keeps it rather than its stand-in, as a new score
// always had it.
void KeepTemplateFonts(const std::array<FontRole, kFontRoleCount + 1>& fonts) {
    for (int role = 1; role <= kFontRoleCount; ++role) {
        const std::u16string defaultFace = gSavedFonts[role].face;
        gSavedFonts[role] = fonts[static_cast<size_t>(role)];
        if (!defaultFace.empty() && FirstFreeStandIn(defaultFace) == gSavedFonts[role].face)
            gSavedFonts[role].face = defaultFace;
    }
}

struct CaptionRow {
    const char* control;
    std::u16string_view simplified;
    std::u16string_view traditional;
};

constexpr CaptionRow kCaptions[] = {
    {"form", u"Notarion向导", u"Notarion嚮導"},
    {"Option5_0", u"简谱滑动输入法", u"綜合輸入法"},
    {"Option5_1", u"简谱点击输入法", u"傳統輸入法"},
    {"Option2", u"宽屏风格-A4横排", u"寬屏式樣-A4橫排"},
    {"Option7", u"窄屏风格-传统竖排", u"窄屏式樣-傳統豎排"},
    {"Option1_7", u"线简对照谱", u"線簡對照譜"},
    {"Option1_6", u"简线对照谱", u"簡線對照譜"},
    {"Command4", u"选择纸张类型和排版要素", u"選擇紙張類型和排版要素"},
    {"Option6_13", u"简老版鼓谱", u"簡老版鼓譜"},
    {"Option6_12", u"简节奏", u"簡節奏"},
    {"Option6_11", u"简鼓谱", u"簡鼓譜"},
    {"Check1", u"默认", u"默認"},
    {"Check2", u"默认", u"默認"},
    {"Option6_1", u"简  谱", u"簡  譜"},
    {"Option6_5", u"五线谱", u"五線譜"},
    {"Option6_6", u"六线谱", u"六線譜"},
    {"Option6_51", u"五鼓谱", u"五鼓譜"},
    {"Combo2", u"线数量", u"線數量"},
    {"Command5", u"调性设定", u"調性設定"},
    {"Option1_5", u"三部-钢琴伴唱", u"三部-鋼琴伴唱"},
    {"Command1", u"设定音色及节拍", u"設定音色及節拍"},
    {"Option1_4", u"四部含打击乐", u"四部含打擊樂"},
    {"Text4", u"乐曲名:", u"樂曲名:"},
    {"Option1_3", u"领唱与合唱", u"領唱與合唱"},
    {"Option1_2", u"二声部乐曲", u"二聲部樂曲"},
    {"Option1_1", u"钢琴曲", u"鋼琴曲"},
    {"Option4", u"风格2", u"式樣2"},
    {"Option3", u"风格1", u"式樣1"},
    {"Text2", u"作词:", u"作詞:"},
    {"Text1", u"作曲:", u"作曲:"},
    {"Option1_0", u"单谱表", u"單譜表"},
    {"OKButton", u"确定", u"確定"},
    {"Label3", u"第 1 声部", u"第 1 聲部"},
    {"Label1", u"更多设定请详阅说明书", u"更多設定請詳閱說明書"},
    {"Combo1_0", u"不自动添加 (手动)", u"不自動添加 (手動)"},
    {"Combo1_1", u"一行三小节 (4 / 4)", u"一行三小節 (4 / 4)"},
    {"Combo1_2", u"一行四小节 (3 / 4)", u"一行四小節 (3 / 4)"},
    {"Combo1_3", u"一行六小节 (2 / 4)", u"一行六小節 (2 / 4)"},
    {"Combo1", u"小节线间隔(照旧)", u"小節線間隔(照舊)"},
    {"Command3_5", u"标准模板", u"標準模板"},
    {"Command3_2", u"平滑弧线", u"平滑弧線"},
    {"Command3_3", u"紧凑模板", u"緊湊模板"},
    {"Command3_0", u"老年模板", u"老年模板"},
    {"Command3_6", u"调入模板", u"調入模板"},
    {"Label23_1", u"模板选择", u"模板選擇"},
    // The preset without a caption of its own in the script table keeps one text.
    {"Option1_8", u"更多声部乐谱", u"更多聲部樂譜"},
};

}  // namespace

bool (*WizardApplyTemplate)(int32_t) = &LayoutCentreTemplate;
void (*WizardShowVoiceSettings)() = &OpenVoiceSettingsFromWizard;

void ResetNewScoreWizardHooks() {
    WizardApplyTemplate = &LayoutCentreTemplate;
    WizardShowVoiceSettings = &OpenVoiceSettingsFromWizard;
    ShowNewScoreWizardModal = &NoWizardWindow;
    ShowPageTextWindow = &NoWizardWindow;
    gWizardAwaitsVoiceSettings = 0;
}

// --- Score sizes ------------------------------------------------------------------------------

void 处理风格变化后的变量变动(double value) {
    if (value == 1.0) {
        gFontZoom = 1.0F;
        gSavedNoteSpacingY = 60;
    } else if (value == 0.8) {
        gFontZoom = 0.8F;
        gSavedNoteSpacingY = 33;
    } else if (value == 0.9) {
        gFontZoom = 0.85F;
        gSavedNoteSpacingY = 45;
    } else {
        return;
    }
    ComputeZoomedLayout();
    BuildGlyphCache();
    ComputeLineHeights(0);
}

void 设置风格1() {
    gScoreSizeChoice = 0;
    处理风格变化后的变量变动(1.0);
}
void 设置风格2() {
    gScoreSizeChoice = 1;
    处理风格变化后的变量变动(0.8);
}
void 设置风格3() {
    gScoreSizeChoice = 2;
    处理风格变化后的变量变动(0.9);
}

// --- The form ---------------------------------------------------------------------------------

void NewScoreWizardModel::多語言支持() {
    if (gLanguage != 0 && gLanguage != 1) return;
    for (const CaptionRow& row : kCaptions)
        captions[row.control] = std::u16string(gLanguage == 0 ? row.simplified : row.traditional);
}

void NewScoreWizardModel::Form_Load() {
    unloaded = false;
    Redraw();
    多語言支持();
    text4 = captions["Text4"];
    text2 = captions["Text2"];
    text1 = captions["Text1"];
    gLineUnit = 60;
    gFontZoom = 1.0F;
    SetVoiceGroups(0, 0);
    gVoiceCount = 1;
    hScroll1 = 1;
    hScroll1Max = 1;
    if (gStartNotation == 1 || gStartNotation == 5) {
        check1 = gStartNotation == 1;
        check2 = gStartNotation == 5;
        SelectOption6(gStartNotation);
        gVoiceInfo[0].notationType = gStartNotation;
    }
    SetAllVoiceTypes(gStartNotation);
    SetVoiceType(gStartNotation, 0);
    DefaultStaffClefCodes();
    Redraw();
}

void NewScoreWizardModel::SelectOption6(int32_t type) {
    if (option6 == type) return;
    option6 = type;
    Option6_Click(type);
}

void NewScoreWizardModel::Check1_MouseUp() {
    check2 = false;
    check1 = true;
    gStartNotation = 1;
    SetAllVoiceTypes(1);
}

void NewScoreWizardModel::Check2_MouseUp() {
    check1 = false;
    check2 = true;
    gStartNotation = 5;
    SetAllVoiceTypes(5);
}

void NewScoreWizardModel::HScroll1_Change(int32_t value) {
    hScroll1 = std::clamp(value, 1, std::max(hScroll1Max, 1));
    const int32_t voice = hScroll1 - 1;
    const int32_t type = voice < kVoiceInfoCount ? gVoiceInfo[voice].notationType : 0;
    if (std::find(kWizardNotationTypes.begin(), kWizardNotationTypes.end(), type) !=
        kWizardNotationTypes.end())
        SelectOption6(type);
    captions["Label3"] = gLabelOrdinalPrefix2 + u" " + FromUtf8(std::to_string(hScroll1)) + gLabelVoice;
}

void NewScoreWizardModel::Option6_Click(int32_t type) {
    option6 = type;
    const int32_t voice = hScroll1 - 1;
    SetVoiceType(type, voice);
    combo2Enabled = type == 5 || type == 6;
    ApplyWizardVoiceTypes(type, voice);
    DefaultStaffClefCodes();
}

void NewScoreWizardModel::Combo2_Click(int32_t index) {
    const int32_t voice = hScroll1 - 1;
    if (voice < 0 || voice >= kVoiceInfoCount) return;
    const int32_t type = gVoiceInfo[voice].notationType;
    if (type != 5 && type != 6) return;
    combo2Index = index;
    int32_t count = index < 0 ? 5 : index;
    if (count == 0) count = -1;
    gVoiceInfo[voice].staffLineCount = static_cast<int16_t>(count);
    Redraw();
}

void NewScoreWizardModel::Combo1_Click(int32_t index) {
    combo1Index = index;
    gBarsPerRowMode = index - 1;
}

void NewScoreWizardModel::Option5_Click(int32_t index) {
    option5 = index;
    gClickOnlyInput = index;
}

// The screen styles through the layout centre: A4 paper in the orientation of the style, the
// measure widths of the style, then the layout centre's apply.
void ApplyScreenStyle(bool wide) {
    if (!SeZiWindow.loaded) SeZiWindow.Form_Load();
    SeZiWindow.SetCombo1Text(u"A4");
    const int orientation = wide ? 1 : 0;
    // Selecting the button raises its click when it was not selected; the style runs the click
    // once more in any case.
    if (SeZiWindow.Option2 != orientation) SeZiWindow.Option2_Click(orientation);
    SeZiWindow.Option2_Click(orientation);
    SeZiWindow.LayoutChanged = 1;
    if (wide)
        SetCompactMeasureWidths();
    else
        SetMeasureWidthsFromRow();
    SeZiWindow.ApplyLayoutDialog();
}

void NewScoreWizardModel::Option2_Click() {
    ApplyScreenStyle(true);
    Redraw();
}
void NewScoreWizardModel::Option7_Click() {
    ApplyScreenStyle(false);
    Redraw();
}

void NewScoreWizardModel::Option3_Click() {
    scoreSize = 1;
    设置风格1();
    Redraw();
}
void NewScoreWizardModel::Option4_Click() {
    scoreSize = 2;
    设置风格2();
    Redraw();
}

void NewScoreWizardModel::Option1_Click(int32_t preset) {
    option1 = preset;
    gSettingsFloats[kSettingLastLine] = 9;
    gVoiceCount = 1;
    SetAllVoiceTypes(gStartNotation);
    ResetVoiceLineHeads(0);
    gLineLayouts[1].kind = 0;
    switch (preset) {
        case 0:
            MakeVoices(1);
            SetVoiceGroups(0, 0);
            gGroupBarlinesApart = 0;
            break;
        case 1:
            MakeVoices(2);
            SetVoiceGroups(0, 3);
            gGroupBarlinesApart = 1;
            if (IsStaffVoiceRow(0)) PutClefOnVoiceLines(1, kBassClef);
            break;
        case 2:
        case 3:
            MakeVoices(2);
            SetVoiceGroups(0, 2);
            gGroupBarlinesApart = 0;
            if (preset == 3) gLineLayouts[1].kind = 1;  // the chorus row of the first system hidden
            break;
        case 4: {
            MakeVoices(4);
            SetVoiceGroups(0, 2);
            gGroupBarlinesApart = 0;
            gVoicePercussion[kDrumVoice] = 1;
            gVoiceProgram[kDrumVoice] = kDrumProgram;
            MeasureState& first = MeasureStateAt(0);
            first.voiceDrumFlag[kDrumVoice] = 1;
            first.voiceProgram[kDrumVoice] = kDrumProgram;
            PutClefOnVoiceLines(kDrumVoice, kPercussionClef);
            for (int p = kDrumMapFirstPosition; p < kDrumMapFirstPosition + kDrumMapPositions; ++p)
                first.DrumMap(p, kDrumVoice) = DrumMapKey(kDrumVoice, p);
            RefreshVoiceInstrumentPanels();
            break;
        }
        case 5:
            // Every group, the first voice's included: chosen after the piano preset, the
            // singer's voice must not keep the piano bracket.
            MakeVoices(3);
            SetVoiceGroups(0, 3);
            gSettingsFloats[kSettingVoiceGroupFirst] = 0;
            gGroupBarlinesApart = 1;
            PutClefOnVoiceLines(2, kBassClef);
            break;
        case 6:
        case 7: {
            gVoiceCount = 2;
            gGroupBarlinesApart = 0;
            ConvertVoiceCount(1, 2, 2);
            SetVoiceGroups(0, 2);
            const int32_t staffVoice = preset == 6 ? 1 : 0;
            gVoiceInfo[staffVoice].notationType = 5;
            gVoiceInfo[staffVoice].staffLineCount = 5;
            gVoiceInfo[1 - staffVoice].notationType = 1;
            gVoiceInfo[1 - staffVoice].staffLineCount = 0;
            ResetVoiceLineHeads(staffVoice);
            break;
        }
        case 8:
            ShowMessage(gMsgAddVoicesHint);
            break;
        default:
            break;
    }
    hScroll1Max = gVoiceCount;
    if (hScroll1 > hScroll1Max) hScroll1 = hScroll1Max;
    ComputeLineHeights(0);
    Redraw();
}

void NewScoreWizardModel::Command1_Click() {
    gWizardAwaitsVoiceSettings = 1;
    WizardShowVoiceSettings();
}

void NewScoreWizardModel::Command3_Click(int32_t index) {
    const bool read = BuiltInTemplatePath(index).empty()
                          ? WizardApplyTemplate(index)  // "调入模板" asks for its file
                          : LoadTemplateByIndex(index);
    if (!read) return;
    templateFonts.emplace();
    std::copy(std::begin(gSavedFonts), std::end(gSavedFonts), templateFonts->begin());
}

void NewScoreWizardModel::Command4_Click() {
    SeZiWindow.显示前初始化();
    ShowLayoutCentreModal();
}

void NewScoreWizardModel::Command5_Click() { ShowMessage(gMsgKeyChangeHint); }

void NewScoreWizardModel::OKButton_Click() {
    gComposerText = text1;
    gLyricistText = text2;
    const std::u16string& label = gLabelScoreTitle;
    if (text4 != label) {
        if (text4.size() >= 4 && text4.compare(0, 4, label, 0, 4) == 0 && label.size() >= 4)
            gScoreTitle = text4.substr(4);
        else
            gScoreTitle = text4;
    } else {
        gScoreTitle = gMsgTitleNotSet;
        ShowMessage(gMsgSetTitleHint);
    }
    Form_QueryUnload();
    LoadUiFonts();
    // A template chosen here set the fonts the page behind the wizard showed with its layout:
    // the score keeps them, as it keeps the template's layout, instead of the defaults.
    if (templateFonts) KeepTemplateFonts(*templateFonts);
    ComputeZoomedFonts();
    // The glyphs are cached at the sizes the score is drawn with from now on, which the fonts
    // just set give, not at those of a template chosen before.
    BuildGlyphCache();
    AddBarlinesToEmptyRows();
    PutFinalBarlineOnSystem(LastLine() - gVoiceCount + 1);
    // The barlines are part of the new score, not an edit of it: a new score has nothing to
    // undo or redo.
    CreateUndoRings();
    gScoreModified = 0;
    // Unmodified, but not the empty score of the reset: the autosave file must hold it.
    CountScoreChange();
    XXSZ_Click();
    DefaultStaffClefCodes();
    Redraw();
    RememberNewScoreRows();
    // The new score as the wizard made it counts as unchanged until the user changes it.
    RememberScoreAsSavedWhenIdle();
}

void NewScoreWizardModel::Form_QueryUnload() {
    gWizardAwaitsVoiceSettings = 0;
    unloaded = true;
    // Every way out of the wizard (OK, Escape, its close button) comes here: the new score
    // starts with the input tool of its first voice, in the middle octave with quarter notes,
    // whatever the score before had chosen.
    SelectDefaultInputTool();
    // Closed by its window button the score keeps its rows as they stand; OK remembers them
    // again once it has written its barlines.
    RememberNewScoreRows();
}

}  // namespace notarion
