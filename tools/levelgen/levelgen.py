#!/usr/bin/env python3
"""Writes the ten level scenes and what they share from levels.json (next to this file).

    tools/levelgen/levelgen.py [--assets DIR]

Output, under the assets folder:
    scenes/AdManager.json                        the start-up scene (admanager.py)
    scenes/Theme1.json ... scenes/Theme10.json   one course, its light, atmosphere and scenery, and the shared pieces
    meshes/scenery/*.obj                         the models the themed scenery is made of
    prefabs/ui/SessionUI.json                    the canvas with every page of a level scene
    prefabs/ui/pin_swing.json                    the multiplier wheel's pin animation
    prefabs/ui/RewardPages.json                  the offline-earnings, daily-gift, rate and share pages
    prefabs/ui/page_out.json                     the pages' leave animation ("Out")
    prefabs/ui/pictures/levelN.png               the level pictures of the level page and the next-level button
    prefabs/levels/camera_moves.json             the camera's garage move
    ScriptableObjects/C_PlayerVehicles.json      the vehicle catalogue
    build.json                                   the build list: "AdManager", then the ten levels
"""

import argparse
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import admanager  # noqa: E402
import course  # noqa: E402
import reward_pages  # noqa: E402
import scenery  # noqa: E402
import scenery_meshes  # noqa: E402
import ui  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def write(root, relative, data):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def texts(*paths):
    return list(paths)


def game_manager():
    g = {
        "class": "C_GameManager",
        "mainMenu": "MainMenu", "vehicleSelectMenu": "Garage", "sceneSelectMenu": "Levels",
        "lockedSceneMenu": "LockedLevel", "gameMenu": "InGame", "finishMenu": "Finish",
        "Settingspage": "MainMenu/Settings", "Paperblast": "InGame/Wrecked",
        "Paperblast2": "Finish/Confetti", "Watchvideorewardobj": "Finish/RewardGranted",
        "_loadingpage": "Loading", "_selectcar": "Garage",
        "cashText": texts("MainMenu/Coins/Value", "Garage/Coins/Value"),
        "speedText": texts("InGame/Speedometer/Speed"),
        "scoreText": texts("InGame/Scores/Score", "Finish/Figures/Score"),
        "launchspeedText": texts("InGame/Speedometer/LaunchSpeed"),
        "distanceText": texts("InGame/Top/Distance", "Finish/Figures/Distance"),
        "maxDistanceText": texts("InGame/Top/MaxDistance"),
        "destructionText": texts("InGame/Scores/Destruction", "Finish/Figures/Destruction"),
        "bonusText": texts("InGame/Scores/Bonus", "Finish/Figures/Bonus"),
        "Highestdistancetext": "Finish/Figures/Best", "Rewardtext": "Finish/Figures/Reward",
        "Boosterimg": "InGame/Boost/Gauge", "launchSpeedSlider": "InGame/Boost/TimeLeft",
        "distanceSlider": "InGame/Top/DistanceSlider", "Distancefillbar": "InGame/Top/DistanceBar/Fill",
        "speedNeedle": "InGame/Speedometer/Needle", "speedNeedleMinAngle": 135, "speedNeedleMaxAngle": -140,
        "restartSceneButton": "Finish/Restart", "nextSceneButton": "Finish/Next",
        "Nextbuttonimg": "Finish/Next/Picture",
        "Alllevelimgs": [f"prefabs/ui/pictures/level{n}.png" for n in range(1, 11)],
        "Flipbonusobj": "InGame/FlipBonus", "Dragbounsobj": "InGame/DragBonus",
        "Assignflipbounstext": "InGame/FlipBonus", "Assigndragbounstext": "InGame/DragBonus",
        "sceneUnlockedAsDefault": True,
        "selectVehicleButton": "Garage/Select", "buyVehicleButton": "Garage/Buy",
        "Watchvideotrybutton": "Garage/TryVideo", "Carpricetext": "Garage/Price",
        "Freetrybutton": "Garage/FreeTry", "Prevbutton": "Garage/Previous", "Nextbutton": "Garage/Next",
        "Pinanimator": "Finish/Wheel/Dial/Pin",
    }
    for key, name in (("Engine", "Engine"), ("Boost", "Boost"), ("Bonus", "Bonus")):
        g[f"upgrade{key}"] = f"MainMenu/{name}"
        g[f"upgrade{key}watchvideobutton"] = f"MainMenu/{name}/WatchVideo"
        g[f"upgrade{key}Level"] = f"MainMenu/{name}/Level"
        g[f"upgrade{key}LevelPrice"] = f"MainMenu/{name}/Price"
    return {"name": "GameManager", "components": [g]}


