#pragma once
// MIDI input: the ALSA sequencer's readable ports, listed as "client:port name". One port at a
// time is subscribed; a reader thread of the input hands every short message, time-stamped with
// the program clock when it arrived, to the handler. The handler runs on that reader thread: it
// may echo to the thread-safe MIDI output, but anything touching the score or a window must be
// posted to the user-interface thread (platform/ui_thread.h). Tests use the scripted double,
// which plays scripted messages with their own times from a thread of its own.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace notarion {

// One short message as it arrived: the time of the program clock in milliseconds and the bytes.
struct MidiInMessage {
    uint32_t time = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    // Status + 256 x data1 + 65536 x data2, the packed form of the MIDI output.
    uint32_t Packed() const {
        return static_cast<uint32_t>(status) | (static_cast<uint32_t>(data1) << 8) |
               (static_cast<uint32_t>(data2) << 16);
    }
};

// What entry and echo make of a message.
enum class MidiInKind {
    kDropped,  // system messages (0xF0 and above) and bytes without a status: neither entered nor echoed
    kPress,    // 9n with a velocity above 0: entered and echoed
    kRelease,  // 8n, or 9n with velocity 0: entered and echoed
    kEchoOnly, // every other channel message (controllers, programs, pitch bend…): echoed only
};
MidiInKind DecodeMidiIn(const MidiInMessage& message);

// Result codes of opening an input; 0 is success.
enum MidiInResult : int32_t {
    kMidiInOk = 0,
    kMidiInNoSequencer = 1,  // the ALSA sequencer is not available
    kMidiInNoSuchPort = 2,   // no input of that name
    kMidiInFailed = 3,       // the port would not subscribe or the reader would not start
};

class MidiInput {
public:
    // Called on the input's reader thread, for each message in the order it arrived.
    using Handler = std::function<void(const MidiInMessage&)>;

    virtual ~MidiInput() = default;
    // Names of the ports that can be read, "client:port name", in the sequencer's order.
    virtual std::vector<std::u16string> ListInputs() = 0;
    // Subscribes the port of that name (closing the one open) and starts delivering.
    virtual int32_t Open(std::u16string_view name) = 0;
    // Unsubscribes and stops the reader; no handler call runs after it returns.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::u16string OpenName() const = 0;

    // Set while closed.
    void SetHandler(Handler handler) {
        std::lock_guard lock(handlerMutex_);
        handler_ = std::move(handler);
    }

protected:
    void Deliver(const MidiInMessage& message) {
        std::lock_guard lock(handlerMutex_);
        if (handler_) handler_(message);
    }

private:
    std::mutex handlerMutex_;
    Handler handler_;
};

// The ALSA sequencer: every port of another client that can be read by subscription.
class AlsaSeqMidiInput : public MidiInput {
public:
    AlsaSeqMidiInput();
    ~AlsaSeqMidiInput() override;
    std::vector<std::u16string> ListInputs() override;
    int32_t Open(std::u16string_view name) override;
    void Close() override;
    bool IsOpen() const override;
    std::u16string OpenName() const override;
    // True when the sequencer device exists on this machine.
    static bool Available();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Test double: a list of port names; Play() sends scripted messages, each with its own time,
// from a thread of its own, as a device's reader thread would.
class ScriptedMidiInput : public MidiInput {
public:
    ~ScriptedMidiInput() override;
    std::vector<std::u16string> ListInputs() override { return inputs; }
    int32_t Open(std::u16string_view name) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    std::u16string OpenName() const override { return openName_; }

    // Delivers the messages in order from a new thread while the input is open (messages sent
    // while closed are lost, as on a device). Returns when all were delivered.
    void Play(std::vector<MidiInMessage> messages);
    // The id of the thread that delivered the last message.
    std::thread::id DeliveryThread() const { return deliveryThread_; }

    std::vector<std::u16string> inputs{u"Scripted keyboard:Port 0"};
    int32_t openResult = kMidiInOk;
    int32_t openCount = 0;

private:
    std::atomic<bool> open_{false};
    std::u16string openName_;
    std::thread::id deliveryThread_;
};

// The input in use: the ALSA sequencer unless one was installed.
MidiInput& CurrentMidiInput();
void SetMidiInput(MidiInput* input);  // nullptr restores the ALSA sequencer

class ScopedScriptedMidiInput {
public:
    ScopedScriptedMidiInput() { SetMidiInput(&input); }
    ~ScopedScriptedMidiInput() {
        input.Close();
        SetMidiInput(nullptr);
    }
    ScriptedMidiInput input;
};

// The remembered input: a device number (the index in the port list when chosen) and its name.
struct MidiInChoice {
    int32_t number = 256;  // 256: none chosen
    std::u16string name;
};

// "MidiPort.ini" in the per-user data folder: one line, the number and the name in double
// quotes, for example 0,"MPU-401" followed by CR LF.
std::filesystem::path MidiPortIniPath();
// Reads the file; false (choice unchanged) when it is missing or unreadable.
bool LoadMidiPortIni(MidiInChoice& choice);
// Writes the file through a temporary file renamed over the old one; false on failure, the old
// file kept.
bool SaveMidiPortIni(const MidiInChoice& choice);
// The port a choice names in the current list: the name wins when it is listed; else the
// number when it is an index of the list and no name was kept; else nothing (-1).
int32_t ResolveMidiInChoice(const MidiInChoice& choice, const std::vector<std::u16string>& ports);

}  // namespace notarion
