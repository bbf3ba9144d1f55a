/*
 * Fills the fifty song buttons from a folder or a disc file, turns their pages and edits disc
 * files by drag and drop. Dir1_Change and VScroll1_Change start a listing; songs are stored
 * through SetEntry and put on buttons through ShowEntry, whose decimal tag leads back from a
 * button to its entry. Page, mode and drag number live in gSettingsFloats and gVariantTable,
 * partly shared with the playback methods, so the folder, disc and mode must be set before the
 * listing call that reads them.
 */
#include "keyboard/jukebox.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/codec.h"
#include "base/csv.h"
#include "base/text.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/atomic_file.h"
#include "platform/midi_file_player.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"
#include "texts/keyboard_captions.h"
#include "texts/language.h"
#include "platform/regular_file.h"

namespace notarion {

int32_t gJukeboxLoop = 0;
int32_t gJukeboxDisc = 0;
std::u16string gJukeboxFolder;
JukeboxHost gJukeboxHost;

namespace {

float& Setting(int index) { return gSettingsFloats[index]; }
int32_t SettingInt(int index) { return static_cast<int32_t>(gSettingsFloats[index]); }

std::u16string Pick(std::u16string_view simplified, std::u16string_view traditional) {
    return std::u16string(gLanguage == 1 ? traditional : simplified);
}

// Tests the last four characters, folding A to Z alone: "a.MID" passes, while "a.midi" fails
// because its last four are "midi".
bool EndsWithMid(std::u16string_view name) {
    if (name.size() < 4) return false;
    std::u16string_view ext = name.substr(name.size() - 4);
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return ext[0] == u'.' && lower(ext[1]) == u'm' && lower(ext[2]) == u'i' && lower(ext[3]) == u'd';
}

std::string ReadAll(const std::filesystem::path& path, bool& opened) {
    // A disc file lists a few hundred songs.
    constexpr uint64_t kMaxDiscFileBytes = 4 << 20;
    std::string bytes;
    opened = ReadRegularFile(path, kMaxDiscFileBytes, bytes, FileOpen::NoLinks) ==
             FileReadProblem::None;
    return bytes;
}

// Collects the caption table's texts by control name.
class MapResolver : public CaptionResolver {
public:
    explicit MapResolver(std::map<std::u16string, std::u16string>& texts) : texts_(texts) {}
    bool Assign(const CaptionEntry& entry, std::u16string_view text) override {
        // An entry without a control goes under its window's name, which is how Form_Load finds
        // the window caption at "Form2".
        const std::u16string name = entry.control.empty() ? std::u16string(entry.window) : std::u16string(entry.control);
        texts_[name] = std::u16string(text);
        return true;
    }

private:
    std::map<std::u16string, std::u16string>& texts_;
};

}  // namespace

// --- Helpers -----------------------------------------------------------------------------------

std::u16string SongName(std::u16string_view file) {
    const size_t dot = file.find(u'.');
    return std::u16string(dot == std::u16string_view::npos ? file : file.substr(0, dot));
}

// "/music/" becomes "/music" and "/" becomes an empty text, which MidiFilesOf and SongPath both
// read as the root.
std::u16string HeldFolder(const std::filesystem::path& folder) {
    std::u16string text = folder.u16string();
    while (!text.empty() && text.back() == u'/') text.pop_back();
    return text;
}

std::filesystem::path SongPath(std::u16string_view folder, std::u16string_view file) {
    std::u16string held(folder);
    while (!held.empty() && held.back() == u'/') held.pop_back();
    return std::filesystem::path(held + u"/" + std::u16string(file));
}

std::vector<std::u16string> MidiFilesOf(std::u16string_view folder) {
    std::vector<std::u16string> names;
    const std::filesystem::path dir(folder.empty() ? std::u16string(u"/") : std::u16string(folder));
    std::error_code ec;
    // An unreadable folder or a failing step sets ec and ends the loop, so the caller gets the
    // names found so far, perhaps none, and no error.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::u16string name = it->path().filename().u16string();
        if (EndsWithMid(name)) names.push_back(std::move(name));
    }
    // Directory order is unspecified and a name's position becomes its entry number, so sorting
    // keeps pages stable between readings. The comparison is by code unit: "B.mid" comes before
    // "a.mid".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::u16string> JukeboxPlaces() {
    std::vector<std::u16string> places{u"/"};
    if (const char* home = std::getenv("HOME"); home && *home) places.push_back(std::filesystem::path(home).u16string());
    std::error_code ec;
    // A missing root sets ec and is skipped; opening the next root resets ec, so one absent folder
    // does not hide the others.
    for (const char* root : {"/media", "/mnt", "/run/media"})
        for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code e;
            if (it->is_directory(e)) places.push_back(it->path().u16string());
        }
    return places;
}

