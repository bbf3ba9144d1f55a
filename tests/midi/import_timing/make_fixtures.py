#!/usr/bin/python3
"""Writes the MIDI files of the import timing tests into this folder.

Each file is one track in 4/4 (a format 1 file with a tempo track first). Notes are given as
(key, start, length) in quarter beats and written at the file's own ticks per beat. Run it with
a python3 that has mido (/usr/bin/python3); the files it writes are committed beside it.
played_tune.before.txt is not written here: it holds the notes of the export of played_tune.mid
(at 96 ticks a beat) by the program before it gave a note released early its length back.
"""
import itertools
import os
import random

import mido

HERE = os.path.dirname(os.path.abspath(__file__))
C4, D4, E4, F4, G4, A4, B4, C5 = 60, 62, 64, 65, 67, 69, 71, 72


def write(name, notes, division=96, offset=0.0, release_order=None):
    """Notes (key, start, length) in beats; `offset` beats added to every event; at one tick
    releases come before strikes, releases in `release_order` (a list of keys) when given."""
    events = []  # (tick, kind, rank, key): kind 0 release, 1 strike
    for key, start, length in notes:
        on = round((start + offset) * division)
        off = round((start + length + offset) * division)
        events.append((on, 1, 0, key))
        rank = release_order.index(key) if release_order and key in release_order else 0
        events.append((off, 0, rank, key))
    events.sort()
    f = mido.MidiFile(type=1, ticks_per_beat=division)
    meta = mido.MidiTrack()
    meta.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    meta.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    f.tracks.append(meta)
    track = mido.MidiTrack()
    now = 0
    for tick, kind, _, key in events:
        kind_name = 'note_on' if kind == 1 else 'note_off'
        track.append(mido.Message(kind_name, note=key, velocity=80 if kind == 1 else 0, time=tick - now))
        now = tick
    f.tracks.append(track)
    f.save(os.path.join(HERE, name + '.mid'))


# A silence that is not one standard length, before an eighth note off the beat.
TAIL = [(E4, 4, 1), (F4, 5, 1), (G4, 6, 1), (A4, 7, 1)]
write('silence_2_5', [(C4, 0, 1), (D4, 3.5, 0.5)] + TAIL)
write('silence_1_25', [(C4, 0, 1), (D4, 2.25, 0.75), (E4, 3, 1)] + TAIL)
write('silence_1_75', [(C4, 0, 1), (D4, 2.75, 0.25), (E4, 3, 1)] + TAIL)
write('silence_3_5', [(D4, 3.5, 0.5)] + TAIL)

# Four sixteenths, a quarter and a half at several divisions.
for division in (24, 30, 96, 120, 480):
    write('sixteenths_%d' % division,
          [(C4, 0, 0.25), (D4, 0.25, 0.25), (E4, 0.5, 0.25), (F4, 0.75, 0.25), (G4, 1, 1), (A4, 2, 2)],
          division=division)


# Four quarter Cs, each held into the next strike by a quarter or a half beat.
for name, overlap in (('repeated_overlap_quarter', 0.25), ('repeated_overlap_half', 0.5)):
    write(name, [(C4, b, 1 + (overlap if b < 3 else 0)) for b in range(4)] + TAIL)

# Cs of a beat and a quarter struck again while they sound, by a quarter and a half beat.
write('repeated_overlap_between', [(C4, 0, 1.5), (C4, 1.25, 1.75), (C4, 2.5, 1.5)] + TAIL)

# A quarter chord, a quarter rest and a half note; the chord released in every order.
for order in itertools.permutations((C4, E4, G4)):
    names = {C4: 'c', E4: 'e', G4: 'g'}
    write('chord_release_' + ''.join(names[k] for k in order),
          [(C4, 0, 1), (E4, 0, 1), (G4, 0, 1), (G4, 2, 2)], release_order=list(order))

