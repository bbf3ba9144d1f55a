// Feeds bytes to the ABC import in the shared test world (message boxes answer OK, a private
// data folder), in one of two ways.
//
// An input whose first byte is below 0x80 is any text: the first bytes build the score the tune
// goes into (fuzz_scores.h: one to four voices, numbered or staff, notes before a final barline
// on every voice's line of the last system, perhaps a key change), then place the cursor and
// say whether an edit was taken back before the import, so that redo offers it; the rest is the
// ABC text. What a user would see must hold:
//   - a refused import leaves the score, undo and redo as they were (redo still gives back the
//     edit taken back before, and nothing of the tune);
//   - an import leaves no final barline before its last note and keeps the score's end: a final
//     barline still stands on every voice's line of one system, in one column, or the tune's
//     closing repeat end stands there in its place as the last barline; it takes redo
//     away, and one undo gives back the saved score of before, one redo the saved score of after.
//
// Any other input (its bytes carried on by bytes drawn from them, so that a short input writes
// a whole tune) chooses a tune written here (abc_tune_builder.h: meters, unit lengths, notes and
// rests of many lengths, accidentals, ties, chords, tuplets, repeats, first and second endings,
// meter changes in the body, bars longer than their meter where no other voice holds music, a
// closing bar line) into a score a user has: a new score, a score after
// a few measures of clicked music, voice 2 of a two-voice score whose voice 1 holds music, or
// voice 2 after music in both voices. The import must take the tune, and the score must play
// it: every voice's notes, in the order the play button compiles and walks them, are the
// notes the score played before the cursor, then the tune's own notes with its repeats and
// endings unfolded, each with its key, start and length; the other voice plays as before (and,
// with kEmptyMeasuresBesideRepeats, a note clicked into its measure after the tune when the
// tune, repeats unfolded, has ended). The program's MIDI export of the score strikes every
// voice's notes where playback strikes them, with the same keys, and releases them where
// playback releases them. One undo gives back the score of before, one redo the score of after.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "abc_tune_builder.h"
#include "app/midi_file_services.h"
#include "base/codec.h"
#include "files/score_file.h"
#include "files/abc_reader.h"
#include "fuzz_scores.h"
#include "input/button_dispatch.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "model/barline_commands.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/undo.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "texts/global_texts.h"

namespace {

using namespace notarion;

testworld::Hooks& World() {
    static testworld::Hooks* hooks = [] {
        auto* h = new testworld::Hooks;
        testworld::ResetWorld();
        InstallMidiFileServices();
        return h;
    }();
    return *hooks;
}

// Reading order of the cells: system by system, then column by column.
using Place = std::pair<int, int>;
Place PlaceOf(int column, int line) { return {FirstLineOfSystem(line), column}; }

bool HoldsNumberedNote(const std::vector<ScoreItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const ScoreItem& item) { return item.code == kCodeJianpuNote; });
}

// The place of the last note the import wrote on the lines of `voice`: the last cell that holds
// a numbered note and differs from before; {-1, -1} when none does.
Place LastImportedNote(const testworld::Snapshot& before, const testworld::Snapshot& after, int voice, int voices) {
    Place last{-1, -1};
    for (const auto& [at, items] : after) {
        const auto [column, line] = at;
        if (line % voices != voice || !HoldsNumberedNote(items)) continue;
        const auto was = before.find(at);
        if (was != before.end() && was->second == items) continue;
        last = std::max(last, PlaceOf(column, line));
    }
    return last;
}

void RequireNoFinalBarlineBefore(Place note) {
    for (int line = 0; line <= ScoreLastLine(); ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column)
            if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline)
                fuzz::Require(!(PlaceOf(column, line) < note), "a final barline stands before the last imported note");
}

bool IsRepeatEnd(int code) { return code == kCodeRepeatEnd || code == kCodeRepeatEndStart; }