std::u16string MciErrorText(int32_t error) {
    switch (error) {
        case kMidiPlayerNoDriver: return u"Error load media device driver.";
        case kMidiPlayerNotOpen: return u"The device is not open or is not known.";
        case kMidiPlayerBadDevice: return u"Invalid device id.";
        case kMidiPlayerBadFile: return u"Invalid filename.";
        case kMidiPlayerNoAction: return u"Action not available for this device.";
        default: return u"Unknown error (" + Str(error) + u").";
    }
}

// Empty lines are passed over without counting as bad. The line "/music","a.mid" gives one entry;
// with the quotes around the folder left out, it adds to badLines instead.
DiscReadResult ReadDiscText(std::string_view bytes) {
    DiscReadResult result;
    result.opened = true;
    const std::u16string text = DecodeFileText(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        if (line.empty()) continue;
        // A good line is two quoted fields: the folder and the file name.
        CsvReader reader(line);
        CsvField folder, file, extra;
        const bool good = reader.Next(folder) && folder.quoted && !folder.endsRecord && reader.Next(file) &&
                          file.quoted && !reader.Next(extra) &&
                          folder.text.find(u'\0') == std::u16string::npos && file.text.find(u'\0') == std::u16string::npos;
        if (!good) {
            ++result.badLines;
            continue;
        }
        result.entries.push_back({folder.text, file.text});
    }
    return result;
}

std::string DiscFileBytes(const std::vector<DiscEntry>& entries) {
    CsvWriter out;
    for (const DiscEntry& e : entries) out.Text(e.folder).Text(e.file).EndRecord();
    return out.Bytes();
}

std::filesystem::path DiscFilePath(int32_t disc) { return UserDataFile("midi" + std::to_string(disc)); }

// --- The model ---------------------------------------------------------------------------------

JukeboxModel& Form2() {
    static JukeboxModel model;
    return model;
}

// Jukebox state also lives in globals, settings and table elements outside the model, so a fresh
// model is not enough: they are put back one by one, and a new value of that kind has to be added
// here.
void ResetJukebox() {
    Form2() = JukeboxModel{};
    gJukeboxLoop = 0;
    gJukeboxDisc = 0;
    gJukeboxFolder.clear();
    gJukeboxPicMode = 0;
    gJukeboxPicStep = 5;
    gJukeboxKeyCount = 0;
    gJukeboxFullView = 0;
    for (int index : {kSettingJukeboxPage, kSettingJukeboxDiscMode, kSettingStartupDone, kSettingJukeboxMarker,
                      kSettingJukeboxListOpen, kSettingJukeboxJustStarted, kSettingJukeboxUnderline,
                      kSettingJukeboxFigurePhase})
        gSettingsFloats[index] = 0.0f;
    for (int element : {kVariantDraggedEntry, kVariantJukeboxDrive, kVariantJukeboxFolder}) gVariantTable[element].clear();
}

// Without a readable current folder the listing starts at the root. The finished mark is set last;
// until then QueryUnload returns before it touches the players or the host.
void JukeboxStartup() {
    JukeboxModel& m = Form2();
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    m.drive1 = u"/";
    m.dir1 = ec ? u"/" : here.u16string();
    m.Dir1_Change();
    gSettingsFloats[kSettingStartupDone] = 1.0f;
}

// Caption and tag are cleared together, because an empty caption marks an unused button for
// clicks, drags and the list player.
void JukeboxModel::ClearCaptions(int32_t from) {
    for (int32_t i = from; i < kSongButtons; ++i) {
        mnusounds[static_cast<size_t>(i)].caption.clear();
        mnusounds[static_cast<size_t>(i)].tag.clear();
    }
}

