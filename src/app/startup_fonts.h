#pragma once
// The fonts of the program at start-up: the music and interface faces, the eleven font roles of
// the layout and the two font tests.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/ui_fonts.h"

namespace notarion {

// Registers a font file for this program only (never system-wide); set by the application.
// Returns false when the file could not be registered.
using AppFontRegistrar = std::function<bool(const std::filesystem::path&)>;
void SetAppFontRegistrar(AppFontRegistrar registrar);

// For each music face that is not installed, registers its file for the program when one is
// shipped; the free music font (Bravura) stands in for the music faces.
void LoadMissingFontFiles();

// The checks of installed faces (IsFontInstalled, InstalledFaceOr) are in texts/ui_fonts.h.

}  // namespace notarion
