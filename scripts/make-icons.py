#!/usr/bin/env python3
"""Draws the programs' icons and writes them as PNG files.

Each program gets images of 48, 32 and 16 pixels for the desktop's hicolor
icon theme; its windows carry the 32-pixel one, the platform's standard
size. Both programs share the picture of a discount curve on a chart;
Brevant's 32-pixel image shows a bond certificate instead. Each picture is a
function of the point on the icon, sampled on a fine grid; Pillow
(python3-pil) assembles and writes the images.

Usage: scripts/make-icons.py [repository root]
"""
import math
import os
import sys

from PIL import Image

SIZES = (48, 32, 16)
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


def image(rows):
    """The rows as an RGBA image, uncovered pixels fully transparent."""
    size = len(rows)
    picture = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    picture.putdata([(r, g, b, 255) if opaque else (0, 0, 0, 0)
                     for row in rows for r, g, b, opaque in row])
    return picture


def write(path, picture):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    picture.save(path, "PNG", optimize=True)


def make_program(folder, name, special_32):
    for size in SIZES:
        special = size == 32 and special_32 is not None
        rows = render(special_32 if special else curve_picture, size)
        write(os.path.join(folder, "hicolor", f"{size}x{size}", "apps", f"{name}.png"),
              image(rows))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    make_program(os.path.join(root, "pricer", "ui", "resources"), "brevant", certificate_picture)
    make_program(os.path.join(root, "discount_sum", "ui", "resources"), "ondrelle", None)


if __name__ == "__main__":
    main()
