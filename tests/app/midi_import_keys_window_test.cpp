// The key of a MIDI import on the real main window. A tune of one voice, the major scale of its
// key up an octave and down again, is written into MIDI files with each of the fifteen key
// signatures and, for B-flat and B, without one. Imported into a numbered score, each shows its
// "1=" mark on the page, exports its key signature and every pitch of the file, and does the same
// after "另存为" and "打开乐曲"; B-flat and B come in with the key codes -2 and -1. Imported into a
// staff score, each gets the staff key signature and the pitches. Scores saved when numbered
// imports wrote B-flat and B as 10 and 11 (fixtures under tests/files/midi_import_keys) keep
// those codes and their pitches, and show and export their keys.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/midi_file_services.h"
#include "layout/key_names.h"
#include "main_window_fixture.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "render/music_glyph_map.h"
#include "render/page_redraw.h"
#include "render/page_redraw_entry.h"
#include "render/render_device.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kDivision = 480;
// Semitones of the major scale above its tonic, up an octave and down again.
constexpr int kScaleSteps[] = {0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2, 0};

struct KeyCase {
    const char* name;
    bool signature;   // whether the file carries a key signature
    int sharps;       // its accidental count (or the key's, for the files without one)
    int keyCode;      // the key code a numbered import writes
    const char* mark; // the "1=" mark the numbered page shows ("b" for the flat sign)
    int exported;     // the key signature of the numbered score's export
};

// The fifteen key signatures, then B-flat and B found from the notes. C-flat, F-sharp and C-sharp
// come in as their enharmonic twins B, G-flat and D-flat, the keys the key codes name; a file in
// C major carries no key signature of its own (its count is 0), so its key too is found.
const KeyCase kCases[] = {
    {"Cflat", true, -7, -1, "1=B", 5},    {"Gflat", true, -6, 6, "1=bG", -6},
    {"Dflat", true, -5, 1, "1=bD", -5},   {"Aflat", true, -4, 8, "1=bA", -4},
    {"Eflat", true, -3, 3, "1=bE", -3},   {"Bflat", true, -2, -2, "1=bB", -2},
    {"F", true, -1, 5, "1=F", -1},        {"C", true, 0, 0, "1=C", 0},
    {"G", true, 1, 7, "1=G", 1},          {"D", true, 2, 2, "1=D", 2},
    {"A", true, 3, 9, "1=A", 3},          {"E", true, 4, 4, "1=E", 4},
    {"B", true, 5, -1, "1=B", 5},         {"Fsharp", true, 6, 6, "1=bG", -6},
    {"Csharp", true, 7, 1, "1=bD", -5},   {"BflatFound", false, -2, -2, "1=bB", -2},
    {"BFound", false, 5, -1, "1=B", 5},
};

// The key of the tune's first note: the tonic from the B-flat below middle C up.
int TonicKey(int keyCode) { return 60 + keyCode; }

void PutVarLen(std::string& out, uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    out += bytes;
}

