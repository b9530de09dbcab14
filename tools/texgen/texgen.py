#!/usr/bin/env python3
"""Draws the game's surface textures: tileable 256 x 256 PNG pictures, standard library only.

    tools/texgen/texgen.py [--out DIR]      (default: assets/textures)

Also the UI skin (NAME.sprite.json beside a picture gives its 9-slice border): rounded panels and
buttons with soft shadows, the coin, lock, video and gear icons, the speedometer dial and the
multiplier wheel.

Ground textures (grass, sand, snow, dirt, rock, ash, regolith, paving) are light, nearly neutral
detail that a level's material colour tints; the road, the ramp, crates, bricks, the dust puff and the
spark carry their own colours. The same seed gives the same bytes, run after run.
"""

import argparse
import math
import os
import random
import struct
import zlib

SIZE = 256
HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, rows, alpha=False):
    """rows: one bytes object per row, RGB or RGBA."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Noise:
    """Value noise on a lattice that wraps every `period` cells, so the picture tiles."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * period)]

    def at(self, x, y):
        p = self.period
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a = v[(y0 % p) * p + x0 % p]
        b = v[(y0 % p) * p + (x0 + 1) % p]
        c = v[((y0 + 1) % p) * p + x0 % p]
        d = v[((y0 + 1) % p) * p + (x0 + 1) % p]
        return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


def fbm(seed, base_period, octaves):
    layers = [Noise(seed + i, base_period * 2 ** i) for i in range(octaves)]

    def f(u, v):  # u, v in [0, 1)
        total, weight, norm = 0.0, 1.0, 0.0
        for layer in layers:
            total += layer.at(u * layer.period, v * layer.period) * weight
            norm += weight
            weight *= 0.5
        return total / norm
    return f


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def picture(fn, alpha=False):
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            px = fn(x / SIZE, y / SIZE)
            row.extend(clamp(c * 255) for c in px)
        rows.append(bytes(row))
    return rows


def tinted(base, detail, lo, hi, warm=(1.0, 1.0, 1.0)):
    """A neutral detail picture: brightness between lo and hi, a slight colour cast."""
    def fn(u, v):
        t = lo + (hi - lo) * detail(u, v)
        return (t * warm[0], t * warm[1], t * warm[2])
    return fn


def grass():
    coarse, clumps, fine = fbm(11, 4, 3), fbm(13, 16, 2), Noise(12, 128)

    def fn(u, v):
        # Patches, clumps and single blades, the same in every direction (stretched noise reads as
        # motion blur under the chase camera).
        blade = fine.at(u * 128, v * 128)
        t = 0.58 + 0.2 * coarse(u, v) + 0.14 * clumps(u, v) + (0.12 if blade > 0.7 else -0.06 if blade < 0.2 else 0)
        return (t * 0.96, t, t * 0.93)
    return fn


def sand():
    warp, grain = fbm(21, 4, 2), fbm(22, 64, 1)

    def fn(u, v):
        ripple = 0.5 + 0.5 * math.sin((v + 0.08 * math.sin(u * 2 * math.pi * 2) + 0.12 * warp(u, v)) * 2 * math.pi * 12)
        t = 0.74 + 0.12 * ripple + 0.12 * grain(u, v)
        return (t, t * 0.98, t * 0.94)
    return fn


def snow():
    soft, sparkle = fbm(31, 4, 3), fbm(32, 128, 1)

    def fn(u, v):
        t = 0.86 + 0.1 * soft(u, v) + (0.06 if sparkle(u, v) > 0.82 else 0.0)
        return (t * 0.97, t * 0.98, t)
    return fn


def dirt():
    clods, grain = fbm(41, 8, 3), fbm(42, 64, 1)

    def fn(u, v):
        t = 0.6 + 0.28 * clods(u, v) + 0.12 * grain(u, v)
        return (t, t * 0.96, t * 0.9)
    return fn


def rock():
    body, cracks = fbm(51, 4, 4), Noise(52, 16)

    def fn(u, v):
        c = abs(cracks.at(u * 16, v * 16) - 0.5)
        crack = 0.7 if c < 0.03 else 1.0
        t = (0.55 + 0.4 * body(u, v)) * crack
        return (t, t * 0.97, t * 0.94)
    return fn


