/*
 * Encodes 16-bit capture data to WAV or bare files in a temporary directory and checks the bytes,
 * the result codes and the file sizes. The usual order is to choose a format, then
 * Encoder_EncoderInit, Encoder_Encode in pieces and Encoder_EncoderClose; format and header
 * settings are refused while a file is open. Expected works out the converted samples
 * independently, and Python and SoX read the files back as outside judges. Further tests cover a
 * missing close, a full file and writes that the system refuses.
 */
#include <gtest/gtest.h>
#include <unistd.h>


#include <cmath>
#include <filesystem>

#include "recorder/encoder.h"
#include "signals.h"
#include "support/file_size_limit.h"
#include "wav_readers.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::Sine;

// Gives each test an empty directory and removes it afterwards. The process id in the name keeps
// test processes running side by side out of each other's files. Encoders are local to the test
// bodies, so they are destroyed before TearDown deletes the directory.
class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("notarion_encoder_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Path(const std::string& name) const { return dir_ / name; }
    fs::path dir_;
};

// Reads a little-endian number; at + 3 must lie inside the vector. The top byte is widened before
// the shift because a byte of 128 or more moved up by 24 bits does not fit a signed int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST_F(EncoderTest, AnEmptyRecordingIsA46ByteFile) {
    录音编码类 enc;
    EXPECT_EQ(enc.FormatTag(), u"PCM");
    EXPECT_EQ(enc.FormatID(), u"44.1 kHz 16 Bit Stereo");
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("empty.wav")), kEncodeOk);
    // The header is there from the start.
    EXPECT_EQ(fs::file_size(Path("empty.wav")), 46u);
    ASSERT_EQ(enc.Encoder_EncoderClose(), kEncodeOk);
    const auto b = ReadBytes(Path("empty.wav"));
    ASSERT_EQ(b.size(), 46u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8-byte start: 46 - 8 = 38. The 46 bytes are 12 for RIFF and
    // WAVE, 8 + 18 for the format chunk and 8 for the head of the data chunk.
    EXPECT_EQ(Le32(b, 4), 38u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 18u);
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "data");
    EXPECT_EQ(Le32(b, 42), 0u);
}

TEST_F(EncoderTest, ResultCodesOfMisuse) {
    录音编码类 enc;
    EXPECT_EQ(enc.Encoder_EncoderClose(), kEncodeNoFile);
    // Metrics give -1 while no file is open. Once one is, index 0 is the bytes per frame (2
    // channels * 2 bytes = 4), index 1 the bytes per second (44100 * 4 = 176400), and index 2
    // gives 0.
    EXPECT_EQ(enc.Encoder_EncoderMetrics(0), -1);
    EXPECT_EQ(enc.Encoder_EncoderMetrics(1), -1);
    EXPECT_EQ(enc.Encoder_EncoderInit(0, 2, Path("a.wav")), kEncodeNoStream);
    EXPECT_EQ(enc.Encoder_EncoderInit(44100, 0, Path("a.wav")), kEncodeNoStream);
    // The default output format is 44100 Hz: another capture rate cannot reach it.
    EXPECT_EQ(enc.Encoder_EncoderInit(22050, 2, Path("a.wav")), kEncodeNoStream);
    EXPECT_EQ(enc.Encoder_EncoderInit(44100, 2, (dir_ / "missing" / "a.wav").string()), kEncodeNoFile);
    EXPECT_FALSE(enc.IsOpen());
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("a.wav")), kEncodeOk);
    EXPECT_EQ(enc.Encoder_EncoderMetrics(0), 4);
    EXPECT_EQ(enc.Encoder_EncoderMetrics(1), 176400);
    EXPECT_EQ(enc.Encoder_EncoderMetrics(2), 0);
    // One frame of 4 bytes more than a second of audio, which a single call refuses.
    std::vector<uint8_t> tooMuch(176404);
    int32_t used = -1;
    EXPECT_EQ(enc.Encoder_Encode(tooMuch.data(), static_cast<int32_t>(tooMuch.size()), used), kEncodeTooMuch);
    EXPECT_EQ(enc.SetWriteHeader(false), kEncoderRunningError);
    EXPECT_TRUE(enc.WriteHeader());
    // The header describes the format in use: no change while the file is open.
    EXPECT_FALSE(enc.SetPCMFormat(8000, 1, {}, {}));
    EXPECT_EQ(enc.FormatID(), u"44.1 kHz 16 Bit Stereo");
    // A second init finishes the first file.
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("b.wav")), kEncodeOk);
    EXPECT_EQ(fs::file_size(Path("a.wav")), 46u);
    EXPECT_EQ(enc.Encoder_EncoderClose(), kEncodeOk);
}

