#pragma once
// Staff beams: the eighth notes and shorter of a beam group (item attribute 8: 1 first,
// 2 middle, 3 last) are joined by one straight primary beam fitted to the note positions,
// secondary beams between notes that share them, fractional beams where a note has more beams
// than its neighbours, and the stems of the group. The group is drawn when the redraw meets its
// last note.
#include <cstdint>
#include <vector>

namespace notarion {

inline constexpr int32_t kBeamLevels = 4;
// How far back a group is looked for, in columns.
inline constexpr int32_t kBeamSearchColumns = 25;

// One note of the group being drawn. x and y are page twips.
struct BeamEntry {
    double column = 0;
    double position = 0;
    int32_t item = 0;
    double stemX = 0;                   // the stem's x at the note
    int32_t noteY = 0;                  // the note's y (on its shown line)
    double levelStemX[kBeamLevels]{};   // the stem's x at each level
    int32_t stemEndY[kBeamLevels]{};    // where the stem meets each level; [0] is the stem's end
    double lineX[kBeamLevels]{};        // each level's point at the stem: beams start here
    int32_t lineY[kBeamLevels]{};
    double rightX[kBeamLevels]{};       // right end of a fractional beam (0.7 columns)
    int32_t rightY[kBeamLevels]{};
    double leftX[kBeamLevels]{};        // left end of a fractional beam
    int32_t leftY[kBeamLevels]{};
};

// The group's table: entry 0 is the first note found in the group's last column, entries
// -1, -2, ... lie further left; gBeamFirstEntry is the leftmost (0 = no group).
extern int32_t gBeamFirstEntry;
BeamEntry& BeamTableEntry(int32_t entry);
int32_t BeamTableSize();

// A note of a beam group as the beam is fitted to it: its column and its staff position.
struct BeamNote {
    double column = 0;
    double position = 0;
};
// A beam line: position = slope x column + intercept.
struct BeamLineFit {
    double slope = 0;
    double intercept = 0;
};
// The line a group's beam follows, fitted to its notes (from the leftmost to the last): of the
// lines through two of them, the flattest (at most 0.8 positions a column steep) that keeps
// every note on the stem side of it, the later of two equally flat ones; a level line at the
// outermost note where none does.
BeamLineFit FitBeamThrough(const std::vector<BeamNote>& notes, bool stemsUp);

// The fitted beam line: position = gBeamSlope x column + gBeamIntercept.
extern double gBeamSlope;
extern double gBeamIntercept;

// The note column width (gZoomedNoteSpacingX) in whole twips, set with gLineUnitInt at the start
// of every redraw: fractional beams are 0.7 of it long.
extern int32_t gColumnWidthInt;
// Raised by the redraw when it takes new metrics: the staff beams then measure their stem
// offsets anew and lower it.
extern int32_t gRendererMetricsReady;

// Stem offsets from the column's x (twips): stems down, stems up, and the one of this group.
extern double gStemOffsetDown;
extern double gStemOffsetUp;
extern double gStemOffsetX;

void DrawBeamGroup(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line,
                   int32_t layer, float scale);
void PrepareStemOffsets(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line,
                        int32_t layer, float scale);
// 0 when a group was found, 1 otherwise.
int32_t CollectBeamGroup(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line);
int32_t FitBeamLine(int32_t stemDirection, int32_t layer);
int32_t FitBeamStemsUp();
int32_t FitBeamStemsDown();
void ComputeBeamGeometry(int32_t shownLine, int32_t stemDirection, int32_t layer,
                         int32_t beamOffset, int32_t column, int32_t itemNumber, int32_t line,
                         float scale);
void DrawBeams(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line, float scale);
// Secondary beams of a duration: 24 none, 48 one, 96 two, 192 three, others none.
int32_t ExtraBeamCount(int32_t duration);
// Distance of the beam levels: 1.3 line units (1.8 for small notes), at least 25 twips and
// never 25 to 44 (raised to 45).
int32_t BeamSpacing(int32_t lineUnit, float scale);
// The next group measures its stem offsets anew (a new score).
void ResetStemOffsets();

// The beams of the group that the staff note item `itemNumber` of (column, line) is beamed in, as
// the group's drawing puts them when the page reaches its last note: one stem for each column of
// the group, from the leftmost to the last, with the y (page twips on shown line `shownLine`) of
// its primary beam's middle (where the stem ends) and of its innermost beam. `stems` is empty
// where the note is not beamed, or its group does not end within kBeamSearchColumns on its row.
struct BeamedStem {
    double column = 0;
    double outerY = 0;
    double innerY = 0;
};
struct BeamGroupShape {
    std::vector<BeamedStem> stems;
    bool below = false;      // the beams lie below the notes
    double thickness = 0;    // of one beam, twips
};
BeamGroupShape BeamGroupOfNote(int32_t column, int32_t line, int32_t itemNumber, int32_t shownLine);

}  // namespace notarion
