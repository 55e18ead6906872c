#!/usr/bin/env python3
"""Writes the short interface and table clips under resources/ as tiny WAV tones.

Run from the repository root: tools/make_sounds.py. The clips are 8 kHz, 8-bit mono, a few
tenths of a second each, so the packaged sounds stay a few kilobytes; the catalogues
resources/Sounds.json and resources/GameSounds.json name them.
"""
import math
import os
import struct
import wave

RATE = 8000
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# name: list of (frequency Hz, seconds) notes played one after another
INTERFACE = {
    "tap": [(1200, 0.04)],
    "spend": [(660, 0.08), (440, 0.12)],
    "gems": [(880, 0.06), (1320, 0.06), (1760, 0.1)],
    "message": [(990, 0.08), (1320, 0.1)],
    "select": [(740, 0.08)],
    "credits": [(523, 0.07), (659, 0.07), (784, 0.12)],
    "timer": [(440, 0.1), (0, 0.05), (440, 0.1)],
    "gift": [(784, 0.08), (988, 0.08), (1175, 0.14)],
    "achievement": [(523, 0.08), (784, 0.08), (1047, 0.2)],
}
TABLE = {
    "table-1": [(300, 0.05)],
    "table-2": [(330, 0.05)],
    "table-3": [(270, 0.05)],
    "deck-1": [(500, 0.05)],
    "deck-2": [(560, 0.05)],
    "deck-3": [(450, 0.05)],
    "drop-1": [(200, 0.12)],
    "drop-2": [(180, 0.12)],
    "check-1": [(620, 0.06), (0, 0.03), (620, 0.06)],
    "check-2": [(580, 0.06), (0, 0.03), (580, 0.06)],
    "bank-1": [(1400, 0.05), (1700, 0.08)],
    "bank-2": [(1500, 0.05), (1800, 0.08)],
    "round": [(523, 0.1), (659, 0.1), (784, 0.16)],
    "win": [(523, 0.1), (659, 0.1), (784, 0.1), (1047, 0.25)],
    "lose": [(392, 0.15), (330, 0.15), (262, 0.3)],
    "goat": [(220, 0.12), (208, 0.12), (196, 0.25)],
    "fish": [(880, 0.05), (660, 0.05), (880, 0.05)],
}


def tone(notes):
    frames = bytearray()
    for frequency, seconds in notes:
        count = int(RATE * seconds)
        for i in range(count):
            # a short fade at both ends keeps the clip free of clicks
            envelope = min(1.0, i / 80.0, (count - i) / 80.0)
            value = math.sin(2 * math.pi * frequency * i / RATE) if frequency else 0.0
            frames.append(int(128 + 90 * envelope * value))
    return bytes(frames)


def write(folder, clips):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    for name, notes in clips.items():
        with wave.open(os.path.join(ROOT, folder, name + ".wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(1)
            out.setframerate(RATE)
            out.writeframes(tone(notes))


if __name__ == "__main__":
    write("Sounds", INTERFACE)
    write("GameSounds", TABLE)
