// A playing style that lets notes ring (style 1, and style 2 of a drum voice) rings through every
// jump of a run as the MIDI export writes it: each note sounds from its strike until its release
// (style 0), until its key is struck again, or to the end, in playback as in the export, note for
// note, whichever jump the run takes (a repeat back, the jump over a first ending, "D.S.", "D.C.",
// "FINE") and from whichever row it starts. A pause or a stop still silences every note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "played_run_fixture.h"

namespace notarion::ringing_style {
namespace {

constexpr int kTicksPerBeat = 96;
constexpr double kMsPerBeat = 500;  // tempo 120
constexpr int64_t kRingsOn = -1;     // never released: the end of the run or the file ends it

// A note as it sounds: voice, key, and from its strike to its end, in ticks of 1/96 beat rounded
// to 1/24 beat (the compile keeps whole milliseconds); kRingsOn when nothing released it.
struct Rung {
    int voice, key;
    int64_t start, end;
    bool operator==(const Rung&) const = default;
};
using Rungs = std::vector<Rung>;

int64_t OnGrid(double ticks) { return 4 * static_cast<int64_t>(std::floor(ticks / 4 + 0.5)); }

std::string Text(const Rungs& notes) {
    std::string s;
    for (const Rung& n : notes)
        s += "v" + std::to_string(n.voice) + " key " + std::to_string(n.key) + " " + std::to_string(n.start) +
             (n.end == kRingsOn ? std::string(" rings on") : " to " + std::to_string(n.end)) + "\n";
    return s;
}

// Each voice's notes by start and key, voice 1 first.
Rungs Ordered(Rungs notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const Rung& a, const Rung& b) {
        return std::tie(a.voice, a.start, a.key) < std::tie(b.voice, b.start, b.key);
    });
    return notes;
}

// True when some note of the voice still sounds where its next note is struck: notes ring.
bool AnyOverlap(const Rungs& ordered) {
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        const Rung& a = ordered[i];
        for (size_t j = i + 1; j < ordered.size() && ordered[j].voice == a.voice; ++j)
            if (ordered[j].start > a.start) {
                if (a.end == kRingsOn || a.end > ordered[j].start) return true;
                break;
            }
    }
    return false;
}

// The notes of the MIDI export: a strike ends the sound its key still has, a release ends it,
// and a note nothing ends rings to the end of the file.
Rungs Exported() {
    const std::optional<MidiFileData> data = miditest::ExportedMidiData();
    Rungs out;
    if (!data) return out;
    const double scale = static_cast<double>(kTicksPerBeat) / data->division;
    for (size_t t = 1; t < data->tracks.size(); ++t) {
        std::map<int, size_t> open;  // key -> its sounding note in `out`
        for (const auto& e : data->tracks[t].events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            const int64_t at = OnGrid(static_cast<double>(e.tick) * scale);
            if (const auto it = open.find(e.音高); it != open.end()) {
                out[it->second].end = at;
                open.erase(it);
            }
            if (e.类别 != 1) continue;
            open[e.音高] = out.size();
            out.push_back({static_cast<int>(t), e.音高, at, kRingsOn});
        }
    }
    return Ordered(out);
}

class RingingStyleTest : public miditest::PlayedRunTest {
protected:
    void SetUp() override {
        miditest::PlayedRunTest::SetUp();
        // A note of style 0 sounds three quarters of its value: its release comes before the
        // next strike, not with it.
        gNormalGateSlider = 6;
    }

