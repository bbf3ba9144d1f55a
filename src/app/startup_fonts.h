#pragma once
// The fonts of the program at start-up: the music and interface faces, the eleven font roles of
// the layout and the two font tests.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// Registers a font file for this program only (never system-wide); set by the application.
// Returns false when the file could not be registered.
using AppFontRegistrar = std::function<bool(const std::filesystem::path&)>;
void SetAppFontRegistrar(AppFontRegistrar registrar);

// For each music face that is not installed, registers its file for the program when one is
// shipped; the free music font (Bravura) stands in for the music faces.
void LoadMissingFontFiles();

// `name` when a screen font of exactly that name is installed, else "SimSun".
std::u16string PickInstalledFont(std::u16string_view name);
// True when a screen font of exactly that name (letter case included) is installed.
bool IsFontInstalled(std::u16string_view name);
// The face a role should use: the face itself when installed, else the free face that stands
// in for it (the Noto CJK faces for the Chinese system faces, Bravura for the music faces), else
// the face unchanged.
std::u16string InstalledFaceOr(std::u16string_view face);

// The faces of the free fonts that stand in for the program's faces.
inline constexpr char16_t kFreeDigitFace[] = u"Noto Sans CJK SC";
inline constexpr char16_t kFreeMusicFace[] = u"Bravura";

}  // namespace notarion
