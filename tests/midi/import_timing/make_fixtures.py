#!/usr/bin/python3
"""Writes the MIDI files of the import timing tests into this folder.

Each file is one track in 4/4 (a format 1 file with a tempo track first). Notes are given as
(key, start, length) in quarter beats and written at the file's own ticks per beat. Run it with
a python3 that has mido (/usr/bin/python3); the files it writes are committed beside it.
"""
import itertools
import os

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
