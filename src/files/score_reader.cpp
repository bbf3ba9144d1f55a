#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "base/csv.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/key_change.h"
#include "layout/layout_centre.h"
#include "layout/line_width.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/text_helpers.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

double gLoadedFormatNumber = 0;
std::u16string gLoadedScriptMarker;

namespace {

enum Version { V20, V30, V31, V40, V50, V51, V60, V70, V72 };

constexpr std::u16string_view kTags[] = {u"jianpu#2.0",    u"jianpu#3.0",    u"jianpu#3.1",
                                         u"jianpu#4.0",    u"rizuraVuv#5.0", u"rizuraVuv#5.1",
                                         u"rizuraVuv#6.0", u"rizuraVuv#7.0", u"rizuraVuv#7.2"};
constexpr int kItemValues[] = {6, 7, 9, 9, 14, 17, 17, 17, 19};

// Thrown for a damaged file: a missing value, a value of the wrong kind or out of its bounds.
struct Damaged {};

// Takes the values of a file in turn and checks each one.
class ValueReader {
public:
    explicit ValueReader(CsvReader in) : in_(std::move(in)) {}
    bool AtEnd() const { return in_.AtEnd(); }
    double Number() {
        double v = 0;
        if (!in_.ReadNumber(v) || !std::isfinite(v)) throw Damaged{};
        return v;
    }
    // A whole number of 32 bits (reals are rounded half to even).
    int32_t Int() {
        int32_t v = 0;
        if (!in_.ReadInt(v)) throw Damaged{};
        return v;
    }
    int32_t Int(int32_t lo, int32_t hi) {
        const int32_t v = Int();
        if (v < lo || v > hi) throw Damaged{};
        return v;
    }
    float Real() {
        const double v = Number();
        if (std::fabs(v) > std::numeric_limits<float>::max()) throw Damaged{};
        return static_cast<float>(v);
    }
    std::u16string Text() {
        std::u16string t;
        if (!in_.ReadText(t)) throw Damaged{};
        return t;
    }
    // A value read and dropped.
    void Skip() {
        CsvField f;
        if (!in_.Next(f)) throw Damaged{};
    }
    void Skip(int n) {
        for (int i = 0; i < n; ++i) Skip();
    }
    // A value that is either a number or a text, read as a whole number when it is one.
    int32_t IntOrText() {
        CsvField f;
        if (!in_.Next(f)) throw Damaged{};
        double v = 0;
        if (IsNumericText(f.text, &v) && std::fabs(v) < 2147483647.0) return RoundToLong(v);
        return 0;
    }

private:
    CsvReader in_;
};

struct FontRead {
    int role;
    std::u16string face;
    float size;
    int32_t bold;
};

struct VoiceRead {
    int32_t program = 0, volume = 0, beatVelocity = 0, drumKind = 0, percussion = 0;
    float bracket = 0;
    bool hasBracket = false;
    int32_t type = -1;
};

struct MeasureRead {
    int32_t index = 0;
    int32_t head[5] = {};
    int32_t perVoice[21][6] = {};
    bool hasDrums[21] = {};
    uint8_t drums[21][48] = {};
};

struct LineRecordRead {
    int32_t line = 0;
    int32_t groupCount = 0, groupIndex = 0, groupType = 0, forceSingleBrace = 0, height = 0;
    float groupMark = 0;
    int32_t spacingOffset = 0, kind = 0;
};

struct PageRead {
    std::u16string text, font;
    int32_t bold = 0, size = 0, italic = 0;
};

struct ItemRead {
    int32_t column = 0, slot = 0, line = 0;
    int32_t attr[17] = {};
    std::u16string text;
};

// Everything a file holds, read and checked before anything of the open score changes.
struct ScoreFileData {
    Version version = V72;
    std::u16string tag;
    std::u16string midi[3];
    // Header.
    int32_t voiceCount = 1;
    float setting229 = 0, tempo = 0, meterNumerator = 0, meterDenominator = 0;
    int32_t octaveShift = 0, lastLine = 0;
    std::u16string composer, lyricist, headerLong, title;
    bool hasTitle = false;
    int32_t groupBarlinesApart = 0, headerFlag = 0;
    float staffWidth = 0, staffSpacing = 0, fontZoom = 0;
    int32_t arcStyle = 0, forceSync = 0, pageExtra = 0;
    std::u16string scriptMarker;
    double formatNumber = 0;
    // Layout record (6.0: 18 values; 7.x: 26).
    bool hasLayout = false;
    int32_t endColumn = 0, firstNoteColumn = 0, notesPerRow = 0, titleTopAlt = 0,
            lineSpacing = 0, titleTop = 0, tempoTop = 0, authorTop = 0, pageNumberBottom = 0,
            scoreTop = 0, keyTop = 0, firstColumn = 0, typeAreaWidth = 0, typeAreaHeight = 0,
            typeAreaWidthCopy = 0, marginLeftCopy = 0, paperHeight = 0, paperWidth = 0,
            marginTop = 0, marginBottom = 0, marginRight = 0, marginLeft = 0;
    float noteSpacingY = 0, noteSpacingX = 0;
    bool hasNoteSpacingY = false;
    std::u16string paperName;
    // Sections 6 to 8.
    bool hasOptions = false;
    double displayOptions[40] = {};
    std::u16string timbre[40];
    int32_t firstLineIndent = 0;
    std::u16string background;
    std::vector<FontRead> fonts;
    bool hasNotesPerRowAgain = false;
    int32_t notesPerRowAgain = 0;
    // Body.
    std::vector<VoiceRead> voices;
    std::vector<MeasureRead> measures;
    std::vector<LineRecordRead> lineRecords;
    float pans[16] = {};
    std::vector<std::u16string> lyrics;
    bool hasPages = false;
    int32_t lastPageIndex = 0;
    std::vector<PageRead> pages;
    std::vector<std::u16string> lineTexts;
    std::vector<ItemRead> items;
};

bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

std::string ReadFileBytes(const std::u16string& path, bool& ok) {
    std::ifstream in(std::filesystem::path(ToUtf8(path)), std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The columns the items of the file will be placed in, as the layout will have them.
void ExpectedColumns(const ScoreFileData& d, int32_t& first, int32_t& end) {
    if (d.hasLayout) {
        first = d.firstColumn;
        end = d.endColumn;
    } else if (d.version == V20) {
        first = gSavedFirstColumn;
        end = 77;
    } else {
        first = gSavedFirstColumn;
        end = gSavedEndColumn;
    }
}

// The page geometry that ends the layout record of versions 6.0 and 7.x.
void ReadPageGeometry(ValueReader& r, ScoreFileData& d) {
    d.firstColumn = r.Int();
    d.typeAreaWidth = r.Int();
    d.typeAreaHeight = r.Int();
    d.typeAreaWidthCopy = r.Int();
    d.marginLeftCopy = r.Int();
    d.paperHeight = r.Int();
    d.paperWidth = r.Int();
    d.paperName = r.Text();
    d.marginTop = r.Int();
    d.marginBottom = r.Int();
    d.marginRight = r.Int();
    d.pageExtra = r.IntOrText();
    d.marginLeft = r.Int();
}

void ParseHead(ValueReader& r, ScoreFileData& d, int32_t mode) {
    for (auto& t : d.midi) t = r.Text();
    const Version v = d.version;
    d.voiceCount = r.Int();
    d.setting229 = r.Real();
    d.tempo = r.Real();
    d.octaveShift = r.Int();
    d.meterNumerator = r.Real();
    d.meterDenominator = r.Real();
    const double last = r.Number();
    d.composer = r.Text();
    d.lyricist = r.Text();
    d.headerLong = r.Text();
    if (v <= V51) {
        d.groupBarlinesApart = r.Int();
        r.Skip(15);
    } else if (v == V60) {
        d.title = r.Text();
        d.hasTitle = true;
        d.groupBarlinesApart = r.Int();
        r.Skip(14);
    } else {
        d.title = r.Text();
        d.hasTitle = true;
        d.groupBarlinesApart = r.Int();
        d.staffWidth = r.Real();
        d.staffSpacing = r.Real();
        d.arcStyle = r.Int();
        r.Skip(6);
        d.forceSync = r.Int();
        d.fontZoom = r.Real();
        d.scriptMarker = r.Text();
        d.pageExtra = r.IntOrText();
        d.formatNumber = r.Number();
    }
    d.headerFlag = r.Int();
    if (mode == 0) {
        if (d.voiceCount < 1 || d.voiceCount > kMaxScoreVoices) throw Damaged{};
        if (!(last >= 0 && last <= kMaxScoreLastLine)) throw Damaged{};
        d.lastLine = RoundToLong(last);
    }
    // Layout record and reserved values.
    if (v == V60) {
        d.hasLayout = true;
        d.endColumn = r.Int();
        d.firstNoteColumn = r.Int();
        r.Skip();
        d.noteSpacingX = r.Real();
        d.notesPerRow = r.Int();
        ReadPageGeometry(r, d);
    } else if (v >= V70) {
        d.hasLayout = true;
        d.hasNoteSpacingY = true;
        d.endColumn = r.Int();
        d.firstNoteColumn = r.Int();
        d.noteSpacingY = r.Real();
        d.noteSpacingX = r.Real();
        d.notesPerRow = r.Int();
        d.titleTopAlt = r.Int();
        d.lineSpacing = r.Int();
        d.titleTop = r.Int();
        d.tempoTop = r.Int();
        d.authorTop = r.Int();
        d.pageNumberBottom = r.Int();
        d.scoreTop = r.Int();
        d.keyTop = r.Int();
        ReadPageGeometry(r, d);
        if (v == V72) r.Skip(78);
    }
    if (d.hasLayout) {
        // The grid is laid out from these columns: a row of 1 to 240 note columns.
        if (d.firstColumn < 1 || d.firstNoteColumn < d.firstColumn ||
            d.endColumn <= d.firstNoteColumn || d.endColumn > 250)
            throw Damaged{};
    }
    if (v < V40) return;
    for (int k = 0; k < 40; ++k) {
        d.displayOptions[k] = r.Number();
        if (std::fabs(d.displayOptions[k]) > 2147483647.0) throw Damaged{};
        d.timbre[k] = r.Text();
    }
    d.hasOptions = true;
    d.firstLineIndent = r.Int();
    d.background = r.Text();
    std::vector<int> roles;
    if (v == V40) roles = {1, 2, 3, 5, 6, 7, 8};
    else if (v <= V60) roles = {1, 2, 3, 4, 5, 6, 7, 8};
    else roles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int role : roles) {
        FontRead f{role, r.Text(), 0, 0};
        if (role == kFontStaffSymbol) f.size = static_cast<float>(r.Int());
        else f.size = r.Real();
        f.bold = r.Int();
        d.fonts.push_back(f);
    }
    if (v >= V70) {
        d.hasNotesPerRowAgain = true;
        d.notesPerRowAgain = r.Int();
    }
}

void ParseBody(ValueReader& r, ScoreFileData& d) {
    const Version v = d.version;
    for (int voice = 0; voice <= d.voiceCount; ++voice) {
        VoiceRead x;
        x.program = r.Int();
        x.volume = r.Int();
        x.beatVelocity = r.Int();
        x.drumKind = r.Int();
        x.percussion = r.Int();
        if (v != V20) {
            x.bracket = r.Real();
            x.hasBracket = true;
            if (std::fabs(x.bracket) > 2147483647.0) throw Damaged{};
        }
        if (v >= V60) x.type = r.Int(0, 255);
        d.voices.push_back(x);
    }
    if (v != V20) {
        const int32_t n = r.Int(0, kLastStoredMeasure + 1);
        for (int32_t i = 0; i < n; ++i) {
            MeasureRead m;
            m.index = r.Int(0, kLastStoredMeasure);
            for (auto& h : m.head) h = r.Int();
            const int perVoice = (v == V30 || v == V31) ? 5 : 6;
            for (int voice = 0; voice <= 20; ++voice) {
                for (int k = 0; k < perVoice; ++k) m.perVoice[voice][k] = r.Int();
                if (v >= V50 && m.perVoice[voice][3] == 1) {
                    m.hasDrums[voice] = true;
                    for (auto& b : m.drums[voice]) b = static_cast<uint8_t>(r.Int(0, 255));
                }
            }
            d.measures.push_back(m);
        }
    }
    if (v >= V40) {
        const int32_t n = r.Int(0, d.lastLine + 1);
        for (int32_t i = 0; i < n; ++i) {
            LineRecordRead l;
            l.line = r.Int(0, d.lastLine);
            l.groupCount = r.Int();
            l.groupIndex = r.Int();
            l.groupType = r.Int();
            l.forceSingleBrace = r.Int();
            l.height = r.Int();
            l.groupMark = r.Real();
            l.spacingOffset = r.Int();
            l.kind = r.Int();
            d.lineRecords.push_back(l);
        }
    }
    for (auto& p : d.pans) p = r.Real();
    for (int32_t line = 0; line <= d.lastLine; ++line) d.lyrics.push_back(r.Text());
    if (v == V72) {
        d.hasPages = true;
        d.lastPageIndex = r.Int(0, d.lastLine + kShownLinesBeyondLast);
        for (int32_t p = 0; p <= d.lastPageIndex; ++p) {
            PageRead page;
            page.text = r.Text();
            page.bold = r.Int(-32768, 32767);
            page.size = r.Int(-32768, 32767);
            page.font = r.Text();
            page.italic = r.Int(-32768, 32767);
            d.pages.push_back(std::move(page));
        }
    }
    if (v >= V70)
        for (int32_t line = 0; line <= d.lastLine; ++line) d.lineTexts.push_back(r.Text());
    // Items, to the end of the file; a record cut short is damage.
    int32_t firstColumn = 0, endColumn = 0;
    ExpectedColumns(d, firstColumn, endColumn);
    static constexpr int kOrder[] = {1, 3, 2, -1 /* line */, 4, 5, 10, 6, 8, 11, 7, 9, 13, 12,
                                     14, 15, 16};
    const int values = kItemValues[v];
    while (!r.AtEnd()) {
        ItemRead item;
        item.column = r.Int(firstColumn - 1, endColumn + 1);
        item.slot = r.Int(-3, 57);
        for (int i = 0; i < values - 2; ++i) {
            const int attr = kOrder[i];
            if (attr == -1) item.line = r.Int(0, d.lastLine);
            else if (attr == 4) item.text = r.Text();
            else item.attr[attr] = r.Int();
        }
        d.items.push_back(std::move(item));
    }
}

void Set(int32_t c, int32_t l, int32_t s, int attr, double v) { SetItemAttr(c, l, s, attr, v); }

// The upgrade rules of one item just read.
void OldDurationAndGroupRules(int32_t c, int32_t s, int32_t l) {
    // A grouped note of an old file is a numbered note in a group.
    const int32_t code = GetItemAttr(c, l, s, 2);
    if (IsNoteSlot(s) && code >= 1 && code <= 3) {
        Set(c, l, s, 8, code == 1 ? 1 : code == 2 ? 3 : 2);
        Set(c, l, s, 2, -1);
    }
    if (GetItemAttr(c, l, s, 2) == -1 && GetItemAttr(c, l, s, 6) == 0) Set(c, l, s, 6, 12);
    if (s == 0 || s == 6 || s == 12 || s == 18 || s == 24) {
        Set(c, l, s - 1, 6, DurationOfMark(GetItemAttr(c, l, s, 2)));
        Set(c, l, s, 2, 0);
    }
}

void AccidentalAndDotRules(int32_t c, int32_t s, int32_t l) {
    if (!IsNoteSlot(s)) return;
    const int32_t previous = GetItemAttr(c - 1, l, s, 2);
    if (GetItemAttr(c, l, s, 2) == -1) {
        int32_t accidental = 0;
        switch (previous) {
            case 8: accidental = 1; break;
            case 9: accidental = -1; break;
            case 10: accidental = -2; break;
            case 12: accidental = 3; break;
            case 13: accidental = 2; break;
            default: break;
        }
        if (accidental != 0) {
            Set(c, l, s, 5, accidental);
            Set(c - 1, l, s, 2, 0);
        }
    }
    if (GetItemAttr(c, l, s, 2) == 7 && GetItemAttr(c - 1, l, s, 2) != 7) {
        Set(c - 1, l, s, 10, 1);
        ResetSlotItem(c, s, l);
    }
    if (GetItemAttr(c, l, s, 2) == 7 && GetItemAttr(c - 1, l, s, 2) == 7) {
        Set(c - 1, l, s, 10, 2);
        ResetSlotItem(c, s, l);
    }
}

void ApplyItem(const ScoreFileData& d, const ItemRead& it, const std::u16string& path) {
    const Version v = d.version;
    const int32_t c = it.column, l = it.line;
    int32_t s = it.slot;
    const auto& a = it.attr;
    if (v == V20) {
        Set(c, l, s, 1, a[1]);
        Set(c, l, s, 3, a[3]);
        Set(c, l, s, 2, a[2]);
        const int32_t code = GetItemAttr(c, l, s, 2);
        if (code == 58) Set(c, l, s, 2, 60);
        else if (code == 60) Set(c, l, s, 2, 58);
        OldDurationAndGroupRules(c, s, l);
    } else if (v <= V40) {
        if (s == 35) s = 45;
        Set(c, l, s, 1, a[1]);
        Set(c, l, s, 3, a[3]);
        int32_t code = a[2];
        if (v == V30 && code >= 151 && code <= 171) code += 850;
        if (v == V31 && code >= 151 && code <= 171) code += 150;
        Set(c, l, s, 2, code);
        SetItemAttr(c, l, s, 4, it.text);
        if (v != V30) {
            Set(c, l, s, 5, a[5]);
            Set(c, l, s, 10, a[10]);
        }
        OldDurationAndGroupRules(c, s, l);
        AccidentalAndDotRules(c, s, l);
        if (GetItemAttr(c, l, s, 2) == 90) {
            const std::u16string text = GetItemText(c, l, s, 4);
            if (!text.empty()) {
                const std::u16string number = NumberText(GetItemAttr(c, l, s, 1));
                SetItemAttr(c, l, s, 4, v == V40 ? text + number : text + u"~False~False~" + number);
            }
        }
    } else {
        if (gScoreTitle == u"0") gScoreTitle = FileTitleFromPath(path);
        Set(c, l, s, 1, a[1]);
        Set(c, l, s, 3, a[3]);
        Set(c, l, s, 2, a[2]);
        SetItemAttr(c, l, s, 4, it.text);
        for (int attr : {5, 10, 6, 8, 11, 7, 9, 15, 16}) Set(c, l, s, attr, a[attr]);
        if (v >= V51)
            for (int attr : {13, 12, 14}) Set(c, l, s, attr, a[attr]);
        AccidentalAndDotRules(c, s, l);
        if (!GetItemText(c, l, s, 4).empty()) {
            const int32_t id = ArcIdInItemText(c, s, l);
            if (id > gArcIdCounter) gArcIdCounter = id;
        }
    }
    if (v >= V30 && v <= V60 && GetItemAttr(c, l, s, 2) == 19 && !IsStaffVoiceRow(l))
        Set(c, l, s, 3, GetItemAttr(c, l, s, 3) - 2);
    if (v >= V30 && v <= V70) {
        const std::u16string text = GetItemText(c, l, s, 4);
        for (std::u16string_view name : {u"圆滑头", u"圆滑尾", u"延音头", u"延音尾", u"357头", u"357尾"})
            if (text == name) SetItemAttr(c, l, s, 4, SetJianpuArcMark(u"", name, 1, 0));
    }
    const int32_t code = GetItemAttr(c, l, s, 2);
    if (s == 45 && code != 0 && IsBarOrJumpCodeForLoad(code) == 0) {
        Set(c, l, 44, 2, code);
        Set(c, l, 45, 2, 0);
    }
    if (v <= V40 && GetItemAttr(c, l, s, 2) == 90)
        SetItemAttr(c, l, s, 4, GetItemText(c, l, s, 4) + u"~false~false~");
}

void SetFontRole(int role, const std::u16string& face, float size, int32_t bold) {
    gSavedFonts[role].face = face;
    gSavedFonts[role].size = size;
    gSavedFonts[role].bold = bold;
}

void SetDefaultScoreFonts() {
    if (gSavedTitleFont.size == 0) SetFontRole(kFontTitle, InstalledFaceOr(u"宋体"), 20, gSavedTitleFont.bold);
    if (gSavedLyricFont.size == 0) SetFontRole(kFontLyric, InstalledFaceOr(u"宋体"), 10, gSavedLyricFont.bold);
    if (gSavedJianpuNoteFont.size == 0)
        SetFontRole(kFontJianpuNote, InstalledFaceOr(u"ZIZOV3I"), 14, gSavedJianpuNoteFont.bold);
    if (gSavedStaffSymbolFont.size == 0)
        SetFontRole(kFontStaffSymbol, InstalledFaceOr(u"Duduvoz1"), 20, gSavedStaffSymbolFont.bold);
}

void DefaultAuthorRoles() {
    static constexpr float kSizes[] = {9, 12, 15, 10};
    for (int role = 6; role <= 9; ++role) SetFontRole(role, gDefaultFontName, kSizes[role - 6], 0);
}

// The head part (sections 1 to 8) into the globals; mode -1 takes only what a template sets.
void ApplyHead(const ScoreFileData& d, int32_t mode) {
    const Version v = d.version;
    if (mode == 0) {
        gPageFirstLine = 0;
        gItemListCount = 0;
    }
    gLoadedFormatNumber = 0;
    if (mode == 0) {
        gMidiWriteValue = d.midi[0];
        gMidiCopyrightText = d.midi[1];
        gMidiWriteBuffer = d.midi[2];
        gVariantTable[30] = gMidiCopyrightText;
        gVariantTable[31] = gMidiWriteValue;
        gVariantTable[32] = gMidiWriteBuffer;
        gVoiceCount = d.voiceCount;
        gSettingsFloats[229] = d.setting229;
        gSettingsFloats[299] = d.tempo;
        gOctaveShift = d.octaveShift;
        gSettingsFloats[412] = d.meterNumerator;
        gSettingsFloats[413] = d.meterDenominator;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(d.lastLine);
        gComposerText = d.composer;
        gLyricistText = d.lyricist;
        gHeaderLong = d.headerLong;
        if (d.hasTitle) gScoreTitle = d.title;
        gGroupBarlinesApart = d.groupBarlinesApart;
        gScoreHeaderFlag = d.headerFlag;
        if (v >= V70) {
            gArcStyle = d.arcStyle;
            gForceSync = d.forceSync;
            gFontZoom = d.fontZoom;
            gLoadedScriptMarker = d.scriptMarker;
            gSavedPageExtra = d.pageExtra;
            gLoadedFormatNumber = d.formatNumber;
            if (d.staffWidth < 10 && (Near(gLoadedFormatNumber, 7.1) || Near(gLoadedFormatNumber, 7.2))) {
                if (d.staffWidth != 0) gStaffLineWidthFactor = d.staffWidth;
                if (d.staffSpacing != 0) gStaffLineSpacingFactor = d.staffSpacing;
            }
        }
        if (gLoadedFormatNumber <= 7.1 + 1e-6 && gInfoWindowOff == 0) {
            CurrentScoreWindow().ShowHint(
                gLanguage == 0
                    ? u"6.92开始，第二页从顶部开始排版，如果是以前的版本，请在“开心创作-页面设置”中，勾取“第二页不从顶部开始”选项。"
                    : u"6.92開始，第二頁從頂部開始排版，如果是以前的版本，請在「開心創作-頁面設置」中，勾取「第二頁不從頂部開始」選項。");
        }
        if (v < V70 || gFontZoom == 0) {
            gFontZoom = 1;
            gForceSync = 1;
            ShowMessage(gMsgForcedSyncDisabled);
        }
        if (gForceSync == 1) CurrentScoreWindow().SetMenuItemChecked(u"qztb", false);
    } else if (v >= V70) {
        gArcStyle = d.arcStyle;
    }
    if (gOrientation == u"0") gOrientation = kOrientationPortrait;
    if (d.hasLayout) {
        gSavedEndColumn = d.endColumn;
        gSavedFirstNoteColumn = d.firstNoteColumn;
        if (d.hasNoteSpacingY) gSavedNoteSpacingY = d.noteSpacingY;
        gSavedNoteSpacingX = d.noteSpacingX;
        gSavedNotesPerRow = d.notesPerRow;
        if (v >= V70) {
            gSavedTitleTopAlt = d.titleTopAlt;
            gSavedLineSpacing = d.lineSpacing;
            gSavedTitleTop = d.titleTop;
            gSavedTempoTop = d.tempoTop;
            gSavedAuthorTop = d.authorTop;
            gSavedPageNumberBottom = d.pageNumberBottom;
            gSavedScoreTop = d.scoreTop;
            gSavedKeyTop = d.keyTop;
        }
        gSavedFirstColumn = d.firstColumn;
        gSavedTypeAreaWidth = d.typeAreaWidth;
        gSavedTypeAreaHeight = d.typeAreaHeight;
        gSavedTypeAreaWidthCopy = d.typeAreaWidthCopy;
        gSavedMarginLeftCopy = d.marginLeftCopy;
        gSavedPaperHeight = d.paperHeight;
        gSavedPaperWidth = d.paperWidth;
        gSavedPaperName = d.paperName;
        gSavedMarginTop = d.marginTop;
        gSavedMarginBottom = d.marginBottom;
        gSavedMarginRight = d.marginRight;
        gSavedPageExtra = d.pageExtra;
        gSavedMarginLeft = d.marginLeft;
    }
    if (mode == 0) {
        if (v == V20) {
            // An old 81-column score: its rows end at column 77 until they are rewritten.
            gEndColumn = 77;
            gSavedEndColumn = 77;
            AllocateCellGrid(160);
        } else {
            AllocateCellGrid(48);
        }
    }
    if (d.hasOptions) {
        for (int k = 0; k < 40; ++k) {
            gDisplayOptions[k] = static_cast<float>(d.displayOptions[k]);
            if (k != 18 && k != 19 && k != 22)
                gPageOptions[static_cast<size_t>(k)] = RoundToLong(d.displayOptions[k]);
            gTimbreMarkTexts[k] = d.timbre[k];
        }
        SeZiWindow.保留初始化();
        gFirstLineIndent = d.firstLineIndent;
        gBackgroundPicture = d.background;
        for (const FontRead& f : d.fonts) {
            std::u16string face = f.face;
            if (f.role == kFontOrnament && face == u"Ntfont") face = u"Duduvoz1";
            SetFontRole(f.role, face, f.size, f.bold);
        }
        if (d.hasNotesPerRowAgain) gSavedNotesPerRow = d.notesPerRowAgain;
        else gSavedNotesPerRow = 54;
        if (v == V40) DefaultAuthorRoles();
        if (gLanguage == 1) ReplaceDefaultScoreFonts();
    }
    if (v == V40 || v == V50 || v == V51) {
        SetFontRole(kFontOrnament, InstalledFaceOr(u"Duduvoz1"), 20, 0);
        DefaultAuthorRoles();
    }
    SetDefaultScoreFonts();
    if (gLoadedScriptMarker != u"繁体" && gLanguage == 1) UseUiFontForScoreTexts();
}

// A background picture is shown only when it names an existing local image file.
void LoadBackgroundPicture() {
    namespace fs = std::filesystem;
    if (gBackgroundPicture.empty()) return;
    const fs::path p(ToUtf8(gBackgroundPicture));
    std::error_code ec;
    if (!p.is_absolute() || !fs::is_regular_file(p, ec)) return;
    std::string ext = p.extension().string();
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* image : {".bmp", ".jpg", ".jpeg", ".gif", ".png", ".ico", ".wmf", ".emf"})
        if (ext == image) {
            CurrentScoreWindow().ShowBackgroundPicture(gBackgroundPicture);
            return;
        }
}

void ApplyBody(const ScoreFileData& d, const std::u16string& path) {
    const Version v = d.version;
    ComputeZoomedLayout();
    CopyAllCommittedToWorking();
    ReplaceMissingFonts();
    ScoreWindow& window = CurrentScoreWindow();
    window.RebuildGlyphCache();
    window.SetPageScrollValue(0);
    window.SetPageScrollMax(gLastPageIndex);
    const int32_t last = d.lastLine;
    AllocateCellGrid(last + 32);
    if (v == V20) GrowCellGrid(last + 32);
    EnsureLineTables(last);
    if (v == V30 || v == V31 || v == V40) SetAllVoiceTypes(1);
    if (v == V50 || v == V51) SetAllVoiceTypes(5);
    for (int voice = 0; voice < static_cast<int>(d.voices.size()); ++voice) {
        const VoiceRead& x = d.voices[static_cast<size_t>(voice)];
        gVoiceProgram[voice] = x.program;
        gVoiceVolume[voice] = x.volume;
        gBeatVelocity[voice] = x.beatVelocity;
        gVoiceDrumKind[voice] = x.drumKind;
        gVoicePercussion[voice] = x.percussion;
        if (x.hasBracket) {
            gSettingsFloats[2200 + voice] = x.bracket;
            gMeasureStates[0].voiceSettingCopy[voice] = RoundToLong(x.bracket);
        }
        if ((v == V30 || v == V31) && gVoicePercussion[voice] == 1) {
            gVoiceInfo[voice].notationType = 13;
            gVoiceDrumKind[voice] = 1;
        }
        if (x.type >= 0) gVoiceInfo[voice].notationType = x.type;
        if (v == V60 && gVoicePercussion[voice] == 1) {
            const int32_t kind = gVoiceDrumKind[voice];
            if (kind == 1) gVoiceInfo[voice].notationType = 13;
            else if (kind == 2) gVoiceInfo[voice].notationType = 11;
            else if (kind == 0) gVoiceInfo[voice].notationType = 12;
        }
    }
    for (const MeasureRead& m : d.measures) {
        MeasureState& s = MeasureStateAt(m.index);
        s.changeFlag = m.head[0];
        s.meterNumerator = m.head[1];
        s.meterDenominator = m.head[2];
        s.tempo = m.head[3];
        s.octaveShift = m.head[4];
        for (int voice = 0; voice <= 20; ++voice) {
            const int32_t* x = m.perVoice[voice];
            s.beatVelocity[voice] = x[0];
            s.voiceProgram[voice] = x[1];
            s.voiceDrumKind[voice] = x[2];
            s.voiceDrumFlag[voice] = x[3];
            s.voiceVolume[voice] = x[4];
            if (v != V30 && v != V31) s.voiceSettingCopy[voice] = x[5];
            if (m.hasDrums[voice])
                for (int p = -3; p <= 44; ++p) s.DrumMap(p, voice) = m.drums[voice][p + 3];
            if (v <= V40 && s.voiceDrumFlag[voice] == 1) s.voiceDrumKind[voice] = 1;
        }
    }
    for (const LineRecordRead& r : d.lineRecords) {
        LineLayout& l = gLineLayouts[r.line];
        l.customised = 1;
        l.groupCount = r.groupCount;
        l.groupIndex = r.groupIndex;
        l.groupType = r.groupType;
        l.forceSingleBrace = r.forceSingleBrace;
        l.height = r.height;
        l.groupMark = r.groupMark;
        l.spacingOffset = r.spacingOffset;
        l.kind = r.kind;
    }
    if (v == V20) {
        MeasureState& s = gMeasureStates[0];
        s.changeFlag = 1;
        s.meterNumerator = RoundToLong(gSettingsFloats[412]);
        s.meterDenominator = RoundToLong(gSettingsFloats[413]);
        s.tempo = RoundToLong(gSettingsFloats[299]);
        s.octaveShift = gOctaveShift;
        for (int voice = 0; voice < kMeasureVoiceSlots; ++voice) {
            s.beatVelocity[voice] = gBeatVelocity[voice];
            s.voiceProgram[voice] = gVoiceProgram[voice];
            s.voiceDrumFlag[voice] = gVoicePercussion[voice];
            s.voiceDrumKind[voice] = gVoiceDrumKind[voice];
            s.voiceVolume[voice] = gVoiceVolume[voice];
        }
    }
    for (int i = 0; i < 16; ++i) gSettingsFloats[2500 + i] = d.pans[i];
    for (int32_t line = 0; line <= last; ++line) {
        std::u16string text = d.lyrics[static_cast<size_t>(line)];
        for (size_t p = text.find(u"~^"); p != std::u16string::npos; p = text.find(u"~^", p + 1))
            text.replace(p, 2, u"\"");
        if (v == V30 || v == V31 || v == V40) text = ReflowTextLines(text);
        LyricTextOfLine(line) = text;
        if (gLyricAutoAlign != 0) DistributeLyrics(line);
    }
    if (d.hasPages) {
        gLastPageIndex = d.lastPageIndex;
        for (int32_t p = 0; p <= d.lastPageIndex; ++p) {
            const PageRead& x = d.pages[static_cast<size_t>(p)];
            PageRecord& r = gPageTable[p];
            r.freeText = x.text;
            r.freeTextBold = static_cast<int16_t>(x.bold);
            r.freeTextSize = static_cast<int16_t>(x.size);
            r.freeTextFont = x.font;
            r.freeTextItalic = static_cast<int16_t>(x.italic);
        }
    }
    for (size_t line = 0; line < d.lineTexts.size(); ++line)
        gLineLayouts[static_cast<int32_t>(line)].text = d.lineTexts[line];
    for (const ItemRead& item : d.items) ApplyItem(d, item, path);
    if (v == V30 || v == V31 || v == V40) gScoreTitle = FileTitleFromPath(path);

    SeZiWindow.Hide();
    if (v == V20) ConvertOldLineWidth();
    FixUpLoadedScore(d.tag);
    window.XXSZ_Click();
    BuildShownLineList();
    ComputeLineHeights(1);
    RenumberMeasures();
    window.处理风格变化后的变量变动(gFontZoom);
    window.UpdateCanvasOverlays();
    DefaultStaffClefCodes();
    LoadBackgroundPicture();
    window.SizePagePicture();
    SelectDefaultInputTool();
    window.SetCaption(gAppTitleText + u"-" + FileTitleFromPath(path));
    SetMeasureWidthsFromRow();
}

// Reads and checks the whole file; empty when it is not one of the nine versions (an
// unsupported-format message has then been shown) or damaged (a damaged-file message).
std::optional<ScoreFileData> ParseScoreFile(std::string_view bytes, int32_t mode) {
    ValueReader r(CsvReader::FromBytes(bytes));
    ScoreFileData d;
    try {
        d.tag = r.Text();
    } catch (const Damaged&) {
        d.tag.clear();
    }
    int found = -1;
    for (int i = 0; i < 9; ++i)
        if (d.tag == kTags[i]) found = i;
    if (found < 0) {
        ShowMessage(gMsgUnsupportedNewerFormat, {}, MsgIcon::Warning);
        return std::nullopt;
    }
    d.version = static_cast<Version>(found);
    try {
        ParseHead(r, d, mode);
        if (mode == 0) ParseBody(r, d);
    } catch (const Damaged&) {
        ShowMessage(gMsgScoreFileDamaged, {}, MsgIcon::Warning);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        ShowMessage(gMsgScoreFileDamaged, {}, MsgIcon::Warning);
        return std::nullopt;
    }
    return d;
}

void ApplyScoreFile(const ScoreFileData& d, const std::u16string& path, int32_t mode) {
    ApplyHead(d, mode);
    if (mode == 0) ApplyBody(d, path);
}

}  // namespace

