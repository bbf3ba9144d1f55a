#!/usr/bin/python3
"""Writes the MIDI files of the chord and key import tests into this folder.

Every file has a conductor track (tempo 100, 4/4, a key signature where named) and one track of
notes at 96 ticks a beat, so that the notes compare tick for tick with the program's export.
Run with a Python that has mido: /usr/bin/python3 make_files.py
"""
import os

import mido

BEAT = 96
HERE = os.path.dirname(os.path.abspath(__file__))

C4, D4, E4, F4, Fs4, G4, A4, Bb4, B4 = 60, 62, 64, 65, 66, 67, 69, 70, 71
C5, D5, E5 = 72, 74, 76


def write(name, columns, key=None):
    """columns: (keys listed in this order, beats) one after the other; keys struck together are
    listed in the order given and released in the same order."""
    f = mido.MidiFile(type=1, ticks_per_beat=BEAT)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(100), time=0))
    conductor.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    if key is not None:
        conductor.append(mido.MetaMessage('key_signature', key=key, time=0))
    conductor.append(mido.MetaMessage('end_of_track', time=0))
    f.tracks.append(conductor)
    notes = mido.MidiTrack()
    for keys, beats in columns:
        for k in keys:
            notes.append(mido.Message('note_on', note=k, velocity=80, time=0))
        for i, k in enumerate(keys):
            notes.append(mido.Message('note_off', note=k, velocity=0, time=int(beats * BEAT) if i == 0 else 0))
    notes.append(mido.MetaMessage('end_of_track', time=0))
    f.tracks.append(notes)
    f.save(os.path.join(HERE, name))


def q(*keys):
    return (list(keys), 1)


def h(*keys):
    return (list(keys), 2)


# F sharp, then the chord B + F struck top first, then E, G: the scales of C, D and G each leave
# out one key, and the tune ends on G.
write('chord_top_first.mid', [q(Fs4), q(B4, F4), q(E4), q(G4)])
write('chord_bottom_first.mid', [q(Fs4), q(F4, B4), q(E4), q(G4)])
# Under one sharp: a chord of three tones, two of them outside the key (B flat and F), struck
# middle first and top first.
write('chord_two_signs_middle_first.mid', [q(G4), q(Bb4, D5, F4), q(A4), q(G4)], key='G')
write('chord_two_signs_top_first.mid', [q(G4), q(D5, Bb4, F4), q(A4), q(G4)], key='G')
# Tunes on five tones, which the scales of three keys hold whole.
write('do_re_mi_sol_la_in_c.mid', [q(C4), q(D4), q(E4), q(G4), q(A4), q(G4), q(E4), q(D4), h(C4), h(C4)])
write('sol_la_si_re_mi_in_g.mid', [q(G4), q(A4), q(B4), q(D5), q(E5), q(D5), q(B4), q(A4), h(G4), h(G4)])
# The C tune with a key signature of one sharp: the signature decides.
write('do_re_mi_sol_la_under_one_sharp.mid',
      [q(C4), q(D4), q(E4), q(G4), q(A4), q(G4), q(E4), q(D4), h(C4), h(C4)], key='G')
# Ending on mi, which is no tonic of the three: the key of the fewest signs, C.
write('do_re_mi_sol_la_ending_on_mi.mid', [q(C4), q(D4), q(E4), q(G4), q(A4), q(G4), q(D4), q(E4), h(E4), h(E4)])
# Ending on a chord struck top first: its lowest tone is the tonic.
write('do_re_mi_sol_la_ending_on_a_chord.mid',
      [q(C4), q(D4), q(E4), q(G4), q(A4), q(G4), q(E4), q(D4), h(G4, E4, C4), h(G4, E4, C4)])