// The score ends where it ended or past the tune: a final barline on every voice's line of one
// system, in one column (the built score has one on every line of its last system); or, where
// the final barline would go, the tune's closing repeat end, which stays the score's last
// barline: the first repeat end after the last imported note, on every voice's line of its
// system, with no barline of any kind after it (the built score has none after its final
// barline, which the tune passed).
void RequireScoreEndStands(Place note) {
    for (int system = 0; system <= ScoreLastLine(); system += gVoiceCount)
        for (int column = gFirstColumn; column < gEndColumn; ++column) {
            if (ItemCodeAtSlot(column, system, kSlotBarline) != kCodeFinalBarline) continue;
            for (int line = system + 1; line < system + gVoiceCount; ++line)
                fuzz::Require(ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline,
                              "the final barline stands on every voice's line of its system");
            return;
        }
    Place closing{-1, -1};
    for (int line = 0; line <= ScoreLastLine(); ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column) {
            const Place at = PlaceOf(column, line);
            if (at < note || !IsRepeatEnd(ItemCodeAtSlot(column, line, kSlotBarline))) continue;
            if (closing.first < 0 || at < closing) closing = at;
        }
    fuzz::Require(closing.first >= 0, "a final barline, or the tune's closing repeat end, stands after the import");
    for (int line = closing.first; line < closing.first + gVoiceCount; ++line)
        fuzz::Require(IsRepeatEnd(ItemCodeAtSlot(closing.second, line, kSlotBarline)),
                      "the closing repeat end stands on every voice's line of its system");
    for (int line = 0; line <= ScoreLastLine(); ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column)
            fuzz::Require(!(closing < PlaceOf(column, line)) || ItemCodeAtSlot(column, line, kSlotBarline) == 0,
                          "no barline stands after the closing repeat end that ends the score");
}

// The program's undo and redo commands, which lay the score out again when a step changed its
// systems.
void Undo() { PressButton(69); }
void Redo() { PressButton(70); }

// --- Generated tunes ---------------------------------------------------------------------------

using fuzz::TuneNote;

// The notes the playback queue of `voice` (from 0) strikes, with the score compiled and walked
// as the play button does: keys, starts and lengths in units of the tune's grid at the score's tempo. A
// tone lasts until the next event that starts later (a note, a rest or a barline's silence), the
// last one for its own length, and a tone a tie holds past its column for its own length (to the
// end of the last note it holds); with `releases`, each tone from its strike to its own release
// (the part of it that sounds), in whole units.
std::vector<TuneNote> PlayedNotes(int voice, bool releases = false) {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    fuzz::Require(BuildPlaybackQueues() == WalkResult::Complete, "the score's playback walk ends");
    const double msPerUnit = 60000.0 / gSettingsFloats[kSettingTempo] / fuzz::kQuarter;
    const auto& events = gVoiceQueues[static_cast<size_t>(voice + 1)].events;
    std::vector<double> starts;
    double at = 0;
    for (const PlayEvent& e : events) {
        starts.push_back(at);
        at += e.length;
    }
    const auto units = [msPerUnit](double ms) {
        const double u = ms / msPerUnit;
        if (std::fabs(u - std::round(u)) >= 0.01) std::fprintf(stderr, "played at %.4f units\n", u);
        fuzz::Require(std::fabs(u - std::round(u)) < 0.01, "every note plays on the tune's grid");
        return static_cast<int>(std::lround(u));
    };
    // A rest is a strike at velocity 0.
    const auto sounds = [](int32_t on) { return ((on >> 16) & 0x7F) != 0; };
    std::vector<TuneNote> notes;
    for (size_t i = 0; i < events.size(); ++i) {
        if (std::none_of(events[i].noteOns.begin(), events[i].noteOns.end(), sounds)) continue;
        double end = starts[i] + events[i].length;
        for (size_t j = i + 1; j < events.size(); ++j)
            if (starts[j] > starts[i] + 0.5) {
                end = starts[j];
                break;
            }
        const PlayEvent& e = events[i];
        for (size_t k = 0; k < e.noteOns.size(); ++k) {
            if (!sounds(e.noteOns[k])) continue;
            // A tone a tie holds past its column lasts its own length, and is released at its
            // own gate.
            const bool heldOver = k < e.noteLengths.size() && e.noteLengths[k] > e.length + 1.0;
            const double gate = k < e.noteGates.size() ? e.noteGates[k] : e.gate;
            const int length = releases   ? static_cast<int>(std::lround(gate / msPerUnit))
                               : heldOver ? units(starts[i] + e.noteLengths[k]) - units(starts[i])
                                          : units(end) - units(starts[i]);
            notes.push_back({(e.noteOns[k] >> 8) & 0x7F, units(starts[i]), length});
        }
    }
    return notes;
}

