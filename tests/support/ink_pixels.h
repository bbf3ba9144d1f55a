#pragma once
// The ink of a picture of a page: how many of its pixels are dark.
#include <QImage>

namespace notarion {

// Pixels darker than mid grey.
inline int InkPixels(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++ink;
    return ink;
}

}  // namespace notarion
