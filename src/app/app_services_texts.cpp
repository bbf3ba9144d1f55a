// Default hooks of the application shell, until the shell installs its own.
#include "app/app_services.h"


namespace notarion {

std::u16string gDefaultFontName;
std::u16string gDefaultChineseFontName;
std::u16string gAppTitle;

namespace {

void DefaultSetProductTexts() { gAppTitle = u"Notarion"; }

void DoNothing() {}
void IgnoreCaption(const std::u16string&) {}
void IgnoreFont(const std::u16string&, float) {}

}  // namespace

void (*LoadUiFonts)() = &LoadUiFontsDefault;
void (*SetProductTexts)() = &DefaultSetProductTexts;
void (*SetAppTitle)() = &DoNothing;
void (*Opennew_Click)() = &DoNothing;
void (*SetForm1Caption)(const std::u16string&) = &IgnoreCaption;
void (*SetForm1Text1Font)(const std::u16string&, float) = &IgnoreFont;

}  // namespace notarion
