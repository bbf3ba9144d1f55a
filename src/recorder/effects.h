#pragma once
// `录音数字信号类`: the recorder's effects on each captured buffer, in place: an amplifier, an
// echo, a four-stage phaser and a graphic equaliser of peaking filters. A stereo buffer is
// interleaved left, right; every effect keeps its state per channel, so the echo lasts its set
// time, the filters act at their set frequencies and the channels stay apart. The channel of a
// value carries over from one buffer to the next, so however the values are split into buffers
// the result is the same.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "recorder/biquad.h"

namespace notarion {

// Bits of EffectsUsed.
inline constexpr int32_t kEffectEcho = 1;
inline constexpr int32_t kEffectPhaseShift = 2;
inline constexpr int32_t kEffectAmplify = 4;
inline constexpr int32_t kEffectEqualizer = 8;

class 录音数字信号类 {
public:
    static constexpr int32_t kMaxSamplerate = 96000;
    static constexpr int32_t kMaxChannels = 2;
    static constexpr int32_t kMaxBands = 10;
    static constexpr float kMaxEchoAmp = 0.9f;  // beyond it the echo line would overflow

    录音数字信号类();

    // The setters of the three ranged values refuse a value outside their range: they return
    // false and change nothing.
    int32_t samplerate() const { return samplerate_; }
    bool Setsamplerate(int32_t rate);  // 1 to 96000
    int16_t Channels() const { return channels_; }
    bool SetChannels(int16_t channels);  // 1 or 2
    int32_t EffectsUsed() const { return effectsUsed_; }
    void SetEffectsUsed(int32_t bits) { effectsUsed_ = bits; }
    int32_t EchoLength() const { return echoLength_; }
    void SetEchoLength(int32_t ms);
    float EchoAmp() const { return echoAmp_; }
    void SetEchoAmp(float gain);  // kept within -0.9 to 0.9
    int32_t AmplifyDB() const { return amplifyDb_; }
    void SetAmplifyDB(int32_t db) { amplifyDb_ = db; }
    float PhaseShiftWet() const { return wet_; }
    void SetPhaseShiftWet(float v);
    float PhaseShiftDry() const { return dry_; }
    void SetPhaseShiftDry(float v);
    float PhaseShiftFeedback() const { return feedback_; }
    void SetPhaseShiftFeedback(float v);
    float PhaseShiftSweepRate() const { return sweepRate_; }
    void SetPhaseShiftSweepRate(float v);
    float PhaseShiftSweepRange() const { return sweepRange_; }
    void SetPhaseShiftSweepRange(float v);
    float PhaseShiftFrequency() const { return phaseFrequency_; }
    void SetPhaseShiftFrequency(float v);
    // Centre of a band in Hz (the band filter's frequency to the nearest integer); 0 outside.
    int32_t EqualizerBandFrequency(int32_t band) const;
    float EqualizerBandGainDB(int32_t band) const;
    void SetEqualizerBandGainDB(int32_t band, float db);  // resets every band's history
    int32_t EqualizerBands() const { return bands_; }
    bool SetEqualizerBands(int32_t count);  // 1 to 10; new filters, all gains 0

    // Runs the switched-on effects over the buffer; nothing while the rate or channels is 0.
    void ProcessSamples(std::span<int16_t> samples);

    // Values of the echo line of one channel (the delay in frames).
    int32_t EchoLineLength() const { return static_cast<int32_t>(echoLines_[0].size()); }
    // The bandwidth in octaves shared by the equaliser bands.
    float EqualizerBandwidth() const { return eqBandwidth_; }

private:
    struct PhaserStage {
        float lastIn = 0, lastOut = 0;
    };
    void ReinitEffects();
    void InitPhaser();
    void InitEcho();
    void InitEqualizer();
    void ApplyAmplify(std::span<int16_t> samples, int32_t db) const;
    void ApplyEcho(std::span<int16_t> samples);
    void ApplyPhaser(std::span<int16_t> samples);
    void ApplyEqualizer(std::span<int16_t> samples);

    int32_t samplerate_ = 0;
    int16_t channels_ = 0;
    int32_t effectsUsed_ = 0;
    int32_t echoLength_ = 100;
    float echoAmp_ = 0.4f;
    int32_t amplifyDb_ = 3;
    float wet_ = 1.0f, dry_ = 1.0f, feedback_ = 0.5f;
    float sweepRate_ = 1.0f, sweepRange_ = 4.0f, phaseFrequency_ = 100.0f;
    int32_t bands_ = 7;
    std::array<float, kMaxBands> bandGains_{};
    // One filter per band and channel: filters_[band * kMaxChannels + channel].
    std::vector<录音过滤类> filters_;
    float eqBandwidth_ = 0;

    // The channel of the first value of the next buffer.
    int32_t nextChannel_ = 0;

    std::array<std::vector<int16_t>, kMaxChannels> echoLines_;
    std::array<size_t, kMaxChannels> echoPos_{};
    float echoGain_ = 0.4f;

    std::array<std::array<PhaserStage, 4>, kMaxChannels> stages_{};
    float sweepMin_ = 0, sweepMax_ = 0, sweep_ = 0, sweepFactor_ = 1, sweepMul_ = 1;
};

// x above 32767 gives 32767, below -32768 gives -32768, else the nearest integer (ties to even).
int16_t ClipToInt16(float x);

}  // namespace notarion