def paving():
    grain = fbm(61, 32, 2)

    def fn(u, v):
        # 2 m slabs (eight across the picture's 16 m would be too fine at the chase camera's height).
        gu, gv = (u * 8) % 1.0, (v * 8) % 1.0
        joint = gu < 0.04 or gv < 0.04
        t = 0.62 if joint else 0.78 + 0.14 * grain(u, v)
        return (t, t, t * 0.98)
    return fn


def asphalt():
    grain, wear = fbm(71, 64, 2), fbm(72, 4, 2)

    def fn(u, v):
        # The picture spans the 10 m road across and 10 m along it.
        t = 0.2 + 0.1 * grain(u, v) + 0.06 * wear(u, v)
        rgb = [t, t, t * 1.05]
        edge = 0.045 < u < 0.07 or 0.93 < u < 0.955
        dash = abs(u - 0.5) < 0.012 and (v % 0.5) < 0.3
        if edge or dash:
            paint = 0.85 + 0.1 * grain(u * 3 % 1.0, v)
            rgb = [paint, paint, paint * 0.92] if edge else [paint, paint * 0.82, 0.2]
        return rgb
    return fn


def ramp():
    grain = fbm(81, 32, 2)

    def fn(u, v):
        # Concrete with hazard chevrons along both edges (the ramp is 10 m wide: 1 m each side).
        t = 0.72 + 0.16 * grain(u, v)
        rgb = [t, t, t * 0.97]
        if u < 0.1 or u > 0.9:
            stripe = ((u + v) * 10) % 1.0 < 0.5
            rgb = [0.95 * t + 0.1, 0.78 * t + 0.05, 0.1] if stripe else [0.12, 0.12, 0.12]
        return rgb
    return fn


def crate():
    grain = fbm(91, 8, 3)

    def fn(u, v):
        # A 1 m crate face: a frame of boards and a diagonal brace over planks.
        wood = 0.55 + 0.25 * grain(u * 0.3, v * 3 % 1.0)
        rgb = [wood, wood * 0.72, wood * 0.42]
        frame = u < 0.1 or u > 0.9 or v < 0.1 or v > 0.9
        brace = abs(u - v) < 0.07
        plank_gap = (v * 5) % 1.0 < 0.04
        if frame or brace:
            rgb = [c * 0.78 for c in rgb]
        elif plank_gap:
            rgb = [c * 0.45 for c in rgb]
        if frame and (abs(u - 0.05) < 0.02 or abs(u - 0.95) < 0.02) and (abs(v - 0.05) < 0.02 or abs(v - 0.95) < 0.02):
            rgb = [0.3, 0.3, 0.32]  # nails
        return rgb
    return fn


def brick():
    grain = fbm(101, 16, 2)

    def fn(u, v):
        # Four courses of two bricks in the picture, offset by half a brick every other course.
        row = int(v * 4)
        bu = (u * 2 + (0.5 if row % 2 else 0.0)) % 1.0
        bv = (v * 4) % 1.0
        if bu < 0.04 or bv < 0.08:
            t = 0.75 + 0.1 * grain(u, v)
            return (t, t * 0.97, t * 0.92)
        shade = 0.8 + 0.25 * grain(u, v) + 0.08 * Noise(102 + row, 8).at(u * 8, 0.5)
        return (0.72 * shade, 0.3 * shade, 0.22 * shade)
    return fn


def puff():
    soft = fbm(111, 4, 3)

    def fn(u, v):
        d = math.hypot(u - 0.5, v - 0.5) * 2
        a = max(0.0, 1 - d) ** 1.6 * (0.55 + 0.45 * soft(u, v))
        return (1, 1, 1, a)
    return fn


def spark():
    def fn(u, v):
        # A streak along v: hot white core, orange rim, fading to the ends.
        across = abs(u - 0.5) * 2
        along = abs(v - 0.5) * 2
        a = max(0.0, 1 - across ** 1.5) * max(0.0, 1 - along ** 2)
        core = max(0.0, 1 - across * 2.5)
        return (1, 0.75 + 0.25 * core, 0.35 + 0.65 * core, a)
    return fn


# --- The UI skin -----------------------------------------------------------------------------------