// A format-0 file of the tune in quarter notes, the last one a half note.
std::string TuneFile(const KeyCase& c) {
    std::string track;
    const auto bytes = [&](std::initializer_list<int> list) {
        for (int b : list) track.push_back(static_cast<char>(b));
    };
    bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 120 a minute
    bytes({0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    if (c.signature) bytes({0x00, 0xFF, 0x59, 0x02, c.sharps & 0xFF, 0x00});
    const int tonic = TonicKey(c.keyCode);
    const int count = static_cast<int>(std::size(kScaleSteps));
    for (int i = 0; i < count; ++i) {
        const int key = tonic + kScaleSteps[i];
        bytes({0x00, 0x90, key, 80});
        PutVarLen(track, i == count - 1 ? 2 * kDivision : kDivision);
        bytes({0x80, key, 0x00});
    }
    bytes({0x00, 0xFF, 0x2F, 0x00});
    std::string file = "MThd";
    for (int b : {0, 0, 0, 6, 0, 0, 0, 1, kDivision >> 8, kDivision & 0xFF}) file.push_back(static_cast<char>(b));
    file += "MTrk";
    const auto length = static_cast<uint32_t>(track.size());
    for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>((length >> shift) & 0xFF));
    return file + track;
}

// The keys of the tune, in order.
std::vector<int> TuneKeys(int tonic) {
    std::vector<int> keys;
    for (int step : kScaleSteps) keys.push_back(tonic + step);
    return keys;
}

// What an export says: its key signature and the keys of its notes in order.
struct Exported {
    bool keyKnown = false;
    int sharps = 0;
    std::vector<int> keys;
};

class MidiImportKeysWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A folder of each test's own: CTest runs the tests of this fixture side by side.
        folder = fs::path(NOTARION_BINARY_TEST_DIR) / "midi_import_keys" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        InstallMidiFileServices();
        InstallMidiFileWindows();
        boxes.boxes.defaultAnswer = kAnswerNo;  // an edited score is not saved before an import
    }
    void TearDown() override {
        fs::remove_all(folder);
        MainWindowTest::TearDown();
    }

    void NewStaffScore() { ASSERT_NO_FATAL_FAILURE(NewWizardScore(true)); }
    // "调入MIDI" of `file`, its options left as they come.
    void Import(const fs::path& file) {
        MenuImportMidi(dialogs, file);
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    }
    void SaveAs(const fs::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("CXWJ")->trigger();
        SettleEventLoop();
        ASSERT_TRUE(fs::exists(file));
    }
    void Open(const fs::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("m12")->trigger();
        SettleEventLoop();
        ASSERT_EQ(gScoreFilePath, file.u16string());
    }

    // The "1=" marks the first page's redraw writes, each as "1=" and its letter, with "b" before
    // the letter where the mark draws the flat sign.
    static std::vector<std::string> KeyMarksDrawn() {
        const std::vector<std::string> calls = CallsOfARedraw();
        struct Text {
            std::string codes;
            std::string face;
        };
        std::vector<Text> texts;
        for (const std::string& call : calls) {
            if (call.rfind("text ", 0) != 0) continue;
            const size_t open = call.find('['), close = call.find(']');
            std::string codes;
            std::istringstream list(call.substr(open + 1, close - open - 1));
            for (std::string code; std::getline(list, code, ',');) codes.push_back(static_cast<char>(std::stoi(code) & 0xFF));
            const size_t faceEnd = call.find(' ', close + 2);
            texts.push_back({codes, call.substr(close + 2, faceEnd - close - 2)});
        }
        const std::string musicFace = "Duduvoz1";
        std::vector<std::string> marks;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].codes.rfind("1=", 0) != 0) continue;
            if (texts[i].codes != "1=") {
                marks.push_back(texts[i].codes);
                continue;
            }
            // A flat key: the head, the letter, then the flat sign in the music face.
            const bool flat = i + 2 < texts.size() && texts[i + 2].face == musicFace;
            marks.push_back("1=" + std::string(flat ? "b" : "?") + (i + 1 < texts.size() ? texts[i + 1].codes : ""));
        }
        return marks;
    }

    // "转换MIDI" of the open score, read back.
    Exported Export(const std::string& name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        const MidiReadResult read = ReadMidiFileData(file.u16string());
        Exported out;
        if (!read.data) {
            ADD_FAILURE() << "the export cannot be read back";
            return out;
        }
        out.keyKnown = read.data->keyKnown;
        out.sharps = read.data->keySharps;
        for (const auto& track : read.data->tracks)
            for (const auto& e : track.events)
                if (e.类别 == 1) out.keys.push_back(e.音高);
        return out;
    }

    // The column of the first numbered note of line 0.
    static int32_t FirstNoteColumn() {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column)
            if (GetItemCode(column, 0, kSlotMiddle, kAttrCode) == kCodeJianpuNote) return column;
        ADD_FAILURE() << "no numbered note on line 0";
        return gFirstNoteColumn;
    }
    // The key codes of the numbered line heads of every line.
    static std::vector<int> NumberedKeyCodes() {
        std::vector<int> codes;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            codes.push_back(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch));
        return codes;
    }

    // The page, the export and the line heads of the open numbered score against the case.
    void CheckNumbered(const KeyCase& c, const std::string& exportName) {
        ASSERT_FALSE(IsStaffVoiceRow(0));
        for (int code : NumberedKeyCodes()) EXPECT_EQ(code, c.keyCode) << "line-head key code";
        const std::vector<std::string> marks = KeyMarksDrawn();
        ASSERT_FALSE(marks.empty()) << "the page shows no key mark";
        for (const std::string& mark : marks) EXPECT_EQ(mark, c.mark);
        const Exported e = Export(exportName);
        EXPECT_EQ(e.keyKnown, c.exported != 0);
        EXPECT_EQ(e.sharps, c.exported) << "the export's key signature";
        EXPECT_EQ(e.keys, TuneKeys(TonicKey(c.keyCode))) << "the export's pitches";
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
};

