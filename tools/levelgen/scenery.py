"""The look of each level: its atmosphere (sky, fog, ground light, shadows), the textures of its
ground, road, ramp and props, and scenery made from its theme (models from scenery_meshes.py).

The scenery stands outside the course's walls and has no colliders; it is drawn through one
StaticBatch per level, so a few hundred pieces cost a handful of draw calls. Placement is seeded per
level, so the scenes come out the same on every run.
"""

import math
import random

SCENERY_MESHES = "meshes/scenery"


def _mul(color, k, alpha=1.0):
    return [round(min(1.0, c * k), 3) for c in color[:3]] + [alpha]


def _mix(a, b, t):
    return [round(a[i] + (b[i] - a[i]) * t, 3) for i in range(3)] + [1.0]


# Per level, in order: ground texture, sky (zenith, horizon), clouds, fog distances, and the scenery.
THEMES = [
    {"ground": "grass", "zenith": [0.28, 0.5, 0.88], "horizon": [0.75, 0.86, 0.96], "clouds": 0.45, "fog": (160, 750),
     "scenery": "hills"},
    {"ground": "sand", "zenith": [0.35, 0.55, 0.85], "horizon": [0.96, 0.86, 0.7], "clouds": 0.12, "fog": (140, 650),
     "scenery": "desert"},
    {"ground": "paving", "zenith": [0.36, 0.5, 0.72], "horizon": [0.78, 0.8, 0.84], "clouds": 0.55, "fog": (120, 600),
     "scenery": "city"},
    {"ground": "snow", "zenith": [0.42, 0.58, 0.82], "horizon": [0.86, 0.9, 0.96], "clouds": 0.6, "fog": (100, 520),
     "scenery": "snow"},
    {"ground": "dirt", "zenith": [0.4, 0.55, 0.82], "horizon": [0.98, 0.78, 0.6], "clouds": 0.2, "fog": (150, 700),
     "scenery": "canyon"},
    {"ground": "grass", "zenith": [0.01, 0.02, 0.07], "horizon": [0.1, 0.12, 0.25], "clouds": 0.15, "fog": (90, 480),
     "scenery": "night", "sunSize": 1.2, "cloudColor": [0.25, 0.27, 0.35]},
    {"ground": "paving", "zenith": [0.32, 0.5, 0.78], "horizon": [0.76, 0.84, 0.9], "clouds": 0.5, "fog": (140, 700),
     "scenery": "harbour"},
    {"ground": "dirt", "zenith": [0.38, 0.48, 0.72], "horizon": [0.95, 0.78, 0.6], "clouds": 0.4, "fog": (110, 560),
     "scenery": "autumn"},
    {"ground": "rock", "zenith": [0.16, 0.06, 0.06], "horizon": [0.6, 0.28, 0.18], "clouds": 0.55, "fog": (90, 520),
     "scenery": "volcano", "cloudColor": [0.35, 0.3, 0.3]},
    {"ground": "rock", "zenith": [0.0, 0.0, 0.02], "horizon": [0.05, 0.05, 0.09], "clouds": 0.0, "fog": (0, 0),
     "scenery": "moon", "sunSize": 1.0},
]


def theme(n):
    return THEMES[(n - 1) % len(THEMES)]


def atmosphere(n, level):
    t = theme(n)
    ground = level["colors"]["ground"]
    a = {"class": "Atmosphere", "zenith": t["zenith"] + [1], "horizon": t["horizon"] + [1],
         "below": _mul(ground, 0.8), "groundLight": _mul(ground, 0.45), "sunColor": level["sun"]["color"],
         "sunSize": t.get("sunSize", 1.6), "cloudCover": t["clouds"],
         "cloudColor": t.get("cloudColor", [1, 1, 1]) + [1], "fogStart": t["fog"][0], "fogEnd": t["fog"][1],
         "shadows": True, "shadowDistance": 16, "shadowRadius": 28}
    return {"name": "Atmosphere", "components": [a]}


def ground_dust(n, level):
    """The wheels' dust in the ground's colour, a little lighter, so it shows against it."""
    return {"name": "GroundDust", "components": [{"class": "C_GroundDust",
                                                  "color": _mix(level["colors"]["ground"], [1, 1, 1], 0.35)}]}


# --- Materials of the course's own pieces --------------------------------------------------------

def _texture(name):
    return f"textures/{name}.png"


def _ground_material(color, texture, metres):
    return {"color": _mul(color, 1.2), "vertexColors": False, "mainTexture": _texture(texture), "mapping": 1,
            "mainTextureScale": [1 / metres, 1 / metres], "castShadows": False}


