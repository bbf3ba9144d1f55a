// Every slot-45 mark drawn at the last column of a row looks as it does inside the row. On the real
// main window a one-voice score of two rows of four measures (numbered, and staff) gets each mark
// on the barline at the end of its first row and, in another run, on a barline inside that row,
// through the tool the user clicks on the barline (the thin-thick bar, which has no tool, comes
// from a saved file). What the mark adds to the page beside its barline, against the same score
// without a barline there, is the same at both places relative to the mark's first stroke: on
// the page's redraw (the device calls), in the printed PDF (its vector marks), and on the screen
// again once the score is saved and opened again.
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/file_commands.h"
#include "app/recent_files.h"
#include "base/numeric.h"
#include "layout/page_coords.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "render/page_redraw.h"
#include "score_folder_fixture.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kRowEndColumn = 56;  // the last column of a row: gEndColumn - 1 of the fixtures
constexpr int kInsideColumn = 30;  // a barline inside the row, its measure's notes as far left
constexpr int kFirstLine = 0;

// The marks of slot 45 and the toolbar button that puts each on a barline (0: no tool).
struct BarMark {
    int32_t code;
    int32_t tool;
    const char* name;
};
constexpr BarMark kBarMarks[] = {
    {kCodeBarline, 54, "barline"},
    {kCodeRepeatStart, 80, "repeat start"},
    {kCodeRepeatEnd, 81, "repeat end"},
    {kCodeJumpMark243, 0, "thin-thick bar"},
    {kCodeFine, 82, "FINE"},
    {kCodeDalSegno, 83, "D.S."},
    {kCodeDaCapo, 84, "D.C."},
    {kCodeSegno, 85, "segno"},
    {kCodeDoubleBarline, 55, "double bar"},
    {kCodeRepeatEndStart, 56, "double-sided repeat"},
    {kCodePlainRepeatLines, 86, "thick-thin bar"},
    {kCodeFinalBarline, 87, "final bar"},
};

// One drawn mark: its kind ('|' a vertical stroke, 'o' a dot, 't' a text, 'g' a glyph or filled
// outline, '/' any other line), where it stands, and what else tells it apart (pen, text, size,
// glyph). Horizontal lines (staff and guide lines, which end at the final barline) are left out.
struct Mark {
    char kind = 0;
    double x = 0, y1 = 0, y2 = 0, size = 0;
    std::string what;
};

std::string Describe(const std::vector<Mark>& marks) {
    std::ostringstream out;
    for (const Mark& m : marks)
        out << "  " << m.kind << " x " << m.x << " y " << m.y1 << ".." << m.y2 << " size " << m.size << " "
            << m.what.substr(0, 40) << "\n";
    return marks.empty() ? "  (nothing)\n" : out.str();
}

// The marks of the recorded device calls of a page redraw, in pixels.
std::vector<Mark> ScreenMarks(const std::vector<std::string>& calls) {
    std::vector<Mark> marks;
    for (const std::string& call : calls) {
        int a = 0, b = 0, c = 0, d = 0, n = 0;
        if (std::sscanf(call.c_str(), "line %d,%d %d,%d %n", &a, &b, &c, &d, &n) == 4) {
            if (b == d) continue;
            marks.push_back({a == c ? '|' : '/', double(std::min(a, c)), double(std::min(b, d)),
                             double(std::max(b, d)), double(std::abs(c - a)), call.substr(size_t(n))});
        } else if (std::sscanf(call.c_str(), "circle %d,%d r%d %n", &a, &b, &c, &n) == 3) {
            marks.push_back({'o', double(a), double(b), double(b), double(c), call.substr(size_t(n))});
        } else if (std::sscanf(call.c_str(), "text %d,%d %n", &a, &b, &n) == 2) {
            marks.push_back({'t', double(a), double(b), double(b), 0, call.substr(size_t(n))});
        } else if (std::sscanf(call.c_str(), "copyand %*s %*d,%*d %dx%d -> %d,%d", &c, &d, &a, &b) == 4) {
            // A glyph of the cache: its cell.
            marks.push_back({'g', double(a), double(b), double(b + d), double(c), call.substr(0, call.find(" -> "))});
        }
    }
    return marks;
}