TEST_F(MidiImportKeysWindowTest, ANumberedImportShowsExportsAndSavesItsKeyInEveryKey) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path midi = folder / (std::string(c.name) + ".mid");
        {
            std::ofstream out(midi, std::ios::binary);
            out << TuneFile(c);
        }
        ASSERT_NO_FATAL_FAILURE(Import(midi));
        Shoot(*form_, (std::string("midi_import_keys_") + c.name).c_str());
        // The window shows the imported score's page (not the previous score's, whose file was
        // unchanged, so that no question came between): a redraw now draws the same picture.
        const QImage shown = form_->PagePicture();
        RedrawPageAt(0);
        SettleEventLoop();
        EXPECT_TRUE(form_->PagePicture() == shown) << "the page of the imported score";
        EXPECT_NO_FATAL_FAILURE(CheckNumbered(c, std::string(c.name) + "_imported.mid"));
        // The tonic the tune starts on is the middle octave's "1", with no octave dot.
        const int32_t first = FirstNoteColumn();
        EXPECT_EQ(GetItemAttr(first, 0, kSlotMiddle, kAttrPitch), 1);
        EXPECT_EQ(GetItemAttr(first, 0, kSlotMiddle, kAttrOctave), 0);

        const fs::path saved = folder / (std::string(c.name) + "_saved.mus");
        ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
        ASSERT_NO_FATAL_FAILURE(Open(saved));
        EXPECT_NO_FATAL_FAILURE(CheckNumbered(c, std::string(c.name) + "_reopened.mid"));
    }
}

TEST_F(MidiImportKeysWindowTest, AStaffImportTakesTheFilesKeySignatureAndPitches) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path midi = folder / (std::string(c.name) + ".mid");
        {
            std::ofstream out(midi, std::ios::binary);
            out << TuneFile(c);
        }
        ASSERT_NO_FATAL_FAILURE(NewStaffScore());
        ASSERT_TRUE(IsStaffVoiceRow(0)) << "the wizard made a staff score";
        ASSERT_NO_FATAL_FAILURE(Import(midi));
        ASSERT_TRUE(IsStaffVoiceRow(0));
        // The file's own signature where it has one; else that of the key found, B rather than
        // C-flat. C major's count is 0 either way.
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            EXPECT_EQ(GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental), c.sharps) << "line " << line;
        const Exported e = Export(std::string(c.name) + "_staff.mid");
        EXPECT_EQ(e.sharps, c.sharps);
        EXPECT_EQ(e.keys, TuneKeys(TonicKey(c.keyCode)));
    }
}

// Numbered scores saved when an import wrote B-flat and B as the key codes 10 and 11: they open
// with those codes and sound as they did (the tune from B-flat or B below middle C, written an
// octave down from today's import), while the page shows their key and the export writes it.
TEST_F(MidiImportKeysWindowTest, ScoresSavedWithKeyCodesTenAndElevenShowAndExportTheirKeys) {
    const struct {
        const char* file;
        int keyCode;
        const char* mark;
        int exported;
        int tonicKey;
    } legacy[] = {{"bflat_key_code_10.mus", 10, "1=bB", -2, 58}, {"b_key_code_11.mus", 11, "1=B", 5, 59}};
    const fs::path fixtures = fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "midi_import_keys");
    for (const auto& l : legacy) {
        SCOPED_TRACE(l.file);
        const fs::path score = folder / l.file;
        fs::copy_file(fixtures / l.file, score, fs::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(Open(score));
        Shoot(*form_, (std::string("midi_import_keys_") + l.file).c_str());
        for (int code : NumberedKeyCodes()) EXPECT_EQ(code, l.keyCode) << "the saved code stays";
        EXPECT_EQ(GetItemAttr(FirstNoteColumn(), 0, kSlotMiddle, kAttrOctave), 9) << "the tonic under a low dot";
        const std::vector<std::string> marks = KeyMarksDrawn();
        EXPECT_FALSE(marks.empty()) << "the page shows no key mark";
        for (const std::string& mark : marks) EXPECT_EQ(mark, l.mark);
        const Exported e = Export(std::string(l.file) + ".mid");
        EXPECT_EQ(e.sharps, l.exported);
        EXPECT_EQ(e.keys, TuneKeys(l.tonicKey)) << "the pitches as the score always played them";

        // Saved again, the code stays as the user's score has it.
        const fs::path again = folder / (std::string("again_") + l.file);
        ASSERT_NO_FATAL_FAILURE(SaveAs(again));
        ASSERT_NO_FATAL_FAILURE(Open(again));
        for (int code : NumberedKeyCodes()) EXPECT_EQ(code, l.keyCode);
        EXPECT_EQ(Export(std::string(l.file) + "_again.mid").keys, TuneKeys(l.tonicKey));
    }
}

}  // namespace
}  // namespace notarion
