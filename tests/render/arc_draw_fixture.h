#pragma once
// A page for the arc drawing tests: the default page and metrics at zoom 1, every score line
// shown (shown index = line), ten shown lines on page 0, recording devices as the screen, the
// preview and the printer. Voice 0 is numbered, voice 1 staff unless a test says otherwise.
#include "support/world_fixture.h"

#include <cmath>

#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/screen.h"
#include "render/arc_hints.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/music_glyph_map.h"
#include "render/recording_targets.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/key_draw.h"
#include "render/staff_beams.h"
#include "texts/ui_fonts.h"

namespace notarion {

class ArcDrawTest : public WorldTest, protected RecordingTargets {
protected:
    ScopedArcHintSource hints;

    void SetUp() override {
        WorldTest::SetUp();
        gPageOptions.fill(0);
        for (float* factor : {&gStaffLineWidthFactor, &gStaffLineSpacingFactor, &gBarlineHeightFactor,
                              &gBarlineWidthFactor, &gRepeatLineWidthFactor, &gBraceLineWidthFactor,
                              &gStaffBeamWidthFactor})
            *factor = 1;
        gJianpuArcOffsetFactor = 1;
        gJianpuNoteOffsetFactor = 1;
        gDotOffsetFactor = 1;
        gHighDotOffsetFactor = 1;
        gLowDotOffsetFactor = 1;
        gJianpuBeamGapFactor = 1;
        gPaperScale = 1.0f;
        InitLayoutZoom();
        SetDefaultPageGeometry();
        SetDefaultLayoutMetrics();
        gHeadExtraWidth = 345.0f;
        gScreenTwipsPerPixel = 15;
        gFontZoom = 1;
        gDefaultFontName = u"宋体";
        gVoiceCount = 2;
        gSettingsFloats[kSettingLastLine] = 9;
        gSettingsFloats[kSettingBeautify] = 0;
        for (auto& v : gVoiceInfo) v = VoiceInfo{kVoiceJianpu, 0};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        ClearLineLayouts();
        gShowAllLines = 0;
        gScoreNotationMix = 10;
        gFixedColumnWidth = 0;
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gPrintBodyDrawn = 0;
        gBottomMarginOverflow = 0;
        gPageShiftX = gPageShiftY = 0;
        gFirstLineIndent = 0;
        gArcStyle = 0;
        gScoreSizeChoice = 0;
        gArcIdCounter = 0;
        for (int i = -1; i <= 20; ++i) {
            gShownLineToLine[i] = i;
            gLineToShownLine[i] = i;
        }
        PageRecord& page = gPageTable[0];
        page.firstLine = 0;
        page.lastLine = 9;
        page.lineCount = 10;
        gCurrentPage = 0;
        gPageFirstLine = 0;
        gZoom = 1.0f;
        ComputeZoomedLayout();
        // The column and staff step a page redraw measures first (MeasurePageMetrics), which an
        // earlier test may have left at another zoom.
        gColumnWidthInt = RoundToLong(GetColumnWidth());
        gLineUnitInt = RoundToLong(GetStaffStep());
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gFirstNoteColumnReal = 3;
        gEndColumn = 57;
        ResetItemPool();
        AllocateCellGrid(40);
        for (int line = -1; line <= 20; ++line) gLineLayouts[line].height = 1440;
        gLineWidths[10] = 1;
        gLineWidths[12] = 1;
        gLineWidths[14] = 2;
        gPic0 = &screen;
        gPrintSurface = &preview;
        gPenColour = 0;
        gPenHandle = 0;
        gPrevPenHandle = 0;
        gGlyphCode = 0;
        gGlyphRects.fill(GlyphRect{});
        gDigitHalfHeight = 120;
        gDigitWidth = 100;
        InstallMusicGlyphMap();
    }

    void TearDown() override {
        SelectPen(1);  // give the layer pen back before the devices go
        gPic0 = nullptr;
        gPrintSurface = nullptr;
        gPenHandle = 0;
        gPrevPenHandle = 0;
    }

    // Texts written on a device, as their UTF-8 characters.
    static std::vector<std::string> Texts(const RecordingDevice& d) {
        std::vector<std::string> out;
        for (const auto& c : Matching(d, "text ")) {
            const size_t a = c.find('['), b = c.find(']');
            std::u16string text;
            size_t p = a + 1;
            while (p < b) {
                const size_t comma = std::min(c.find(',', p), b);
                text += static_cast<char16_t>(std::stoi(c.substr(p, comma - p)));
                p = comma + 1;
            }
            out.push_back(ToUtf8(text));
        }
        return out;
    }
    // An item of the code at the slot; a staff note over the middle line has its stem down, as
    // notes are entered.
    static void Item(int column, int line, int slot, int code, std::u16string_view text = {}) {
        SetItemAttr(column, line, slot, kAttrCode, code);
        if (code == kCodeStaffNote && slot < kSlotMiddle) SetItemAttr(column, line, slot, kAttrStem, kStemDown);
        if (!text.empty()) SetItemAttr(column, line, slot, kAttrText, text);
    }
    static std::u16string Marker(std::u16string_view kind, int id,
                                 std::u16string_view tail = kSlurAboveShapeTail) {
        std::u16string m(kind);
        m += u"~";
        const std::string digits = std::to_string(id);
        m += std::u16string(4 - digits.size(), u'0');
        for (char ch : digits) m += static_cast<char16_t>(ch);
        m += tail;
        return m;
    }
    static int Px(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }
};

}  // namespace notarion
