#pragma once
// Caption tables of the page set-up windows: the layout centre `SeZiWindow` and the line
// properties dialog `行设置Dialog`, each in both scripts.
#include <span>

#include "texts/captions.h"

namespace notarion {

// The layout centre. The last two entries (Text5, Label28) follow the part of the table that
// the simplified texts write with gLanguageTextsBusy at -1 (SeZiWindowBusyEntries of them).
std::span<const CaptionEntry> SeZiWindowCaptions();
inline constexpr size_t kSeZiWindowBusyEntries = 92;

// The line properties dialog.
std::span<const CaptionEntry> LineDialogCaptions();

}  // namespace notarion
