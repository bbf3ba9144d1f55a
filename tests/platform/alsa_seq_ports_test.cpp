// Which sequencer ports the output and the input offer: both lists come from one walk over the
// clients, filtered by the capabilities each side needs.
#include "platform/alsa_seq_ports.h"

#include <gtest/gtest.h>

namespace notarion {
namespace {

constexpr unsigned kWrite = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned kRead = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

struct OfferCase {
    const char* what;
    unsigned caps;
    unsigned wanted;
    bool offered;
};

TEST(SequencerPorts, APortIsOfferedOnlyWithEveryWantedCapabilityAndWhenExported) {
    const OfferCase cases[] = {
        {"a synthesizer to an output", kWrite, kWrite, true},
        {"a synthesizer to an input", kWrite, kRead, false},
        {"a keyboard to an input", kRead, kRead, true},
        {"a keyboard to an output", kRead, kWrite, false},
        {"a two-way port to an output", kRead | kWrite, kWrite, true},
        {"a two-way port to an input", kRead | kWrite, kRead, true},
        {"written but not by subscription", SND_SEQ_PORT_CAP_WRITE, kWrite, false},
        {"read but not by subscription", SND_SEQ_PORT_CAP_READ, kRead, false},
        {"a hidden port", kWrite | SND_SEQ_PORT_CAP_NO_EXPORT, kWrite, false},
        {"a hidden keyboard", kRead | SND_SEQ_PORT_CAP_NO_EXPORT, kRead, false},
        {"no capabilities", 0, kRead, false},
    };
    for (const OfferCase& c : cases)
        EXPECT_EQ(SequencerPortOffered(c.caps, c.wanted), c.offered) << c.what;
}

}  // namespace
}  // namespace notarion
