#!/usr/bin/env python3
"""Draws the game's icon: a red car leaping off a striped ramp against an evening sky.

Writes crashgame.png at the sizes asked for (default 256 and 64 pixels) into OUTPUT_DIR, named
SIZE/crashgame.png, with the standard library only (the PNG is written by hand: zlib + CRC). The
picture is drawn at each size from the same shapes, with 4x4 supersampling for smooth edges.
"""
import argparse
import math
import struct
import zlib
from pathlib import Path

SKY_TOP = (38, 52, 120)
SKY_BOTTOM = (250, 150, 70)
GROUND = (60, 120, 60)
RAMP = (235, 235, 235)
RAMP_STRIPE = (220, 40, 40)
CAR = (210, 30, 30)
WINDOW = (170, 210, 240)
WHEEL = (25, 25, 25)
HUB = (190, 190, 190)


def inside_polygon(x, y, points):
    hit = False
    for i in range(len(points)):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % len(points)]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            hit = not hit
    return hit


def rotate(points, angle, cx, cy):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


# Shapes in a unit square, y down. The car is tilted nose-up as it leaves the ramp.
TILT = -0.35
CAR_CENTRE = (0.60, 0.40)
BODY = rotate([(0.38, 0.40), (0.82, 0.40), (0.84, 0.48), (0.36, 0.48)], TILT, *CAR_CENTRE)
CABIN = rotate([(0.46, 0.40), (0.50, 0.31), (0.68, 0.31), (0.74, 0.40)], TILT, *CAR_CENTRE)
GLASS = rotate([(0.49, 0.395), (0.52, 0.335), (0.665, 0.335), (0.71, 0.395)], TILT, *CAR_CENTRE)
WHEELS = [rotate([p], TILT, *CAR_CENTRE)[0] for p in ((0.45, 0.49), (0.75, 0.49))]
RAMP_SHAPE = [(0.0, 0.78), (0.42, 0.62), (0.42, 0.84), (0.0, 0.84)]


def colour_at(x, y):
    for cx, cy in WHEELS:
        d = math.hypot(x - cx, y - cy)
        if d < 0.025:
            return HUB
        if d < 0.055:
            return WHEEL
    if inside_polygon(x, y, GLASS):
        return WINDOW
    if inside_polygon(x, y, BODY) or inside_polygon(x, y, CABIN):
        return CAR
    if inside_polygon(x, y, RAMP_SHAPE):
        return RAMP_STRIPE if int((x + y) * 14) % 2 else RAMP
    if y > 0.82:
        return GROUND
    t = y / 0.82
    return tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))


def corner_alpha(x, y, radius=0.16):
    """Rounded corners: 0 outside the rounded square, 1 inside."""
    dx = max(radius - x, 0, x - (1 - radius))
    dy = max(radius - y, 0, y - (1 - radius))
    return 1.0 if math.hypot(dx, dy) <= radius else 0.0


def draw(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    alpha = corner_alpha(x, y)
                    if alpha:
                        cr, cg, cb = colour_at(x, y)
                        r, g, b, a = r + cr, g + cg, b + cb, a + 1
            n = samples * samples
            row += bytes((round(r / a) if a else 0, round(g / a) if a else 0, round(b / a) if a else 0,
                          round(255 * a / n)))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    height, width = len(rows), len(rows[0]) // 4
    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output_dir", type=Path)
    parser.add_argument("--sizes", type=int, nargs="+", default=[256, 64])
    args = parser.parse_args()
    for size in args.sizes:
        write_png(args.output_dir / f"{size}" / "crashgame.png", draw(size))


if __name__ == "__main__":
    main()
