// A note entered on a staff-drum voice sounds the percussion key that the voice settings' drum
// map gives its staff position, on the drum channel.
#include "app_fixture.h"
#include "input/note_entry.h"
#include "input/tool_state.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/midi_out.h"

namespace notarion {
namespace {

class StaffDrumEntryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceStaffDrum, 5).Build();
        for (int line = 0; line <= 3; ++line) StaffHead(line, 0, 0);
        gVoicePercussion[0] = 1;
        InitDefaultDrumMap();
        gStaffNoteKind = 1;
        gStaffInputTicks = 12;
    }
    // Keys of the note-ons (velocity above 0) sent to the output.
    std::vector<int> NoteOns() const {
        std::vector<int> keys;
        for (const auto& m : midi.backend->messages)
            if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) {
                EXPECT_EQ(m.bytes[0] & 0x0F, 9) << "the drum channel";
                keys.push_back(m.bytes[1]);
            }
        return keys;
    }
    ScopedRecordingMidiOut midi;
};

TEST_F(StaffDrumEntryTest, TheDrumMapOfTheVoiceGivesTheKey) {
    DrumMapKey(0, 20) = 42;  // the closed hi-hat where the default map has a tom
    struct Case {
        int slot;
        int key;
    };
    // Position 20 as the voice settings set it, 22 and 26 from the default map.
    for (const Case& c : {Case{20, 42}, Case{22, 38}, Case{26, 36}}) {
        midi.backend->messages.clear();
        int32_t column = gFirstNoteColumn + 2, line = 0, slot = c.slot;
        EXPECT_EQ(EnterStaffNote(column, line, slot), -1);
        EXPECT_EQ(GetItemCode(column, line, slot, kAttrCode), kCodeStaffNote);
        EXPECT_EQ(NoteOns(), std::vector<int>{c.key}) << "slot " << c.slot;
    }
}

}  // namespace
}  // namespace notarion
