// Every tone of a chord sounds as written, in playback and in the exported file: a tie on one
// tone of a chord lengthens that tone, never its column; a tuplet bracket on any tone of a chord
// times the whole chord; an accent, staccato or tenuto mark acts on the note of its own cell,
// before and after a save, whatever the order of the cell's items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "files/score_file.h"
#include "app/file_commands.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/cell_predicates.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/timed_entry.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace notarion::written_timing {
namespace {

constexpr int kQuarter = 12, kEighth = 24;
constexpr int kTicks = 96;  // of a beat

// One tone of a column: the staff slot (or the numbered degree flag and chord slot) and its marks.
struct Tone {
    int pitch;  // staff: the slot; numbered: the degree flag (1, 2, 4 … 64)
    int slot;   // numbered: the chord slot (23 the main note, 17 the tone above it)
    std::u16string text;
};
// A column of tones of one length; no tones: a barline.
struct Column {
    int duration;
    std::vector<Tone> tones;
};
using Voice = std::vector<Column>;
const Column kBar{0, {}};

// A sounding tone: key, start, length (ticks of 1/96 beat) and velocity.
struct Sound {
    int key;
    int64_t start, length;
    int velocity;
    bool operator==(const Sound&) const = default;
    bool operator<(const Sound& o) const {
        return std::tie(start, key, length, velocity) < std::tie(o.start, o.key, o.length, o.velocity);
    }
};
void PrintTo(const Sound& s, std::ostream* os) {
    *os << "key " << s.key << " at " << s.start << " for " << s.length << " v" << s.velocity;
}
using Sounds = std::vector<Sound>;

const std::u16string kArcTail = u"~0001~U~-0.00~0.00~-0.00~0.00";
std::u16string StaffMark(const std::u16string& kind) { return u"~" + kind + kArcTail; }
const std::u16string kStaffTieHead = StaffMark(u"延音头"), kStaffTieTail = StaffMark(u"延音尾");
const std::u16string kStaffTupletHead = StaffMark(u"连音头"), kStaffTupletTail = StaffMark(u"连音尾");
const std::u16string kJianpuTieHead = u"~YY0000~AT0000~SS0000", kJianpuTieTail = u"~YY0000~AW0000~SS0000";
const std::u16string kJianpuTupletHead = u"~ST0000~YY0000~SS0000", kJianpuTupletTail = u"~SW0000~YY0000~SS0000";

class ChordTimingTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
    static void Options() {
        gNormalGateSlider = 8;
        gStaccatoSlider = 3;
        gStaccatoFactor = 3.0f / 8.0f;
        gAccentFactor = 1.1f;
    }
    // A score of the notation whose voices hold the columns given, at tempo 60 in 4/4.
    void Build(int notation, const std::vector<Voice>& voices) {
        const int count = static_cast<int>(voices.size());
        ScoreBuilder().Voices(count).LastLine(count - 1).Notation(notation).Build();
        ResetCellDataPool(count + 32);
        SetAudibleStart(60);
        Options();
        const bool staff = notation == kVoiceStaff;
        for (int v = 0; v < count; ++v) {
            if (staff) StaffHead(v, 0, 0);
            int at = gFirstNoteColumn;
            for (const Column& c : voices[static_cast<size_t>(v)]) {
                if (c.tones.empty()) {
                    Bar(at++, v);
                    continue;
                }
                for (const Tone& t : c.tones) {
                    const int slot = staff ? t.pitch : t.slot;
                    if (staff) StaffNote(at, v, t.pitch, c.duration);
                    else Note(at, v, t.pitch, c.duration, t.slot);
                    if (!t.text.empty()) SetItemAttr(at, v, slot, kAttrText, t.text);
                }
                ++at;
            }
            Bar(at, v, kCodeFinalBarline);
        }
    }
    // What playback strikes, voice by voice: each tone from its event's start to its release.
    static std::vector<Sounds> Played() {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kTicks;
        std::vector<Sounds> out;
        for (int v = 1; v <= gVoiceCount; ++v) {
            Sounds s;
            double at = 0;
            for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v)].events) {
                for (size_t i = 0; i < e.noteOns.size(); ++i) {
                    const int32_t on = e.noteOns[i];
                    if ((on >> 16) == 0) continue;
                    const double gate = i < e.noteGates.size() ? e.noteGates[i] : e.gate;
                    s.push_back({(on >> 8) & 0x7F, std::llround(at / msPerTick), std::llround(gate / msPerTick),
                                 (on >> 16) & 0x7F});
                }
                at += e.length;
            }
            std::sort(s.begin(), s.end());
            out.push_back(s);
        }
        return out;
    }
    // What the exported file sounds, track by track.
    static std::vector<Sounds> Exported() {
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        std::vector<Sounds> out;
        if (!bytes) return out;
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return out;
        const double division = read.data->division;
        for (size_t t = 1; t < read.data->tracks.size(); ++t) {
            Sounds s;
            std::map<int, std::pair<int64_t, int>> on;
            for (const auto& e : read.data->tracks[t].events) {
                if (e.指令 != 8 && e.指令 != 9) continue;
                if (e.类别 == 1) {
                    on[e.音高] = {e.tick, e.力度 - 100};  // the reader adds 100
                } else if (on.count(e.音高)) {
                    const auto [tick, velocity] = on[e.音高];
                    s.push_back({e.音高, std::llround(tick * kTicks / division),
                                 std::llround((e.tick - tick) * kTicks / division), velocity});
                    on.erase(e.音高);
                }
            }
            std::sort(s.begin(), s.end());
            out.push_back(s);
        }
        return out;
    }
    void SaveAndReopen(const char* name) {
        const std::filesystem::path file = folder.path / name;
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        ASSERT_TRUE(OpenScoreFile(file.u16string()));
        Options();
    }
    miditest::TempFolder folder;
};

