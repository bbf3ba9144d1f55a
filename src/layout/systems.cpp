#include "layout/systems.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr int32_t kStaffTestSlot = 29;   // one step below the bottom staff line
constexpr int32_t kJianpuTestSlot = 23;  // the note line of numbered notation
constexpr int32_t kNotLowered = std::numeric_limits<int32_t>::max();  // no row of the page stands lower
constexpr int kVoiceSettingBase = 2200;  // settings float #(2200 + voice)

bool IsLineShown(int32_t line) {
    if (gShowAllLines != 0) return true;
    const int32_t kind = gLineLayouts[line].kind;
    return kind == kLineNormal || kind == kLineCounterMelody;
}

// Gives the shown lines first..last (shown indexes) of one system their group fields.
void CloseGroup(int32_t first, int32_t last) {
    const int32_t count = last - first + 1;
    if (count <= 0) return;
    for (int32_t i = first; i <= last; ++i) {
        LineLayout& record = gLineLayouts[gShownLineToLine[i]];
        record.groupCount = count;
        record.groupIndex = i - first;
    }
    if (count >= 2) gLineLayouts[gShownLineToLine[last]].groupMark = 0;
}

// Copies what a line record says about its line (not its place on a page, not its group mark).
void CopyLineRecord(int32_t to, int32_t from) {
    const LineLayout source = gLineLayouts[from];
    LineLayout& target = gLineLayouts[to];
    const float groupMark = target.groupMark;
    const int32_t page = target.page;
    const int32_t indexInPage = target.indexInPage;
    target = source;
    target.groupMark = groupMark;
    target.page = page;
    target.indexInPage = indexInPage;
}

// Calls move(from, to) for every voice 0..lastVoice except `removed`, the others numbered
// 0, 1, ... in order.
template <typename Move>
void ForEachKeptVoice(int32_t removed, int32_t lastVoice, Move move) {
    int32_t to = 0;
    for (int32_t from = 0; from <= lastVoice; ++from) {
        if (from == removed) continue;
        if (to != from) move(from, to);
        ++to;
    }
}

// What the shown-line list was last built from.
struct ShownListInputs {
    uint64_t layouts = 0;
    uint64_t shownToLine = 0;
    uint64_t lineToShown = 0;
    int32_t voiceCount = 0;
    int32_t lastLine = 0;
    int32_t showAllLines = 0;
    bool operator==(const ShownListInputs&) const = default;
};

ShownListInputs CurrentShownListInputs() {
    return {gLineLayouts.Version(), gShownLineToLine.Version(), gLineToShownLine.Version(),
            gVoiceCount, ScoreLastLine(), gShowAllLines};
}

std::optional<ShownListInputs> gShownListBuiltFrom;

}  // namespace

void RefreshShownLineList() {
    if (gShownListBuiltFrom && *gShownListBuiltFrom == CurrentShownListInputs()) return;
    BuildShownLineList();
}

void BuildShownLineList() {
    InvalidateLineTops();
    const int32_t lastScoreLine = ScoreLastLine();
    const int32_t last = lastScoreLine + kShownLinesBeyondLast;
    EnsureLineTables(std::max(lastScoreLine, 0));
    gShownLineToLine[-1] = -1;
    gShownLineToLine[0] = 0;
    int32_t s = -1;           // last shown index given out
    int32_t v = 0;            // shown index a hidden line maps to
    int32_t groupFirst = 0;   // first shown index of the system being walked
    for (int32_t line = 0; line <= last; ++line) {
        if (IsLineShown(line)) {
            ++s;
            gShownLineToLine[s] = line;
            gLineToShownLine[line] = s;
            v = s;
        } else {
            if (FirstLineOfSystem(line) == line) ++v;
            gLineToShownLine[line] = s == -1 ? 0 : v;
        }
        // Every system closes its group at its last line, shown or not, so that the group
        // fields of each shown line describe the shown lines of its own system.
        if (line / gVoiceCount != (line + 1) / gVoiceCount) {
            CloseGroup(groupFirst, s);
            groupFirst = s + 1;
        }
    }
    gShownListBuiltFrom = CurrentShownListInputs();
}

