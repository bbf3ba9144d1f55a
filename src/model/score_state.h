#pragma once
// The score's tables taken whole: the cells with their items, the line records and lyric texts,
// the voices (count, notation types, playback settings, drum map) and the measure settings. An
// undo step keeps one of these for a command whose changes reach beyond single cells, such as
// the line properties dialog, which edits line records and inserts or removes voices.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/voice_playback.h"
#include "model/voices.h"

namespace notarion {

struct ScoreState {
    // Takes the tables as they are now; `settings` stays empty.
    ScoreState();

    GridTable<ScoreCell> cells;
    int32_t cellGridLines;
    std::vector<ItemList> itemLists;
    int32_t itemCapacity;
    int32_t itemListCount;
    int32_t voiceCount;
    GrowableTable<LineLayout, -1> lineLayouts;
    GrowableTable<std::u16string, -10> lyricTexts;
    // Lyrics followed the notes when the state was taken: the cells held them, not only the texts.
    bool lyricsInCells;
    std::array<VoiceInfo, kVoiceInfoCount> voiceInfo{};
    std::array<int32_t, kPlaybackVoices> percussion{}, program{}, drumKind{}, volume{}, beatVelocity{};
    std::vector<uint8_t> drumMap;  // by voice, then staff position
    // The measure settings: the table's size and its records that are not the default one (the
    // table is large and mostly default).
    size_t measureCount = 0;
    std::vector<std::pair<size_t, MeasureState>> measures;
    // Settings floats (number, value) that the command changed; only these are given back.
    std::vector<std::pair<int32_t, float>> settings;
};

// True when the two states hold the same score: the same cells and items, the same line
// settings (kind, spacing, group, brace, text; not the heights and pages computed from them),
// lyric texts, voices and measure settings. The settings floats are not compared.
bool SameScore(const ScoreState& a, const ScoreState& b);

// Puts the tables back as the state holds them, the listed settings floats included. The line
// heights and pages are left to the caller to compute again.
void RestoreScoreState(const ScoreState& state);

// Puts back the lines' lyric texts alone, as the state holds them.
void PutLyricTexts(const ScoreState& state);

}  // namespace notarion
