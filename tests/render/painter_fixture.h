#pragma once
// Set-up of the page painters' tests: the drawing targets of RenderFixture, the built-in page
// layout at zoom 1, one page whose first shown row is score line 0, an empty score of numbered
// voices, and a recording paint source. Helpers read the recorded texts and lines back.
#include <cstdio>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "model/line_tables.h"
#include "layout/page_coords.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/voice_playback.h"
#include "platform/screen.h"
#include "render/jianpu_group_lines.h"
#include "render_fixture.h"

namespace notarion {

struct TextCall {
    int x = 0, y = 0;
    std::u16string text;
    std::string face;
    double points = 0;
    bool bold = false;
};

struct LineCall {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 0;
    std::string colour;
};

class PainterFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        gPageOptions.fill(0);
        InitLayoutZoom();
        SetDefaultPageGeometry();
        SetDefaultLayoutMetrics();
        for (float* f : {&gStaffLineWidthFactor, &gStaffLineSpacingFactor, &gBarlineHeightFactor,
                         &gBarlineWidthFactor, &gRepeatLineWidthFactor, &gBraceLineWidthFactor,
                         &gDotOffsetFactor, &gHighDotOffsetFactor, &gLowDotOffsetFactor,
                         &gJianpuArcOffsetFactor, &gStaffBeamWidthFactor, &gJianpuNoteOffsetFactor,
                         &gJianpuBeamGapFactor}) {
            *f = 1.0f;
        }
        const FontRole roles[kFontRoleCount + 1] = {
            {},
            {u"宋体", 20, 0},    {u"宋体", 10, 0},     {u"ZIZOV3I", 14, 0}, {u"Duduvoz1", 20, 0},
            {u"Duduvoz1", 20, 0}, {u"宋体", 9, 0},     {u"宋体", 12, 0},    {u"宋体", 15, 0},
            {u"宋体", 10, 0},     {u"宋体", 7, 0},     {u"宋体", 10, 0},
        };
        for (int role = 1; role <= kFontRoleCount; ++role) gSavedFonts[role] = roles[role];
        ComputeZoomedLayout();
        gZoom = 1.0f;
        gFontZoom = 1.0f;
        gScreenTwipsPerPixel = 15;
        gPixelsIn75Twips = 5;
        gHeadExtraWidth = 345;
        gPageShiftX = 0;
        gPageShiftY = 0;
        gFirstLineIndent = 0;
        gShowAllLines = 0;
        gCurrentPage = 0;
        gPageFirstLine = 0;
        gPrintBodyDrawn = 0;
        ClearLineLayouts();
        ClearMeasureStates();
        // No meter in force, as the cleared measure records hold none: a mark of a meter change
        // shows only where a test sets one.
        gSettingsFloats[kSettingMeterNumerator] = 0;
        gSettingsFloats[kSettingMeterDenominator] = 0;
        gPageTable.Clear();
        MakeScore(1, 9);
        gDefaultFontName = u"宋体";
        ResetSources();
        gLineWidths[12] = 2;
        gDigitHalfHeight = 100;
        gJianpuBeamGapFactor = 1.0f;
    }

    // A score of `voices` voices, lines 0 to lastLine shown in order on one page.
    void MakeScore(int voices, int lastLine, int32_t type = kVoiceJianpu) {
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gEndColumn = 57;
        gVoiceCount = voices;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        ResetItemPool();
        AllocateCellGrid(lastLine + 32);
        for (auto& info : gVoiceInfo) info = VoiceInfo{type, 5};
        for (int i = -1; i <= lastLine + 18; ++i) {
            gShownLineToLine[i] = i;
            gLineToShownLine[i] = i;
        }
        gPageTable[0].firstLine = 0;
        gPageTable[0].lastLine = lastLine;
        gPageTable[0].lineCount = lastLine + 1;
    }

    void TearDown() override {
        ResetSources();
        RenderFixture::TearDown();
    }

    // The score texts, lyrics, instruments and colour scheme the painters read, emptied.
    static void ResetSources() {
        gScoreTitle.clear();
        gComposerText.clear();
        gLyricistText.clear();
        gLyricTexts.Clear();
        for (auto& p : gVoiceProgram) p = 0;
        for (auto& p : gVoicePercussion) p = 0;
        gLineColourScheme = 0;
    }

    // Pixels of a twips value on the 15-twips screen.
    static int Px(double twips) { return RoundToLong(twips / 15.0); }

    static std::vector<TextCall> Texts(const RecordingDevice& d) {
        std::vector<TextCall> out;
        for (const auto& c : d.calls) {
            if (c.rfind("text ", 0) != 0) continue;
            TextCall t;
            const size_t open = c.find('['), close = c.find(']');
            std::sscanf(c.c_str(), "text %d,%d", &t.x, &t.y);
            std::string codes = c.substr(open + 1, close - open - 1);
            size_t pos = 0;
            while (pos < codes.size()) {
                size_t comma = codes.find(',', pos);
                if (comma == std::string::npos) comma = codes.size();
                t.text.push_back(static_cast<char16_t>(std::stoi(codes.substr(pos, comma - pos))));
                pos = comma + 1;
            }
            const std::string rest = c.substr(close + 2);
            const size_t sp = rest.find(' ');
            t.face = rest.substr(0, sp);
            t.points = std::stod(rest.substr(sp + 1));
            t.bold = rest.find(" bold") != std::string::npos;
            out.push_back(t);
        }
        return out;
    }

    static std::vector<LineCall> Lines(const RecordingDevice& d) {
        std::vector<LineCall> out;
        for (const auto& c : d.calls) {
            if (c.rfind("line ", 0) != 0) continue;
            LineCall l;
            char colour[32] = {};
            std::sscanf(c.c_str(), "line %d,%d %d,%d w%d c%31s", &l.x1, &l.y1, &l.x2, &l.y2,
                        &l.width, colour);
            l.colour = colour;
            out.push_back(l);
        }
        return out;
    }

    // Puts a numbered note into the middle slot of a cell.
    static void Note(int32_t column, int32_t line, int32_t duration, int32_t groupMark,
                     int32_t slot = kSlotMiddle) {
        SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(column, line, slot, kAttrPitch, 1);
        SetItemAttr(column, line, slot, kAttrDuration, duration);
        SetItemAttr(column, line, slot, kAttrGroup, groupMark);
    }
};

}  // namespace notarion
