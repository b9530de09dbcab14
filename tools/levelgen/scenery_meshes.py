"""Low-poly scenery models for the level themes, written as OBJ files with vertex colours.

Every model is made of convex parts (boxes, lathed cylinders and cones, lumpy blobs); each triangle
is turned so that Cross(b - a, c - a) points out of its part, the side the renderer shows. Faces are
flat-shaded (their own corners) for the faceted look of the cars. The same seed gives the same file.
"""

import math
import os
import random


class Model:
    def __init__(self):
        self.vertices = []  # (x, y, z, r, g, b)
        self.faces = []

    def triangle(self, a, b, c, color, centre):
        n = _cross(_sub(b, a), _sub(c, a))
        mid = [(a[i] + b[i] + c[i]) / 3 for i in range(3)]
        if _dot(n, _sub(mid, centre)) < 0:
            b, c = c, b
        base = len(self.vertices) + 1
        for p in (a, b, c):
            self.vertices.append((*p, *color))
        self.faces.append((base, base + 1, base + 2))

    def write(self, path, name):
        with open(path, "w") as f:
            f.write(f"# {len(self.vertices)} vertices, {len(self.faces)} triangles\no {name}\n")
            for x, y, z, r, g, b in self.vertices:
                f.write(f"v {x:.3f} {y:.3f} {z:.3f} {r:.3f} {g:.3f} {b:.3f}\n")
            for a, b, c in self.faces:
                f.write(f"f {a} {b} {c}\n")


def _sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def shade(color, k):
    return tuple(max(0.0, min(1.0, c * k)) for c in color)


def box(m, lo, hi, color, top=None):
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    c = [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2]
    p = [[x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1], [x0, y1, z0], [x1, y1, z0], [x1, y1, z1], [x0, y1, z1]]
    quads = [(0, 1, 2, 3, color), (4, 5, 6, 7, top or color), (0, 1, 5, 4, color), (2, 3, 7, 6, color),
             (1, 2, 6, 5, color), (3, 0, 4, 7, color)]
    for a, b, cc, d, col in quads:
        m.triangle(p[a], p[b], p[cc], col, c)
        m.triangle(p[a], p[cc], p[d], col, c)


def lathe(m, profile, sides, color_of, centre_y=None, offset=(0, 0, 0), jitter=0.0, rng=None, squash=(1, 1)):
    """profile: (radius, y) from bottom to top; color_of(level) gives each band's colour."""
    ox, oy, oz = offset
    rings = []
    for level, (r, y) in enumerate(profile):
        ring = []
        for s in range(sides):
            a = 2 * math.pi * s / sides
            rr = r * (1 + (rng.uniform(-jitter, jitter) if rng and r > 0 else 0))
            ring.append([ox + math.cos(a) * rr * squash[0], oy + y, oz + math.sin(a) * rr * squash[1]])
        rings.append(ring)
    cy = centre_y if centre_y is not None else (profile[0][1] + profile[-1][1]) / 2
    for level in range(len(rings) - 1):
        lo, hi = rings[level], rings[level + 1]
        # Each band is convex about its own mid-height on the axis.
        centre = [ox, oy + (profile[level][1] + profile[level + 1][1]) / 2, oz]
        col = color_of(level)
        for s in range(sides):
            t = (s + 1) % sides
            if profile[level][0] > 0:
                m.triangle(lo[s], lo[t], hi[t], col, centre)
            if profile[level + 1][0] > 0:
                m.triangle(lo[s], hi[t], hi[s], col, centre)
            elif profile[level][0] > 0:
                pass
    # Caps.
    for ring, (r, y), col in ((rings[0], profile[0], color_of(0)), (rings[-1], profile[-1], color_of(len(profile) - 2))):
        if r <= 0:
            continue
        mid = [ox, oy + y, oz]
        for s in range(sides):
            m.triangle(mid, ring[s], ring[(s + 1) % sides], shade(col, 0.9), [ox, oy + cy, oz])