bool ReadScoreBytes(std::string_view bytes, const std::u16string& path, int32_t mode) {
    const std::optional<ScoreFileData> data = ParseScoreFile(bytes, mode);
    if (!data) return false;
    ApplyScoreFile(*data, path, mode);
    return true;
}

bool ReadScoreFile(const std::u16string& path, int32_t mode) {
    bool opened = false;
    const std::string bytes = ReadFileBytes(path, opened);
    if (!opened) {
        ShowMessage(gMsgScoreFileDamaged, {}, MsgIcon::Warning);
        return false;
    }
    return ReadScoreBytes(bytes, path, mode);
}

bool OpenScoreFile(const std::u16string& path) {
    bool opened = false;
    const std::string bytes = ReadFileBytes(path, opened);
    if (!opened) {
        ShowMessage(gMsgScoreFileDamaged, {}, MsgIcon::Warning);
        return false;
    }
    const std::optional<ScoreFileData> data = ParseScoreFile(bytes, 0);
    if (!data) return false;
    ResetDocument();
    ApplyScoreFile(*data, path, 0);
    gScoreFilePath = path;
    return true;
}

int32_t IsOldStaffFile(const std::u16string& path) {
    bool opened = false;
    const std::string bytes = ReadFileBytes(path, opened);
    if (!opened) return 0;
    CsvReader in = CsvReader::FromBytes(bytes);
    std::u16string first;
    return in.ReadText(first) && first == kRetiredStaffTag ? 1 : 0;
}

}  // namespace notarion
