#pragma once
// The score reader's own parts, shared by its files: the checked values of a file
// (ScoreFileData) and, for each section of the file (ScoreSection), one function that parses it
// from the file's values and one that applies it to the open score. Parsing only reads and
// checks; nothing of the open score changes until every section has been parsed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/csv.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "model/element_codes.h"
#include "model/settings.h"

namespace notarion::score_reader {

// The nine versions of the format, oldest first; kTags holds their tags in the same order.
enum Version { V20, V30, V31, V40, V50, V51, V60, V70, V72 };

inline constexpr std::u16string_view kTags[] = {u"jianpu#2.0",    u"jianpu#3.0",    u"jianpu#3.1",
                                         u"jianpu#4.0",    u"rizuraVuv#5.0", u"rizuraVuv#5.1",
                                         u"rizuraVuv#6.0", u"rizuraVuv#7.0", u"rizuraVuv#7.2"};
// Values of one item record (ScoreSection::Items) in each version.
inline constexpr int kItemValues[] = {6, 7, 9, 9, 14, 17, 17, 17, 19};

// Thrown for a damaged file: a missing value, a value of the wrong kind or out of its bounds.
struct Damaged {};

// Takes the values of a file in turn and checks each one.
class ValueReader {
public:
    explicit ValueReader(CsvReader in) : in_(std::move(in)) {}
    bool AtEnd() const { return in_.AtEnd(); }
    // An upper bound on the records still to come, one a line and each of at least
    // `shortestRecord` characters (so that a file of blank lines promises none).
    size_t RecordsAhead(size_t shortestRecord) const {
        return std::min(in_.LineEndsAhead(), in_.CharactersAhead() / shortestRecord) + 1;
    }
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
        CsvFieldView f;
        if (!in_.Next(f)) throw Damaged{};
    }
    void Skip(int n) {
        for (int i = 0; i < n; ++i) Skip();
    }
    // A value that is either a number or a text, read as a whole number when it is one.
    int32_t IntOrText() {
        CsvFieldView f;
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
    int32_t perVoice[kStoredMeasureVoices][6] = {};
    bool hasDrums[kStoredMeasureVoices] = {};
    uint8_t drums[kStoredMeasureVoices][kSlotStaffBottom - kSlotStaffTop + 1] = {};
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

// One item record. Most items have no text: a text is kept apart, in ScoreFileData::itemTexts,
// so that the record of a large score stays small.
struct ItemRead {
    int32_t column = 0, slot = 0, line = 0;
    int32_t attr[17] = {};
    uint32_t text = 0;  // index in ScoreFileData::itemTexts; 0 for no text
};

// Everything a file holds, read and checked before anything of the open score changes.
struct ScoreFileData {
    Version version = V72;
    std::u16string tag;
    std::u16string midi[3];
    // ScoreSection::MidiTexts and ScoreSection::Header.
    int32_t voiceCount = 1;
    float keptWithScore = 0, tempo = 0, meterNumerator = 0, meterDenominator = 0;
    int32_t octaveShift = 0, lastLine = 0;
    std::u16string composer, lyricist, headerLong, title;
    bool hasTitle = false;
    int32_t groupBarlinesApart = 0, headerFlag = 0;
    float staffWidth = 0, staffSpacing = 0, fontZoom = 0;
    int32_t arcStyle = 0, forceSync = 0, pageExtra = 0;
    std::u16string scriptMarker;
    double formatNumber = 0;
    // ScoreSection::Layout (6.0: 18 values; 7.x: 26).
    bool hasLayout = false;
    int32_t endColumn = 0, firstNoteColumn = 0, notesPerRow = 0, titleTopAlt = 0,
            lineSpacing = 0, titleTop = 0, tempoTop = 0, authorTop = 0, pageNumberBottom = 0,
            scoreTop = 0, keyTop = 0, firstColumn = 0, typeAreaWidth = 0, typeAreaHeight = 0,
            typeAreaWidthCopy = 0, marginLeftCopy = 0, paperHeight = 0, paperWidth = 0,
            marginTop = 0, marginBottom = 0, marginRight = 0, marginLeft = 0;
    float noteSpacingY = 0, noteSpacingX = 0;
    bool hasNoteSpacingY = false;
    std::u16string paperName;
    // ScoreSection::PageOptions, Background and Fonts (4.0 on).
    bool hasOptions = false;
    double displayOptions[40] = {};
    std::u16string timbre[40];
    int32_t firstLineIndent = 0;
    std::u16string background;
    std::vector<FontRead> fonts;
    bool hasNotesPerRowAgain = false;
    int32_t notesPerRowAgain = 0;
    // ScoreSection::Voices to ScoreSection::Items.
    std::vector<VoiceRead> voices;
    std::vector<MeasureRead> measures;
    std::vector<LineRecordRead> lineRecords;
    float pans[kStoredPanCount] = {};
    std::vector<std::u16string> lyrics;
    bool hasPages = false;
    int32_t lastPageIndex = 0;
    std::vector<PageRead> pages;
    std::vector<std::u16string> lineTexts;
    std::vector<ItemRead> items;
    std::vector<std::u16string> itemTexts{std::u16string()};  // entry 0 is the empty text
    int panCount = 0;        // pans read (fewer when the file was cut short there)
    bool cutShort = false;   // the body or the items ended early or went bad: kept what was read
};

inline bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }

// ScoreSection::Tag: the version of a tag, -1 for a text that is none.
int VersionOfTag(std::u16string_view tag);

// The head: ScoreSection::MidiTexts to ScoreSection::Fonts (score_reader_head.cpp). Mode 0
// reads a whole score, mode -1 a template (only what a template sets).
void ParseMidiTexts(ValueReader& r, ScoreFileData& d);
void ParseHeader(ValueReader& r, ScoreFileData& d, int32_t mode);
void ParseLayout(ValueReader& r, ScoreFileData& d);
void ParseReserved(ValueReader& r, ScoreFileData& d);
void ParsePageOptions(ValueReader& r, ScoreFileData& d);
void ParseBackground(ValueReader& r, ScoreFileData& d);
void ParseFonts(ValueReader& r, ScoreFileData& d);
void ApplyMidiTexts(const ScoreFileData& d);
void ApplyHeader(const ScoreFileData& d, int32_t mode);
void ApplyLayout(const ScoreFileData& d);
void ApplyPageOptions(const ScoreFileData& d);
void ApplyBackground(const ScoreFileData& d);
void ApplyFonts(const ScoreFileData& d);

// The body: ScoreSection::Voices to ScoreSection::LineTexts (score_reader_body.cpp).
void ParseVoices(ValueReader& r, ScoreFileData& d);
void ParseMeasures(ValueReader& r, ScoreFileData& d);
void ParseLineRecords(ValueReader& r, ScoreFileData& d);
void ParsePans(ValueReader& r, ScoreFileData& d);
void ParseLyrics(ValueReader& r, ScoreFileData& d);
void ParsePageTexts(ValueReader& r, ScoreFileData& d);
void ParseLineTexts(ValueReader& r, ScoreFileData& d);
void ApplyVoices(const ScoreFileData& d);
void ApplyMeasures(const ScoreFileData& d);
void ApplyLineRecords(const ScoreFileData& d);
void ApplyPans(const ScoreFileData& d);
void ApplyLyrics(const ScoreFileData& d);
void ApplyPageTexts(const ScoreFileData& d);
void ApplyLineTexts(const ScoreFileData& d);

// ScoreSection::Items, with the upgrade rules of older versions (score_reader_items.cpp).
void ParseItems(ValueReader& r, ScoreFileData& d);
void ApplyItems(const ScoreFileData& d, const std::u16string& path);
// The sign and dot items of a 2.0 score joined to their notes.
void JoinOldSignsAndDots();

}  // namespace notarion::score_reader
