"""Builds every component sprite from sprites.txt: python3 build-sprites.py sprites.txt OUTDIR

Each picture is drawn once; its states follow by rule. On uses the gold ramp, off the muted one with its glow
put out, hover lifts every tone one step, and the idle frames let the glow breathe while a glint runs along
the lit edge. Dark pictures have no suffix, light ones end in "-light"."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from pixelart import read_blocks, rgba, write_png  # noqa: E402

# The golden ramps of the custom component sprites, darkest first: (enabled light, enabled dark, off light, off dark).
RAMP = [
    (0x3A2404, 0x2A1B05, 0x3D3528, 0x1E1912),
    (0x563706, 0x4A2E06, 0x564B36, 0x30271A),
    (0x7B4F08, 0x70470A, 0x746446, 0x4C3C23),
    (0xA86F06, 0xB9820F, 0x8F7A50, 0x715A32),
    (0xC98F10, 0xE3AF24, 0xAD9562, 0x998146),
    (0xE7B52F, 0xF7D66A, 0xC6B17F, 0xBFA461),
    (0xF8D975, 0xFFF0B3, 0xDCCB9F, 0xD8C189),
    (0xFFF0B8, 0xFFF9DC, 0xEADDBB, 0xE8D9AE),
]
BASE = {"#": 4, "+": 3, "x": 1, "o": 7}
BREATH = [7, 7, 6, 5, 4, 5, 6, 7]
SIZE = 28


def classes(rows):
    grid = [[None] * SIZE for _ in range(SIZE)]
    for y, row in enumerate(rows[:14]):
        for x, c in enumerate(row[:14]):
            if c in BASE:
                for dy in (0, 1):
                    for dx in (0, 1):
                        grid[2 * y + dy][2 * x + dx] = c
    return grid


def inside(grid, x, y):
    return 0 <= x < SIZE and 0 <= y < SIZE and grid[y][x] is not None


def tones(grid):
    """Tone index a pixel (None clear), with the outline and the light from the top left."""
    out = [[None] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            c = grid[y][x]
            if c is None:
                if any(inside(grid, x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    out[y][x] = 0
                continue
            tone = BASE[c]
            if c in "#+":
                if not inside(grid, x - 1, y) or not inside(grid, x, y - 1):
                    tone += 1
                elif not inside(grid, x + 1, y) or not inside(grid, x, y + 1):
                    tone -= 1
            out[y][x] = tone
    return out


def edge(grid):
    """The lit edge in the order a glint runs along it: clockwise around the picture's centre."""
    points = [(x, y) for y in range(SIZE) for x in range(SIZE) if grid[y][x] in ("#", "+")
              and (not inside(grid, x - 1, y) or not inside(grid, x, y - 1))]
    return sorted(points, key=lambda p: math.atan2(p[1] - SIZE / 2, p[0] - SIZE / 2))


def picture(grid, base, on, lift=0, glow=7, glint=None):
    column = 0 if on else 2
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            tone = base[y][x]
            if tone is None:
                row.append(None)
                continue
            if grid[y][x] == "o":
                tone = glow if on else 5
            if tone > 0:
                tone = min(tone + lift, 7)
            if glint and (x, y) in glint:
                tone = 7
            row.append((tone, column))
        pixels.append(row)
    return pixels


def glint_at(points, frame):
    if not points:
        return set()
    x, y = points[(frame * len(points)) // 8]
    return {(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)}


def states(grid):
    base = tones(grid)
    points = edge(grid)
    yield "on", picture(grid, base, True)
    yield "off", picture(grid, base, False)
    for frame in range(8):
        glint = glint_at(points, frame) if frame else None
        yield "idle-on-%d" % frame, picture(grid, base, True, glow=BREATH[frame], glint=glint)
    for frame in range(2):
        yield "hover-on-%d" % frame, picture(grid, base, True, lift=1, glow=7 - frame)
        yield "hover-off-%d" % frame, picture(grid, base, False, lift=1, glint=glint_at(points, 4) if frame else None)


def write(path, pixels, light):
    rows = [[(0, 0, 0, 0) if p is None else rgba(RAMP[p[0]][p[1] + (0 if light else 1)]) for p in row] for row in pixels]
    write_png(path, SIZE, SIZE, rows)


def main():
    os.makedirs(sys.argv[2], exist_ok=True)
    for component, rows in read_blocks(sys.argv[1]).items():
        grid = classes(rows)
        for state, pixels in states(grid):
            write(os.path.join(sys.argv[2], "%s-%s.png" % (component, state)), pixels, False)
            write(os.path.join(sys.argv[2], "%s-%s-light.png" % (component, state)), pixels, True)


main()
