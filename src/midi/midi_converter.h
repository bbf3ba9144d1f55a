#pragma once
// The MIDI-to-score converter: the tracks of a read MIDI file become the voices of a new score,
// notes quantised to the note values the score can show, long notes split at bars and tied,
// eighth-note groups marked, meter, tempo, key, clefs and programs set.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi/midi_import_options.h"

namespace notarion {

using MidiNodeList = std::list<循环链表节点>;

// The quantising state of one conversion.
struct MidiQuantiser {
    int64_t D = 96;    // ticks per quarter note
    int32_t grid = 4;  // quarter beats per measure (2, 3 or 4)
    // Ticks of the conversion per tick of the file: a file of a division that holds no whole
    // number of sixty-fourths a beat (30, 60, 100, 120) is converted at a multiple of it that
    // does, so that every written length, the dotted thirty-second among them, is a whole number
    // of ticks and a length compares with it as at any other division.
    int64_t fileTicks = 1;
    int64_t M() const { return grid * D; }

    // Sets D and `fileTicks` for a file of `division` ticks a beat.
    void SetFileDivision(int64_t division);
    // The times of a track's node list, in ticks of the file, in ticks of the conversion.
    void ToConversionTicks(MidiNodeList& l) const;
    // The thirty-second of a measure nearest `t` ticks after its start, in ticks: each point is
    // taken at the whole tick of the file nearest it, and a time exactly halfway between two
    // points goes to the one on the coarser grid (a beat, an eighth, a sixteenth).
    int64_t NearestGridPoint(int64_t t) const;
    // Where the thirty-second `k` of a measure lies in the file, in ticks of the conversion.
    int64_t GridPointInFile(int64_t k) const;
    // Whether a roll's tone struck `distance` ticks of the conversion off a grid point is struck
    // near it, to be written on it: within a 48th of a beat (ten ticks at 480 a beat, two at 96
    // and at 120, none but the point itself at 24), the share compared exactly, so that the same
    // performance comes in as the same score at any division that holds its times.
    bool NearPoint(int64_t distance) const;

    // The ticks when they are one of the standard durations, else 0.
    int64_t StandardDurationTicks(int64_t t) const;
    // The written length (a standard duration, or a whole number of thirty-seconds written as
    // standard lengths tied) that t ticks fall short of by at most a thirty-second of a beat
    // (D/32), the shortest if several; 0 when none does.
    int64_t StandardDurationJustAbove(int64_t t) const;
    int32_t TicksToDurationCode(int64_t t) const;
    int32_t TicksToDots(int64_t t) const;

    // The passes of one track, in order.
    void JoinNoteOffs(MidiNodeList& l) const;
    // Within JoinNoteOffs: the note or chord ending at the release moment whose last release is
    // `release`, a silence following, gives back the ticks it was released early; a silence of
    // up to a thirty-second of a beat before the next strike is all its own.
    // Within JoinNoteOffs: `release` ends the earlier strike of a key struck again while it
    // sounded, among the releases of the chord that strike was a tone of, spread over up to a
    // thirty-second of a beat: the strike again takes the time through all of them and they go.
    // `release` is set to the node after them. False, the list unchanged, where they are spread
    // wider or the strike they follow is another key's.
    bool JoinStrikeAgainThroughItsChordsReleases(MidiNodeList& l, MidiNodeList::iterator& release) const;
    void TakeBackEarlyRelease(MidiNodeList& l, MidiNodeList::iterator release) const;
    // The same for the last note or chord of a track, before the tracks are padded: nothing
    // follows it, so it always takes the standard length it falls short of.
    void TakeBackEarlyEnd(MidiNodeList& l) const;
    void CollapseNearChords(MidiNodeList& l) const;
    void MergeOverlaps(MidiNodeList& l) const;
    void DropEmptyOffs(MidiNodeList& l) const;
    void AbsorbShortGaps(MidiNodeList& l) const;
    void FitMeasures(MidiNodeList& l) const;
    // Within FitMeasures: writes the nodes [first, last] of one measure (`atBar`: the nodes
    // fill it; else the music ends in it) on the grid of written starts, each node's length the
    // distance to the next written start in standard lengths tied. `after` is set to the node
    // the next measure starts with. False, the list unchanged, where the grid cannot hold the
    // measure's nodes (a division of no whole thirty-seconds, which SetFileDivision leaves none
    // of).
    bool FitRunToGrid(MidiNodeList& l, MidiNodeList::iterator first, MidiNodeList::iterator last, bool atBar,
                      MidiNodeList::iterator& after) const;
    // The standard lengths that `length` ticks starting `start` ticks into the measure are
    // written in: longest first, except that a start off the beat whose first piece would end off
    // the beat again starts with the piece that reaches the next beat, where one does; with a
    // dotted thirty-second first (a start on a sixty-fourth) or last where the length is an odd
    // number of sixty-fourths. Empty when it has none.
    std::vector<int64_t> GridPieces(int64_t length, int64_t start) const;
    void SplitLongRests(MidiNodeList& l) const;
    void MarkMeasureEnds(MidiNodeList& l) const;
    void MarkBeatGroups(MidiNodeList& l) const;
    void RunPasses(MidiNodeList& l) const;
};

// The notes of a track as a node list: a leading rest for the time before the first note, then
// note-ons and note-offs with the ticks to the next one. Channel-10 notes are left out when
// `withoutDrums`.
MidiNodeList TrackNodeList(const MidiTrackData& track, bool withoutDrums);

// Pitch tables of the numbered notation for a tonic (semitones above C).
struct KeyDegreeTable {
    int32_t entry[128];
    explicit KeyDegreeTable(int32_t tonic);
    bool IsKeyOutsideScale(int32_t key) const;
    int32_t MidiKeyToDegreeFlag(int32_t key) const;
};
// Octave code (0, 11..13, 9..7) of a key in a tonic; `limited` set when the key lies beyond
// three octaves and was given the nearest one.
int32_t MidiKeyToOctaveCode(int32_t key, int32_t tonic, bool* limited = nullptr);
// The tonic (0..11) whose scale leaves out the fewest keys of the list. Among tonics that leave
// out equally few: the tonic of the list's last note (the lowest of a closing chord) when it is
// one of them, else the one with the fewest sharps or flats, the higher tonic among those.
int32_t DetectImportKey(const MidiNodeList& l);
// Clef code of a staff voice: 2 (bass) when its note-ons average key 55 or lower, else 0.
int32_t DetectVoiceClef(const MidiNodeList& l);

struct MidiConversion {
    bool ok = false;
    MidiText error = MidiText::NoMelodicNotes;
    std::vector<std::u16string> report;  // what was left out or changed, one line each
};

// The chord rules of numbered note entry for a chord the converter has just finished at
// (column, line), its last tone in `slot`: each tone kept once, one duration for the chord, the
// tones ordered by pitch, highest at the smallest slot. The program installs note entry's rules
// with the MIDI file services; while none is installed a chord keeps the order of the file.
extern void (*gOrderConvertedChord)(int32_t column, int32_t line, int32_t slot);

// Turns a read file into the open score (replacing it) unless no track holds melodic notes,
// when the score stays as it was. `options` are those of the options form.
MidiConversion ConvertMidiToScore(const MidiFileData& data, const MidiImportOptions& options);

// The file's facts that the options form shows.
MidiImportFileFacts FactsOf(const MidiFileData& data);

}  // namespace notarion
