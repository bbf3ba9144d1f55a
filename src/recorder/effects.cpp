/*
 * Applies the chosen effects to interleaved 16-bit buffers, in the fixed order amplifier, echo,
 * phaser, equaliser, each working on the clipped result of the one before. A setter for the echo,
 * phaser or equaliser rebuilds that effect's working state from the stored parameters; a new rate
 * or channel count rebuilds all three. The stateful effects each start from the same channel
 * position, which moves on only after the last of them has run.
 */
#include "recorder/effects.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace notarion {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kLowestBand = 80.0f;
constexpr int kPhaserStages = 4;
}  // namespace

int16_t ClipToInt16(float x) {
    if (x > 32767.0f) return 32767;
    if (x < -32768.0f) return -32768;
    return static_cast<int16_t>(RoundHalfEven(x));
}

// Room for all ten bands and both channels from the start, so the index band * kMaxChannels +
// channel fits whatever number of bands is in use.
录音数字信号类::录音数字信号类() { filters_.resize(static_cast<size_t>(kMaxBands) * kMaxChannels); }

bool 录音数字信号类::Setsamplerate(int32_t rate) {
    if (rate < 1 || rate > kMaxSamplerate) return false;
    samplerate_ = rate;
    ReinitEffects();
    return true;
}

bool 录音数字信号类::SetChannels(int16_t channels) {
    if (channels < 1 || channels > kMaxChannels) return false;
    channels_ = channels;
    // A position of 1 left over from stereo would never meet the wrap test in mono, and the
    // channel index would run past the arrays.
    nextChannel_ = 0;
    ReinitEffects();
    return true;
}

void 录音数字信号类::SetEchoLength(int32_t ms) {
    echoLength_ = ms;
    InitEcho();
}

void 录音数字信号类::SetEchoAmp(float gain) {
    echoAmp_ = std::clamp(gain, -kMaxEchoAmp, kMaxEchoAmp);
    InitEcho();
}

void 录音数字信号类::SetPhaseShiftWet(float v) { wet_ = v, InitPhaser(); }
void 录音数字信号类::SetPhaseShiftDry(float v) { dry_ = v, InitPhaser(); }
void 录音数字信号类::SetPhaseShiftFeedback(float v) { feedback_ = v, InitPhaser(); }
void 录音数字信号类::SetPhaseShiftSweepRate(float v) { sweepRate_ = v, InitPhaser(); }
void 录音数字信号类::SetPhaseShiftSweepRange(float v) { sweepRange_ = v, InitPhaser(); }
void 录音数字信号类::SetPhaseShiftFrequency(float v) { phaseFrequency_ = v, InitPhaser(); }

int32_t 录音数字信号类::EqualizerBandFrequency(int32_t band) const {
    if (band < 0 || band >= bands_) return 0;
    return RoundToLong(filters_[static_cast<size_t>(band) * kMaxChannels].Frequency());
}

float 录音数字信号类::EqualizerBandGainDB(int32_t band) const {
    if (band < 0 || band >= bands_) return 0;
    return bandGains_[static_cast<size_t>(band)];
}

void 录音数字信号类::SetEqualizerBandGainDB(int32_t band, float db) {
    if (band < 0 || band >= bands_) return;
    bandGains_[static_cast<size_t>(band)] = db;
    InitEqualizer();
}

bool 录音数字信号类::SetEqualizerBands(int32_t count) {
    if (count < 1 || count > kMaxBands) return false;
    bands_ = count;
    filters_.assign(static_cast<size_t>(kMaxBands) * kMaxChannels, 录音过滤类{});
    bandGains_.fill(0);
    InitEqualizer();
    return true;
}

void 录音数字信号类::ReinitEffects() {
    // Rate and channels may be set in either order; the second of them triggers the full set-up.
    if (samplerate_ == 0 || channels_ == 0) return;
    InitEcho();
    InitPhaser();
    InitEqualizer();
}

void 录音数字信号类::InitEcho() {
    if (samplerate_ == 0) return;
    // The line holds one channel's delay; a line of at least one value keeps the echo working
    // for delays shorter than one sample.
    const int64_t d = RoundHalfEven(samplerate_ / 1000.0 * echoLength_);
    // At 44100 Hz, 100 ms give 4410 values per channel. Zero or negative delays become one value,
    // and the upper bound is one hour at the highest rate.
    const size_t length = static_cast<size_t>(std::clamp<int64_t>(d, 1, int64_t{kMaxSamplerate} * 3600));
    for (auto& line : echoLines_) line.assign(length, 0);
    echoPos_.fill(0);
    echoGain_ = echoAmp_;
}

void 录音数字信号类::InitPhaser() {
    if (samplerate_ == 0) return;
    const float range = std::pow(2.0f, sweepRange_);
    sweepMin_ = phaseFrequency_ * kPi / static_cast<float>(samplerate_);
    sweepMax_ = phaseFrequency_ * kPi * range / static_cast<float>(samplerate_);
    // The factor per frame that crosses the whole range in half a sweep period: at 44100 Hz with
    // rate 1 and range 4 octaves, 22050 frames multiply the sweep by 16, and as many bring it
    // back.
    sweepFactor_ = std::pow(range, 2.0f * sweepRate_ / static_cast<float>(samplerate_));
    sweepMul_ = sweepFactor_;
    sweep_ = sweepMin_;
}