void ComputeLineHeights(int32_t flag) {
    SetAllLineHeights();
    PaginateLines(flag);
}

void SetAllLineHeights() {
    InvalidateLineTops();
    const int32_t last = ScoreLastLine();
    EnsureLineTables(std::max(last, 0));
    for (int32_t i = 0; i <= last; ++i) SetLineHeight(gShownLineToLine[i]);
    gLineLayouts[gShownLineToLine[last + 1]].height = gZoomedLineHeight;
}

void SetLineHeight(int32_t line) {
    LineLayout& record = gLineLayouts[line];
    record.height = RoundToLong(static_cast<double>(gZoom) * record.spacingOffset + gZoomedLineHeight);
}

bool LayOutAddedLines(int32_t lastLineBefore) {
    if (ScoreLastLine() <= lastLineBefore) return false;
    BuildShownLineList();
    ComputeLineHeights(0);
    return true;
}

namespace {
int32_t gSplitSystemPages = 0;  // pages the last pagination began inside a system
}  // namespace

int32_t SplitSystemPageCount() { return gSplitSystemPages; }

void ShowSplitSystemPages(int32_t count) {
    if (count != 0) ShowMessage(gLabelTotalPrefix2 + NumberText(count) + gMsgIncompleteVoicePages);
}

namespace {
uint64_t gPaginatedBands = 0;       // RowBandsSignature of the last pagination

// What the row bands were found from when they were last found where the pagination left them:
// the ink's version, the score's last line and the first row's room below the heading. While
// these stay, the bands stay (RowInkVersion), and no line need be asked again.
struct BandsSeen {
    uint64_t inkVersion = 0;
    int32_t lastLine = 0;
    double headingDrop = 0;
    bool operator==(const BandsSeen&) const = default;
};
std::optional<BandsSeen> gBandsSeen;

BandsSeen BandsNow() { return {RowInkVersion(), ScoreLastLine(), FirstRowHeadingDrop()}; }

// A number that tells the bands of the score's lines and the first row's room below the heading
// apart: 0 while no row grows past its standard band and nothing of the heading meets the first.
uint64_t RowBandsSignature() {
    uint64_t signature = 0;
    const int32_t last = ScoreLastLine() + kShownLinesBeyondLast;
    for (int32_t line = 0; line <= last; ++line) {
        const InkReach growth = LineBandGrowth(line);
        const auto above = static_cast<uint64_t>(RoundToLong(growth.above));
        const auto below = static_cast<uint64_t>(RoundToLong(growth.below));
        if (above == 0 && below == 0) continue;
        signature = signature * 1000003u + static_cast<uint64_t>(line) * 7919u + above * 31u + below + 1u;
    }
    const auto heading = static_cast<uint64_t>(RoundToLong(FirstRowHeadingDrop()));
    return heading == 0 ? signature : signature * 1000003u + heading;
}
}  // namespace

bool RowBandsMovedSincePagination() {
    RefreshRowInk(ScoreLastLine() + kShownLinesBeyondLast);
    const BandsSeen now = BandsNow();
    if (gBandsSeen && *gBandsSeen == now) return false;
    const bool moved = RowBandsSignature() != gPaginatedBands;
    if (moved) gBandsSeen.reset();
    else gBandsSeen = now;
    return moved;
}

void ForgetPaginatedRowBands() {
    gPaginatedBands = 0;
    gBandsSeen.reset();
}

PageBreaker::PageBreaker() {
    // The rows' reach is read afresh, and the first row's room below the heading found from it.
    RefreshRowInk(ScoreLastLine() + kShownLinesBeyondLast);
    UpdateHeadingDrop();
    // Each line's top is found from the one before it, not by a walk from the page's start.
    InvalidateLineTops();
    tops_.emplace();
    keptFirstLine_ = gPageFirstLine;
    keptPage_ = gCurrentPage;
    lastShown_ = gLineToShownLine[ScoreLastLine()];
    // Summed as reals: the paper height and margin come from the file and may be any Long.
    limit_ = RoundToLong(static_cast<double>(gZoomedPaperHeight) - gZoomedMarginBottom);
    RestartAt(0);
}

