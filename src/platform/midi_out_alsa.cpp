// The ALSA sequencer backend of the MIDI output.
#include <alsa/asoundlib.h>
#include <unistd.h>

#include "platform/alsa_seq_ports.h"
#include "platform/midi_out.h"

namespace notarion {

namespace {

// Sends MIDI messages through the ALSA sequencer to one output port, found by its name. Open makes
// a client with a port of its own, subscribes the chosen port to it and creates the encoder last;
// Send turns bytes into a sequencer event and passes it to the subscriber. These handles live in
// Impl, whose Release serves Close, the destructor, a reopening and each failure after the client
// is made, so a failed Open leaves the backend closed.
constexpr const char* kSequencerDevice = "/dev/snd/seq";

// Ports that take written events by subscription.
constexpr unsigned kOutputCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

snd_seq_t* OpenSequencer() {
    if (!AlsaSeqBackend::Available()) return nullptr;
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return nullptr;
    snd_seq_set_client_name(seq, "Notarion");
    return seq;
}

}  // namespace

struct AlsaSeqBackend::Impl {
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* encoder = nullptr;
    int ownPort = -1;

    // May run at any stage of a partial Open, and more than once, because it tests the handles and
    // then resets them. Closing the client also removes its port and subscription, so ownPort is
    // only forgotten.
    void Release() {
        if (encoder) snd_midi_event_free(encoder);
        if (seq) snd_seq_close(seq);
        encoder = nullptr;
        seq = nullptr;
        ownPort = -1;
    }
};

AlsaSeqBackend::AlsaSeqBackend() : impl_(std::make_unique<Impl>()) {}

AlsaSeqBackend::~AlsaSeqBackend() { impl_->Release(); }

bool AlsaSeqBackend::Available() { return access(kSequencerDevice, R_OK | W_OK) == 0; }

std::vector<std::u16string> AlsaSeqBackend::ListOutputs() {
    std::vector<std::u16string> names;
    snd_seq_t* seq = impl_->seq ? impl_->seq : OpenSequencer();
    if (!seq) return names;
    for (auto& p : SequencerPorts(seq, kOutputCaps)) names.push_back(p.name);
    // Only a client opened for this listing is closed; the one in use must survive.
    if (seq != impl_->seq) snd_seq_close(seq);
    return names;
}

int32_t AlsaSeqBackend::Open(std::u16string_view name) {
    impl_->Release();
    impl_->seq = OpenSequencer();
    if (!impl_->seq) return kMidiOutNoSequencer;
    for (auto& p : SequencerPorts(impl_->seq, kOutputCaps)) {
        // With several ports of the same name the first one is taken, and if connecting to it
        // fails the others are not tried.
        if (p.name != name) continue;
        impl_->ownPort = snd_seq_create_simple_port(
            impl_->seq, "Notarion output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (impl_->ownPort < 0 || snd_seq_connect_to(impl_->seq, impl_->ownPort, p.client, p.port) < 0 ||
            snd_midi_event_new(16, &impl_->encoder) < 0) {
            impl_->Release();
            return kMidiOutNoSequencer;
        }
        return kMidiOutOk;
    }
    impl_->Release();
    return kMidiOutNoSuchPort;
}

void AlsaSeqBackend::Close() { impl_->Release(); }

// The encoder is the last thing Open makes, so its presence means that the client, port and
// subscription are there too.
bool AlsaSeqBackend::IsOpen() const { return impl_->encoder != nullptr; }

bool AlsaSeqBackend::Send(std::span<const uint8_t> bytes) {
    if (!impl_->encoder) return false;
    // Drops any state left by the previous call, running status included, so each call must begin
    // with a status byte.
    snd_midi_event_reset_encode(impl_->encoder);
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    if (snd_midi_event_encode(impl_->encoder, bytes.data(), static_cast<long>(bytes.size()), &ev) <= 0 ||
        ev.type == SND_SEQ_EVENT_NONE)
        return true;  // nothing the sequencer carries: no failure of the port
    snd_seq_ev_set_source(&ev, impl_->ownPort);
    // No destination is named: the event goes to whatever subscribes to ownPort, which is the link
    // made in Open.
    snd_seq_ev_set_subs(&ev);
    // Skips the queues, so the event is delivered at once and timing is up to the caller.
    snd_seq_ev_set_direct(&ev);
    return snd_seq_event_output_direct(impl_->seq, &ev) >= 0;
}

}  // namespace notarion