# A tune on the seven tones of C, every event 0.02 beat late, as a played file would be.
TUNE = [(C4, 0, 1), (D4, 1, 1), (E4, 2, 1),
        (F4, 4, 0.5), (G4, 4.5, 0.5), (A4, 5, 1), (B4, 6.5, 0.5), (C5, 7, 1),
        (C5, 8, 2), (G4, 10, 1.5), (F4, 11.5, 0.5),
        (E4, 12, 0.75), (D4, 12.75, 0.25), (C4, 13, 1), (C4, 14, 2)]
write('off_grid_tune', TUNE, division=480, offset=0.02)


def write_early(name, notes, division, early):
    """Notes (key, start, length) in beats, every release `early` ticks before the note's end."""
    events = []
    for key, start, length in notes:
        events.append((round(start * division), 1, key))
        events.append((round((start + length) * division) - early, 0, key))
    write_events(name, events, division)


def write_events(name, events, division):
    """Events (tick, kind, key), kind 1 strike and 0 release; at one tick releases first."""
    f = mido.MidiFile(type=1, ticks_per_beat=division)
    meta = mido.MidiTrack()
    meta.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    meta.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    f.tracks.append(meta)
    track = mido.MidiTrack()
    now = 0
    for tick, kind, key in sorted(events):
        kind_name = 'note_on' if kind == 1 else 'note_off'
        track.append(mido.Message(kind_name, note=key, velocity=80 if kind == 1 else 0, time=tick - now))
        now = tick
    f.tracks.append(track)
    f.save(os.path.join(HERE, name + '.mid'))


# Notes released early, as notation programs write them, before rests of every standard length:
# each rest after a note shorter than it and after a note longer than it, one chord among them,
# and a last note with nothing after it.
STANDARD = [0.125, 0.1875, 0.25, 0.375, 0.5, 0.75, 1, 1.5, 2, 3, 4]
WRITTEN = [0.125, 0.25, 0.5, 1, 2, 4]
SCALE = [C4, D4, E4, F4, G4, A4, B4, C5]


def released_early_tune():
    notes, at, i = [], 0.0, 0
    for rest in STANDARD:
        shorter = [v for v in WRITTEN if v < rest]
        longer = [v for v in WRITTEN if v > rest]
        for length in ([shorter[-1]] if shorter else []) + ([longer[0]] if longer else []):
            key = SCALE[i % len(SCALE)]
            notes.append((key, at, length))
            if i == 5:
                notes.append((key + 4, at, length))  # a chord, released early with its root
            at += length + rest
            i += 1
    # Notes between standard lengths, written as tied notes, released early before rests too.
    notes += [(F4, at, 1.25), (G4, at + 3, 2.5), (A4, at + 8, 0.625)]
    at += 10
    notes += [(E4, at, 1), (D4, at + 1, 0.5), (C4, at + 1.5, 2)]
    return notes


