#include "platform/midi_file_player.h"

#include "platform/midi_out.h"

namespace notarion {

int32_t RecordingMidiFilePlayer::Open(const std::filesystem::path& path) {
    calls.push_back(u"open " + path.u16string());
    openPath = path;
    open = openResult == kMidiPlayerOk;
    playing = false;
    return openResult;
}

int32_t RecordingMidiFilePlayer::Play() {
    calls.push_back(u"play");
    if (!open) return kMidiPlayerNotOpen;
    playing = playResult == kMidiPlayerOk;
    return playResult;
}

void RecordingMidiFilePlayer::Stop() {
    calls.push_back(u"stop");
    playing = false;
}

void RecordingMidiFilePlayer::Close() {
    calls.push_back(u"close");
    open = false;
    playing = false;
}

MidiPlayerMode RecordingMidiFilePlayer::Mode() {
    calls.push_back(u"mode");
    if (!modes_.empty()) {
        const MidiPlayerMode m = modes_.front();
        modes_.pop_front();
        return m;
    }
    if (!open) return MidiPlayerMode::NotOpen;
    return playing ? MidiPlayerMode::Playing : MidiPlayerMode::Stopped;
}

namespace {

MidiFilePlayer* gListPlayer = nullptr;
MidiFilePlayer* gSongPlayer = nullptr;

// The default players share one output of their own: the system output of the editor stays
// closed while the jukebox plays.
struct DefaultPlayers {
    FluidSynthFilePlayer list;
    FluidSynthFilePlayer song;
};

// Kept to the end of the process: the players' threads may still run while statics go.
DefaultPlayers& Defaults() {
    static DefaultPlayers* players = new DefaultPlayers;
    return *players;
}

}  // namespace

MidiFilePlayer& CurrentListPlayer() { return gListPlayer ? *gListPlayer : Defaults().list; }
MidiFilePlayer& CurrentSongPlayer() { return gSongPlayer ? *gSongPlayer : Defaults().song; }

void SetMidiFilePlayers(MidiFilePlayer* list, MidiFilePlayer* song) {
    gListPlayer = list;
    gSongPlayer = song;
}

}  // namespace notarion