def blob(m, centre, radii, color, rng, lumps=0.18, bands=4, sides=8, flat_bottom=True, color_of=None):
    cx, cy, cz = centre
    rx, ry, rz = radii
    points = []
    for i in range(bands + 1):
        phi = (0.5 if flat_bottom else 1.0) * math.pi * i / bands
        row = []
        for s in range(sides):
            th = 2 * math.pi * s / sides
            k = 1 + rng.uniform(-lumps, lumps) if 0 < i < bands else 1
            x = math.sin(phi) * math.cos(th) if flat_bottom else math.sin(phi) * math.cos(th)
            y = math.cos(phi)
            z = math.sin(phi) * math.sin(th)
            if flat_bottom:
                x, y, z = math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th)
            else:
                x, y, z = math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th)
            row.append([cx + x * rx * k, cy + y * ry * k, cz + z * rz * k])
        points.append(row)
    inside = [cx, cy + (0.3 * ry if flat_bottom else 0), cz]
    for i in range(bands):
        col = color_of(i) if color_of else shade(color, 1.0 - 0.05 * i)
        for s in range(sides):
            t = (s + 1) % sides
            if i > 0:
                m.triangle(points[i][s], points[i][t], points[i + 1][t], col, inside)
            m.triangle(points[i][s], points[i + 1][t], points[i + 1][s], col, inside)
    if flat_bottom:
        ring = points[bands]
        for s in range(sides):
            m.triangle([cx, cy, cz], ring[s], ring[(s + 1) % sides], shade(color, 0.7), inside)


BARK = (0.38, 0.26, 0.16)


def pine(snowy=False, seed=1):
    rng = random.Random(seed)
    m = Model()
    lathe(m, [(0.22, 0), (0.18, 1.4)], 6, lambda i: BARK)
    green = (0.13, 0.36, 0.2)
    for k, (r, y0, h) in enumerate(((2.0, 1.0, 2.6), (1.6, 2.6, 2.3), (1.1, 4.1, 2.2))):
        col = (lambda i, k=k: (0.9, 0.93, 0.97) if snowy and i == 1 else shade(green, 1 + 0.08 * k))
        lathe(m, [(r, y0), (r * 0.55, y0 + h * 0.45), (0.0, y0 + h)], 7, col, jitter=0.12, rng=rng)
    return m


def broadleaf(leaves, seed=2):
    rng = random.Random(seed)
    m = Model()
    lathe(m, [(0.25, 0), (0.2, 2.2)], 6, lambda i: BARK)
    for k, (x, y, z, r) in enumerate(((0, 3.4, 0, 1.9), (0.9, 2.9, 0.4, 1.3), (-0.8, 3.0, -0.5, 1.3))):
        blob(m, (x, y - r * 0.6, z), (r, r * 1.1, r), shade(leaves, 1 - 0.08 * k), rng, flat_bottom=False, lumps=0.15,
             bands=4, sides=7)
    return m


def rock(color=(0.5, 0.48, 0.45), seed=3):
    rng = random.Random(seed)
    m = Model()
    blob(m, (0, -0.15, 0), (1.2, 0.9, 1.0), color, rng, lumps=0.25, bands=3, sides=7)
    return m


def cactus(seed=4):
    m = Model()
    green = (0.25, 0.52, 0.26)
    col = lambda i: shade(green, 1 - 0.06 * i)
    lathe(m, [(0.35, 0), (0.35, 3.2), (0.2, 3.5)], 8, col)
    lathe(m, [(0.22, 0), (0.22, 1.2), (0.12, 1.4)], 7, col, offset=(0.85, 1.4, 0))
    box(m, (0.3, 1.3, -0.18), (0.85, 1.62, 0.18), green)
    lathe(m, [(0.2, 0), (0.2, 0.9), (0.1, 1.1)], 7, col, offset=(-0.75, 2.0, 0))
    box(m, (-0.75, 1.9, -0.16), (-0.3, 2.2, 0.16), green)
    return m


