// A tie chain sounds its key from its head to its end, in playback (the engine, on a fake clock)
// and in the exported file, before and after a save. A cell of the chain whose tied slot holds a
// tone of another pitch is held over by the chain (its tone is not struck); where such a cell
// strikes the chain's key in another slot (a numbered chord whose new lower tone took the tied
// slot and moved the chain's tone above it, or a staff chord with the key spelled another way),
// that strike takes the key on to the chain's end instead of cutting it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "files/score_file.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/performance_walk.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"

namespace notarion::tie_chain_sound {
namespace {

constexpr int kEighth = 24, kQuarter = 12;
constexpr int kTicks = 96;    // of a beat
constexpr int kTempo = 120;   // 500 ms a beat
constexpr int kKeyC = 60, kKeyE = 64, kKeyG = 67, kKeyA3 = 57;

// A sounding tone: key, start and end in ticks of 1/96 beat.
struct Sound {
    int key;
    int64_t start, end;
    bool operator==(const Sound&) const = default;
    bool operator<(const Sound& o) const { return std::tie(start, key, end) < std::tie(o.start, o.key, o.end); }
};
void PrintTo(const Sound& s, std::ostream* os) { *os << "key " << s.key << " " << s.start << "-" << s.end; }
using Sounds = std::vector<Sound>;

// Pairs strikes with releases, key by key; a key struck again before its release shows as a
// second strike with no release of its own.
class SoundCollector {
public:
    void On(int key, int64_t at) {
        if (on_.count(key)) unreleased_.push_back({key, on_[key], -1});
        on_[key] = at;
    }
    void Off(int key, int64_t at) {
        if (!on_.count(key)) return;
        sounds_.push_back({key, on_[key], at});
        on_.erase(key);
    }
    Sounds Take() {
        for (const auto& [key, at] : on_) sounds_.push_back({key, at, -1});
        sounds_.insert(sounds_.end(), unreleased_.begin(), unreleased_.end());
        std::sort(sounds_.begin(), sounds_.end());
        return sounds_;
    }

private:
    std::map<int, int64_t> on_;
    Sounds sounds_, unreleased_;
};

const std::u16string kArcTail = u"~0001~U~-0.00~0.00~-0.00~0.00";
const std::u16string kStaffTieHead = u"~延音头" + kArcTail, kStaffTieTail = u"~延音尾" + kArcTail;
const std::u16string kJianpuTieHead = u"~YY0000~AT0000~SS0000", kJianpuTieTail = u"~YY0000~AW0000~SS0000";

// Where the chain of five eighths of G lies: C C C G G G G G | E E E E (quarters), the chain at
// the end of the first measure; C C C C C C G G | G G G E E E E E, over the barline; the same
// over the barline that ends the first row, the second measure on the voice's next row.
enum class Layout { InOneMeasure, OverABarline, OverARowEnd };
// What the chain's cell at `place` holds: the chain's key struck again in another slot (a
// numbered chord of A3 and G, the A3 in the tied slot; a staff G with F double sharp beside
// it), or only a tone of another pitch in the tied slot (numbered A3, staff G sharp).
enum class Shape { KeyStruckBeside, AnotherPitchOnly };

struct ChainCase {
    int notation;
    Layout layout;
    int place;  // 1 the head … 5 the tail
    Shape shape;
};

std::string NameOf(const ChainCase& c) {
    std::string s = c.notation == kVoiceStaff ? "staff" : "numbered";
    s += c.layout == Layout::InOneMeasure ? ", in one measure" : c.layout == Layout::OverABarline ? ", over a barline"
                                                                                                 : ", over a row end";
    s += ", place " + std::to_string(c.place);
    s += c.shape == Shape::KeyStruckBeside ? ", the key struck beside the tied slot" : ", another pitch only";
    return s;
}

class TieChainSoundTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
        ResetPlayCommands();
    }
    void TearDown() override {
        ResetPlayCommands();
        WorldTest::TearDown();
    }
    static void Options() { gNormalGateSlider = 8; }