# The camera rig starts where it follows from (10 m behind and 2.5 m above the vehicle at the spawn
# point, looking 20 degrees down); its camera shows the menus from poses of its own.
RIG_PITCH = 20.0
RIG_POSITION = (0.0, 0.05 + 2.5 * math.cos(math.radians(RIG_PITCH)) + 10 * math.sin(math.radians(RIG_PITCH)),
                2.5 * math.sin(math.radians(RIG_PITCH)) - 10 * math.cos(math.radians(RIG_PITCH)))
MENU_VIEW = ((-3.4, 1.5, 6.4), (1.1, 0.6, 0.2))     # camera position, point looked at (world)
GARAGE_VIEW = ((-6.6, 2.1, 3.4), (0.9, -0.4, 0.4))


def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def _transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def rig_local_view(view):
    """The camera's local pose under the rig that shows `view`: Euler angles in the engine's order
    (roll, then pitch, then yaw; a positive pitch looks down)."""
    (px, py, pz), (tx, ty, tz) = view
    d = (tx - px, ty - py, tz - pz)
    yaw = math.atan2(d[0], d[2])
    pitch = math.atan2(-d[1], math.hypot(d[0], d[2]))
    rig = _rx(math.radians(RIG_PITCH))
    local = _mul(_transpose(rig), _mul(_ry(yaw), _rx(pitch)))
    b = math.asin(max(-1.0, min(1.0, -local[1][2])))
    a = math.atan2(local[0][2], local[2][2])
    c = math.atan2(local[1][0], local[1][1])
    offset = _apply(_transpose(rig), [px - RIG_POSITION[0], py - RIG_POSITION[1], pz - RIG_POSITION[2]])
    return [round(v, 3) for v in offset], [round(math.degrees(b), 2), round(math.degrees(a), 2), round(math.degrees(c), 2)]


def camera_moves():
    """The rig camera's menu poses: the main menu's view of the vehicle, and the garage's closer one."""
    def pose(view):
        position, rotation = rig_local_view(view)
        return {"length": 0.5, "loop": False, "curves": [
            {"path": "", "property": "position", "keys": [{"time": 0.5, "value": position}]},
            {"path": "", "property": "rotation", "keys": [{"time": 0.5, "value": rotation}]}]}
    return {"class": "AnimatorController", "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": pose(MENU_VIEW)}, {"name": "Upgrade", "clip": pose(GARAGE_VIEW)}],
            "transitions": [{"trigger": "Upgrade", "from": "", "to": "Upgrade"},
                            {"trigger": "Idle", "from": "", "to": "Idle"}]}


def camera_rig(level):
    sky = level["colors"]["sky"]
    return {"name": "CameraRig", "position": [round(v, 3) for v in RIG_POSITION], "rotation": [RIG_PITCH, 0, 0], "components": [
        # Closer in flight and at the wreck, which then sits in the right half beside the finish page.
        {"class": "C_Camera", "Cameraanimator": "/CameraRig/Main Camera", "framedShare": 0.15, "orbitScreenX": 0.5}],
        "children": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"class": "Camera", "fieldOfView": 50, "clearFlags": 2, "backgroundColor": sky, "farClipPlane": 1500},
            {"class": "AudioListener"},
            {"class": "Animator", "controller": "prefabs/levels/camera_moves"}]}]}


