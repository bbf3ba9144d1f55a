#pragma once
// Globals and procedures of the application shell that the score model and the page layout
// read or call. The main window stores here the values of its controls that other subsystems
// set; the window applies them when it lays itself out.
#include <cstdint>
#include <string>

namespace notarion {

// Position and size of a control of the main window, in twips.
struct ControlBox {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

inline constexpr int32_t kWindowStateNormal = 0;

// The main window `Form1`: its own size and state, the page picture `Pic0`, the page shadow
// label `立体` and the three toolbars `Toolbar1`(0..2).
struct MainWindowState {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t WindowState = kWindowStateNormal;
    ControlBox Pic0;
    ControlBox 立体;
    ControlBox Toolbar1[3];
};
extern MainWindowState Form1;

// Default text face (see LoadUiFonts) and the face that replaces a missing Chinese face.
extern std::u16string gDefaultFontName;
extern std::u16string gDefaultChineseFontName;

// Row-band offsets of the main window: gZoomedFirstRowTop + k * gZoomedLineHeight, k = 0 to 3.
extern int32_t gRowBandOffsets[4];

void SetRowBandOffsets();
// Places the row handle buttons and row text boxes beside the lines of the current page.
void PlaceRowControls();
// Places the marker lines at the left of each shown line of the current page.
void PlaceRowMarkerLines();

// Default faces by interface language, and the committed font roles' defaults.
void LoadUiFonts();
// The 32 committed line widths to their defaults (entry 20 unchanged).
void ResetLayoutStyleFlags();
// The thirteen fine-tune factors to 1.0.
void ResetFineTuneFactors();

}  // namespace notarion
