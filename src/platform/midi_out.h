#pragma once
// MIDI output: the one place where short MIDI messages leave the program. Two backends: an
// in-process FluidSynth synthesizer with a General MIDI soundfont (the default, so sound works
// with no MIDI hardware) and the ALSA sequencer (every writable port). Tests install a recording
// sink. Sending is thread-safe: the user-interface thread, the playback worker and the MIDI input
// echo all send through the same output.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace notarion {

// Result codes of opening an output; 0 is success.
enum MidiOutResult : int32_t {
    kMidiOutOk = 0,
    kMidiOutNoSoundfont = 1,   // the soundfont file is missing or unreadable
    kMidiOutNoSynth = 2,       // the synthesizer could not be created
    kMidiOutNoAudio = 3,       // no audio driver could be started (the synthesizer opens silent instead)
    kMidiOutNoSequencer = 4,   // the ALSA sequencer is not available
    kMidiOutNoSuchPort = 5,    // no output of that name
};

// The name under which the built-in synthesizer is listed and remembered.
inline constexpr std::u16string_view kFluidSynthOutputName = u"FluidSynth";

// The General MIDI soundfont of Debian's fluid-soundfont-gm.
std::filesystem::path DefaultSoundfontPath();

// One backend of the output.
class MidiOutBackend {
public:
    virtual ~MidiOutBackend() = default;
    // Names of the outputs this backend can open.
    virtual std::vector<std::u16string> ListOutputs() = 0;
    virtual int32_t Open(std::u16string_view name) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // One complete short message (status byte and its data bytes). Called under the output's
    // lock, never on a closed backend. False when the device refused the message.
    virtual bool Send(std::span<const uint8_t> bytes) = 0;
    // True when the open output takes messages but nothing can be heard (a synthesizer that
    // found no audio device).
    virtual bool Silent() const { return false; }
};