TEST_F(EncoderTest, SetPcmFormatDescribesItself) {
    录音编码类 enc;
    ASSERT_TRUE(enc.SetPCMFormat(22050, 1, {}, {}));
    // The self-made text holds the rate in whole kilohertz, 22050 / 1000 = 22, unlike the
    // chooser's 22.05; empty text arguments ask for it.
    EXPECT_EQ(enc.FormatID(), u"22 16 Bit mono");
    EXPECT_EQ(enc.FormatTag(), u"PCM");
    ASSERT_TRUE(enc.SetPCMFormat(8000, 2, u"mine", u"tag"));
    EXPECT_EQ(enc.FormatID(), u"mine");
    EXPECT_EQ(enc.FormatTag(), u"tag");
    // Ten bytes are too few for the fields of a PCM format description, so they are refused.
    EXPECT_FALSE(enc.SetFormat(std::vector<uint8_t>(10), u"short", u"x"));
}

TEST_F(EncoderTest, TheChooserListsThePcmConversionsAndCancelKeepsTheFormat) {
    ScopedFormatChooser scoped;
    录音编码类 enc;
    // The chooser has no answer queued yet, which counts as a cancel. The answer 1 pushed further
    // down picks the second entry of the list, counted from 0.
    EXPECT_EQ(enc.SelectFormat(22050, 1, u"选择声音输出格式"), kEncodeCancelled);
    EXPECT_EQ(enc.FormatID(), u"44.1 kHz 16 Bit Stereo");
    ASSERT_EQ(scoped.chooser.lastChoices.size(), 4u);
    EXPECT_EQ(scoped.chooser.lastTitle, u"选择声音输出格式");
    const char16_t* texts[] = {u"22.05 kHz 16 Bit Stereo", u"22.05 kHz 16 Bit Mono", u"22.05 kHz 8 Bit Stereo",
                               u"22.05 kHz 8 Bit Mono"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(scoped.chooser.lastChoices[i].formatText, texts[i]);
    scoped.chooser.answers.push_back(1);
    EXPECT_EQ(enc.SelectFormat(22050, 1, u"t"), kEncodeOk);
    EXPECT_EQ(enc.FormatTag() + u" - " + enc.FormatID(), u"PCM - 22.05 kHz 16 Bit Mono");
}

// What the writer must store for 16-bit source values in the output format.
std::vector<uint8_t> Expected(const std::vector<int16_t>& src, int inCh, int outCh, int bits) {
    std::vector<uint8_t> out;
    for (size_t f = 0; f < src.size() / inCh; ++f) {
        // For mono input inCh - 1 is 0, so l and r are the same sample and the formulas below
        // serve both layouts.
        const double l = src[f * inCh], r = src[f * inCh + inCh - 1];
        for (int c = 0; c < outCh; ++c) {
            // Mono output is the mean of both sides. nearbyint rounds halves to the even neighbour
            // by default, so 1.5 and 2.5 both become 2, and the encoder must round alike to match
            // byte for byte.
            double v = outCh == 1 ? std::nearbyint((l + r) / 2) : (c == 0 ? l : r);
            if (bits == 8) {
                // The clamp matters at the top: 32767 / 256 rounds to 128, which plus 128 would be
                // 256 and wrap to 0 in a byte. Clamped to 127 it gives 255.
                out.push_back(static_cast<uint8_t>(std::clamp(std::nearbyint(v / 256), -128.0, 127.0) + 128));
            } else {
                const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
                out.push_back(s & 0xFF);
                out.push_back(s >> 8);
            }
        }
    }
    return out;
}

struct FormatCase {
    int rate, captureChannels, outChannels, bits;
};

class WavFormatTest : public EncoderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(WavFormatTest, OutsideReadersSeeTheSamplesAsEncoded) {
    const FormatCase c = GetParam();
    录音编码类 enc;
    ASSERT_TRUE(enc.SetFormat(BuildPcmWaveFormat(c.rate, c.outChannels, c.bits).Bytes(),
                              PcmFormatText(c.rate, c.outChannels, c.bits), u"PCM"));
    // Two of the cases can share a rate and thus a file name, which does no harm as the fixture
    // clears the directory after each one.
    const fs::path wav = Path("f" + std::to_string(c.rate) + ".wav");
    ASSERT_EQ(enc.Encoder_EncoderInit(c.rate, static_cast<int16_t>(c.captureChannels), wav), kEncodeOk);
    // 1.5 seconds in blocks of 5120 values, with a piece of an odd byte count in the middle.
    const size_t frames = static_cast<size_t>(c.rate) * 3 / 2;
    const std::vector<int16_t> src = Sine(440, 20000, c.rate, frames, c.captureChannels, 660);
    const auto* bytes = reinterpret_cast<const uint8_t*>(src.data());
    const size_t total = src.size() * 2;
    size_t at = 0;
    // Sizes in bytes. The 7 stops in the middle of a 16-bit value and the 3001 brings the total
    // back to an even count, so the encoder must keep the loose byte until the next call, while
    // still reporting the whole piece as used.
    const size_t pieces[] = {10240, 7, 3001, 10240};
    size_t k = 0;
    while (at < total) {
        const size_t n = std::min(pieces[k++ % 4], total - at);
        int32_t used = 0;
        ASSERT_EQ(enc.Encoder_Encode(bytes + at, static_cast<int32_t>(n), used), kEncodeOk);
        EXPECT_EQ(used, static_cast<int32_t>(n));
        at += n;
    }
    ASSERT_EQ(enc.Encoder_EncoderClose(), kEncodeOk);
    const std::vector<uint8_t> expected = Expected(src, c.captureChannels, c.outChannels, c.bits);

    // A skip leaves the test at once, so without Python the SoX half does not run either; the
    // encoding checks above have been made by then.
    if (!test::HaveTool("python3 -c 'import wave'")) GTEST_SKIP() << "python3 with its wave module is not installed";
    const auto py = test::ReadWithPython(wav);
    ASSERT_TRUE(py.ok);
    EXPECT_EQ(py.rate, c.rate);
    EXPECT_EQ(py.channels, c.outChannels);
    EXPECT_EQ(py.width, c.bits / 8);
    EXPECT_EQ(py.frames, static_cast<long>(frames));
    // Compared inside EXPECT_TRUE so that a mismatch does not print the large byte arrays.
    EXPECT_TRUE(py.data == expected) << "python's frames differ";

    if (!test::HaveTool("sox --version")) GTEST_SKIP() << "sox is not installed";
    const auto sox = test::ReadWithSox(wav);
    ASSERT_TRUE(sox.ok);
    EXPECT_EQ(sox.rate, c.rate);
    EXPECT_EQ(sox.channels, c.outChannels);
    EXPECT_EQ(sox.width, c.bits / 8);
    EXPECT_EQ(sox.frames, static_cast<long>(frames));
    EXPECT_TRUE(sox.data == expected) << "sox's frames differ";
}

// Covers plain copying, reduction to 8 bits, mixing stereo down to mono, and doubling mono into
// stereo.
INSTANTIATE_TEST_SUITE_P(PcmConversions, WavFormatTest,
                         ::testing::Values(FormatCase{44100, 2, 2, 16}, FormatCase{22050, 1, 1, 16},
                                           FormatCase{8000, 1, 1, 8}, FormatCase{22050, 2, 1, 16},
                                           FormatCase{11025, 1, 1, 8},
                                           FormatCase{11025, 1, 2, 8}));

TEST_F(EncoderTest, ACrashedRecordingIsReadableUpToItsLastSecond) {
    录音编码类 enc;
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("crash.wav")), kEncodeOk);
    const std::vector<int16_t> block = Sine(440, 9000, 44100, 2560, 2);
    int32_t used = 0;
    for (int i = 0; i < 20; ++i)  // 20 x 10240 bytes: a little over one second
        ASSERT_EQ(enc.Encoder_Encode(block.data(), 10240, used), kEncodeOk);
    // Without a close the header already tells the sizes of the first full second.
    const auto b = ReadBytes(Path("crash.wav"));
    const uint32_t data = Le32(b, 42);
    // The header may lag behind the audio: it must cover at least one second, 176400 bytes, while
    // the file already holds all 204800.
    EXPECT_GE(data, 176400u);
    EXPECT_EQ(Le32(b, 4), data + 38);
    EXPECT_EQ(b.size(), 46u + 204800u);
}

