"""The course of a level scene, built from its entry in levels.json.

World axes: y up, the course runs along +z from the spawn point at z = 0. A course is a straight
run-up road, a ramp with the launch trigger just beyond its top lip, a gap (a pit) that the jump must clear,
the landing platform with the finish gate just past its edge, a field of obstacles, breakable
stacks, traffic and looping props beyond, and walls that close the course so every wreck comes to
rest inside it. Positions of the platform's contents ("at") count from the platform's edge.
"""

import math

WALL_HEIGHT = 200.0
OUTLANDS_SIZE = 12000.0
OUTLANDS_DEPTH = 30.0
# The finish gate reaches this high: a vehicle boosted high over it still completes the level.
FINISH_HEIGHT = 3000.0


def mesh(name, color=None, lit=True):
    material = {"vertexColors": True, "lit": lit}
    if color is not None:
        material["color"] = color
        material["vertexColors"] = False
    return [{"class": "MeshFilter", "mesh": f"meshes/{name}"}, {"class": "MeshRenderer", "material": material}]


def box(size, center=(0, 0, 0), trigger=False, friction=None):
    b = {"class": "BoxCollider", "size": list(size), "center": list(center)}
    if trigger:
        b["isTrigger"] = True
    if friction is not None:
        b["friction"] = friction
    return b


def obj(name, position=(0, 0, 0), rotation=None, scale=None, components=(), children=(), tag=None, layer=None,
        active=True):
    o = {"name": name, "position": [round(v, 3) for v in position]}
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = [round(v, 4) for v in scale]
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def slab(name, z0, z1, width, color, y=0.0, thickness=1.0, friction=None, visual="ground_tile"):
    """A flat static piece of ground whose top face is at `y`, from z0 to z1. The object is scaled to
    size, so the collider is given in the mesh's own units."""
    length = z1 - z0
    if visual == "ground_tile":  # 20 x 20, centred
        return obj(name, (0, y, (z0 + z1) / 2), scale=(width / 20.0, 1, length / 20.0), components=[
            box((20, thickness, 20), (0, -thickness / 2, 0), friction=friction), *mesh("ground_tile", color)])
    # road_strip: 10 wide, from z = 0 to 10
    return obj(name, (0, y, z0), scale=(width / 10.0, 1, length / 10.0), components=[
        box((10, thickness, 10), (0, -thickness / 2, 5), friction=friction), *mesh("road_strip", color)])


# Metres from the ramp's lip to the near face of the launch trigger.
LAUNCH_PAST_LIP = 5.5


def ramp(name, z0, length, height, width, color, launcher):
    """A straight wedge from ground level at z0 up to `height` at z0 + length; with `launcher`, the
    launch trigger hangs in the air just beyond its top lip."""
    angle = math.degrees(math.atan2(height, length))
    slope = math.hypot(length, height)
    thickness = 1.0
    # The surface: a box whose top face runs along the slope (rotated about x, nose up = negative pitch).
    centre_along = slope / 2
    dz = math.cos(math.radians(angle)) * centre_along + math.sin(math.radians(angle)) * thickness / 2
    dy = math.sin(math.radians(angle)) * centre_along - math.cos(math.radians(angle)) * thickness / 2
    surface = obj("Surface", (0, dy, dz), rotation=(-angle, 0, 0), tag="Launcher",
                  components=[box((width, thickness, slope))])
    visual = obj("Model", (0, 0, 0), scale=(width / 5.0, height / 2.5, length / 8.0), components=mesh("ramp_wedge", color))
    children = [surface, visual]
    if launcher:
        # Past the lip by more than the longest vehicle's front-to-rear-tyre length, so that the launch
        # comes once every wheel has left the ramp: a braked tyre still on it would count as a landing.
        # Tall enough to catch the slowest and the steepest take-off.
        children.append(obj("LaunchTrigger", (0, height + 1.0, length + LAUNCH_PAST_LIP + 0.6), tag="Launcher",
                            components=[box((width + 2, 8.0, 1.2), trigger=True), {"class": "C_Launcher"}]))
    return obj(name, (0, 0, z0), components=(), children=children)


OBSTACLES = {
    # kind: mesh, collider size and centre (in mesh units), mass
    "crate": ("crate", (1.0, 1.0, 1.0), (0, 0.5, 0), 60),
    "barrel": ("barrel", (0.58, 0.9, 0.58), (0, 0.45, 0), 40),
    "cone": ("cone", (0.42, 0.75, 0.42), (0, 0.375, 0), 4),
    "box": ("box", (0.6, 0.5, 0.6), (0, 0.25, 0), 15),
}


def obstacle(name, kind, x, z, points, scale=1.0, y=0.0):
    mesh_name, size, centre, mass = OBSTACLES[kind]
    return obj(name, (x, y, z), scale=(scale, scale, scale), components=[
        {"class": "Rigidbody", "mass": mass * scale ** 3, "angularDrag": 0.2},
        box(size, centre), *mesh(mesh_name),
        {"class": "C_Obstable", "obstacleName": kind, "points": points}])


