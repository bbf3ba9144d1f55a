#include "midi/midi_file_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/numeric.h"
#include "base/text.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {

constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint8_t kMetaKeySignature = 0x59;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr int kReaderDrumChannel = 9;  // channel 10 as users count

uint32_t Be32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3]));
}
uint16_t Be16(std::string_view b, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}

// Where the track chunk expected at `expected` starts: "MTrk" is looked for at the expected
// offset, then one and two bytes before it, then one and two bytes after it, because some
// writers get their chunk lengths slightly wrong. Without a hit the chunk at the expected offset
// is taken as it stands (a chunk of another kind is then skipped by its own length). `expected`
// leaves room for a chunk head.
size_t FindTrackChunk(std::string_view b, size_t expected) {
    for (const int shift : {0, -1, -2, 1, 2}) {
        if (shift < 0 && expected < static_cast<size_t>(-shift)) continue;
        const size_t at = expected + static_cast<size_t>(static_cast<std::ptrdiff_t>(shift));
        if (at + 8 <= b.size() && b.substr(at, 4) == "MTrk") return at;
    }
    return expected;
}

struct Failure {
    MidiText text;
};

// Reads one track chunk's events into `track`, the summary into `data`.
class TrackParser {
public:
    TrackParser(std::string_view bytes, size_t start, size_t end, MidiFileData& data, MidiTrackData& track)
        : b_(bytes), pos_(start), end_(end), data_(data), track_(track) {}

    void Run() {
        int64_t tick = 0;
        uint8_t running = 0;
        while (pos_ < end_) {
            uint32_t delta = 0;
            bool tooLong = false;
            if (!ReadVarLen(b_, pos_, end_, delta, tooLong))
                throw Failure{tooLong ? MidiText::LongNumber : MidiText::Truncated};
            tick += delta;
            const uint8_t first = Byte();
            uint8_t status = running;
            if (first & 0x80) {
                status = first;
                ++pos_;
            } else if (running == 0) {
                throw Failure{MidiText::DataBeforeStatus};
            }
            循环链表节点 node;
            node.tick = tick;
            if (status < 0xF0) {
                running = status;
                node.channel = status & 0x0F;
                ChannelEvent(status, node);
            } else {
                running = 0;  // system and meta events cancel the running status
                node.指令 = 14;
                if (status == 0xFF) {
                    if (Meta(tick)) {
                        track_.events.push_back(node);
                        break;  // end of track: the rest of the chunk is not events
                    }
                } else if (status == 0xF0 || status == 0xF7) {
                    Skip(Length());
                } else {
                    node.指令 = 15;  // real-time and undefined system bytes carry no data
                }
            }
            track_.events.push_back(node);
        }
        // Deltas to the next event; the last event gets none.
        auto& ev = track_.events;
        track_.leadTicks = ev.empty() ? 0 : ev.front().tick;
        for (size_t i = 0; i + 1 < ev.size(); ++i) ev[i].时间 = ev[i + 1].tick - ev[i].tick;
        if (!ev.empty()) ev.back().时间 = 0;
    }

private:
    uint8_t Byte() {
        if (pos_ >= end_) throw Failure{MidiText::Truncated};
        return static_cast<uint8_t>(b_[pos_]);
    }
    uint8_t Take() {
        const uint8_t v = Byte();
        ++pos_;
        return v;
    }
    // A data byte; a byte with its top bit set where data must stand is read as 0.
    uint8_t Data() {
        const uint8_t v = Take();
        return (v & 0x80) ? 0 : v;
    }
    uint32_t Length() {
        uint32_t n = 0;
        bool tooLong = false;
        if (!ReadVarLen(b_, pos_, end_, n, tooLong))
            throw Failure{tooLong ? MidiText::LongNumber : MidiText::Truncated};
        return n;
    }
    void Skip(uint32_t n) {
        if (n > end_ - pos_) throw Failure{MidiText::Truncated};
        pos_ += n;
    }

    void ChannelEvent(uint8_t status, 循环链表节点& node) {
        const uint8_t high = status & 0xF0;
        switch (high) {
            case 0x80:
            case 0x90: {
                node.音高 = Data();
                const uint8_t velocity = Data();
                node.力度 = static_cast<uint8_t>(velocity + 100);
                node.指令 = high == 0x80 ? 8 : 9;
                node.类别 = (high == 0x90 && velocity > 0) ? 1 : 8;
                if (node.类别 == 1) {
                    track_.hasNotes = true;
                    if (node.channel == kReaderDrumChannel) track_.hasDrumNotes = true;
                    else track_.hasMelodicNotes = true;
                }
                break;
            }
            case 0xA0: node.音高 = Data(); node.力度 = static_cast<uint8_t>(Data() + 100); node.指令 = 15; break;
            case 0xB0: node.音高 = Data(); node.力度 = static_cast<uint8_t>(Data() + 100); node.指令 = 10; break;
            case 0xC0:
                node.音高 = Data();
                node.指令 = 11;
                track_.program = node.音高;
                break;
            case 0xD0: node.音高 = Data(); node.指令 = 12; break;
            default: node.音高 = Data(); node.力度 = static_cast<uint8_t>(Data() + 100); node.指令 = 13; break;
        }
    }