def rounded_box(size, radius, inset, gradient=False, shadow=True):
    """A white rounded rectangle `inset` pixels inside the picture with a soft shadow under it (a
    widget's colour tints it). Drawn with a 9-slice border of `inset + radius` pixels."""
    def coverage(x, y, r, grow=0.0):
        lo, hi = inset - grow, size - inset + grow
        cx = min(max(x, lo + r), hi - r)
        cy = min(max(y, lo + r), hi - r)
        d = math.hypot(x - cx, y - cy) - r
        return max(0.0, min(1.0, 0.5 - d))

    def fn(u, v):
        x, y = u * size + 0.5 / size, v * size + 0.5 / size
        body = coverage(x, y, radius)
        shade = 0.0
        if shadow:
            # A blurred copy a little lower: several grown outlines averaged.
            shade = sum(coverage(x, y - 3, radius + g, g) for g in (1, 3, 5, 7)) / 4 * 0.45
        t = 1.0 - (0.22 * (y - inset) / (size - 2 * inset) if gradient else 0.0)
        if gradient and body > 0 and y < inset + 3:
            t = 1.0  # a light rim along the top edge
        a = body + shade * (1 - body)
        c = (t * body) / a if a > 0 else 0
        return (c, c, c, a)
    return fn


def coin():
    def fn(u, v):
        x, y = u * 2 - 1, v * 2 - 1
        d = math.hypot(x, y)
        a = max(0.0, min(1.0, (0.96 - d) * 40))
        light = 0.75 + 0.35 * (-(x + y) * 0.5)
        rim = 0.82 < d < 0.96
        inner = 0.62 < d < 0.7
        # A raised mark in the middle.
        mark = abs(x) < 0.12 and abs(y) < 0.42
        k = light * (0.78 if rim else 0.9 if inner else 1.0) * (1.15 if mark else 1.0)
        return (min(1, 1.0 * k), min(1, 0.76 * k), min(1, 0.18 * k), a)
    return fn


def lock():
    def fn(u, v):
        x, y = u * 2 - 1, v * 2 - 1
        body = abs(x) < 0.62 and 0.0 < y < 0.85
        d = math.hypot(x, y + 0.05)
        shackle = y < 0.05 and 0.32 < d < 0.5 and y > -0.55 or (abs(abs(x) - 0.41) < 0.09 and -0.05 < y < 0.1)
        hole = math.hypot(x, y - 0.35) < 0.12 or (abs(x) < 0.05 and 0.35 < y < 0.62)
        if body and not hole:
            return (0.95, 0.78, 0.25, 1)
        if shackle:
            return (0.82, 0.84, 0.88, 1)
        return (0, 0, 0, 0)
    return fn


def video():
    def fn(u, v):
        x, y = u * 2 - 1, v * 2 - 1
        d = math.hypot(x, y)
        # A play triangle pointing right on a red disc.
        tri = x > -0.32 and abs(y) < (0.5 - (x + 0.32) * 0.6) and x < 0.5
        if tri:
            return (1, 1, 1, 1)
        if d < 0.95:
            return (0.85, 0.15, 0.2, max(0.0, min(1.0, (0.95 - d) * 40)))
        return (0, 0, 0, 0)
    return fn


def gear():
    def fn(u, v):
        x, y = u * 2 - 1, v * 2 - 1
        d = math.hypot(x, y)
        a = math.atan2(y, x)
        teeth = 0.78 + 0.16 * (1 if math.cos(a * 8) > 0.2 else 0)
        if d < 0.3 or d > teeth:
            return (0, 0, 0, 0)
        return (1, 1, 1, 1)
    return fn


def multiplier(angle):
    """The multiplier the session pays for a pin at `angle` degrees (0 up, positive to the left)."""
    if 60 < angle <= 90:
        return 2
    if 25 <= angle < 60:
        return 3
    if -25 <= angle < 25:
        return 4
    if -60 <= angle < -25:
        return 5
    return 6


SEGMENT_COLOURS = {2: (0.2, 0.55, 0.95), 3: (0.2, 0.75, 0.35), 4: (0.98, 0.78, 0.15), 5: (0.98, 0.5, 0.12),
                   6: (0.9, 0.2, 0.2)}


