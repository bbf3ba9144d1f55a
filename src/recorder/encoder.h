#pragma once
// `录音编码类`: converts the recorder's 16-bit PCM blocks into the chosen output format and
// writes them into a WAV file ("RIFF"/"WAVE", one "fmt " and one "data" chunk). The output
// formats are the PCM conversions: the capture's rate, one or two channels, 16 or 8 bits.
//
// The header is written when the file is created and its sizes are refreshed after every second
// of audio and at the close, so a recording that never closed stays readable. Every write is
// checked; a file never grows past what its 32-bit RIFF sizes can describe.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/format_chooser.h"

namespace notarion {

// Result codes of the encoder's members.
inline constexpr int32_t kEncodeOk = 0;
inline constexpr int32_t kEncodeNoFile = 2;        // close: no file open; init: not creatable
inline constexpr int32_t kEncodeNoStream = 7;      // init: bad rate/channels, format unreachable
inline constexpr int32_t kEncodeTooMuch = 8;       // encode: more than one second offered
inline constexpr int32_t kEncodeConvertFailed = 9; // encode: the conversion failed
inline constexpr int32_t kEncodeWriteError = 10;   // a write to the file failed or fell short
inline constexpr int32_t kEncodeCancelled = 11;    // SelectFormat: the chooser was cancelled
inline constexpr int32_t kEncodeFileFull = 12;     // encode: the file would pass its size limit
inline constexpr int32_t kEncoderRunningError = 90;

inline constexpr int32_t kWaveFormatTagPcm = 1;
inline constexpr size_t kWaveFormatBytes = 18;

// The 18-byte wave format header.
struct WaveFormat {
    uint16_t tag = kWaveFormatTagPcm;
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraBytes = 0;

    std::vector<uint8_t> Bytes() const;
    // Reads the first 18 bytes; false when there are fewer.
    static bool FromBytes(std::span<const uint8_t> bytes, WaveFormat& out);
};

WaveFormat BuildPcmWaveFormat(int32_t rate, int32_t channels, int32_t bits);
// The formats into which 16-bit PCM of this rate and channel count converts, in chooser order.
std::vector<WaveFormatChoice> PcmConversionsFrom(int32_t rate, int32_t channels);
// "44.1 kHz 16 Bit Stereo": the rate in kHz in its shortest form.
std::u16string PcmFormatText(int32_t rate, int32_t channels, int32_t bits);

class 录音编码类 {
public:
    // The largest file the RIFF sizes describe.
    static constexpr uint64_t kMaxFileBytes = 0xFFFFFFFFull;

    录音编码类();
    ~录音编码类();
    录音编码类(const 录音编码类&) = delete;
    录音编码类& operator=(const 录音编码类&) = delete;

    bool WriteHeader() const { return writeHeader_; }
    // Refused while a file is open: returns error 90 ("Encoder already running!"), else 0.
    int32_t SetWriteHeader(bool on);
    const std::u16string& FormatTag() const { return formatTag_; }
    const std::u16string& FormatID() const { return formatId_; }
    // The output format for the next recording. Refused (false) while a file is open, since
    // its header describes the format in use, and for fewer than 18 bytes.
    bool SetPCMFormat(int32_t rate, int16_t channels, std::u16string_view description,
                      std::u16string_view tag);
    bool SetFormat(std::span<const uint8_t> format, std::u16string_view description,
                   std::u16string_view tag);
    // Lets the user choose among the conversions of 16-bit PCM at rate and channels: 0, or 11
    // when the chooser was cancelled (or a file is open), the format unchanged.
    int32_t SelectFormat(int32_t rate, int16_t channels, std::u16string_view title);
    const std::vector<uint8_t>& OutputFormat() const { return outFormat_; }

    static std::u16string Encoder_Description() { return u"Wave ACM Encoder"; }
    static std::u16string Encoder_Extension() { return u"wav"; }
    // Flushes, writes the header and closes: 0; 2 without a file; 10 when a write or the close
    // failed (the file is closed all the same).
    int32_t Encoder_EncoderClose();
    // Converts whole blocks of the bytes offered (a remainder of less than one block waits for
    // the next call) and appends them: 0, 8, 9, 10 or 12. used: the bytes taken.
    int32_t Encoder_Encode(const void* data, int32_t count, int32_t& used);
    // which 0: block alignment, 1: bytes per second of the source; -1 without a file.
    int32_t Encoder_EncoderMetrics(int32_t which) const;
    // Closes a file still open, then opens the conversion and creates the file: 0, 2 or 7.
    int32_t Encoder_EncoderInit(int32_t rate, int16_t channels, const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    uint64_t DataBytes() const { return dataBytes_; }
    // The size no file may pass; kMaxFileBytes unless a test lowers it.
    void SetFileLimit(uint64_t bytes) { fileLimit_ = bytes; }

private:
    bool WriteAll(const void* data, size_t count);
    bool WriteSizes();
    size_t HeaderBytes() const { return writeHeader_ ? outFormat_.size() + 28 : 0; }
    size_t Convert(const uint8_t* src, size_t frames, uint8_t* dst) const;

    std::vector<uint8_t> outFormat_;
    std::u16string formatId_;
    std::u16string formatTag_;
    bool writeHeader_ = true;

    WaveFormat source_;
    WaveFormat target_;
    std::vector<uint8_t> pending_;  // bytes of an unfinished source block
    std::vector<uint8_t> dest_;
    int fd_ = -1;
    uint64_t dataBytes_ = 0;
    uint64_t sinceRefresh_ = 0;
    uint64_t fileLimit_ = kMaxFileBytes;
};

}  // namespace notarion