    // A meta event after its FF. True at the end of the track.
    bool Meta(int64_t tick) {
        const uint8_t type = Take();
        const uint32_t length = Length();
        if (length > end_ - pos_) throw Failure{MidiText::Truncated};
        const size_t at = pos_;
        pos_ += length;
        auto byteAt = [&](uint32_t i) { return static_cast<uint8_t>(b_[at + i]); };
        switch (type) {
            case kMetaTempo:
                if (length >= 3) {
                    const uint32_t us = (uint32_t{byteAt(0)} << 16) | (uint32_t{byteAt(1)} << 8) | byteAt(2);
                    if (us == 0) {
                        data_.tempoZeroCount += 1;
                        break;
                    }
                    const int64_t exact = RoundHalfEven(60000000.0 / us);
                    const int32_t bpm = static_cast<int32_t>(std::clamp<int64_t>(exact, 20, 600));
                    if (bpm != exact) data_.tempoLimited.push_back(static_cast<int32_t>(exact));
                    data_.tempi.push_back({tick, us, bpm});
                }
                break;
            case kMetaTimeSignature:
                if (length >= 2) data_.timeSignatures.push_back({tick, byteAt(0), byteAt(1)});
                break;
            case kMetaKeySignature:
                if (length >= 1) {
                    const int32_t sf = static_cast<int8_t>(byteAt(0));
                    if (sf != 0 && !data_.keyKnown && sf >= -7 && sf <= 7) {
                        data_.keyKnown = true;
                        data_.keySharps = sf;
                    }
                }
                break;
            case kMetaEndOfTrack: return true;
            default: break;
        }
        return false;
    }

    std::string_view b_;
    size_t pos_;
    size_t end_;
    MidiFileData& data_;
    MidiTrackData& track_;
};

}  // namespace

bool ReadVarLen(std::string_view bytes, size_t& pos, size_t end, uint32_t& value, bool& tooLong) {
    value = 0;
    tooLong = false;
    for (int i = 0; i < 4; ++i) {
        if (pos >= end) return false;
        const uint8_t b = static_cast<uint8_t>(bytes[pos++]);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    tooLong = true;
    return false;
}

std::optional<MidiText> MidiHeaderProblem(std::string_view head, uint64_t fileSize) {
    if (fileSize < 8 || head.size() < 8 || head.substr(0, 4) != "MThd") return MidiText::NoHeader;
    const uint32_t headerLength = Be32(head, 4);
    if (headerLength < 6) return MidiText::ShortHeader;
    if (headerLength > fileSize - 8) return MidiText::Truncated;
    if (head.size() < kMidiHeaderBytes) return MidiText::Truncated;
    const uint16_t format = Be16(head, 8);
    const int32_t tracks = Be16(head, 10);
    const uint16_t division = Be16(head, 12);
    if (format > 2) return MidiText::UnknownFormat;
    if (tracks == 0) return MidiText::NoTracks;
    if (format == 0 && tracks > 1) return MidiText::FormatZeroTracks;
    if (division == 0) return MidiText::ZeroDivision;
    if (division & 0x8000) return MidiText::TimeCodeDivision;
    return std::nullopt;
}

MidiReadResult ParseMidiBytes(std::string_view b) {
    MidiReadResult result;
    try {
        if (const auto problem = MidiHeaderProblem(b, b.size())) throw Failure{*problem};
        const uint32_t headerLength = Be32(b, 4);
        MidiFileData data;
        data.format = Be16(b, 8);
        const int32_t tracks = Be16(b, 10);
        data.division = Be16(b, 12);
        // Every track chunk needs at least its eight header bytes: a count the file cannot
        // hold is refused before anything is made for it.
        size_t pos = 8 + static_cast<size_t>(headerLength);
        if (static_cast<size_t>(tracks) > (b.size() - pos) / 8) throw Failure{MidiText::MissingTracks};
        data.tracks.reserve(static_cast<size_t>(tracks));
        while (static_cast<int32_t>(data.tracks.size()) < tracks) {
            if (b.size() - pos < 8) throw Failure{pos == b.size() ? MidiText::MissingTracks : MidiText::Truncated};
            pos = FindTrackChunk(b, pos);
            const std::string_view tag = b.substr(pos, 4);
            const uint32_t length = Be32(b, pos + 4);
            pos += 8;
            if (length > b.size() - pos) throw Failure{MidiText::Truncated};
            if (tag == "MTrk") {
                data.tracks.emplace_back();
                TrackParser(b, pos, pos + length, data, data.tracks.back()).Run();
            }
            pos += length;  // chunks of other kinds are skipped
        }
        result.data = std::move(data);
    } catch (const Failure& f) {
        result.error = f.text;
    }
    return result;
}

MidiReadResult ReadMidiFileData(const std::u16string& path) {
    // Only a regular file is read; a pipe or device is refused without waiting on it.
    FileReadProblem problem = FileReadProblem::None;
    const int fd = OpenRegularFile(PathOfText(path), problem);
    if (fd < 0) return {};
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    try {
        // The header first: a file of another kind is refused on its first bytes, whatever
        // its size, with the message that says what is wrong with it.
        std::string bytes;
        if (ReadUpTo(fd, kMidiHeaderBytes, false, bytes) != FileReadProblem::None) return {};
        if (const auto header = MidiHeaderProblem(bytes, std::max<uint64_t>(size, bytes.size()))) {
            MidiReadResult refused;
            refused.error = *header;
            return refused;
        }
        // Then the size: a larger file is refused before it is read (a file that grows past
        // the bound while it is read, too).
        if (size > kMaxMidiFileBytes) return {};
        bytes.reserve(static_cast<size_t>(size));
        if (ReadUpTo(fd, kMaxMidiFileBytes, true, bytes) != FileReadProblem::None) return {};
        return ParseMidiBytes(bytes);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace notarion
