/*
 * Turns blocks of 16-bit PCM into a chosen PCM layout and appends them to a file, with a RIFF
 * header in front unless that is switched off. The format is chosen while no file is open;
 * Encoder_EncoderInit then checks it, creates the file and writes a header with an empty data
 * size. Each Encoder_Encode converts into dest_, keeps an incomplete block in pending_ and adds to
 * dataBytes_, from which WriteSizes works out the header's sizes. Encoder_EncoderClose pads the
 * data and settles the sizes for the last time. An open descriptor in fd_ is what locks the format
 * and header settings.
 */
#include "recorder/encoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/numeric.h"
#include "base/text.h"

namespace notarion {

namespace {

// Low byte first, as RIFF wants it, whatever the byte order of the machine: 0x1234 becomes 34 12.
// Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Reads byte by byte, so the pointer needs no alignment.
uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// The source and the output share rate; channels 1 or 2 and 8 or 16 bits on the output side.
bool Reachable(const WaveFormat& src, const WaveFormat& dst) {
    // The derived fields are checked too because buffers are sized by blockAlign while Convert
    // goes by channels and bits; if they disagreed, Convert could write past dest_. For 44100 Hz,
    // 2 channels and 16 bits they must be 4 and 176400.
    return dst.tag == kWaveFormatTagPcm && dst.samplesPerSec == src.samplesPerSec &&
           (dst.channels == 1 || dst.channels == 2) &&
           (dst.bitsPerSample == 8 || dst.bitsPerSample == 16) &&
           dst.blockAlign == dst.channels * dst.bitsPerSample / 8 &&
           dst.avgBytesPerSec == dst.blockAlign * dst.samplesPerSec;
}

}  // namespace

// The order and widths must mirror FromBytes: 2 + 2 + 4 + 4 + 2 + 2 + 2 = 18 bytes. Writing field
// by field keeps struct padding out of the file.
std::vector<uint8_t> WaveFormat::Bytes() const {
    std::vector<uint8_t> out;
    out.reserve(kWaveFormatBytes);
    Put16(out, tag);
    Put16(out, channels);
    Put32(out, samplesPerSec);
    Put32(out, avgBytesPerSec);
    Put16(out, blockAlign);
    Put16(out, bitsPerSample);
    Put16(out, extraBytes);
    return out;
}

// On false, out is left untouched. Bytes after the eighteenth are not looked at.
bool WaveFormat::FromBytes(std::span<const uint8_t> b, WaveFormat& out) {
    if (b.size() < kWaveFormatBytes) return false;
    out.tag = static_cast<uint16_t>(Get16(&b[0]));
    out.channels = static_cast<uint16_t>(Get16(&b[2]));
    out.samplesPerSec = Get32(&b[4]);
    out.avgBytesPerSec = Get32(&b[8]);
    out.blockAlign = static_cast<uint16_t>(Get16(&b[12]));
    out.bitsPerSample = static_cast<uint16_t>(Get16(&b[14]));
    out.extraBytes = static_cast<uint16_t>(Get16(&b[16]));
    return true;
}

// 16 bits and 2 channels give a block of 2.0 * 2 = 4 bytes, at 44100 Hz 176400 bytes per second.
WaveFormat BuildPcmWaveFormat(int32_t rate, int32_t channels, int32_t bits) {
    WaveFormat f;
    f.tag = kWaveFormatTagPcm;
    f.channels = static_cast<uint16_t>(channels);
    f.samplesPerSec = static_cast<uint32_t>(rate);
    f.blockAlign = static_cast<uint16_t>(RoundHalfEven(bits / 8.0 * channels));
    f.avgBytesPerSec = static_cast<uint32_t>(f.blockAlign) * static_cast<uint32_t>(rate);
    f.bitsPerSample = static_cast<uint16_t>(bits);
    f.extraBytes = 0;
    return f;
}

// %g drops trailing zeros: 48000 gives "48 kHz", 22050 gives "22.05 kHz".
std::u16string PcmFormatText(int32_t rate, int32_t channels, int32_t bits) {
    char khz[32];
    std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
    return FromUtf8(std::string(khz) + " kHz " + std::to_string(bits) + " Bit " +
                    (channels == 2 ? "Stereo" : "Mono"));
}

// The order counts, as a chooser answers with an index into this list: 16-bit stereo, 16-bit mono,
// 8-bit stereo, 8-bit mono.
std::vector<WaveFormatChoice> PcmConversionsFrom(int32_t rate, int32_t /*channels*/) {
    std::vector<WaveFormatChoice> out;
    for (int32_t bits : {16, 8})
        for (int32_t ch : {2, 1})
            out.push_back({BuildPcmWaveFormat(rate, ch, bits).Bytes(), PcmFormatText(rate, ch, bits), u"PCM"});
    return out;
}

录音编码类::录音编码类() {
    SetFormat(BuildPcmWaveFormat(44100, 2, 16).Bytes(), u"44.1 kHz 16 Bit Stereo", u"PCM");
}

// Closing here settles the sizes in the header even when the owner never called close.
录音编码类::~录音编码类() { Encoder_EncoderClose(); }

// HeaderBytes depends on this flag; changed in mid-file, it would falsify the size limit and the
// place where the data ends.
int32_t 录音编码类::SetWriteHeader(bool on) {
    if (IsOpen()) return kEncoderRunningError;
    writeHeader_ = on;
    return kEncodeOk;
}

// Only the length is checked here. Whether the format can be produced is decided in
// Encoder_EncoderInit, once the source rate is known.
bool 录音编码类::SetFormat(std::span<const uint8_t> format, std::u16string_view description,
                         std::u16string_view tag) {
    if (IsOpen() || format.size() < kWaveFormatBytes) return false;
    outFormat_.assign(format.begin(), format.end());
    formatId_ = std::u16string(description);
    formatTag_ = std::u16string(tag);
    return true;
}

bool 录音编码类::SetPCMFormat(int32_t rate, int16_t channels, std::u16string_view description,
                            std::u16string_view tag) {
    const WaveFormat header = BuildPcmWaveFormat(rate, channels, 16);
    std::u16string text(description);
    if (text.empty()) {
        char khz[32];
        // Rounds to a tenth of a kHz, halves to even: 44100 gives "44.1", 22050 gives 220.5, then
        // 220, hence "22".
        std::snprintf(khz, sizeof khz, "%g", static_cast<double>(RoundHalfEven(rate / 100.0)) / 10.0);
        text = FromUtf8(std::string(khz) + " 16 Bit " + (channels == 2 ? "stereo" : "mono"));
    }
    return SetFormat(header.Bytes(), text, tag.empty() ? std::u16string_view(u"PCM") : tag);
}

int32_t 录音编码类::SelectFormat(int32_t rate, int16_t channels, std::u16string_view title) {
    if (IsOpen()) return kEncodeCancelled;
    const std::vector<WaveFormatChoice> choices = PcmConversionsFrom(rate, channels);
    // Preselects the entry whose bytes equal the present format; without a match the first one
    // stands.
    size_t current = 0;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].format == outFormat_) current = i;
    const std::optional<size_t> chosen = CurrentFormatChooser().Choose(choices, title, current);
    // An index beyond the list counts as cancelled, so a chooser's answer need not be in range.
    if (!chosen || *chosen >= choices.size()) return kEncodeCancelled;
    const WaveFormatChoice& c = choices[*chosen];
    SetFormat(c.format, c.formatText, c.tagText);
    return kEncodeOk;
}