// FluidSynth in process. With `withAudioDriver` false no audio driver is started: the synth is
// rendered by the caller (tests render it into memory). When the audio driver cannot start (no
// sound card), the synth still opens without one: it takes every message, and playback runs
// silently (Silent() answers true).
class FluidSynthBackend : public MidiOutBackend {
public:
    explicit FluidSynthBackend(std::filesystem::path soundfont = DefaultSoundfontPath(),
                               bool withAudioDriver = true, double sampleRate = 44100.0);
    ~FluidSynthBackend() override;
    std::vector<std::u16string> ListOutputs() override;
    int32_t Open(std::u16string_view name) override;
    void Close() override;
    bool IsOpen() const override;
    bool Send(std::span<const uint8_t> bytes) override;
    bool Silent() const override;
    // FluidSynth settings (name, value) applied at every open before the audio driver starts,
    // such as "audio.driver"; a test names a driver that cannot start.
    void SetDriverSettings(std::vector<std::pair<std::string, std::string>> settings);
    // Renders `frames` stereo frames (interleaved left, right) of the open synth into `out`.
    // Only for a backend without audio driver; returns false when nothing was rendered.
    bool Render(std::vector<float>& out, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The ALSA sequencer: every port another client offers for writing, named "client:port".
class AlsaSeqBackend : public MidiOutBackend {
public:
    AlsaSeqBackend();
    ~AlsaSeqBackend() override;
    std::vector<std::u16string> ListOutputs() override;
    int32_t Open(std::u16string_view name) override;
    void Close() override;
    bool IsOpen() const override;
    bool Send(std::span<const uint8_t> bytes) override;
    // True when the sequencer device exists on this machine.
    static bool Available();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Test double: logs every message with the clock's time.
class RecordingMidiBackend : public MidiOutBackend {
public:
    struct Message {
        uint32_t time = 0;  // milliseconds of the current clock
        std::vector<uint8_t> bytes;
    };
    std::vector<std::u16string> ListOutputs() override { return outputs; }
    int32_t Open(std::u16string_view name) override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Send(std::span<const uint8_t> bytes) override;
    bool Silent() const override { return silent; }

    std::vector<std::u16string> outputs{u"Recorder"};
    int32_t openResult = kMidiOutOk;  // what Open answers
    // True: every message is refused (and not logged). A test may set it while a worker sends.
    std::atomic<bool> failSends = false;
    std::vector<Message> messages;
    std::u16string openedName;
    int32_t openCount = 0;
    bool silent = false;  // what Silent answers

private:
    bool open_ = false;
};

// The program's MIDI output: the backends, the open one and the lock around sending.
class MidiOut {
public:
    // A backend and the names it offers, searched in the order added.
    void AddBackend(std::shared_ptr<MidiOutBackend> backend);
    void ClearBackends();

    // Every output of every backend.
    std::vector<std::u16string> ListOutputs();
    // Opens the output of that name (closing the one open); an empty name opens the first
    // backend's first output. Returns kMidiOutNoSuchPort when no backend offers the name.
    int32_t Open(std::u16string_view name);
    // The same on a thread of its own (loading a soundfont takes a while); `done` gets the
    // result on that thread. Until the open has finished, Send, Open and Close wait for it.
    void OpenInBackground(std::u16string name, std::function<void(int32_t)> done);
    // True from OpenInBackground until its open has finished.
    bool Opening() const;
    // Returns once no open is under way and the last background open has made its report.
    // Only the thread that calls OpenInBackground calls this.
    void WaitUntilOpened();
    void Close();
    bool IsOpen() const;
    // True when the open output takes messages that nobody hears (no audio device).
    bool IsSilent() const;
    std::u16string OpenName() const;

    // Sends one message; nothing happens while no output is open. Safe from any thread. While
    // an open is under way the message waits for it.
    // False when no output is open or the device refused the message.
    bool Send(std::span<const uint8_t> bytes);
    // A short message packed as status + 256 x data1 + 65536 x data2: as many bytes as the
    // status byte's message takes. A value without a status byte is no message (true).
    bool SendPacked(uint32_t message);
    // All notes off, all sound off and reset controllers on channels 0 to 15.
    void Panic();

    ~MidiOut();

private:
    // Waits, with `lock` held on mutex_, until no open is under way.
    void WaitForOpen(std::unique_lock<std::mutex>& lock);
    int32_t OpenLocked(std::unique_lock<std::mutex>& lock, std::u16string_view name);

    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool opening_ = false;
    std::thread opener_;
    std::vector<std::shared_ptr<MidiOutBackend>> backends_;
    std::shared_ptr<MidiOutBackend> open_;
    std::u16string openName_;
};

// Number of data bytes that follow a status byte (0 for system messages other than the common
// ones with data).
int MidiDataBytes(uint8_t status);

// The output in use. By default it holds the FluidSynth backend and the ALSA sequencer.
MidiOut& CurrentMidiOut();
// nullptr restores the default output.
void SetMidiOut(MidiOut* out);

// Installs a MidiOut with one recording backend, opened, for the lifetime of the object.
class ScopedRecordingMidiOut {
public:
    ScopedRecordingMidiOut();
    ~ScopedRecordingMidiOut();
    std::shared_ptr<RecordingMidiBackend> backend;
    MidiOut out;
};

// Where the chosen output's name is remembered between runs (a port of the settings store).
class MidiOutChoiceStore {
public:
    virtual ~MidiOutChoiceStore() = default;
    virtual std::u16string Load() = 0;  // empty: nothing chosen
    virtual void Save(std::u16string_view name) = 0;
};
MidiOutChoiceStore& CurrentMidiOutChoiceStore();
void SetMidiOutChoiceStore(MidiOutChoiceStore* store);  // nullptr restores the in-memory one

class MemoryMidiOutChoiceStore : public MidiOutChoiceStore {
public:
    std::u16string Load() override { return name; }
    void Save(std::u16string_view n) override { name = std::u16string(n); }
    std::u16string name;
};

class ScopedMidiOutChoiceStore {
public:
    ScopedMidiOutChoiceStore() { SetMidiOutChoiceStore(&store); }
    ~ScopedMidiOutChoiceStore() { SetMidiOutChoiceStore(nullptr); }
    MemoryMidiOutChoiceStore store;
};

// Opens the remembered output on `out`. When it no longer exists (a vanished port), the
// built-in synthesizer is opened instead and `fellBack` is set. Returns the open's result.
int32_t OpenChosenMidiOutput(MidiOut& out, bool& fellBack);
// Opens `name` and, on success, remembers it.
int32_t ChooseMidiOutput(MidiOut& out, std::u16string_view name);

}  // namespace notarion