// Both vectors grow to the same length and are not shortened here, so after a shorter list they
// still hold older songs at the end. With 50 entries stored, n = 50 resizes both to 51.
void JukeboxModel::SetEntry(int32_t n, const std::u16string& folder, const std::u16string& file) {
    const size_t need = static_cast<size_t>(n) + 1;
    if (entryFolders.size() < need) entryFolders.resize(need);
    if (entryFiles.size() < need) entryFiles.resize(need);
    entryFolders[static_cast<size_t>(n)] = folder;
    entryFiles[static_cast<size_t>(n)] = file;
}

// Entry n must already be stored, as it is not checked here. On the second page button 0 gets tag
// "50": the tag, not the button index, names the song.
void JukeboxModel::ShowEntry(int32_t button, int32_t n) {
    SongButton& b = mnusounds[static_cast<size_t>(button)];
    b.caption = SongName(entryFiles[static_cast<size_t>(n)]);
    b.tag = NumberText(n);
}

// A folder is read afresh on each call, so added or removed files show at the next page turn; a
// disc comes from the copy progmidi loaded, up to its first empty file name.
std::vector<std::u16string> JukeboxModel::ListNames(bool discMode) const {
    if (!discMode) return MidiFilesOf(gJukeboxFolder);
    std::vector<std::u16string> names;
    for (const DiscEntry& e : discEntries[static_cast<size_t>(gJukeboxDisc)]) {
        if (e.file.empty()) break;
        names.push_back(e.file);
    }
    return names;
}

// Drive and folder also go to the variant table, where Form_Load picks them up. Captions are
// cleared before the folder is read, so one without songs leaves blank buttons.
void JukeboxModel::Dir1_Change() {
    gVariantTable[kVariantJukeboxDrive] = drive1;
    gVariantTable[kVariantJukeboxFolder] = dir1;
    Setting(kSettingJukeboxPage) = 0;
    ClearCaptions(0);
    const std::u16string p = HeldFolder(std::filesystem::path(dir1));
    gJukeboxFolder = p;
    const std::vector<std::u16string> names = MidiFilesOf(p);
    if (names.empty()) return;
    mnusounds[0].enabled = true;
    for (int32_t n = 0; n < kSongButtons && n < static_cast<int32_t>(names.size()); ++n) {
        SetEntry(n, p, names[static_cast<size_t>(n)]);
        ShowEntry(n, n);
    }
}

// Opening the directory is the test. Nothing is assigned before it, so a failure keeps the old
// place and its listing.
bool JukeboxModel::Drive1_Change(const std::u16string& drive) {
    std::error_code ec;
    std::filesystem::directory_iterator probe(std::filesystem::path(drive), ec);
    if (ec) {
        ShowMessage(FromUtf8(ec.message()), u"", MsgIcon::Warning);
        return false;
    }
    drive1 = drive;
    dir1 = drive;
    Dir1_Change();
    gVariantTable[kVariantJukeboxDrive] = drive;
    return true;
}

void JukeboxModel::SetDir1(const std::u16string& path) {
    dir1 = path;
    Dir1_Change();
}

void JukeboxModel::Dir1_Click() {
    if (SettingInt(kSettingJukeboxDiscMode) != 1) return;
    Setting(kSettingJukeboxDiscMode) = 0;
    Dir1_Change();
}

void JukeboxModel::clsdisc() { discEntries[static_cast<size_t>(gJukeboxDisc)].clear(); }