def stack(name, x, z, columns, rows, y=0.0):
    """A breakable prop: a wall of bricks that stand until something strikes them."""
    pieces = []
    w, h, d = 0.5, 0.25, 0.25
    scale = 2.0
    for r in range(rows):
        offset = (w * scale / 2) if r % 2 else 0.0
        for c in range(columns):
            px = (c - (columns - 1) / 2) * w * scale + offset
            py = h * scale * (r + 0.5)
            pieces.append(obj(f"Brick{r}_{c}", (px, py, 0), scale=(scale, scale, scale), layer="Fragment", components=[
                {"class": "Rigidbody", "mass": 12, "isKinematic": True},
                box((w, h, d)), *mesh("brick"), {"class": "C_Fragments"}]))
    return obj(name, (x, y, z), children=pieces)


def traffic(name, x, z, direction, limit, speed):
    """A traffic car that starts to drive when the player vehicle is launched."""
    return obj(name, (x, 0.02, z), rotation=(0, 0 if direction == 0 else 180, 0), layer="Traffic", tag="Traffic", components=[
        {"class": "Rigidbody", "mass": 1200, "isKinematic": True},
        box((1.78, 1.42, 4.22), (0, 0.71, 0)), *mesh("traffic_car"),
        {"class": "AIcarontrack", "Currentdirection": direction, "Limitvalue": limit, "Speed": speed,
         "rigidbodyobj": f"/Course/{name}"},
        {"class": "C_Obstable", "obstacleName": "traffic", "points": 800}])


def looper(name, x, z, direction, limit, reset, speed, kind="traffic_car"):
    """A prop that drives back and forth across (or along) the course without end."""
    rotation = {0: (0, -90, 0), 1: (0, 90, 0), 2: (0, 0, 0), 3: (0, 180, 0)}[direction]
    return obj(name, (x, 0.02, z), rotation=rotation, components=[
        {"class": "Rigidbody", "mass": 1200, "isKinematic": True},
        box((1.78, 1.42, 4.22), (0, 0.71, 0)), *mesh(kind),
        {"class": "Movecar", "Currentdirection": direction, "Limitvalue": limit, "Resetpos": reset, "Speed": speed},
        {"class": "C_Obstable", "obstacleName": "looper", "points": 1000}])


def scenery(level, length):
    """Trees and lamp posts beside the course (outside the walls' reach of the wrecks)."""
    items = []
    spacing = level.get("scenerySpacing", 30)
    kind = level.get("scenery", "tree")
    z = -20.0
    i = 0
    while z < length:
        for side in (-1, 1):
            x = side * (level["width"] / 2 + 6 + (i % 3) * 2)
            items.append(obj(f"{kind}{i}_{'L' if side < 0 else 'R'}", (x, 0, z), components=mesh(kind)))
        z += spacing
        i += 1
    return obj("Scenery", children=items)


# Half the traffic car's width, and the room it must have on either side of it.
TRAFFIC_HALF_WIDTH = 0.89
LANE_MARGIN = 0.3


def lane_blockers(level):
    """What stands in a traffic car's lane between its start and its limit (it would stop against it
    before the wreck arrives): a list of messages, empty when every lane is clear."""
    found = []
    things = [(f"obstacle {i}", o.get("x", 0), o["at"], OBSTACLES[o["kind"]][1][0] / 2 * o.get("scale", 1.0))
              for i, o in enumerate(level.get("obstacles", []))]
    # A stack's bricks are 1 m wide, every other row shifted by half a brick.
    things += [(f"stack {i}", s.get("x", 0), s["at"], s["columns"] / 2 + 0.5) for i, s in enumerate(level.get("stacks", []))]
    for t, lane in enumerate(level.get("traffic", [])):
        low, high = sorted((lane["at"], lane["limit"]))
        for name, x, at, half in things:
            if low <= at <= high and abs(x - lane["x"]) < TRAFFIC_HALF_WIDTH + LANE_MARGIN + half:
                found.append(f"{level['name']}: {name} at x {x:g}, {at:g} m past the edge, stands in traffic lane {t}")
    return found


