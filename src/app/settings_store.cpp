#include "app/settings_store.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/codec.h"
#include "base/text.h"
#include "model/score_window.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "texts/global_texts.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {

std::u16string SectionName(SettingsRoot root, std::u16string_view key) {
    std::u16string prefix = root == SettingsRoot::ClassesRoot   ? u"HKEY_CLASSES_ROOT"
                            : root == SettingsRoot::CurrentUser ? u"HKEY_CURRENT_USER"
                                                                : u"HKEY_LOCAL_MACHINE";
    std::u16string section = prefix + u"\\" + std::u16string(key);
    for (auto& c : section)
        if (c == u'/') c = u'\\';
    return section;
}

// Names and values escape the line end and the backslash.
std::u16string Escape(std::u16string_view v) {
    std::u16string out;
    for (char16_t c : v) {
        if (c == u'\\') out += u"\\\\";
        else if (c == u'\n') out += u"\\n";
        else if (c == u'\r') out += u"\\r";
        else if (c == 0) out += u"\\0";
        else out.push_back(c);
    }
    return out;
}

std::u16string Unescape(std::u16string_view v) {
    std::u16string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            char16_t n = v[++i];
            out.push_back(n == u'n' ? u'\n' : n == u'r' ? u'\r' : n == u'0' ? char16_t(0) : n);
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// The store as read from its file: each line's bytes as they stand (line end included), so
// that writing one entry leaves every other line byte for byte, and each line decoded.
struct StoreFile {
    bool loaded = false;
    std::filesystem::path path;
    std::vector<std::string> raw;
    std::vector<std::u16string> lines;
    bool utf8 = false;  // the file holds UTF-8 text: new entries are written in UTF-8 too
};

StoreFile& Store() {
    static StoreFile store;
    return store;
}

bool IsHeader(std::u16string_view line) { return !line.empty() && line[0] == u'['; }

// A line the store can hold: blank, a [section] header, a name=value entry or a comment.
bool IsStoreLine(std::u16string_view line) {
    if (line.empty() || line[0] == u';' || line[0] == u'#') return true;
    if (IsHeader(line)) return line.back() == u']';
    return line.find(u'=') != std::u16string_view::npos;
}

std::u16string DecodeLine(std::string_view raw, bool utf8) {
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
    return utf8 ? FromUtf8(raw) : DecodeGb18030(raw);
}

std::string EncodeLine(std::u16string_view line, bool utf8) {
    return (utf8 ? ToUtf8(line) : EncodeGb18030(line)) + "\r\n";
}

// Fills `store` from the bytes of its file; false when they are not a store.
bool ParseStore(std::string_view bytes, StoreFile& store) {
    if (bytes.find('\0') != std::string_view::npos) return false;
    // A file of plain ASCII reads the same either way: it takes new entries in the code page.
    bool ascii = true;
    for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    store.utf8 = !ascii && IsValidUtf8(bytes);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view raw = bytes.substr(start, end - start);
        std::string_view text = raw;
        if (start == 0 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        store.raw.emplace_back(raw);
        store.lines.push_back(DecodeLine(text, store.utf8));
        if (!IsStoreLine(store.lines.back())) return false;
        start = end;
    }
    return true;
}

// The store, read from its file at the first access (or when the data folder changed).
StoreFile& LoadedStore() {
    StoreFile& store = Store();
    const std::filesystem::path path = SettingsStorePath();
    if (store.loaded && store.path == path) return store;
    store = StoreFile{};
    store.loaded = true;
    store.path = path;
    std::string bytes;
    const FileReadProblem problem =
        ReadRegularFile(path, kMaxSettingsStoreBytes, bytes, FileOpen::NoLinks);
    if (problem == FileReadProblem::Missing) return store;  // no file yet: an empty store
    const bool good = problem == FileReadProblem::None && ParseStore(bytes, store);
    if (!good) {
        // Defaults in place of a damaged file; the file is replaced at the next write.
        store.raw.clear();
        store.lines.clear();
        store.utf8 = false;
        CurrentScoreWindow().SetStatusText(1, gMsgSettingsStoreReset);
    }
    return store;
}

}  // namespace

std::filesystem::path SettingsStorePath() { return UserDataFile("settings.ini"); }

void ReloadSettingsStore() { Store() = StoreFile{}; }

std::optional<std::u16string> ReadSetting(SettingsRoot root, std::u16string_view key,
                                          std::u16string_view name) {
    const std::u16string header = u"[" + Escape(SectionName(root, key)) + u"]";
    const std::u16string prefix = Escape(name) + u"=";
    bool inSection = false;
    for (const auto& line : LoadedStore().lines) {
        if (IsHeader(line)) {
            inSection = line == header;
            continue;
        }
        if (inSection && line.starts_with(prefix)) return Unescape(line.substr(prefix.size()));
    }
    return std::nullopt;
}

bool WriteSetting(SettingsRoot root, std::u16string_view key, std::u16string_view name,
                  std::u16string_view value) {
    const std::u16string header = u"[" + Escape(SectionName(root, key)) + u"]";
    const std::u16string prefix = Escape(name) + u"=";
    const std::u16string entry = prefix + Escape(value);
    StoreFile next = LoadedStore();
    std::vector<std::u16string>& lines = next.lines;
    bool inSection = false, done = false;
    size_t sectionEnd = std::u16string::npos;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        if (IsHeader(lines[i])) {
            if (inSection) break;
            inSection = lines[i] == header;
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (inSection) {
            if (lines[i].starts_with(prefix)) {
                lines[i] = entry;
                next.raw[i] = EncodeLine(entry, next.utf8);
                done = true;
            } else if (!lines[i].empty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        // The line before an insertion gets a line end if the file ended without one.
        const size_t at = sectionEnd == std::u16string::npos ? lines.size() : sectionEnd;
        if (at > 0 && !next.raw[at - 1].ends_with('\n')) next.raw[at - 1] += "\r\n";
        const auto rawAt = next.raw.begin() + static_cast<std::ptrdiff_t>(at);
        const auto lineAt = lines.begin() + static_cast<std::ptrdiff_t>(at);
        if (sectionEnd == std::u16string::npos) {
            next.raw.insert(rawAt, {EncodeLine(header, next.utf8), EncodeLine(entry, next.utf8)});
            lines.insert(lineAt, {header, entry});
        } else {
            next.raw.insert(rawAt, EncodeLine(entry, next.utf8));
            lines.insert(lineAt, entry);
        }
    }
    std::string bytes;
    for (const auto& raw : next.raw) bytes += raw;
    if (!WriteFileAtomically(next.path, bytes, SaveLinks::Replace)) return false;
    Store() = std::move(next);
    return true;
}

bool ReadRegistryValue(SettingsRoot root, std::u16string_view subKey,
                       std::u16string_view valueName, std::u16string& text) {
    std::optional<std::u16string> value = ReadSetting(root, subKey, valueName);
    if (!value) {
        text.clear();
        return false;
    }
    if (!value->empty() && value->back() == 0) value->pop_back();
    text = *value;
    return true;
}

}  // namespace notarion
