#pragma once
// Caption tables of the MIDI and playback dialogs: the MIDI input chooser frmDevCap, the MIDI
// import options 选择midi特性, the MIDI export texts Formbanquan, the instrument marks 音色标记,
// the articulation fine-tuning form6, the stereo pan Form3, and the voice settings OpenDlg with
// its two instrument lists and its notation menu.
#include <span>

#include "texts/captions.h"

namespace notarion {

std::span<const CaptionEntry> FrmDevCapCaptions();
std::span<const CaptionEntry> MidiImportOptionsCaptions();
std::span<const CaptionEntry> FormbanquanCaptions();
std::span<const CaptionEntry> InstrumentMarkDialogCaptions();
std::span<const CaptionEntry> Form6Captions();
std::span<const CaptionEntry> Form3Captions();
std::span<const CaptionEntry> OpenDlgCaptions();

}  // namespace notarion
