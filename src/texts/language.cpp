#include "texts/language.h"

#include <string>

#include "app/app_services.h"
#include "layout/layout_services.h"
#include "render/render_services.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

// The program runs in traditional characters from the first instruction on.
int32_t gLanguage = 1;
int32_t gLanguageTextsBusy = 0;

namespace {
void NoForm1Captions() {}

// Steps 4 to 9 of both switches.
void FinishLanguageSwitch() {
    SetProductTexts();
    ApplyGlobalTexts();
    ApplyForm1Texts();
    SetForm1Caption(gAppTitle);
    Opennew_Click();
    int32_t a = 0, b = 0, c = 0, d = 0;
    RedrawPage(a, b, c, d);
}
}  // namespace

void (*SetForm1TextsSimplified)() = &NoForm1Captions;
void (*SetForm1TextsTraditional)() = &NoForm1Captions;

void ApplyGlobalTexts() {
    if (gLanguage != 0) {
        SetGlobalTextsTraditional();
    } else {
        SetGlobalTextsSimplified();
    }
    SetAppTitle();
}

void ApplyForm1Texts() {
    if (gLanguage != 0) {
        SetForm1TextsTraditional();
    } else {
        SetForm1TextsSimplified();
    }
    const std::u16string face = gLanguage == 1 ? gDefaultFontName : SubstituteFontFace(u"宋體");
    SetForm1Text1Font(face, 9.0f);
}

void ftzw_Click() {
    gLanguage = 1;
    LoadUiFonts();
    ComputeZoomedFonts();
    FinishLanguageSwitch();
}

void jtzw_Click() {
    gLanguage = 0;
    FinishLanguageSwitch();
}

void ReplaceDefaultScoreFonts() {
    if (gLanguage != 1) return;
    auto replace = [](FontRole& role, std::u16string_view alsoReplaced) {
        if (role.face == u"宋体" || (!alsoReplaced.empty() && role.face == alsoReplaced)) role.face = gDefaultFontName;
    };
    replace(gSavedTitleFont, u"宋體");
    replace(gSavedLyricFont, u"宋體");
    replace(gSavedJianpuNoteFont, u"黑體");
    replace(gSavedPageNumberFont, {});
    replace(gSavedKeyTempoFont, {});
    replace(gSavedMeasureNumberFont, {});
    replace(gSavedAuthorFont, {});
    replace(gSavedGraceNoteFont, {});
}

void UseUiFontForScoreTexts() {
    if (gLanguage != 1) return;
    gSavedTitleFont.face = gDefaultFontName;
    gSavedLyricFont.face = gDefaultFontName;
    gSavedJianpuNoteFont.face = gDefaultChineseFontName;
    gSavedPageNumberFont.face = gDefaultFontName;
    gSavedKeyTempoFont.face = gDefaultFontName;
    gSavedMeasureNumberFont.face = gDefaultFontName;
    gSavedAuthorFont.face = gDefaultFontName;
    gSavedGraceNoteFont.face = gDefaultFontName;
}

}  // namespace notarion