def wheel():
    """The multiplier wheel: a half disc over the pin's hub (the picture's bottom middle), one coloured
    segment per multiplier exactly over the angles the session pays it, a rim and spokes."""
    def fn(u, v):
        dx, dy = u * 2 - 1, 1 - v  # hub at the bottom middle; the disc's radius is 1
        d = math.hypot(dx, dy)
        if d > 1 or dy < 0:
            return (0, 0, 0, 0)
        angle = math.degrees(math.atan2(-dx, dy))
        edge = min(abs(angle - b) for b in (60, 25, -25, -60)) * math.pi / 180 * d * 128
        a = max(0.0, min(1.0, (1 - d) * 128))
        if d > 0.93 or d < 0.16:
            return (0.12, 0.12, 0.16, a)
        if edge < 1.2:
            return (0.95, 0.95, 0.95, a)
        c = SEGMENT_COLOURS[multiplier(angle)]
        k = 0.8 + 0.2 * d
        return (c[0] * k, c[1] * k, c[2] * k, a)
    return fn


def dial():
    """The speedometer: a dark face with a lit bezel, ticks every 10 km/h (long ones every 40, red from
    200), its sweep matching the needle's 135 degrees at 0 km/h to -140 at 260 km/h."""
    def angle_of(kmh):
        return 135 + (-140 - 135) * kmh / 260

    def fn(u, v):
        dx, dy = u * 2 - 1, 1 - v * 2
        d = math.hypot(dx, dy)
        if d > 1:
            return (0, 0, 0, 0)
        a = max(0.0, min(1.0, (1 - d) * 128))
        if d > 0.93:
            return (0.75, 0.78, 0.85, a)
        angle = math.degrees(math.atan2(-dx, dy))
        rgb = [0.07 + 0.05 * (1 - d), 0.08 + 0.05 * (1 - d), 0.11 + 0.06 * (1 - d)]
        if angle_of(260) <= angle <= angle_of(0):
            kmh = (135 - angle) / 275 * 260
            # A band from green to red just inside the ticks.
            if 0.7 < d < 0.76:
                t = kmh / 260
                rgb = [0.2 + 0.8 * t, 0.8 - 0.6 * t, 0.25 - 0.1 * t]
            nearest = round(kmh / 10) * 10
            off = abs(kmh - nearest) / 260 * 275 * math.pi / 180 * d * 128
            long_tick = nearest % 40 == 0
            if off < (1.6 if long_tick else 0.9) and (0.78 if long_tick else 0.83) < d < 0.91:
                rgb = [0.95, 0.25, 0.2] if nearest >= 200 else [0.92, 0.93, 0.96]
        return (rgb[0], rgb[1], rgb[2], a)
    return fn


UI = {
    # name: (maker, size, 9-slice border or None)
    "panel": (lambda: rounded_box(64, 12, 10), 64, 22),
    "button": (lambda: rounded_box(64, 12, 8, gradient=True), 64, 20),
    "coin": (coin, 64, None), "lock": (lock, 64, None), "video": (video, 64, None), "gear": (gear, 64, None),
    "wheel": (wheel, 256, None), "dial": (dial, 256, None),
}


def picture_sized(fn, w, h):
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            row.extend(clamp(c * 255) for c in fn(x / w, y / h))
        rows.append(bytes(row))
    return rows


def write_ui(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (make, size, border) in UI.items():
        h = size // 2 if name == "wheel" else size
        write_png(os.path.join(folder, name + ".png"), size, h, picture_sized(make(), size, h), True)
        if border:
            with open(os.path.join(folder, name + ".sprite.json"), "w") as f:
                f.write('{"border": [%d, %d, %d, %d]}\n' % (border, border, border, border))


TEXTURES = {
    "grass": (grass, False), "sand": (sand, False), "snow": (snow, False), "dirt": (dirt, False),
    "rock": (rock, False), "paving": (paving, False), "asphalt": (asphalt, False), "ramp": (ramp, False),
    "crate": (crate, False), "brick": (brick, False), "puff": (puff, True), "spark": (spark, True),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.normpath(os.path.join(HERE, "../../assets/textures")))
    parser.add_argument("--ui", default=os.path.normpath(os.path.join(HERE, "../../assets/prefabs/ui/skin")))
    parser.add_argument("names", nargs="*", help="only these textures")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (make, alpha) in TEXTURES.items():
        if args.names and name not in args.names:
            continue
        write_png(os.path.join(args.out, name + ".png"), SIZE, SIZE, picture(make(), alpha), alpha)
    if not args.names:
        write_ui(args.ui)
    print(f"wrote {len(args.names) or len(TEXTURES)} textures under {args.out}" + ("" if args.names else f" and the UI skin under {args.ui}"))


if __name__ == "__main__":
    main()