PageBreaker::~PageBreaker() {
    gPageFirstLine = keptFirstLine_;
    gCurrentPage = keptPage_;
}

void PageBreaker::Place(int32_t i, bool tall) {
    if (tall && !lowered_) loweredFrom_[static_cast<size_t>(page_)] = i;
    lowered_ = lowered_ || tall;
    LineLayout& record = gLineLayouts[gShownLineToLine[i]];
    record.page = page_;
    record.indexInPage = indexInPage_;
    ++indexInPage_;
}

void PageBreaker::RestartAt(int32_t page) {
    done_ = false;
    page_ = page;
    indexInPage_ = 0;
    if (page == 0) {
        gPageTable[0].firstLine = 0;
        next_ = 0;
        splits_ = 0;
        splitsAt_.assign(1, 0);
        lowered_ = HeadingDrop() > 0;
        loweredFrom_.assign(1, lowered_ ? 0 : kNotLowered);
        return;
    }
    // The pages before it as they were made; its first line opened it and is not tested again.
    splits_ = splitsAt_[static_cast<size_t>(page)];
    splitsAt_.resize(static_cast<size_t>(page) + 1);
    loweredFrom_.resize(static_cast<size_t>(page) + 1);
    loweredFrom_[static_cast<size_t>(page)] = kNotLowered;
    const int32_t first = gPageTable[page].firstLine;
    lowered_ = false;
    Place(first, ShownRowHasTallInk(first));
    next_ = first + 1;
}

void PageBreaker::RestartAt(int32_t page, int32_t shownIndex) {
    const int32_t first = gPageTable[page].firstLine;
    if (shownIndex <= first) {
        RestartAt(page);
        return;
    }
    // The page as it was made up to the line: the pages after it begin anew, and the line is
    // tested again where it stands now.
    done_ = false;
    page_ = page;
    splits_ = splitsAt_[static_cast<size_t>(page)];
    splitsAt_.resize(static_cast<size_t>(page) + 1);
    loweredFrom_.resize(static_cast<size_t>(page) + 1);
    int32_t& loweredFrom = loweredFrom_[static_cast<size_t>(page)];
    lowered_ = loweredFrom < shownIndex;
    if (!lowered_) loweredFrom = kNotLowered;
    indexInPage_ = shownIndex - first;
    next_ = shownIndex;
}

int32_t PageBreaker::MakePage() {
    if (done_) return -1;
    gCurrentPage = page_;
    gPageFirstLine = gPageTable[page_].firstLine;
    for (; next_ <= lastShown_; ++next_) {
        const int32_t i = next_;
        const int32_t line = gShownLineToLine[i];
        const int32_t slot = IsStaffVoiceRow(line) ? kStaffTestSlot : kJianpuTestSlot;
        const bool tall = ShownRowHasTallInk(i);
        // Each line is tested once, on the page being filled; a line that opens a page is
        // not tested again there. A row whose ink reaches past its standard band, and a row
        // that stands lower for the rows before it, keeps all of its ink above the limit,
        // where the page number begins.
        if (LineSlotToY(1, slot, i) > limit_ || ((tall || lowered_) && ShownInkBottom(i) > limit_)) {
            PageRecord& page = gPageTable[page_];
            page.lastLine = i - 1;
            page.lineCount = i - gPageFirstLine;
            if (FirstLineOfSystem(line) != line) ++splits_;
            splitsAt_.push_back(splits_);
            loweredFrom_.push_back(kNotLowered);
            gPageFirstLine = i;
            ++page_;
            gCurrentPage = page_;
            indexInPage_ = 0;
            gPageTable[page_].firstLine = i;
            lowered_ = false;
            Place(i, tall);
            ++next_;
            return page_ - 1;
        }
        Place(i, tall);
    }
    done_ = true;
    gLastPageIndex = page_;
    CurrentScoreWindow().SetPageScrollMax(page_);
    PageRecord& lastPage = gPageTable[page_];
    lastPage.lastLine = lastShown_;
    lastPage.lineCount = lastPage.lastLine - lastPage.firstLine + 1;
    return page_;
}

