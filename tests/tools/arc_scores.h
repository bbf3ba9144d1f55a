#pragma once
// What the tests of slurs and ties on drawn pages share: every page of a score drawn on the
// screen at zoom 1 and 2 and in print with the ink of every mark kept, where a row's staff begins
// and ends, and the notes, barlines and row heads the generated scores are written with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawn_scores.h"
#include "ink_boxes.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "pages.h"

namespace notarion::arc_scores {

// Every page of `score` drawn on the screen at zoom 1 and 2 and in print, each page's marks
// handed to `check` with where they were drawn, the page number and whether on the screen.
// Returns the pages printed.
using PageCheck = std::function<void(const std::string& where, int page, const std::vector<InkMark>& marks, bool screen)>;
inline int DrawEverywhere(const std::filesystem::path& score, const PageCheck& check) {
    for (float zoom : {1.0f, 2.0f}) {
        const std::string where = score.filename().string() + " zoom " + std::to_string(int(zoom));
        const PagesResult r = DrawScorePages(score.string(), zoom, ScreenPage, [&](int page, QtImageDevice& picture) {
            check(where + " page " + std::to_string(page), page, dynamic_cast<InkBoxDevice&>(picture).marks, true);
            return true;
        });
        EXPECT_EQ(r.exitCode, 0) << r.message;
    }
    const std::string where = score.filename().string() + " printed";
    const PagesResult r = DrawScorePrintPages(score.string(), kPrinterTwipsPerPixel, PrinterPage,
                                              [&](int page, QtImageDevice& picture) {
                                                  check(where + " page " + std::to_string(page), page,
                                                        dynamic_cast<InkBoxDevice&>(picture).marks, false);
                                                  return true;
                                              });
    EXPECT_EQ(r.exitCode, 0) << r.message;
    return r.pages;
}

// Where a row's staff ends on the right: the right edge of its staff lines; on a numbered row,
// which has none, of its last barline. -1 where the row draws neither.
inline double StaffRight(const std::vector<InkMark>& marks, int row) {
    double staff = -1, barline = -1;
    for (const InkMark& m : marks) {
        if (m.row != row) continue;
        if (m.kind == MarkKind::kStaffLine) staff = std::max(staff, m.box.right());
        if (m.kind == MarkKind::kVLine) barline = std::max(barline, m.box.right());
    }
    return staff >= 0 ? staff : barline;
}

// Where a row's staff begins on the left: the left edge of its staff lines, or of its first
// barline.
inline double StaffLeft(const std::vector<InkMark>& marks, int row) {
    double staff = 1e12, barline = 1e12;
    for (const InkMark& m : marks) {
        if (m.row != row) continue;
        if (m.kind == MarkKind::kStaffLine) staff = std::min(staff, m.box.left());
        if (m.kind == MarkKind::kVLine) barline = std::min(barline, m.box.left());
    }
    return staff < 1e12 ? staff : barline;
}

inline std::string Box(const InkMark& m) {
    return std::to_string(int(m.box.left())) + ".." + std::to_string(int(m.box.right())) + " x " +
           std::to_string(int(m.box.top())) + ".." + std::to_string(int(m.box.bottom()));
}

// A note of the voice type at (column, line, slot): a staff head (its stem down over the middle
// line, up from the middle line down), or a numbered sol.
inline void Note(int32_t type, int32_t c, int32_t line, int32_t slot, int32_t duration = kDurationQuarter) {
    if (type == kVoiceStaff) {
        SetItemAttr(c, line, slot, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, line, slot, kAttrPitch, kStaffKindHead);
        if (slot < kSlotMiddle) SetItemAttr(c, line, slot, kAttrStem, kStemDown);
    } else {
        SetItemAttr(c, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(c, line, slot, kAttrPitch, 16);  // sol
    }
    SetItemAttr(c, line, slot, kAttrDuration, duration);
}

inline void Barline(int32_t c, int32_t line, int32_t code = kCodeBarline) {
    SetItemAttr(c, line, kSlotBarline, kAttrCode, code);
}

// The clef and key at a staff row's head.
inline void StaffHead(int32_t line) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch, 0);
}

}  // namespace notarion::arc_scores