def course(level):
    """The course: run-up, ramp, the gap (a pit the jump must clear), the landing platform with the
    finish gate just past its edge, the obstacle field beyond, and the walls."""
    blockers = lane_blockers(level)
    if blockers:
        raise SystemExit("levelgen: " + "; ".join(blockers))
    width = level["width"]
    runup = level["runup"]
    r = level["ramp"]
    ramp_end = runup + r["length"]
    gap = level["gap"]
    depth = level.get("pitDepth", 8.0)
    platform_z = ramp_end + gap["length"]
    # The finish gate stands just past the platform's edge: clearing the gap completes the level.
    finish_z = platform_z + level.get("finishAfterEdge", 1.0)
    end_z = finish_z + level.get("afterFinish", 220)
    colors = level["colors"]
    friction = level.get("groundFriction", 0.8)
    children = [
        obj("SpawnPoint", (0, 0.05, 0)),
        slab("Ground", -40, ramp_end, width + 40, colors["ground"], friction=friction),
        slab("Road", -30, runup, 10, colors["road"], y=0.01, thickness=0.2, visual="road_strip"),
        ramp("Ramp", runup, r["length"], r["height"], r.get("width", 10), colors["ramp"], True),
        # The pit: a jump that falls short ends down here.
        slab("PitFloor", ramp_end - 1, platform_z + 1, width + 40, colors["pit"], y=-depth, friction=friction),
        obj("PitBack", (0, -depth / 2, ramp_end - 0.5), components=[box((width + 40, depth, 1.0))]),
        # The landing platform: its front face is the pit's far wall.
        obj("Platform", (0, 0, (platform_z + end_z + 10) / 2), scale=((width + 40) / 20.0, 1, (end_z + 10 - platform_z) / 20.0),
            components=[box((20, depth, 20), (0, -depth / 2, 0), friction=friction), *mesh("ground_tile", colors["ground"])]),
        obj("Edge", (0, 0.02, platform_z), scale=(width / 10.0, 1, 0.15), components=mesh("road_strip", colors["finish"], lit=False)),
    ]
    for i, o in enumerate(level.get("pit", [])):
        children.append(obstacle(f"PitObstacle{i}", o["kind"], o.get("x", 0), ramp_end + o["at"], o["points"],
                                 o.get("scale", 1.0), y=-depth))
    for i, o in enumerate(level.get("obstacles", [])):
        children.append(obstacle(f"Obstacle{i}", o["kind"], o.get("x", 0), platform_z + o["at"], o["points"],
                                 o.get("scale", 1.0)))
    for i, s in enumerate(level.get("stacks", [])):
        children.append(stack(f"Stack{i}", s.get("x", 0), platform_z + s["at"], s["columns"], s["rows"]))
    for i, t in enumerate(level.get("traffic", [])):
        children.append(traffic(f"Traffic{i}", t["x"], platform_z + t["at"], t.get("direction", 0),
                                platform_z + t["limit"], t["speed"]))
    for i, m in enumerate(level.get("loopers", [])):
        children.append(looper(f"Looper{i}", m["x"], platform_z + m["at"], m["direction"], m["limit"], m.get("reset", 0.5),
                               m["speed"]))
    # The finish gate: a trigger across the course, tall enough for a vehicle still in the air.
    children.append(obj("Finish", (0, 0, finish_z), children=[
        obj("Trigger", (0, 0, 0), components=[box((width + 40, FINISH_HEIGHT, 2), (0, FINISH_HEIGHT / 2, 0), trigger=True),
                                              {"class": "C_Finisher"}]),
        obj("PostLeft", (-width / 2 + 1, 0, 0), scale=(2, 2, 2), components=mesh("lamp_post", colors["finish"])),
        obj("PostRight", (width / 2 - 1, 0, 0), scale=(2, 2, 2), components=mesh("lamp_post", colors["finish"])),
        obj("Banner", (0, 11.5, 0), scale=(width / 20.0, 1, 0.05), rotation=(-90, 0, 0),
            components=mesh("ground_tile", colors["finish"], lit=False)),
    ]))
    # Walls close the course: every wreck stays on the ground and comes to rest inside.
    wall_thick = 2.0
    total = end_z + 40
    children.append(obj("Walls", children=[
        obj("End", (0, WALL_HEIGHT / 2, end_z + wall_thick / 2), components=[box((width + 40, WALL_HEIGHT, wall_thick))]),
        obj("EndModel", (0, 0.01, end_z), scale=(width / 10.0, 1, 0.2), components=mesh("road_strip", colors["finish"])),
        obj("Left", (-width / 2 - wall_thick / 2, WALL_HEIGHT / 2 - depth, total / 2 - 40),
            components=[box((wall_thick, WALL_HEIGHT, total + 40))]),
        obj("Right", (width / 2 + wall_thick / 2, WALL_HEIGHT / 2 - depth, total / 2 - 40),
            components=[box((wall_thick, WALL_HEIGHT, total + 40))]),
        obj("Start", (0, WALL_HEIGHT / 2, -30 - wall_thick / 2), components=[box((width + 40, WALL_HEIGHT, wall_thick))]),
    ]))
    # The land around the course: a vehicle boosted clear over the walls lands out there and comes to
    # rest too, so no run is left falling.
    children.append(obj("Outlands", (0, -OUTLANDS_DEPTH, end_z / 2), scale=(OUTLANDS_SIZE / 20.0, 1, OUTLANDS_SIZE / 20.0),
                        components=[box((20, 2, 20), (0, -1, 0), friction=1.0), *mesh("ground_tile", colors["pit"])]))
    children.append(scenery(level, end_z))
    children.append(obj("Flag", (0, 0, 0), active=False, children=[
        obj("Pole", scale=(1, 0.6, 1), components=mesh("lamp_post", colors["finish"])),
        obj("Cloth", (0, 3.2, 0.6), scale=(0.06, 1, 0.04), rotation=(-90, 0, 0),
            components=mesh("ground_tile", [1, 0.2, 0.2, 1], False)),
    ]))
    return obj("Course", children=children)