def dune(seed=5):
    rng = random.Random(seed)
    m = Model()
    blob(m, (0, 0, 0), (14, 4.5, 8), (0.93, 0.8, 0.55), rng, lumps=0.08, bands=4, sides=10)
    return m


def mound(color, seed=6, radii=(10, 3.5, 10)):
    rng = random.Random(seed)
    m = Model()
    blob(m, (0, 0, 0), radii, color, rng, lumps=0.1, bands=4, sides=10)
    return m


def building(seed=7, body=(0.62, 0.6, 0.58), glass=(0.18, 0.24, 0.32), lit=False):
    """A 12 x H x 12 block, 1 m tall units scaled by the instance: rows of windows on every side."""
    m = Model()
    box(m, (-6, 0, -6), (6, 24, 6), body, top=shade(body, 0.8))
    win = (0.95, 0.82, 0.45) if lit else glass
    rng = random.Random(seed)
    for floor in range(1, 8):
        y0, y1 = floor * 3.0 - 1.6, floor * 3.0 - 0.2
        for k in range(4):
            a0, a1 = -5 + k * 2.6, -5 + k * 2.6 + 1.7
            c = win if not lit or rng.random() < 0.6 else glass
            box(m, (a0, y0, -6.08), (a1, y1, -6.0), c)
            box(m, (a0, y0, 6.0), (a1, y1, 6.08), c)
            box(m, (-6.08, y0, a0), (-6.0, y1, a1), c)
            box(m, (6.0, y0, a0), (6.08, y1, a1), c)
    box(m, (-2, 24, -2), (2, 25.5, 2), shade(body, 0.7))
    return m


def hydrant():
    m = Model()
    red = (0.8, 0.15, 0.12)
    lathe(m, [(0.18, 0), (0.16, 0.6), (0.1, 0.75)], 8, lambda i: red)
    box(m, (-0.26, 0.35, -0.06), (0.26, 0.45, 0.06), red)
    return m


def bench():
    m = Model()
    wood, iron = (0.55, 0.36, 0.2), (0.2, 0.2, 0.22)
    box(m, (-0.9, 0.42, -0.25), (0.9, 0.48, 0.25), wood)
    box(m, (-0.9, 0.55, 0.2), (0.9, 0.95, 0.26), wood)
    for x in (-0.8, 0.8):
        box(m, (x - 0.04, 0, -0.22), (x + 0.04, 0.45, 0.22), iron)
    return m


def snowbank(seed=8):
    rng = random.Random(seed)
    m = Model()
    blob(m, (0, 0, 0), (4, 1.3, 2), (0.95, 0.97, 1.0), rng, lumps=0.15, bands=3, sides=8)
    return m


def mountain(cap=(0.95, 0.96, 1.0), rock_color=(0.45, 0.45, 0.5), seed=9):
    rng = random.Random(seed)
    m = Model()
    lathe(m, [(60, 0), (42, 18), (22, 38), (8, 52), (0, 58)], 9,
          lambda i: cap if i >= 2 else shade(rock_color, 1 + 0.06 * i), jitter=0.15, rng=rng)
    return m


def canyon_wall(seed=10):
    """A 40 m long, 30 m high layered cliff; strata in reds and ochres."""
    rng = random.Random(seed)
    m = Model()
    strata = [(0.62, 0.3, 0.2), (0.72, 0.42, 0.26), (0.58, 0.28, 0.2), (0.78, 0.5, 0.32), (0.66, 0.36, 0.24)]
    y = 0.0
    for i, col in enumerate(strata):
        h = 5 + rng.uniform(0, 2.5)
        inset = i * 0.8 + rng.uniform(0, 0.6)
        box(m, (-20 + rng.uniform(0, 1.5), y, -6 + inset), (20 - rng.uniform(0, 1.5), y + h, 6 - inset * 0.5), col,
            top=shade(col, 1.1))
        y += h
    return m


def mesa(seed=11):
    rng = random.Random(seed)
    m = Model()
    lathe(m, [(16, 0), (14, 8), (12.5, 14), (12, 20), (11, 22)], 9,
          lambda i: [(0.6, 0.3, 0.2), (0.74, 0.44, 0.28), (0.64, 0.34, 0.22), (0.8, 0.52, 0.34)][i], jitter=0.08, rng=rng)
    return m