// Reads discFile into the slot of gJukeboxDisc and fills the first page of buttons;
// VScroll1_Change sets both beforehand. A file that cannot be read leaves the disc and the buttons
// empty.
void JukeboxModel::progmidi() {
    clsdisc();
    ClearCaptions(0);
    bool opened = false;
    const std::string bytes = ReadAll(discFile, opened);
    if (!opened) return;
    const DiscReadResult read = ReadDiscText(bytes);
    if (read.badLines > 0) {
        // Reported once for a file as it stands: the disc is reloaded at every pointer move.
        const std::u16string key = discFile.u16string() + u"|" + FromUtf8(std::to_string(std::hash<std::string>{}(bytes)));
        if (key != reportedDisc_) {
            reportedDisc_ = key;
            ShowMessage(Pick(u"歌单文件“", u"歌單文件「") + discFile.u16string() + Pick(u"”中有 ", u"」中有 ") +
                            NumberText(read.badLines) + Pick(u" 行无法读取，已略过。", u" 行無法讀取，已略過。"),
                        u"", MsgIcon::Warning);
        }
    }
    std::vector<DiscEntry>& disc = discEntries[static_cast<size_t>(gJukeboxDisc)];
    for (int32_t n = 0; n < static_cast<int32_t>(read.entries.size()); ++n) {
        const DiscEntry& e = read.entries[static_cast<size_t>(n)];
        disc.push_back(e);
        gJukeboxFolder = e.folder;
        SetEntry(n, e.folder, e.file);
        // The last pass decides whether paging is possible: with 50 entries, n = 49 leaves -2 and
        // the next-page button does nothing; with 51, n = 50 leaves 0 and a second page can
        // follow.
        Setting(kSettingJukeboxPage) = 0;
        if (n >= kSongButtons) continue;
        Setting(kSettingJukeboxPage) = -2;
        if (e.file.empty()) break;
        mnusounds[0].enabled = true;
        ShowEntry(n, n);
    }
}

// Returns to the first page. Button 0 is left out of the clearing, so an empty list leaves it as
// it was; otherwise ShowEntry overwrites it. Disc songs need no SetEntry, since progmidi stored
// them under the same numbers.
void JukeboxModel::caidanpage() {
    ClearCaptions(1);
    const bool discMode = SettingInt(kSettingJukeboxDiscMode) == 1;
    const std::vector<std::u16string> names = ListNames(discMode);
    if (names.empty()) return;
    for (int32_t i = 0; i < kSongButtons && i < static_cast<int32_t>(names.size()); ++i) {
        if (!discMode) SetEntry(i, gJukeboxFolder, names[static_cast<size_t>(i)]);
        ShowEntry(i, i);
    }
    mnusounds[0].enabled = true;
    Setting(kSettingJukeboxPage) = 0;
}

// With 120 files the pages hold entries 0 to 49, 50 to 99 and 100 to 119. On the last one j = 120
// reaches count and stores -1, so the next call goes back to the first page through caidanpage.
void JukeboxModel::SSCommand2_Click() {
    const int32_t state = SettingInt(kSettingJukeboxPage);
    if (state == -2) return;
    if (state == -1) {
        caidanpage();
        return;
    }
    Setting(kSettingJukeboxPage) = static_cast<float>(state + 1);
    const int32_t p = state + 1;
    const bool discMode = SettingInt(kSettingJukeboxDiscMode) == 1;
    const std::vector<std::u16string> names = ListNames(discMode);
    const int32_t count = static_cast<int32_t>(names.size());
    if (count == 0) return;
    // With 30 files and p = 1, 30 < 50 means no further page: the buttons stay filled, which is
    // why this check comes before the clearing, and the next call starts over.
    if (count < kSongButtons * p) {
        Setting(kSettingJukeboxPage) = -1;
        return;
    }
    ClearCaptions(0);
    for (int32_t j = kSongButtons * p; j < kSongButtons * (p + 1); ++j) {
        if (j >= count) {
            Setting(kSettingJukeboxPage) = -1;
            break;
        }
        if (!discMode) SetEntry(j, gJukeboxFolder, names[static_cast<size_t>(j)]);
        ShowEntry(j - kSongButtons * p, j);
    }
}

// progmidi leaves the page value alone when it finds no entries, hence the 0 set beforehand.
// Values outside the discs are clamped: 12 becomes 9.
void JukeboxModel::VScroll1_Change(int32_t value) {
    value = std::clamp(value, 0, kDiscCount - 1);
    Setting(kSettingJukeboxPage) = 0;
    Setting(kSettingJukeboxDiscMode) = 1;
    gJukeboxDisc = value;
    vscroll1 = value;
    discFile = DiscFilePath(value);
    progmidi();
    panelText = u"Disc " + NumberText(value);
}

// Button 1 starts no drag. The song is copied to scratch for DropOnFigures and its tag to the
// variant table for DropOnTitle, which needs the entry number.
void JukeboxModel::MouseDownOnSong(int32_t index, int32_t button) {
    if (button == 1 || index < 0 || index >= kSongButtons) return;
    const SongButton& b = mnusounds[static_cast<size_t>(index)];
    if (b.caption.empty()) return;
    const auto n = static_cast<size_t>(Val(b.tag));
    if (n >= entryFiles.size()) return;
    dragging = true;
    scratch = {entryFolders[n], entryFiles[n]};
    gVariantTable[kVariantDraggedEntry] = b.tag;
}