    // Writes the case's score; returns the tick at which the chain begins.
    static int64_t Build(const ChainCase& c) {
        const bool staff = c.notation == kVoiceStaff;
        ScoreBuilder().Voices(1).LastLine(1).Notation(c.notation).Build();
        ResetCellDataPool(40);
        SetAudibleStart(kTempo);
        Options();
        if (staff) {
            StaffHead(0, 0, 0);
            StaffHead(1, 0, 0);
        }
        // Treble staff: C4 29, E4 27, G4 25, F4 26. Numbered: do 1, mi 4, sol 16, la 32.
        const auto note = [staff](int column, int line, int key, int duration) {
            if (staff) StaffNote(column, line, key == kKeyC ? 29 : key == kKeyE ? 27 : 25, duration);
            else Note(column, line, key == kKeyC ? 1 : key == kKeyE ? 4 : 16, duration);
        };
        const int chainFirst = c.layout == Layout::InOneMeasure ? 3 : 6;  // eighths before the chain
        int column = c.layout == Layout::OverARowEnd ? gEndColumn - 9 : gFirstNoteColumn, line = 0;
        std::vector<std::pair<int, int>> chain;  // the chain's cells
        for (int i = 0; i < 8; ++i) {
            const bool tied = i >= chainFirst;
            note(column, line, tied ? kKeyG : kKeyC, kEighth);
            if (tied) chain.emplace_back(column, line);
            ++column;
        }
        Bar(column, line);
        if (c.layout == Layout::OverARowEnd) {
            column = gFirstNoteColumn;
            line = 1;
        } else {
            ++column;
        }
        if (c.layout == Layout::InOneMeasure) {
            for (int i = 0; i < 4; ++i) note(column++, line, kKeyE, kQuarter);
        } else {
            for (int i = 0; i < 8; ++i) {
                const bool tied = i < 3;
                note(column, line, tied ? kKeyG : kKeyE, kEighth);
                if (tied) chain.emplace_back(column, line);
                ++column;
            }
        }
        Bar(column, line, kCodeFinalBarline);
        EXPECT_EQ(chain.size(), 5u);
        const int tiedSlot = staff ? 25 : kSlotMiddle;
        SetItemAttr(chain.front().first, chain.front().second, tiedSlot, kAttrText, staff ? kStaffTieHead : kJianpuTieHead);
        SetItemAttr(chain.back().first, chain.back().second, tiedSlot, kAttrText, staff ? kStaffTieTail : kJianpuTieTail);
        const auto [at, on] = chain[static_cast<size_t>(c.place - 1)];
        if (staff) {
            if (c.shape == Shape::KeyStruckBeside) StaffNote(at, on, 26, kEighth, kAccidentalDoubleSharp);
            else SetItemAttr(at, on, 25, kAttrAccidental, kAccidentalSharp);
        } else {
            // The new tone in the tied slot (its marks stay with the slot), the chain's G above it.
            SetItemAttr(at, on, kSlotMiddle, kAttrPitch, 32);
            SetItemAttr(at, on, kSlotMiddle, kAttrOctave, 9);
            if (c.shape == Shape::KeyStruckBeside) Note(at, on, 16, kEighth, 17);
        }
        return int64_t{chainFirst} * kTicks / 2;
    }

