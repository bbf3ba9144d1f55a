#pragma once
// Pieces of real size as a performer plays them into a MIDI file: two piano staves in 2/4, four
// staves in 2/4, a fugue of three voices in 4/4 with accidentals in its sixteenth runs and a
// pickup, a waltz of rolled chords, one voice of sixteenth runs, quarters beside sixteenth runs.
// Every strike lies a few ticks off its beat, notes are released early or held into the next
// one, chords are struck together or rolled, and now and then a measure's last note is held into
// the next. Built from fixed seeds:
// the same bytes each time. Later pieces run thirty-seconds and sixteenths beside eighths and
// quarters, in one to four voices. The tests of the MIDI import's rows and of their print share
// them; the benchmarks of the import take four voices of mixed short figures from here too.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/midi_file_bytes.h"

namespace notarion::played {

inline constexpr int kDivision = 480;  // ticks of a quarter
inline constexpr int kSixteenth = kDivision / 4;

// One voice of a played piece: its range, its rhythms (one list of steps a measure, a step a
// sixteenth unless the piece says otherwise), how
// often a step leaves the scale, and how it plays.
struct PlayedVoice {
    int low = 60, high = 79;
    std::vector<std::vector<int>> rhythms;
    int chromatic = 30;   // percent of the steps to a key outside C major
    int chords = 0;       // percent of the strikes that are chords of two or three tones
    bool rolled = false;  // a chord's tones struck a few ticks one after the other
    int tied = 0;         // percent of the measures whose last note is held into the next
};

struct PlayedPiece {
    const char* name;
    int beats;  // quarters a measure
    int measures;
    std::vector<PlayedVoice> voices;
    int pickup = 0;  // steps of music in the first measure, at its end; 0: a whole measure
    uint32_t seed = 1;
    int step = kSixteenth;  // ticks of one step of the rhythms and the pickup
};
inline void PrintTo(const PlayedPiece& piece, std::ostream* os) { *os << piece.name; }

// A format 1 file: a tempo track (120, the piece's meter) and one track for each voice on
// channels 0, 1, ….
inline std::string PlayedPieceFile(const PlayedPiece& piece) {
    midi_bytes::SeededDraw next(piece.seed);
    const int tracks = static_cast<int>(piece.voices.size()) + 1;
    std::string file = midi_bytes::Format1Header(tracks, kDivision);
    std::string tempo = std::string("\0\xFF\x51\x03\x07\xA1\x20\0\xFF\x58\x04", 11);
    tempo += {static_cast<char>(piece.beats), 0x02, 0x18, 0x08};
    file += midi_bytes::Chunk("MTrk", tempo + std::string("\0\xFF\x2F\0", 4));

    const int measure = piece.beats * kDivision;
    for (size_t v = 0; v < piece.voices.size(); ++v) {
        const PlayedVoice& voice = piece.voices[v];
        // (start, end, key) of every tone, in ticks.
        std::vector<std::tuple<int, int, int>> tones;
        int key = (voice.low + voice.high) / 2;
        bool holdOn = false;  // the last note of the measure before is held into this one
        for (int m = 0; m < piece.measures; ++m) {
            const auto& rhythm = voice.rhythms[static_cast<size_t>(next(static_cast<int>(voice.rhythms.size())))];
            int at = m * measure;
            // Steps before the pickup.
            int skip = m == 0 && piece.pickup > 0 ? measure / piece.step - piece.pickup : 0;
            for (size_t i = 0; i < rhythm.size(); ++i) {
                const int length = rhythm[i] * piece.step;
                if (skip > 0) {
                    skip -= rhythm[i];
                    at += length;
                    continue;
                }
                if (i == 0 && holdOn && !tones.empty()) {
                    // Held from the measure before: its tones sound on to this length's end.
                    const int from = std::get<0>(tones.back());
                    for (auto& [start, end, k] : tones)
                        if (start == from) end = at + length - 5 - next(20);
                    at += length;
                    continue;
                }
                do {
                    key += next(9) - 4;
                    key = std::clamp(key, voice.low, voice.high);
                } while (next(100) >= voice.chromatic && (key % 12 == 1 || key % 12 == 3 || key % 12 == 6 ||
                                                           key % 12 == 8 || key % 12 == 10));
                const int count = next(100) < voice.chords ? 2 + next(2) : 1;
                const int start = std::max(at + next(13) - 6, 0);
                const bool legato = next(5) == 0;
                const int end = legato ? at + length + 10 + next(15) : at + length - 5 - next(25);
                for (int t = 0; t < count; ++t) {
                    const int tone = std::min(key + t * (3 + next(2)), 108);
                    const int spread = voice.rolled && count > 1 ? t * (5 + next(8)) : 0;
                    tones.emplace_back(start + spread, std::max(end, start + spread + 20), tone);
                }
                at += length;
            }
            holdOn = next(100) < voice.tied;
        }
        // Events in time order, at one tick the releases before the strikes.
        std::vector<std::tuple<int, int, int>> events;  // tick, 0 release / 1 strike, key
        for (const auto& [start, end, k] : tones) {
            events.emplace_back(start, 1, k);
            events.emplace_back(end, 0, k);
        }
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        std::string body;
        int now = 0;
        const char channel = static_cast<char>(v % 16);
        for (const auto& [tick, strike, k] : events) {
            midi_bytes::AppendVlq(body, static_cast<uint32_t>(tick - now));
            now = tick;
            body += {static_cast<char>((strike ? 0x90 : 0x80) | channel), static_cast<char>(k),
                     static_cast<char>(strike ? 80 : 0)};
        }
        file += midi_bytes::Chunk("MTrk", body + std::string("\0\xFF\x2F\0", 4));
    }
    return file;
}

// Rhythms in sixteenths.
inline const std::vector<std::vector<int>> kTwoFourTreble = {{2, 2, 2, 2}, {1, 1, 1, 1, 4}, {4, 1, 1, 1, 1},
                                                             {2, 1, 1, 4}, {3, 1, 4},       {8},
                                                             {1, 1, 2, 2, 2}, {2, 2, 4}};
inline const std::vector<std::vector<int>> kTwoFourBass = {{2, 2, 2, 2}, {4, 4}, {2, 2, 4}, {8}};
inline const std::vector<std::vector<int>> kTwoFourBrass = {{2, 2, 2, 2}, {4, 4}, {3, 1, 4}, {1, 1, 1, 1, 2, 2},
                                                            {8},          {2, 4, 2}, {1, 1, 2, 4}};
inline const std::vector<std::vector<int>> kFugue = {{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 4}, {2, 2, 1, 1, 1, 1, 4, 1, 1, 1, 1},
                                                     {4, 1, 1, 1, 1, 1, 1, 1, 1, 4},    {1, 1, 1, 1, 2, 2, 2, 2, 4},
                                                     {4, 4, 2, 2, 1, 1, 1, 1},          {8, 1, 1, 1, 1, 1, 1, 1, 1}};
inline const std::vector<std::vector<int>> kWaltzTreble = {{4, 4, 4}, {8, 4}, {2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 4, 4},
                                                           {12}};
inline const std::vector<std::vector<int>> kWaltzBass = {{4, 4, 4}, {12}, {4, 8}};

inline const PlayedPiece kTwoPianoStaves = {"TwoPianoStavesInTwoFour", 2, 90,
                                            {{67, 86, kTwoFourTreble, 30, 40, false, 10},
                                             {36, 57, kTwoFourBass, 15, 0, false, 0}},
                                            0, 11};
inline const PlayedPiece kFourStaves = {"FourStavesInTwoFour", 2, 110,
                                        {{70, 86, kTwoFourBrass, 30, 0, false, 25},
                                         {62, 77, kTwoFourBrass, 30, 0, false, 25},
                                         {52, 67, kTwoFourBrass, 30, 0, false, 25},
                                         {36, 52, kTwoFourBrass, 30, 0, false, 25}},
                                        0, 22};
inline const PlayedPiece kFugueWithAPickup = {"FugueWithAPickup", 4, 60,
                                              {{67, 84, kFugue, 40, 0, false, 10},
                                               {55, 72, kFugue, 40, 0, false, 10},
                                               {40, 57, kFugue, 40, 20, true, 10}},
                                              3, 33};
inline const PlayedPiece kWaltzOfRolledChords = {"WaltzOfRolledChords", 3, 96,
                                                 {{64, 81, kWaltzTreble, 30, 30, true, 15},
                                                  {36, 52, kWaltzBass, 10, 60, true, 0}},
                                                 0, 44};
// Measures of quarters beside measures of sixteenth runs in one row, and a voice of half notes
// and quarters under them: a row shares its spare columns over very different measures.
inline const std::vector<std::vector<int>> kQuartersOrRuns = {{4, 4, 4, 4},
                                                              {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                                              {2, 2, 1, 1, 1, 1, 4, 4},
                                                              {3, 1, 4, 4, 4}};
inline const std::vector<std::vector<int>> kHalvesAndQuarters = {{8, 8}, {4, 4, 8}, {4, 4, 4, 4}, {16}};
inline const PlayedPiece kQuartersBesideSixteenthRuns = {"QuartersBesideSixteenthRuns", 4, 48,
                                                         {{64, 84, kQuartersOrRuns, 40, 0, false, 10},
                                                          {60, 76, kQuartersOrRuns, 30, 0, false, 0},
                                                          {40, 57, kHalvesAndQuarters, 20, 30, false, 0}},
                                                         0, 66};
// Rhythms in thirty-seconds: runs of thirty-seconds and sixteenths beside eighths and quarters,
// in 2/4, 3/4 and 4/4, so that a row holds notes of one column and of many.
inline constexpr int kThirtySecond = kDivision / 8;
inline const std::vector<std::vector<int>> kTwoFourRuns = {{2, 2, 2, 2, 4, 4}, {1, 1, 1, 1, 2, 2, 4, 4}, {4, 4, 8},
                                                           {1, 1, 2, 4, 8},    {8, 8},                   {2, 2, 4, 1, 1, 1, 1, 4},
                                                           {3, 1, 4, 8}};
inline const std::vector<std::vector<int>> kTwoFourSteps = {{4, 4, 4, 4}, {8, 8}, {4, 4, 8}, {16}};
inline const std::vector<std::vector<int>> kThreeFourRuns = {{2, 2, 2, 2, 4, 4, 8}, {1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 8},
                                                             {8, 8, 8},             {4, 4, 2, 2, 2, 2, 8},
                                                             {6, 2, 8, 8},          {16, 8}};
inline const std::vector<std::vector<int>> kThreeFourSteps = {{4, 4, 4, 4, 4, 4}, {8, 4, 4, 8}, {2, 2, 4, 8, 8}};
inline const std::vector<std::vector<int>> kThreeFourBass = {{8, 8, 8}, {24}, {8, 16}};
inline const std::vector<std::vector<int>> kFourFourRuns = {{1, 1, 1, 1, 2, 2, 4, 4, 4, 4, 8},
                                                            {2, 2, 2, 2, 2, 2, 2, 2, 8, 8},
                                                            {8, 8, 8, 8},
                                                            {4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 8},
                                                            {3, 1, 4, 8, 16}};
inline const std::vector<std::vector<int>> kFourFourSteps = {{8, 8, 8, 8}, {4, 4, 8, 16}, {16, 16}, {8, 4, 4, 2, 2, 4, 8}};
inline const PlayedPiece kThirtySecondsInOneVoice = {"ThirtySecondsInOneVoice", 4, 40,
                                                     {{60, 84, kFourFourRuns, 40, 0, false, 0}}, 0, 77, kThirtySecond};
inline const PlayedPiece kThirtySecondsOverEighthsInTwoFour = {"ThirtySecondsOverEighthsInTwoFour", 2, 80,
                                                               {{67, 86, kTwoFourRuns, 40, 20, false, 10},
                                                                {40, 60, kTwoFourSteps, 20, 0, false, 0}},
                                                               0, 88, kThirtySecond};
inline const PlayedPiece kThreeVoicesOfRunsInThreeFour = {"ThreeVoicesOfRunsInThreeFour", 3, 60,
                                                          {{67, 86, kThreeFourRuns, 40, 0, false, 10},
                                                           {55, 72, kThreeFourSteps, 30, 0, false, 0},
                                                           {36, 55, kThreeFourBass, 20, 30, false, 0}},
                                                          0, 99, kThirtySecond};
inline const PlayedPiece kFourVoicesOfRunsInFourFour = {"FourVoicesOfRunsInFourFour", 4, 40,
                                                        {{70, 88, kFourFourRuns, 40, 0, false, 10},
                                                         {62, 77, kFourFourSteps, 30, 0, false, 10},
                                                         {52, 67, kFourFourRuns, 30, 0, false, 0},
                                                         {36, 52, kFourFourSteps, 20, 30, false, 0}},
                                                        0, 111, kThirtySecond};
// Two voices in 2/4 that set runs of thirty-seconds, dotted sixteenths and dotted eighths
// against sixteenths and eighths: rows in which a share by time, or bounds near it, leave the
// notes of one length more than two columns apart though whole columns can keep them within two.
inline const PlayedPiece kTwoVoicesOfDottedRunsInTwoFour = {
    "TwoVoicesOfDottedRunsInTwoFour", 2, 24,
    {{76, 94, {{2, 2, 2, 2, 4, 4}, {8, 4, 4}, {3, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1}, {12, 4}}, 30, 0, false, 11},
     {64, 82, {{12, 4}, {1, 1, 1, 1, 1, 1, 1, 1, 6, 2}, {2, 2, 2, 2, 6, 2}, {4, 4, 8}}, 30, 10, false, 19}},
    0, 17, kThirtySecond};
// One voice in 4/4 of runs, dotted figures and long notes, now and then a chord, with signs on
// many first notes of a measure: rows whose next measure fits only without the room its first
// note's signs would want before a barline inside the row.
inline const PlayedPiece kOneVoiceOfDottedRunsInFourFour = {
    "OneVoiceOfDottedRunsInFourFour", 4, 24,
    {{76, 94, {{4, 2, 2, 2, 2, 4, 16}, {2, 2, 2, 2, 1, 1, 2, 4, 6, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {6, 2, 4, 2, 2, 3, 1, 4, 8}},
      30, 10, false, 11}},
    0, 115, kThirtySecond};
// Four voices that each play, beat by beat at random, one of six figures: eight thirty-seconds,
// a triplet of eighths, two sixteenths and an eighth, a quarter, two eighths, or two
// thirty-seconds, a sixteenth and an eighth; so that a beat of one voice splits the beats of the
// others every way. Steps of a twenty-fourth of a beat; every measure rhythm of 4/4 (six figures
// on each of four beats) is one of the list, drawn at random.
inline constexpr int kTwentyFourthOfABeat = kDivision / 24;
inline std::vector<std::vector<int>> MixedFigureMeasures() {
    static const std::vector<std::vector<int>> kFigures = {
        {3, 3, 3, 3, 3, 3, 3, 3}, {8, 8, 8}, {6, 6, 12}, {24}, {12, 12}, {3, 3, 6, 12}};
    std::vector<std::vector<int>> measures;
    for (size_t code = 0; code < 6 * 6 * 6 * 6; ++code) {
        std::vector<int> steps;
        for (size_t beat = 0, rest = code; beat < 4; ++beat, rest /= 6)
            steps.insert(steps.end(), kFigures[rest % 6].begin(), kFigures[rest % 6].end());
        measures.push_back(steps);
    }
    return measures;
}
inline const PlayedPiece kFourVoicesOfMixedFigures = {"FourVoicesOfMixedFigures", 4, 24,
                                                      {{70, 88, MixedFigureMeasures(), 30, 0, false, 0},
                                                       {60, 77, MixedFigureMeasures(), 30, 0, false, 0},
                                                       {50, 67, MixedFigureMeasures(), 30, 10, false, 0},
                                                       {36, 52, MixedFigureMeasures(), 20, 20, false, 0}},
                                                      0, 123, kTwentyFourthOfABeat};
inline const PlayedPiece kOneVoiceOfSixteenthRuns = {"OneVoiceOfSixteenthRuns", 4, 70,
                                                     {{60, 84, kFugue, 50, 0, false, 0}}, 1, 55};

}  // namespace notarion::played