// write may take fewer bytes than asked or be interrupted by a signal, so it goes on until all are
// out. On false a part may already be in the file; cutting it off is left to the caller.
bool 录音编码类::WriteAll(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        const ssize_t n = ::write(fd_, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// The RIFF size and the data size, from the data written so far (a pad byte closes odd data).
bool 录音编码类::WriteSizes() {
    if (!writeHeader_) return true;
    const uint64_t pad = dataBytes_ & 1;
    // The RIFF size leaves out its own first 8 bytes. With an 18-byte format the header has 46
    // bytes, so 1001 data bytes give 38 + 1001 + 1 = 1040, while the data size stays 1001 without
    // the pad.
    const uint64_t riff = HeaderBytes() - 8 + dataBytes_ + pad;
    std::vector<uint8_t> v;
    Put32(v, static_cast<uint32_t>(riff));
    std::vector<uint8_t> d;
    Put32(d, static_cast<uint32_t>(dataBytes_));
    // pwrite leaves the file position alone, so appending goes on at the end. The data size sits
    // behind 20 bytes of leading fields, the format and "data": at 42 for an 18-byte format.
    return ::pwrite(fd_, v.data(), 4, 4) == 4 &&
           ::pwrite(fd_, d.data(), 4, static_cast<off_t>(outFormat_.size() + 24)) == 4;
}

int32_t 录音编码类::Encoder_EncoderInit(int32_t rate, int16_t channels, const std::string& path) {
    // The old file must be finished first, since its close still relies on the present state. It
    // is closed even if the new start then fails.
    Encoder_EncoderClose();
    if (rate < 1 || channels < 1 || channels > 2) return kEncodeNoStream;
    source_ = BuildPcmWaveFormat(rate, channels, 16);
    if (!WaveFormat::FromBytes(outFormat_, target_) || !Reachable(source_, target_))
        return kEncodeNoStream;
    pending_.clear();
    pending_.reserve(source_.blockAlign);
    // One second of source converts into at most this many bytes.
    dest_.assign(static_cast<size_t>(source_.avgBytesPerSec / source_.blockAlign + 1) * target_.blockAlign, 0);
    // Non-blocking, and checked before anything is cut: a pipe or device of that name is
    // refused instead of waited on (or written to).
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return kEncodeNoFile;
    struct stat info {};
    // Clearing the flags takes O_NONBLOCK off again, which was wanted only for the open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return kEncodeNoFile;
    }
    // Set only after every check has passed, because IsOpen goes by it.
    fd_ = fd;
    dataBytes_ = 0;
    sinceRefresh_ = 0;
    if (!writeHeader_) return kEncodeOk;
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    Put32(header, static_cast<uint32_t>(HeaderBytes() - 8));
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(header, static_cast<uint32_t>(outFormat_.size()));
    header.insert(header.end(), outFormat_.begin(), outFormat_.end());
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    // Zero for now; WriteSizes puts in the real size later.
    Put32(header, 0);
    if (!WriteAll(header.data(), header.size())) {
        ::close(fd_);
        fd_ = -1;
        return kEncodeNoFile;
    }
    return kEncodeOk;
}

// Expects interleaved 16-bit samples, low byte first, and room in dst for frames *
// target_.blockAlign bytes; returns the bytes written.
size_t 录音编码类::Convert(const uint8_t* src, size_t frames, uint8_t* dst) const {
    const int inCh = source_.channels;
    const int outCh = target_.channels;
    const bool eight = target_.bitsPerSample == 8;
    uint8_t* out = dst;
    for (size_t f = 0; f < frames; ++f) {
        int32_t in[2];
        for (int c = 0; c < inCh; ++c) {
            const uint8_t* p = src + (f * inCh + c) * 2;
            in[c] = static_cast<int16_t>(p[0] | (p[1] << 8));
        }
        // Mono is doubled so that a stereo output finds a second channel.
        if (inCh == 1) in[1] = in[0];
        for (int c = 0; c < outCh; ++c) {
            // Two channels into one: their mean, a half going to the even value.
            int32_t v = in[c];
            // Samples 3 and 4 have the mean 3.5 and give 4; 2 and 3 give 2.
            if (outCh == 1 && inCh == 2) v = static_cast<int32_t>(RoundHalfEven((in[0] + in[1]) / 2.0));
            // The clamp is needed at the top: 32767 / 256 rounds to 128, which plus 128 would wrap
            // to 0 as a byte. Limited to 127 it gives 255; silence gives 128.
            if (eight) {
                // The top byte, rounded, as unsigned 8-bit around 128.
                const int32_t q = std::clamp<int32_t>(static_cast<int32_t>(RoundHalfEven(v / 256.0)), -128, 127);
                *out++ = static_cast<uint8_t>(q + 128);
            } else {
                *out++ = static_cast<uint8_t>(v & 0xFF);
                *out++ = static_cast<uint8_t>((v >> 8) & 0xFF);
            }
        }
    }
    return static_cast<size_t>(out - dst);
}

// The bytes need not end on a block. With blocks of 4, 3 bytes pending and 6 offered, 1 byte
// completes the open block, 4 make another and 1 waits in pending_.
int32_t 录音编码类::Encoder_Encode(const void* data, int32_t count, int32_t& used) {
    if (!IsOpen()) return kEncodeNoFile;
    // dest_ has room for one second of source, hence the limit. used is not set on this return.
    if (count < 0 || static_cast<uint32_t>(count) > source_.avgBytesPerSec) return kEncodeTooMuch;
    if (count > 0 && data == nullptr) {
        used = 0;
        return kEncodeConvertFailed;
    }
    const uint8_t* in = static_cast<const uint8_t*>(data);
    size_t remaining = static_cast<size_t>(count);
    const size_t block = source_.blockAlign;
    size_t produced = 0;
    // Finish the block that the last call left open.
    if (!pending_.empty()) {
        const size_t take = std::min(block - pending_.size(), remaining);
        pending_.insert(pending_.end(), in, in + take);
        in += take;
        remaining -= take;
        if (pending_.size() == block) {
            // The completed block comes first in dest_ and the rest follows it, which keeps the
            // samples in order.
            produced += Convert(pending_.data(), 1, dest_.data());
            pending_.clear();
        }
    }
    const size_t frames = remaining / block;
    produced += Convert(in, frames, dest_.data() + produced);
    // If the open block is still not full, remaining is 0 here and nothing is added twice.
    pending_.insert(pending_.end(), in + frames * block, in + remaining);
    // Set before the file is touched: on a full file or a failed write the bytes count as taken,
    // and offering them again would repeat those in pending_.
    used = count;
    if (produced == 0) return kEncodeOk;
    // The extra 1 keeps room for the pad byte that the close may add.
    if (HeaderBytes() + dataBytes_ + produced + 1 > fileLimit_) return kEncodeFileFull;
    // Besides giving the length to cut back to, this moves the position to the end, which matters
    // after an earlier failed write was cut off.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    if (!WriteAll(dest_.data(), produced)) {
        // Keep the file whole: what the failed write left behind is cut off again.
        if (before >= 0 && ::ftruncate(fd_, before) != 0) {}
        WriteSizes();
        return kEncodeWriteError;
    }
    // Counted only after a complete write, so the sizes never cover data that was cut off.
    dataBytes_ += produced;
    sinceRefresh_ += produced;
    if (sinceRefresh_ >= target_.avgBytesPerSec) {
        sinceRefresh_ = 0;
        if (!WriteSizes()) return kEncodeWriteError;
    }
    return kEncodeOk;
}