    // The run's notes from the recorded messages. A release in the run's last cycle of a note its
    // style let ring is the end's silence, not a release: that note rings on, as in the export.
    Rungs Played() const {
        const int voices = gVoiceCount;
        // Whether each strike of each voice lets its note ring, in the order of the strikes.
        std::vector<std::vector<bool>> rings(static_cast<size_t>(voices) + 1);
        for (int v = 1; v <= voices; ++v) {
            const VoiceQueue& q = gVoiceQueues[static_cast<size_t>(v)];
            for (int32_t k = 0; k < q.nextEvent && k < static_cast<int32_t>(q.events.size()); ++k)
                for (int32_t on : q.events[static_cast<size_t>(k)].noteOns)
                    if ((on >> 16) > 0) rings[static_cast<size_t>(v)].push_back(q.events[static_cast<size_t>(k)].holdsNotes);
        }
        std::vector<size_t> struck(static_cast<size_t>(voices) + 1, 0);
        struct Open {
            size_t note;
            bool rings;
        };
        std::map<std::pair<int, int>, Open> open;  // (voice, key) -> its sounding note
        Rungs out;
        const auto& messages = midi.backend->messages;
        for (size_t i = 0; i < messages.size(); ++i) {
            const auto& m = messages[i];
            if (m.bytes.size() != 3) continue;
            const int status = m.bytes[0] & 0xF0, channel = m.bytes[0] & 0x0F;
            if (status != 0x80 && status != 0x90) continue;
            int voice = 0;
            for (int v = 1; v <= voices && voice == 0; ++v)
                if ((gVoiceChannel[v] & 0x0F) == channel) voice = v;
            if (voice == 0) continue;
            const int key = m.bytes[1];
            const int64_t at = OnGrid((m.time - runStart) * kTicksPerBeat / kMsPerBeat);
            if (const auto it = open.find({voice, key}); it != open.end()) {
                const bool silence = i >= lastCycleFrom && it->second.rings && gPlaybackEndReason == kEndReasonEnd;
                out[it->second.note].end = silence ? kRingsOn : at;
                open.erase(it);
            }
            if (status != 0x90 || m.bytes[2] == 0) continue;
            const std::vector<bool>& of = rings[static_cast<size_t>(voice)];
            size_t& n = struck[static_cast<size_t>(voice)];
            open[{voice, key}] = {out.size(), n < of.size() && of[n]};
            ++n;
            out.push_back({voice, key, at, kRingsOn});
        }
        return Ordered(out);
    }

    // The last notes of each voice of the export, as many as the run from a later row played,
    // moved to the run's time (its first note where the export has it).
    static Rungs FromTheRunsStart(const Rungs& exported, const Rungs& played) {
        Rungs out;
        int64_t shift = 0;
        bool shiftFound = false;
        for (int v = 1; v <= gVoiceCount; ++v) {
            Rungs of, in;
            for (const Rung& n : exported)
                if (n.voice == v) of.push_back(n);
            for (const Rung& n : played)
                if (n.voice == v) in.push_back(n);
            const size_t count = std::min(in.size(), of.size());
            of.erase(of.begin(), of.end() - static_cast<std::ptrdiff_t>(count));
            if (!shiftFound && !of.empty()) {
                shift = of.front().start - in.front().start;
                shiftFound = true;
            }
            out.insert(out.end(), of.begin(), of.end());
        }
        for (Rung& n : out) {
            n.start -= shift;
            if (n.end != kRingsOn) n.end -= shift;
        }
        return out;
    }

    // The playing style `style` for `voice` from measure index `measure` on (0: the opening), set
    // in the voice settings: "作用到小節", the style panel clicked until it shows the style, "生效".
    static void SetStyle(int measure, int voice, int style) {
        VoiceSettingsDialog& d = OpenDlgModel();
        d.Load(0);
        d.MeasureChanged(measure);
        ASSERT_EQ(d.measure, measure);
        for (int i = 0; i < 3 && gVoiceDrumKind[voice - 1] != style; ++i) d.CycleStyle(voice - 1);
        ASSERT_EQ(gVoiceDrumKind[voice - 1], style) << "voice " << voice;
        d.Apply();
        d.Close();
        ASSERT_EQ(MeasureStateAt(measure).voiceDrumKind[static_cast<size_t>(voice - 1)], style);
    }
};

// The jump shapes: a tune of quarters whose keys come back at different distances, so that a
// note left ringing before a jump is not struck again right after it; barline n (1-based) becomes
// a jump mark where the tune's own signs do not give it.
struct Shape {
    const char* name;
    std::string tune;
    std::vector<std::pair<int, int32_t>> marks;
};