// Expected sounds of a voice: (key, start, length) in beats, every velocity 100.
Sounds Expect(std::initializer_list<std::tuple<int, double, double>> tones) {
    Sounds s;
    for (const auto& [key, start, length] : tones)
        s.push_back({key, std::llround(start * kTicks), std::llround(length * kTicks), 100});
    std::sort(s.begin(), s.end());
    return s;
}

struct TimingCase {
    const char* name;
    int notation;
    Voice voice;     // voice 1; voice 2 plays eight quarters of middle C under it
    Sounds expected;  // voice 1
};

constexpr double k3 = 1.0 / 3.0;
// Staff slots in the treble clef: E5 20, D5 21, C5 22, B4 23, A4 24, G4 25, F4 26, C4 29.
// Numbered degree flags: 1 do, 2 re, 4 mi, 8 fa, 16 sol, 32 la, 64 ti.
std::vector<TimingCase> TimingCases() {
    const auto s = [](int slot, std::u16string text = u"") { return Tone{slot, 0, std::move(text)}; };
    const auto n = [](int degree, int slot = kSlotMiddle, std::u16string text = u"") {
        return Tone{degree, slot, std::move(text)};
    };
    const Voice staffB4s{{kQuarter, {s(23)}}, {kQuarter, {s(23)}}, {kQuarter, {s(23)}}, {kQuarter, {s(23)}}};
    const Voice jianpuTis{{kQuarter, {n(64)}}, {kQuarter, {n(64)}}, {kQuarter, {n(64)}}, {kQuarter, {n(64)}}};
    const auto then = [](Voice first, const Voice& second) {
        first.push_back(kBar);
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const std::initializer_list<std::tuple<int, double, double>> b4s = {{71, 4, 1}, {71, 5, 1}, {71, 6, 1}, {71, 7, 1}};
    const auto with = [&b4s](std::initializer_list<std::tuple<int, double, double>> first) {
        Sounds a = Expect(first), b = Expect(b4s);
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        return a;
    };
    return {
        {"StaffUpperToneTiedToAnotherChord", kVoiceStaff,
         then({{kQuarter, {s(20, kStaffTieHead), s(24)}}, {kQuarter, {s(20, kStaffTieTail), s(26)}},
               {kQuarter, {s(21)}}, {kQuarter, {s(22)}}}, staffB4s),
         with({{76, 0, 2}, {69, 0, 1}, {65, 1, 1}, {74, 2, 1}, {72, 3, 1}})},
        {"StaffLowerToneTiedToAnotherChord", kVoiceStaff,
         then({{kQuarter, {s(20), s(24, kStaffTieHead)}}, {kQuarter, {s(21), s(24, kStaffTieTail)}},
               {kQuarter, {s(22)}}, {kQuarter, {s(23)}}}, staffB4s),
         with({{76, 0, 1}, {69, 0, 2}, {74, 1, 1}, {72, 2, 1}, {71, 3, 1}})},
        {"StaffUpperToneTiedAlone", kVoiceStaff,
         then({{kQuarter, {s(20, kStaffTieHead), s(24)}}, {kQuarter, {s(20, kStaffTieTail)}},
               {kQuarter, {s(21)}}, {kQuarter, {s(22)}}}, staffB4s),
         with({{76, 0, 2}, {69, 0, 1}, {74, 2, 1}, {72, 3, 1}})},
        {"StaffLowerToneTiedAlone", kVoiceStaff,
         then({{kQuarter, {s(20), s(24, kStaffTieHead)}}, {kQuarter, {s(24, kStaffTieTail)}},
               {kQuarter, {s(22)}}, {kQuarter, {s(23)}}}, staffB4s),
         with({{76, 0, 1}, {69, 0, 2}, {72, 2, 1}, {71, 3, 1}})},
        {"StaffToneTiedAcrossTheBarline", kVoiceStaff,
         {{kQuarter, {s(22)}}, {kQuarter, {s(21)}}, {kQuarter, {s(22)}}, {kQuarter, {s(20, kStaffTieHead), s(24)}},
          kBar, {kQuarter, {s(20, kStaffTieTail), s(26)}}, {kQuarter, {s(21)}}, {kQuarter, {s(22)}}, {kQuarter, {s(23)}}},
         Expect({{72, 0, 1}, {74, 1, 1}, {72, 2, 1}, {76, 3, 2}, {69, 3, 1}, {65, 4, 1}, {74, 5, 1}, {72, 6, 1},
                 {71, 7, 1}})},
        {"StaffSingleTie", kVoiceStaff,
         then({{kQuarter, {s(20, kStaffTieHead)}}, {kQuarter, {s(20, kStaffTieTail)}}, {kQuarter, {s(21)}},
               {kQuarter, {s(22)}}}, staffB4s),
         with({{76, 0, 2}, {74, 2, 1}, {72, 3, 1}})},
        {"StaffWholeChordTied", kVoiceStaff,
         then({{kQuarter, {s(20, kStaffTieHead), s(24, kStaffTieHead)}},
               {kQuarter, {s(20, kStaffTieTail), s(24, kStaffTieTail)}}, {kQuarter, {s(21)}}, {kQuarter, {s(22)}}},
              staffB4s),
         with({{76, 0, 2}, {69, 0, 2}, {74, 2, 1}, {72, 3, 1}})},
        {"StaffTupletBracketOnTheLowerTones", kVoiceStaff,
         then({{kEighth, {s(20), s(24, kStaffTupletHead)}}, {kEighth, {s(21), s(25)}},
               {kEighth, {s(22), s(26, kStaffTupletTail)}}, {kQuarter, {s(21)}}, {kQuarter, {s(22)}},
               {kQuarter, {s(23)}}}, staffB4s),
         with({{76, 0, k3}, {69, 0, k3}, {74, k3, k3}, {67, k3, k3}, {72, 2 * k3, k3}, {65, 2 * k3, k3},
               {74, 1, 1}, {72, 2, 1}, {71, 3, 1}})},
        {"StaffTupletBracketClosedOnTheUpperTone", kVoiceStaff,
         then({{kEighth, {s(20, kStaffTupletHead), s(24)}}, {kEighth, {s(21), s(25)}},
               {kEighth, {s(22, kStaffTupletTail), s(26)}}, {kQuarter, {s(21)}}, {kQuarter, {s(22)}},
               {kQuarter, {s(23)}}}, staffB4s),
         with({{76, 0, k3}, {69, 0, k3}, {74, k3, k3}, {67, k3, k3}, {72, 2 * k3, k3}, {65, 2 * k3, k3},
               {74, 1, 1}, {72, 2, 1}, {71, 3, 1}})},
        {"StaffTupletOnLowerTonesThenAnUpperToneTied", kVoiceStaff,
         then({{kEighth, {s(20), s(24, kStaffTupletHead)}}, {kEighth, {s(21), s(25)}},
               {kEighth, {s(22), s(26, kStaffTupletTail)}}, {kQuarter, {s(20, kStaffTieHead), s(24)}},
               {kQuarter, {s(20, kStaffTieTail), s(26)}}, {kQuarter, {s(21)}}}, staffB4s),
         with({{76, 0, k3}, {69, 0, k3}, {74, k3, k3}, {67, k3, k3}, {72, 2 * k3, k3}, {65, 2 * k3, k3},
               {76, 1, 2}, {69, 1, 1}, {65, 2, 1}, {74, 3, 1}})},
        {"NumberedMainNoteTiedToAnotherChord", kVoiceJianpu,
         then({{kQuarter, {n(4, kSlotMiddle, kJianpuTieHead), n(32, 17)}},
               {kQuarter, {n(4, kSlotMiddle, kJianpuTieTail), n(16, 17)}}, {kQuarter, {n(2)}}, {kQuarter, {n(1)}}},
              jianpuTis),
         with({{64, 0, 2}, {69, 0, 1}, {67, 1, 1}, {62, 2, 1}, {60, 3, 1}})},
        {"NumberedOtherToneTiedToAnotherChord", kVoiceJianpu,
         then({{kQuarter, {n(4), n(32, 17, kJianpuTieHead)}}, {kQuarter, {n(2), n(32, 17, kJianpuTieTail)}},
               {kQuarter, {n(1)}}, {kQuarter, {n(2)}}}, jianpuTis),
         with({{64, 0, 1}, {69, 0, 2}, {62, 1, 1}, {60, 2, 1}, {62, 3, 1}})},
        {"NumberedMainNoteTiedAlone", kVoiceJianpu,
         then({{kQuarter, {n(4, kSlotMiddle, kJianpuTieHead), n(32, 17)}},
               {kQuarter, {n(4, kSlotMiddle, kJianpuTieTail)}}, {kQuarter, {n(2)}}, {kQuarter, {n(1)}}}, jianpuTis),
         with({{64, 0, 2}, {69, 0, 1}, {62, 2, 1}, {60, 3, 1}})},
        {"NumberedToneTiedAcrossTheBarline", kVoiceJianpu,
         {{kQuarter, {n(1)}}, {kQuarter, {n(2)}}, {kQuarter, {n(1)}},
          {kQuarter, {n(4, kSlotMiddle, kJianpuTieHead), n(32, 17)}}, kBar,
          {kQuarter, {n(4, kSlotMiddle, kJianpuTieTail), n(16, 17)}}, {kQuarter, {n(2)}}, {kQuarter, {n(1)}},
          {kQuarter, {n(64)}}},
         Expect({{60, 0, 1}, {62, 1, 1}, {60, 2, 1}, {64, 3, 2}, {69, 3, 1}, {67, 4, 1}, {62, 5, 1}, {60, 6, 1},
                 {71, 7, 1}})},
        {"NumberedSingleTie", kVoiceJianpu,
         then({{kQuarter, {n(4, kSlotMiddle, kJianpuTieHead)}}, {kQuarter, {n(4, kSlotMiddle, kJianpuTieTail)}},
               {kQuarter, {n(2)}}, {kQuarter, {n(1)}}}, jianpuTis),
         with({{64, 0, 2}, {62, 2, 1}, {60, 3, 1}})},
        {"NumberedWholeChordTied", kVoiceJianpu,
         then({{kQuarter, {n(4, kSlotMiddle, kJianpuTieHead), n(32, 17, kJianpuTieHead)}},
               {kQuarter, {n(4, kSlotMiddle, kJianpuTieTail), n(32, 17, kJianpuTieTail)}}, {kQuarter, {n(2)}},
               {kQuarter, {n(1)}}}, jianpuTis),
         with({{64, 0, 2}, {69, 0, 2}, {62, 2, 1}, {60, 3, 1}})},
        {"NumberedTupletBracketOnTheOtherTones", kVoiceJianpu,
         then({{kEighth, {n(4), n(32, 17, kJianpuTupletHead)}}, {kEighth, {n(2), n(16, 17)}},
               {kEighth, {n(1), n(8, 17, kJianpuTupletTail)}}, {kQuarter, {n(2)}}, {kQuarter, {n(1)}},
               {kQuarter, {n(64)}}}, jianpuTis),
         with({{64, 0, k3}, {69, 0, k3}, {62, k3, k3}, {67, k3, k3}, {60, 2 * k3, k3}, {65, 2 * k3, k3},
               {62, 1, 1}, {60, 2, 1}, {71, 3, 1}})},
        {"NumberedTupletOnOtherTonesThenTheMainNoteTied", kVoiceJianpu,
         then({{kEighth, {n(4), n(32, 17, kJianpuTupletHead)}}, {kEighth, {n(2), n(16, 17)}},
               {kEighth, {n(1), n(8, 17, kJianpuTupletTail)}}, {kQuarter, {n(4, kSlotMiddle, kJianpuTieHead), n(32, 17)}},
               {kQuarter, {n(4, kSlotMiddle, kJianpuTieTail), n(16, 17)}}, {kQuarter, {n(2)}}}, jianpuTis),
         with({{64, 0, k3}, {69, 0, k3}, {62, k3, k3}, {67, k3, k3}, {60, 2 * k3, k3}, {65, 2 * k3, k3},
               {64, 1, 2}, {69, 1, 1}, {67, 2, 1}, {62, 3, 1}})},
    };
}

TEST_F(ChordTimingTest, EveryToneOfATiedOrBracketedChordSoundsAsWrittenBesideASecondVoice) {
    const Sounds middleCs = Expect({{60, 0, 1}, {60, 1, 1}, {60, 2, 1}, {60, 3, 1},
                                    {60, 4, 1}, {60, 5, 1}, {60, 6, 1}, {60, 7, 1}});
    for (const TimingCase& c : TimingCases()) {
        SCOPED_TRACE(c.name);
        const bool staff = c.notation == kVoiceStaff;
        const Tone c4{staff ? 29 : 1, kSlotMiddle, u""};
        const Voice second{{kQuarter, {c4}}, {kQuarter, {c4}}, {kQuarter, {c4}}, {kQuarter, {c4}}, kBar,
                           {kQuarter, {c4}}, {kQuarter, {c4}}, {kQuarter, {c4}}, {kQuarter, {c4}}};
        Build(c.notation, {c.voice, second});
        const std::vector<Sounds> played = Played();
        ASSERT_EQ(played.size(), 2u);
        EXPECT_EQ(played[0], c.expected) << "playback, voice 1";
        EXPECT_EQ(played[1], middleCs) << "playback, voice 2";
        const std::vector<Sounds> exported = Exported();
        ASSERT_EQ(exported.size(), 2u);
        EXPECT_EQ(exported[0], c.expected) << "export, voice 1";
        EXPECT_EQ(exported[1], middleCs) << "export, voice 2";
    }
}


// A mark clicked above or below a note (a single note or a chord) is appended after it in its
// cell; a save stores the cell's items by slot, so a mark above comes before its note after the
// file is opened again, a mark below still after it.
TEST_F(ChordTimingTest, AMarkActsOnTheNoteOfItsOwnCellBeforeAndAfterASave) {
    struct MarkCase {
        const char* name;
        int code;
    };
    const MarkCase marks[] = {{"staccato", kCodeStaccato}, {"accent", kCodeAccent}, {"tenuto", kCodeTenuto}};
    for (const int notation : {kVoiceStaff, kVoiceJianpu}) {
        const bool staff = notation == kVoiceStaff;
        for (const bool chord : {false, true}) {
            // Four quarters; the first a chord or a single note.
            const auto tone = [staff](int staffSlot, int degree, int slot = kSlotMiddle) {
                return staff ? Tone{staffSlot, 0, u""} : Tone{degree, slot, u""};
            };
            Column first{kQuarter, {tone(23, 1)}};
            if (chord) first.tones.push_back(tone(25, 4, 17));
            const Voice voice{first, {kQuarter, {tone(22, 2)}}, {kQuarter, {tone(21, 4)}}, {kQuarter, {tone(20, 8)}}};
            // Without a mark, with a normal gate of six eighths so that a tenuto shows.
            Build(notation, {voice});
            gNormalGateSlider = 6;
            const Sounds plain = Played()[0], plainExport = Exported()[0];
            for (const MarkCase& m : marks) {
                for (const int markSlot : {staff ? 15 : 20, staff ? 31 : 30}) {  // above, below
                    SCOPED_TRACE(testing::Message() << (staff ? "staff " : "numbered ") << (chord ? "chord " : "note ")
                                                    << m.name << (markSlot < kSlotMiddle ? " above" : " below"));
                    // The marked cell's tones as the mark makes them; the others as they were.
                    const auto marked = [&m](Sounds s, int64_t full, int64_t staccato) {
                        for (Sound& t : s) {
                            if (t.start != 0) continue;
                            if (m.code == kCodeStaccato) t.length = staccato;
                            if (m.code == kCodeTenuto) t.length = full;
                            if (m.code == kCodeAccent) t.velocity = std::min(127, static_cast<int>(std::lround(t.velocity * 1.1)));
                        }
                        return s;
                    };
                    const Sounds expected = marked(plain, kTicks, std::llround(kTicks * 3.0 / 8));
                    const Sounds expectedExport = marked(plainExport, kTicks, std::llround(kTicks * 3.0 / 8));
                    Build(notation, {voice});
                    SetItemAttr(gFirstNoteColumn, 0, markSlot, kAttrCode, m.code);
                    for (const bool reopened : {false, true}) {
                        if (reopened) SaveAndReopen(staff ? "marked.mus" : "marked.mjp");
                        gNormalGateSlider = 6;
                        EXPECT_EQ(Played()[0], expected) << "playback" << (reopened ? " after the save" : "");
                        EXPECT_EQ(Exported()[0], expectedExport) << "export" << (reopened ? " after the save" : "");
                    }
                }
            }
        }
    }
}

// A one-note octave mark over or under a note or a chord acts on the note it is written for
// (the entry writes it two positions over its note, the MIDI import a downward one two under
// it), whatever the order of the cell's items: before a save it comes after the notes, after
// a save by its slot. The next note keeps its octave.
TEST_F(ChordTimingTest, AOneNoteOctaveMarkActsOnTheNoteOfItsOwnCellBeforeAndAfterASave) {
    struct OctaveCase {
        const char* name;
        int notation;
        bool chord;
        int markSlot, code;
        int key, shift;  // the tone the mark acts on, and by how many semitones
    };
    // Staff: B4 (71) at 23, the chord's F4 (65) at 26. Numbered: do (60) at 23, the chord's mi
    // (64) at 17 above it.
    const OctaveCase cases[] = {
        {"staff note, up mark over it", kVoiceStaff, false, 21, kCodeOctaveUpOne, 71, 12},
        {"staff note, down mark under it", kVoiceStaff, false, 25, kCodeOctaveDownOne, 71, -12},
        {"staff note, down mark over it", kVoiceStaff, false, 21, kCodeOctaveDownOne, 71, -12},
        {"staff chord, up mark over the upper tone", kVoiceStaff, true, 21, kCodeOctaveUpOne, 71, 12},
        {"staff chord, up mark over the lower tone", kVoiceStaff, true, 24, kCodeOctaveUpOne, 65, 12},
        {"staff chord, down mark under the lower tone", kVoiceStaff, true, 28, kCodeOctaveDownOne, 65, -12},
        {"staff chord, down mark over the lower tone", kVoiceStaff, true, 24, kCodeOctaveDownOne, 65, -12},
        {"staff chord, down mark under the upper tone", kVoiceStaff, true, 25, kCodeOctaveDownOne, 71, -12},
        {"numbered note, up mark over it", kVoiceJianpu, false, 20, kCodeOctaveUpOne, 60, 12},
        {"numbered note, down mark under it", kVoiceJianpu, false, 30, kCodeOctaveDownOne, 60, -12},
        {"numbered chord, up mark over the upper tone", kVoiceJianpu, true, 15, kCodeOctaveUpOne, 64, 12},
        {"numbered chord, down mark under the main note", kVoiceJianpu, true, 25, kCodeOctaveDownOne, 60, -12},
    };
    for (const OctaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool staff = c.notation == kVoiceStaff;
        const auto tone = [staff](int staffSlot, int degree, int slot = kSlotMiddle) {
            return staff ? Tone{staffSlot, 0, u""} : Tone{degree, slot, u""};
        };
        Column first{kQuarter, {tone(23, 1)}};
        if (c.chord) first.tones.push_back(tone(26, 4, 17));
        const Voice voice{first, {kQuarter, {tone(22, 2)}}, {kQuarter, {tone(21, 4)}}, {kQuarter, {tone(20, 8)}}};
        Build(c.notation, {voice});
        const auto shifted = [&c](Sounds s) {
            for (Sound& t : s)
                if (t.start == 0 && t.key == c.key) t.key += c.shift;
            std::sort(s.begin(), s.end());
            return s;
        };
        const Sounds expected = shifted(Played()[0]), expectedExport = shifted(Exported()[0]);
        ASSERT_NE(expected, Played()[0]) << "the marked tone is in the chord";
        SetItemAttr(gFirstNoteColumn, 0, c.markSlot, kAttrCode, c.code);
        for (const bool reopened : {false, true}) {
            if (reopened) SaveAndReopen(staff ? "octave.mus" : "octave.mjp");
            EXPECT_EQ(Played()[0], expected) << "playback" << (reopened ? " after the save" : "");
            EXPECT_EQ(Exported()[0], expectedExport) << "export" << (reopened ? " after the save" : "");
        }
    }
}

// Keys entered beyond the staff (as the MIDI keyboard enters them, each under an octave mark
// two positions over its note), alone and in chords, then a plain note: each sounds its own key
// before and after a save.
TEST_F(ChordTimingTest, KeysEnteredUnderAOneNoteOctaveMarkSoundTheirKeysBeforeAndAfterASave) {
    Build(kVoiceStaff, {Voice{}});
    ResetSlotItem(gFirstNoteColumn, 0, kSlotBarline);  // the final barline goes after the music
    int below = -1;  // the highest key under the treble staff written under a downward mark
    for (int k = 0; k < 72; ++k) {
        int accidental = 0;
        if (MidiKeyToStaffPosition(0, 0, k, accidental) == kNoStaffPosition &&
            MidiKeyToStaffPosition(0, 0, k + 12, accidental) != kNoStaffPosition)
            below = k;
    }
    ASSERT_GE(below, 0);
    const std::vector<std::vector<int>> columns = {{below}, {96, 83}, {below, below + 14}, {60}};
    EntryCursor cursor{gFirstNoteColumn, 0};
    CarriedAccidentals carried;
    Sounds expected;
    for (size_t i = 0; i < columns.size(); ++i) {
        const EntryCursor column = cursor;
        for (const int key : columns[i]) {
            cursor = column;
            ASSERT_TRUE(WriteStaffTimedNote(cursor, key, {kQuarter, 0}, carried)) << key;
            expected.push_back({key, static_cast<int64_t>(i) * kTicks, kTicks, 100});
        }
    }
    std::sort(expected.begin(), expected.end());
    Bar(cursor.column, 0, kCodeFinalBarline);
    for (const bool reopened : {false, true}) {
        if (reopened) SaveAndReopen("entered.mus");
        EXPECT_EQ(Played()[0], expected) << "playback" << (reopened ? " after the save" : "");
        EXPECT_EQ(Exported()[0], expected) << "export" << (reopened ? " after the save" : "");
    }
}

}  // namespace
}  // namespace notarion::written_timing