std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    const size_t end = tag.find('"', at + key.size());
    return tag.substr(at + key.size(), end - at - key.size());
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p != '\0') {
        if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
            char* end = nullptr;
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// The marks of the first page of a PDF, in points, read from its SVG form: stroked paths give
// their line segments, filled paths (music glyphs drawn as outlines) their box, and text glyphs
// their origin with the glyph's outline to tell them apart.
std::vector<Mark> PrintMarks(const fs::path& pdf, const fs::path& svg) {
    std::vector<Mark> marks;
    const std::string command = "pdftocairo -svg -f 1 -l 1 '" + pdf.string() + "' '" + svg.string() + "'";
    if (std::system(command.c_str()) != 0) return marks;
    const std::string text = FileBytes(svg);
    const size_t body = text.find("</defs>");
    std::map<std::string, std::string> glyphs;
    static const std::regex symbol(R"re(<symbol[^>]*id="([^"]+)"[^>]*>\s*<path[^>]*d="([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.begin() + static_cast<long>(std::min(body, text.size())), symbol),
         end;
         it != end; ++it)
        glyphs[(*it)[1]] = (*it)[2];
    if (body == std::string::npos) return marks;
    static const std::regex element(R"re(<(path|use)\b[^>]*>)re");
    for (std::sregex_iterator it(text.begin() + static_cast<long>(body), text.end(), element), end; it != end; ++it) {
        const std::string tag = (*it)[0];
        if ((*it)[1] == "use") {
            const std::string id = Attribute(tag, "xlink:href");
            marks.push_back({'g', std::stod(Attribute(tag, "x")), std::stod(Attribute(tag, "y")),
                             std::stod(Attribute(tag, "y")), 0, glyphs[id.empty() ? id : id.substr(1)]});
            continue;
        }
        std::vector<double> m{1, 0, 0, 1, 0, 0};
        const std::string transform = Attribute(tag, "transform");
        if (transform.rfind("matrix(", 0) == 0) m = Numbers(transform);
        if (m.size() != 6) continue;
        const auto px = [&](double x, double y) { return m[0] * x + m[2] * y + m[4]; };
        const auto py = [&](double x, double y) { return m[1] * x + m[3] * y + m[5]; };
        const std::string style = Attribute(tag, "style");
        const std::vector<double> v = Numbers(Attribute(tag, "d"));
        if (style.find("stroke:none") == std::string::npos && style.find("stroke-width:") != std::string::npos) {
            const double width = std::stod(style.substr(style.find("stroke-width:") + 13)) * m[0];
            // Stroked lines and curves: each straight segment is a mark.
            std::istringstream d(Attribute(tag, "d"));
            std::string op;
            double x0 = 0, y0 = 0;
            while (d >> op) {
                const int count = op == "M" || op == "L" ? 2 : op == "C" ? 6 : 0;
                std::vector<double> p(static_cast<size_t>(count));
                for (double& value : p) d >> value;
                if (count == 0 || !d) continue;
                const double X = px(p[size_t(count - 2)], p[size_t(count - 1)]);
                const double Y = py(p[size_t(count - 2)], p[size_t(count - 1)]);
                if (op == "L" && std::abs(Y - y0) > 1e-6)
                    marks.push_back({std::abs(X - x0) < 1e-6 ? '|' : '/', std::min(X, x0), std::min(Y, y0),
                                     std::max(Y, y0), width, ""});
                x0 = X;
                y0 = Y;
            }
        } else if (v.size() >= 2) {
            double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
            for (size_t k = 0; k + 1 < v.size(); k += 2) {
                x1 = std::min(x1, px(v[k], v[k + 1]));
                x2 = std::max(x2, px(v[k], v[k + 1]));
                y1 = std::min(y1, py(v[k], v[k + 1]));
                y2 = std::max(y2, py(v[k], v[k + 1]));
            }
            marks.push_back({'g', x1, y1, y2, x2 - x1, "outline"});
        }
    }
    return marks;
}

bool SameMark(const Mark& a, const Mark& b, double tolerance) {
    return a.kind == b.kind && a.what == b.what && std::abs(a.x - b.x) <= tolerance &&
           std::abs(a.y1 - b.y1) <= tolerance && std::abs(a.y2 - b.y2) <= tolerance &&
           std::abs(a.size - b.size) <= tolerance;
}

// The marks of `drawn` that `without` does not hold, within `box` (x1, y1, x2, y2), their x made
// relative to the leftmost vertical stroke among them.
std::vector<Mark> Added(std::vector<Mark> drawn, std::vector<Mark> without, const std::array<double, 4>& box) {
    std::vector<Mark> added;
    for (const Mark& m : drawn) {
        const auto same = std::find_if(without.begin(), without.end(), [&](const Mark& w) { return SameMark(m, w, 1e-6); });
        if (same != without.end()) {
            without.erase(same);
            continue;
        }
        if (m.x >= box[0] && m.x <= box[2] && m.y2 >= box[1] && m.y1 <= box[3]) added.push_back(m);
    }
    double reference = 1e18;
    for (const Mark& m : added)
        if (m.kind == '|') reference = std::min(reference, m.x);
    for (Mark& m : added) m.x -= reference;
    std::sort(added.begin(), added.end(), [](const Mark& a, const Mark& b) {
        return std::tie(a.kind, a.x, a.y1, a.what) < std::tie(b.kind, b.x, b.y1, b.what);
    });
    return added;
}

// Two lists of marks alike, each mark within `tolerance` of its match.
bool Alike(const std::vector<Mark>& a, std::vector<Mark> b, double tolerance) {
    if (a.size() != b.size()) return false;
    for (const Mark& m : a) {
        const auto same = std::find_if(b.begin(), b.end(), [&](const Mark& w) { return SameMark(m, w, tolerance); });
        if (same == b.end()) return false;
        b.erase(same);
    }
    return true;
}

// What the page shows with a mark on the barline at one column of the first row.
struct Drawn {
    std::vector<Mark> screen, printed;
};

class RowEndBarlinesWindowTest : public ScoreFolderWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    RowEndBarlinesWindowTest() : ScoreFolderWindowTest("row_end_barlines") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        form_->resize(1024, 740);
        SettleEventLoop();
        fixture = fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_end_barlines" /
                                       (std::string(GetParam()) + ".mjp"));
    }

    // Opens a score through the open command, answering No to the question about empty systems
    // at its end, and lets the window draw its first page.
    void Open(const fs::path& file) {
        SCOPED_TRACE(file.string());
        boxes.boxes.defaultAnswer = kAnswerNo;
        MenuOpen(file);
        boxes.boxes.defaultAnswer = 0;
        boxes.boxes.shown.clear();
        ASSERT_EQ(gScoreFilePath, file.u16string());
        gClickOnlyInput = 1;
    }
    // Saves the score under a new name through "另存为".
    void SaveAs(const fs::path& file) {
        MenuSaveAs(file);
        ASSERT_TRUE(fs::exists(file)) << file;
    }
    // The fixture with the barline item of the first row at `column` holding `code`, or left out
    // (code 0), saved beside the test as `name`.
    fs::path Variant(int column, int32_t code, const std::string& name) {
        std::string bytes = FileBytes(fixture);
        const std::string item = "\r\n" + std::to_string(column) + ",45,0,0,4,0,";
        const size_t at = bytes.find(item);
        EXPECT_NE(at, std::string::npos) << item;
        if (at == std::string::npos) return fixture;
        const size_t end = bytes.find("\r\n", at + 2);
        if (code == 0) bytes.erase(at, end - at);
        else bytes.replace(at, item.size(), "\r\n" + std::to_string(column) + ",45,0,0," + std::to_string(code) + ",0,");
        const fs::path file = folder / name;
        WriteBytes(file, bytes);
        return file;
    }

    // A redraw of the page (the page picture put aside for a recording device), and the score
    // printed to a PDF through the print command's page loop.
    Drawn Draw(const std::string& name, bool print = true) {
        Drawn out;
        const std::vector<std::string> calls = CallsOfARedraw();
        out.screen = ScreenMarks(calls);
        if (print) {
            const fs::path pdf = folder / (name + ".pdf");
            const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf.string()), false, gLastPageIndex);
            EXPECT_EQ(printed.outcome, PrintOutcome::Done);
            EXPECT_FALSE(printed.failed);
            SettleEventLoop();
            out.printed = PrintMarks(pdf, folder / (name + ".svg"));
            EXPECT_FALSE(out.printed.empty()) << name << ": the PDF shows nothing";
        }
        return out;
    }

    // Where the barline of the first row at `column` stands on the screen (pixels) and on paper
    // (points), with room for the marks beside it: texts below it, the segno above it.
    static std::array<double, 4> ScreenBox(int column) {
        const double t = gScreenTwipsPerPixel;
        const double x = ColumnToX(column, kFirstLine) / t;
        const int32_t shown = gLineToShownLine[kFirstLine];
        return {x - 20, LineSlotToY(19, shown) / t - 30, x + 20, LineSlotToY(27, shown) / t + 30};
    }
    static std::array<double, 4> PrintBox(int column) {
        const double x = ColumnToX(column, kFirstLine) / 20.0;
        const int32_t shown = gLineToShownLine[kFirstLine];
        return {x - 30, LineSlotToY(19, shown) / 20.0 - 50, x + 30, LineSlotToY(27, shown) / 20.0 + 30};
    }

    // Puts the mark on the barline of the first row at `column` as the user does: the tool, then
    // a click on the barline; a mark without a tool comes from a saved file.
    void PutMark(const BarMark& mark, int column) {
        if (mark.tool == 0) {
            ASSERT_NO_FATAL_FAILURE(Open(Variant(column, mark.code, "file.mjp")));
        } else {
            ASSERT_NO_FATAL_FAILURE(Open(fixture));
            Click(mark.tool);
            const double tpp = static_cast<double>(gScreenTwipsPerPixel);
            ClickCanvas(Qt::LeftButton, QPoint(static_cast<int>(ColumnToX(column, kFirstLine) / tpp + 0.5),
                                               static_cast<int>(LineSlotToY(23, gLineToShownLine[kFirstLine]) / tpp + 0.5)));
        }
        ASSERT_EQ(ItemCodeAtSlot(column, kFirstLine, kSlotBarline), mark.code);
    }

    // What the mark adds beside its barline at `column`, on the screen and in print; then the
    // score saved and opened again shows the same page.
    Drawn MarkAt(const BarMark& mark, int column, const Drawn& without) {
        const std::string name = std::to_string(mark.code) + "_" + std::to_string(column);
        SCOPED_TRACE(name);
        PutMark(mark, column);
        const Drawn drawn = Draw(name);
        const fs::path saved = folder / (name + ".mjp");
        SaveAs(saved);
        Open(saved);
        EXPECT_EQ(ItemCodeAtSlot(column, kFirstLine, kSlotBarline), mark.code) << "the saved score holds the mark";
        const Drawn reopened = Draw(name + "_reopened", false);
        EXPECT_TRUE(Alike(reopened.screen, drawn.screen, 0)) << "opened again, the page looks as before";
        if (column == kRowEndColumn) {
            const std::string shot = std::string(GetParam()) + "_row_end_" + std::to_string(mark.code) + ".png";
            EXPECT_TRUE(SaveShot(*form_, shot.c_str()));
        }
        return {Added(drawn.screen, without.screen, ScreenBox(column)),
                Added(drawn.printed, without.printed, PrintBox(column))};
    }

    fs::path fixture;
};

