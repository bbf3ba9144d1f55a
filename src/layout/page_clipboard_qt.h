#pragma once
// Copying the page picture to the clipboard.
#include <cstdint>

class QImage;
class QWidget;

namespace notarion {

// Puts a copy of the picture on the clipboard as an image; returns 0. A null picture copies
// nothing and leaves the clipboard as it was.
int32_t CopyPictureToClipboard(const QImage& picture);
// The same for what a picture box shows, at its size in pixels.
int32_t CopyPictureToClipboard(QWidget& pictureBox);

}  // namespace notarion
