#pragma once
// What the MIDI file tests share: bytes of small files built in the test, the notes a file
// sounds, the export services of the program, a save and reopen, a temporary folder, and the
// reading of a file by the outside tools (mido, midicsv) when they are installed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/file_commands.h"
#include "app/midi_file_services.h"
#include "files/score_file.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi/midi_import_options.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "support/world_fixture.h"

namespace notarion::miditest {

// The MIDI export of the open score read back as the program reads a file; nothing, and a
// failure, when the export or the reading gives nothing.
inline std::optional<MidiFileData> ExportedMidiData() {
    const auto bytes = BuildMidiFileBytes();
    EXPECT_TRUE(bytes.has_value());
    if (!bytes) return std::nullopt;
    MidiReadResult read = ParseMidiBytes(*bytes);
    EXPECT_TRUE(read.data.has_value());
    return std::move(read.data);
}

// A barline that closes a measure of an import: plain, or the final barline after its last.
inline bool IsPlainOrFinal(int32_t code) { return code == kCodeBarline || code == kCodeFinalBarline; }

// Bytes from a list of numbers 0..255.
inline std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}
inline std::string Be32(uint32_t v) {
    return Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>(v & 0xFF)});
}
inline std::string Header(int format, int tracks, int division = 96) {
    return "MThd" + Be32(6) + Bytes({format >> 8, format & 0xFF, tracks >> 8, tracks & 0xFF, division >> 8, division & 0xFF});
}
inline std::string Track(const std::string& events) { return "MTrk" + Be32(static_cast<uint32_t>(events.size())) + events; }
inline const std::string kEnd = Bytes({0x00, 0xFF, 0x2F, 0x00});

// A note of a file a test builds: its key, strike and release in ticks, and velocity.
struct FileNote {
    int key;
    int64_t on, off;
    int velocity = 80;
};
// A format 1 file of one track for each list of notes (channel 0, 1, … each), 4/4 at 120 with
// no track of its own for the tempo. At one tick the releases come before the strikes, each
// kind in the order of its list.
inline std::string NotesFile(int division, const std::vector<std::vector<FileNote>>& tracks) {
    std::string file = Header(1, static_cast<int>(tracks.size()), division);
    for (size_t t = 0; t < tracks.size(); ++t) {
        std::vector<std::tuple<int64_t, int, size_t, std::string>> events;  // tick, strike, order, bytes
        const int channel = static_cast<int>(t % 16);
        for (size_t i = 0; i < tracks[t].size(); ++i) {
            const FileNote& n = tracks[t][i];
            events.emplace_back(n.on, 1, i, Bytes({0x90 | channel, n.key, n.velocity}));
            events.emplace_back(n.off, 0, i, Bytes({0x80 | channel, n.key, 0}));
        }
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
                   std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
        });
        std::string body;
        int64_t now = 0;
        for (const auto& [tick, strike, order, bytes] : events) {
            uint32_t delta = static_cast<uint32_t>(tick - now);
            std::string v(1, static_cast<char>(delta & 0x7F));
            while ((delta >>= 7) != 0) v.insert(v.begin(), static_cast<char>(0x80 | (delta & 0x7F)));
            body += v + bytes;
            now = tick;
        }
        file += Track(body + kEnd);
    }
    return file;
}

// Runs a command and returns what it printed; nothing when it failed.
inline std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}
// The Python that has mido: the system's (where the package manager puts it) or the first on
// the path; empty when none has it.
inline std::string MidoPython() {
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (RunCommand(std::string(python) + " -c 'import mido'")) return python;
    return {};
}
inline bool HaveMido() { return !MidoPython().empty(); }
inline bool HaveMidicsv() { return RunCommand("command -v midicsv && command -v csvmidi").has_value(); }

// Notes of a file as mido reads them: "track channel key onTick offTick" lines, sorted.
inline std::optional<std::string> MidoNotes(const std::filesystem::path& file) {
    const std::string script =
        "import mido,sys\n"
        "f=mido.MidiFile(sys.argv[1])\n"
        "out=[]\n"
        "for ti,t in enumerate(f.tracks):\n"
        "  now=0; on={}\n"
        "  for m in t:\n"
        "    now+=m.time\n"
        "    if m.type=='note_on' and m.velocity>0: on.setdefault((m.channel,m.note),[]).append(now)\n"
        "    elif m.type in('note_off','note_on'):\n"
        "      s=on.get((m.channel,m.note))\n"
        "      if s: out.append('%d %d %d %d %d'%(ti,m.channel,m.note,s.pop(0),now))\n"
        "for l in sorted(out): print(l)\n";
    const auto dir = std::filesystem::temp_directory_path();
    const auto py = dir / ("notarion_mido_" + std::to_string(::getpid()) + ".py");
    FILE* f = fopen(py.c_str(), "w");
    if (!f) return std::nullopt;
    fputs(script.c_str(), f);
    fclose(f);
    auto out = RunCommand(MidoPython() + " '" + py.string() + "' '" + file.string() + "'");
    std::filesystem::remove(py);
    return out;
}

