#include "app/file_types.h"

#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/paths.h"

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

// Anything at the name, a link too (even one that points nowhere), counts as there: a link
// is never written through, so a link planted at the name cannot make the program create a
// file wherever it points.
bool WriteWhenMissing(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (ec && status.type() != std::filesystem::file_type::not_found) return false;
    if (std::filesystem::exists(status)) return false;
    std::filesystem::create_directories(file.parent_path(), ec);
    return WriteFileAtomically(file, text, SaveLinks::Replace);
}
}  // namespace

std::filesystem::path UserDataHome() { return UserShareDir(); }

bool RegisterFileTypes(const std::filesystem::path& dataHome,
                       const std::filesystem::path& executable) {
    // No share folder of the user's own: nothing is written, least of all into the current
    // folder.
    if (dataHome.empty() || !dataHome.is_absolute()) return false;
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