TEST_P(RowEndBarlinesWindowTest, EachMarkAtARowEndIsDrawnAsInsideTheRow) {
    if (RunTool("command -v pdftocairo").empty()) GTEST_SKIP() << "pdftocairo is not installed";
    // The page without a barline at either column, to tell what each mark adds.
    std::map<int, Drawn> without;
    for (int column : {kInsideColumn, kRowEndColumn}) {
        ASSERT_NO_FATAL_FAILURE(Open(Variant(column, 0, "without.mjp")));
        without[column] = Draw("without_" + std::to_string(column));
    }
    for (const BarMark& mark : kBarMarks) {
        SCOPED_TRACE(mark.name);
        const Drawn inside = MarkAt(mark, kInsideColumn, without[kInsideColumn]);
        const Drawn rowEnd = MarkAt(mark, kRowEndColumn, without[kRowEndColumn]);
        ASSERT_FALSE(inside.screen.empty()) << "drawn inside the row";
        ASSERT_FALSE(inside.printed.empty()) << "printed inside the row";
        // A pixel, or a quarter point, of rounding between two columns.
        EXPECT_TRUE(Alike(rowEnd.screen, inside.screen, 1.0))
            << "on the screen, at the row end:\n" << Describe(rowEnd.screen) << "inside the row:\n"
            << Describe(inside.screen);
        EXPECT_TRUE(Alike(rowEnd.printed, inside.printed, 0.25))
            << "in print, at the row end:\n" << Describe(rowEnd.printed) << "inside the row:\n"
            << Describe(inside.printed);
    }
}

