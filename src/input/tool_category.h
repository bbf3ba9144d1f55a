#pragma once
// The category of every tool code: which click handler a page click with the tool runs.
#include <cstdint>

namespace notarion {

enum ToolCategory : int32_t {
    kCategoryNone = 0,
    kCategoryCommand = 1,      // command buttons: no click action
    kCategoryTextSpecial = 2,  // TextAndSpecialByTool
    kCategoryToggle = 3,       // toggle buttons
    kCategorySymbol = 4,       // PlaceSymbolByTool
    kCategoryArc = 5,          // ArcClickByTool
    kCategoryBlock = 6,        // BlockCommandByTool
    kCategoryBarline = 7,      // PlaceBarlineByTool
    kCategoryState = 8,        // state buttons
    kCategoryJianpuNote = 9,   // numbered notes
    kCategoryStaffNote = 10,   // staff notes
    kCategoryLayer = 11,       // staff voice layer buttons
    kCategoryUserSymbol = 12,  // every code above 100
    kCategoryPlayback = 13,    // no click action
};

// Tool codes that more than one of the click handlers names.
inline constexpr int32_t kToolGrace = 23;
inline constexpr int32_t kToolVolta = 24;
inline constexpr int32_t kToolSpanArc = 27;
inline constexpr int32_t kToolTie = 51;
inline constexpr int32_t kToolSlur = 52;
inline constexpr int32_t kToolTuplet = 53;

// The category of a tool code; 0 for a code no category holds.
int32_t CategoryOfTool(int32_t tool);

}  // namespace notarion
