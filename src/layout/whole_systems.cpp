#include "layout/whole_systems.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/systems.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voices.h"

namespace notarion {

namespace {

constexpr int32_t kStaffTestSlot = 29;   // the slot a staff line's page break is told by
constexpr int32_t kJianpuTestSlot = 23;  // the slot a numbered line's page break is told by

int32_t TestSlot(int32_t shownIndex) {
    return IsStaffVoiceRow(gShownLineToLine[shownIndex]) ? kStaffTestSlot : kJianpuTestSlot;
}

int32_t SystemOf(int32_t shownIndex) { return gShownLineToLine[shownIndex] / gVoiceCount; }

// The first shown index of the system of shown index `i`.
int32_t SystemStart(int32_t i) {
    const int32_t system = SystemOf(i);
    while (i > 0 && SystemOf(i - 1) == system) --i;
    return i;
}

// A system's first line and how far (zoomed twips) its test slot must come down to open the
// next page with the margin to spare.
struct Push {
    int32_t shownIndex = 0;
    double need = 0;
};

// The lowest point of shown lines from..to of the current page that the pagination tells a
// page's foot by: each line's test slot, and the foot of its ink where a row of the page reaches
// past its band or the page's rows stand lower under the heading.
double FootOf(int32_t pageFirst, int32_t from, int32_t to) {
    bool lowered = gCurrentPage == 0 && HeadingDrop() > 0;
    for (int32_t i = pageFirst; i < from; ++i) lowered = lowered || ShownRowHasTallInk(i);
    double foot = -1e18;
    for (int32_t i = from; i <= to; ++i) {
        const bool tall = ShownRowHasTallInk(i);
        foot = std::max(foot, static_cast<double>(LineSlotToY(1, TestSlot(i), i)));
        if (tall || lowered) foot = std::max(foot, ShownInkBottom(i));
        lowered = lowered || tall;
    }
    return foot;
}

// The first system of the pages as they stand that would not stay whole on its page with
// `margin` zoomed twips to spare, top to bottom; none when every page holds whole systems so.
std::optional<Push> FirstPush(double margin) {
    const double limit = RoundToLong(static_cast<double>(gZoomedPaperHeight) - gZoomedMarginBottom);
    const int32_t lastShown = gLineToShownLine[ScoreLastLine()];
    const LineTopsScope tops;
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        const PageRecord& page = gPageTable[p];
        if (page.lastLine < page.firstLine) continue;
        gCurrentPage = p;
        gPageFirstLine = page.firstLine;
        const auto pushOf = [&](int32_t start) {
            return Push{start, limit + margin - LineSlotToY(1, TestSlot(start), start)};
        };
        // The page's last system: whole on the page and its foot clear of the page's foot,
        // unless it is the page's only one (then nothing above it can give it room).
        const int32_t lastStart = SystemStart(page.lastLine);
        const bool cut = page.lastLine < lastShown && SystemOf(page.lastLine + 1) == SystemOf(page.lastLine);
        if (lastStart > page.firstLine &&
            (cut || FootOf(page.firstLine, lastStart, page.lastLine) > limit - margin)) {
            return pushOf(lastStart);
        }
        // The system that opens the next page stands clear below this page's foot.
        if (p < gLastPageIndex && !cut) {
            const Push next = pushOf(page.lastLine + 1);
            if (next.need > 0) return next;
        }
    }
    return std::nullopt;
}

// Puts the first page's heading back as it was and the pages as they stand with it.
class HeadingKept {
public:
    HeadingKept() : boxes_(HeadingBoxes()), page_(gCurrentPage), first_(gPageFirstLine) {}
    ~HeadingKept() {
        SetHeadingBoxes(boxes_);
        ComputeLineHeights(0);
        gCurrentPage = page_;
        gPageFirstLine = first_;
    }
    HeadingKept(const HeadingKept&) = delete;
    HeadingKept& operator=(const HeadingKept&) = delete;
    const std::vector<HeadingBox>& Boxes() const { return boxes_; }

private:
    std::vector<HeadingBox> boxes_;
    int32_t page_;
    int32_t first_;
};

}  // namespace

int32_t KeepSystemsOnWholePages() {
    if (gVoiceCount < 2 || gZoom <= 0) return 0;  // a system of one line is never cut
    const HeadingKept kept;
    // The heading as it stands, and no heading (the pages a score just opened is first given).
    std::vector<std::vector<HeadingBox>> headings{{}};
    if (!kept.Boxes().empty()) headings.insert(headings.begin(), kept.Boxes());
    const double margin = gZoomedLineSpacing / 4.0;
    int32_t set = 0;
    // Each push moves one system to the next page in one of the ways the pages are made; the
    // bound only stops a system that no offset can move (which the pushes do not ask for).
    const int32_t bound = 4 * (ScoreLastLine() + 1) + 8;
    for (int32_t round = 0; round < bound; ++round) {
        std::optional<Push> push;
        for (const auto& heading : headings) {
            SetHeadingBoxes(heading);
            ComputeLineHeights(0);
            push = FirstPush(margin);
            if (push) break;
        }
        if (!push) break;
        // The line's middle comes down by half of what its height grows.
        LineLayout& record = gLineLayouts[gShownLineToLine[push->shownIndex]];
        record.spacingOffset += static_cast<int32_t>(std::ceil(2.0 * push->need / gZoom)) + 1;
        record.customised = 1;
        ++set;
    }
    return set;
}

}  // namespace notarion
