#pragma once
// What the fuzz targets that edit a score share: the input read as a stream of small choices,
// a score built from the first bytes of an input (one to four voices, each numbered or staff,
// notes, barlines and a final barline on every voice's line of the last system), the score as a
// save writes it, and a check that names what failed before it aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/line_dialog.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "support/test_world.h"

namespace notarion::fuzz {

// The input a choice at a time; past its end every choice is the first one.
class ByteStream {
public:
    ByteStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A number from 0 to count - 1.
    int Below(int count) { return count > 0 ? Byte() % count : 0; }
    // A number from 0 to count - 1 out of two bytes, for counts above 256.
    int WideBelow(int count) {
        const int high = Byte();
        return count > 0 ? ((high << 8) | Byte()) % count : 0;
    }
    bool Empty() const { return at_ >= size_; }
    // The bytes not read yet; the stream is then at its end.
    std::string_view Rest() {
        const std::string_view rest(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
        at_ = size_;
        return rest;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Stops the run with what failed: libFuzzer keeps the input that made it fail.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Stops the run when two saved scores differ, showing the first line where they part.
inline void RequireSame(const std::u16string& got, const std::u16string& expected, const char* what) {
    if (got == expected) return;
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const size_t start = expected.rfind(u'\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::u16string::npos ? 0 : start + 1;
    const auto line = [from](const std::u16string& text) {
        const std::u16string part = text.substr(std::min(from, text.size()), 160);
        return ToUtf8(part.substr(0, part.find(u'\n')));
    };
    std::fprintf(stderr, "saved scores part at character %zu, in the line starting at %zu:\n  got      %s\n  expected %s\n",
                 at, from, line(got).c_str(), line(expected).c_str());
    if (const char* dump = std::getenv("NOTARION_FUZZ_DUMP")) {
        // Both texts whole, for a closer look.
        std::FILE* out = std::fopen(dump, "w");
        if (out) {
            std::fprintf(out, "%s\n=== expected\n%s\n", ToUtf8(got).c_str(), ToUtf8(expected).c_str());
            std::fclose(out);
        }
    }
    Require(false, what);
}

// The score as a save writes it (lines 0 to the last line), before its encoding.
inline std::u16string SavedScore() {
    return ScoreFileText(u"/fuzz/score.mjp", 0, ScoreLastLine(), false);
}

// What BuildScore made.
struct ScoreShape {
    int voices = 1;
    int systems = 1;
    int finalColumn = 0;      // of the final barline on every line of the last system
    unsigned staffVoices = 0; // bit v set: voice v is a staff voice
    bool IsStaffLine(int line) const { return (staffVoices >> (line % voices)) & 1u; }
};

// Builds a fresh score from five bytes of the input: the voices (1 to 4) and which of them are
// staff voices; the systems (1 to `maxSystems`); the final barline's column; how many quarter
// notes stand before it on every voice's line of the last system and, when asked, on the lines
// of the systems before it, with a barline after every four; a key change on a numbered line.
// The score has a title, so that an
// import that sets the title from its text leaves the saved score alone, rows and pages laid
// out, and empty undo rings.
inline ScoreShape BuildScore(ByteStream& in, int maxSystems) {
    ScoreShape shape;
    const uint8_t kinds = in.Byte();
    shape.voices = 1 + (kinds & 3);
    shape.staffVoices = (kinds >> 2) & ((1u << shape.voices) - 1);
    shape.systems = 1 + in.Below(maxSystems);
    const int lastLine = shape.systems * shape.voices - 1;
    ResetDocument();
    testworld::ScoreBuilder().Voices(shape.voices).LastLine(lastLine).Build();
    for (int v = 0; v < shape.voices; ++v)
        gVoiceInfo[v] = (shape.staffVoices >> v) & 1u ? VoiceInfo{kVoiceStaff, 5} : VoiceInfo{kVoiceJianpu, 0};
    for (int line = 0; line <= lastLine; ++line)
        if (shape.IsStaffLine(line)) testworld::StaffHead(line, 0, 0);
    // The final barline from the second note column to the line's last column.
    shape.finalColumn = gFirstNoteColumn + 1 + in.Below(gEndColumn - gFirstNoteColumn - 1);
    const uint8_t notes = in.Byte();
    const bool earlierSystems = (notes & 0x80) != 0;
    const int count = notes & 0x1F;
    const int firstLine = earlierSystems ? 0 : lastLine - shape.voices + 1;
    static constexpr int kDegrees[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int line = firstLine; line <= lastLine; ++line) {
        const bool last = line > lastLine - shape.voices;
        const int end = last ? shape.finalColumn : gEndColumn;
        for (int i = 0, column = gFirstNoteColumn; i < count && column < end; ++i, column += 4) {
            if (shape.IsStaffLine(line)) testworld::StaffNote(column, line, 18 + (i * 3 + line) % 10, 12);
            else testworld::Note(column, line, kDegrees[(i + line) % 8]);
            if (i % 4 == 3 && column + 3 < end) testworld::Bar(column + 3, line);
        }
    }
    for (int line = lastLine - shape.voices + 1; line <= lastLine; ++line)
        testworld::Bar(shape.finalColumn, line, kCodeFinalBarline);
    // A key change on a numbered line, between the notes: imports that reach it spell their
    // notes in its key.
    const uint8_t key = in.Byte();
    const int keyLine = (key >> 1) % (lastLine + 1);
    if ((key & 1) != 0 && !shape.IsStaffLine(keyLine)) {
        const int column = gFirstNoteColumn + 1 + 4 * ((key >> 4) % 13);
        SetItemAttr(column, keyLine, kSlotClefKey, kAttrCode, kLineHeadCode);
        SetItemAttr(column, keyLine, kSlotClefKey, kAttrPitch, (key >> 4) % 12);
    }
    gScoreTitle = u"Fuzz";
    LayOutAfterWholeScoreRestore();  // rows and pages, as an opened score has them
    testworld::ResetEditing();
    gScoreModified = 0;
    return shape;
}

}  // namespace notarion::fuzz
