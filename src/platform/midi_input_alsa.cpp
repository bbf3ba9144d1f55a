// The ALSA sequencer backend of the MIDI input: a port of our own subscribed to the chosen
// port, read by a thread of its own that decodes each event into the bytes of a short message.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/alsa_seq_ports.h"
#include "platform/clock.h"
#include "platform/midi_input.h"

namespace notarion {

namespace {

constexpr const char* kSequencerDevice = "/dev/snd/seq";
constexpr int kPollMilliseconds = 50;  // how soon the reader notices a close

// Ports that can be read by subscription.
constexpr unsigned kInputCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

// Returns null when the device cannot be accessed or opened. Otherwise the caller owns the handle
// and must close it with snd_seq_close.
snd_seq_t* OpenSequencer(int mode) {
    if (!AlsaSeqMidiInput::Available()) return nullptr;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, mode) < 0) return nullptr;
    snd_seq_set_client_name(seq, "Notarion input");
    return seq;
}

}  // namespace

// What one open port needs. The handles are set before the reader starts and freed after it has
// ended, so the reader uses them without a lock; stop is the one field written while it runs.
struct AlsaSeqMidiInput::Impl {
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* decoder = nullptr;
    int ownPort = -1;
    std::u16string name;
    std::atomic<bool> stop{false};
    std::thread reader;

    // The order matters: the reader must have ended before the decoder and the sequencer it uses
    // are freed. An idle reader sees stop within one poll timeout, 50 ms. Each step checks its
    // field, so this works on a half-finished open and on a closed input. It must not run on the
    // reader thread, which cannot join itself.
    void Release() {
        stop = true;
        if (reader.joinable()) reader.join();
        if (decoder) snd_midi_event_free(decoder);
        if (seq) snd_seq_close(seq);
        decoder = nullptr;
        seq = nullptr;
        ownPort = -1;
        name.clear();
    }
};

AlsaSeqMidiInput::AlsaSeqMidiInput() : impl_(std::make_unique<Impl>()) {}

AlsaSeqMidiInput::~AlsaSeqMidiInput() { impl_->Release(); }

bool AlsaSeqMidiInput::Available() { return access(kSequencerDevice, R_OK | W_OK) == 0; }

std::vector<std::u16string> AlsaSeqMidiInput::ListInputs() {
    std::vector<std::u16string> names;
    // Uses a short-lived handle of its own, so listing works while closed and leaves an open
    // subscription alone.
    snd_seq_t* seq = OpenSequencer(SND_SEQ_NONBLOCK);
    if (!seq) return names;
    for (auto& p : SequencerPorts(seq, kInputCaps)) names.push_back(p.name);
    snd_seq_close(seq);
    return names;
}

// Releases the old port first, so any failure leaves the input closed. Only the first port of the
// given name is tried.
int32_t AlsaSeqMidiInput::Open(std::u16string_view name) {
    impl_->Release();
    impl_->seq = OpenSequencer(SND_SEQ_NONBLOCK);
    if (!impl_->seq) return kMidiInNoSequencer;
    for (auto& p : SequencerPorts(impl_->seq, kInputCaps)) {
        if (p.name != name) continue;
        impl_->ownPort = snd_seq_create_simple_port(
            impl_->seq, "Notarion input", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        // The steps run left to right and stop at the first failure; Release then undoes whichever
        // succeeded.
        if (impl_->ownPort < 0 ||
            snd_seq_connect_from(impl_->seq, impl_->ownPort, p.client, p.port) < 0 ||
            snd_midi_event_new(16, &impl_->decoder) < 0) {
            impl_->Release();
            return kMidiInFailed;
        }
        snd_midi_event_no_status(impl_->decoder, 1);  // every message with its status byte
        impl_->name = p.name;
        // Release left stop true; unless it is cleared before the thread starts, the reader would
        // leave its loop at once.
        impl_->stop = false;
        impl_->reader = std::thread([this] {
            Impl& d = *impl_;
            const int count = snd_seq_poll_descriptors_count(d.seq, POLLIN);
            std::vector<pollfd> fds(static_cast<size_t>(count > 0 ? count : 1));
            snd_seq_poll_descriptors(d.seq, fds.data(), static_cast<unsigned>(fds.size()), POLLIN);
            while (!d.stop) {
                if (poll(fds.data(), fds.size(), kPollMilliseconds) <= 0) continue;
                snd_seq_event_t* ev = nullptr;
                // Empties the queue before polling again. The handle is non-blocking, so an empty
                // queue gives a negative result and ends this loop; a blocking read would keep the
                // reader from noticing stop.
                while (!d.stop && snd_seq_event_input(d.seq, &ev) >= 0 && ev) {
                    unsigned char bytes[16];
                    snd_midi_event_reset_decode(d.decoder);
                    const long n = snd_midi_event_decode(d.decoder, bytes, sizeof bytes, ev);
                    // A note-on decodes to 3 bytes and a program change to 2, for which data2 is
                    // set to 0 below.
                    if (n <= 0 || n > 3) continue;  // nothing short: system exclusive and the like
                    MidiInMessage m;
                    m.time = TimeGetTime();
                    m.status = bytes[0];
                    m.data1 = n > 1 ? bytes[1] : 0;
                    m.data2 = n > 2 ? bytes[2] : 0;
                    Deliver(m);
                }
            }
        });
        return kMidiInOk;
    }
    // No listed port matched, but the sequencer handle was already opened and has to be closed.
    impl_->Release();
    return kMidiInNoSuchPort;
}

void AlsaSeqMidiInput::Close() { impl_->Release(); }

// The decoder is the last resource Open acquires, so a non-null one means the port was created and
// subscribed.
bool AlsaSeqMidiInput::IsOpen() const { return impl_->decoder != nullptr; }

std::u16string AlsaSeqMidiInput::OpenName() const { return impl_->name; }

}  // namespace notarion