for division in (96, 480, 960):
    tune = released_early_tune()
    write_early('released_on_time_%d' % division, tune, division, 0)
    for early in (1, 2, division // 32):
        write_early('released_%d_early_%d' % (early, division), tune, division, early)

# A played tune: every strike and release off the written time by 0.02 to 0.05 beat either way.
PLAYED = [(C4, 0, 1), (E4, 1, 0.5), (G4, 1.5, 0.5), (C5, 2, 2),
          (B4, 4, 0.75), (A4, 4.75, 0.25), (G4, 5, 1), (F4, 6, 0.5), (E4, 6.5, 0.5), (D4, 7, 1),
          (E4, 8, 1.5), (F4, 9.5, 0.5), (G4, 10, 1), (A4, 11, 0.25), (G4, 11.25, 0.25), (F4, 11.5, 0.5),
          (E4, 12, 1), (D4, 13, 1), (C4, 14, 2)]


def played_events(notes, division, seed):
    rng = random.Random(seed)
    events = []
    for key, start, length in notes:
        on = start + rng.choice((-1, 1)) * rng.uniform(0.02, 0.05)
        off = start + length + rng.choice((-1, 1)) * rng.uniform(0.02, 0.05)
        events.append((max(0, round(on * division)), 1, key))
        events.append((round(off * division), 0, key))
    return events


write_events('played_tune', played_events(PLAYED, 480, 72), 480)
write('played_tune_written', PLAYED, division=480)


# Legato: every note held into the next strike by 1/32, 1/8 or 1/4 beat, notes of one to four
# beats; a pedalled tune, every note held 0.03 beat into the next, with a whole note and a dotted
# half in it.
def held_over(notes, overlap):
    return [(k, s, l + (overlap if i + 1 < len(notes) else 0)) for i, (k, s, l) in enumerate(notes)]


def in_sequence(keys_and_lengths, start=0.0):
    out, at = [], start
    for key, length in keys_and_lengths:
        out.append((key, at, length))
        at += length
    return out


LEGATO = in_sequence([(C4, 1), (D4, 3), (E4, 2), (F4, 2), (G4, 4), (A4, 3), (G4, 1), (F4, 4), (E4, 2),
                      (D4, 1), (C4, 1), (D4, 4), (C4, 4)])
for name, overlap in (('legato_1_32', 1 / 32), ('legato_1_8', 1 / 8), ('legato_1_4', 1 / 4)):
    write(name, held_over(LEGATO, overlap), division=480)
PEDALLED = in_sequence([(C4, 1), (D4, 1), (E4, 1), (F4, 1), (G4, 4), (E4, 3), (D4, 1), (C4, 4)])
for division in (96, 480):
    write('pedalled_%d' % division, held_over(PEDALLED, 0.03), division=division)

# Thirty-seconds: a run of eight and dotted sixteenths with a thirty-second, then longer notes.
# (the quarter after the run of thirty-seconds is a chord)
THIRTY_SECONDS = in_sequence([(k, 0.125) for k in (C4, D4, E4, F4, G4, F4, E4, D4)] +
                             [(C4, 1), (E4, 0.375), (F4, 0.125), (G4, 0.375), (A4, 0.125), (B4, 0.5), (C5, 0.5)] +
                             [(G4, 0.125), (A4, 0.125), (G4, 0.25), (F4, 0.5), (E4, 1), (C4, 2)])
THIRTY_SECONDS += [(E4 + 12, 1, 1), (G4 + 12, 1, 1)]
for division in (96, 480):
    write('thirty_seconds_%d' % division, THIRTY_SECONDS, division=division)

# Notes between standard lengths, common in syncopated music.
BETWEEN = in_sequence([(C4, 2.5), (D4, 0.5), (E4, 1), (F4, 1.25), (G4, 0.75), (A4, 1.75), (G4, 0.25),
                       (F4, 3.5), (E4, 0.5), (D4, 1), (C4, 2.5), (D4, 0.5)])
for division in (96, 480):
    write('between_lengths_%d' % division, BETWEEN, division=division)

# Sixty-fourth notes before rests of more than a beat: too short for a length of the score.
write('sixty_fourths', [(C4, 0, 0.0625), (E4, 2, 0.0625), (G4, 4, 0.0625), (C5, 6, 2)], division=96)


# Music off the grid, each note's start in the file its own: a chord rolled over the first
# eighth of a beat (B-flat3 at 0, D4 at 55, G4 at 115 ticks of 480), all released on beat 1,
# before eighths and quarters; a three-tone chord rolled over a quarter of a beat before eighths;
# a grace note of 35 ticks on the beat before a quarter that sounds after it, in a file whose
# notes end a tick before the next.
BF3, BF4 = 58, 70
write_events('rolled_chord', [(0, 1, BF3), (55, 1, D4), (115, 1, G4)] + [(480, 0, k) for k in (BF3, D4, G4)] +
             [(480, 1, BF4), (720, 0, BF4), (720, 1, A4), (960, 0, A4), (960, 1, G4), (1440, 0, G4),
              (1440, 1, F4), (1920, 0, F4)], 480)
ROLLED_EIGHTHS = in_sequence([(k, 0.5) for k in (D4, E4, F4, G4, A4, B4)] + [(C5, 4)], start=1)
write_events('rolled_quarter',
             [(0, 1, C4), (50, 1, E4), (110, 1, G4)] + [(480, 0, k) for k in (C4, E4, G4)] +
             [e for key, start, length in ROLLED_EIGHTHS
              for e in ((round(start * 480), 1, key), (round((start + length) * 480), 0, key))], 480)
GRACE = [(C4, 0, 480), (D4, 480, 480), (E4, 960, 35), (F4, 995, 445), (G4, 1440, 480), (C4, 1920, 1920)]
write_events('grace_note', [e for key, on, length in GRACE for e in ((on, 1, key), (on + length - 1, 0, key))], 480)


# Swung eighths: each pair of eighths played 0.6875 and 0.3125 of the beat, over two measures,
# then a whole note.
def swung(keys, division):
    events, at = [], 0
    for i, key in enumerate(keys):
        length = 11 * division // 16 if i % 2 == 0 else 5 * division // 16
        events += [(at, 1, key), (at + length, 0, key)]
        at += length
    return events + [(at, 1, C4), (at + 4 * division, 0, C4)]


write_events('swung_eighths', swung([C4, D4, E4, F4, G4, A4, B4, C5] * 2, 480), 480)


# A played tune whose first note comes late: every strike and release off the written time by
# 0.02 to 0.05 beat either way.
def played_late_first(notes, division, seed):
    events = played_events(notes, division, seed)
    key, start, _ = notes[0]
    events[0] = (round((start + 0.04) * division), 1, key)
    return events


write_events('played_late_first', played_late_first(PLAYED, 480, 75), 480)

# Quarters C D E F, F released 7 ticks early, then G struck 7 or 30 ticks before the barline and
# held 3.585 beats, as a played tune ends.
for before in (7, 30):
    write_events('struck_before_bar_%d' % before,
                 [(0, 1, C4), (480, 0, C4), (480, 1, D4), (960, 0, D4), (960, 1, E4), (1440, 0, E4),
                  (1440, 1, F4), (1913, 0, F4), (1920 - before, 1, G4), (1920 - before + 1721, 0, G4)], 480)

# A quarter and a rest to the barline, then D meant a thirty-second after the barline struck 3
# ticks (of 96) early, then quarters E and F.
write_events('struck_after_bar', [(0, 1, C4), (96, 0, C4), (393, 1, D4), (480, 0, D4), (480, 1, E4), (576, 0, E4),
                                  (576, 1, F4), (672, 0, F4)], 96)

# A note struck exactly a sixty-fourth (6 ticks of 96) after its beat: halfway between two
# thirty-seconds, it is written on the one on the coarser grid, the beat. An exact dotted thirty-second, then a
# note on the sixty-fourth it ends on: that note starts there.
write_events('struck_sixty_fourth_late', [(0, 1, C4), (96, 0, C4), (102, 1, D4), (192, 0, D4), (192, 1, E4),
                                          (288, 0, E4), (288, 1, F4), (384, 0, F4)], 96)
write('quarters_written', in_sequence([(C4, 1), (D4, 1), (E4, 1), (F4, 1)]), division=96)
write('sixty_fourth_start', in_sequence([(C4, 0.1875), (D4, 0.1875), (E4, 0.125), (F4, 0.5), (G4, 1), (A4, 2)]),
      division=96)


# Whole notes C D E struck 1, 4 or 29 ticks (of 480) late, each released on its barline, and the
# same written on the beat.
def struck_late(notes, division, late):
    """Notes (key, start, length) in beats, each struck `late` ticks after its start (a list, one
    a note, or one number for all) and released at its written end."""
    lates = late if isinstance(late, list) else [late] * len(notes)
    events = []
    for (key, start, length), d in zip(notes, lates):
        events.append((round(start * division) + d, 1, key))
        events.append((round((start + length) * division), 0, key))
    return events


WHOLE_NOTES = in_sequence([(C4, 4), (D4, 4), (E4, 4)])
write('whole_notes_written', WHOLE_NOTES, division=480)
for late in (1, 4, 29):
    write_events('whole_notes_late_%d' % late, struck_late(WHOLE_NOTES, 480, late), 480)

# Quarters C D E F and a whole G held 5 or 29 ticks (of 480) past the last barline.
HELD_PAST = in_sequence([(C4, 1), (D4, 1), (E4, 1), (F4, 1), (G4, 4)])
write('held_past_written', HELD_PAST, division=480)
for past in (5, 29):
    write_events('held_past_bar_%d' % past,
                 [e for key, start, length in HELD_PAST
                  for e in ((round(start * 480), 1, key),
                            (round((start + length) * 480) + (past if key == G4 else 0), 0, key))], 480)

# A played tune with whole notes in it, every note struck 5 to 29 ticks (of 480) late and held
# to the next strike, the last 5 to 29 ticks past the last barline.
LATE_TUNE = in_sequence([(C4, 4), (E4, 2), (G4, 2), (C5, 1), (B4, 1), (A4, 1), (G4, 1), (F4, 4),
                         (E4, 3), (D4, 1), (C4, 4)])
write('late_tune_written', LATE_TUNE, division=480)


def late_tune_events(notes, division, seed):
    rng = random.Random(seed)
    strikes = [round(start * division) + rng.randint(5, 29) for _, start, _ in notes]
    events = []
    for i, (key, start, length) in enumerate(notes):
        off = strikes[i + 1] if i + 1 < len(notes) else round((start + length) * division) + rng.randint(5, 29)
        events += [(strikes[i], 1, key), (off, 0, key)]
    return events


write_events('late_tune', late_tune_events(LATE_TUNE, 480, 81), 480)


# Chords of three and four tones spread over 15, 30, 40 or 55 ticks (of 480), up and down, on beats
# 1 and 3 before eighths and halves, the tones of each released together; the same written
# with every chord struck at once.
SPREAD_CHORDS = [([C4, E4, G4], 0, 2), ([G4, C5, E4 + 12, G4 + 12], 2, 0.5), ([F4], 2.5, 0.5), ([E4], 3, 0.5),
                 ([D4], 3.5, 0.5),
                 ([C4, F4, A4, C5], 4, 1), ([D4], 5, 0.5), ([E4], 5.5, 0.5), ([B4 - 12, D4, G4], 6, 2),
                 ([C4, E4, G4, C5], 8, 4)]
write('spread_chords_written', [(k, start, length) for keys, start, length in SPREAD_CHORDS for k in keys],
      division=480)


def spread_chord_events(chords, division, spread):
    events = []
    for i, (keys, start, length) in enumerate(chords):
        order = keys if i % 2 == 0 else list(reversed(keys))  # up, then down
        on = round(start * division)
        for j, key in enumerate(order):
            events.append((on + (spread * j) // (len(order) - 1) if len(order) > 1 else on, 1, key))
            events.append((round((start + length) * division), 0, key))
    return events


for spread in (15, 30, 40, 55):
    write_events('spread_chords_%d' % spread, spread_chord_events(SPREAD_CHORDS, 480, spread), 480)

# The rolled chord and the played tune above at divisions of no whole thirty-seconds a beat.
for division in (30, 60, 100):
    write_events('rolled_chord_%d' % division,
                 [(0, 1, BF3), (55 * division // 480, 1, D4), (115 * division // 480, 1, G4)] +
                 [(division, 0, k) for k in (BF3, D4, G4)] +
                 [(t * division // 480, kind, key) for t, kind, key in
                  [(480, 1, BF4), (720, 0, BF4), (720, 1, A4), (960, 0, A4), (960, 1, G4), (1440, 0, G4),
                   (1440, 1, F4), (1920, 0, F4)]], division)
    write_events('played_tune_%d' % division, played_events(PLAYED, division, 72), division)