const Shape kShapes[] = {
    {"a repeat", "X:1\nM:4/4\nL:1/4\nK:G\nDEFG|:ABcd|edcB:|AGFE|D2z2|]\n", {}},
    {"endings", "X:1\nM:4/4\nL:1/4\nK:G\nDEFG|:ABcd|1 edcB:|2 efga|g2z2|]\n", {}},
    {"two parts with endings",
     "X:1\nM:4/4\nL:1/4\nK:G\n|:DEFG|1 ABcB:|2 AGFE||:dcBA|1 GABc:|2 BAGF|]\n", {}},
    {"D.S. al FINE", "X:1\nM:4/4\nL:1/4\nK:G\nDEFG|ABcd|edcB|AGFE|GABc|]\n",
     {{1, kCodeSegno}, {3, kCodeFine}, {4, kCodeDalSegno}}},
    {"D.C. al FINE", "X:1\nM:4/4\nL:1/4\nK:G\nDEFG|ABcd|edcB|AGFE|GABc|]\n",
     {{2, kCodeFine}, {4, kCodeDaCapo}}},
    {"D.S. after a repeat", "X:1\nM:4/4\nL:1/4\nK:G\nDEFG|:ABcd|edcB:|AGFE|GABc|]\n",
     {{1, kCodeSegno}, {4, kCodeDalSegno}}},
    {"rests in a repeat", "X:1\nM:4/4\nL:1/4\nK:G\nDzFz|:AzcB|zdzA:|GzEz|D2z2|]\n", {}},
    {"chords and ties in a repeat", "X:1\nM:4/4\nL:1/4\nK:C\n[CE]GA-A|:[DF]c[EG]B-|B[CE]A2:|[CEG]4|]\n", {}},
    {"rests beside a low ti", "X:1\nM:4/4\nL:1/4\nK:C\nB,CzD|:B,zEz|CzB,z:|DzB,z|C2z2|]\n", {}},
};

// Where the styles change: (measure index, voice, style) set in this order.
struct Styles {
    const char* name;
    int voices;
    bool drumSecondVoice;  // voice 2 a numbered drum voice (it takes style 2)
    std::vector<std::tuple<int, int, int>> changes;
    bool rings;  // some note rings past the voice's next strike
};

const Styles kStyles[] = {
    {"style 0", 1, false, {}, false},
    {"style 1 from the opening", 1, false, {{0, 1, 1}}, true},
    {"style 1 from measure 3", 1, false, {{2, 1, 1}}, true},
    {"style 1 in measures 2 and 3 only", 1, false, {{1, 1, 1}, {3, 1, 0}}, true},
    {"two voices, style 0", 2, false, {}, false},
    {"two voices, voice 1 in style 1 from measure 2", 2, false, {{1, 1, 1}}, true},
    {"two voices, a drum voice in style 2 from the opening", 2, true, {{0, 2, 2}}, true},
    {"two voices, style 1 and a drum voice in style 2 from measure 3", 2, true, {{2, 1, 1}, {2, 2, 2}}, true},
    {"two voices, a drum voice in style 2 from measure 2 and back to 0 in 4", 2, true, {{1, 2, 2}, {3, 2, 0}}, true},
};

// Every jump shape with notes released (style 0) and left ringing (style 1, a drum voice's style
// 2), from the opening or from a later measure, in one voice and two: a run from every row
// releases each note where the export releases it, note for note.
TEST_F(RingingStyleTest, ARunReleasesEveryNoteWhereTheExportDoes) {
    for (const Shape& shape : kShapes) {
        for (const Styles& styles : kStyles) {
            SCOPED_TRACE(std::string(shape.name) + ", " + styles.name);
            Import(shape.tune, styles.voices);
            if (styles.drumSecondVoice) SetVoiceType(kVoiceJianpuDrum, 1);
            for (const auto& [n, code] : shape.marks) MarkBarline(n, code);
            for (const auto& [measure, voice, style] : styles.changes) SetStyle(measure, voice, style);
            RenumberMeasures();
            const Rungs exported = Exported();
            ASSERT_FALSE(exported.empty());
            EXPECT_EQ(AnyOverlap(exported), styles.rings) << Text(exported);
            for (int row : StartRows()) {
                SCOPED_TRACE("start row " + std::to_string(row));
                PlayRun(row);
                ASSERT_EQ(gPlaybackEndReason.load(), kEndReasonEnd);
                const Rungs played = Played();
                ASSERT_FALSE(played.empty());
                EXPECT_EQ(Text(played), Text(FromTheRunsStart(exported, played)));
                if (row == 1) {
                    EXPECT_EQ(played.size(), exported.size()) << "row 1 plays everything";
                }
            }
        }
    }
}