void PageBreaker::Finish(int32_t flag) {
    gSplitSystemPages = splits_;
    gPaginatedBands = RowBandsSignature();
    gBandsSeen = BandsNow();
    if (flag == 1) ShowSplitSystemPages(splits_);
}

void PaginateLines(int32_t flag) {
    PageBreaker breaker;
    while (breaker.MakePage() >= 0) {
    }
    breaker.Finish(flag);
}

void RemoveVoice(int32_t line) {
    const int32_t count = gVoiceCount;
    if (count <= 1) return;
    const int32_t removed = ((line % count) + count) % count;
    const int32_t last = ScoreLastLine();

    // Lines: every line of the other voices moves up to its place in the smaller score.
    int32_t d = -1;
    for (int32_t src = 0; src <= last; ++src) {
        if (src % count == removed) continue;
        ++d;
        if (d == src) continue;
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
            CopyCell(column, d, column, src);
        }
        gLyricTexts[d] = gLyricTexts[src];
        CopyLineRecord(d, src);
    }
    const int32_t newLast = d;
    // The lines left behind are emptied: no second copy of the moved music stays at the end.
    for (int32_t vacated = newLast + 1; vacated <= last; ++vacated) {
        if (CellInGrid(gFirstColumn, vacated)) ClearLineCells(vacated);
        gLyricTexts[vacated].clear();
        gLineLayouts[vacated] = LineLayout{};
    }

    // Measure settings of every record in force and every voice.
    for (MeasureState& state : gMeasureStates) {
        if (state.changeFlag != 1) continue;
        ForEachKeptVoice(removed, kMeasureVoiceSlots - 1, [&state](int32_t from, int32_t to) {
            state.voiceProgram[to] = state.voiceProgram[from];
            state.voiceDrumKind[to] = state.voiceDrumKind[from];
            state.voiceDrumFlag[to] = state.voiceDrumFlag[from];
            state.voiceVolume[to] = state.voiceVolume[from];
            state.voiceSettingCopy[to] = state.voiceSettingCopy[from];
            for (int32_t pos = kDrumMapFirstPosition;
                 pos < kDrumMapFirstPosition + kDrumMapPositions; ++pos) {
                state.DrumMap(pos, to) = state.DrumMap(pos, from);
            }
        });
    }

    // Voice settings and the live per-voice playback tables.
    ForEachKeptVoice(removed, kVoiceInfoCount - 1, [](int32_t from, int32_t to) {
        gSettingsFloats[kVoiceSettingBase + to] = gSettingsFloats[kVoiceSettingBase + from];
        gVoiceInfo[to].notationType = gVoiceInfo[from].notationType;
        gVoiceInfo[to].staffLineCount = gVoiceInfo[from].staffLineCount;
        gVoicePercussion[to] = gVoicePercussion[from];
        gVoiceProgram[to] = gVoiceProgram[from];
        gVoiceDrumKind[to] = gVoiceDrumKind[from];
        for (int32_t pos = kDrumMapFirstPosition;
             pos < kDrumMapFirstPosition + kDrumMapPositions; ++pos) {
            DrumMapKey(to, pos) = DrumMapKey(from, pos);
        }
    });

    gVoiceCount = count - 1;
    SetScoreLineCount(newLast);
    // Recorded cells name lines that have moved: nothing before the removal can be undone.
    ResetUndoRings();
    CurrentScoreWindow().SetPageScrollValue(RoundToLong(static_cast<double>(gVoiceCount - 1) * gCurrentPage /
                                   gVoiceCount));
}

}  // namespace notarion
