#pragma once
// Builds small score files of every version, value by value as each version lays them out.
#include <string>
#include <vector>

#include "base/codec.h"
#include "base/text.h"

namespace notarion {

struct OldFile {
    std::string tag;            // "jianpu#2.0" … "rizuraVuv#7.2"
    int voices = 1;
    int lastLine = 3;
    std::string title = "";     // shapes B and C
    double formatNumber = 7.2;  // shape C, value 26
    double fontZoom = 1;        // shape C, value 23
    double staffWidth = 1, staffSpacing = 1;
    int arcStyle = 0;
    double tempo = 100;
    std::vector<std::string> voiceTypes;   // 6.0 and later, one per voice block
    std::vector<int> percussion;           // per voice block
    std::vector<int> drumKinds;            // per voice block
    std::vector<std::string> measures;     // whole records of section 10 after the count
    int measureCount = 0;
    std::vector<std::string> lyrics;       // per line (quoted text without quotes)
    std::vector<std::string> items;        // item records, values as the version holds them
    std::string background;
    std::string ornamentFace = "Duduvoz1";
    double pageOption5 = 0;

    int Version() const {
        static const char* tags[] = {"jianpu#2.0",    "jianpu#3.0",    "jianpu#3.1",
                                     "jianpu#4.0",    "rizuraVuv#5.0", "rizuraVuv#5.1",
                                     "rizuraVuv#6.0", "rizuraVuv#7.0", "rizuraVuv#7.2"};
        for (int i = 0; i < 9; ++i)
            if (tag == tags[i]) return i;
        return -1;
    }

    std::string Text() const {
        const int v = Version();
        std::string s;
        auto line = [&s](const std::string& l) { s += l + "\r\n"; };
        auto num = [](double d) { return ToUtf8(NumberText(d)); };
        line("\"" + tag + "\"");
        line("\"\",\"\",\"\"");
        std::string h = std::to_string(voices) + ",0," + num(tempo) + ",0,4,4," +
                        std::to_string(lastLine) + ",\"comp\",\"lyr\",\"\"";
        if (v <= 5) {
            h += ",0";
            for (int i = 0; i < 15; ++i) h += ",0";
        } else if (v == 6) {
            h += ",\"" + title + "\",0";
            for (int i = 0; i < 14; ++i) h += ",0";
        } else {
            h += ",\"" + title + "\",0," + num(staffWidth) + "," + num(staffSpacing) + "," +
                 std::to_string(arcStyle) + ",0,0,0,0,0,0,0," + num(fontZoom) + ",\"繁体\",\"0\"," +
                 num(formatNumber);
        }
        line(h + ",0");
        if (v == 6) line("57,3,0,180,54,2,10375,16115,10375,690,16845,11910,\"A4\",1160,1245,690,\"0\",690");
        if (v >= 7)
            line("57,3,60,180,54,2160,1440,100,1100,580,1040,1000,580,2,10375,16115,10375,690,16845,"
                 "11910,\"A4\",1160,1245,690,\"0\",690");
        if (v == 8) {
            std::string r;
            for (int i = 0; i < 77; ++i) r += ",0";
            line(r);
        }
        if (v >= 3) {
            for (int k = 0; k < 40; ++k) {
                line(k == 5 ? num(pageOption5) : "0");
                line("\"timbre" + std::to_string(k) + "\"");
            }
            line("0");
            line("\"" + background + "\"");
            std::vector<int> roles;
            if (v == 3) roles = {1, 2, 3, 5, 6, 7, 8};
            else if (v <= 6) roles = {1, 2, 3, 4, 5, 6, 7, 8};
            else roles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
            for (int role : roles) {
                line(role == 5 ? "\"" + ornamentFace + "\"" : "\"face" + std::to_string(role) + "\"");
                line(std::to_string(10 + role));
                line("0");
            }
            if (v >= 7) line("54");
        }
        for (int b = 0; b <= voices; ++b) {
            const size_t i = static_cast<size_t>(b);
            line("3");
            line("100");
            line("116");
            line(std::to_string(i < drumKinds.size() ? drumKinds[i] : 0));
            line(std::to_string(i < percussion.size() ? percussion[i] : 0));
            if (v != 0) line("0");
            if (v >= 6) line(i < voiceTypes.size() ? voiceTypes[i] : "1");
        }
        if (v != 0) {
            line(std::to_string(measureCount));
            for (const auto& m : measures) s += m;
        }
        if (v >= 3) line("");
        for (int i = 0; i < 16; ++i) line("64");
        for (int l = 0; l <= lastLine; ++l)
            line("\"" + (static_cast<size_t>(l) < lyrics.size() ? lyrics[static_cast<size_t>(l)] : "") + "\"");
        if (v == 8) {
            line("0");
            line("\"\",0,0,\"\",0");
        }
        if (v >= 7)
            for (int l = 0; l <= lastLine; ++l) line("\"\"");
        for (const auto& item : items) line(item);
        return EncodeGb18030(FromUtf8(s));
    }
};

// One measure-state record of section 10: index, head and 21 voices of `perVoice` values.
inline std::string MeasureRecord(int index, int perVoice, int drumVoice = -1, bool withMap = false,
                                 int drumKey = 36) {
    std::string s = std::to_string(index) + "\r\n1,3,4,90,0\r\n";
    for (int v = 0; v <= 20; ++v) {
        const int values[6] = {116, 5, 0, v == drumVoice ? 1 : 0, 100, 0};
        for (int k = 0; k < perVoice; ++k) s += std::to_string(values[k]) + "\r\n";
        if (v == drumVoice && withMap)
            for (int p = 0; p < 48; ++p) s += std::to_string(drumKey) + ",";
    }
    return s;
}

}  // namespace notarion