def container(color):
    m = Model()
    box(m, (-1.2, 0, -3), (1.2, 2.6, 3), color, top=shade(color, 0.85))
    for k in range(9):
        z = -2.7 + k * 0.68
        box(m, (-1.26, 0.1, z), (1.26, 2.5, z + 0.2), shade(color, 0.82))
    return m


def crane():
    m = Model()
    yellow, dark = (0.95, 0.72, 0.12), (0.2, 0.2, 0.22)
    for x in (-3, 3):
        for z in (-3, 3):
            box(m, (x - 0.4, 0, z - 0.4), (x + 0.4, 22, z + 0.4), yellow)
    box(m, (-3.6, 20, -3.6), (3.6, 23, 3.6), yellow)
    box(m, (-1, 23, -26), (1, 25, 10), yellow)
    box(m, (-2, 25, -2), (2, 28, 2), dark)
    box(m, (-0.1, 8, -24.1), (0.1, 23, -23.9), dark)
    return m


def ship():
    m = Model()
    hull, deck, white = (0.2, 0.25, 0.4), (0.55, 0.2, 0.15), (0.92, 0.92, 0.9)
    lathe(m, [(3, 0), (6, 3), (6.5, 6)], 8, lambda i: hull, squash=(1, 6))
    box(m, (-5, 6, 20), (5, 14, 30), white)
    box(m, (-1, 14, 24), (1, 19, 26), deck)
    return m


def leaf_pile(seed=12):
    rng = random.Random(seed)
    m = Model()
    blob(m, (0, 0, 0), (1.6, 0.5, 1.3), (0.85, 0.45, 0.12), rng, lumps=0.3, bands=3, sides=8,
         color_of=lambda i: [(0.82, 0.4, 0.1), (0.9, 0.6, 0.15), (0.7, 0.25, 0.1)][i % 3])
    return m


def log():
    m = Model()
    lathe(m, [(0.35, 0), (0.35, 5)], 8, lambda i: BARK)
    # Lathed along y, then laid down along x.
    m.vertices = [(y - 2.5, x + 0.35, z, r, g, b) for x, y, z, r, g, b in m.vertices]
    return m


def volcano(seed=13):
    rng = random.Random(seed)
    m = Model()
    rock_color = (0.22, 0.16, 0.14)
    lathe(m, [(90, 0), (60, 25), (30, 55), (18, 70)], 10, lambda i: shade(rock_color, 1 + 0.15 * i), jitter=0.12, rng=rng)
    # The glowing crater and the lava running down one side.
    lathe(m, [(17, 70.2), (10, 66)], 10, lambda i: (1.0, 0.42, 0.08))
    return m


def lava_flow(seed=14):
    rng = random.Random(seed)
    m = Model()
    x = 0.0
    for k in range(10):
        w = 1.4 + rng.uniform(0, 1.2)
        nx = x + rng.uniform(-1.5, 1.5)
        box(m, (x - w, 0.0, k * 4.0), (x + w, 0.12, k * 4.0 + 4.2), (1.0, 0.35 + 0.2 * rng.random(), 0.05))
        x = nx
    return m


def crater(seed=15):
    rng = random.Random(seed)
    m = Model()
    rim = (0.5, 0.5, 0.52)
    sides = 14
    for s in range(sides):
        a = 2 * math.pi * s / sides
        r = 7 + rng.uniform(-0.6, 0.6)
        blob(m, (math.cos(a) * r, -0.3, math.sin(a) * r), (2.4, 1.0, 2.4), rim, rng, lumps=0.2, bands=2, sides=6)
    return m


def dome():
    m = Model()
    rng = random.Random(16)
    blob(m, (0, 0, 0), (6, 5, 6), (0.88, 0.9, 0.92), rng, lumps=0.0, bands=5, sides=12)
    box(m, (-1.2, 0, -7.5), (1.2, 2.4, -5.2), (0.7, 0.72, 0.75))
    return m


