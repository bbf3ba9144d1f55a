/*
 * Walks the clients of the ALSA sequencer and, inside each, its ports, and returns the address and
 * display name of those that SequencerPortOffered accepts.
 */
#include "platform/alsa_seq_ports.h"

#include "base/text.h"

namespace notarion {

bool SequencerPortOffered(unsigned caps, unsigned wantedCaps) {
    // With WRITE and SUBS_WRITE both wanted, a port that has WRITE alone fails the comparison.
    return (caps & wantedCaps) == wantedCaps && (caps & SND_SEQ_PORT_CAP_NO_EXPORT) == 0;
}

std::vector<SeqPort> SequencerPorts(snd_seq_t* seq, unsigned wantedCaps) {
    std::vector<SeqPort> ports;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM) continue;
        snd_seq_port_info_set_client(port, id);
        // The port record is reused for each client, so it is set back to -1 here; otherwise the
        // query would go on from the number the previous client left.
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            if (!SequencerPortOffered(snd_seq_port_info_get_capability(port), wantedCaps)) continue;
            ports.push_back({id, snd_seq_port_info_get_port(port),
                             FromUtf8(snd_seq_client_info_get_name(client)) + u":" +
                                 FromUtf8(snd_seq_port_info_get_name(port))});
        }
    }
    return ports;
}

}  // namespace notarion