void JukeboxModel::DropOnFigures() {
    dragging = false;
    if (scratch.file.empty()) return;
    bool opened = false;
    std::string bytes = ReadAll(discFile, opened);
    // Without this line end the new record would run into an unfinished last line.
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    bytes += DiscFileBytes({scratch});
    if (SaveFileAtomically(discFile, bytes, SaveLinks::Replace) != SaveProblem::None) {
        ShowMessage(Pick(u"无法写入歌单文件“", u"無法寫入歌單文件「") + discFile.u16string() +
                        Pick(u"”，歌单没有改变。", u"」，歌單沒有改變。"),
                    u"", MsgIcon::Warning);
        return;
    }
    if (SettingInt(kSettingJukeboxDiscMode) == 1) progmidi();
}

void JukeboxModel::DropOnTitle() {
    dragging = false;
    if (SettingInt(kSettingJukeboxDiscMode) != 1) return;
    // The file as it stands, so that lines past an empty name (not shown) stay as well.
    bool opened = false;
    std::vector<DiscEntry> entries = ReadDiscText(ReadAll(discFile, opened)).entries;
    // The tag counts good lines from the start of the file, as progmidi numbered them, so it can
    // index this fresh reading. A number past the end removes nothing.
    const auto k = static_cast<size_t>(Val(gVariantTable[kVariantDraggedEntry]));
    if (k < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
    if (SaveFileAtomically(discFile, DiscFileBytes(entries), SaveLinks::Replace) != SaveProblem::None)
        ShowMessage(Pick(u"无法写入歌单文件“", u"無法寫入歌單文件「") + discFile.u16string() +
                        Pick(u"”，歌单没有改变。", u"」，歌單沒有改變。"),
                    u"", MsgIcon::Warning);
    // Runs after a failed save too, so that the buttons show what the file holds.
    progmidi();
}

// The edges of the areas are exclusive. At (7100, 5400) the disc chooser shows and the current
// disc is loaded at once, which also switches to disc mode; at (7100, 100) the speed labels show.
void JukeboxModel::MouseMove(int32_t x, int32_t y) {
    chooserVisible = x > 10 && x < 1200 && y > 5200 && y < 6400;
    discChooserVisible = x > 7020 && x < 7200 && y > 5300 && y < 6400;
    if (discChooserVisible) VScroll1_Change(vscroll1);
    speedLabelsVisible = y > 0 && y < 200 && ((x > 6700 && x < 7200) || (x > 10 && x < 600));
}

// dir1 has to be settled before Dir1_Change lists it: the stored folder when a drive was stored,
// else the model's own, else the process's current folder.
void JukeboxModel::Form_Load() {
    MapResolver resolver(texts);
    (void)ApplyForm2Texts(resolver);
    caption = texts[u"Form2"];
    if (!gVariantTable[kVariantJukeboxDrive].empty()) {
        drive1 = gVariantTable[kVariantJukeboxDrive];
        dir1 = gVariantTable[kVariantJukeboxFolder];
    }
    if (dir1.empty()) {
        std::error_code ec;
        dir1 = std::filesystem::current_path(ec).u16string();
    }
    discFile = DiscFilePath(0);
    discChooserVisible = false;
    background.Setup();
    Dir1_Change();
    loopLook = gJukeboxLoop == 1 ? 1 : 2;
    loaded = true;
}

// Before start-up has finished, just the loaded flag drops. Afterwards the players stop before the
// host hooks run, and hooks that are not set are skipped.
void JukeboxModel::QueryUnload() {
    loaded = false;
    if (SettingInt(kSettingStartupDone) == 0) return;
    StopAtClosing();
    if (gJukeboxHost.openMidiOut) gJukeboxHost.openMidiOut();
    if (gJukeboxHost.showMainWindow) gJukeboxHost.showMainWindow();
    Setting(kSettingJukeboxPage) = 0;
    gJukeboxLoop = 0;
    loopLook = 2;
}

}  // namespace notarion
