#pragma once
// Installs the layout windows that the menus, the tab strip, the print preview and the
// new-score wizard open: the layout centre and the measure-number style form.

namespace notarion {

// Points ShowLayoutCentreModal and ShowMeasureNumberStyleModal at the Qt windows.
void InstallLayoutWindows();
// Puts the empty commands back.
void UninstallLayoutWindows();

}  // namespace notarion
