/*
 * Routes short MIDI messages to one open output, found by name among the registered backends, and
 * opens, replaces and closes that output. One mutex guards the backend list, the open backend and
 * its name. The flag opening_, paired with a condition variable, marks an open whose slow part
 * runs with the mutex released: Send and Close wait for it to clear, while IsOpen and OpenName do
 * not. The free functions at the end select the output object in use and tie opening to the
 * remembered name.
 */
#include "platform/midi_out.h"

#include "platform/clock.h"

namespace notarion {

namespace {

constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kResetControllers = 121;
constexpr uint8_t kAllNotesOff = 123;
constexpr int kMidiChannels = 16;

}  // namespace

std::filesystem::path DefaultSoundfontPath() { return "/usr/share/sounds/sf2/FluidR3_GM.sf2"; }

// Channel messages are told apart by the upper four bits, so 0xC5 gives 1 and 0x93 gives 2. System
// messages share the upper bits 0xF0 and need the whole byte: 0xF2 gives 2, 0xF8 gives 0.
int MidiDataBytes(uint8_t status) {
    if (status < 0x80) return 0;
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        case 0xF0:
            if (status == 0xF1 || status == 0xF3) return 1;
            if (status == 0xF2) return 2;
            return 0;
        default:
            return 2;
    }
}

// --- Recording double ----------------------------------------------------------------------

int32_t RecordingMidiBackend::Open(std::u16string_view name) {
    // Counted before the result is checked, so refused attempts count too.
    ++openCount;
    if (openResult != kMidiOutOk) return openResult;
    openedName = std::u16string(name);
    open_ = true;
    return kMidiOutOk;
}

