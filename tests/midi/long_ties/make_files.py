#!/usr/bin/python3
"""Writes the MIDI file of the long-tie import test into this folder.

strings.mid: four string parts at 480 ticks a beat, 4/4, D major, twelve measures, as a notation
program exports them. The two upper parts move in quarters, eighths and sixteenths; the two lower
parts hold their notes over four and more measures (released an eighth or a sixteenth early, as
written ties of held notes are played), so that a numbered import writes each as a tie chain far
longer than forty cells.
Run with a Python that has mido: /usr/bin/python3 make_files.py
"""
import os

import mido

BEAT = 480
HERE = os.path.dirname(os.path.abspath(__file__))


def track(channel, notes):
    """notes: (key or None for a silence, beats) one after the other."""
    t = mido.MidiTrack()
    t.append(mido.Message('program_change', channel=channel, program=48, time=0))
    wait = 0
    for key, beats in notes:
        ticks = round(beats * BEAT)
        if key is None:
            wait += ticks
            continue
        t.append(mido.Message('note_on', channel=channel, note=key, velocity=80, time=wait))
        t.append(mido.Message('note_off', channel=channel, note=key, velocity=0, time=ticks))
        wait = 0
    t.append(mido.MetaMessage('end_of_track', time=0))
    return t


D4, E4, Fs4, G4, A4, B4, Cs5, D5, E5, Fs5 = 62, 64, 66, 67, 69, 71, 73, 74, 76, 78
D2, G2, B2, D3, Fs3, A3 = 38, 43, 47, 50, 54, 57

f = mido.MidiFile(type=1, ticks_per_beat=BEAT)
conductor = mido.MidiTrack()
conductor.append(mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(72), time=0))
conductor.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
conductor.append(mido.MetaMessage('key_signature', key='D', time=0))
conductor.append(mido.MetaMessage('end_of_track', time=0))
f.tracks.append(conductor)

# First part: a tune of quarters and eighths, twelve measures.
tune = [D5, Cs5, B4, A4, B4, Cs5, D5, E5, Fs5, E5, D5, Cs5]
first = []
for m in range(12):
    a, b = tune[m], tune[(m + 3) % 12]
    first += [(a, 1), (b, 0.5), (a, 0.5), (b, 1), (a, 1)]
f.tracks.append(track(0, first))

# Second part: runs of sixteenths in the even measures, eighths in the odd ones.
scale = [D4, E4, Fs4, G4, A4, B4, Cs5, D5]
second = []
for m in range(12):
    if m % 2 == 0:
        second += [(scale[(m + i) % 8], 0.25) for i in range(16)]
    else:
        second += [(scale[(m + 7 - i) % 8], 0.5) for i in range(8)]
f.tracks.append(track(1, second))

# Third part: notes held fifteen and more beats, each released an eighth early.
f.tracks.append(track(2, [(Fs3, 15.875), (None, 0.125), (A3, 15.875), (None, 0.125), (D3, 16)]))

# Fourth part: a B held 17 7/8 beats, a G held 13 15/16, then a D held to the end.
f.tracks.append(track(3, [(B2, 17.875), (None, 0.125), (G2, 13.9375), (None, 0.0625), (D2, 16)]))

f.save(os.path.join(HERE, 'strings.mid'))
