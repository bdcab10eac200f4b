#!/usr/bin/env python3
"""Draws the programs' icon group 128 and writes it as files.

Each program gets a .ico with nine images (48, 32 and 16 pixels, each at
4-bit, 8-bit and 24-bit colour, every one with its transparency mask) and
PNGs of the three sizes for the desktop's hicolor icon theme. Both programs
share the picture of a discount curve on a chart; Brevant's 32 x 32 24-bit
image shows a bond certificate instead. Plain Python, no imaging library.

Usage: scripts/make-icons.py [repository root]
"""
import math
import os
import struct
import sys
import zlib

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 24)
SUPERSAMPLE = 4

NAVY = (28, 58, 118)
NAVY_EDGE = (70, 110, 180)
WHITE = (245, 245, 245)
GOLD = (240, 190, 40)
GREEN = (24, 120, 72)
GREEN_EDGE = (90, 170, 120)
PAPER = (250, 248, 236)
INK = (110, 110, 110)
SEAL = (200, 40, 40)


def rounded_square(u, v, margin=0.05, radius=0.2):
    """Whether (u, v) lies inside the rounded square of the icon's ground."""
    lo, hi = margin + radius, 1.0 - margin - radius
    du = max(lo - u, 0.0, u - hi)
    dv = max(lo - v, 0.0, v - hi)
    return du * du + dv * dv <= radius * radius


def near_segment(u, v, a, b, half_width):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (u - px) ** 2 + (v - py) ** 2 <= half_width * half_width


def curve_picture(u, v):
    """A falling discount curve over two axes, on navy."""
    if not rounded_square(u, v):
        return None
    if not rounded_square(u, v, margin=0.1, radius=0.16):
        return NAVY_EDGE
    if near_segment(u, v, (0.22, 0.18), (0.22, 0.8), 0.035) or near_segment(
            u, v, (0.22, 0.8), (0.85, 0.8), 0.035):
        return WHITE
    # v grows downwards: the curve starts high and falls like exp(-t).
    for step in range(24):
        t0, t1 = step / 24, (step + 1) / 24
        p0 = (0.28 + 0.56 * t0, 0.26 + 0.48 * (1.0 - math.exp(-2.2 * t0)))
        p1 = (0.28 + 0.56 * t1, 0.26 + 0.48 * (1.0 - math.exp(-2.2 * t1)))
        if near_segment(u, v, p0, p1, 0.05):
            return GOLD
    return NAVY


def certificate_picture(u, v):
    """A bond certificate with lines of text and a red seal, on green."""
    if not rounded_square(u, v):
        return None
    if not rounded_square(u, v, margin=0.1, radius=0.16):
        return GREEN_EDGE
    if (u - 0.66) ** 2 + (v - 0.7) ** 2 <= 0.12 ** 2:
        return SEAL
    if 0.22 <= u <= 0.78 and 0.16 <= v <= 0.84:
        for line in (0.3, 0.42, 0.54):
            if abs(v - line) <= 0.03 and 0.3 <= u <= 0.7:
                return INK
        return PAPER
    return GREEN


def render(picture, size):
    """Rows of (r, g, b, opaque) pixels, averaged over a supersampled grid."""
    rows = []
    n = SUPERSAMPLE
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    colour = picture((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    if colour is not None:
                        covered += 1
                        for c in range(3):
                            total[c] += colour[c]
            if covered * 2 >= n * n:
                row.append(tuple(round(t / covered) for t in total) + (True,))
            else:
                row.append((0, 0, 0, False))
        rows.append(row)
    return rows


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def palette_256():
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(i * 255 // 23,) * 3 for i in range(24)]
    colours = VGA16 + cube + greys
    return colours[:256]


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][c] - colour[c]) ** 2 for c in range(3)))


def row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def bmp_image(rows, depth):
    """One icon image: header, palette, colour bitmap and mask, bottom-up."""
    size = len(rows)
    palette = VGA16 if depth == 4 else palette_256() if depth == 8 else []
    cache = {}
    colour_data = bytearray()
    mask_data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if depth == 24:
            for r, g, b, opaque in row:
                line += bytes((b, g, r)) if opaque else b"\0\0\0"
        else:
            indices = []
            for r, g, b, opaque in row:
                if not opaque:
                    indices.append(0)
                    continue
                if (r, g, b) not in cache:
                    cache[(r, g, b)] = nearest(palette, (r, g, b))
                indices.append(cache[(r, g, b)])
            if depth == 8:
                line += bytes(indices)
            else:
                for i in range(0, len(indices), 2):
                    second = indices[i + 1] if i + 1 < len(indices) else 0
                    line.append(indices[i] << 4 | second)
        line += b"\0" * (row_bytes(size * depth) - len(line))
        colour_data += line
        mask = bytearray(row_bytes(size))
        for x, pixel in enumerate(row):
            if not pixel[3]:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_data += mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, depth, 0,
                         len(colour_data) + len(mask_data), 0, 0, len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + table + bytes(colour_data) + bytes(mask_data)


def ico_file(images):
    """images: (size, depth, bitmap bytes) in directory order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, depth, bitmap in images:
        colours = 16 if depth == 4 else 0
        entries += struct.pack("<BBBBHHII", size, size, colours, 0, 1, depth, len(bitmap),
                               offset + len(data))
        data += bitmap
    return directory + entries + data


def png_file(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for r, g, b, opaque in row
                                 for c in ((r, g, b, 255) if opaque else (0, 0, 0, 0)))
                   for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def make_program(folder, name, special_32_bit_24):
    images = []
    for size in SIZES:
        common = render(curve_picture, size)
        for depth in DEPTHS:
            special = size == 32 and depth == 24 and special_32_bit_24 is not None
            rows = render(special_32_bit_24, size) if special else common
            images.append((size, depth, bmp_image(rows, depth)))
            if depth == 24:
                write(os.path.join(folder, "hicolor", f"{size}x{size}", "apps", f"{name}.png"),
                      png_file(rows))
    write(os.path.join(folder, f"{name}.ico"), ico_file(images))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    make_program(os.path.join(root, "pricer", "ui", "resources"), "brevant", certificate_picture)
    make_program(os.path.join(root, "discount_sum", "ui", "resources"), "ondrelle", None)


if __name__ == "__main__":
    main()