std::string ShowNote(const std::vector<TuneNote>& notes, size_t i) {
    if (i >= notes.size()) return "none";
    const TuneNote& n = notes[i];
    return "key " + std::to_string(n.key) + " at " + std::to_string(n.start) + "/" + std::to_string(fuzz::kQuarter) + " beat for " +
           std::to_string(n.length) + "/" + std::to_string(fuzz::kQuarter);
}

// Stops the run when a voice does not play the notes expected, showing the tune and the first
// note that differs (all of them with NOTARION_FUZZ_DUMP set).
void RequireSameNotes(std::vector<TuneNote> got, std::vector<TuneNote> expected, const std::string& tune,
                      const char* what) {
    // A chord's tones start together, in any order.
    const auto order = [](std::vector<TuneNote>& notes) {
        std::stable_sort(notes.begin(), notes.end(), [](const TuneNote& a, const TuneNote& b) {
            return std::tie(a.start, a.key, a.length) < std::tie(b.start, b.key, b.length);
        });
    };
    order(got);
    order(expected);
    if (got == expected) return;
    size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    std::fprintf(stderr, "%s\n%zu notes played, %zu expected; note %zu:\n  got      %s\n  expected %s\n", tune.c_str(),
                 got.size(), expected.size(), at, ShowNote(got, at).c_str(), ShowNote(expected, at).c_str());
    if (std::getenv("NOTARION_FUZZ_DUMP"))
        for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
            std::fprintf(stderr, "  %zu: %s | %s\n", i, ShowNote(got, i).c_str(), ShowNote(expected, i).c_str());
    fuzz::Require(false, what);
}

// The notes of every voice in the program's MIDI export of the score: key, start and length
// (from its strike to its release) in units of the tune's grid, from the file's start; one list
// a voice (the export writes a track a voice after its conductor track).
std::vector<std::vector<TuneNote>> ExportedNotes(int voices) {
    const std::optional<std::string> bytes = BuildMidiFileBytes();
    fuzz::Require(bytes.has_value(), "the score exports as a MIDI file");
    const MidiReadResult read = ParseMidiBytes(*bytes);
    fuzz::Require(read.data.has_value() && read.data->tracks.size() == static_cast<size_t>(voices) + 1,
                  "the MIDI export reads again, with a track for each voice");
    const auto units = [](int64_t tick) {
        fuzz::Require(tick * fuzz::kQuarter % kMidiExportDivision == 0, "every exported note lies on the tune's grid");
        return static_cast<int>(tick * fuzz::kQuarter / kMidiExportDivision);
    };
    std::vector<std::vector<TuneNote>> notes(static_cast<size_t>(voices));
    for (int v = 0; v < voices; ++v) {
        std::map<int, int64_t> on;
        for (const auto& e : read.data->tracks[static_cast<size_t>(v) + 1].events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            if (e.指令 == 9 && e.类别 == 1) {
                on[e.音高] = e.tick;
            } else if (const auto struck = on.find(e.音高); struck != on.end()) {
                notes[static_cast<size_t>(v)].push_back({e.音高, units(struck->second), units(e.tick) - units(struck->second)});
                on.erase(struck);
            }
        }
        fuzz::Require(on.empty(), "every exported note is released");
    }
    return notes;
}

// Stops the run when the MIDI export of a voice does not play the notes its playback plays, at
// the same starts and released at the same times, showing the first note that differs.
void RequireExportPlaysAsPlayback(int voices, const std::string& tune, const char* what) {
    const auto exported = ExportedNotes(voices);
    for (int v = 0; v < voices; ++v) RequireSameNotes(exported[static_cast<size_t>(v)], PlayedNotes(v, true), tune, what);
}

// The scores a tune goes into.
enum class Setting {
    NewScore,               // a new one-voice score: the tune at the first measure
    AfterMusic,             // a one-voice score with clicked measures: the tune after them
    SecondVoice,            // voice 1 holds clicked measures: the tune at voice 2's start
    SecondVoiceAfterMusic,  // both voices hold clicked measures: the tune after voice 2's
};