def dress_course(n, level, course):
    """Gives the course's ground, road, ramp and props their textures, switches off shadow casting
    for flat ground, and takes away the banner over the finish gate (it swept across the chase view
    as light bands when the car passed under it)."""
    t = theme(n)
    colors = level["colors"]
    ground_tex = t["ground"]

    def walk(o, path):
        name = o.get("name", "")
        full = path + "/" + name
        comps = o.get("components", [])
        mesh = next((c["mesh"] for c in comps if c.get("class") == "MeshFilter"), None)
        renderer = next((c for c in comps if c.get("class") == "MeshRenderer"), None)
        if renderer is not None:
            m = renderer["material"]
            if name in ("Ground", "Platform", "PitFloor"):
                renderer["material"] = _ground_material(colors["pit" if name == "PitFloor" else "ground"], ground_tex, 8)
            elif name == "Outlands":
                renderer["material"] = _ground_material(colors["pit"], ground_tex, 24)
            elif name == "Road":
                renderer["material"] = {"color": _mul(colors["road"], 3.0), "vertexColors": False,
                                        "mainTexture": _texture("asphalt"), "mapping": 1,
                                        "mainTextureScale": [0.1, 0.1], "mainTextureOffset": [0.5, 0],
                                        "castShadows": False, "specular": 0.1, "shininess": 12}
            elif mesh == "meshes/ramp_wedge":
                renderer["material"] = {"color": _mix(colors["ramp"], [1, 1, 1], 0.55), "vertexColors": False,
                                        "mainTexture": _texture("ramp"), "mapping": 2,
                                        "mainTextureScale": [0.2, 0.2], "mainTextureOffset": [0.5, 0]}
            elif mesh == "meshes/crate":
                renderer["material"] = {"vertexColors": False, "mainTexture": _texture("crate"), "mapping": 2,
                                        "mainTextureOffset": [0.5, 0.5]}
            elif mesh == "meshes/brick":
                renderer["material"] = {"vertexColors": False, "mainTexture": _texture("brick"), "mapping": 2,
                                        "mainTextureOffset": [0.25, 0.125]}
            elif mesh in ("meshes/road_strip", "meshes/ground_tile") and m.get("lit", True) is False:
                m["castShadows"] = False
        kids = o.get("children", [])
        o["children"] = [k for k in kids if not (name == "Finish" and k.get("name") == "Banner")]
        if not o["children"]:
            o.pop("children")
        for k in o.get("children", []):
            walk(k, full)

    walk(course, "")
    return course


# --- Scenery ----------------------------------------------------------------------------------------

class Placer:
    def __init__(self, n, half_width, length):
        self.rng = random.Random(1000 + n)
        self.items = []
        self.half_width = half_width
        self.length = length

    def put(self, model, x, z, y=0.0, scale=1.0, yaw=None, lit=True, specular=0.0):
        if yaw is None:
            yaw = self.rng.uniform(0, 360)
        material = {"vertexColors": True}
        if not lit:
            material["lit"] = False
            material["castShadows"] = False
        if specular:
            material["specular"] = specular
        s = scale if isinstance(scale, (list, tuple)) else (scale, scale, scale)
        self.items.append({"name": f"{model}{len(self.items)}", "position": [round(x, 2), round(y, 2), round(z, 2)],
                           "rotation": [0, round(yaw, 1), 0], "scale": [round(v, 3) for v in s], "components": [
                               {"class": "MeshFilter", "mesh": f"{SCENERY_MESHES}/{model}"},
                               {"class": "MeshRenderer", "material": material}]})

    def rows(self, models, spacing, near=6.0, depth=30.0, scale=(0.8, 1.3), z0=-40.0, count=1):
        """Pieces along both sides of the course, `near` to `near + depth` metres beyond the walls."""
        z = z0
        while z < self.length + 40:
            for side in (-1, 1):
                for _ in range(count):
                    x = side * (self.half_width + near + self.rng.uniform(0, depth))
                    self.put(self.rng.choice(models), x, z + self.rng.uniform(-spacing / 2, spacing / 2),
                             scale=self.rng.uniform(*scale))
            z += spacing

    def backdrop(self, models, count, distance=(140, 320), scale=(0.8, 1.4), spread=1.0):
        for i in range(count):
            side = -1 if i % 2 else 1
            x = side * self.rng.uniform(*distance)
            z = self.rng.uniform(-150, self.length + 250) * spread
            self.put(self.rng.choice(models), x, z, y=-2, scale=self.rng.uniform(*scale))

    def ahead(self, models, count, distance=(120, 260), scale=(0.9, 1.4)):
        """Far beyond the end wall, straight ahead of the chase camera."""
        for _ in range(count):
            self.put(self.rng.choice(models), self.rng.uniform(-250, 250), self.length + self.rng.uniform(*distance),
                     y=-2, scale=self.rng.uniform(*scale))


