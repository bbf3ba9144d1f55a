#include "base/text_digest.h"

namespace notarion {

namespace {

constexpr uint64_t kMul1 = 0x87c37b91114253d5ULL;
constexpr uint64_t kMul2 = 0x4cf5ad432745937fULL;

constexpr uint64_t Rotate(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// The finalizer of MurmurHash3: every input bit reaches every output bit.
constexpr uint64_t Avalanche(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace

// Four code units at a time, as the block step of MurmurHash3's 64-bit lane.
void TextDigest::Mix(uint64_t lane) {
    lane *= kMul1;
    lane = Rotate(lane, 31);
    lane *= kMul2;
    state_ ^= lane;
    state_ = Rotate(state_, 27) * 5 + 0x52dce729;
}

void TextDigest::Add(std::u16string_view text) {
    const char16_t* p = text.data();
    size_t n = text.size();
    units_ += n;
    // Units left over from the last piece are completed first, so that a lane always holds the
    // same four units of the whole text wherever the pieces were cut.
    while (filled_ != 0 && n != 0) {
        lane_ |= static_cast<uint64_t>(*p++) << (16 * filled_);
        --n;
        if (++filled_ == 4) {
            Mix(lane_);
            lane_ = 0;
            filled_ = 0;
        }
    }
    for (; n >= 4; n -= 4, p += 4) {
        uint64_t lane = 0;
        for (int i = 0; i < 4; ++i) lane |= static_cast<uint64_t>(p[i]) << (16 * i);
        Mix(lane);
    }
    for (; n != 0; --n) lane_ |= static_cast<uint64_t>(*p++) << (16 * filled_++);
}

uint64_t TextDigest::Value() const {
    uint64_t state = state_;
    if (filled_ != 0) {
        uint64_t lane = lane_ * kMul2;
        lane = Rotate(lane, 33);
        state ^= lane * kMul1;
    }
    // The length tells a text from the same text with zero units after it.
    state ^= units_;
    return Avalanche(state);
}

}  // namespace notarion
