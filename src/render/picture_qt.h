#pragma once
// Pictures of the drawing targets as the GIF writer reads them.
#include <QImage>

#include "render/gif_writer.h"

namespace notarion {

// The image as a device-independent bitmap: an indexed 8-bit image keeps its colour table;
// any other image keeps its depth (and the GIF writer refuses it).
DibPicture DibFromImage(const QImage& image);

}  // namespace notarion
