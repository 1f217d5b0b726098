#!/usr/bin/env python3
"""Draws the program's icon (icon resource 128) and writes it as kestro.ico.

A log sheet dropping into a tray on a blue tile, drawn at each size from the same shapes with
4x4 supersampling, stored as 32-bit images with alpha. Plain Python, no imaging library:

    python3 ui/resources/make_icon.py [output.ico]
"""
import os
import struct
import sys

SIZES = (16, 24, 32, 48, 64)
SUPERSAMPLE = 4

BLUE_TOP = (38, 104, 196)
BLUE_BOTTOM = (18, 58, 128)
PAPER = (250, 250, 246)
INK = (120, 132, 150)
ARROW = (245, 150, 40)
TRAY = (226, 232, 240)


def rounded_box(x, y, left, top, right, bottom, radius):
    """Whether (x, y), in unit coordinates, lies inside the rounded rectangle."""
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def sheet(x, y):
    """The log sheet, with its top right corner folded away."""
    inside = rounded_box(x, y, 0.27, 0.12, 0.73, 0.66, 0.03)
    folded = (x - 0.61) > (y - 0.12) and x > 0.61 and y < 0.24
    return inside and not folded


def sheet_lines(x, y):
    for top in (0.24, 0.34, 0.44):
        right = 0.58 if top == 0.24 else 0.65
        if 0.35 <= x <= right and top <= y <= top + 0.045:
            return True
    return False


def arrow(x, y):
    shaft = 0.45 <= x <= 0.55 and 0.40 <= y <= 0.62
    head = 0.56 <= y <= 0.76 and abs(x - 0.5) <= (0.76 - y) * 0.95
    return shaft or head


def tray(x, y):
    base = rounded_box(x, y, 0.16, 0.70, 0.84, 0.86, 0.04)
    walls = (0.16 <= x <= 0.24 or 0.76 <= x <= 0.84) and 0.60 <= y <= 0.80
    return base or walls


def colour_at(x, y):
    """RGBA of one sample point; later shapes cover earlier ones."""
    if not rounded_box(x, y, 0.02, 0.02, 0.98, 0.98, 0.18):
        return (0, 0, 0, 0)
    t = y
    rgb = tuple(round(a + (b - a) * t) for a, b in zip(BLUE_TOP, BLUE_BOTTOM))
    if sheet(x, y):
        rgb = INK if sheet_lines(x, y) else PAPER
    if tray(x, y):
        rgb = TRAY
    if arrow(x, y):
        rgb = ARROW
    return rgb + (255,)


def render(size):
    """Rows of BGRA pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = (px + (sx + 0.5) / SUPERSAMPLE) / size
                    y = (py + (sy + 0.5) / SUPERSAMPLE) / size
                    r, g, b, a = colour_at(x, y)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3] / SUPERSAMPLE ** 2
            if total[3] == 0:
                row.append((0, 0, 0, 0))
                continue
            r, g, b = (round(c / total[3]) for c in total[:3])
            row.append((b, g, r, round(alpha)))
        rows.append(row)
    return rows


def icon_image(size):
    """One image of the icon file: a BITMAPINFOHEADER, the pixels bottom-up, an AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(channel for pixel in row for channel in pixel) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for px, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[px // 8] |= 0x80 >> (px % 8)
        mask += bits
    return header + pixels + bytes(mask)


def icon_file(sizes):
    images = [icon_image(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "kestro.ico")
    with open(target, "wb") as out:
        out.write(icon_file(SIZES))


if __name__ == "__main__":
    main()
