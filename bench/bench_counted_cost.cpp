// Instruction counts of the MIDI import and of the first playback compile after an open, for
// callgrind on a busy machine where times swing. One job a run, its inputs read from files so
// that two builds count the same work:
//   bench_counted_cost played-midi MEASURES OUT.mid      writes the played four-voice file
//   bench_counted_cost long-score SYSTEMS OUT.mjp        writes the dense numbered score
//   bench_counted_cost played-pieces DIR                 writes the played pieces of the tests
//   bench_counted_cost mixed-figures MEASURES OUT.mid    writes the four voices of mixed figures
//   bench_counted_cost import staff|numbered IN.mid [OUT.mjp]
//   bench_counted_cost compile IN.mjp
//   bench_counted_cost slurred-staff MEASURES OUT.mus    writes the four-part piece (bench_four_voice_midi.h)
//                                                      imported into staff, a slur over each pair
//                                                      of eighths of its first and third voices
// Only the import (reading the bytes and converting them) or the compile is counted: run it as
//   valgrind --tool=callgrind --instr-atstart=no bench_counted_cost import staff in.mid
// The slurred staff score is printed, counting only the print, by the page tool:
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='notarion::(anonymous namespace)::PrintScorePdf(*' notarion_pages IN.mus OUT.pdf
// Without valgrind the job runs once, uncounted; `import` with OUT.mjp also saves the score, so
// that two builds' imports can be compared byte for byte.
#include <valgrind/callgrind.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/codec.h"
#include "bench_four_voice_midi.h"
#include "bench_score.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "playback/play_order.h"
#include "support/performed_midi.h"
#if __has_include("support/played_pieces.h")
#include "support/played_pieces.h"
#define NOTARION_HAS_PLAYED_PIECES 1
#endif

