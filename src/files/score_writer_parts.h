#pragma once
// The score writer's own parts, shared by its files: the stream of values a score file is made
// of, and one function per section of the file (ScoreSection) that writes it from the open
// score. Lines firstLine..lastLine of the score are written, renumbered from 0.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "base/text_digest.h"
#include "files/score_file.h"
#include "model/measures.h"

namespace notarion::score_writer {

inline constexpr int kSingle = 7;  // significant digits of a 4-byte real

// Texts are stored between quotes with nothing escaped: a quote inside would end the value
// early and shift every later value, so it is stored as the full-width quote.
inline std::u16string SafeText(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        if (c == u'"') c = u'\uFF02';
    return out;
}

// Lyric texts keep their own rule: a quote is stored as "~^".
inline std::u16string LyricFileText(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'"') out += u"~^";
        else out.push_back(c);
    }
    return out;
}

// Values separated by commas, records ended by CR LF, texts between quotes (the format of the
// comma-separated files of the program).
class ScoreWriter {
public:
    ScoreWriter() = default;
    // A writer that keeps no more than a piece of its text: each piece goes into `digest` once it
    // has grown past kDigestPiece at the end of a record (Flush passes on the rest), and Str()
    // holds only what is not passed on yet.
    explicit ScoreWriter(TextDigest* digest) : digest_(digest) {}
    static constexpr size_t kDigestPiece = size_t{1} << 14;
    ScoreWriter& Int(double v) {
        Separator();
        // Whole numbers, by far the most values of a score, without the general formatting.
        if (v == std::floor(v) && std::fabs(v) < 1e15) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(v)).ptr;
            for (const char* c = digits; c != end; ++c) out_.push_back(static_cast<char16_t>(*c));
        } else {
            out_ += NumberText(v);
        }
        return *this;
    }
    ScoreWriter& Real(double v) {
        const float f = static_cast<float>(v);
        if (f == std::floor(f) && std::fabs(f) < 1e7f) return Int(f);
        Separator();
        out_ += NumberText(f, kSingle);
        return *this;
    }
    ScoreWriter& Text(std::u16string_view t) { return RawText(SafeText(t)); }
    ScoreWriter& RawText(std::u16string_view t) {
        Separator();
        out_.push_back(u'"');
        out_ += t;
        out_.push_back(u'"');
        return *this;
    }
    ScoreWriter& Empty() {
        Separator();
        return *this;
    }
    ScoreWriter& End() {
        out_ += u"\r\n";
        open_ = false;
        if (digest_ != nullptr && out_.size() >= kDigestPiece) Flush();
        return *this;
    }
    // Passes what the writer holds on to its digest, if it has one.
    void Flush() {
        if (digest_ == nullptr) return;
        digest_->Add(out_);
        out_.clear();
    }
    // One record holding one value.
    ScoreWriter& IntLine(double v) { return Int(v).End(); }
    ScoreWriter& RealLine(double v) { return Real(v).End(); }
    ScoreWriter& TextLine(std::u16string_view t) { return Text(t).End(); }
    const std::u16string& Str() const { return out_; }

private:
    void Separator() {
        if (open_) out_.push_back(u',');
        open_ = true;
    }
    std::u16string out_;
    bool open_ = false;
    TextDigest* digest_ = nullptr;
};

// Where a part of the score, lines firstLine to lastLine, stands among the score's measure
// settings. The part numbers its own barlines from 1: its barline j is the score's counted
// barline barlinesBefore + j, for j up to barlinesInPart. It starts in the settings of the
// record in force there in the whole score (the nearest flagged record at or before barline
// barlinesBefore; -1 when none is flagged), which the part stores as its first record. A write
// from line 0 has barlinesBefore 0 and stores the records as they stand.
struct PartMeasures {
    int32_t barlinesBefore = 0;
    int32_t barlinesInPart = 0;
    int32_t inForce = 0;
    // Set for the text the save question compares: the header and voice values are the score's
    // first record (when it is flagged) instead of the settings in force now, which drawing and
    // playing move along the score's changes without the user changing anything.
    bool fromFirstRecord = false;
    // The record whose header and voice values the part writes: for a part that starts after a
    // change the record in force there, which it also stores as its first record; for a part
    // from the score's start the score's first record where the settings in force are a later
    // change's (or for the compared text). Null otherwise: the settings in force are written.
    const MeasureState* ChangedStart() const;
};
PartMeasures PartMeasuresOf(int32_t firstLine, int32_t lastLine);

// The head: ScoreSection::Tag to ScoreSection::Fonts (score_writer_head.cpp).
void WriteTag(ScoreWriter& w);
void WriteMidiTexts(ScoreWriter& w);
void WriteHeader(ScoreWriter& w, int32_t firstLine, int32_t lastLine,
                 const PartMeasures& part = {});
void WriteLayout(ScoreWriter& w);
void WriteReserved(ScoreWriter& w);
void WritePageOptions(ScoreWriter& w);
void WriteBackground(ScoreWriter& w);
void WriteFonts(ScoreWriter& w);

// The body: ScoreSection::Voices to ScoreSection::LineTexts (score_writer_body.cpp).
void WriteVoices(ScoreWriter& w, const PartMeasures& part = {});
void WriteMeasures(ScoreWriter& w, const PartMeasures& part = {});
void WriteLineRecords(ScoreWriter& w, int32_t firstLine, int32_t lastLine);
void WritePans(ScoreWriter& w);
void WriteLyrics(ScoreWriter& w, int32_t firstLine, int32_t lastLine);
void WritePageTexts(ScoreWriter& w);
void WriteLineTexts(ScoreWriter& w, int32_t firstLine, int32_t lastLine);

// ScoreSection::Items (score_writer_items.cpp).
// The final barline of systems left out at the end of a whole-score write, given to the last
// system written (first lines of both systems; -1: none).
struct MovedFinalBarline {
    int32_t system = -1;
    int32_t fromSystem = -1;
    int32_t column = -1;  // where `system` takes it (StoredScoreEnd::finalBarlineColumn)
    bool rowEndBarlineLeftOut = false;  // StoredScoreEnd::rowEndBarlineLeftOut
};
// `voiceStarts` false leaves out the marks the play order sets at the head of each voice's first
// line (kCodeVoiceStart in the barline slot of the first column), which every compile puts back.
void WriteItems(ScoreWriter& w, int32_t firstLine, int32_t lastLine, MovedFinalBarline moved = {},
                bool voiceStarts = true);

}  // namespace notarion::score_writer