def antenna():
    m = Model()
    grey = (0.75, 0.76, 0.8)
    lathe(m, [(0.25, 0), (0.12, 12)], 6, lambda i: grey)
    lathe(m, [(0.2, 0), (2.6, 1.1)], 10, lambda i: (0.9, 0.9, 0.92), offset=(0, 9, 0))
    box(m, (-0.08, 12, -0.08), (0.08, 13.2, 0.08), (0.9, 0.2, 0.2))
    return m


def earth():
    """The Earth hanging in the moon's sky: a big blue and green ball, far away."""
    m = Model()
    rng = random.Random(17)
    colors = [(0.25, 0.45, 0.85), (0.3, 0.6, 0.35), (0.95, 0.97, 1.0)]
    blob(m, (0, 0, 0), (30, 30, 30), colors[0], rng, lumps=0.0, bands=8, sides=14, flat_bottom=False,
         color_of=lambda i: colors[1] if i in (3, 5) else colors[2] if i == 0 else colors[0])
    return m


def fence():
    m = Model()
    wood = (0.6, 0.45, 0.3)
    for k in range(6):
        x = -5 + k * 2
        box(m, (x - 0.08, 0, -0.08), (x + 0.08, 1.2, 0.08), wood)
    for y in (0.45, 0.95):
        box(m, (-5.1, y, -0.04), (5.1, y + 0.12, 0.04), wood)
    return m


def barn():
    m = Model()
    red, roof = (0.62, 0.16, 0.12), (0.3, 0.28, 0.3)
    box(m, (-5, 0, -4), (5, 5, 4), red)
    # The roof: two slopes over the long sides, closed by the gables.
    for side in (-1, 1):
        a, b = [-5.3, 5, side * 4.3], [5.3, 5, side * 4.3]
        c, d = [5.3, 8, 0], [-5.3, 8, 0]
        m.triangle(a, b, c, roof, [0, 5, 0])
        m.triangle(a, c, d, roof, [0, 5, 0])
    for x in (-5, 5):
        m.triangle([x, 5, -4], [x, 5, 4], [x, 8, 0], red, [0, 6, 0])
    return m


MODELS = {
    "pine": lambda: pine(False), "pine_snowy": lambda: pine(True),
    "tree_green": lambda: broadleaf((0.25, 0.5, 0.22)), "tree_orange": lambda: broadleaf((0.9, 0.5, 0.12), 21),
    "tree_red": lambda: broadleaf((0.75, 0.22, 0.12), 22), "tree_yellow": lambda: broadleaf((0.92, 0.75, 0.2), 23),
    "rock": rock, "rock_red": lambda: rock((0.62, 0.32, 0.22), 31), "rock_dark": lambda: rock((0.2, 0.17, 0.16), 32),
    "rock_moon": lambda: rock((0.55, 0.55, 0.57), 33), "cactus": cactus, "dune": dune,
    "hill": lambda: mound((0.33, 0.56, 0.27)), "snowbank": snowbank, "mountain": mountain,
    "mountain_red": lambda: mountain((0.7, 0.4, 0.26), (0.6, 0.3, 0.2), 19),
    "building": building, "building_lit": lambda: building(24, (0.3, 0.3, 0.34), (0.1, 0.12, 0.16), True),
    "hydrant": hydrant, "bench": bench, "canyon_wall": canyon_wall, "mesa": mesa,
    "container_red": lambda: container((0.72, 0.2, 0.14)), "container_blue": lambda: container((0.16, 0.35, 0.62)),
    "container_green": lambda: container((0.2, 0.5, 0.3)), "crane": crane, "ship": ship,
    "leaf_pile": leaf_pile, "log": log, "volcano": volcano, "lava_flow": lava_flow, "crater": crater,
    "dome": dome, "antenna": antenna, "earth": earth, "fence": fence, "barn": barn,
}


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in MODELS.items():
        make().write(os.path.join(folder, name + ".obj"), name)