TEST_F(EncoderTest, TheFileStopsBeforeItsSizeLimit) {
    录音编码类 enc;
    // The limit includes the 46 header bytes. Two blocks take 20480 of the remaining 30000; a
    // third would make 30720, so it is refused whole and not cut to fit.
    enc.SetFileLimit(46 + 30000);
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("full.wav")), kEncodeOk);
    const std::vector<int16_t> block(5120, 100);
    int32_t used = 0;
    EXPECT_EQ(enc.Encoder_Encode(block.data(), 10240, used), kEncodeOk);
    EXPECT_EQ(enc.Encoder_Encode(block.data(), 10240, used), kEncodeOk);
    EXPECT_EQ(enc.Encoder_Encode(block.data(), 10240, used), kEncodeFileFull);
    EXPECT_EQ(enc.Encoder_EncoderClose(), kEncodeOk);
    const auto b = ReadBytes(Path("full.wav"));
    EXPECT_EQ(b.size(), 46u + 20480u);
    EXPECT_EQ(Le32(b, 42), 20480u);
}

TEST_F(EncoderTest, AFailedWriteIsReportedAndTheFileStaysReadable) {
    录音编码类 enc;
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("limited.wav")), kEncodeOk);
    const std::vector<int16_t> block = Sine(440, 9000, 44100, 2560, 2);
    int32_t used = 0;
    int32_t r = kEncodeOk;
    int blocks = 0;
    {
        // The system itself stops the file at 25046 bytes, in the middle of the third block. What
        // was written of that block must be removed again, as the size of 46 + 20480 below shows.
        // The close happens under the same limit and succeeds, since updating the header does not
        // make the file longer.
        test::FileSizeLimit limit(46 + 25000);
        // The bound of 10 ends the loop if the limit should fail to take effect.
        while (r == kEncodeOk && blocks < 10) {
            r = enc.Encoder_Encode(block.data(), 10240, used);
            if (r == kEncodeOk) ++blocks;
        }
        EXPECT_EQ(r, kEncodeWriteError);
        EXPECT_EQ(enc.Encoder_EncoderClose(), kEncodeOk);
    }
    EXPECT_EQ(blocks, 2);
    const auto b = ReadBytes(Path("limited.wav"));
    EXPECT_EQ(b.size(), 46u + 20480u);
    EXPECT_EQ(Le32(b, 42), 20480u);
    if (!test::HaveTool("python3 -c 'import wave'")) GTEST_SKIP() << "python3 with its wave module is not installed";
    const auto py = test::ReadWithPython(Path("limited.wav"));
    ASSERT_TRUE(py.ok);
    EXPECT_EQ(py.frames, 5120);
}