constexpr int kSystems = 8;
// A score of two voices with a tune in voice 2, saved and opened again.
constexpr bool kReopenTwoVoices = true;
// A tune into voice 2 a few measures in, its measures before empty, while voice 1 holds music.
constexpr bool kVoiceEntersLater = true;
// A tune after music that starts a system (the music fills whole rows).
constexpr bool kTuneStartsSystemAfterMusic = true;
// A tune into voice 2 over voice 1's music of any bars: it is barred by voice 1's measures, its
// notes split and tied, and plays as written (its repeats and endings left out); with the switch
// off, its bars over voice 1's music are of four beats.
constexpr bool kTuneOverOtherVoiceBarred = true;
constexpr int kDigits[] = {1, 2, 3, 4, 5, 6, 7};
// Voice 1 empty in the measures of a tune in voice 2, its repeats among them, with a note of
// voice 1 in the measure after the tune, which must sound after every pass of the repeats.
constexpr bool kEmptyMeasuresBesideRepeats = true;

// A new score as the wizard leaves it: numbered voices, guide barlines on every row, the final
// barline at the end of the last system. Returns the columns where the measures of a row start.
std::vector<int> BuildWizardScore(int voices) {
    ResetDocument();
    const int lastLine = kSystems * voices - 1;
    testworld::ScoreBuilder().Voices(voices).LastLine(lastLine).Build();
    for (int v = 0; v < voices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
    AddBarlinesToEmptyRows();
    PutFinalBarlineOnSystem(lastLine - voices + 1);
    std::vector<int> starts{gFirstNoteColumn};
    for (int column = gFirstNoteColumn; column < gEndColumn - 1; ++column)
        if (ItemCodeAtSlot(column, 0, kSlotBarline) != 0) starts.push_back(column + 1);
    return starts;
}

// Clicks `measures` measures of quarter notes into the lines of the voices in `clicked` (bit v:
// voice v), then lays the score out as an opened one and starts editing afresh.
void ClickMeasures(const std::vector<int>& starts, int voices, int measures, unsigned clicked) {
    const int perRow = static_cast<int>(starts.size());
    for (int m = 0; m < measures; ++m)
        for (int v = 0; v < voices; ++v) {
            if (((clicked >> v) & 1u) == 0) continue;
            const int line = (m / perRow) * voices + v;
            for (int i = 0; i < 4; ++i)
                testworld::Note(starts[static_cast<size_t>(m % perRow)] + i, line, kDigits[(4 * m + i + v) % 7]);
        }
    gScoreTitle = u"Fuzz";
    LayOutAfterWholeScoreRestore();
    testworld::ResetEditing();
    gScoreModified = 0;
}

// The input carried on by bytes drawn from it, so that a short input, as a run from an empty
// corpus starts with, writes a whole tune (the stream gives 0 past its end, which would leave
// every later choice at its first).
std::vector<uint8_t> CarriedOn(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    uint64_t state = 1469598103934665603ull;
    for (uint8_t b : bytes) state = (state ^ b) * 1099511628211ull;
    while (bytes.size() < 4096) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        bytes.push_back(static_cast<uint8_t>(state >> 56));
    }
    return bytes;
}

