#pragma once
// Installs the layout windows that the menus, the tab strip, the print preview and the
// new-score wizard open: the layout centre and the measure-number style form; and the style
// window that the row-properties dialog's "自动配器" opens.

namespace notarion {

// Points ShowLayoutCentreModal, ShowMeasureNumberStyleModal and ShowPercussionStyleWindow at
// the Qt windows.
void InstallLayoutWindows();
// Puts the empty commands back.
void UninstallLayoutWindows();

}  // namespace notarion
