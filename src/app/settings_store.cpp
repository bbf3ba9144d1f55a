#include "app/settings_store.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "base/codec.h"
#include "base/text.h"
#include "platform/file_save.h"
#include "platform/paths.h"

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

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines of the store as [section] headers and name=value lines.
std::vector<std::u16string> StoreLines() {
    std::u16string text = DecodeFileText(ReadAll(SettingsStorePath()));
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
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

}  // namespace

std::filesystem::path SettingsStorePath() { return UserDataDir() / "settings.ini"; }

std::optional<std::u16string> ReadSetting(SettingsRoot root, std::u16string_view key,
                                          std::u16string_view name) {
    const std::u16string header = u"[" + Escape(SectionName(root, key)) + u"]";
    const std::u16string prefix = Escape(name) + u"=";
    bool inSection = false;
    for (const auto& line : StoreLines()) {
        if (!line.empty() && line[0] == u'[') {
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
    std::vector<std::u16string> lines = StoreLines();
    bool inSection = false, done = false;
    size_t sectionEnd = std::u16string::npos;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        if (!lines[i].empty() && lines[i][0] == u'[') {
            if (inSection) break;
            inSection = lines[i] == header;
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (inSection) {
            if (lines[i].starts_with(prefix)) {
                lines[i] = entry;
                done = true;
            } else if (!lines[i].empty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionEnd == std::u16string::npos) {
            lines.push_back(header);
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        }
    }
    std::u16string text;
    for (const auto& l : lines) text += l + u"\r\n";
    return WriteFileAtomically(SettingsStorePath(), EncodeGb18030(text));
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
