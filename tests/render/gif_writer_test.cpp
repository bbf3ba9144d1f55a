/*
 * Checks the GIF writer from both ends: one tiny picture is compared byte for byte, larger ones
 * are decoded again with Qt and compared by colour, and pictures the writer can't encode must make
 * it return false. The pictures come from Grey8 or from a QImage turned into a DibPicture, go
 * through SavePictureAsGif into a file in the test directory, and are read back from there. Each
 * test uses file names of its own, so none reads what another has written.
 */
#include "render/gif_writer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>
#include <random>

#include "render/picture_qt.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

fs::path TempFile(const std::string& name) {
    return fs::path(NOTARION_BINARY_TEST_DIR) / name;
}

// Binary mode keeps the bytes as they are on every platform; a file that can't be opened gives an
// empty vector.
std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Builds an 8-bit picture with pixels of index 0. Red rises while green falls and blue stays 7, so
// no two entries are equal and swapped colour channels would show. Rows have the padded length
// from Stride, not the plain width.
DibPicture Grey8(int w, int h) {
    DibPicture pic;
    pic.width = w;
    pic.height = h;
    for (int i = 0; i < 256; ++i) {
        pic.colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    }
    pic.bits.assign(static_cast<size_t>(DibPicture::Stride(w, 8)) * h, 0);
    return pic;
}

TEST(GifWriterTest, OnePixelPictureHasExactBytes) {
    DibPicture pic = Grey8(1, 1);
    pic.bits[0] = 5;
    const fs::path path = TempFile("one.gif");
    ASSERT_TRUE(SavePictureAsGif(pic, path));
    const std::vector<uint8_t> bytes = ReadAll(path);

    std::vector<uint8_t> expect = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF7, 0, 0};
    for (int i = 0; i < 256; ++i) {
        expect.push_back(static_cast<uint8_t>(i));
        expect.push_back(static_cast<uint8_t>(255 - i));
        expect.push_back(7);
    }
    // Image separator, position 0,0, size 1 by 1 with the low byte first, no flags, then the LZW
    // starting size of 8 bits.
    expect.insert(expect.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 8});
    // Clear 256, pixel 5, end 257, nine bits each, least significant bit first.
    const uint32_t bits = 256u | (5u << 9) | (257u << 18);
    // The three codes fill 27 bits and so take four bytes: the value is 0x04040B00, written as 00
    // 0B 04 04. The 4 in front is the sub-block length, the 0 ends the data and the semicolon ends
    // the file.
    expect.insert(expect.end(), {4, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                 static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24),
                                 0, ';'});
    EXPECT_EQ(bytes, expect);
}

TEST(GifWriterTest, NoiseReachesTwelveBitCodesAndDecodesToTheSamePixels) {
    // Enough random pixels to fill the dictionary (4096 codes) several times over.
    const int w = 301, h = 200;  // odd width: rows carry fill bytes
    DibPicture pic = Grey8(w, h);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    QImage original(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (const auto& c : pic.colours) table.push_back(qRgb(c[0], c[1], c[2]));
    original.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = static_cast<uint8_t>(rng() & 0xFF);
            original.setPixel(x, y, v);
        }
    }
    pic = DibFromImage(original);
    ASSERT_EQ(pic.bitsPerPixel, 8);
    const fs::path path = TempFile("noise.gif");
    ASSERT_TRUE(SavePictureAsGif(pic, path));

    // The data runs in full sub-blocks of 255 bytes, and a clear code was written at 12 bits:
    // decoding with an independent reader shows the dictionary resets were placed right.
    const std::vector<uint8_t> bytes = ReadAll(path);
    // Signature, screen descriptor, 256 colours of 3 bytes, separator, image descriptor and
    // starting code size come to 792, the index of the first sub-block's length byte.
    const size_t data = 6 + 7 + 768 + 1 + 9 + 1;
    ASSERT_GT(bytes.size(), data + 256);
    EXPECT_EQ(bytes[data], 255);
    EXPECT_EQ(bytes.back(), ';');

    QImageReader reader(QString::fromStdString(path.string()), "gif");
    QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(decoded.size(), original.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Compares colours, not indexes, so the reader may keep its own table; ASSERT stops at
            // the first wrong pixel of 60200.
            ASSERT_EQ(decoded.pixelColor(x, y).rgb(), original.pixelColor(x, y).rgb())
                << "at " << x << "," << y;
        }
    }
}

TEST(GifWriterTest, OneColourPictureIsShortAndReadable) {
    DibPicture pic = Grey8(200, 100);
    std::fill(pic.bits.begin(), pic.bits.end(), 3);
    const fs::path path = TempFile("flat.gif");
    ASSERT_TRUE(SavePictureAsGif(pic, path));
    // With equal pixels each LZW string can be one longer than the last, so about 200 codes of 9
    // bits cover 20000 pixels, some 230 bytes; 600 leaves room.
    EXPECT_LT(fs::file_size(path), 6 + 7 + 768 + 10 + 600u);
    QImage decoded(QString::fromStdString(path.string()), "gif");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.pixelColor(199, 99).rgb(), qRgb(3, 252, 7));
}

TEST(GifWriterTest, RefusesWhatIsNotAnEightBitBitmap) {
    // A 4-bit bitmap: header, screen descriptor and colour table are written, then the encoder
    // refuses, and the file ends after the image separator.
    DibPicture four = Grey8(10, 10);
    four.bitsPerPixel = 4;
    four.bits.assign(static_cast<size_t>(DibPicture::Stride(10, 4)) * 10, 0);
    const fs::path path = TempFile("four.gif");
    EXPECT_FALSE(SavePictureAsGif(four, path));
    // The table has 16 entries, as the bit depth asks, though the picture carries 256 colours. The
    // partly written file stays on disk after the failure.
    EXPECT_EQ(fs::file_size(path), 6u + 7u + 16u * 3u + 1u);

    QImage rgb(8, 8, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    EXPECT_FALSE(SavePictureAsGif(DibFromImage(rgb), TempFile("rgb.gif")));

    DibPicture notBitmap = Grey8(2, 2);
    notBitmap.pictureType = 3;
    EXPECT_FALSE(SavePictureAsGif(notBitmap, TempFile("icon.gif")));

    // The encoder on its own refuses a header that is not an 8-bit uncompressed bitmap.
    DibHeader header;
    header.width = 1;
    header.height = 1;
    header.bitCount = 8;
    // Size and depth are valid here, so the compression field alone causes the refusal, and it
    // must come before any output.
    header.compression = 1;
    std::vector<std::array<uint8_t, 3>> colours(256);
    uint8_t pixels[4] = {};
    std::vector<uint8_t> out;
    EXPECT_FALSE(WriteGifLzwData(&header, colours.data(), colours.size(), pixels, 4, out, {}, {}));
    EXPECT_TRUE(out.empty());
}

TEST(GifWriterTest, MissingFolderGivesFalseAndNoFile) {
    const fs::path path = TempFile("no-such-folder/x.gif");
    EXPECT_FALSE(SavePictureAsGif(Grey8(1, 1), path));
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace notarion