def lights(level):
    sun = level["sun"]
    return {"name": "Lights", "components": [
        {"class": "Lightcontroller", "Nomrallights": "/Lights/Normal", "Upgradelights": "/Lights/Showroom"}],
        "children": [
            {"name": "Normal", "rotation": sun["rotation"], "components": [
                {"class": "Light", "type": 1, "color": sun["color"], "intensity": sun["intensity"]}]},
            {"name": "Showroom", "active": False, "rotation": [35, 30, 0], "components": [
                {"class": "Light", "type": 1, "color": [1, 1, 1, 1], "intensity": 1.2}]}]}


def scene(n, level):
    ui_overrides = {
        "MainMenu/Level": {"components": [{"class": "Text", "text": f"LEVEL {n}  {level['name'].upper()}"}]},
        # The session's collaborators outside the canvas.
        "GameManager": {"components": [{"class": "C_GameManager", "spawnPoint": "/Course/SpawnPoint",
                                         "Flagobj": "/Course/Flag", "playerCamera": "/CameraRig"}]},
    }
    return {"ambientLight": level["colors"]["ambient"], "objects": [
        {"prefab": "prefabs/ui/SessionUI", "overrides": ui_overrides},
        {"prefab": "prefabs/ui/RewardPages"},
        {"name": "InputManager", "components": [{"class": "C_InputManager", "gas": "/Canvas/InGame/Throttle"}]},
        camera_rig(level),
        lights(level),
        scenery.atmosphere(n, level),
        {"name": "SlowMotion", "components": [{"class": "C_SlowMotion"}]},
        scenery.ground_dust(n, level),
        scenery.dress(n, level, course.course(level)),
    ]}


def pictures(root, levels):
    """One picture per level in its colours (ImageMagick)."""
    folder = os.path.join(root, "prefabs/ui/pictures")
    os.makedirs(folder, exist_ok=True)
    for n, level in enumerate(levels, 1):
        c = level["colors"]

        def hexa(rgb):
            return "#%02x%02x%02x" % tuple(int(max(0, min(1, v)) * 255) for v in rgb[:3])

        path = os.path.join(folder, f"level{n}.png")
        subprocess.run(["convert", "-size", "160x90", f"gradient:{hexa(c['sky'])}-{hexa(c['ground'])}",
                        "-fill", hexa(c["ramp"]), "-draw", "polygon 40,78 120,78 120,46",
                        "-fill", hexa(c["road"]), "-draw", "rectangle 0,78 160,90",
                        "-define", "png:exclude-chunk=date,time,tIME", path], check=True)


def catalogue(vehicles):
    return {"class": "C_PlayerVehicles",
            "vehicles": [{"carController": f"prefab:prefabs/vehicles/{v['prefab']}", "price": v["price"]} for v in vehicles]}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", default=os.path.normpath(os.path.join(HERE, "../../assets")))
    parser.add_argument("--no-pictures", action="store_true", help="leave the level pictures as they are")
    args = parser.parse_args()
    with open(os.path.join(HERE, "levels.json")) as f:
        data = json.load(f)
    vehicles, levels = data["vehicles"], data["levels"]
    root = args.assets
    write(root, "prefabs/ui/SessionUI.json", ui.session_ui(vehicles, [lv["name"] for lv in levels], game_manager()))
    write(root, "prefabs/ui/pin_swing.json", ui.pin_swing())
    write(root, "prefabs/ui/RewardPages.json", reward_pages.reward_pages())
    write(root, "prefabs/ui/page_out.json", ui.page_out())
    write(root, "prefabs/levels/camera_moves.json", camera_moves())
    write(root, "ScriptableObjects/C_PlayerVehicles.json", catalogue(vehicles))
    for n, level in enumerate(levels, 1):
        write(root, f"scenes/Theme{n}.json", scene(n, level))
    scenery_meshes.write_all(os.path.join(root, scenery.SCENERY_MESHES))
    admanager.write(root)
    write(root, "build.json", {"scenes": ["AdManager"] + [f"Theme{n}" for n in range(1, len(levels) + 1)]})
    if not args.no_pictures:
        pictures(root, levels)
    print(f"wrote {len(levels)} levels and {len(vehicles)} vehicles under {root}")


if __name__ == "__main__":
    main()
