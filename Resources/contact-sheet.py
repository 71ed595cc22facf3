"""Lays all of the built artwork out on one sheet to look at: python3 contact-sheet.py FONTS_TXT RESOURCES_DIR OUT.png

Each component gets a row of its states, dark on the dark window colour and light on the light one; below them
come the symbol glyphs in both inks, every glyph of the pixel face, and the application icon."""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from pixelart import read_blocks, rgba, write_png  # noqa: E402

STATES = ["off", "on"] + ["idle-on-%d" % i for i in range(8)] + ["hover-on-0", "hover-on-1", "hover-off-0", "hover-off-1"]


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + prev[i]) & 0xFF
            elif kind != 0:
                raise ValueError("unsupported PNG filter")
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return rows


class Sheet:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[rgba(colour)] * width for _ in range(height)]

    def fill(self, x, y, w, h, colour):
        for yy in range(max(y, 0), min(y + h, self.height)):
            row = self.pixels[yy]
            for xx in range(max(x, 0), min(x + w, self.width)):
                row[xx] = colour

    def paste(self, x, y, image, scale=1, tint=None):
        for j, row in enumerate(image):
            for i, (r, g, b, a) in enumerate(row):
                if a:
                    colour = tint if tint else (r, g, b, 255)
                    self.fill(x + i * scale, y + j * scale, scale, scale, colour)


def main():
    fonts, resources, out = sys.argv[1], sys.argv[2], sys.argv[3]
    sprites = os.path.join(resources, "Sprites")
    components = sorted({f.split("-")[0] for f in os.listdir(sprites) if f.endswith(".png")})
    symbols = sorted(os.listdir(os.path.join(resources, "Icons", "Symbols")))
    glyphs = read_blocks(fonts)
    cell = 60
    width = 16 + len(STATES) * cell * 2 + 16
    height = 16 + len(components) * cell + 2 * 40 + 40 + 140 + 16
    sheet = Sheet(width, height, 0x09090B)
    sheet.fill(16 + len(STATES) * cell, 0, len(STATES) * cell + 16, height, rgba(0xF7F7F8))
    for row, component in enumerate(components):
        for column, state in enumerate(STATES):
            for light in (False, True):
                name = "%s-%s%s.png" % (component, state, "-light" if light else "")
                path = os.path.join(sprites, name)
                if os.path.exists(path):
                    x = 16 + column * cell + (len(STATES) * cell if light else 0)
                    sheet.paste(x, 16 + row * cell, read_png(path), 2)
    y = 16 + len(components) * cell
    for index, symbol in enumerate(symbols):
        image = read_png(os.path.join(resources, "Icons", "Symbols", symbol))
        sheet.paste(16 + index * 28, y, image, 1, rgba(0xFAFAFA))
        sheet.paste(16 + len(STATES) * cell + index * 28, y, image, 1, rgba(0x202024))
    y += 40
    x = 16
    for char, rows in glyphs.items():
        image = [[(255, 255, 255, 255) if c == "#" else (0, 0, 0, 0) for c in r] for r in rows]
        w = max(len(r) for r in rows)
        if x + (w + 1) * 3 > width // 2 - 16:
            x, y = 16, y + 36
        sheet.paste(x, y, image, 3, rgba(0xFAFAFA))
        x += (w + 1) * 3
    y += 44
    icon = read_png(os.path.join(resources, "Orlune.png"))
    sheet.paste(16, y, [r[::4] for r in icon[::4]], 1)
    write_png(out, sheet.width, sheet.height, sheet.pixels)


main()
