#!/usr/bin/env python3
"""Draws the program's own built-in pictures and writes them beside this script:

EXFONT.bmp  156 x 48, 8 bits: 13 x 4 pictograms of 12 x 12 for "$A".."$z"
LOGO1.xyz   320 x 240 title logo in the engine's XYZ format
LOGO2.xyz   320 x 240 second logo of the older edition's title, in the same format
LOGO3.xyz   320 x 240 third logo of the older edition's title, in the same format

Run it again after changing a drawing; the build embeds the written files.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- pictograms: each shape answers whether the pixel centre (x, y), both -1..1, is inside.

def heart(x, y):
    y = -y * 1.1 + 0.15
    return (x * x + y * y - 0.5) ** 3 - x * x * y ** 3 < 0

def star(x, y):
    a = math.atan2(y, x) + math.pi / 2
    r = math.hypot(x, y)
    k = math.cos(math.pi / 5) / math.cos((a % (2 * math.pi / 5)) - math.pi / 5)
    return r < 0.95 * (0.45 + 0.55 * max(0.0, (k - 0.81) / 0.19)) or r < 0.42

def disc(x, y): return x * x + y * y < 0.85
def square(x, y): return abs(x) < 0.8 and abs(y) < 0.8
def diamond(x, y): return abs(x) + abs(y) < 0.95
def tri_up(x, y): return y > -0.8 and y < 0.8 and abs(x) < (y + 0.8) / 1.6 * 0.9
def tri_down(x, y): return tri_up(x, -y)
def tri_left(x, y): return tri_up(y, x)
def tri_right(x, y): return tri_up(y, -x)
def plus(x, y): return (abs(x) < 0.25 and abs(y) < 0.85) or (abs(y) < 0.25 and abs(x) < 0.85)
def cross(x, y): return plus((x - y) * 0.72, (x + y) * 0.72)
def ring(x, y): return 0.45 < x * x + y * y < 0.85
def hexagon(x, y): return abs(y) < 0.8 and abs(x) * 0.87 + abs(y) * 0.5 < 0.8

def arrow_up(x, y): return (y < 0 and abs(x) < (y + 0.9) * 0.95) or (y >= 0 and abs(x) < 0.25 and y < 0.85)
def arrow_down(x, y): return arrow_up(x, -y)
def arrow_left(x, y): return arrow_up(y, x)
def arrow_right(x, y): return arrow_up(y, -x)
def note(x, y):
    head = (x + 0.25) ** 2 / 0.2 + (y - 0.5) ** 2 / 0.12 < 1
    stem = 0.05 < x < 0.25 and -0.85 < y < 0.5
    flag = 0.05 < x < 0.7 and -0.85 < y < -0.55 + (x - 0.05) * 0.4
    return head or stem or flag
def sun(x, y):
    r = math.hypot(x, y)
    return r < 0.45 or (0.6 < r < 0.95 and math.cos(8 * math.atan2(y, x)) > 0.4)
def moon(x, y): return disc(x, y) and (x - 0.4) ** 2 + (y + 0.2) ** 2 > 0.5
def drop(x, y): return (y > 0.1 and x * x + (y - 0.25) ** 2 < 0.4) or (y <= 0.1 and abs(x) < (y + 0.9) * 0.6)
def hourglass(x, y): return abs(y) < 0.85 and abs(x) < abs(y) * 0.9 + 0.1
def bars(x, y): return int((x + 1) * 2) % 2 == 0 and abs(y) < 0.85 and abs(x) < 0.95
def checker(x, y): return (int((x + 1) * 3) + int((y + 1) * 3)) % 2 == 0
def frame(x, y): return square(x, y) and not (abs(x) < 0.5 and abs(y) < 0.5)
def dot(x, y): return x * x + y * y < 0.2

SHAPES_UPPER = [heart, star, disc, square, diamond, tri_up, tri_down, tri_left, tri_right, plus, cross, ring,
                hexagon]
SHAPES_LOWER = [arrow_up, arrow_down, arrow_left, arrow_right, note, sun, moon, drop, hourglass, bars, checker,
                frame, dot]

# Palette of the glyph image: 0 black (blank), then one colour per glyph row and white edges.
GLYPH_PALETTE = [(0, 0, 0), (255, 255, 255), (255, 96, 96), (255, 224, 64), (96, 192, 255), (128, 255, 128)]


def glyph(shape, outline):
    cells = [[shape((x + 0.5) / 6 - 1, (y + 0.5) / 6 - 1) for x in range(12)] for y in range(12)]
    if not outline:
        return cells
    def inside(x, y): return 0 <= x < 12 and 0 <= y < 12 and cells[y][x]
    return [[cells[y][x] and not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
             for x in range(12)] for y in range(12)]


def draw_exfont():
    w, h = 156, 48
    pix = [[0] * w for _ in range(h)]
    rows = [(SHAPES_UPPER, False), (SHAPES_UPPER, True), (SHAPES_LOWER, False), (SHAPES_LOWER, True)]
    for r, (shapes, outline) in enumerate(rows):
        for c, shape in enumerate(shapes):
            cells = glyph(shape, outline)
            for y in range(12):
                for x in range(12):
                    if cells[y][x]:
                        pix[r * 12 + y][c * 12 + x] = 2 + r
    return w, h, pix, GLYPH_PALETTE


def write_bmp(path, w, h, pix, palette):
    stride = (w + 3) & ~3
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    pal += b'\0' * (1024 - len(pal))
    data = b''.join(bytes(pix[y]) + b'\0' * (stride - w) for y in reversed(range(h)))
    off = 14 + 40 + 1024
    head = struct.pack('<2sIHHI', b'BM', off + len(data), 0, 0, off)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, 'wb') as f:
        f.write(head + info + pal + data)


# ---- title logo: block letters on a night-blue gradient

LETTERS = {
    'K': ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    'A': [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    'V': ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    'R': ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    'E': ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    'N': ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    'P': ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    'I': [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    'M': ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
}

# Background and letter colours of each logo: (background of step i, letters of step i), i 0..63.
LOGO_COLOURS = {
    'LOGO1': (lambda i: (4 + i // 3, 8 + i // 2, 32 + i * 2), lambda i: (255, 200 - i * 2, 64 + i)),
    'LOGO2': (lambda i: (8 + i // 2, 24 + i, 8 + i // 3), lambda i: (200 - i, 255, 160 - i * 2)),
    'LOGO3': (lambda i: (32 + i * 2, 6 + i // 3, 12 + i // 2), lambda i: (255, 255 - i, 255 - i * 3)),
}


def draw_logo(name="LOGO1", text="KAVREN"):
    w, h = 320, 240
    background, letters = LOGO_COLOURS[name]
    # 0..63 background gradient, 64..127 letter gradient, 128 shadow, 129 rule line
    palette = [background(i) for i in range(64)]
    palette += [letters(i) for i in range(64)]
    palette += [(0, 0, 16), (200, 220, 255)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    pix = [[min(63, y * 64 // h)] * w for y in range(h)]
    scale, gap = 8, 8
    total = len(text) * 5 * scale + (len(text) - 1) * gap
    x0, y0 = (w - total) // 2, 70
    for shadow in (True, False):
        d = 4 if shadow else 0
        for n, ch in enumerate(text):
            for gy, line in enumerate(LETTERS[ch]):
                for gx, cell in enumerate(line):
                    if cell != 'X':
                        continue
                    for y in range(scale):
                        for x in range(scale):
                            px = x0 + n * (5 * scale + gap) + gx * scale + x + d
                            py = y0 + gy * scale + y + d
                            pix[py][px] = 128 if shadow else 64 + (gy * scale + y) * 63 // (7 * scale)
    for x in range(x0, x0 + total):
        pix[y0 + 7 * scale + 16][x] = 129
    return w, h, pix, palette


def write_xyz(path, w, h, pix, palette):
    plain = b''.join(bytes(e) for e in palette) + b''.join(bytes(row) for row in pix)
    with open(path, 'wb') as f:
        f.write(b'XYZ1' + struct.pack('<HH', w, h) + zlib.compress(plain, 6))


if __name__ == '__main__':
    write_bmp(os.path.join(HERE, 'EXFONT.bmp'), *draw_exfont())
    write_xyz(os.path.join(HERE, 'LOGO1.xyz'), *draw_logo())
    write_xyz(os.path.join(HERE, 'LOGO2.xyz'), *draw_logo('LOGO2', 'PRIME'))
    write_xyz(os.path.join(HERE, 'LOGO3.xyz'), *draw_logo('LOGO3', 'KAVREN'))