inline void WriteBytesTo(const std::filesystem::path& p, const std::string& bytes) {
    FILE* f = fopen(p.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// One sounding note of a file (of the tracks that hold notes): track, key, start and end in ticks scaled to 96 a beat.
struct Sounding {
    size_t track;
    int key;
    int64_t on, off;
    bool operator<(const Sounding& o) const {
        return std::tie(track, on, key, off) < std::tie(o.track, o.on, o.key, o.off);
    }
};

inline std::vector<Sounding> NotesOfBytes(const std::string& bytes) {
    std::vector<Sounding> out;
    const MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value());
    if (!r.data) return out;
    const int64_t division = r.data->division;
    size_t track = 0;
    for (const auto& t : r.data->tracks) {
        if (!t.hasNotes) continue;
        std::map<int, std::vector<int64_t>> sounding;
        for (const auto& e : t.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[e.音高];
            if (e.类别 == 1) {
                starts.push_back(e.tick);
            } else if (!starts.empty()) {
                out.push_back({track, e.音高, starts.front() * 96 / division, e.tick * 96 / division});
                starts.erase(starts.begin());
            }
        }
        ++track;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The notes as lines of text, one a note, to compare and print.
inline std::string Text(const std::vector<Sounding>& notes) {
    std::string s;
    for (const auto& n : notes)
        s += std::to_string(n.track) + ": " + std::to_string(n.key) + " " + std::to_string(n.on) + "-" +
             std::to_string(n.off) + "\n";
    return s;
}

// A track of notes one after the other: (key, ticks) pairs, key 0 a silence.
inline std::string Line(const std::vector<std::pair<int, int>>& notes, int channel) {
    std::string t;
    int wait = 0;
    const auto delta = [&t](int ticks) {
        std::string v(1, static_cast<char>(ticks & 0x7F));
        while ((ticks >>= 7) != 0) v.insert(v.begin(), static_cast<char>(0x80 | (ticks & 0x7F)));
        t += v;
    };
    for (const auto& [key, ticks] : notes) {
        if (key == 0) {
            wait += ticks;
            continue;
        }
        delta(wait);
        t += Bytes({0x90 | channel, key, 80});
        delta(ticks);
        t += Bytes({0x80 | channel, key, 0});
        wait = 0;
    }
    return Track(t + kEnd);
}

// The first note where two exports part, or the counts when one holds more: "" when they agree.
// Compared here rather than as whole texts, which for thousands of notes make a report too large
// to print.
inline std::string FirstDifference(const std::vector<Sounding>& a, const std::vector<Sounding>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] < b[i] || b[i] < a[i])
            return "note " + std::to_string(i) + ": " + Text({a[i]}) + " against " + Text({b[i]});
    if (a.size() != b.size()) return std::to_string(a.size()) + " notes against " + std::to_string(b.size());
    return "";
}

// A folder of the test's own, removed at its end.
struct TempFolder {
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("notarion_midi_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
    static inline int counter = 0;
};

// Installs an options answer for the imports of a test.
class ScopedImportOptions {
public:
    explicit ScopedImportOptions(void (*answer)(MidiImportOptionsDialog&))
        : saved_(ShowMidiImportOptionsModal) {
        ShowMidiImportOptionsModal = answer;
    }
    ~ScopedImportOptions() { ShowMidiImportOptionsModal = saved_; }

private:
    void (*saved_)(MidiImportOptionsDialog&);
};

// A notation the import tests run in, named for the tests' names.
struct NotationCase {
    const char* name;
    int notation;
};
inline void PrintTo(const NotationCase& c, std::ostream* os) { *os << c.name; }

// The MIDI import as the menu runs it, into a one-voice score of a notation, and the export
// of what it wrote.
class MidiImportWorldTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
    // A one-voice score of the notation that stands for one just saved: the import asks
    // nothing about it.
    static void StartScore(int notation) {
        ScoreBuilder().Voices(1).LastLine(1).Notation(notation).Build();
        ResetCellDataPool(34);
        gScoreModified = 0;
        RememberScoreAsSaved();
    }
    // "调入MIDI" on the file, as the menu runs it.
    static void ImportThroughMenu(const std::filesystem::path& file) {
        ScopedFileDialogs dialogs;
        dialogs.dialogs.QueuePath(file.u16string());
        调入MIDI_Click();
    }
    // The score saved into the folder and opened again.
    static void SaveAndReopen(const std::filesystem::path& folder) {
        const auto file = folder / (IsStaffVoiceRow(0) ? "saved.mus" : "saved.mjp");
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        ASSERT_TRUE(OpenScoreFile(file.u16string()));
    }
    // The MIDI export of the open score.
    static std::string Export() {
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        return bytes ? *bytes : std::string();
    }
    // "调入MIDI" of the bytes, written to a file of the test's folder, as the menu runs it.
    void Import(const std::string& bytes) {
        const std::filesystem::path file = folder.path / "voices.mid";
        WriteBytesTo(file, bytes);
        ImportThroughMenu(file);
        ASSERT_EQ(gScoreFilePath, (folder.path / "voices.mus").u16string()) << "the file was imported";
    }
    // The score saved with "另存为"'s writer and opened again.
    void SaveAndReopen() { SaveAndReopen(folder.path); }
    TempFolder folder;
};

}  // namespace notarion::miditest
