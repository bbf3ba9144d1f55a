#pragma once
// Page pictures as GIF87a files, with an LZW encoder of our own.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace notarion {

// A bitmap as the system hands it to the writer: a device-independent bitmap with rows stored
// bottom-up, each row padded to a multiple of 4 bytes, and a colour table of RGB entries.
struct DibPicture {
    int32_t pictureType = 1;  // 1 = bitmap; anything else is not a picture the writer accepts
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 8;
    std::vector<std::array<uint8_t, 3>> colours;  // red, green, blue per entry
    std::vector<uint8_t> bits;                    // stride x height bytes, bottom row first

    static int32_t Stride(int32_t width, int bitsPerPixel) {
        return ((bitsPerPixel * width + 31) & ~31) / 8;
    }
};

// The 40-byte header of a device-independent bitmap.
struct DibHeader {
    int32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

struct GifScreenDescriptor {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t packed = 0;
    uint8_t background = 0;
    uint8_t aspect = 0;
};

struct GifImageDescriptor {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t packed = 0;
};

// The bytes of the picture as a GIF87a file. Refused: a picture the writer does not take
// (nothing made); Partial: the encoder refused the bitmap after the file's head, which `out`
// holds up to the image separator; Whole: the whole file.
enum class GifBytesResult { Refused, Partial, Whole };
GifBytesResult GifFileBytes(const DibPicture& picture, std::vector<uint8_t>& out);
// Writes the picture as a GIF87a file through a temporary file renamed over `path` (see
// platform/atomic_file.h); true when the whole file was written. A refused picture writes no
// file; one the encoder refuses after the head leaves the head in the file.
bool SavePictureAsGif(const DibPicture& picture, const std::filesystem::path& path);

// Image descriptor, LZW code size, data sub-blocks and block terminator, appended to `out`.
// Refuses (returns false, writes nothing) anything but an uncompressed 8-bit bitmap.
// `colours` holds the colour table (256 entries, or header->clrUsed when that is given);
// `pixels` the stored rows (header->sizeImage bytes).
bool WriteGifLzwData(const DibHeader* header, const std::array<uint8_t, 3>* colours,
                     size_t colourCount, const uint8_t* pixels, size_t pixelBytes,
                     std::vector<uint8_t>& out, GifImageDescriptor image,
                     const GifScreenDescriptor& screen);

// Fills the table of powers of two once.
void InitGifTables();
extern std::array<uint32_t, 32> gGifPowersOfTwo;  // entry i = 2^i

}  // namespace notarion