// A pause at any note of a run whose notes ring, and a stop: every struck note is released at
// once, ringing or not, and the output is silenced.
TEST_F(RingingStyleTest, APauseOrAStopSilencesEveryNote) {
    Import(kShapes[1].tune, 2);
    SetVoiceType(kVoiceJianpuDrum, 1);
    SetStyle(1, 1, 1);
    SetStyle(0, 2, 2);
    RenumberMeasures();
    PlayRun();
    const int strikes = StruckByVoiceOne();
    ASSERT_GT(strikes, 20);
    int rangAtAPause = 0;
    for (int after = 1; after < strikes; ++after) {
        SCOPED_TRACE("paused after " + std::to_string(after) + " notes of voice 1");
        StartRun();
        RunEngine(after);
        ASSERT_EQ(gPlaybackEndReason.load(), kEndReasonStopped);
        // The notes still sounding when the pause's cycle began.
        std::map<std::pair<int, int>, int> sounding;  // (channel, key) of a strike not released
        const auto& messages = midi.backend->messages;
        for (size_t i = 0; i < lastCycleFrom; ++i) {
            const auto& m = messages[i];
            if (m.bytes.size() != 3) continue;
            const int status = m.bytes[0] & 0xF0;
            const std::pair<int, int> key{m.bytes[0] & 0x0F, m.bytes[1]};
            if (status == 0x90 && m.bytes[2] > 0) {
                sounding[key] = 1;
            } else if (status == 0x80 || status == 0x90) {
                sounding.erase(key);
            }
        }
        if (sounding.size() > 1) ++rangAtAPause;
        for (size_t i = lastCycleFrom; i < messages.size(); ++i) {
            const auto& m = messages[i];
            if (m.bytes.size() == 3 && ((m.bytes[0] & 0xF0) == 0x80 || ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == 0)))
                sounding.erase({m.bytes[0] & 0x0F, m.bytes[1]});
        }
        EXPECT_TRUE(sounding.empty()) << sounding.size() << " notes left sounding";
        EXPECT_TRUE(std::any_of(messages.begin() + static_cast<std::ptrdiff_t>(lastCycleFrom), messages.end(),
                                [](const auto& m) { return m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0xB0 && m.bytes[1] == 123; }))
            << "all notes off";
    }
    EXPECT_GT(rangAtAPause, 0) << "notes rang together when the run was paused";
}

// A run ends when its voices' last notes are over: for a voice whose last measure is in style 1,
// after the last note's whole value; otherwise after its sounding part. The style is that of the
// measure the run ends in, whatever the style where it starts or goes on after a pause.
TEST_F(RingingStyleTest, ARunEndsAsTheStyleOfItsLastMeasureSays) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> changes;  // (measure index, style) of voice 1
        bool endsOnLength;
    };
    const Case cases[] = {
        {"style 1 in the last measure only", {{7, 1}}, true},
        {"style 1 from the opening, 0 in the last measure", {{0, 1}, {7, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(Quarters(8));
        for (const auto& [measure, style] : c.changes) SetStyle(measure, 1, style);
        RenumberMeasures();
        const std::vector<int> rows = StartRows();
        ASSERT_GE(rows.size(), 2u);
        for (const char* how : {"from row 1", "from the last row", "paused in measure 2 and continued"}) {
            SCOPED_TRACE(how);
            const std::string h = how;
            if (h == "paused in measure 2 and continued") {
                StartRun();
                RunEngine(6);
                ASSERT_EQ(gPlayState.load(), kPlayStateLeft) << "paused";
                CompilePerformanceOrder(0);
                CurrentMidiOut().Panic();
                PrepareContinue();
                RunEngine();
            } else {
                PlayRun(h == "from row 1" ? 1 : rows.back());
            }
            ASSERT_EQ(gPlaybackEndReason.load(), kEndReasonEnd);
            const std::vector<PlayEvent>& events = gVoiceQueues[1].events;
            ASSERT_FALSE(events.empty());
            const PlayEvent& last = events.back();
            ASSERT_LT(last.gate + 20, last.length) << "the sounding part is shorter than the note";
            uint32_t lastStrike = 0;
            for (const auto& m : midi.backend->messages)
                if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) lastStrike = m.time;
            const uint32_t end = midi.backend->messages.back().time;
            EXPECT_NEAR(end - lastStrike, c.endsOnLength ? last.length : last.gate, 2);
        }
    }
}

}  // namespace
}  // namespace notarion::ringing_style
