/*
 * Checks the glyph tables of the three music faces from two sides: by walking the mapped entries
 * of a face, and by looking codes up through the face name and measuring the shape that comes
 * back. The fixture loads the fonts and then installs the map before a test body runs. Base
 * outlines are held against the font's own metadata, while codes without an entry must still give
 * a drawable placeholder. Heads and stems are measured against a shared baseline and cell centre,
 * because they only join if both keep to it.
 */
#include "render/music_glyph_map.h"

#include "support/world_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <cmath>

#include "platform/metrics_qt.h"
#include "platform/paths.h"

namespace notarion {
namespace {

// Searches from the end, so the last font glyph wins when a symbol is composed of several parts.
// Returns null when no part is a font glyph, so callers must test the result before reading its
// codepoint.
const SymbolPart* MainFontPart(const SymbolGlyph& g) {
    for (int i = g.partCount - 1; i >= 0; --i) {
        if (g.parts[i].kind == SymbolPart::kFontGlyph) return &g.parts[i];
    }
    return nullptr;
}

class GlyphMapTest : public WorldTest {
protected:
    void SetUp() override {
        // The base fixture goes first. A fatal assertion after it also keeps the test body from
        // running, so nothing is measured without the music font.
        WorldTest::SetUp();
        ASSERT_TRUE(LoadNotationFonts()) << "music font missing";
        InstallMusicGlyphMap();
    }
};

// Every named glyph of the base face is the SMuFL glyph of that name: its outline in the music
// font has the bounding box that the font's metadata gives for the name.
TEST_F(GlyphMapTest, BaseCodesUseTheNamedGlyphsOfTheMusicFont) {
    QFile file(QString::fromStdString((MusicFontDir() / "metadata.json").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject boxes = QJsonDocument::fromJson(file.readAll()).object()["glyphBBoxes"].toObject();
    QFont font(QString::fromUtf16(kMusicFontFamily));
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    int checked = 0;
    for (const MusicGlyphInfo& info : MappedMusicGlyphs(MusicFace::kBase)) {
        // Entries without a SMuFL name have no metadata box to compare with, and they do not count
        // towards the total checked at the end.
        if (info.smuflName == nullptr) continue;
        const SymbolPart* part = MainFontPart(*info.glyph);
        ASSERT_NE(part, nullptr) << info.code;
        const QJsonObject box = boxes[info.smuflName].toObject();
        // Malformed metadata also ends here, because Qt's JSON lookups yield empty objects instead
        // of failing.
        ASSERT_FALSE(box.isEmpty()) << info.smuflName;
        const QList<quint32> idx = raw.glyphIndexesForString(QString::fromUcs4(&part->codepoint, 1));
        ASSERT_FALSE(idx.isEmpty());
        const QRectF b = raw.pathForGlyph(idx.first()).boundingRect();  // 100 px = 4 spaces
        const double k = 4.0 / 100.0;
        const QJsonArray ne = box["bBoxNE"].toArray(), sw = box["bBoxSW"].toArray();
        EXPECT_NEAR(b.right() * k, ne[0].toDouble(), 0.03) << info.code << " " << info.smuflName;
        // Qt's y grows downwards and the metadata's upwards, so vertical edges change sign: a top
        // at -25 px becomes +1 space.
        EXPECT_NEAR(-b.top() * k, ne[1].toDouble(), 0.03) << info.code << " " << info.smuflName;
        EXPECT_NEAR(b.left() * k, sw[0].toDouble(), 0.03) << info.code << " " << info.smuflName;
        EXPECT_NEAR(-b.bottom() * k, sw[1].toDouble(), 0.03) << info.code << " " << info.smuflName;
        ++checked;
    }
    // Keeps the test from passing when the loop skipped nearly everything and compared too little.
    EXPECT_GT(checked, 80);
}

TEST_F(GlyphMapTest, EveryMappedCodeHasItsGlyphAndTheSetsAreFull) {
    struct Face {
        MusicFace face;
        const char16_t* name;
        size_t minimum;
    };
    for (const Face& f : {Face{MusicFace::kBase, kBaseMusicFace, 90},
                          Face{MusicFace::kChinese, kChineseSymbolFace, 220},
                          Face{MusicFace::kWestern, kWesternSymbolFace, 220}}) {
        const auto glyphs = MappedMusicGlyphs(f.face);
        EXPECT_GE(glyphs.size(), f.minimum);
        for (const MusicGlyphInfo& info : glyphs) {
            // The entries are listed by enum value but the shape is fetched by face name, so this
            // also fails if the two lead to different tables.
            EXPECT_FALSE(SymbolShapeOf(f.name, info.code).placeholder)
                << "face " << int(f.face) << " code " << info.code;
        }
    }
    // Every button of the extended palettes (characters 34..253) has a symbol in both sets.
    const MusicGlyphMap map;
    // The range holds 253 - 34 + 1 = 220 codes, equal to the minimum size asked of both symbol
    // faces above.
    for (int c = 34; c <= 253; ++c) {
        EXPECT_NE(map.Find(MusicFace::kChinese, c), nullptr) << c;
        EXPECT_NE(map.Find(MusicFace::kWestern, c), nullptr) << c;
    }
}

TEST_F(GlyphMapTest, UnmappedAndOutOfRangeCodesDrawAPlaceholder) {
    const MusicGlyphMap map;
    // 42 lies inside the code range but has no entry, while 256 and -1 lie just outside a byte's
    // range; all three must give null.
    EXPECT_EQ(map.Find(MusicFace::kBase, 42), nullptr);
    EXPECT_EQ(map.Find(MusicFace::kBase, 256), nullptr);
    EXPECT_EQ(map.Find(MusicFace::kBase, -1), nullptr);
    EXPECT_EQ(map.Find(u"Arial", 141), nullptr);
    EXPECT_TRUE(map.IsSymbolFace(u"duduvoz1"));
    EXPECT_FALSE(map.IsSymbolFace(u"ZIZOV3I"));
    const SymbolShape& box = SymbolShapeOf(kBaseMusicFace, 42);
    EXPECT_TRUE(box.placeholder);
    // The placeholder has ink and a positive advance, so an unknown code stays visible and the
    // text after it still moves on.
    EXPECT_FALSE(box.path.isEmpty());
    EXPECT_GT(box.advance, 0.0);
    EXPECT_TRUE(SymbolShapeOf(kChineseSymbolFace, 254).placeholder);
}

// Heads are centred in their cell on the baseline; stems with flags have their stem on the
// cell's vertical centre line, starting at the baseline (the head's centre).
TEST_F(GlyphMapTest, HeadsAndStemsMeetAsTheDrawingAssumes) {
    for (int head : {140, 141, 142, 144}) {
        const SymbolShape& s = SymbolShapeOf(kBaseMusicFace, head);
        const QRectF b = s.path.boundingRect();
        EXPECT_NEAR(b.center().y(), 0.0, 0.02) << head;
        // Ink from 0 to the full advance leaves no side bearing, so centring a head by its advance
        // centres its ink too.
        EXPECT_NEAR(b.left(), 0.0, 0.01) << head;
        EXPECT_NEAR(b.right(), s.advance, 0.01) << head;
    }
    for (int code : {128, 129, 130, 131, 132, 134, 135, 136, 137, 138}) {
        const SymbolShape& s = SymbolShapeOf(kBaseMusicFace, code);
        const bool up = code >= 134;
        // The stem: the ink at the baseline is only the stem, centred on advance / 2.
        QPainterPath probe;
        // The strip is 0.1 high and lies on the stem's side of the baseline: y from -0.1 to 0 for
        // stems going up, from 0 to 0.1 for those going down. Flags at the far end stay out of it;
        // they would widen the measured box and shift its centre.
        probe.addRect(QRectF(0, up ? -0.1 : 0.0, s.advance, 0.1));
        const QRectF stem = s.path.intersected(probe).boundingRect();
        EXPECT_NEAR(stem.center().x(), s.advance / 2, 0.01) << code;
        EXPECT_NEAR(stem.width(), 0.12, 0.01) << code;
        const QRectF all = s.path.boundingRect();
        if (up) {
            EXPECT_NEAR(all.bottom(), 0.0, 0.01) << code;
            EXPECT_LE(all.top(), -3.4) << code;
        } else {
            EXPECT_NEAR(all.top(), 0.0, 0.01) << code;
            EXPECT_GE(all.bottom(), 3.4) << code;
        }
        // Every glyph fits in its character cell.
        EXPECT_GE(all.top(), -5.05) << code;
        EXPECT_LE(all.bottom(), 5.05) << code;
    }
}

}  // namespace
}  // namespace notarion
