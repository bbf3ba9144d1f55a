#pragma once
// Playing Standard MIDI Files for the jukebox. A player opens one file (the path is handed over
// as it is, never inside a command text), plays it to a MIDI output of its own, stops, closes
// and reports its mode. The jukebox uses two: the list player of its loop mode and the song
// player of a click on a song. Tests install recording doubles with scripted states.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace notarion {

class MidiOut;

enum class MidiPlayerMode { NotOpen, NotReady, Playing, Stopped };

// Error numbers a player reports; 0 is success. The jukebox names each in its error box.
enum MidiPlayerError : int32_t {
    kMidiPlayerOk = 0,
    kMidiPlayerNoDriver = 1,     // the synthesizer or its output cannot be started
    kMidiPlayerNotOpen = 2,      // no file is open
    kMidiPlayerBadDevice = 3,    // the player could not be created
    kMidiPlayerBadFile = 4,      // the file is missing or no Standard MIDI File
    kMidiPlayerNoAction = 5,     // the action is not available in this state
};

class MidiFilePlayer {
public:
    virtual ~MidiFilePlayer() = default;
    // Closes what is open and opens the file; an error number.
    virtual int32_t Open(const std::filesystem::path& path) = 0;
    virtual int32_t Play() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    virtual MidiPlayerMode Mode() = 0;
};

// FluidSynth's file player on a timer thread of its own; every event it plays goes to `out`
// (the player's own output: a FluidSynth synthesizer with an audio driver when none is given).
class FluidSynthFilePlayer : public MidiFilePlayer {
public:
    explicit FluidSynthFilePlayer(MidiOut* out = nullptr);
    ~FluidSynthFilePlayer() override;
    int32_t Open(const std::filesystem::path& path) override;
    int32_t Play() override;
    void Stop() override;
    void Close() override;
    MidiPlayerMode Mode() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Test double: logs each call ("open <path>", "play", "stop", "close", "mode") and answers from
// scripts.
class RecordingMidiFilePlayer : public MidiFilePlayer {
public:
    int32_t Open(const std::filesystem::path& path) override;
    int32_t Play() override;
    void Stop() override;
    void Close() override;
    // The next scripted mode, else Playing while a played file is open, Stopped after a stop,
    // NotOpen when closed.
    MidiPlayerMode Mode() override;

    void QueueMode(MidiPlayerMode mode) { modes_.push_back(mode); }
    int32_t openResult = kMidiPlayerOk;
    int32_t playResult = kMidiPlayerOk;
    std::vector<std::u16string> calls;
    std::filesystem::path openPath;
    bool open = false;
    bool playing = false;

private:
    std::deque<MidiPlayerMode> modes_;
};

// The players in use: the list player (loop mode) and the song player (single song).
MidiFilePlayer& CurrentListPlayer();
MidiFilePlayer& CurrentSongPlayer();
// nullptr restores the defaults (FluidSynth players on one shared output of their own).
void SetMidiFilePlayers(MidiFilePlayer* list, MidiFilePlayer* song);

class ScopedRecordingMidiFilePlayers {
public:
    ScopedRecordingMidiFilePlayers() { SetMidiFilePlayers(&list, &song); }
    ~ScopedRecordingMidiFilePlayers() { SetMidiFilePlayers(nullptr, nullptr); }
    ScopedRecordingMidiFilePlayers(const ScopedRecordingMidiFilePlayers&) = delete;
    ScopedRecordingMidiFilePlayers& operator=(const ScopedRecordingMidiFilePlayers&) = delete;
    RecordingMidiFilePlayer list;
    RecordingMidiFilePlayer song;
};

}  // namespace notarion