namespace notarion {
namespace {

std::string ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteBytes(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

std::u16string Path16(const char* path) {
    const std::string s(path);
    return std::u16string(s.begin(), s.end());  // the bench's own ASCII paths
}

// Under valgrind started with --instr-atstart=no, only what runs between the two is counted.
void StartCounting() { CALLGRIND_START_INSTRUMENTATION; }
void StopCounting() { CALLGRIND_STOP_INSTRUMENTATION; }

int Import(const std::string& notation, const char* in, const char* out) {
    BenchWorld();
    const std::string file = ReadBytes(in);
    gVoiceInfo[0].notationType = notation == "numbered" ? kVoiceJianpu : kVoiceStaff;
    StartCounting();
    auto read = ParseMidiBytes(file);
    const bool ok = read.data && ConvertMidiToScore(*read.data, {}).ok;
    StopCounting();
    if (!ok) {
        std::fprintf(stderr, "the import failed\n");
        return 1;
    }
    std::printf("lines %d\n", static_cast<int>(ScoreLastLine() + 1));
    if (out != nullptr) {
        const std::u16string name = Path16(out);
        if (!WriteBytes(out, EncodeGb18030(ScoreFileText(name, 0, ScoreLastLine(), false)))) return 1;
    }
    return 0;
}

int WriteLongScore(int systems, const char* out) {
    constexpr int kVoices = 4;
    BenchWorld();
    ResetDocument();
    const int32_t lastLine = MakeBenchScore(kVoices, systems);
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
    for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
    return WriteBytes(out, EncodeGb18030(ScoreFileText(Path16(out), 0, lastLine, false))) ? 0 : 1;
}

int CompileAfterOpen(const char* in) {
    BenchWorld();
    ResetDocument();
    if (!OpenScoreFile(Path16(in))) {
        std::fprintf(stderr, "the score did not open\n");
        return 1;
    }
    StartCounting();
    CompilePlayOrder(kCompilePlayback);
    StopCounting();
    std::printf("cell records %d\n", static_cast<int>(gCellDataCount));
    return 0;
}

// Whether the item is a staff note of one eighth; its slot in `slot`.
bool StaffEighthAt(int32_t column, int32_t line, int32_t number, int32_t& slot) {
    if (GetItemAttr(column, line, number, 100 + kAttrCode) != kCodeStaffNote) return false;
    slot = GetItemSlot(column, line, number);
    return GetItemAttr(column, line, number, 100 + kAttrDuration) == 24;
}

// The four-part piece of `measures` measures imported into a staff score, with a slur over each
// two eighths that follow each other in a row of its first and third voices (about 1,330 slurs at
// 500 measures); the number of slurs.
int WriteSlurredStaffScore(int measures, const char* out) {
    BenchWorld();
    ResetDocument();
    gVoiceInfo[0].notationType = kVoiceStaff;
    const auto read = ParseMidiBytes(FourVoiceMidiFile(measures));
    if (!read.data || !ConvertMidiToScore(*read.data, {}).ok) {
        std::fprintf(stderr, "the import failed\n");
        return -1;
    }
    int slurs = 0;
    std::u16string direction;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line) {
        if (line % gVoiceCount != 0 && line % gVoiceCount != 2) continue;
        int32_t headColumn = -1, headSlot = 0;  // an eighth that no slur holds yet
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            const int32_t items = CellInGrid(c, line) ? gCellGrid(c, line).itemCount : 0;
            int32_t slot = 0;
            bool note = false, eighth = false;
            for (int32_t n = 1; n <= items && !note; ++n) {
                if (GetItemAttr(c, line, n, 100 + kAttrCode) != kCodeStaffNote) continue;
                note = true;
                eighth = StaffEighthAt(c, line, n, slot);
            }
            if (!note) continue;
            if (!eighth) {
                headColumn = -1;
            } else if (headColumn < 0) {
                headColumn = c;
                headSlot = slot;
            } else if (const int32_t id = FreeArcId(); id != 0) {
                ++slurs;
                SetItemAttr(headColumn, line, headSlot, kAttrText,
                            BuildArcMarker(kSlurHeadKind, id, direction, 5.95, 0.38, 0.33, 0.38));
                SetItemAttr(c, line, slot, kAttrText, BuildArcMarker(kSlurTailKind, id, direction, 5.95, 0.38, 0.33, 0.38));
                headColumn = -1;
            }
        }
    }
    const std::u16string name = Path16(out);
    if (!WriteBytes(out, EncodeGb18030(ScoreFileText(name, 0, ScoreLastLine(), false)))) return -1;
    return slurs;
}

int WritePlayedPieces(const std::string& dir) {
#ifdef NOTARION_HAS_PLAYED_PIECES
    for (const played::PlayedPiece* piece :
         {&played::kTwoPianoStaves, &played::kFourStaves, &played::kFugueWithAPickup, &played::kWaltzOfRolledChords,
          &played::kQuartersBesideSixteenthRuns, &played::kOneVoiceOfSixteenthRuns, &played::kThirtySecondsInOneVoice,
          &played::kThirtySecondsOverEighthsInTwoFour, &played::kThreeVoicesOfRunsInThreeFour,
          &played::kFourVoicesOfRunsInFourFour, &played::kFourVoicesOfMixedFigures, &played::kTwoVoicesOfDottedRunsInTwoFour,
          &played::kOneVoiceOfDottedRunsInFourFour}) {
        const std::string path = dir + "/" + piece->name + ".mid";
        if (!WriteBytes(path.c_str(), played::PlayedPieceFile(*piece))) return 1;
    }
    return 0;
#else
    std::fprintf(stderr, "this build has no played pieces (%s)\n", dir.c_str());
    return 1;
#endif
}

// The played piece of four voices that mix short figures beat by beat (its measures as asked),
// the hardest for sharing a row's spare columns.
int WriteMixedFigures(int measures, const char* out) {
#ifdef NOTARION_HAS_PLAYED_PIECES
    played::PlayedPiece piece = played::kFourVoicesOfMixedFigures;
    piece.measures = measures;
    return WriteBytes(out, played::PlayedPieceFile(piece)) ? 0 : 1;
#else
    std::fprintf(stderr, "this build has no played pieces (%d measures, %s)\n", measures, out);
    return 1;
#endif
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_counted_cost played-midi MEASURES OUT.mid | long-score SYSTEMS OUT.mjp |\n"
                 "       played-pieces DIR | mixed-figures MEASURES OUT.mid |\n"
                 "       import staff|numbered IN.mid [OUT.mjp] | compile IN.mjp |\n"
                 "       slurred-staff MEASURES OUT.mus\n");
    return 2;
}

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    using namespace notarion;
    if (argc < 3) return Usage();
    const std::string job = argv[1];
    if (job == "played-midi" && argc == 4)
        return WriteBytes(argv[3], performed::PerformedMidiFile(4, std::atoi(argv[2]))) ? 0 : 1;
    if (job == "long-score" && argc == 4) return WriteLongScore(std::atoi(argv[2]), argv[3]);
    if (job == "played-pieces" && argc == 3) return WritePlayedPieces(argv[2]);
    if (job == "mixed-figures" && argc == 4) return WriteMixedFigures(std::atoi(argv[2]), argv[3]);
    if (job == "import" && (argc == 4 || argc == 5)) return Import(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (job == "compile" && argc == 3) return CompileAfterOpen(argv[2]);
    if (job == "slurred-staff" && argc == 4) {
        const int slurs = WriteSlurredStaffScore(std::atoi(argv[2]), argv[3]);
        if (slurs < 0) return 1;
        std::printf("slurs %d\n", slurs);
        return 0;
    }
    return Usage();
}
