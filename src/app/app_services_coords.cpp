#include "app/app_services.h"

namespace notarion {

// Start-up sets these from the screen; the values are those of every ordinary screen
// (15 twips per pixel).
float gPixelsIn75Twips = 5.0f;
float gHeadExtraWidth = 345.0f;
int32_t gClickOnlyInput = 0;

}  // namespace notarion
