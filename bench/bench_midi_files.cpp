// MIDI files: the export of a 100-page, 4-voice score (ties, triplets, repeats, chords; two
// numbered and two staff voices), the import of a file of 10,000 notes (reading alone, and
// reading with the conversion into a score), of played files of 4 voices × 400, 1,500 and
// 4,500 measures into a staff and a numbered score, and of a played file of four voices that mix
// short figures beat by beat (400 measures), the hardest for sharing a row's spare columns.
#include <benchmark/benchmark.h>

#include "app/midi_file_services.h"
#include "bench_playback_score.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "support/performed_midi.h"
#include "support/played_pieces.h"

namespace {

using namespace notarion;

using bench_playback::BuildScore;

void BM_ExportHundredPagesFourVoices(benchmark::State& state) {
    BuildScore();
    InstallMidiFileServices();
    size_t bytes = 0;
    for (auto _ : state) {
        const auto file = BuildMidiFileBytes();
        bytes = file ? file->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportHundredPagesFourVoices)->Unit(benchmark::kMillisecond);

// Two tracks of 5,000 notes each: eighths, quarters, dotted quarters and chords of two, with
// short gaps between the notes as a played performance has them.
std::string TenThousandNoteFile() {
    auto vlq = [](std::string& out, uint32_t v) {
        char buf[5];
        int n = 0;
        buf[n++] = static_cast<char>(v & 0x7F);
        while ((v >>= 7) != 0) buf[n++] = static_cast<char>(0x80 | (v & 0x7F));
        while (n > 0) out.push_back(buf[--n]);
    };
    auto chunk = [](const std::string& tag, const std::string& body) {
        std::string s = tag;
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((body.size() >> (8 * i)) & 0xFF));
        return s + body;
    };
    std::string file = "MThd";
    file += std::string("\0\0\0\6\0\1\0\2\1\xE0", 10);  // format 1, 2 tracks, 480 ticks
    const int lengths[4] = {240, 480, 720, 480};
    for (int track = 0; track < 2; ++track) {
        std::string t;
        int notes = 0, i = 0;
        while (notes < 5000) {
            const int key = 48 + track * 12 + (i * 5) % 24;
            const int length = lengths[i % 4];
            const bool chord = i % 7 == 3;
            vlq(t, 10);
            t += {static_cast<char>(0x90 + track), static_cast<char>(key), 80};
            ++notes;
            if (chord) {
                vlq(t, 0);
                t += {static_cast<char>(0x90 + track), static_cast<char>(key + 4), 80};
                ++notes;
            }
            vlq(t, static_cast<uint32_t>(length - 10));
            t += {static_cast<char>(0x80 + track), static_cast<char>(key), 0};
            if (chord) {
                vlq(t, 0);
                t += {static_cast<char>(0x80 + track), static_cast<char>(key + 4), 0};
            }
            ++i;
        }
        vlq(t, 0);
        t += std::string("\xFF\x2F\x00", 3);
        file += chunk("MTrk", t);
    }
    return file;
}

void BM_ReadTenThousandNotes(benchmark::State& state) {
    BenchWorld();
    const std::string file = TenThousandNoteFile();
    for (auto _ : state) {
        auto read = ParseMidiBytes(file);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadTenThousandNotes)->Unit(benchmark::kMillisecond);

void BM_ImportTenThousandNotes(benchmark::State& state) {
    BenchWorld();
    gVoiceInfo[0].notationType = kVoiceJianpu;
    const std::string file = TenThousandNoteFile();
    int32_t lines = 0;
    for (auto _ : state) {
        auto read = ParseMidiBytes(file);
        const MidiConversion done = ConvertMidiToScore(*read.data, {});
        lines = done.ok ? ScoreLastLine() + 1 : -1;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ImportTenThousandNotes)->Unit(benchmark::kMillisecond);

// A played file of 4 voices and 400, 1,500 or 4,500 measures (chords of one to three tones held
// over every barline, starts off the grid, early releases, legato, silences) imported into a
// staff score: from 1,500 measures on more ties than the score has arc ids, so the last ones are
// written as notes struck again. The same file imported into a numbered score.
void ImportPerformedFourVoices(benchmark::State& state, int32_t notation) {
    BenchWorld();
    const std::string file = performed::PerformedMidiFile(4, static_cast<int>(state.range(0)));
    int32_t lines = 0;
    for (auto _ : state) {
        gVoiceInfo[0].notationType = notation;
        auto read = ParseMidiBytes(file);
        const MidiConversion done = ConvertMidiToScore(*read.data, {});
        lines = done.ok ? ScoreLastLine() + 1 : -1;
    }
    state.counters["lines"] = lines;
}
void BM_ImportPerformedFourVoicesIntoStaff(benchmark::State& state) { ImportPerformedFourVoices(state, kVoiceStaff); }
BENCHMARK(BM_ImportPerformedFourVoicesIntoStaff)->Arg(400)->Arg(1500)->Arg(4500)->Unit(benchmark::kMillisecond);
void BM_ImportPerformedFourVoicesIntoNumbered(benchmark::State& state) { ImportPerformedFourVoices(state, kVoiceJianpu); }
BENCHMARK(BM_ImportPerformedFourVoicesIntoNumbered)->Arg(400)->Arg(1500)->Arg(4500)->Unit(benchmark::kMillisecond);

// Four voices that mix, beat by beat at random (a fixed seed), eight thirty-seconds, a triplet
// of eighths, two sixteenths and an eighth, a quarter, two eighths, or two thirty-seconds, a
// sixteenth and an eighth, 400 measures, imported into a staff and a numbered score: a row's
// notes split each other's beats every way, so that few rows share their spare columns evenly
// at a first try.
void ImportMixedFigures(benchmark::State& state, int32_t notation) {
    BenchWorld();
    played::PlayedPiece piece = played::kFourVoicesOfMixedFigures;
    piece.measures = static_cast<int>(state.range(0));
    const std::string file = played::PlayedPieceFile(piece);
    int32_t lines = 0;
    for (auto _ : state) {
        gVoiceInfo[0].notationType = notation;
        auto read = ParseMidiBytes(file);
        const MidiConversion done = ConvertMidiToScore(*read.data, {});
        lines = done.ok ? ScoreLastLine() + 1 : -1;
    }
    state.counters["lines"] = lines;
}
void BM_ImportMixedFiguresIntoStaff(benchmark::State& state) { ImportMixedFigures(state, kVoiceStaff); }
BENCHMARK(BM_ImportMixedFiguresIntoStaff)->Arg(400)->Unit(benchmark::kMillisecond);
void BM_ImportMixedFiguresIntoNumbered(benchmark::State& state) { ImportMixedFigures(state, kVoiceJianpu); }
BENCHMARK(BM_ImportMixedFiguresIntoNumbered)->Arg(400)->Unit(benchmark::kMillisecond);

// In the score of that import, with every arc id in use: a user deletes a tie (its head and its
// tail) and asks for an id, which finds the tie's free again, and the tie is written back. The
// table of the ids in use reads only the lines that changed.
void BM_FreeArcIdInTheImportedScore(benchmark::State& state) {
    BenchWorld();
    gVoiceInfo[0].notationType = kVoiceStaff;
    auto read = ParseMidiBytes(performed::PerformedMidiFile(4, 1500));
    ConvertMidiToScore(*read.data, {});
    // The ends of the tie that carries id 5000.
    struct End {
        int32_t column, line, slot;
        std::u16string text;
    };
    std::vector<End> ends;
    for (int32_t l = 0; l <= ScoreLastLine(); ++l)
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c)
            for (int32_t n = 1; CellInGrid(c, l) && n <= gCellGrid(c, l).itemCount; ++n) {
                const ScoreItem* item = CellItem(c, l, n);
                ArcMarkerFields f;
                if (item != nullptr && !item->text.empty() &&
                    (ParseArcMarker(item->text.str(), kTieHeadKind, f) || ParseArcMarker(item->text.str(), kTieTailKind, f)) &&
                    f.id == 5000)
                    ends.push_back({c, l, item->slot, item->text.str()});
            }
    int32_t found = 0;
    for (auto _ : state) {
        for (const End& e : ends) SetItemAttr(e.column, e.line, e.slot, kAttrText, u"");
        found = FreeArcId();
        for (const End& e : ends) SetItemAttr(e.column, e.line, e.slot, kAttrText, e.text);
        benchmark::DoNotOptimize(found);
    }
    state.counters["id"] = found;
}
BENCHMARK(BM_FreeArcIdInTheImportedScore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
