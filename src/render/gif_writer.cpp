/*
 * Turns a palette picture into the bytes of a GIF file and saves them. GifFileBytes checks the
 * picture and writes the signature, screen descriptor and colour table; WriteGifLzwData then adds
 * the image descriptor and the compressed pixels, and the trailer closes the file. The bytes are
 * gathered in one vector that the encoder appends to directly, and they reach the disk in a single
 * atomic write. The encoder takes 8-bit pixels, so a picture of lower depth ends as a partial
 * result.
 */
#include "render/gif_writer.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/atomic_file.h"

namespace notarion {

// All zeros until InitGifTables runs. The encoder shifts by multiplying with these values, so the
// table must be filled before a GifLzw is used.
std::array<uint32_t, 32> gGifPowersOfTwo{};
namespace {
bool gGifTablesReady = false;

// One more than the 4096 codes that fit in 12 bits: entry 4096 is still stored just before the
// dictionary is cleared, and is never written out as a code.
constexpr int kDictSize = 4097;
constexpr int kMaxCodeWidth = 12;

// GIF stores 16-bit numbers low byte first.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The LZW encoder's state: code packing into 255-byte sub-blocks and the dictionary.
class GifLzw {
public:
    explicit GifLzw(std::vector<uint8_t>& out) : out_(out) {}

    // Packs codes from the lowest bit up. Fewer than 8 bits are left over from the last call, so
    // with a code of 12 bits at most 19 are in use. From empty, code 256 at 9 bits sends out byte
    // 0 and leaves a single 1 bit; code 5 then makes 1 + 5 * 2 = 11 and sends out byte 11.
    void WriteCode(uint32_t code) {
        accumulator_ |= code * gGifPowersOfTwo[static_cast<size_t>(bitCount_)];
        bitCount_ += codeWidth_;
        while (bitCount_ >= 8) {
            // The count goes up before the store, which keeps block_[0] free for the length byte.
            block_[++blockBytes_] = static_cast<uint8_t>(accumulator_ & 0xFF);
            accumulator_ >>= 8;
            bitCount_ -= 8;
            if (blockBytes_ == 255) FlushBlock();
        }
    }

    void StartDictionary() {
        // The clear code must go out at the old width, since a decoder changes width only after
        // reading it.
        WriteCode(clearCode_);
        codeWidth_ = minCodeSize_ + 1;
        nextCode_ = endCode_ + 1;
        capacity_ = gGifPowersOfTwo[static_cast<size_t>(codeWidth_)];
        // Entry 4096 needs no clearing: the links that led to it are wiped here, so it cannot be
        // reached.
        for (int i = 0; i < 4096; ++i) {
            firstChild_[i] = 0;
            nextSibling_[i] = 0;
            appended_[i] = 0;
        }
    }

    // For 8 bits the clear code is 256, the end code 257, the first free entry 258 and the width
    // 9. Pending bits are not reset, so use a fresh object for each image.
    void Begin(int minCodeSize) {
        minCodeSize_ = minCodeSize;
        clearCode_ = gGifPowersOfTwo[static_cast<size_t>(minCodeSize)];
        endCode_ = clearCode_ + 1;
        codeWidth_ = minCodeSize + 1;
        StartDictionary();
    }

    // One more pixel value after the current prefix.
    void Add(uint8_t c) {
        // The dictionary is a tree: firstChild_ leads to the first extension of a prefix and
        // nextSibling_ to the others. 0 can end a chain because entries start at 258. Pixels 7 7 7
        // show the path: the first is the prefix, the second writes 7 and makes entry 258, the
        // third matches 258, and Finish writes 258.
        bool found = false;
        uint32_t code = firstChild_[prefix_];
        if (code == 0) {
            // Links to the entry that is filled in below, once the old prefix has been written.
            firstChild_[prefix_] = static_cast<uint16_t>(nextCode_);
        } else {
            for (;;) {
                if (appended_[code] == c) {
                    found = true;
                    break;
                }
                if (nextSibling_[code] == 0) {
                    nextSibling_[code] = static_cast<uint16_t>(nextCode_);
                    break;
                }
                code = nextSibling_[code];
            }
        }
        if (found) {
            prefix_ = code;
            return;
        }
        // Written before the new entry is counted, because that entry may widen the codes that
        // follow.
        WriteCode(prefix_);
        appended_[nextCode_] = c;
        ++nextCode_;
        // Entry 512 brings nextCode_ to 513, past 512, so codes grow to 10 bits and the limit to
        // 1024. At 12 bits there is no further width, and the dictionary starts again.
        if (nextCode_ > capacity_) {
            if (codeWidth_ < kMaxCodeWidth) {
                ++codeWidth_;
                capacity_ *= 2;
            } else {
                StartDictionary();
            }
        }
        // The value that broke the match opens the next prefix, so no pixel is lost, even after a
        // clear.
        prefix_ = c;
    }

