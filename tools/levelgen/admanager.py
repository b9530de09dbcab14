#!/usr/bin/env python3
"""Writes the start-up scene scenes/AdManager.json (build index 0).

    tools/levelgen/admanager.py [--assets DIR]

Two kept objects: "AdManager" (the orchestrator, the ad adapter, the reward bridge and hooks, the
particles camera and the showroom of the watch-to-unlock offer) and "AdCanvas" (the loading screen,
the offer pages and the toast, drawn above every level's canvas). Both carry the KeepAlive marker.
levelgen.py writes this scene too.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui  # noqa: E402
from ui import (ACCENT, BLUE, DARK, GREEN, GREY, MIDDLE_CENTER, PANEL_LIGHT, WHITE, button, image_component,  # noqa: E402
                label, node, panel, rect, stretch)

HERE = os.path.dirname(os.path.abspath(__file__))
CANVAS = "/AdCanvas"
# Catalogue vehicles the watch-to-unlock offer gives, and the body meshes of their showroom models.
OFFERED = [(3, "sports"), (4, "pickup"), (5, "monster")]
SHOWROOM = [0, -1000, 0]
SHOWROOM_LAYER = "TransparentFX"
SHOWROOM_MASK = 1 << 1
DIM = [0, 0, 0, 0.6]


def call(cls, operation, page):
    return ui.call(operation, target=f"{CANVAS}/{page}", cls=cls)


def card(children, size=(620, 420)):
    return panel("Card", rect(size=size), PANEL_LIGHT[:3] + [1.0], children)


def offer_page(name, cls, fields, children, size=(620, 420)):
    """A full-screen dim layer that catches touches, with the card that slides in. The page starts
    active: its component hides it when it is created."""
    return node(name, stretch(), [image_component(DIM), {"class": cls, **fields}, {"class": "PageMarker"}],
                [card(children, size)])


def gift_box():
    p = f"{CANVAS}/GiftBox/Card"
    return offer_page("GiftBox", "GiftBoxPopUp", {"PopUp": p, "ContinueBtn": f"{p}/Watch", "NoThanksBtn": f"{p}/NoThanks"}, [
        label("Title", rect((0.5, 1), pos=(0, -60), size=(560, 70)), "FREE GIFT!", 48, ACCENT),
        label("Text", rect(pos=(0, 30), size=(560, 60)), "Watch a video for a pile of coins", 28),
        button("Watch", rect(pos=(0, -70), size=(340, 90)), "WATCH (AD)",
               [call("GiftBoxPopUp", "ContinueBtnClick", "GiftBox")], GREEN, 34, sound=False),
        button("NoThanks", rect((0.5, 0), pos=(0, 50), size=(240, 60)), "NO THANKS",
               [call("GiftBoxPopUp", "NoThanksBtnClick", "GiftBox")], GREY, 24, sound=False),
    ])


def coins_added():
    p = f"{CANVAS}/CoinsAdded/Card"
    fields = {"PopUp": p, "ClaimBtn": f"{p}/Claim", "Claim2XBtn": f"{p}/Claim2X", "Desc": f"{p}/Desc",
              "RewardDesc": f"{p}/Amount"}
    return offer_page("CoinsAdded", "CoinsAddedPopUp", fields, [
        label("Desc", rect((0.5, 1), pos=(0, -60), size=(560, 60)), "", 36, ACCENT),
        node("Coin", rect(pos=(-110, 40), size=(60, 60)), [image_component(ACCENT, catches=False)]),
        label("Amount", rect(pos=(50, 40), size=(220, 80)), "0", 56, align=ui.MIDDLE_LEFT),
        button("Claim2X", rect(pos=(0, -70), size=(340, 90)), "CLAIM 2X (AD)",
               [call("CoinsAddedPopUp", "Claim2XBtnClick", "CoinsAdded")], GREEN, 34, sound=False),
        button("Claim", rect((0.5, 0), pos=(0, 50), size=(240, 60)), "CLAIM",
               [call("CoinsAddedPopUp", "ClaimBtnClick", "CoinsAdded")], BLUE, 26, sound=False),
    ])


def watch_to_unlock():
    p = f"{CANVAS}/WatchToUnlock/Card"
    fields = {"PopUp": p, "NoThanksBtn": f"{p}/NoThanks", "WatchTounlockPop": f"{p}/Offer",
              "CongratulationsPop": f"{p}/Congratulations", "WatchBtn": f"{p}/Offer/Watch",
              "AllUpgrades": [f"/AdManager/Upgrades_N_Camera/Model{vid}" for vid, _ in OFFERED],
              "UnlockUpgradeIndexs": [vid for vid, _ in OFFERED]}
    return offer_page("WatchToUnlock", "WatchToUnlockPopUp", fields, [
        node("Offer", stretch(), [], [
            label("Title", rect((0.5, 1), pos=(0, -50), size=(600, 60)), "UNLOCK THIS CAR FOR FREE", 36, ACCENT),
            button("Watch", rect((0.5, 0), pos=(0, 130), size=(340, 80)), "WATCH (AD)",
                   [call("WatchToUnlockPopUp", "WatchToUnlockBtnClick", "WatchToUnlock")], GREEN, 32, sound=False),
        ], active=False),
        node("Congratulations", stretch(), [], [
            label("Title", rect((0.5, 1), pos=(0, -50), size=(600, 60)), "CONGRATULATIONS!", 40, ACCENT),
            label("Text", rect((0.5, 1), pos=(0, -100), size=(600, 40)), "It is yours: find it in the garage", 24),
            button("Continue", rect((0.5, 0), pos=(0, 130), size=(300, 80)), "CONTINUE",
                   [call("WatchToUnlockPopUp", "ContinueBtnClick", "WatchToUnlock")], BLUE, 32, sound=False),
        ], active=False),
        button("NoThanks", rect((0.5, 0), pos=(0, 45), size=(240, 56)), "NO THANKS",
               [call("WatchToUnlockPopUp", "Close", "WatchToUnlock")], GREY, 24, sound=False),
    ], size=(660, 520))


def loading_screen():
    return node("Loading", stretch(), [image_component(DARK)], [
        label("Title", rect(pos=(0, 80), size=(800, 90)), "STUNT CRASH", 64, ACCENT),
        node("Bar", rect(pos=(0, -40), size=(700, 30)), [image_component([0, 0, 0, 0.6], catches=False)], [
            node("Fill", stretch(), [image_component(GREEN, fill=0.0, catches=False)])]),
        label("Caption", rect(pos=(0, -100), size=(500, 50)), "Loading 0%", 30),
    ])


def toast():
    # Starts active: ToastHandler hides it when created and shows it per message.
    return node("Toast", rect((0.5, 1), pos=(0, -200), size=(720, 64)),
                [image_component([0.05, 0.05, 0.08, 0.88], catches=False), {"class": "ToastHandler", "ToastTxt": f"{CANVAS}/Toast/Text"}],
                [label("Text", stretch(), "", 28, WHITE, MIDDLE_CENTER)])


def menu_promotion():
    """The menu promotion: a full-screen picture (a button) with a close button that pops in late.
    MenuAdPage sits on the holder so that its delayed call runs while the page is hidden."""
    p = f"{CANVAS}/MenuAd/Page"
    return node("MenuAd", stretch(), [{"class": "MenuAdPage", "Page": p, "MenuAdImg": f"{p}/Picture", "CloseBtn": f"{p}/Close"}], [
        node("Page", stretch(), [image_component(DIM), {"class": "PageMarker"}], [
            node("Picture", rect(size=(960, 540)), [
                {"class": "RawImage", "color": [1, 1, 1, 0]},
                {"class": "Button", "onClick": [ui.call("MenuAdClick", target=f"{CANVAS}/MenuAd", cls="MenuAdPage")]}]),
            button("Close", rect(pos=(450, 240), size=(72, 72)), "X",
                   [ui.call("Close", target=f"{CANVAS}/MenuAd", cls="MenuAdPage")], GREY, 36, sound=False),
        ]),
    ])


def ad_canvas():
    return node("AdCanvas", rect(), [
        {"class": "Canvas", "uiScaleMode": 1, "referenceResolution": ui.REFERENCE, "matchWidthOrHeight": 0.5,
         "sortingOrder": 100},
        {"class": "KeepAlive"},
    ], [loading_screen(), gift_box(), coins_added(), watch_to_unlock(), menu_promotion(), toast()])


def mesh_parts(mesh):
    return [{"class": "MeshFilter", "mesh": mesh.removesuffix(".obj")},
            {"class": "MeshRenderer", "material": {"vertexColors": True, "lit": True}}]


def showroom_model(assets, vid, mesh_name):
    """The vehicle's body with its wheels where the vehicle file puts them."""
    with open(os.path.join(assets, "meshes", mesh_name + ".json")) as f:
        vehicle = json.load(f)
    wheels = [{"name": w["name"], "layer": SHOWROOM_LAYER, "position": w["center"],
               "rotation": [0, 180, 0] if w.get("mirrored") else [0, 0, 0], "components": mesh_parts(vehicle["wheelMesh"])}
              for w in vehicle["wheels"]]
    return {"name": f"Model{vid}", "layer": SHOWROOM_LAYER, "active": False, "rotation": [0, 210, 0],
            "components": mesh_parts(vehicle["body"]), "children": wheels}


