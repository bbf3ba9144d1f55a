/*
 * Sets the starting screen scale of 15 twips per pixel, which is 96 pixels per inch.
 */
#include "app/app_services.h"

namespace notarion {

float gScreenTwipsPerPixel = 15.0f;

}  // namespace notarion
