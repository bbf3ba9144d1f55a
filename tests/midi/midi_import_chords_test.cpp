// Chords and strikes off the grid imported through "调入MIDI" play the same after a save and
// reopen, and each strike is written where it is heard.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/voices.h"
#include "model/score_store.h"
#include "model/page_layout.h"
#include <cstdio>

namespace notarion::import_chords {
namespace {

using miditest::FileNote;
using miditest::NotationCase;

// Every note of MIDI bytes, track by track: key, strike and release in the file's ticks, and the
// velocity of its strike.
struct Heard {
    size_t track;
    int key;
    int64_t on, off;
    int velocity;
    bool operator<(const Heard& o) const {
        return std::tie(track, on, key, off, velocity) < std::tie(o.track, o.on, o.key, o.off, o.velocity);
    }
    bool operator==(const Heard& o) const { return !(*this < o) && !(o < *this); }
};

std::vector<Heard> HeardOf(const std::string& bytes) {
    std::vector<Heard> out;
    const MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value());
    if (!r.data) return out;
    size_t track = 0;
    for (const auto& t : r.data->tracks) {
        if (!t.hasNotes) continue;
        std::map<int, std::vector<std::pair<int64_t, int>>> sounding;
        for (const auto& e : t.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[e.音高];
            if (e.类别 == 1) {
                starts.emplace_back(e.tick, e.力度);
            } else if (!starts.empty()) {
                out.push_back({track, e.音高, starts.front().first, e.tick, starts.front().second});
                starts.erase(starts.begin());
            }
        }
        ++track;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Text(const std::vector<Heard>& notes) {
    std::string s;
    for (const auto& n : notes)
        s += std::to_string(n.track) + ": " + std::to_string(n.key) + " " + std::to_string(n.on) + "-" +
             std::to_string(n.off) + " v" + std::to_string(n.velocity) + "\n";
    return s;
}

class MidiImportChordsTest : public miditest::MidiImportWorldTest {};

TEST_F(MidiImportChordsTest, Experiment) {
    StartScore(kVoiceJianpu);
    std::vector<FileNote> notes = {{36, 250, 307}, {57, 250, 307}, {36, 305, 905}, {55, 305, 905}};
    for (int i = 0; i < 5; ++i) notes.push_back({38 + 2 * i - (i >= 2 ? 1 : 0), 905 + 480 * i, 905 + 480 * (i + 1)});
    ASSERT_NO_FATAL_FAILURE(Import(miditest::NotesFile(480, {notes})));
    const auto imported = HeardOf(Export());
    const auto dump = [] {
        for (int32_t column = gFirstNoteColumn; column < gFirstNoteColumn + 12; ++column) {
            for (int32_t n = 1; n <= gCellGrid(column, 0).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, 0, n);
                if (!item) continue;
                printf("col %d item %d slot %d code %d pitch %d oct %d dur %d dots %d text %s\n", column, n, item->slot, item->code, item->pitch, item->octave, item->duration, item->dots, QString::fromStdU16String(std::u16string(item->text.str())).toStdString().c_str());
            }
        }
    };
    dump();
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    printf("----\n");
    dump();
    EXPECT_EQ(Text(HeardOf(Export())), Text(imported));
}

}  // namespace
}  // namespace notarion::import_chords