def ad_manager(assets):
    manager = {
        "class": "AdManager",
        "Game_Category": 0, "_GameAccnt": 0, "IsDebugOn": 0, "AdDelay": 90,
        # The configuration switches interstitials and banners on; until it does, nothing covers a page.
        "AdInPages": [0] * 8, "BannerAdInPages": [0] * 10,
        "WelcomeGiftReward": 500, "RewardToWatchAnotherVideo": 50, "VideoRewardType": 1,
        "Loading": f"{CANVAS}/Loading", "LoadingTxt": f"{CANVAS}/Loading/Caption", "LoadingBar": f"{CANVAS}/Loading/Bar/Fill",
        "ParticlesCamera": "/AdManager/ParticlesCamera", "Upgrades_N_Camera": "/AdManager/Upgrades_N_Camera",
    }
    particles_camera = {"name": "ParticlesCamera", "active": False, "components": [
        {"class": "Camera", "clearFlags": 3, "depth": 10, "cullingMask": SHOWROOM_MASK, "drawOverUI": True}]}
    showroom = {"name": "Upgrades_N_Camera", "position": SHOWROOM, "children": [
        # Far enough that the model sits between the offer's title and its button.
        {"name": "Camera", "position": [0, -0.2, -11], "components": [
            {"class": "Camera", "fieldOfView": 40, "clearFlags": 3, "depth": 20, "cullingMask": SHOWROOM_MASK,
             "drawOverUI": True}]},
        *[showroom_model(assets, vid, mesh_name) for vid, mesh_name in OFFERED],
    ]}
    return {"name": "AdManager", "components": [
        {"class": "KeepAlive"}, manager, {"class": "AdController", "StartWithoutConfiguration": True}, {"class": "Watchvideocallback"},
        {"class": "CallbacksController"}, {"class": "DataHandler"}, {"class": "XMLReader"},
    ], "children": [particles_camera, showroom]}


def scene(assets):
    return {"objects": [ad_manager(assets), ad_canvas()]}


def write(root):
    path = os.path.join(root, "scenes/AdManager.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(scene(root), f, indent=1)
        f.write("\n")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--assets", default=os.path.normpath(os.path.join(HERE, "../../assets")))
    args = parser.parse_args()
    print("wrote", write(args.assets))


if __name__ == "__main__":
    main()
