#pragma once
// Facts about the screen the program runs on.
namespace notarion {

// The screen's horizontal twips per pixel, rounded to a whole number (15 at 96 dpi). Start-up
// sets it from the screen; it survives a new score.
extern float gScreenTwipsPerPixel;

}  // namespace notarion
