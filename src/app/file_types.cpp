#include "app/file_types.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/atomic_file.h"

namespace notarion {

namespace {
// The three score kinds: extension, MIME type, description.
struct ScoreKind {
    const char* extension;
    const char* mimeType;
    const char* comment;
};
constexpr ScoreKind kScoreKinds[] = {
    {"mus", "application/x-notarion-staff", "Notarion五线谱文件"},
    {"mjp", "application/x-notarion-jianpu", "Notarion简谱文件"},
    {"mjw", "application/x-notarion-mixed", "Notarion简线谱文件"},
};

// Desktop-entry Exec values quote the path when it holds characters the format reserves.
std::string ExecValue(const std::filesystem::path& executable) {
    std::string quoted = "\"";
    for (char c : executable.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\" %f";
}

bool WriteWhenMissing(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return false;
    std::filesystem::create_directories(file.parent_path(), ec);
    return WriteFileAtomically(file, text);
}
}  // namespace

std::filesystem::path UserDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local" / "share";
}

bool RegisterFileTypes(const std::filesystem::path& dataHome,
                       const std::filesystem::path& executable) {
    std::string mimeList;
    std::string mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const ScoreKind& kind : kScoreKinds) {
        mimeList += std::string(kind.mimeType) + ";";
        mime += std::string("  <mime-type type=\"") + kind.mimeType + "\">\n    <comment>" +
                kind.comment + "</comment>\n    <glob pattern=\"*." + kind.extension +
                "\"/>\n  </mime-type>\n";
    }
    mime += "</mime-info>\n";
    const std::string desktop = "[Desktop Entry]\nType=Application\nName=Notarion\nExec=" +
                                ExecValue(executable) + "\nMimeType=" + mimeList +
                                "\nCategories=AudioVideo;Audio;\nTerminal=false\n";
    const bool wroteDesktop =
        WriteWhenMissing(dataHome / "applications" / "notarion.desktop", desktop);
    const bool wroteMime = WriteWhenMissing(dataHome / "mime" / "packages" / "notarion.xml", mime);
    return wroteDesktop || wroteMime;
}

}  // namespace notarion