TEST_F(EncoderTest, AFailedFinishIsReportedAsAWriteError) {
    // Five 8-bit samples need a pad byte at the close, which the limit does not let in.
    录音编码类 enc;
    ASSERT_TRUE(enc.SetFormat(BuildPcmWaveFormat(8000, 1, 8).Bytes(), u"8 kHz 8 Bit Mono", u"PCM"));
    ASSERT_EQ(enc.Encoder_EncoderInit(8000, 1, Path("pad.wav")), kEncodeOk);
    const std::vector<int16_t> five{256, 512, -256, 0, 1024};
    int32_t used = 0;
    int32_t closed = kEncodeOk;
    {
        test::FileSizeLimit limit(46 + 5);
        // Ten source bytes become five 8-bit samples and just fit. A RIFF chunk of odd length
        // needs one more byte to end on an even position, and it is this byte that fails at the
        // close.
        ASSERT_EQ(enc.Encoder_Encode(five.data(), 10, used), kEncodeOk);
        closed = enc.Encoder_EncoderClose();
    }
    EXPECT_EQ(closed, kEncodeWriteError);
    // Even a failed close lets go of the file.
    EXPECT_FALSE(enc.IsOpen());
    const auto b = ReadBytes(Path("pad.wav"));
    ASSERT_EQ(b.size(), 46u + 5u);
    // The data size counts the five samples without padding. The values follow from v / 256 + 128:
    // 256 gives 129, -256 gives 127 and 1024 gives 132.
    EXPECT_EQ(Le32(b, 42), 5u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 46, b.end()), (std::vector<uint8_t>{129, 130, 127, 128, 132}));
}

TEST_F(EncoderTest, WithoutHeaderTheFileHoldsTheAudioAlone) {
    录音编码类 enc;
    ASSERT_EQ(enc.SetWriteHeader(false), kEncodeOk);
    ASSERT_EQ(enc.Encoder_EncoderInit(44100, 2, Path("bare.raw")), kEncodeOk);
    const std::vector<int16_t> block{1, -1, 300, -300};
    int32_t used = 0;
    ASSERT_EQ(enc.Encoder_Encode(block.data(), 8, used), kEncodeOk);
    ASSERT_EQ(enc.Encoder_EncoderClose(), kEncodeOk);
    // Low byte first: 300 is 0x012C and is stored as 2C 01, -300 is 0xFED4 and is stored as D4 FE.
    EXPECT_EQ(ReadBytes(Path("bare.raw")), (std::vector<uint8_t>{1, 0, 0xFF, 0xFF, 0x2C, 1, 0xD4, 0xFE}));
}

}  // namespace
}  // namespace notarion
