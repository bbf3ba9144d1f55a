// Imported notes keep their pitch: an accidental carried to the end of the measure (for the same
// numbered note, for the same staff position) never changes a later note of the file, because
// the import writes the sign that note needs. The file goes in through the menu's import and
// comes out through the menu's export, and every note keeps its key, start and length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "texts/midi_file_texts.h"

namespace notarion {
namespace {

constexpr int kDivision = 96;  // the export's, so that ticks compare as they are

struct FileNote {
    int key;
    int64_t on, off;
    bool operator==(const FileNote&) const = default;
};

std::string VarLen(uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    return out;
}

// A file of quarter notes one after the other from tick 0, in 4/4 with a key signature of
// `sharps`, and a 3/4 signature after the last note that the import leaves out.
std::string QuarterNotesFile(const std::vector<int>& keys, int sharps) {
    using miditest::Bytes;
    const int64_t end = static_cast<int64_t>(keys.size()) * kDivision;
    std::string conductor = Bytes({0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}) +
                            Bytes({0x00, 0xFF, 0x59, 0x02, sharps < 0 ? sharps + 256 : sharps, 0}) +
                            Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + VarLen(static_cast<uint32_t>(end)) +
                            Bytes({0xFF, 0x58, 0x04, 3, 2, 24, 8}) + miditest::kEnd;
    std::string notes;
    for (int key : keys) notes += Bytes({0x00, 0x90, key, 80}) + VarLen(kDivision) + Bytes({0x80, key, 0});
    return miditest::Header(1, 2, kDivision) + miditest::Track(conductor) + miditest::Track(notes + miditest::kEnd);
}

std::vector<FileNote> Expected(const std::vector<int>& keys) {
    std::vector<FileNote> out;
    for (size_t i = 0; i < keys.size(); ++i)
        out.push_back({keys[i], static_cast<int64_t>(i) * kDivision, static_cast<int64_t>(i + 1) * kDivision});
    return out;
}

// The notes of the first voice's track of a file, in the order they start.
std::vector<FileNote> NotesOfFirstVoice(const std::filesystem::path& path) {
    std::vector<FileNote> out;
    const MidiReadResult r = ReadMidiFileData(path.u16string());
    EXPECT_TRUE(r.data.has_value());
    if (!r.data || r.data->tracks.size() < 2) return out;
    std::map<int, int64_t> sounding;
    for (const auto& e : r.data->tracks[1].events) {
        if (e.指令 != 8 && e.指令 != 9) continue;
        if (e.类别 == 1) {
            sounding[e.音高] = e.tick;
        } else if (auto it = sounding.find(e.音高); it != sounding.end()) {
            out.push_back({e.音高, it->second, e.tick});
            sounding.erase(it);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const FileNote& a, const FileNote& b) { return a.on < b.on; });
    return out;
}

// The own accidental (attribute 5) of every note of the first voice, in the order of the music.
std::vector<int> WrittenSigns(bool staff) {
    std::vector<int> out;
    for (int32_t line = 0; line <= static_cast<int32_t>(gSettingsFloats[kSettingLastLine]); line += gVoiceCount)
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
            if (!staff) {
                if (GetItemCode(c, line, kSlotMiddle, 0) == kCodeJianpuNote &&
                    GetItemAttr(c, line, kSlotMiddle, kAttrPitch) != 128)
                    out.push_back(GetItemAttr(c, line, kSlotMiddle, kAttrAccidental));
                continue;
            }
            for (int32_t s = kSlotStaffTop; s <= kSlotStaffBottom; ++s)
                if (GetItemCode(c, line, s, 0) == 5 && GetItemAttr(c, line, s, kAttrPitch) == 1)
                    out.push_back(GetItemAttr(c, line, s, kAttrAccidental));
        }
    return out;
}

class MidiImportAccidentalsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
    // The file imported by the menu command into a score of the notation, then exported by the
    // menu's export: the notes of the exported file.
    std::vector<FileNote> ImportAndExport(const std::string& bytes, int notation) {
        ScoreBuilder().Voices(1).LastLine(3).Notation(notation).Build();
        // The built score stands for one just saved: the import asks nothing about it.
        gScoreModified = 0;
        RememberScoreAsSaved();
        miditest::TempFolder folder;
        miditest::WriteBytesTo(folder.path / "in.mid", bytes);
        ScopedFileDialogs dialogs;
        dialogs.dialogs.QueuePath((folder.path / "in.mid").u16string());
        boxes.boxes.shown.clear();
        调入MIDI_Click();
        EXPECT_EQ(gScoreFilePath, (folder.path / "in.mus").u16string()) << "the file was imported";
        dialogs.dialogs.QueuePath((folder.path / "out.mid").u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return NotesOfFirstVoice(folder.path / "out.mid");
    }
};

constexpr int kNone = 0, kFlat = -1, kSharp = 1, kNatural = 3;
constexpr int A4 = 69, Ab4 = 68, A5 = 81, C4 = 60, B4 = 71, Bb4 = 70, F4 = 65;

// In C: A, A flat, A; A flat, A, A flat (a flat after a natural); A flat and the A an octave
// higher, which is another note and needs no sign. Each measure ends on a C.
const std::vector<int> kAFlats = {A4, Ab4, A4, C4, Ab4, A4, Ab4, C4, Ab4, A5, C4, C4};
// Under one flat (B flat): B natural then B flat, and B flat, B natural, B flat.
const std::vector<int> kBFlats = {B4, Bb4, B4, F4, Bb4, B4, Bb4, F4};

TEST_F(MidiImportAccidentalsTest, EveryImportedNoteSoundsAtTheFilesPitchStartAndLength) {
    struct Case {
        const char* name;
        const std::vector<int>& keys;
        int sharps;
        int notation;
        std::vector<int> signs;  // written, in order
    };
    const Case cases[] = {
        {"numbered in C", kAFlats, 0, kVoiceJianpu,
         {kNone, kFlat, kNatural, kNone, kFlat, kNatural, kFlat, kNone, kFlat, kNone, kNone, kNone}},
        // A flat is written G sharp on the staff: another position, no sign needed for the A.
        {"staff in C", kAFlats, 0, kVoiceStaff,
         {kNone, kSharp, kNone, kNone, kSharp, kNone, kSharp, kNone, kSharp, kNone, kNone, kNone}},
        {"staff under B flat", kBFlats, -1, kVoiceStaff,
         {kNatural, kFlat, kNatural, kNone, kNone, kNatural, kFlat, kNone}},
        // In F, B natural is written as a flat fifth degree: no measure carries a sign onto B flat.
        {"numbered in F", kBFlats, -1, kVoiceJianpu, {kFlat, kNone, kFlat, kNone, kNone, kFlat, kNone, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exported = ImportAndExport(QuarterNotesFile(c.keys, c.sharps), c.notation);
        EXPECT_EQ(WrittenSigns(c.notation == kVoiceStaff), c.signs);
        ASSERT_EQ(exported.size(), c.keys.size());
        const auto expected = Expected(c.keys);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(exported[i].key, expected[i].key) << "note " << i;
            EXPECT_EQ(exported[i].on, expected[i].on) << "note " << i;
            EXPECT_EQ(exported[i].off, expected[i].off) << "note " << i;
        }
        // The earliest meter is the score's; the later one is reported as left out.
        EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 4.0f);
        const bool reported = std::any_of(boxes.boxes.shown.begin(), boxes.boxes.shown.end(), [](const auto& b) {
            return b.text.find(MidiFileText(MidiText::LaterMeterIgnored, u"1")) != std::u16string::npos;
        });
        EXPECT_TRUE(reported);
    }
}

}  // namespace
}  // namespace notarion
