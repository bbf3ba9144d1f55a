#pragma once
// A score laid out on simple pages for the page painters: every shown row is 1500 twips high,
// one staff step is 75 twips, so the row at page row r has staff position p at
// y = 750 + 1500 r + 75 (p - 23) (position 19 at 450, 27 at 1050), and a page holds
// `rowsPerPage` rows. The barline pens are 1, 2, 4 and 3 pixels (entries 0 to 3).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "texts/ui_fonts.h"
#include "render/staff_frame.h"
#include "base/numeric.h"
#include "layout/layout_params.h"
#include "model/page_layout.h"
#include "model/line_tables.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "render/barlines.h"
#include "model/edit_state.h"
#include "model/score_texts.h"
#include "render_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

// The fine-tune factors of the layout that the page painters read, all without effect.
inline void SetFineTuneFactorsToOne() {
    for (float* f : {&gStaffLineWidthFactor, &gStaffLineSpacingFactor, &gBarlineHeightFactor, &gBarlineWidthFactor,
                     &gRepeatLineWidthFactor, &gBraceLineWidthFactor})
        *f = 1.0f;
}

class PageFixture : public RenderFixture {
protected:
    static constexpr int kRowHeight = 1500;
    static constexpr int kStep = 75;

    void SetUp() override {
        RenderFixture::SetUp();
        InitLayoutZoom();
        SetDefaultPageGeometry();
        SetDefaultLayoutMetrics();
        ComputeZoomedLayout();
        gPageOptions.fill(0);
        gPageOptions[1] = 1;  // no row numbers unless a test asks for them
        gPageOptions[3] = 1;  // no measure numbers unless a test asks for them
        gZoomedMarginTop = 0;
        gZoomedScoreTop = 0;
        gZoomedLineSpacing = kRowHeight;
        gZoomedLineHeight = kRowHeight;
        gLineUnit = kStep;
        gZoomedNoteSpacingX = 180;
        gPageShiftX = 0;
        gPageShiftY = 0;
        gPrintBodyDrawn = 0;
        gShowAllLines = 0;
        gCurrentPage = 0;
        gPageFirstLine = 0;
        gFirstLineIndent = 0;
        ClearMeasureStates();
        gLanguage = 0;
        ApplyGlobalTexts();
        SetFineTuneFactorsToOne();
        gLineWidths[0] = 1;
        gLineWidths[1] = 2;
        gLineWidths[2] = 4;
        gLineWidths[3] = 3;
        gLineWidths[15] = 1;
        gPaperScale = 1;
        gGroupBarlinesApart = 1;
        gSystemFramePass = 0;
        gShowSystemLine = 0;
        gHideGuideLines = 0;
        gErrorCheckOn = 0;
        gBarNumberStyle = 0;
        gBarNumberInterval = 0;
        gBarNumberBoxOff = 0;
        gZoomedExtraFont = {u"宋体", 9.0f, 0};
        gZoomedPageNumberFont = {u"宋体", 9.0f, 0};
        gZoomedOrnamentFont = {u"Duduvoz1", 20.0f, 0};
        gZoomedStaffSymbolFont = {u"Duduvoz1", 20.0f, 0};
        for (int v = 0; v < kSettingVoiceGroupCount; ++v) gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
        ResetRepeatSignState();
        gBarRunLine = 0;
        gRepeatDrawCarry = 0;
        gPlainRunLine = 0;
    }

    // A score of `voices` voices, lines 0 to lastLine, all of one notation type.
    void MakeScore(int voices, int lastLine, int32_t type = kVoiceStaff, int rowsPerPage = 8) {
        gVoiceCount = voices;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        ResetItemPool();
        AllocateCellGrid(lastLine + 32);
        ClearLineLayouts();
        for (auto& info : gVoiceInfo) info = VoiceInfo{type, 5};
        gRowEditFirst = 10000;
        gRowEditLast = gEndColumn - 1;
        SetRowsPerPage(rowsPerPage);
    }
    // Lays the rows out again, `rows` to a page.
    void SetRowsPerPage(int rows) {
        gZoomedPaperHeight = kRowHeight * rows + 1000;
        gZoomedMarginBottom = 500;
        BuildShownLineList();
        ComputeLineHeights(0);
        ShowPage(0);
    }
    static void ShowPage(int page) {
        gCurrentPage = page;
        const auto& pages = gPageTable;
        gPageFirstLine = pages[page].firstLine;
    }
    static void SetVoiceGroup(int voice, int group) {
        gSettingsFloats[kSettingVoiceGroupFirst + voice] = static_cast<float>(group);
    }
    static void Bar(int column, int line, int code = kCodeBarline) { SetItemAttr(column, line, kSlotBarline, 2, code); }
    // The same barline on every line of the score.
    static void BarOnAllLines(int column, int code = kCodeBarline) {
        for (int line = 0; line <= RoundToLong(gSettingsFloats[kSettingLastLine]); ++line) Bar(column, line, code);
    }

    // y in twips of a staff position on a page row, and twips to screen pixels.
    static int32_t Y(int pageRow, double position) { return LineSlotToY(0, position, gPageFirstLine + pageRow); }
    static int Px(double twips) { return RoundToLong(twips / 15); }
    static int32_t X(int column, int line) { return ColumnToX(column, line); }

    // The barline calls of one page as the page redraw makes them: row by row, first the
    // line-start marker, then the slot-45 marks from left to right.
    void DrawPageBarlines() {
        ResetRepeatSignState();
        const auto& pages = gPageTable;
        const auto& shown = gShownLineToLine;
        const PageRecord& page = pages[gCurrentPage];
        for (int32_t s = page.firstLine; s <= page.lastLine; ++s) {
            const int32_t line = shown[s];
            if (line > RoundToLong(gSettingsFloats[kSettingLastLine])) break;
            DrawBarlineAndRepeats(0, gFirstColumn - 1, 1, line, s, kCodeLineStartBarline, 0);
            for (int32_t c = gFirstColumn + 1; c <= gEndColumn; ++c) {
                const int32_t code = GetItemCode(c, line, kSlotBarline, 2);
                if (code == 0) continue;
                DrawBarlineAndRepeats(0, c, FindItemBySlot(c, line, kSlotBarline), line, s, code, 0);
            }
        }
    }

public:
    // A recorded line in device pixels with its pen ("w4 c0,0,0", "own w1 c0,255,0 dotted").
    struct Line {
        int x1, y1, x2, y2;
        std::string pen;
        bool operator==(const Line&) const = default;
    };

protected:
    // Recorded lines of a device; vertical lines at pixel column x.
    static std::vector<Line> Lines(const RecordingDevice& d) {
        std::vector<Line> out;
        for (const auto& c : d.calls) {
            Line l;
            char pen[64] = {};
            if (std::sscanf(c.c_str(), "line %d,%d %d,%d %63[^\n]", &l.x1, &l.y1, &l.x2, &l.y2, pen) == 5) {
                l.pen = pen;
                out.push_back(l);
            }
        }
        return out;
    }
    static std::vector<Line> VerticalLinesAt(const RecordingDevice& d, int x) {
        std::vector<Line> out;
        for (const auto& l : Lines(d))
            if (l.x1 == x && l.x2 == x) out.push_back(l);
        return out;
    }

};

inline std::ostream& operator<<(std::ostream& os, const PageFixture::Line& l) {
    return os << "(" << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2 << " " << l.pen << ")";
}

}  // namespace notarion