int GeneratedTune(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = CarriedOn(data, size);
    fuzz::ByteStream in(bytes.data(), bytes.size());
    const uint8_t setup = in.Byte();
    const auto setting = static_cast<Setting>(setup % 4);
    const bool twoVoices = setting == Setting::SecondVoice || setting == Setting::SecondVoiceAfterMusic;
    const bool afterMusic = setting == Setting::AfterMusic || setting == Setting::SecondVoiceAfterMusic;
    const int voice = twoVoices ? 1 : 0;
    const int voices = twoVoices ? 2 : 1;
    const std::vector<int> starts = BuildWizardScore(voices);
    const int perRow = static_cast<int>(starts.size());
    int measures = (setup >> 2) % 7;
    if (setting == Setting::NewScore) measures = 0;
    if (afterMusic) measures = std::max(measures, 1);
    if (afterMusic && !kTuneStartsSystemAfterMusic && measures % perRow == 0) ++measures;
    const unsigned clicked = setting == Setting::SecondVoiceAfterMusic ? 3u : 1u;
    ClickMeasures(starts, voices, measures, clicked);
    // The tune starts after the music, or at voice 2's start (a few measures in, when a voice
    // may enter later).
    int cursorMeasure = afterMusic ? measures : 0;
    if (setting == Setting::SecondVoice && kVoiceEntersLater) cursorMeasure = (setup >> 5) % 3;
    EntryCursor cursor{starts[static_cast<size_t>(cursorMeasure % perRow)], (cursorMeasure / perRow) * voices + voice};

    // Over voice 1's music, bars of its measures' length, unless bars of other lengths are in.
    const bool overMusic = setting == Setting::SecondVoice && measures > cursorMeasure;
    const fuzz::BuiltTune tune = fuzz::BuildTune(in, overMusic && !kTuneOverOtherVoiceBarred, !twoVoices);
    // NOTARION_FUZZ_TUNE names a file to keep the tune in, to look at a failure.
    if (const char* path = std::getenv("NOTARION_FUZZ_TUNE")) std::ofstream(path, std::ios::binary) << tune.text;

    std::vector<std::vector<TuneNote>> before;
    for (int v = 0; v <= voice; ++v) before.push_back(PlayedNotes(v));
    const std::u16string savedBefore = fuzz::SavedScore();

    const bool imported = ImportAbcText(tune.text, cursor);
    // Barred by voice 1's measures, the tune may not fit them (too many notes to a measure once
    // they are split and tied): the import says so and leaves the score as it was.
    const auto& shown = World().boxes.boxes.shown;
    if (!imported && overMusic && !shown.empty() && shown.back().text.rfind(gMsgAbcTuneDoesNotFitVoice, 0) == 0) {
        fuzz::RequireSame(fuzz::SavedScore(), savedBefore, "a tune that does not fit voice 1's measures changes nothing");
        return 0;
    }
    if (!imported) {
        std::fprintf(stderr, "%s\n", tune.text.c_str());
        for (const auto& box : World().boxes.boxes.shown) std::fprintf(stderr, "message: %s\n", ToUtf8(box.text).c_str());
    }
    fuzz::Require(imported, "a tune the import reads is imported");
    const std::u16string savedAfter = fuzz::SavedScore();
    // Undo and redo before playing: a compile leaves the live meter and tempo at the last
    // record it passed, which a save writes.
    Undo();
    fuzz::RequireSame(fuzz::SavedScore(), savedBefore, "one undo gives back the score of before the import");
    Redo();
    fuzz::RequireSame(fuzz::SavedScore(), savedAfter, "one redo gives back the score of after the import");

    // The voice plays its music before the cursor, then the tune from the measure after it.
    const int offset = cursorMeasure * 4 * fuzz::kQuarter;
    std::vector<TuneNote> expected;
    for (const TuneNote& n : before[static_cast<size_t>(voice)])
        if (n.start < offset) expected.push_back(n);
    // Over voice 1's music the tune is barred by voice 1's measures and its repeats and endings
    // are left out (the message names them): it plays as written.
    const bool barredByOther = overMusic && kTuneOverOtherVoiceBarred;
    for (TuneNote n : barredByOther ? tune.straight : tune.notes) {
        n.start += offset;
        expected.push_back(n);
    }
    // Beside a tune in voice 2, voice 1's measures are empty, inside its repeats too: a note
    // clicked into voice 1's measure right after the tune sounds when the tune, repeats
    // unfolded, has ended.
    std::vector<TuneNote> otherExpected = before[0];
    std::u16string reopened = savedAfter;
    if (kEmptyMeasuresBesideRepeats && setting == Setting::SecondVoice && !overMusic) {
        EntryCursor later{cursor.column, FirstLineOfSystem(cursor.line)};
        if (later.column < gEndColumn && ItemCodeAtSlot(later.column, later.line, kSlotBarline) != 0) ++later.column;
        if (later.column < gEndColumn && ItemCodeAtSlot(later.column, later.line, kSlotBarline) == 0 &&
            ItemCodeAtSlot(later.column, cursor.line, kSlotBarline) == 0) {
            testworld::Note(later.column, later.line, 1);
            reopened = fuzz::SavedScore();
            const std::vector<TuneNote> played = PlayedNotes(0);
            fuzz::Require(!played.empty(), "the note clicked after the tune plays");
            otherExpected.push_back({played.back().key, offset + tune.length, fuzz::kQuarter});
        }
    }
    const auto requirePlays = [&](const char* tuneWhat, const char* otherWhat) {
        RequireSameNotes(PlayedNotes(voice), expected, tune.text, tuneWhat);
        if (!twoVoices) return;
        std::vector<TuneNote> other = PlayedNotes(0);
        if (overMusic && !kTuneOverOtherVoiceBarred && other.size() > before[0].size()) other.resize(before[0].size());
        RequireSameNotes(other, otherExpected, tune.text, otherWhat);
    };
    const auto requireExport = [&](const char* what) { RequireExportPlaysAsPlayback(voices, tune.text, what); };
    requirePlays("the score plays the tune's notes, repeats and endings", "the other voice plays as before the import");
    requireExport("the MIDI export strikes the notes playback strikes, when it strikes them");

    // Saved and opened again, the score plays the same. Opening asks nothing but whether to
    // take out the empty systems after the music (the answer is yes).
    if (twoVoices && !kReopenTwoVoices) return 0;
    const size_t boxes = World().boxes.boxes.shown.size();
    fuzz::Require(ReadScoreBytes(EncodeGb18030(reopened), u"/fuzz/score.mjp", 0), "the saved score opens");
    for (size_t i = boxes; i < World().boxes.boxes.shown.size(); ++i) {
        const auto& box = World().boxes.boxes.shown[i];
        if (box.title == gMsgExtraEmptyRows) continue;
        // A long tune in a two-voice score can leave a system split over a page break; the
        // notice about such pages is about the layout, not the music read back.
        if (box.text.size() >= gMsgIncompleteVoicePages.size() &&
            box.text.compare(box.text.size() - gMsgIncompleteVoicePages.size(), std::u16string::npos,
                             gMsgIncompleteVoicePages) == 0)
            continue;
        std::fprintf(stderr, "%s\nmessage: %s\n", tune.text.c_str(), ToUtf8(box.text).c_str());
        fuzz::Require(false, "the saved score opens without a question or warning");
    }
    requirePlays("after save and open the score plays the tune's notes, repeats and endings",
                 "after save and open the other voice plays as before the import");
    requireExport("after save and open the MIDI export strikes the notes playback strikes, when it strikes them");
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World().boxes.boxes.shown.clear();
    fuzz::ByteStream in(data, size);
    if (size > 0 && data[0] >= 0x80) return GeneratedTune(data + 1, size - 1);
    const fuzz::ScoreShape shape = fuzz::BuildScore(in, 4);
    const int lastLine = ScoreLastLine();
    const uint8_t place = in.Byte();
    const int voice = place % shape.voices;
    const int system = (place >> 2) % shape.systems;
    EntryCursor cursor{gFirstNoteColumn + in.Below(gEndColumn - gFirstNoteColumn), system * shape.voices + voice};
    const bool takenBack = (in.Byte() & 1) != 0;

    const std::u16string before = fuzz::SavedScore();
    std::u16string redone = before;
    if (takenBack) {
        // A note entered at the end of the first line and taken back: redo offers it.
        BeginUndoStep();
        RecordCellForUndo(gEndColumn - 1, 0);
        if (shape.IsStaffLine(0)) testworld::StaffNote(gEndColumn - 1, 0, 20, 12);
        else testworld::Note(gEndColumn - 1, 0, 2);
        redone = fuzz::SavedScore();
        Undo();
        fuzz::RequireSame(fuzz::SavedScore(), before, "undo took back the note entered before the import");
    }
    const testworld::Snapshot cellsBefore = testworld::TakeSnapshot(lastLine);

    const bool imported = ImportAbcText(in.Rest(), cursor);
    const std::u16string after = fuzz::SavedScore();
    if (!imported) {
        fuzz::RequireSame(after, before, "a refused import changed the score");
        Redo();
        fuzz::RequireSame(fuzz::SavedScore(), redone, "after a refused import redo gives back what it gave before");
        Undo();
        fuzz::RequireSame(fuzz::SavedScore(), before, "after a refused import undo gives back what it gave before");
        return 0;
    }
    const Place lastNote = LastImportedNote(cellsBefore, testworld::TakeSnapshot(ScoreLastLine()),
                                            cursor.line % shape.voices, shape.voices);
    RequireNoFinalBarlineBefore(lastNote);
    RequireScoreEndStands(lastNote);
    Redo();
    fuzz::RequireSame(fuzz::SavedScore(), after, "after an import redo has nothing to give back");
    Undo();
    fuzz::RequireSame(fuzz::SavedScore(), before, "one undo gives back the score of before the import");
    Redo();
    fuzz::RequireSame(fuzz::SavedScore(), after, "one redo gives back the score of after the import");
    return 0;
}
