"""Builds the six OrlunePixel TrueType files from glyphs.txt: python3 build-fonts.py glyphs.txt OUTDIR"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from pixelart import read_blocks  # noqa: E402

UNITS = 1000
ASCENT_ROWS, DESCENT_ROWS = 8, 2  # one row above the capitals for accents the system font draws

# family, style, pixel size in units, gap in pixels, bold smear, fixed advance in pixels
CUTS = [
    ("OrlunePixel", "Regular", 100, 1, False, None),
    ("OrlunePixel", "Bold", 100, 1, True, None),
    # The caption cut puts the same letters on an eight-pixel em, so they stay legible at 9 points.
    ("OrlunePixel8", "Regular", 125, 1, False, None),
    ("OrlunePixel8", "Bold", 125, 1, True, None),
    ("OrlunePixelMono", "Regular", 100, 0, False, 6),
    ("OrlunePixelMono", "Bold", 100, 0, True, 6),
]


def split_gaps(rows):
    """Doubles each one-pixel gap that two or more rows share, so that the bold smear narrows it instead of filling it:
    otherwise the bold m, w, M, W, K and x close up into blocks."""
    width = max(len(r) for r in rows)
    rows = [r.ljust(width, ".") for r in rows]

    def is_gap(row, x):
        return row[x] != "#" and row[x - 1] == "#" and row[x + 1] == "#"

    gaps = {x for x in range(1, width - 1) if sum(is_gap(r, x) for r in rows) >= 2}
    return ["".join(c * (2 if x in gaps else 1) for x, c in enumerate(r)) for r in rows]


def lit(rows, bold):
    cells = {(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}
    if bold:
        cells |= {(x + 1, y) for x, y in cells}
    return cells


def draw(cells, pixel, shift):
    pen = TTGlyphPen(None)
    for y in sorted({y for _, y in cells}):
        xs = sorted(x for x, yy in cells if yy == y)
        runs, start = [], None
        for i, x in enumerate(xs):
            if start is None:
                start = x
            if i + 1 == len(xs) or xs[i + 1] != x + 1:
                runs.append((start, x + 1))
                start = None
        top = (7 - y) * pixel  # row 6 sits on the baseline
        for a, b in runs:
            x0, x1 = (a + shift) * pixel, (b + shift) * pixel
            pen.moveTo((x0, top - pixel))
            pen.lineTo((x0, top))
            pen.lineTo((x1, top))
            pen.lineTo((x1, top - pixel))
            pen.closePath()
    return pen.glyph()


def build(blocks, family, style, pixel, gap, bold, fixed, path):
    names, glyphs, metrics, cmap = [".notdef", "space"], {}, {}, {0x20: "space"}
    space = fixed or 3
    glyphs[".notdef"] = draw(lit(["###", "#.#", "#.#", "#.#", "###"], False), pixel, 0)
    metrics[".notdef"] = (4 * pixel, 0)
    glyphs["space"] = TTGlyphPen(None).glyph()
    metrics["space"] = (space * pixel, 0)
    for char, rows in blocks.items():
        name = "uni%04X" % ord(char)
        if bold and not fixed:
            rows = split_gaps(rows)
        cells = lit(rows, bold)
        width = max(len(r) for r in rows) + (1 if bold else 0)
        if fixed:
            cells = {(x, y) for x, y in cells if x < fixed}
            width = min(width, fixed)
            shift = (fixed - width) // 2
            advance = fixed
        else:
            shift, advance = 0, width + gap
        glyphs[name] = draw(cells, pixel, shift)
        metrics[name] = (advance * pixel, shift * pixel)
        names.append(name)
        cmap[ord(char)] = name
    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    ascent, descent = ASCENT_ROWS * pixel, DESCENT_ROWS * pixel
    builder.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    postscript = family + ("-Bold" if style == "Bold" else "")
    builder.setupNameTable({"familyName": family, "styleName": style, "uniqueFontIdentifier": postscript,
                            "fullName": family + " " + style, "psName": postscript, "version": "Version 1.0"})
    builder.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0, usWinAscent=ascent,
                     usWinDescent=descent, sxHeight=5 * pixel, sCapHeight=7 * pixel,
                     usWeightClass=700 if style == "Bold" else 400, fsSelection=0x20 if style == "Bold" else 0x40,
                     )
    builder.font["head"].macStyle = 1 if style == "Bold" else 0
    builder.setupPost(isFixedPitch=1 if fixed else 0)
    builder.save(path)


def main():
    blocks = read_blocks(sys.argv[1])
    os.makedirs(sys.argv[2], exist_ok=True)
    for family, style, pixel, gap, bold, fixed in CUTS:
        name = family + ("-Bold" if style == "Bold" else "") + ".ttf"
        build(blocks, family, style, pixel, gap, bold, fixed, os.path.join(sys.argv[2], name))


main()