INSTANTIATE_TEST_SUITE_P(Scores, RowEndBarlinesWindowTest, ::testing::Values("numbered", "staff"));

// Repeat signs that meet the note beside their barline, where only one side holds notes. The
// fixtures of the same two scores put, on the first row, a note with a flag (the staff score) or
// a wide digit (the numbered score) before the barlines at columns 30 and 56, and a sharp on the
// first notes after a barline at the row's head (column 3) and after the barline at column 43.
// A repeat end and a double-sided sign at the row's end, and a repeat start and a double-sided
// sign at its head, stand clear of that note as they do inside the row: what each adds beside its
// barline, relative to its first stroke, is the same as inside, on the screen and in print.
class RepeatSignsBesideNotesWindowTest : public RowEndBarlinesWindowTest {};

TEST_P(RepeatSignsBesideNotesWindowTest, ASignMeetingItsNoteAtARowsEndOrHeadIsDrawnAsInsideTheRow) {
    if (RunTool("command -v pdftocairo").empty()) GTEST_SKIP() << "pdftocairo is not installed";
    constexpr int kRowHeadColumn = 3;       // the first note column: nothing stands left of it
    constexpr int kBeforeSharpColumn = 43;  // a barline inside the row before a sharp
    // The signs come from a saved file, at the edge and inside alike.
    constexpr BarMark kRepeatStart{kCodeRepeatStart, 0, "repeat start"};
    constexpr BarMark kRepeatEnd{kCodeRepeatEnd, 0, "repeat end"};
    constexpr BarMark kBothSides{kCodeRepeatEndStart, 0, "double-sided repeat"};
    struct Case {
        BarMark mark;
        int edge, inside;
    };
    const Case cases[] = {
        {kRepeatEnd, kRowEndColumn, kInsideColumn},
        {kBothSides, kRowEndColumn, kInsideColumn},
        {kRepeatStart, kRowHeadColumn, kBeforeSharpColumn},
        {kBothSides, kRowHeadColumn, kBeforeSharpColumn},
    };
    std::map<int, Drawn> without;
    for (int column : {kInsideColumn, kRowEndColumn, kRowHeadColumn, kBeforeSharpColumn}) {
        ASSERT_NO_FATAL_FAILURE(Open(Variant(column, 0, "without.mjp")));
        without[column] = Draw("without_" + std::to_string(column));
    }
    // The sharp after a repeat sign takes the room the sign leaves it: at the row's head, where
    // the sign moves left into the head, it keeps its size; inside this narrow row it is drawn
    // smaller above its digit. The sign's strokes and dots are compared without it: the sharp
    // on the screen by its glyph, in print the one outline taller than a repeat dot (4 points).
    const auto signOnly = [](Drawn d) {
        const auto sharp = [](const Mark& m) {
            return m.what.find("[51]") != std::string::npos || (m.what == "outline" && m.y2 - m.y1 > 4.0);
        };
        for (auto* marks : {&d.screen, &d.printed}) marks->erase(std::remove_if(marks->begin(), marks->end(), sharp), marks->end());
        return d;
    };
    const auto strokes = [](const std::vector<Mark>& marks) {
        return std::count_if(marks.begin(), marks.end(), [](const Mark& m) { return m.kind == '|'; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mark.name) + " at column " + std::to_string(c.edge));
        const Drawn inside = signOnly(MarkAt(c.mark, c.inside, without[c.inside]));
        const Drawn edge = signOnly(MarkAt(c.mark, c.edge, without[c.edge]));
        ASSERT_FALSE(inside.screen.empty()) << "drawn inside the row";
        ASSERT_FALSE(inside.printed.empty()) << "printed inside the row";
        // Between two staff heads a column from its barline, with their stems, the double-sided
        // sign has no room for its three strokes and a pixel of white on each side: it is drawn
        // as its thick stroke between its dots. At the row's end, with room on its right, it
        // keeps its three strokes.
        if (std::string(GetParam()) == "staff_close" && c.mark.code == kCodeRepeatEndStart && c.edge == kRowEndColumn) {
            EXPECT_EQ(strokes(inside.screen), 1) << Describe(inside.screen);
            EXPECT_EQ(strokes(inside.printed), 1) << Describe(inside.printed);
            EXPECT_EQ(strokes(edge.screen), 3) << Describe(edge.screen);
            EXPECT_EQ(strokes(edge.printed), 3) << Describe(edge.printed);
            continue;
        }
        EXPECT_TRUE(Alike(edge.screen, inside.screen, 1.0))
            << "on the screen, at the row's edge:\n" << Describe(edge.screen) << "inside the row:\n"
            << Describe(inside.screen);
        EXPECT_TRUE(Alike(edge.printed, inside.printed, 0.25))
            << "in print, at the row's edge:\n" << Describe(edge.printed) << "inside the row:\n"
            << Describe(inside.printed);
    }
}

INSTANTIATE_TEST_SUITE_P(CloseNotes, RepeatSignsBesideNotesWindowTest, ::testing::Values("numbered_close", "staff_close"));

}  // namespace
}  // namespace notarion