void 录音数字信号类::InitEqualizer() {
    if (samplerate_ == 0) return;
    const float top = static_cast<float>(RoundHalfEven(samplerate_ / 3.0));
    // The highest centre is a third of the rate, 14700 Hz at 44100, which stays below the half
    // rate that CreateBiquadIIR demands. Seven bands then step evenly on the logarithmic scale
    // from 80 Hz, with the fourth near 1084 Hz.
    eqBandwidth_ = std::log(top / kLowestBand) / 4.0f;
    for (int32_t i = 0; i < bands_; ++i) {
        // A single band sits in the middle of the range on the logarithmic scale.
        const float centre =
            bands_ == 1 ? std::sqrt(kLowestBand * top)
                        : kLowestBand * std::pow(top / kLowestBand,
                                                 static_cast<float>(i) / static_cast<float>(bands_ - 1));
        for (int c = 0; c < kMaxChannels; ++c)
            filters_[static_cast<size_t>(i) * kMaxChannels + c].CreateBiquadIIR(
                kBiquadPeaking, bandGains_[static_cast<size_t>(i)], centre,
                static_cast<float>(samplerate_), eqBandwidth_);
    }
}

void 录音数字信号类::ProcessSamples(std::span<int16_t> samples) {
    if (samplerate_ == 0 || channels_ == 0 || samples.empty()) return;
    if (effectsUsed_ & kEffectAmplify) ApplyAmplify(samples, amplifyDb_);
    if (effectsUsed_ & kEffectEcho) ApplyEcho(samples);
    if (effectsUsed_ & kEffectPhaseShift) ApplyPhaser(samples);
    if (effectsUsed_ & kEffectEqualizer) ApplyEqualizer(samples);
    // Five stereo values starting at the left channel end on a left one, so the next buffer begins
    // with the right.
    nextChannel_ = static_cast<int32_t>((nextChannel_ + samples.size()) % static_cast<size_t>(channels_));
}

void 录音数字信号类::ApplyAmplify(std::span<int16_t> samples, int32_t db) const {
    const float factor = std::pow(10.0f, static_cast<float>(db) / 20.0f);
    for (int16_t& s : samples) s = ClipToInt16(static_cast<float>(s) * factor);
}

void 录音数字信号类::ApplyEcho(std::span<int16_t> samples) {
    int32_t c = nextChannel_;
    for (int16_t& s : samples) {
        std::vector<int16_t>& line = echoLines_[static_cast<size_t>(c)];
        size_t& p = echoPos_[static_cast<size_t>(c)];
        s = ClipToInt16(static_cast<float>(s) + static_cast<float>(line[p]));
        // The mixed value goes back into the line, so echoes repeat and fade: with gain 0.4, a
        // lone 10000 returns as 4000, 1600, 640 and so on.
        line[p] = static_cast<int16_t>(RoundHalfEven(static_cast<float>(s) * echoGain_));
        if (++p >= line.size()) p = 0;
        if (++c == channels_) c = 0;
    }
}

void 录音数字信号类::ApplyPhaser(std::span<int16_t> samples) {
    int32_t c = nextChannel_;
    for (int16_t& s : samples) {
        auto& stages = stages_[static_cast<size_t>(c)];
        const float x = static_cast<float>(s) / 32767.0f;
        const float coeff = (1 - sweep_) / (1 + sweep_);
        // The last stage's output from the previous frame of this channel is fed back into the
        // first stage.
        float u = stages[kPhaserStages - 1].lastOut * feedback_ + x;
        for (PhaserStage& st : stages) {
            const float out = coeff * (u + st.lastOut) - st.lastIn;
            st.lastIn = u;
            st.lastOut = out;
            u = out;
        }
        // The stages shift phase without changing loudness; the moving notches appear only when
        // the shifted signal is added to the dry one.
        const float y = wet_ * u + dry_ * x;
        s = ClipToInt16(y * 32767.0f);
        // The sweep moves once per frame, after its last channel.
        if (++c == channels_) {
            c = 0;
            sweep_ *= sweepMul_;
            // The sweep may pass a limit by one step; the reversed factor then brings it back from
            // the next frame on.
            if (sweep_ > sweepMax_) sweepMul_ = 1 / sweepFactor_;
            else if (sweep_ < sweepMin_) sweepMul_ = sweepFactor_;
        }
    }
}

void 录音数字信号类::ApplyEqualizer(std::span<int16_t> samples) {
    for (int32_t band = 0; band < bands_; ++band) {
        int32_t c = nextChannel_;
        录音过滤类* bandFilters = &filters_[static_cast<size_t>(band) * kMaxChannels];
        // The first channel's switch decides for both channels, since Process16 filters regardless
        // of it.
        if (!bandFilters[0].Enabled()) continue;
        for (int16_t& s : samples) {
            // The bands run in series over the whole buffer, so each one gets the previous band's
            // output already rounded and clipped to 16 bits.
            s = bandFilters[c].Process16(s);
            if (++c == channels_) c = 0;
        }
    }
}

}  // namespace notarion