def _hills(p):
    p.rows(["tree_green", "tree_green", "pine"], 16, depth=40)
    p.rows(["fence"], 40, near=2, depth=0.5, scale=(1, 1), count=1)
    p.backdrop(["hill"], 26, scale=(1.5, 3.0))
    p.ahead(["hill", "tree_green"], 16, scale=(2, 4))
    # Behind the spawn point, seen past the car in the menu.
    p.put("barn", 20, -12, yaw=200)
    p.put("tree_green", 13, -4, scale=1.2)
    p.put("tree_green", 26, -2, scale=1.4)


def _desert(p):
    p.rows(["cactus", "rock_red", "cactus"], 14, depth=35)
    p.backdrop(["dune"], 30, distance=(60, 260), scale=(1.0, 2.5))
    p.backdrop(["mesa"], 8, distance=(220, 380), scale=(1.5, 2.5))
    p.ahead(["dune", "mesa"], 12, scale=(1.5, 3))
    p.put("dune", 30, -20, scale=1.2, yaw=10)
    p.put("cactus", 12, -6, scale=1.3)
    p.put("rock_red", 16, -2, scale=1.5)


def _city(p):
    z = -40.0
    while z < p.length + 60:
        for side in (-1, 1):
            h = p.rng.uniform(0.6, 1.8)
            p.put("building", side * (p.half_width + 16 + p.rng.uniform(0, 6)), z, scale=(1, h, 1), yaw=0)
            p.put("building", side * (p.half_width + 40 + p.rng.uniform(0, 8)), z + 7, scale=(1, h * 1.3, 1), yaw=0)
        z += 17
    p.rows(["hydrant", "bench"], 22, near=2, depth=4, scale=(1, 1))
    p.ahead(["building"], 20, distance=(60, 200), scale=(1.2, 2.2))
    p.put("building", 22, -22, scale=(1, 1.4, 1), yaw=0)
    p.put("bench", 10, -3, yaw=90)
    p.put("hydrant", 9, 1)


def _snow(p):
    p.rows(["pine_snowy", "pine_snowy", "snowbank"], 13, depth=35)
    p.rows(["snowbank"], 18, near=1, depth=3)
    p.backdrop(["mountain"], 12, distance=(220, 380), scale=(1.0, 1.8))
    p.ahead(["mountain"], 6, distance=(200, 360), scale=(1.2, 2.0))
    p.put("pine_snowy", 14, -6, scale=1.4)
    p.put("pine_snowy", 20, -14, scale=1.7)
    p.put("snowbank", 11, 2, scale=1.0, yaw=80)


def _canyon(p):
    z = -60.0
    while z < p.length + 80:
        for side in (-1, 1):
            p.put("canyon_wall", side * (p.half_width + 22 + p.rng.uniform(0, 10)), z, yaw=90 + p.rng.uniform(-8, 8),
                  scale=(1, p.rng.uniform(1.0, 1.8), 1))
        z += 36
    p.rows(["rock_red"], 20, depth=12)
    p.backdrop(["mesa", "mountain_red"], 10, distance=(200, 360), scale=(1.2, 2.2))
    p.ahead(["mesa"], 8, scale=(1.5, 2.5))
    p.put("rock_red", 14, -5, scale=1.8)


def _night(p):
    z = -40.0
    while z < p.length + 60:
        for side in (-1, 1):
            p.put("building_lit", side * (p.half_width + 30 + p.rng.uniform(0, 20)), z, yaw=0,
                  scale=(1, p.rng.uniform(0.7, 2.0), 1), lit=False)
        z += 26
    p.rows(["tree_green", "pine"], 20, depth=14, scale=(0.8, 1.1))
    p.ahead(["building_lit"], 18, distance=(60, 220), scale=(1.2, 2.4))
    p.put("building_lit", 24, -24, scale=(1, 1.2, 1), yaw=0, lit=False)


