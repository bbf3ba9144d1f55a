/*
 * Switches the interface between the two Chinese scripts. Each command sets gLanguage first,
 * because the caption and font choices that follow read it, and then runs the shared closing
 * steps, which also call the new-score command and redraw the page.
 */
#include "app/language_switch.h"

#include <string>

#include "app/main_window.h"
#include "render/page_redraw_entry.h"
#include "layout/layout_params.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {
void NoForm1Captions() {}

// Steps 4 to 9 of both switches.
void FinishLanguageSwitch() {
    // Comes before the caption step, which shows the gAppTitle set here.
    SetProductTexts();
    ApplyGlobalTexts();
    ApplyForm1Texts();
    SetForm1Caption(gAppTitle);
    Opennew_Click();
    RedrawPageAt(0);
}
}  // namespace

// The empty defaults let a switch run before the window has installed its own functions.
void (*SetForm1TextsSimplified)() = &NoForm1Captions;
void (*FollowScriptInQtTexts)() = &NoForm1Captions;
void (*SetForm1TextsTraditional)() = &NoForm1Captions;

void ApplyForm1Texts() {
    if (gLanguage != 0) {
        SetForm1TextsTraditional();
    } else {
        SetForm1TextsSimplified();
    }
    const std::u16string face = gLanguage == 1 ? gDefaultFontName : SubstituteFontFace(u"宋體");
    SetForm1Text1Font(face, 9.0f);
    FollowScriptInQtTexts();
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

}  // namespace notarion
