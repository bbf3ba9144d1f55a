#pragma once
// The MIDI jukebox `Form2` as a plain model: 50 song buttons showing a page of the MIDI files of
// a folder (folder mode) or of one of ten play lists, the discs (disc mode); paging, editing the
// discs by dragging, the pointer areas that reveal the folder and disc choosers, playback of one
// song or of the whole list in a loop, and the background. The Qt window forwards its events
// here and shows the state. The model lives as long as the program: closing the window and
// opening it again keeps everything.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "keyboard/jukebox_background.h"

namespace notarion {

inline constexpr int32_t kSongButtons = 50;
inline constexpr int32_t kDiscCount = 10;

// Settings floats of the jukebox.
inline constexpr int kSettingJukeboxPage = 3;          // page shown; -1 end reached; -2 one page only
inline constexpr int kSettingJukeboxDiscMode = 995;    // 1 disc mode, 0 folder mode
inline constexpr int kSettingStartupDone = 1109;       // 1 once the start-up has finished
inline constexpr int kSettingJukeboxMarker = 231;      // next-song marker (button index)
inline constexpr int kSettingJukeboxListOpen = 232;    // 1 while the list player holds a song
inline constexpr int kSettingJukeboxJustStarted = 917; // 1 right after a song was started
inline constexpr int kSettingJukeboxUnderline = 920;   // button whose caption is underlined
// Elements of gVariantTable: the dragged song's entry, the jukebox's drive and folder.
inline constexpr int kVariantDraggedEntry = 7;
inline constexpr int kVariantJukeboxDrive = 20;
inline constexpr int kVariantJukeboxFolder = 21;

extern int32_t gJukeboxLoop;       // 1 loop mode, 0 single-song mode
extern int32_t gJukeboxDisc;       // current disc 0 to 9
extern std::u16string gJukeboxFolder;  // current folder, without a trailing separator

struct SongButton {
    std::u16string caption;  // the song name: the file name up to its first dot
    std::u16string tag;      // the entry number in decimal
    bool enabled = false;
    bool underlined = false;
};

struct DiscEntry {
    std::u16string folder;
    std::u16string file;  // the real file name, extension included
};

// What the disc reader found: the entries of the good lines and the number of bad lines.
struct DiscReadResult {
    bool opened = false;
    std::vector<DiscEntry> entries;
    int32_t badLines = 0;
};
DiscReadResult ReadDiscText(std::string_view bytes);
std::string DiscFileBytes(const std::vector<DiscEntry>& entries);

// The shown name of a song file: up to its first dot.
std::u16string SongName(std::u16string_view file);
// A folder and a file joined by one separator (a root folder is held empty).
std::filesystem::path SongPath(std::u16string_view folder, std::u16string_view file);
// A folder as the jukebox holds it: without its trailing separator ("/" becomes "").
std::u16string HeldFolder(const std::filesystem::path& folder);
// The MIDI files of a folder (names ending in ".mid" in any case), in name order.
std::vector<std::u16string> MidiFilesOf(std::u16string_view folder);
// The machine's places offered in the drive list: the file system's root, the home folder and
// mounted media.
std::vector<std::u16string> JukeboxPlaces();
// The error box text for a player's error number.
std::u16string MciErrorText(int32_t error);

// What the jukebox causes outside itself; the application installs the real effects.
struct JukeboxHost {
    void (*openMidiOut)() = nullptr;     // the system MIDI output opens again
    void (*showMainWindow)() = nullptr;  // the main window shows, its timer runs, its page enabled
};
extern JukeboxHost gJukeboxHost;

class JukeboxModel {
public:
    // Load, close (QueryUnload) and the start-up listing.
    void Form_Load();
    void QueryUnload();

    // Listing (public procedures of the window).
    void caidanpage();
    void Dir1_Change();
    // A drive (place) chosen: false and a warning when it cannot be read.
    bool Drive1_Change(const std::u16string& drive);
    void progmidi();
    void clsdisc();
    void Dir1_Click();
    // The folder list's path changed to `path` (listed through Dir1_Change).
    void SetDir1(const std::u16string& path);
    void VScroll1_Change(int32_t value);
    void SSCommand2_Click();  // next page

    // Editing discs by dragging.
    void MouseDownOnSong(int32_t index, int32_t button);
    void DropOnFigures();
    void DropOnTitle();
    // Pointer areas (x, y in twips).
    void MouseMove(int32_t x, int32_t y);

    // Playback.
    void SongClick(int32_t index);
    void Timer1_Timer();
    void playbutton();
    void SSCommand3_Click();  // next song
    void SSCommand5_Click();  // loop toggle
    void StopAtClosing();
    void ShowMciError(int32_t error);
    // One slide show step of the background.
    void PicChange() { background.PicChange(); }

    // State shown by the window.
    std::map<std::u16string, std::u16string> texts;  // captions by control name ("Form2": the window)
    std::array<SongButton, kSongButtons> mnusounds{};
    std::u16string caption;
    std::u16string drive1;  // the chosen place
    std::u16string dir1;    // the folder list's path
    bool chooserVisible = false;          // Drive1 and Dir1
    bool discChooserVisible = false;      // VScroll1 and SSPanel1
    bool speedLabelsVisible = false;      // Label1(0) and Label1(1)
    int32_t vscroll1 = 0;
    std::u16string panelText;             // SSPanel1
    int32_t loopLook = 2;                 // SSCommand5: 1 in loop mode, 2 otherwise
    bool dragging = false;                // a song button is being dragged
    bool loaded = false;
    JukeboxBackground background;

    // Lists.
    std::vector<std::u16string> entryFolders;
    std::vector<std::u16string> entryFiles;
    std::array<std::vector<DiscEntry>, kDiscCount> discEntries{};
    DiscEntry scratch;  // the song being dragged
    std::filesystem::path discFile;

private:
    void ClearCaptions(int32_t from);
    void SetEntry(int32_t n, const std::u16string& folder, const std::u16string& file);
    void ShowEntry(int32_t button, int32_t n);
    // The current list from its start: the folder's files or the disc's entries.
    std::vector<std::u16string> ListNames(bool discMode) const;
    void MoveUnderline(int32_t to);
    std::filesystem::path ButtonPath(int32_t button) const;
    std::u16string reportedDisc_;
};

// The one jukebox of the program.
JukeboxModel& Form2();
// Back to the start of the program: every jukebox value and its window model.
void ResetJukebox();
// The start-up: lists the process's current folder once, so that the jukebox opens there, and
// marks the start-up as finished.
void JukeboxStartup();
// The disc file of a disc: the per-user data folder's "midi0" to "midi9".
std::filesystem::path DiscFilePath(int32_t disc);

}  // namespace notarion
