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
#include "model/score_store.h"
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

// The first system of page p, as the pages stand, that would not stay whole on it with
// `margin` zoomed twips to spare: the page's last system, cut by the page's foot or too close to
// it, or the next page's first system, too close to this page's foot; none when the page holds
// whole systems so. `lastPage`: p is the score's last page.
std::optional<Push> PushOnPage(int32_t p, bool lastPage, double margin) {
    const PageRecord& page = gPageTable[p];
    if (page.lastLine < page.firstLine) return std::nullopt;
    const double limit = RoundToLong(static_cast<double>(gZoomedPaperHeight) - gZoomedMarginBottom);
    const int32_t lastShown = gLineToShownLine[ScoreLastLine()];
    const LineTopsScope tops;
    gCurrentPage = p;
    gPageFirstLine = page.firstLine;
    const auto pushOf = [&](int32_t start) {
        return Push{start, limit + margin - LineSlotToY(1, TestSlot(start), start)};
    };
    // The page's last system: whole on the page and its foot clear of the page's foot,
    // unless it is the page's only one (then nothing above it can give it room).
    const int32_t lastStart = SystemStart(page.lastLine);
    const bool cut = page.lastLine < lastShown && SystemOf(page.lastLine + 1) == SystemOf(page.lastLine);
    if (lastStart > page.firstLine && (cut || FootOf(page.firstLine, lastStart, page.lastLine) > limit - margin)) {
        return pushOf(lastStart);
    }
    // The system that opens the next page stands clear below this page's foot.
    if (!lastPage && !cut) {
        const Push next = pushOf(page.lastLine + 1);
        if (next.need > 0) return next;
    }
    return std::nullopt;
}

// The first push of the pages as they stand, top to bottom.
std::optional<Push> FirstPush(double margin) {
    const LineTopsScope tops;
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        std::optional<Push> push = PushOnPage(p, p == gLastPageIndex, margin);
        if (push) return push;
    }
    return std::nullopt;
}

// The pages as the first heading makes them, made one at a time and each looked at as soon as
// it is made. A push changes the height of one line: the line that ends the page it was found on
// or the one that opened the next. Nothing above that line moves, so the pages are made again
// from that line only, the lines before it and the pages before it as they were. So a score of
// many pages is paginated about once, not once for every push, and a page that gives its last
// system to the next is not made twice.
class PagesLookedAt {
public:
    // The first push, making and looking at the pages from the last push's line on.
    std::optional<Push> FirstPush(double margin) {
        for (int32_t p = breaker_.MakePage(); p >= 0; p = breaker_.MakePage()) {
            std::optional<Push> push = PushOnPage(p, breaker_.Done(), margin);
            if (push) {
                pushPage_ = p;
                return push;
            }
        }
        return std::nullopt;
    }
    // After the push FirstPush found is set (the height of its line grown): the pages from its
    // line on are made again.
    void Pushed(const Push& push) {
        InvalidateLineTopsFrom(push.shownIndex);
        breaker_.RestartAt(pushPage_, push.shownIndex);
    }
    bool Done() const { return breaker_.Done(); }
    // Once every page is made: what a whole pagination keeps besides the pages.
    void Finish() { breaker_.Finish(0); }

private:
    PageBreaker breaker_;
    int32_t pushPage_ = 0;
};

// Puts the first page's heading back as it was and the pages as they stand with it.
class HeadingKept {
public:
    HeadingKept() : boxes_(HeadingBoxes()), page_(gCurrentPage), first_(gPageFirstLine) {}
    ~HeadingKept() {
        SetHeadingBoxes(boxes_);
        if (!paginated_) ComputeLineHeights(0);
        gCurrentPage = page_;
        gPageFirstLine = first_;
    }
    HeadingKept(const HeadingKept&) = delete;
    HeadingKept& operator=(const HeadingKept&) = delete;
    const std::vector<HeadingBox>& Boxes() const { return boxes_; }
    // The pages stand as a pagination with this heading leaves them: they need not be made again.
    void Paginated() { paginated_ = true; }

private:
    std::vector<HeadingBox> boxes_;
    bool paginated_ = false;
    int32_t page_;
    int32_t first_;
};

}  // namespace

bool KeepsSystemsOnWholePages() { return gVoiceCount >= 2 && gZoom > 0; }

int32_t KeepSystemsOnWholePages() {
    if (!KeepsSystemsOnWholePages()) return 0;  // a system of one line is never cut
    HeadingKept kept;
    // The heading as it stands, and no heading (the pages a score just opened is first given).
    std::vector<std::vector<HeadingBox>> headings{{}};
    if (!kept.Boxes().empty()) headings.insert(headings.begin(), kept.Boxes());
    const double margin = gZoomedLineSpacing / 4.0;
    int32_t set = 0;
    // The pages as the first heading makes them, kept from round to round while no other
    // heading is paginated in between.
    std::optional<PagesLookedAt> first;
    // Each push moves one system to the next page in one of the ways the pages are made; the
    // bound only stops a system that no offset can move (which the pushes do not ask for).
    const int32_t bound = 4 * (ScoreLastLine() + 1) + 8;
    for (int32_t round = 0; round < bound; ++round) {
        std::optional<Push> push;
        bool byFirst = false;
        for (size_t h = 0; h < headings.size() && !push; ++h) {
            if (h == 0 && first) {
                push = first->FirstPush(margin);
                byFirst = true;
                continue;
            }
            SetHeadingBoxes(headings[h]);
            if (h == 0) {
                // Made a page at a time from the heights: no pagination of the whole score first.
                SetAllLineHeights();
                first.emplace();
                push = first->FirstPush(margin);
                byFirst = true;
            } else {
                ComputeLineHeights(0);
                first.reset();  // the pages of another heading replaced them
                push = FirstPush(margin);
                byFirst = false;
            }
        }
        if (!push) {
            // With one heading, the one kept, the pages its last round made are the score's: the
            // pagination is finished as a whole one would be, and not made again.
            if (headings.size() == 1 && first && first->Done()) {
                first->Finish();
                kept.Paginated();
            }
            break;
        }
        // The line's middle comes down by half of what its height grows.
        const int32_t line = gShownLineToLine[push->shownIndex];
        LineLayout& record = gLineLayouts[line];
        record.spacingOffset += static_cast<int32_t>(std::ceil(2.0 * push->need / gZoom)) + 1;
        record.customised = 1;
        SetLineHeight(line);
        if (byFirst) {
            first->Pushed(*push);
        } else {
            InvalidateLineTops();
        }
        ++set;
    }
    return set;
}

}  // namespace notarion