    // Gives the first pixel, which has no prefix before it; call it before the first Add.
    void SetPrefix(uint32_t p) { prefix_ = p; }

    void Finish(bool hasPrefix) {
        if (hasPrefix) WriteCode(prefix_);
        WriteCode(endCode_);
        // The last bits go out as one byte padded with zeros. That byte can fill the block, hence
        // the flush here as well.
        if (bitCount_ > 0) {
            block_[++blockBytes_] = static_cast<uint8_t>(accumulator_ & 0xFF);
            accumulator_ = 0;
            bitCount_ = 0;
            if (blockBytes_ == 255) FlushBlock();
        }
        if (blockBytes_ > 0) FlushBlock();
        // A sub-block of length 0 ends the image data.
        out_.push_back(0);
    }

private:
    void FlushBlock() {
        block_[0] = static_cast<uint8_t>(blockBytes_);
        // Copies the length byte along with the data: 10 data bytes put 11 into the output.
        out_.insert(out_.end(), block_.begin(), block_.begin() + blockBytes_ + 1);
        blockBytes_ = 0;
    }

    std::vector<uint8_t>& out_;
    std::array<uint8_t, 256> block_{};
    int blockBytes_ = 0;
    uint32_t accumulator_ = 0;
    int bitCount_ = 0;
    int codeWidth_ = 9;
    int minCodeSize_ = 8;
    uint32_t clearCode_ = 256;
    uint32_t endCode_ = 257;
    uint32_t nextCode_ = 258;
    uint32_t capacity_ = 512;
    uint32_t prefix_ = 0;
    std::array<uint16_t, kDictSize> firstChild_{};
    std::array<uint16_t, kDictSize> nextSibling_{};
    std::array<uint8_t, kDictSize> appended_{};
};

}  // namespace

void InitGifTables() {
    if (gGifTablesReady) return;
    for (size_t i = 0; i < gGifPowersOfTwo.size(); ++i) gGifPowersOfTwo[i] = uint32_t{1} << i;
    gGifTablesReady = true;
}

// Every check comes before the first byte is appended, so a false return leaves out unchanged.
// image is a copy: its size is set from the header here, while its position and flags are the
// caller's.
bool WriteGifLzwData(const DibHeader* header, const std::array<uint8_t, 3>* colours,
                     size_t colourCount, const uint8_t* pixels, size_t pixelBytes,
                     std::vector<uint8_t>& out, GifImageDescriptor image,
                     const GifScreenDescriptor& /*screen*/) {
    InitGifTables();
    if (header == nullptr || pixels == nullptr || colours == nullptr) return false;
    if (header->size != 40) return false;
    // The row loop below expects rows stored bottom up, so a negative height is refused.
    if (header->width < 0 || header->height < 0) return false;
    if (header->bitCount != 8 || header->compression != 0) return false;
    // 0 colours used means the full 256 of an 8-bit bitmap.
    size_t needColours = header->clrUsed != 0 ? header->clrUsed : 256;
    if (colourCount < needColours) return false;
    const size_t stride = static_cast<size_t>(DibPicture::Stride(header->width, 8));
    const size_t height = static_cast<size_t>(header->height);
    if (pixelBytes < stride * height) return false;

    image.width = static_cast<uint16_t>(header->width);
    image.height = static_cast<uint16_t>(header->height);
    PutU16(out, image.left);
    PutU16(out, image.top);
    PutU16(out, image.width);
    PutU16(out, image.height);
    out.push_back(image.packed);
    out.push_back(8);  // LZW minimum code size: the bits per pixel

    // The encoder holds about 20 KB of tables, so it is kept off the stack.
    auto lzw = std::make_unique<GifLzw>(out);
    lzw->Begin(8);
    bool first = true;
    const size_t width = static_cast<size_t>(header->width);
    for (size_t r = 0; r < height; ++r) {
        // With a height of 3, r = 0 reads stored row 2. Only width bytes of each row are read,
        // leaving out the padding up to stride.
        const uint8_t* row = pixels + (height - 1 - r) * stride;  // top row is stored last
        for (size_t x = 0; x < width; ++x) {
            if (first) {
                lzw->SetPrefix(row[x]);
                first = false;
            } else {
                lzw->Add(row[x]);
            }
        }
    }
    lzw->Finish(!first);  // an empty picture has no prefix to write
    return true;
}

// out is emptied first and refusals come before anything is added, so Refused leaves it empty.
GifBytesResult GifFileBytes(const DibPicture& picture, std::vector<uint8_t>& out) {
    out.clear();
    if (picture.pictureType != 1) return GifBytesResult::Refused;
    if (picture.width <= 0 || picture.height <= 0 || picture.planes == 0) return GifBytesResult::Refused;
    // The bitmap is read as a device-independent bitmap of at most 8 bits per pixel; we have
    // no colour reduction, so deeper bitmaps are refused before anything is written.
    if (picture.bitsPerPixel > 8 || picture.bitsPerPixel == 0) return GifBytesResult::Refused;

    DibHeader header;
    header.width = picture.width;
    header.height = picture.height;
    header.planes = picture.planes;
    header.bitCount = picture.bitsPerPixel;
    const int32_t stride = DibPicture::Stride(picture.width, picture.bitsPerPixel);
    header.sizeImage = static_cast<uint32_t>(stride) * static_cast<uint32_t>(picture.height);
    if (picture.bits.size() < header.sizeImage) return GifBytesResult::Refused;  // no rows could be read

    const size_t tableSize = size_t{1} << picture.bitsPerPixel;
    std::vector<std::array<uint8_t, 3>> table(tableSize, std::array<uint8_t, 3>{0, 0, 0});
    // Colours the picture does not supply stay black, and any beyond the table are dropped: the
    // file needs exactly as many as the packed byte announces.
    for (size_t i = 0; i < tableSize && i < picture.colours.size(); ++i) table[i] = picture.colours[i];

    out.reserve(header.sizeImage / 2 + 1024);
    const char* sig = "GIF87a";
    out.insert(out.end(), sig, sig + 6);
    GifScreenDescriptor screen;
    screen.width = static_cast<uint16_t>(picture.width);
    screen.height = static_cast<uint16_t>(picture.height);
    // 17 is 0x11, so it puts depth - 1 into both the colour resolution and the table size fields,
    // and 0x80 marks a global colour table. 8 bits give 0x80 + 0x77 = 0xF7.
    screen.packed = static_cast<uint8_t>(0x80 + 17 * (picture.bitsPerPixel - 1));
    PutU16(out, screen.width);
    PutU16(out, screen.height);
    out.push_back(screen.packed);
    out.push_back(screen.background);
    out.push_back(screen.aspect);
    for (const auto& c : table) out.insert(out.end(), c.begin(), c.end());
    out.push_back(',');

    const bool ok = WriteGifLzwData(&header, table.data(), table.size(), picture.bits.data(),
                                    picture.bits.size(), out, GifImageDescriptor{}, screen);
    // The header, colour table and separator stay in out, without a trailer.
    if (!ok) return GifBytesResult::Partial;
    out.push_back(';');
    return GifBytesResult::Whole;
}

bool SavePictureAsGif(const DibPicture& picture, const std::filesystem::path& path) {
    std::vector<uint8_t> out;
    const GifBytesResult made = GifFileBytes(picture, out);
    if (made == GifBytesResult::Refused) return false;
    // A temporary file made anew and renamed over the name: nothing lying at the name of the
    // temporary file is opened, and a pipe or device at the name itself is refused.
    const bool saved = WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
    // A partial result has been written to the path by now but is still reported as false; only a
    // whole file that was saved gives true.
    return made == GifBytesResult::Whole && saved;
}

}  // namespace notarion
