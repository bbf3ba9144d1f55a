/*
 * Copies a QImage, colour table and pixel rows, into the bottom-up bitmap that the GIF writer
 * reads.
 */
#include "render/picture_qt.h"

#include <cstring>

namespace notarion {

DibPicture DibFromImage(const QImage& image) {
    DibPicture dib;
    dib.width = image.width();
    dib.height = image.height();
    dib.bitsPerPixel = static_cast<uint16_t>(image.depth());
    if (image.format() == QImage::Format_Indexed8) {
        for (QRgb c : image.colorTable()) {
            dib.colours.push_back({static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                   static_cast<uint8_t>(qBlue(c))});
        }
    }
    const int32_t stride = DibPicture::Stride(dib.width, dib.bitsPerPixel);
    // Rows start a stride apart, and whatever a stride has beyond rowBytes keeps the 0 filled in
    // here.
    dib.bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(dib.height), 0);
    const size_t rowBytes = static_cast<size_t>(dib.width) * image.depth() / 8;
    // With a height of 3, image row 0 goes to stored row 2 and row 2 to stored row 0.
    for (int r = 0; r < dib.height; ++r) {
        // Stored bottom-up: the image's top row is the last stored row.
        std::memcpy(dib.bits.data() + static_cast<size_t>(dib.height - 1 - r) * stride,
                    image.constScanLine(r), rowBytes);
    }
    return dib;
}

}  // namespace notarion
