#pragma once
// Reads WAV files back with outside tools (Python's wave module, sox), for the writer's tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace notarion::test {

struct WavReadBack {
    bool ok = false;
    int rate = 0, channels = 0, width = 0;
    long frames = 0;
    std::vector<uint8_t> data;  // the frames as stored
};

inline bool HaveTool(const std::string& probe) {
    return std::system((probe + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string RunAndRead(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

// Python's wave module: parameters, and the frames written to a raw file beside.
inline WavReadBack ReadWithPython(const std::filesystem::path& wav) {
    WavReadBack r;
    const std::filesystem::path raw = wav.string() + ".py.raw";
    const std::string script =
        "import sys,wave\n"
        "w=wave.open(sys.argv[1],'rb')\n"
        "open(sys.argv[2],'wb').write(w.readframes(w.getnframes()))\n"
        "print(w.getframerate(),w.getnchannels(),w.getsampwidth(),w.getnframes())\n";
    const std::filesystem::path py = wav.string() + ".py";
    std::ofstream(py) << script;
    const std::string out = RunAndRead("python3 '" + py.string() + "' '" + wav.string() + "' '" + raw.string() + "' 2>&1");
    if (std::sscanf(out.c_str(), "%d %d %d %ld", &r.rate, &r.channels, &r.width, &r.frames) != 4) return r;
    r.data = ReadBytes(raw);
    r.ok = true;
    return r;
}

// sox: parameters from `sox --i`, the frames converted to raw bytes as stored.
inline WavReadBack ReadWithSox(const std::filesystem::path& wav) {
    WavReadBack r;
    const std::string q = "'" + wav.string() + "'";
    const std::string info = RunAndRead("sox --i -r " + q + " && sox --i -c " + q + " && sox --i -b " + q +
                                        " && sox --i -s " + q + " 2>&1");
    int bits = 0;
    if (std::sscanf(info.c_str(), "%d %d %d %ld", &r.rate, &r.channels, &bits, &r.frames) != 4) return r;
    r.width = bits / 8;
    const std::filesystem::path raw = wav.string() + ".sox.raw";
    if (std::system(("sox " + q + " -t raw '" + raw.string() + "' 2>/dev/null").c_str()) != 0) return r;
    r.data = ReadBytes(raw);
    r.ok = true;
    return r;
}

}  // namespace notarion::test
