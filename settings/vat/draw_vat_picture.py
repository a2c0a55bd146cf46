#!/usr/bin/python3
"""Draws the picture of the VAT groups dialog: the tax letter of each of the
nine groups beside its two-digit group code, under a three-line heading.

200 x 399 pixels, 4 bits per pixel, a palette of sixteen grey levels
(0, 17, ... 255); bold capitals in dark grey (85) on white. The letters come
from the small pixel font below, drawn by hand for this picture and scaled up.

    /usr/bin/python3 draw_vat_picture.py mostran_506.png
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 200, 399
WHITE, DARK = 15, 5  # palette indices: grey 255 and grey 85

# 5 x 7 glyphs, "X" = ink.
GLYPHS = {
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "=": [".....", ".....", "XXXXX", ".....", "XXXXX", ".....", "....."],
    "0": [".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."],
    "1": ["..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "2": [".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"],
    "3": ["XXXXX", "...X.", "..X..", "...X.", "....X", "X...X", ".XXX."],
    "4": ["...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."],
    "5": ["XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."],
    "6": ["..XX.", ".X...", "X....", "XXXX.", "X...X", "X...X", ".XXX."],
    "7": ["XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."],
    "8": [".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."],
    "А": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "В": ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."],
    "Г": ["XXXXX", "X....", "X....", "X....", "X....", "X....", "X...."],
    "Д": [".XXX.", ".X.X.", ".X.X.", ".X.X.", ".X.X.", "XXXXX", "X...X"],
    "Ђ": ["XXX..", ".X...", ".XXX.", ".X..X", ".X..X", ".X..X", ".X.X."],
    "Е": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "Ж": ["X.X.X", "X.X.X", ".XXX.", "..X..", ".XXX.", "X.X.X", "X.X.X"],
    "И": ["X...X", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", "X...X"],
    "Ј": ["....X", "....X", "....X", "....X", "....X", "X...X", ".XXX."],
    "К": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "О": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "П": ["XXXXX", "X...X", "X...X", "X...X", "X...X", "X...X", "X...X"],
    "Р": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "С": [".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."],
    "Т": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "У": ["X...X", "X...X", "X...X", ".XXXX", "....X", "X...X", ".XXX."],
    "Ћ": ["XXX..", ".X...", ".XXX.", ".X..X", ".X..X", ".X..X", ".X..X"],
}

HEADING = ["ПОРЕСКЕ ГРУПЕ", "И ОДГОВАРАЈУЋЕ", "ПОРЕСКЕ СТОПЕ"]
HEADING_TOPS = [9, 29, 50]  # rows 9 to 63
GROUP_LINES = ["А = 00", "Г = 01", "Д = 02", "Ђ = 03", "Е = 04",
               "Ж = 05", "И = 06", "Ј = 07", "К = 08"]
GROUP_CENTRES = [88, 124, 162, 198, 232, 268, 304, 340, 376]
GROUP_LEFT = 12


def text_width(text, scale):
    return len(text) * 6 * scale - scale + 1


def draw_text(pixels, text, left, top, scale):
    """Each glyph pixel becomes a scale x scale block, one pixel wider to the
    right for a bold stroke; glyphs advance six cells."""
    for n, ch in enumerate(text):
        x0 = left + n * 6 * scale
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(row):
                if cell != "X":
                    continue
                for dy in range(scale):
                    for dx in range(scale + 1):
                        pixels[top + gy * scale + dy][x0 + gx * scale + dx] = DARK


def draw():
    pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    for text, top in zip(HEADING, HEADING_TOPS):
        draw_text(pixels, text, (WIDTH - text_width(text, 2)) // 2, top, 2)
    for text, centre in zip(GROUP_LINES, GROUP_CENTRES):
        draw_text(pixels, text, GROUP_LEFT, centre - 10, 3)
    return pixels


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for x in range(0, WIDTH, 2):
            raw.append(row[x] << 4 | row[x + 1])
    palette = b"".join(bytes([g * 17] * 3) for g in range(16))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", palette)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: draw_vat_picture.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png(draw()))
