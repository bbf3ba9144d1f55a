// The map of the music faces' character codes. Glyph origins and stem anchors follow the
// music font's metadata (SMuFL): note heads sit on the baseline, which is the middle of every
// character cell, so a head drawn centred on its cell is centred on its staff position; the
// stem-and-flag glyphs have their stem on the vertical centre line of their cell, starting at
// the baseline (the head's centre), three and a half staff spaces long, lengthened to the
// flag's stem anchor.
#include "render/music_glyph_map.h"

#include <algorithm>
#include <array>

namespace notarion {

namespace {

constexpr const char16_t* kMusic = u"Bravura";
constexpr const char16_t* kCjk = u"Noto Sans CJK SC";
constexpr double kStem = 0.12;       // stem thickness (engraving default of the font)
constexpr double kStemLength = 3.5;  // staff spaces from the head's centre
constexpr double kFlagCell = 2.5;    // advance of the stem-and-flag glyphs
constexpr double kCjkEm = 2.6;       // em of technique characters, in staff spaces

constexpr SymbolPart Glyph(char32_t cp, double x = 0, double y = 0, double em = 4) {
    SymbolPart p;
    p.kind = SymbolPart::kFontGlyph;
    p.family = kMusic;
    p.codepoint = cp;
    p.em = em;
    p.x = x;
    p.y = y;
    return p;
}
// A glyph whose ink is centred on the baseline: marks that stand for themselves.
constexpr SymbolPart Mark(char32_t cp, double em = 4) {
    SymbolPart p = Glyph(cp, 0, 0, em);
    p.centred = true;
    return p;
}
constexpr SymbolPart Half(char32_t cp, double y, double em, int8_t clip) {
    SymbolPart p = Glyph(cp, 0, y, em);
    p.clip = clip;
    p.centred = true;
    return p;
}
constexpr SymbolPart Cjk(char32_t cp) {
    SymbolPart p;
    p.kind = SymbolPart::kFontGlyph;
    p.family = kCjk;
    p.codepoint = cp;
    p.em = kCjkEm;
    p.centred = true;
    return p;
}
constexpr SymbolPart Line(double x, double y, double x2, double y2, double t) {
    SymbolPart p;
    p.kind = SymbolPart::kLine;
    p.x = x;
    p.y = y;
    p.x2 = x2;
    p.y2 = y2;
    p.thickness = t;
    return p;
}

struct Entry {
    int code;
    const char* name;  // SMuFL name of the main glyph, nullptr for composites and characters
    std::array<SymbolPart, 3> parts;
    int count;
    double advance;
};

constexpr Entry One(int code, const char* name, SymbolPart p) { return {code, name, {p, {}, {}}, 1, 0}; }

// Stem with a flag. `up`: stem upwards from the head's centre; `anchorY`: the flag's stem
// anchor (stemUpNW / stemDownSW) in the font's metadata, relative to the flag's origin.
constexpr Entry Flag(int code, const char* name, char32_t flag, bool up, double anchorY) {
    const double cx = kFlagCell / 2;
    const double end = up ? kStemLength + anchorY : -kStemLength + anchorY;
    const double origin = up ? kStemLength : -kStemLength;
    return {code, name, {Line(cx, 0, cx, end, kStem), Glyph(flag, cx - kStem / 2, origin), {}}, 2,
            kFlagCell};
}
constexpr Entry Stem(int code, bool up) {
    const double cx = kFlagCell / 2;
    return {code, nullptr, {Line(cx, 0, cx, up ? kStemLength : -kStemLength, kStem), {}, {}}, 1,
            kFlagCell};
}

// ---- the base music face ----
constexpr Entry kBaseEntries[] = {
    // Other head shapes (percussion heads), open forms for whole and half notes.
    One(43, "noteheadXHalf", Glyph(0xE0A8)),
    One(44, "noteheadCircleXHalf", Glyph(0xE0B2)),
    One(45, "noteheadTriangleUpWhite", Glyph(0xE0BD)),
    One(46, "noteheadDiamondHalf", Glyph(0xE0D9)),
    One(47, "noteheadSquareWhite", Glyph(0xE0B8)),
    // Accidentals: 51 sharp, 52 natural, 53 flat, 54 double flat, 55 double sharp.
    One(51, "accidentalSharp", Glyph(0xE262)),
    One(52, "accidentalNatural", Glyph(0xE261)),
    One(53, "accidentalFlat", Glyph(0xE260)),
    One(54, "accidentalDoubleFlat", Glyph(0xE264)),
    One(55, "accidentalDoubleSharp", Glyph(0xE263)),
    // Small marks; 56 the fermata, 57..66 the common symbols of the palette.
    One(56, "fermataAbove", Mark(0xE4C0)),
    One(57, "ornamentTrill", Mark(0xE566)),
    One(58, "ornamentShortTrill", Mark(0xE56C)),
    One(59, "ornamentMordent", Mark(0xE56D)),
    One(60, "ornamentTurn", Mark(0xE567)),
    One(61, "ornamentTurnInverted", Mark(0xE568)),
    One(62, "articMarcatoAbove", Mark(0xE4AC)),
    One(63, "articStaccatissimoAbove", Mark(0xE4A6)),
    One(64, "articTenutoAccentAbove", Mark(0xE4B4)),
    One(65, "breathMarkComma", Mark(0xE4CE)),
    One(66, "fermataBelow", Mark(0xE4C1)),
    One(67, "caesura", Mark(0xE4D1)),
    One(68, "arpeggiato", Mark(0xE63C)),
    One(69, "articAccentStaccatoAbove", Mark(0xE4B0)),
    // Grace-note groups after / before the note, and their sixteenth forms.
    One(71, "graceNoteAppoggiaturaStemUp", Mark(0xE562)),
    One(72, "graceNoteAcciaccaturaStemUp", Mark(0xE560)),
    One(73, "note16thUp", Mark(0xE1D9, 2.6)),
    {74, "note16thUp", {Mark(0xE1D9, 2.6), Line(-0.35, -0.2, 0.45, 0.6, 0.1), {}}, 2, 0},
    // Dynamics of the palette.
    One(75, "dynamicPP", Mark(0xE52B)),
    One(76, "dynamicPiano", Mark(0xE520)),
    One(77, "dynamicMP", Mark(0xE52C)),
    One(78, "coda", Mark(0xE048)),
    One(79, "segno", Mark(0xE047)),
    One(80, "dynamicMF", Mark(0xE52D)),
    // The jianpu duration line.
    {81, nullptr, {Line(0, 0, 1.6, 0, 0.16), {}, {}}, 1, 1.6},
    One(82, "ottava", Mark(0xE510)),
    One(83, "brassScoop", Mark(0xE5D0)),
    One(84, "brassFallLipShort", Mark(0xE5D7)),
    One(85, "dynamicForte", Mark(0xE522)),
    One(86, "dynamicFF", Mark(0xE52F)),
    One(87, "articTenutoAbove", Mark(0xE4A4)),
    One(88, "articAccentAbove", Mark(0xE4A0)),
    One(89, "dynamicSforzato", Mark(0xE539)),
    One(90, "articStaccatissimoWedgeAbove", Mark(0xE4A8)),
    One(91, "metNoteQuarterUp", Glyph(0xECA5)),
    // 93 the jianpu octave dot, 96 the augmentation dot.
    One(93, "augmentationDot", Glyph(0xE1E7)),
    One(96, "augmentationDot", Glyph(0xE1E7)),
    One(97, "ottavaBassaVb", Mark(0xE51C)),
    One(98, "ottavaAlta", Mark(0xE511)),
    One(109, "repeat1Bar", Mark(0xE500)),
    One(110, "dynamicFortePiano", Mark(0xE534)),
    One(114, "barlineSingle", Mark(0xE030)),
    // Brace halves (upper, lower) and the square bracket's hooks. The whole brace is four ems of
    // the face high (a two-staff system at the size the painter computes from it); each half is
    // centred on its own baseline, so the two meet where the painter puts the span's middle.
    {115, "brace", {Half(0xE000, -2.0 * kSymbolSpacesPerEm, 4.0 * kSymbolSpacesPerEm, 1), {}, {}}, 1, 0},
    {116, "brace", {Half(0xE000, -2.0 * kSymbolSpacesPerEm, 4.0 * kSymbolSpacesPerEm, -1), {}, {}}, 1, 0},
    One(117, "bracketTop", Glyph(0xE003)),
    One(118, "bracketBottom", Glyph(0xE004)),
    // Pointer marks of the input tools.
    One(119, "noteheadXOrnate", Mark(0xE0AA)),
    One(120, "noteheadPlusBlack", Mark(0xE0AF)),
    One(121, "repeatDot", Glyph(0xE044)),
    // Stems with flags: 128..132 stem down, 134..138 stem up.
    Stem(128, false),
    Flag(129, "flag8thDown", 0xE241, false, 0.132),
    Flag(130, "flag16thDown", 0xE243, false, 0.128),
    Flag(131, "flag32ndDown", 0xE245, false, -0.448),
    Flag(132, "flag64thDown", 0xE247, false, -1.244),
    Stem(134, true),
    Flag(135, "flag8thUp", 0xE240, true, -0.04),
    Flag(136, "flag16thUp", 0xE242, true, -0.088),
    Flag(137, "flag32ndUp", 0xE244, true, 0.376),
    Flag(138, "flag64thUp", 0xE246, true, 1.172),
    // Note heads: 140 half, 141 filled, 142 whole; 144..148 filled percussion heads.
    One(140, "noteheadHalf", Glyph(0xE0A3)),
    One(141, "noteheadBlack", Glyph(0xE0A4)),
    One(142, "noteheadWhole", Glyph(0xE0A2)),
    One(144, "noteheadXBlack", Glyph(0xE0A9)),
    One(145, "noteheadCircleX", Glyph(0xE0B3)),
    One(146, "noteheadTriangleUpBlack", Glyph(0xE0BE)),
    One(147, "noteheadDiamondBlack", Glyph(0xE0DB)),
    One(148, "noteheadSquareBlack", Glyph(0xE0B9)),
    // The mark of small notes, across their stem.
    One(154, "graceNoteSlashStemUp", Mark(0xE564, 2.6)),
    // Rests, whole to sixty-fourth.
    One(155, "restWhole", Glyph(0xE4E3)),
    One(156, "restHalf", Glyph(0xE4E4)),
    One(157, "restQuarter", Glyph(0xE4E5)),
    One(158, "rest8th", Glyph(0xE4E6)),
    One(159, "rest16th", Glyph(0xE4E7)),
    One(160, "rest32nd", Glyph(0xE4E8)),
    One(161, "rest64th", Glyph(0xE4E9)),
    // Clefs, drawn centred on the staff's second line from the bottom: the G clef curls
    // round that line; the others stand one staff space higher.
    One(164, "gClef", Glyph(0xE050)),
    One(165, "fClef", Glyph(0xE062, 0, 1.0)),
    One(166, "cClef", Glyph(0xE05C, 0, 1.0)),
    One(167, "unpitchedPercussionClef1", Glyph(0xE069, 0, 1.0)),
    One(168, "6stringTabClef", Glyph(0xE06D, 0, 1.0)),
    // The width of this small tie is the unit of the grace-note arcs.
    One(187, "textTie", Mark(0xE1FD)),
};

// ---- the Chinese extended set (characters 34..253) ----
// Common marks, wind, plucked, bowed, and opera and percussion, as the palettes group them.
// Characters above U+E000 are signs of the music font, the others technique characters.
constexpr char32_t kChineseCommon[40] = {
    0xE566, 0xE56C, 0xE56D, 0xE567, 0xE4C0, 0xE4CE, 0xE4D1, 0xE4A0, 0xE4A2, 0xE4A8,
    0xE4A4, 0xE220, 0xE221, 0xE222, 0xE22A, 0xE5D0, 0xE5D7, 0xE634, 0xE635, 0xE53E,
    0xE53F, U'滑', U'颤', U'倚', U'波', U'顿', U'跳', U'连', U'断', U'渐',
    U'强', U'弱', U'快', U'慢', U'稍', U'突', U'散', U'紧', U'轻', U'重'};
constexpr char32_t kChineseWind[40] = {
    U'吐', U'双', U'三', U'花', U'叠', U'打', U'赠', U'历', U'垛', U'气',
    U'舌', U'剁', U'呼', U'吸', U'换', U'超', U'泛', U'半', U'开', U'闭',
    U'唇', U'循', U'喉', U'飞', U'抹', U'指', U'筒', U'孔', 0xE5F0, 0xE5F2,
    0xE5F4, 0xE5F5, 0xE5F6, 0xE5F7, 0xE5F8, 0xE5F9, 0xE5FA, 0xE5FB, 0xE4CE, 0xE4CF};
constexpr char32_t kChinesePlucked[60] = {
    U'弹', U'挑', U'夹', U'滚', U'轮', U'扫', U'拂', U'分', U'勾', U'抹',
    U'托', U'劈', U'剔', U'摭', U'扣', U'摘', U'提', U'按', U'推', U'拉',
    U'吟', U'揉', U'绞', U'煞', U'虚', U'实', U'摇', U'点', U'扎', U'拍',
    U'刮', U'琶', U'抓', U'撮', U'泛', U'弦', U'品', U'相', U'满', U'半',
    U'一', U'二', U'三', U'四', U'五', 0xE630, 0xE631, 0xE632, 0xE633, 0xE634,
    0xE635, 0xE636, 0xE637, 0xE638, 0xE639, 0xE63A, 0xE614, 0xE220, 0xE221, 0xE222};
constexpr char32_t kChineseBowed[40] = {
    U'内', U'外', U'推', U'拉', U'颤', U'揉', U'滑', U'上', U'下', U'垫',
    U'打', U'拨', U'顿', U'跳', U'抛', U'碎', U'连', U'分', U'泛', U'压',
    U'滚', U'回', U'空', U'把', U'弓', U'一', U'二', U'三', U'四', U'〇',
    0xE610, 0xE612, 0xE611, 0xE613, 0xE614, 0xE615, 0xE616, 0xE617, 0xE222, 0xE4A4};
constexpr char32_t kChineseOpera[40] = {
    U'仓', U'才', U'台', U'七', U'令', U'冬', U'八', U'大', U'衣', U'乙',
    U'嘟', U'龙', U'咚', U'哐', U'扎', U'匡', U'顷', U'呆', U'另', U'得',
    U'板', U'眼', U'散', U'起', U'收', U'住', U'叫', U'拖', U'锣', U'鼓',
    U'钹', U'铙', U'镲', U'梆', U'×', U'○', U'△', U'●', 0xE22A, 0xE4A0};

// ---- the Western extended set (characters 34..253): ranges of the music font ----
struct Range {
    char32_t first, last;
};
constexpr Range kWesternRanges[] = {
    {0xE4A0, 0xE4BD},  // articulations (30)
    {0xE4C0, 0xE4D6},  // fermatas, breath marks and caesuras (23)
    {0xE520, 0xE53F},  // dynamics and hairpins (32)
    {0xE560, 0xE56F},  // common ornaments (16)
    {0xE650, 0xE65D},  // pedal marks (14)
    {0xE510, 0xE51F},  // octave marks (16)
    {0xE040, 0xE049},  // repeats, segno and coda (10)
    {0xE220, 0xE224},  // tremolos (5)
    {0xE22A, 0xE22A},  // buzz roll (1)
    {0xE610, 0xE61F},  // string techniques (16)
    {0xE630, 0xE63C},  // plucked techniques and arpeggios (13)
    {0xE5F0, 0xE5FF},  // wind techniques (16)
    {0xE500, 0xE505},  // bar repeats (6)
    {0xE5D0, 0xE5E5},  // brass techniques (22)
};

constexpr bool IsMusicFontCharacter(char32_t c) { return c >= 0xE000 && c < 0xF900; }

struct Tables {
    std::array<std::array<SymbolGlyph, 256>, 3> glyphs{};
    std::array<std::array<const char*, 256>, 3> names{};
    std::vector<std::array<SymbolPart, 1>> extended;  // storage of the extended sets' parts
};

void AddExtended(Tables& t, char32_t c) {
    t.extended.push_back({IsMusicFontCharacter(c) ? Mark(c) : Cjk(c)});
}

const Tables& BuildTables() {
    static Tables t = [] {
        Tables tables;
        for (const Entry& e : kBaseEntries) {
            SymbolGlyph& g = tables.glyphs[0][static_cast<size_t>(e.code)];
            g.parts = e.parts.data();
            g.partCount = e.count;
            g.advance = e.advance;
            tables.names[0][static_cast<size_t>(e.code)] = e.name;
        }
        // Extended sets: collect every character first, so the part storage does not move.
        std::vector<std::pair<int, char32_t>> chinese, western;
        int code = 34;
        for (const auto* group : {kChineseCommon, kChineseWind}) {
            for (int i = 0; i < 40; ++i) chinese.emplace_back(code++, group[i]);
        }
        for (char32_t c : kChinesePlucked) chinese.emplace_back(code++, c);
        for (const auto* group : {kChineseBowed, kChineseOpera}) {
            for (int i = 0; i < 40; ++i) chinese.emplace_back(code++, group[i]);
        }
        code = 34;
        for (const Range& r : kWesternRanges) {
            for (char32_t c = r.first; c <= r.last && code <= 253; ++c) western.emplace_back(code++, c);
        }
        tables.extended.reserve(chinese.size() + western.size());
        for (const auto& kc : chinese) AddExtended(tables, kc.second);
        for (const auto& kc : western) AddExtended(tables, kc.second);
        size_t i = 0;
        for (const auto& kc : chinese) {
            SymbolGlyph& g = tables.glyphs[1][static_cast<size_t>(kc.first)];
            g.parts = tables.extended[i++].data();
            g.partCount = 1;
        }
        for (const auto& kc : western) {
            SymbolGlyph& g = tables.glyphs[2][static_cast<size_t>(kc.first)];
            g.parts = tables.extended[i++].data();
            g.partCount = 1;
        }
        return tables;
    }();
    return t;
}

bool SameFace(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

int FaceIndex(std::u16string_view face) {
    if (SameFace(face, kBaseMusicFace)) return 0;
    if (SameFace(face, kChineseSymbolFace)) return 1;
    if (SameFace(face, kWesternSymbolFace)) return 2;
    return -1;
}

}  // namespace

bool MusicGlyphMap::IsSymbolFace(std::u16string_view face) const { return FaceIndex(face) >= 0; }

const SymbolGlyph* MusicGlyphMap::Find(MusicFace face, int code) const {
    if (code < 0 || code > 255) return nullptr;
    const SymbolGlyph& g = BuildTables().glyphs[static_cast<size_t>(face)][static_cast<size_t>(code)];
    return g.partCount > 0 ? &g : nullptr;
}

const SymbolGlyph* MusicGlyphMap::Find(std::u16string_view face, int code) const {
    const int f = FaceIndex(face);
    return f < 0 ? nullptr : Find(static_cast<MusicFace>(f), code);
}

const MusicGlyphMap& InstallMusicGlyphMap() {
    static const MusicGlyphMap map;
    SetSymbolFaceMap(&map);
    return map;
}

std::vector<MusicGlyphInfo> MappedMusicGlyphs(MusicFace face) {
    std::vector<MusicGlyphInfo> out;
    const Tables& t = BuildTables();
    const auto f = static_cast<size_t>(face);
    for (int code = 0; code < 256; ++code) {
        const SymbolGlyph& g = t.glyphs[f][static_cast<size_t>(code)];
        if (g.partCount > 0) out.push_back({face, code, t.names[f][static_cast<size_t>(code)], &g});
    }
    return out;
}

}  // namespace notarion
