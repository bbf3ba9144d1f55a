#pragma once
// The ports of the ALSA sequencer that the MIDI output and the MIDI input offer to the user:
// every port of another client (the system client left out) that has the wanted capabilities
// and is not hidden from other clients, named "client name:port name".
#include <alsa/asoundlib.h>

#include <string>
#include <vector>

namespace notarion {

struct SeqPort {
    int client = 0;
    int port = 0;
    std::u16string name;  // "client name:port name"
};

// True when a port with capabilities `caps` is offered for `wantedCaps` (every wanted bit set,
// the port not marked for no export).
bool SequencerPortOffered(unsigned caps, unsigned wantedCaps);

// The offered ports of the other clients, in the sequencer's order. The output asks for
// SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, the input for the READ pair.
std::vector<SeqPort> SequencerPorts(snd_seq_t* seq, unsigned wantedCaps);

}  // namespace notarion
