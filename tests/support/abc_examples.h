#pragma once
// abcMIDI's example tunes, read where the Debian package abcmidi installs them. The set-up
// (tools/setup.sh) installs that package, so a missing folder is a failure of the machine's
// set-up, not a reason to skip: the reader says which package brings the files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace notarion::test {

inline const std::filesystem::path kAbcExamples = "/usr/share/doc/abcmidi/examples";

// The message a test gives when an example file cannot be read.
inline std::string MissingAbcExample(const std::string& file) {
    return (kAbcExamples / file).string() +
           " cannot be read: abcMIDI's examples come with the Debian package abcmidi, installed by tools/setup.sh";
}

// The whole text of one example file, empty when it cannot be read.
inline std::string AbcExampleText(const std::string& file) {
    std::ifstream in(kAbcExamples / file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace notarion::test
