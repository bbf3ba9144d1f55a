#pragma once
// The keyboard on the recording MIDI sink, the fake clock and the recording host.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "keyboard/keyboard.h"
#include "keyboard/keyboard_host.h"
#include "platform/midi_out.h"
#include "support/world_fixture.h"

namespace notarion::testing {

class KeyboardTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        clock.clock.now = 1000;
    }
    // Every message sent, packed as status + 256 x data1 + 65536 x data2.
    std::vector<uint32_t> Sent() const {
        std::vector<uint32_t> out;
        for (const auto& m : midi.backend->messages) {
            uint32_t v = 0;
            for (size_t i = 0; i < m.bytes.size() && i < 3; ++i) v |= static_cast<uint32_t>(m.bytes[i]) << (8 * i);
            out.push_back(v);
        }
        return out;
    }
    void ClearSent() { midi.backend->messages.clear(); }
    // The messages on one channel whose status kind is `kind` (0x90, 0x80, 0xB0 ...).
    std::vector<uint32_t> SentOf(uint32_t status) const {
        std::vector<uint32_t> out;
        for (uint32_t v : Sent())
            if ((v & 0xFF) == status) out.push_back(v);
        return out;
    }

    ScopedRecordingMidiOut midi;
    ScopedKeyboardHost host;
};

inline uint32_t On(int note, int velocity) { return 0x91u | note << 8 | velocity << 16; }
inline uint32_t Off(int note, int velocity) { return 0x81u | note << 8 | velocity << 16; }

}  // namespace notarion::testing