bool RecordingMidiBackend::Send(std::span<const uint8_t> bytes) {
    if (failSends) return false;
    messages.push_back({TimeGetTime(), std::vector<uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

// --- The output ------------------------------------------------------------------------------

void MidiOut::AddBackend(std::shared_ptr<MidiOutBackend> backend) {
    std::lock_guard lock(mutex_);
    backends_.push_back(std::move(backend));
}

void MidiOut::ClearBackends() {
    std::unique_lock lock(mutex_);
    // Without this wait, an open in progress could install its backend after the list was cleared.
    WaitForOpen(lock);
    if (open_) open_->Close();
    open_.reset();
    openName_.clear();
    backends_.clear();
}

std::vector<std::u16string> MidiOut::ListOutputs() {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> names;
    for (auto& b : backends_)
        for (auto& n : b->ListOutputs()) names.push_back(n);
    return names;
}

MidiOut::~MidiOut() {
    if (opener_.joinable()) opener_.join();
}

void MidiOut::WaitForOpen(std::unique_lock<std::mutex>& lock) {
    // The wait gives up the mutex while sleeping and holds it again on return, so a caller can set
    // opening_ itself before another thread gets in.
    opened_.wait(lock, [this] { return !opening_; });
}

// Called with the lock held and `opening_` set by the caller: the backend's open runs without
// the lock, so that questions about the output are answered meanwhile; messages wait for it.
int32_t MidiOut::OpenLocked(std::unique_lock<std::mutex>& lock, std::u16string_view name) {
    // The old output goes before the search, so an unknown name or a failed open leaves nothing
    // open.
    if (open_) open_->Close();
    open_.reset();
    openName_.clear();
    std::shared_ptr<MidiOutBackend> chosen;
    std::u16string chosenName;
    for (auto& b : backends_) {
        for (auto& n : b->ListOutputs()) {
            // An empty name skips nothing, so the first output listed is taken.
            if (!name.empty() && n != name) continue;
            chosen = b;
            chosenName = n;
            break;
        }
        if (chosen) break;
    }
    int32_t result = kMidiOutNoSuchPort;
    if (chosen) {
        // While the lock is free, opening_ keeps other opens and sends out, and the shared pointer
        // keeps the backend alive.
        lock.unlock();
        result = chosen->Open(chosenName);
        lock.lock();
        if (result == kMidiOutOk) {
            open_ = chosen;
            openName_ = chosenName;
        }
    }
    // Cleared under the same lock that set open_, so woken senders find the new output or, after a
    // failure, none.
    opening_ = false;
    opened_.notify_all();
    return result;
}

int32_t MidiOut::Open(std::u16string_view name) {
    std::unique_lock lock(mutex_);
    WaitForOpen(lock);
    opening_ = true;
    return OpenLocked(lock, name);
}

void MidiOut::OpenInBackground(std::u16string name, std::function<void(int32_t)> done) {
    // Assigning to a thread that is still joinable would end the process. The join comes before
    // locking because the earlier opener needs the mutex to finish.
    if (opener_.joinable()) opener_.join();
    std::unique_lock lock(mutex_);
    WaitForOpen(lock);
    opening_ = true;  // from here on messages wait for the new output
    lock.unlock();
    opener_ = std::thread([this, name = std::move(name), done = std::move(done)] {
        int32_t result = 0;
        {
            std::unique_lock threadLock(mutex_);
            result = OpenLocked(threadLock, name);
        }
        // Runs after the lock is released, so the callback can itself send or ask about the
        // output.
        if (done) done(result);
    });
}

bool MidiOut::Opening() const {
    std::lock_guard lock(mutex_);
    return opening_;
}

void MidiOut::WaitUntilOpened() {
    {
        std::unique_lock lock(mutex_);
        WaitForOpen(lock);
    }
    // The opener's report has been made too once its thread has ended.
    if (opener_.joinable() && opener_.get_id() != std::this_thread::get_id()) opener_.join();
}

void MidiOut::Close() {
    std::unique_lock lock(mutex_);
    WaitForOpen(lock);
    if (open_) open_->Close();
    open_.reset();
    openName_.clear();
}

bool MidiOut::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_ != nullptr;
}

bool MidiOut::IsSilent() const {
    std::lock_guard lock(mutex_);
    return open_ != nullptr && open_->Silent();
}

std::u16string MidiOut::OpenName() const {
    std::lock_guard lock(mutex_);
    return openName_;
}

bool MidiOut::Send(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return true;
    std::unique_lock lock(mutex_);
    WaitForOpen(lock);
    return open_ && open_->Send(bytes);
}

bool MidiOut::SendPacked(uint32_t message) {
    // Packed 0x403C90 becomes 90 3C 40. The masks keep data bytes below 0x80, so none can pass for
    // a status byte.
    const uint8_t bytes[3] = {static_cast<uint8_t>(message & 0xFF),
                              static_cast<uint8_t>((message >> 8) & 0x7F),
                              static_cast<uint8_t>((message >> 16) & 0x7F)};
    if (bytes[0] < 0x80) return true;  // no status byte: not a message
    return Send(std::span<const uint8_t>(bytes, 1 + static_cast<size_t>(MidiDataBytes(bytes[0]))));
}

void MidiOut::Panic() {
    // Sends 48 messages, three per channel, with status 0xB0 to 0xBF. Each takes the lock
    // separately, so messages of other threads may fall between them.
    for (int channel = 0; channel < kMidiChannels; ++channel) {
        const uint8_t status = static_cast<uint8_t>(kControlChange + channel);
        for (uint8_t controller : {kAllNotesOff, kAllSoundOff, kResetControllers}) {
            const uint8_t bytes[3] = {status, controller, 0};
            Send(bytes);
        }
    }
}

namespace {

MidiOut* gMidiOutOverride = nullptr;

MidiOut& DefaultMidiOut() {
    static MidiOut* out = [] {
        auto* o = new MidiOut;  // lives to the end of the process: senders may outlive statics
        // Added first, so its outputs are searched and listed ahead of the sequencer's.
        o->AddBackend(std::make_shared<FluidSynthBackend>());
        o->AddBackend(std::make_shared<AlsaSeqBackend>());
        return o;
    }();
    return *out;
}

MemoryMidiOutChoiceStore gMemoryChoice;
MidiOutChoiceStore* gChoiceStore = nullptr;

}  // namespace

MidiOut& CurrentMidiOut() { return gMidiOutOverride ? *gMidiOutOverride : DefaultMidiOut(); }

void SetMidiOut(MidiOut* out) { gMidiOutOverride = out; }

ScopedRecordingMidiOut::ScopedRecordingMidiOut()
    : backend(std::make_shared<RecordingMidiBackend>()) {
    out.AddBackend(backend);
    // Opened before it is installed, so code asking for the current output finds it ready.
    out.Open({});
    SetMidiOut(&out);
}

ScopedRecordingMidiOut::~ScopedRecordingMidiOut() { SetMidiOut(nullptr); }

MidiOutChoiceStore& CurrentMidiOutChoiceStore() {
    return gChoiceStore ? *gChoiceStore : gMemoryChoice;
}

void SetMidiOutChoiceStore(MidiOutChoiceStore* store) { gChoiceStore = store; }

// Only a missing port leads to the synthesizer; other errors are returned with fellBack false. The
// store is not rewritten, so the remembered port is tried again next time.
int32_t OpenChosenMidiOutput(MidiOut& out, bool& fellBack) {
    fellBack = false;
    const std::u16string chosen = CurrentMidiOutChoiceStore().Load();
    if (chosen.empty() || chosen == kFluidSynthOutputName) return out.Open(kFluidSynthOutputName);
    const int32_t result = out.Open(chosen);
    if (result != kMidiOutNoSuchPort) return result;
    fellBack = true;
    return out.Open(kFluidSynthOutputName);
}

int32_t ChooseMidiOutput(MidiOut& out, std::u16string_view name) {
    const int32_t result = out.Open(name);
    // A failed open keeps the earlier remembered name, although the earlier output has been
    // closed.
    if (result == kMidiOutOk) CurrentMidiOutChoiceStore().Save(name);
    return result;
}

}  // namespace notarion