    // What the playback engine sends, run on the fake clock a millisecond at a time.
    Sounds Played() {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        PrepareFreshRun();
        midi.backend->messages.clear();
        for (int ms = 0; ms < 60000; ++ms) {
            double due = 0;
            if (RunPlaybackCycle(due) != CycleResult::Going) break;
            clock.clock.Advance(1);
        }
        SoundCollector notes;
        int64_t origin = -1;
        for (const auto& m : midi.backend->messages) {
            if (m.bytes.size() != 3) continue;
            const int kind = m.bytes[0] & 0xF0;
            if (kind != 0x90 && kind != 0x80) continue;
            if (origin < 0) origin = m.time;
            const int64_t at = std::llround((static_cast<double>(m.time) - origin) * kTicks * kTempo / 60000);
            if (kind == 0x90 && m.bytes[2] > 0) notes.On(m.bytes[1], at);
            else notes.Off(m.bytes[1], at);
        }
        return notes.Take();
    }
    // What the exported file sounds.
    static Sounds Exported() {
        const std::optional<MidiFileData> data = miditest::ExportedMidiData();
        if (!data) return {};
        const double division = data->division;
        SoundCollector notes;
        for (size_t t = 1; t < data->tracks.size(); ++t)
            for (const auto& e : data->tracks[t].events) {
                if (e.指令 != 8 && e.指令 != 9) continue;
                const int64_t at = std::llround(e.tick * kTicks / division);
                if (e.类别 == 1) notes.On(e.音高, at);
                else notes.Off(e.音高, at);
            }
        return notes.Take();
    }
    void SaveAndReopen(const char* name) {
        const std::filesystem::path file = folder.path / name;
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        ASSERT_TRUE(OpenScoreFile(file.u16string()));
        Options();
    }

    ScopedRecordingMidiOut midi;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
    miditest::TempFolder folder;
};

// The sounds the case's score should make: its C's and E's as written and the chain as the
// shape gives it; in ticks.
Sounds Expected(const ChainCase& c, int64_t chainStart) {
    constexpr int64_t e = kTicks / 2;
    Sounds s;
    const int64_t end = chainStart + 5 * e;
    const int64_t cell = chainStart + (c.place - 1) * e;
    for (int64_t t = 0; t < chainStart; t += e) s.push_back({kKeyC, t, t + e});
    if (c.layout == Layout::InOneMeasure) {
        for (int i = 0; i < 4; ++i) s.push_back({kKeyE, end + i * kTicks, end + (i + 1) * kTicks});
    } else {
        for (int i = 0; i < 5; ++i) s.push_back({kKeyE, end + i * e, end + (i + 1) * e});
    }
    if (c.shape == Shape::AnotherPitchOnly) {
        // The chain holds its head over the cell of another pitch (at the head, that pitch).
        const int head = c.place != 1 ? kKeyG : c.notation == kVoiceStaff ? kKeyG + 1 : kKeyA3;
        s.push_back({head, chainStart, end});
    } else if (c.place == 1) {
        // The chain's head is the tone of the tied slot: the numbered A3, held to the chain's
        // end beside a G of its own length; on the staff the G, and the G beside it with it.
        if (c.notation == kVoiceStaff) {
            s.push_back({kKeyG, chainStart, end});
        } else {
            s.push_back({kKeyA3, chainStart, end});
            s.push_back({kKeyG, chainStart, chainStart + e});
        }
    } else {
        // The head sounds to the cell that strikes its key again; that strike to the chain's end.
        s.push_back({kKeyG, chainStart, cell});
        s.push_back({kKeyG, cell, end});
    }
    std::sort(s.begin(), s.end());
    return s;
}

TEST_F(TieChainSoundTest, ATieChainSoundsItsKeyToItsEndWhereACellStrikesTheKeyAgain) {
    std::vector<ChainCase> cases;
    for (const int notation : {kVoiceJianpu, kVoiceStaff})
        for (const Layout layout : {Layout::InOneMeasure, Layout::OverABarline, Layout::OverARowEnd})
            for (int place = 1; place <= 5; ++place)
                for (const Shape shape : {Shape::KeyStruckBeside, Shape::AnotherPitchOnly})
                    cases.push_back({notation, layout, place, shape});
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(NameOf(c));
        const int64_t chainStart = Build(c);
        const Sounds expected = Expected(c, chainStart);
        for (const bool reopened : {false, true}) {
            if (reopened) SaveAndReopen(c.notation == kVoiceStaff ? "chain.mus" : "chain.mjp");
            EXPECT_EQ(Played(), expected) << "playback" << (reopened ? " after the save" : "");
            EXPECT_EQ(Exported(), expected) << "export" << (reopened ? " after the save" : "");
        }
    }
}

