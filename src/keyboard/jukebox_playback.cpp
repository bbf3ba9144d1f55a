/*
 * Playback turns on a marker, the button index of the song to play, kept in the settings with
 * flags for an open list song and a song just started. SongClick plays through the song player, or
 * in loop mode just moves the marker; Timer1_Timer then sees the list player idle, lets playbutton
 * start the marked song and moves the marker on. Both playbutton and SSCommand3_Click turn the
 * page when the marker runs past the filled buttons.
 */
#include <unistd.h>
// Playback of the jukebox: one song through the song player on a click, or the whole list in a
// loop through the list player, which a 500 ms poll keeps going.
#include <fstream>

#include "base/text.h"
#include "keyboard/jukebox.h"
#include "model/settings.h"
#include "platform/midi_file_player.h"
#include "platform/msgbox.h"
#include "platform/regular_file.h"

namespace notarion {

namespace {

float& JukeboxPlaySetting(int index) { return gSettingsFloats[index]; }
int32_t JukeboxPlaySettingInt(int index) { return static_cast<int32_t>(gSettingsFloats[index]); }

// The caption a song click gives the window, in either script.
constexpr char16_t kPlayingCaption[] = u"快乐点歌台";

// Does nothing unless the flag says a list song is open; playbutton sets that flag after a
// successful Play.
void CloseListSong() {
    if (JukeboxPlaySettingInt(kSettingJukeboxListOpen) != 1) return;
    CurrentListPlayer().Stop();
    CurrentListPlayer().Close();
    JukeboxPlaySetting(kSettingJukeboxListOpen) = 0;
}

bool Readable(const std::filesystem::path& path) {
    FileReadProblem problem = FileReadProblem::None;
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

// Goes through the tag, since the button index equals the entry number on the first page alone. A
// number past the stored entries gives an empty path.
std::filesystem::path JukeboxModel::ButtonPath(int32_t button) const {
    const SongButton& b = mnusounds[static_cast<size_t>(button)];
    const auto n = static_cast<size_t>(Val(b.tag));
    if (n >= entryFiles.size()) return {};
    return SongPath(entryFolders[n], entryFiles[n]);
}

// The old button comes from the underline setting, which this method does not update: callers
// store the new index themselves. Passing -1 just removes the underline.
void JukeboxModel::MoveUnderline(int32_t to) {
    const int32_t from = JukeboxPlaySettingInt(kSettingJukeboxUnderline);
    if (from >= 0 && from < kSongButtons) mnusounds[static_cast<size_t>(from)].underlined = false;
    if (to >= 0 && to < kSongButtons) mnusounds[static_cast<size_t>(to)].underlined = true;
}

void JukeboxModel::ShowMciError(int32_t error) { ShowMessage(MciErrorText(error), u"", MsgIcon::Warning); }

void JukeboxModel::SongClick(int32_t index) {
    if (index < 0 || index >= kSongButtons || mnusounds[static_cast<size_t>(index)].caption.empty()) return;
    // In loop mode nothing is opened here. With the list song closed, the next Timer1_Timer call
    // finds the list player idle and starts the marked one.
    if (gJukeboxLoop == 1) {
        CloseListSong();
        JukeboxPlaySetting(kSettingJukeboxMarker) = static_cast<float>(index);
        return;
    }
    JukeboxPlaySetting(kSettingJukeboxMarker) = static_cast<float>(index);
    caption = kPlayingCaption;
    MidiFilePlayer& song = CurrentSongPlayer();
    song.Close();
    const std::filesystem::path path = ButtonPath(index);
    int32_t result = song.Open(path);
    if (result == kMidiPlayerOk) result = song.Play();
    if (result != kMidiPlayerOk) {
        // The jukebox stays in front; the main window comes back when the jukebox closes.
        ShowMciError(result);
        return;
    }
    JukeboxPlaySetting(kSettingJukeboxMarker) = static_cast<float>(index);
    // The flag makes SSCommand3_Click keep the marker where it is, so that call just moves the
    // underline to the clicked song.
    JukeboxPlaySetting(kSettingJukeboxJustStarted) = 1;
    SSCommand3_Click();
    caption = std::u16string(kPlayingCaption) + u" - " + path.u16string();
}

void JukeboxModel::Timer1_Timer() {
    const MidiPlayerMode listMode = CurrentListPlayer().Mode();
    const bool playing = CurrentSongPlayer().Mode() == MidiPlayerMode::Playing || listMode == MidiPlayerMode::Playing;
    if (playing) background.FigureStep();
    if (gJukeboxLoop != 1) return;
    if (CurrentListPlayer().Mode() != MidiPlayerMode::Playing && !mnusounds[0].caption.empty()) {
        playbutton();
        // The marker moves on even if the song could not be played, so the next poll tries the
        // following one. The flag stops SSCommand3_Click from advancing it a second time.
        JukeboxPlaySetting(kSettingJukeboxMarker) = static_cast<float>(JukeboxPlaySettingInt(kSettingJukeboxMarker) + 1);
        JukeboxPlaySetting(kSettingJukeboxJustStarted) = 1;
    }
}

void JukeboxModel::playbutton() {
    CloseListSong();
    // The bound is tested first, so a marker of 50 does not index the array. With 30 files in
    // folder mode, marker 30 meets an empty caption; SSCommand2_Click finds no second page and
    // leaves the buttons, and marker 0 starts the list again.
    if (JukeboxPlaySettingInt(kSettingJukeboxMarker) >= kSongButtons ||
        mnusounds[static_cast<size_t>(std::max(JukeboxPlaySettingInt(kSettingJukeboxMarker), 0))].caption.empty()) {
        MoveUnderline(-1);
        SSCommand2_Click();
        JukeboxPlaySetting(kSettingJukeboxMarker) = 0;
    }
    const int32_t marker = std::max(JukeboxPlaySettingInt(kSettingJukeboxMarker), 0);
    MoveUnderline(marker);
    const std::filesystem::path path = ButtonPath(marker);
    // A file that cannot be opened is passed over without a message; a failing Open or Play closes
    // the player and shows the error.
    if (!path.empty() && Readable(path)) {
        MidiFilePlayer& list = CurrentListPlayer();
        int32_t result = list.Open(path);
        if (result == kMidiPlayerOk) result = list.Play();
        if (result == kMidiPlayerOk) JukeboxPlaySetting(kSettingJukeboxListOpen) = 1;
        else {
            list.Close();
            ShowMciError(result);
        }
    }
    JukeboxPlaySetting(kSettingJukeboxUnderline) = static_cast<float>(marker);
}

void JukeboxModel::SSCommand3_Click() {
    if (JukeboxPlaySettingInt(kSettingJukeboxJustStarted) == 1) JukeboxPlaySetting(kSettingJukeboxJustStarted) = 0;
    else JukeboxPlaySetting(kSettingJukeboxMarker) = static_cast<float>(JukeboxPlaySettingInt(kSettingJukeboxMarker) + 1);
    const int32_t marker = JukeboxPlaySettingInt(kSettingJukeboxMarker);
    if (marker >= kSongButtons || marker < 0 || mnusounds[static_cast<size_t>(marker)].caption.empty()) {
        MoveUnderline(-1);
        SSCommand2_Click();
        JukeboxPlaySetting(kSettingJukeboxMarker) = 0;
    }
    MoveUnderline(JukeboxPlaySettingInt(kSettingJukeboxMarker));
    JukeboxPlaySetting(kSettingJukeboxUnderline) = gSettingsFloats[kSettingJukeboxMarker];
}

// Switching the loop on starts no song itself; that is left to the next Timer1_Timer call.
// Switching it off closes the list song.
void JukeboxModel::SSCommand5_Click() {
    CurrentSongPlayer().Close();
    gJukeboxLoop = gJukeboxLoop == 1 ? 0 : 1;
    if (gJukeboxLoop == 1) {
        loopLook = 1;
    } else {
        loopLook = 2;
        CloseListSong();
    }
}

void JukeboxModel::StopAtClosing() {
    CloseListSong();
    CurrentSongPlayer().Stop();
}

}  // namespace notarion
