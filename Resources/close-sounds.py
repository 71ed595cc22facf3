#!/usr/bin/env python3
"""Synthesises the eight close sounds: short, soft and each clearly different. Usage: close-sounds.py FOLDER"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
PEAK = 0.35  # of full scale: a confirmation, not an alarm


def envelope(t, attack, decay):
    """Rises over `attack` seconds, then falls away exponentially with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(frequency, start, length, attack=0.005, decay=0.15, partials=((1, 1.0),)):
    def sample(t):
        local = t - start
        if local < 0 or local > length:
            return 0.0
        fade = min(1.0, (length - local) / 0.02)  # no click at the end
        value = sum(weight * math.sin(2 * math.pi * frequency * ratio * local) for ratio, weight in partials)
        return value * envelope(local, attack, decay) * fade
    return sample


def glide(low, high, start, length):
    def sample(t):
        local = t - start
        if local < 0 or local > length:
            return 0.0
        progress = local / length
        # The phase of a tone whose pitch rises exponentially from `low` to `high`.
        phase = 2 * math.pi * low * length * ((high / low) ** progress - 1) / math.log(high / low)
        return math.sin(phase) * math.sin(math.pi * progress) * (1 - 0.3 * progress)
    return sample


def swell(start, length, seed):
    generator = random.Random(seed)
    state = {"low": 0.0, "band": 0.0}

    def sample(t):
        local = t - start
        if local < 0 or local > length:
            return 0.0
        # Noise through a gentle low-pass, rising and falling like a wave on sand.
        white = generator.uniform(-1, 1)
        state["low"] += 0.06 * (white - state["low"])
        state["band"] += 0.25 * (state["low"] - state["band"])
        return state["band"] * 6 * math.sin(math.pi * local / length) ** 2
    return sample


SOFT_SQUARE = tuple((n, 1.0 / n) for n in (1, 3, 5))  # only the first odd harmonics, so it stays round


NOTE = {"B4": 493.88, "E4": 329.63, "G4": 392.00, "C5": 523.25, "E5": 659.25, "G5": 783.99,
        "C6": 1046.50, "E6": 1318.51, "G6": 1567.98, "A5": 880.00}

SOUNDS = {
    # Two notes falling, like a shell closing.
    "shell": (0.75, [tone(NOTE["E5"], 0.0, 0.35, decay=0.12, partials=((1, 1.0), (2, 0.2))),
                     tone(NOTE["B4"], 0.16, 0.55, decay=0.18, partials=((1, 1.0), (2, 0.2)))]),
    # One small bell with its uneven partials.
    "pearl": (0.9, [tone(NOTE["A5"], 0.0, 0.9, decay=0.25, partials=((1, 1.0), (2.76, 0.35), (5.4, 0.12)))]),
    # Three notes rising.
    "chime": (0.8, [tone(NOTE["C6"], 0.0, 0.3, decay=0.1), tone(NOTE["E6"], 0.11, 0.3, decay=0.1),
                    tone(NOTE["G6"], 0.22, 0.55, decay=0.16)]),
    # Low and slow, with a soft start.
    "lullaby": (1.0, [tone(NOTE["G4"], 0.0, 0.5, attack=0.06, decay=0.3, partials=((1, 1.0), (3, 0.08))),
                      tone(NOTE["E4"], 0.35, 0.65, attack=0.06, decay=0.35, partials=((1, 1.0), (3, 0.08)))]),
    # A wash of noise that comes and goes.
    "tide": (0.9, [swell(0.0, 0.9, seed=7)]),
    # A ping and its fading echoes.
    "sonar": (1.0, [tone(1200, 0.0, 0.3, decay=0.07), tone(1200, 0.3, 0.3, decay=0.07, partials=((1, 0.35),)),
                    tone(1200, 0.6, 0.3, decay=0.07, partials=((1, 0.12),))]),
    # Two bubbles rising.
    "bubble": (0.5, [glide(300, 900, 0.0, 0.14), glide(420, 1200, 0.2, 0.12)]),
    # Three quick notes of an old game.
    "arcade": (0.55, [tone(NOTE["C5"], 0.0, 0.1, attack=0.002, decay=0.5, partials=SOFT_SQUARE),
                      tone(NOTE["G5"], 0.1, 0.1, attack=0.002, decay=0.5, partials=SOFT_SQUARE),
                      tone(NOTE["C6"], 0.2, 0.3, attack=0.002, decay=0.15, partials=SOFT_SQUARE)]),
}


def render(length, voices):
    samples = []
    for index in range(int(length * RATE)):
        t = index / RATE
        samples.append(sum(voice(t) for voice in voices))
    loudest = max(abs(value) for value in samples) or 1.0
    return [value / loudest * PEAK for value in samples]


def write(path, samples):
    with wave.open(str(path), "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(b"".join(struct.pack("<h", int(round(value * 32767))) for value in samples))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, (length, voices) in SOUNDS.items():
        write(folder / f"close-sound-{name}.wav", render(length, voices))


if __name__ == "__main__":
    main()
