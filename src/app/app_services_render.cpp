/*
 * Gives the shared default font name its starting value, 宋体.
 */
#include "app/app_services.h"

namespace notarion {

std::u16string gDefaultFontName = u"宋体";

}  // namespace notarion