// A numbered tone: degree flag, chord slot, duration and marks.
struct Tone {
    int degree;
    int slot = kSlotMiddle;
    int duration = kQuarter;
    std::u16string text = {};
};
using Cells = std::vector<std::vector<Tone>>;

// One numbered voice of the cells given, one a column, then the final barline, at tempo 120.
void BuildNumbered(const Cells& cells) {
    ScoreBuilder().Voices(1).LastLine(1).Notation(kVoiceJianpu).Build();
    ResetCellDataPool(40);
    SetAudibleStart(kTempo);
    gNormalGateSlider = 8;
    int column = gFirstNoteColumn;
    for (const auto& cell : cells) {
        for (const Tone& t : cell) {
            Note(column, 0, t.degree, t.duration, t.slot);
            if (!t.text.empty()) SetItemAttr(column, 0, t.slot, kAttrText, t.text);
        }
        ++column;
    }
    Bar(column, 0, kCodeFinalBarline);
}

Sounds Quarters(std::initializer_list<std::tuple<int, double, double>> tones) {
    Sounds s;
    for (const auto& [key, start, end] : tones)
        s.push_back({key, std::llround(start * kTicks), std::llround(end * kTicks)});
    std::sort(s.begin(), s.end());
    return s;
}

// A key struck while it still sounds (a tone tied on, or a chord tone longer than its column)
// is released first, then struck: the file never strikes a key twice without a release between,
// and playback ends the sound it had. Numbered: do 1 (60), re 2 (62), mi 4 (64).
TEST_F(TieChainSoundTest, AKeyStruckWhileItStillSoundsIsReleasedBeforeItIsStruckAgain) {
    struct StrikeCase {
        const char* name;
        Cells cells;
        Sounds expected;
    };
    const StrikeCase cases[] = {
        {"a mi tied into a cell whose chord tone strikes mi",
         {{{4, kSlotMiddle, kQuarter, kJianpuTieHead}}, {{1, kSlotMiddle, kQuarter, kJianpuTieTail}, {4, 17}}, {{2}}, {{1}}},
         Quarters({{64, 0, 1}, {64, 1, 2}, {62, 2, 3}, {60, 3, 4}})},
        {"a mi tied into a cell whose chord tone strikes mi and is tied on",
         {{{4, kSlotMiddle, kQuarter, kJianpuTieHead}},
          {{1, kSlotMiddle, kQuarter, kJianpuTieTail}, {4, 17, kQuarter, kJianpuTieHead}},
          {{2}, {4, 17, kQuarter, kJianpuTieTail}},
          {{1}}},
         Quarters({{64, 0, 1}, {64, 1, 3}, {62, 2, 3}, {60, 3, 4}})},
        {"a chord tone of a half note, then mi",
         {{{1}, {4, 17, 6}}, {{4}}, {{2}}, {{1}}},
         Quarters({{60, 0, 1}, {64, 0, 1}, {64, 1, 2}, {62, 2, 3}, {60, 3, 4}})},
    };
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildNumbered(c.cells);
        EXPECT_EQ(Played(), c.expected) << "playback";
        EXPECT_EQ(Exported(), c.expected) << "export";
    }
}

// A numbered tie head whose tail was deleted is read back without its mark: the notes after it
// in its slot are struck each on its own, and the head sounds its own length.
TEST_F(TieChainSoundTest, ATieHeadWhoseTailWasDeletedReadsBackAsANoteOfItsOwn) {
    BuildNumbered({{{16, kSlotMiddle, kQuarter, kJianpuTieHead}}, {{16}}, {{16}}, {{4}}});
    SaveAndReopen("deleted_tail.mjp");
    const Sounds expected = Quarters({{67, 0, 1}, {67, 1, 2}, {67, 2, 3}, {64, 3, 4}});
    EXPECT_EQ(Played(), expected) << "playback";
    EXPECT_EQ(Exported(), expected) << "export";
}

}  // namespace
}  // namespace notarion::tie_chain_sound