def _harbour(p):
    colours = ["container_red", "container_blue", "container_green"]
    z = -30.0
    while z < p.length + 30:
        for side in (-1, 1):
            x = side * (p.half_width + 8 + p.rng.uniform(0, 6))
            for level in range(p.rng.randint(1, 3)):
                p.put(p.rng.choice(colours), x, z, y=level * 2.6, yaw=p.rng.choice([0, 180]))
        z += 7.5
    for k in range(5):
        p.put("crane", (-1) ** k * (p.half_width + 26), 40 + k * 80, yaw=90 if k % 2 else 270)
    p.backdrop(["ship"], 6, distance=(90, 200))
    p.put("container_blue", 16, -10, yaw=90)
    p.put("container_red", 16, -10, y=2.6, yaw=90)
    p.put("container_green", 20, -3, yaw=80)


def _autumn(p):
    p.rows(["tree_orange", "tree_red", "tree_yellow", "tree_orange"], 10, depth=35)
    p.rows(["leaf_pile", "log"], 14, near=1.5, depth=6, scale=(0.8, 1.2))
    p.backdrop(["tree_orange", "tree_red", "hill"], 30, distance=(90, 220), scale=(1.2, 2.0))
    p.ahead(["tree_orange", "tree_red"], 30, scale=(1.2, 2.0))
    p.put("tree_red", 14, -6, scale=1.4)
    p.put("tree_yellow", 20, -14, scale=1.6)
    p.put("leaf_pile", 10, 1)
    p.put("log", 12, -1, yaw=30)


def _volcano(p):
    p.put("volcano", 60, p.length + 260, y=-3, scale=1.6, yaw=0)
    p.rows(["rock_dark", "rock_dark"], 12, depth=30, scale=(0.8, 1.8))
    for k in range(8):
        side = -1 if k % 2 else 1
        p.put("lava_flow", side * (p.half_width + 6 + p.rng.uniform(0, 25)), p.rng.uniform(-20, p.length), lit=False,
              y=0.03)
    p.backdrop(["mountain_red", "rock_dark"], 14, distance=(150, 320), scale=(1.0, 1.8))
    p.put("rock_dark", 14, -5, scale=2.0)
    p.put("lava_flow", 20, -28, lit=False, y=0.03, yaw=10)


def _moon(p):
    p.rows(["crater", "rock_moon", "rock_moon"], 18, depth=40, scale=(0.7, 1.4))
    for k in range(6):
        side = -1 if k % 2 else 1
        p.put("dome", side * (p.half_width + 14 + p.rng.uniform(0, 10)), 20 + k * 70, specular=0.6)
        p.put("antenna", side * (p.half_width + 26), 45 + k * 70)
    p.backdrop(["crater"], 20, distance=(80, 260), scale=(1.5, 3.0))
    p.put("earth", -220, p.length + 600, y=260, lit=False, yaw=0, scale=1.8)
    p.put("dome", 22, -16, specular=0.6)
    p.put("antenna", 13, -6)


BUILDERS = {"hills": _hills, "desert": _desert, "city": _city, "snow": _snow, "canyon": _canyon, "night": _night,
            "harbour": _harbour, "autumn": _autumn, "volcano": _volcano, "moon": _moon}


def scenery(n, level, course):
    """The level's scenery object, sized from the course's walls."""
    walls = next(c for c in course["children"] if c["name"] == "Walls")
    end = next(c for c in walls["children"] if c["name"] == "End")
    p = Placer(n, level["width"] / 2, end["position"][2])
    BUILDERS[theme(n)["scenery"]](p)
    return {"name": "Scenery", "components": [{"class": "StaticBatch", "chunkSize": 160}], "children": p.items}


def water(level, course):
    """The harbour's sea beyond the containers on one side."""
    walls = next(c for c in course["children"] if c["name"] == "Walls")
    end = next(c for c in walls["children"] if c["name"] == "End")["position"][2]
    return {"name": "Water", "position": [-(level["width"] / 2 + 200), -1.5, end / 2], "scale": [18, 1, 40],
            "components": [{"class": "MeshFilter", "mesh": "meshes/ground_tile"},
                           {"class": "MeshRenderer", "material": {"color": [0.16, 0.34, 0.5, 1], "vertexColors": False,
                                                                  "specular": 0.9, "shininess": 80,
                                                                  "castShadows": False}}]}


def dress(n, level, course):
    """The course with its textures, its themed scenery in place of the plain rows of trees, and
    the sea for the harbour."""
    dress_course(n, level, course)
    children = [c for c in course["children"] if c["name"] != "Scenery"]
    children.append(scenery(n, level, course))
    if theme(n)["scenery"] == "harbour":
        children.append(water(level, course))
    course["children"] = children
    return course