int32_t 录音编码类::Encoder_EncoderClose() {
    if (!IsOpen()) return kEncodeNoFile;
    bool ok = true;
    // A source block left unfinished holds no whole frame: nothing is flushed from it.
    pending_.clear();
    // RIFF chunks start at even offsets, so odd data, possible with 8-bit mono, gets a zero byte
    // that dataBytes_ does not count.
    if (writeHeader_ && (dataBytes_ & 1)) {
        const uint8_t pad = 0;
        ok = WriteAll(&pad, 1);
        if (!ok) {
            const off_t end = static_cast<off_t>(HeaderBytes() + dataBytes_);
            if (::ftruncate(fd_, end) != 0) {}
        }
    }
    // After a failed pad the sizes are still written, but the result stays an error.
    if (ok) ok = WriteSizes();
    else WriteSizes();
    if (::close(fd_) != 0) ok = false;
    // Reset even when close reports an error, so the descriptor is not closed twice.
    fd_ = -1;
    return ok ? kEncodeOk : kEncodeWriteError;
}

int32_t 录音编码类::Encoder_EncoderMetrics(int32_t which) const {
    if (!IsOpen()) return which == 0 || which == 1 ? -1 : 0;
    if (which == 0) return source_.blockAlign;
    if (which == 1) return static_cast<int32_t>(source_.avgBytesPerSec);
    return 0;
}

}  // namespace notarion
