#pragma once
// What the MIDI fuzz target claims of a played chord struck a little before a barline under the
// single note before held into it: the note before lasts up to the barline, unless the strikes
// of its voice near it make it a tone of a chord the import may leave it out of. Kept apart from
// the target so that a test checks the rule itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace notarion::fuzz {

// A strike of the voice near the note before: its key and its distance from the note before's
// strike in ticks of the file, negative before it.
struct NearStrike {
    int key;
    int64_t after;
};

// The strikes written on the note before's point with it (one chord) and whether one ends it.
struct NoteBeforeNeighbours {
    std::vector<int> joined;
    bool ended = false;
};

// Of the strikes within a sixty-fourth of the note before (at `division` ticks a beat): one
// struck less than a sixty-fourth before it, or exactly a sixty-fourth before it where the note's
// point is the coarser of the two thirty-seconds around that strike (`onCoarserPoint`, an even
// thirty-second), is written on its point with it; one exactly a sixty-fourth before an odd point
// goes to the point before; one struck after it (up to a sixty-fourth) ends it.
inline NoteBeforeNeighbours NeighboursOfNoteBefore(const std::vector<NearStrike>& strikes, int64_t division,
                                                   bool onCoarserPoint) {
    NoteBeforeNeighbours n;
    for (const NearStrike& s : strikes) {
        if (s.after == 0 || std::llabs(s.after) * 16 > division) continue;
        if (s.after > 0) n.ended = true;
        else if (-s.after * 16 < division || onCoarserPoint) n.joined.push_back(s.key);
    }
    return n;
}

// Whether the import's rules keep the note before (of `key`) whole: a single note, or a tone of
// the chord struck with it, unless that chord may leave it out: a numbered chord of more than
// five tones (a key struck twice is one tone), or a staff chord where every name of its key (its
// letter with a flat, none or a sharp) stands on a staff place that a tone struck with it may
// take. A strike of its voice that ends it keeps it from lasting up to the barline.
inline bool NoteBeforeKeptWhole(int key, const NoteBeforeNeighbours& near, bool staff) {
    if (near.ended) return false;
    if (!staff) {
        std::vector<int> keys = near.joined;
        keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return keys.size() <= 5;
    }
    static constexpr int kLetters[7] = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
    for (int octave = 0; octave < 11; ++octave)
        for (const int letter : kLetters) {
            const int natural = 12 * octave + letter;
            if (std::abs(key - natural) > 1) continue;  // no name of the key on this place
            const bool taken = std::any_of(near.joined.begin(), near.joined.end(),
                                           [&](int other) { return other != key && std::abs(other - natural) <= 1; });
            if (!taken) return true;
        }
    return false;
}

}  // namespace notarion::fuzz
