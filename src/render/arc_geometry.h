#pragma once
// The shape of every slur, tie, tuplet arc, volta bracket and wedge segment, as a pure function
// of its two ends and the geometry of the row: no drawing, no global state. The painter
// (arc_paint.h) reads the row's values from the layout, calls ComputeArcGeometry and draws the
// pieces it returns.
//
// Units: columns are fractional note columns, slots fractional staff positions (growing
// downwards, 23 the middle line); lengths are page twips; Bezier points are whole screen pixels.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace notarion {

// What the caller asks the painter to draw.
enum ArcKind : int32_t {
    kArcSpan = 0,         // arc from the span alone; on a staff row it may go below the notes
    kArcNumberedTie = 1,  // numbered-notation tie (drawn as kArcSpan)
    kArcShaped = 2,       // staff row: Bezier curve with the shape numbers; numbered row: span arc
    kArcVoltaClosed = 3,  // volta bracket with a hook at both ends
    kArcVoltaOpen = 4,    // volta bracket continuing on the next row: hook at its start only
    kArcWedgeLine = 5,    // one straight segment of a wedge
};

// Values of the style switch gArcStyle: flat arcs (straight top, rounded corners) or elliptical.
inline constexpr int32_t kArcStyleFlat = 2;

// The row the arc is drawn on and the values of the layout it depends on.
struct ArcFrame {
    std::function<double(double column)> x;     // x of a column on the row's line
    std::function<double(double slot)> y;       // y of a slot on the row
    std::function<double(double column)> headX; // the same on the head's row (Bezier curves)
    std::function<double(double slot)> headY;
    double columnWidth = 0;     // W: width of one column of the row's line
    double lineUnit = 1;        // twips of one slot
    int32_t firstColumn = 2;    // line-head column
    int32_t firstNoteColumn = 3;
    int32_t endColumn = 57;     // right edge of the type area
    bool staffRow = false;
    int32_t arcStyle = 0;       // kArcStyleFlat or elliptical
    double twipsPerPixel = 15;  // of the screen
    double halfGlyph = 0;       // half the width of the glyph drawn last, twips
    double digitHalfHeight = 0; // half the height of a numbered digit, twips
    double arcOffsetFactor = 1; // fine-tune factor of numbered-row arcs (1 = no shift)
    int32_t scoreSizeChoice = 0;
    bool beautify = false;      // staff curves start a column later and end a column earlier
};

// The ink box of something a staff curve keeps clear of (a note's heads and stem), page twips.
struct ArcObstacle {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// What a Bezier curve keeps `clearance` twips clear of, on the side of its chord its handles
// stand: where its shape would cross one of the boxes, its handles are moved further out on that
// side, as little as clears them all, the lift shared between the two handles so that the curve
// reaches out least. It never passes `limit` (page twips: the highest y a curve above its chord
// may reach, the lowest for one below), even where that leaves a box uncleared.
// A slur from one row to another, whose line between its ends may pass any of the boxes, may
// take `otherCourse` where its own leaves a box crossed (or the room around it): its ends there,
// and how long its handles are against its own (a flatter curve). It takes that course where it
// crosses less: the boxes themselves first, then the room kept around them.
struct ArcAvoidance {
    struct Course {
        float headColumn = 0;
        double headSlot = 0;
        float tailColumn = 0;
        double tailSlot = 0;
        double handles = 1;
    };
    std::vector<ArcObstacle> obstacles;
    double clearance = 0;
    std::optional<double> limit;
    std::optional<Course> otherCourse;
};

// One arc as the callers hand it over.
struct ArcRequest {
    double shift = 0;       // twips added to every y of a span-derived arc and of an ending's bracket
    float headColumn = 0;
    double headSlot = 0;
    float tailColumn = 0;
    double tailSlot = 0;
    int32_t kind = kArcSpan;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;  // shape numbers of a Bezier curve
    int32_t directionFlag = 0;  // -1: a span arc on a staff row may go below the notes
    double bracketOffset = 0;   // fine vertical offset (pixels) of a volta's head item
    // Twips: the most a Bezier curve may rise over its chord (0 for no bound). A handle whose
    // shape numbers would lift the curve higher is shortened along its own direction, so that a
    // long curve leaves its ends at their angle and runs flat between them, as an engraved tie.
    double maxRise = 0;
    ArcAvoidance avoid{};  // what a Bezier curve keeps clear of
};

struct ArcPiece {
    enum Type { kLine, kEllipseArc, kBezier };
    Type type = kLine;
    // kLine: from (x1, y1) to (x2, y2), twips.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // kEllipseArc: centre, horizontal and vertical radius (twips), counter-clockwise from angle
    // a1 to a2 (radians; 0 points right, a quarter turn up).
    double cx = 0, cy = 0, rx = 0, ry = 0, a1 = 0, a2 = 0;
    // kBezier: P0, P1, P2, P3 in whole screen pixels.
    std::vector<std::pair<int, int>> points;
};

// An arc of an ellipse, as a piece of an arc's geometry.
ArcPiece EllipseArcPiece(double cx, double cy, double rx, double ry, double a1, double a2);

struct ArcGeometry {
    std::vector<ArcPiece> pieces;
    float height = 0;        // arc height in slots (the tuplet number goes above it)
    bool hasClearance = false;
    float clearance = 0;     // end clearance in slots (not for Bezier curves)
    float headColumn = 0;    // the ends as the geometry moved them
    float tailColumn = 0;
};

// Angles of the elliptical pieces.
inline constexpr double kArcQuarterAngle = 3.1415 / 4;        // 45 degrees
inline constexpr double kArcHalfAngle = 3.1415 / 2;           // 90 degrees
inline constexpr double kArcThreeQuarterAngle = 9.4245 / 4;   // 135 degrees
inline constexpr double kArcLowerTurn = 3.14;                 // the lower quarter
inline constexpr double kArcCornerRadius = 90;                // twips: flat corners, hooks
inline constexpr double kChordAngleOffset = 3.1415926;

ArcGeometry ComputeArcGeometry(const ArcRequest& request, const ArcFrame& frame);

}  // namespace notarion
