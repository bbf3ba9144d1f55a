#pragma once
// The straight strokes of a printed page: the score printed to a PDF file and read back from its
// SVG form (pdftocairo), each stroked segment in points with its pen width.
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace notarion {

struct PrintedStroke {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
    bool Level() const { return std::abs(y1 - y2) < 1e-3 && std::abs(x1 - x2) > 1e-3; }
    bool Upright() const { return std::abs(x1 - x2) < 1e-3 && std::abs(y1 - y2) > 1e-3; }
};

// The stroked straight segments of page `page` (from 1) of `pdf`, its SVG form written to `svg`;
// empty where the PDF cannot be read.
inline std::vector<PrintedStroke> PrintedStrokes(const std::filesystem::path& pdf, const std::filesystem::path& svg,
                                                 int page = 1) {
    std::vector<PrintedStroke> strokes;
    const std::string n = std::to_string(page);
    const std::string command =
        "pdftocairo -svg -f " + n + " -l " + n + " '" + pdf.string() + "' '" + svg.string() + "'";
    if (std::system(command.c_str()) != 0) return strokes;
    const std::string text = testworld::FileBytes(svg);
    static const std::regex path(
        R"re(<path style="[^"]*stroke-width:([0-9.]+)[^"]*" d="([^"]*)"(?: transform="matrix\(([^)]*)\)")?)re");
    for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
        double m[6] = {1, 0, 0, 1, 0, 0};
        if ((*it)[3].matched) {
            std::string values = (*it)[3];
            for (char& c : values)
                if (c == ',') c = ' ';
            std::istringstream in(values);
            for (double& v : m) in >> v;
        }
        const double width = std::stod((*it)[1]) * m[0];
        std::istringstream d((*it)[2]);
        std::string op;
        double x0 = 0, y0 = 0;
        while (d >> op) {
            double x = 0, y = 0;
            if ((op != "M" && op != "L") || !(d >> x >> y)) continue;
            const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
            if (op == "L") strokes.push_back({x0, y0, px, py, width});
            x0 = px;
            y0 = py;
        }
    }
    return strokes;
}

}  // namespace notarion
