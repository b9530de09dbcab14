"""The level scenes' user interface: one canvas prefab with every page of a level scene.

All ten levels instance prefabs/ui/SessionUI. The session object (C_GameManager) sits in the
prefab beside the pages it drives; each scene points it at its course (spawn point, flag, camera)
through the prefab instance's overrides.
"""

import math

# Canvas units: the layout is authored for 1280 x 720 and scales with the window.
REFERENCE = [1280, 720]

PANEL = [0.05, 0.07, 0.12, 0.82]
PANEL_LIGHT = [0.12, 0.16, 0.26, 0.92]
ACCENT = [1.0, 0.62, 0.08, 1.0]
GREEN = [0.18, 0.72, 0.32, 1.0]
BLUE = [0.16, 0.46, 0.86, 1.0]
RED = [0.84, 0.2, 0.18, 1.0]
PURPLE = [0.52, 0.28, 0.8, 1.0]
GREY = [0.35, 0.38, 0.45, 1.0]
WHITE = [1, 1, 1, 1]
DARK = [0.08, 0.08, 0.1, 1]

MIDDLE_CENTER, MIDDLE_LEFT, MIDDLE_RIGHT = 4, 3, 5
UPPER_CENTER = 1


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"class": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def stretch(margin=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * margin, -2 * margin))


def node(name, rt, components=(), children=(), active=True):
    o = {"name": name, "components": [rt, *components]}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


SKIN = "prefabs/ui/skin/"


def text_component(value="", size=28, color=WHITE, align=MIDDLE_CENTER, bold=True):
    t = {"class": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False, "horizontalOverflow": 1}
    if size >= 18:
        # Large texts stand over the 3D world: a drop shadow keeps them readable on every sky.
        t["shadowColor"] = [0, 0, 0, 0.55]
        t["shadowOffset"] = [1.5, -1.5] if size < 26 else [2, -2] if size < 44 else [3, -3]
    if bold:
        t["fontStyle"] = 1
    return t


def fitted(o, smallest):
    """A label whose text shrinks (down to `smallest`) to stay inside its rectangle."""
    t = next(c for c in o["components"] if c["class"] == "Text")
    t.update({"bestFit": True, "minSize": smallest, "maxSize": t["fontSize"], "horizontalOverflow": 0})
    return o


def label(name, rt, value="", size=28, color=WHITE, align=MIDDLE_CENTER, active=True):
    return node(name, rt, [text_component(value, size, color, align)], active=active)


def image_component(color=WHITE, fill=None, catches=True, fill_method=0, sprite=None):
    i = {"class": "Image", "color": color, "raycastTarget": catches}
    if fill is not None:
        i["fillAmount"] = fill
        i["fillMethod"] = fill_method
    if sprite:
        i["sprite"] = sprite
    return i


def panel(name, rt, color=PANEL, children=(), active=True, catches=True):
    """A rounded panel with a soft shadow (the skin's 9-sliced picture, tinted)."""
    return node(name, rt, [image_component(color, catches=catches, sprite=SKIN + "panel.png")], children, active)


def icon(name, rt, picture, color=WHITE, active=True):
    return node(name, rt, [image_component(color, catches=False, sprite=SKIN + picture + ".png")], active=active)


def call(operation, target="GameManager", cls="C_GameManager", argument=None, object_argument=None):
    c = {"target": target, "class": cls, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    if object_argument is not None:
        c["objectArgument"] = object_argument
    return c


def button(name, rt, caption, calls, color=BLUE, size=30, children=(), active=True, sound=True):
    components = [image_component(color, sprite=SKIN + "button.png"), {"class": "Button", "onClick": calls}]
    if sound:
        components.append({"class": "C_ButtonSound"})
    kids = [label("Label", stretch(), caption, size)] if caption is not None else []
    return node(name, rt, components, [*kids, *children], active)


def bar(name, rt, color, fill, back=(0, 0, 0, 0.45)):
    """A bar whose fill amount shows a share: a dark back and the coloured fill on it."""
    return node(name, rt, [image_component(list(back), catches=False)],
                [node("Fill", stretch(), [image_component(color, fill=fill, catches=False)])])


def page(name, children, color=None, components=()):
    comps = [image_component(color, catches=True)] if color else []
    return node(name, stretch(), [*comps, *components, {"class": "PageMarker"}], children, active=False)


# ---------------------------------------------------------------------------------------- shell

# Ease and loop numbers of the tween components.
EASE_LINEAR, EASE_SPRING = 0, 1
LOOP_PINGPONG = 2
SLIDE_RIGHT = 1
MOVE_RIGHT = 3


def leaves():
    """The leave animation a page plays on "Out" before the page switch hides it."""
    return {"class": "Animator", "controller": "prefabs/ui/page_out"}


def pulsing(o, scale=1.08, time=0.6):
    o["components"].append({"class": "LoopScaleTweenAnim", "_xx": scale, "_yy": scale, "_time": time,
                            "_easetype": EASE_LINEAR, "_looptype": LOOP_PINGPONG})
    return o


def popping(o, time=0.35):
    o["components"].append({"class": "ScaleTweenAnim", "AnimTime": time, "tweenType": EASE_SPRING})
    return o


def sliding_in(o, mode=MOVE_RIGHT, distance=900, time=0.5):
    o["components"].append({"class": "MoveTweenAnim", "_moveMode": mode, "moveTime": time,
                            "defaultValue": distance, "tweenType": EASE_SPRING})
    return o


def hand(name, rt, caption):
    """A pointing hand of the tutorial: a bright arrow with a word, pulsing, hidden until its step."""
    o = label(name, rt, caption, 34, ACCENT, active=False)
    return pulsing(o, 1.15, 0.45)


def tutorial_menu_items():
    """The backdrop and the hands of the menu steps; the tutorial moves them above the menu's buttons."""
    return [
        panel("Blackbg", stretch(), [0, 0, 0, 0.72], active=False),
        hand("TapHand", rect((1, 0.5), pos=(-190, 80), size=(300, 60)), "TAP TO PLAY  v"),
        hand("EngineHand", rect((0.5, 0), pos=(-300, 230), size=(300, 60)), "UPGRADE  v"),
        hand("BoostHand", rect((0.5, 0), pos=(0, 230), size=(300, 60)), "UPGRADE  v"),
        hand("BonusHand", rect((0.5, 0), pos=(300, 230), size=(300, 60)), "UPGRADE  v"),
        hand("LevelsHand", rect((0, 0.5), pos=(420, -10), size=(280, 60)), "<  NEW LEVEL"),
        hand("GarageHand", rect((0, 0.5), pos=(420, 90), size=(280, 60)), "<  NEW CAR"),
    ]


def settings_page():
    """The settings page over the main menu: sound, volume, screen mode, rate us, privacy, back."""
    target = dict(target="MainMenu/Settings", cls="Settingspage")
    box = popping(panel("Box", rect((0.5, 0.5), size=(560, 480)), PANEL_LIGHT, [
        label("Title", rect((0.5, 1), pos=(0, -44), size=(500, 56)), "SETTINGS", 40, ACCENT),
        button("SoundOn", rect((0.5, 1), pos=(0, -120), size=(360, 64)), "SOUND: ON",
               [call("Soundonbuttonclicked", **target)], GREEN, 28),
        button("SoundOff", rect((0.5, 1), pos=(0, -120), size=(360, 64)), "SOUND: OFF",
               [call("Soundoffbuttonclicked", **target)], GREY, 28, active=False),
        label("VolumeCaption", rect((0.5, 1), pos=(-150, -186), size=(140, 40)), "VOLUME", 22, align=MIDDLE_LEFT),
        node("Volume", rect((0.5, 1), pos=(60, -186), size=(260, 24)), [
            image_component([0, 0, 0, 0.45]),
            {"class": "Slider", "minValue": 0, "maxValue": 1, "value": 1, "fillRect": "MainMenu/Settings/Box/Volume/Fill",
             "handleRect": "MainMenu/Settings/Box/Volume/Handle",
             "onValueChanged": [call("Volumechanged", **target)]}], [
            node("Fill", stretch(), [image_component(ACCENT, catches=False)]),
            node("Handle", rect((1, 0.5), size=(22, 40)), [image_component(WHITE, catches=False)])]),
        button("FullScreen", rect((0.5, 1), pos=(0, -252), size=(360, 64)), "FULL SCREEN: OFF",
               [call("Fullscreenbuttonclicked", **target)], BLUE, 26),
        button("RateUs", rect((0.5, 1), pos=(-95, -324), size=(170, 56)), "RATE US",
               [call("Rateusbuttonclicked", **target)], ACCENT, 24),
        button("Privacy", rect((0.5, 1), pos=(95, -324), size=(170, 56)), "PRIVACY",
               [call("Privacybuttonclicked", **target)], GREY, 24),
        button("Back", rect((0.5, 0), pos=(0, 50), size=(240, 60)), "BACK",
               [call("Backbuttonclicked", **target)], GREY, 28),
    ]))
    settings = {"class": "Settingspage", "Soundonbtn": "MainMenu/Settings/Box/SoundOn",
                "Soundoffbtn": "MainMenu/Settings/Box/SoundOff", "Anim": "MainMenu/Settings",
                "Rateusbtn": "MainMenu/Settings/Box/RateUs", "Privacybtn": "MainMenu/Settings/Box/Privacy",
                "Volumeslider": "MainMenu/Settings/Box/Volume",
                "Fullscreentext": "MainMenu/Settings/Box/FullScreen/Label"}
    return node("Settings", stretch(), [image_component([0, 0, 0, 0.55]), {"class": "PageMarker"}, settings, leaves()],
                [box], active=False)


def exit_popup():
    """The exit confirmation the back key opens, drawn above everything."""
    target = dict(target="ExitPopUp", cls="ExitPopUp")
    box = popping(panel("Box", rect((0.5, 0.5), size=(560, 280)), PANEL_LIGHT, [
        label("Title", rect((0.5, 1), pos=(0, -60), size=(500, 60)), "EXIT GAME?", 44, ACCENT),
        label("Body", rect((0.5, 0.5), pos=(0, 10), size=(500, 40)), "Your progress is saved", 24, [0.8, 0.85, 0.95, 1]),
        button("Yes", rect((0.5, 0), pos=(-120, 60), size=(200, 70)), "YES", [call("YesClick", **target)], RED, 32),
        button("No", rect((0.5, 0), pos=(120, 60), size=(200, 70)), "NO", [call("NoClick", **target)], GREEN, 32),
    ]), 0.3)
    return node("ExitPopUp", stretch(), [{"class": "ExitPopUp", "PopUp_NoAd": "ExitPopUp/Panel"}], [
        panel("Panel", stretch(), [0, 0, 0, 0.6], [box], active=False)])


def tutorial():
    """The first-run guidance and the first launch's screen switch."""
    t = {"class": "Tutorialscript",
         "Engineupgradebutton": "MainMenu/Engine", "Boosterupgradebutton": "MainMenu/Boost",
         "Bounsupgradebutton": "MainMenu/Bonus", "Upgradebutton": "MainMenu/Garage",
         "Themebutton": "MainMenu/LevelsButton", "Taptoplaybutton": "MainMenu/Play",
         "Upgradepreviousbutton": "Garage/Previous", "Selectbutton": "Garage/Select",
         "Upgradebackbutton": "Garage/Back", "Storebuttoninupgradebutton": "Garage/Buy",
         "Mainmenutransform": "MainMenu", "Gameplaytransform": "InGame", "Blackbg": "MainMenu/Blackbg",
         "Taptostarthandsymbol": "MainMenu/TapHand", "Holdtoaccelarate": "InGame/HoldToDrive",
         "Holdtoboost": "InGame/HoldToBoost", "Upgradeenginesymbol": "MainMenu/EngineHand",
         "Upgradeboostersymbol": "MainMenu/BoostHand", "Upgradebonusrsymbol": "MainMenu/BonusHand",
         "Themersymbol": "MainMenu/LevelsHand", "Upgradesymbol": "MainMenu/GarageHand", "Runhint": "InGame/Hint"}
    return node("Tutorial", rect(), [t, {"class": "FullScreenController"}])


def page_out():
    """Pages shrink away on "Out" (0.25 s, then the page switch hides them) and stand at full size otherwise."""
    full = {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}
    out = {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.08, "value": [1.03, 1.03, 1]},
                                                    {"time": 0.25, "value": [0, 0, 1]}]}
    # The clip outlasts the switch's 0.25 s so the page is hidden before it stands again.
    return {"class": "AnimatorController", "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": {"length": 0, "loop": False, "curves": [full]}},
                       {"name": "Out", "clip": {"length": 0.3, "loop": False, "curves": [out]}, "next": "Idle"}],
            "transitions": [{"trigger": "Out", "from": "", "to": "Out"}]}


# ---------------------------------------------------------------------------------------- pages

def main_menu():
    import reward_pages  # the follow panel's module builds on this one
    upgrades = []
    for i, (key, title, operation, color) in enumerate((("Engine", "ENGINE", "UpgradeEngine", RED),
                                                         ("Boost", "BOOST", "UpgradeBoost", ACCENT),
                                                         ("Bonus", "BONUS", "UpgradeBonus", PURPLE))):
        x = -300 + i * 300
        upgrades.append(button(key, rect((0.5, 0), pos=(x, 120), size=(270, 150)), None, [call(operation)], color, children=[
            label("Title", rect((0.5, 1), pos=(0, -26), size=(260, 40)), title, 30),
            label("Level", rect((0.5, 0.5), pos=(0, 4), size=(260, 34)), "Level: 0", 24),
            icon("Coin", rect((0.5, 0), pos=(-50, 28), size=(30, 30)), "coin"),
            label("Price", rect((0.5, 0), pos=(40, 28), size=(140, 34)), "0", 26, align=MIDDLE_LEFT),
            icon("WatchVideo", rect((1, 1), pos=(-22, -22), size=(32, 32)), "video", active=False),
        ]))
    settings_popup = settings_page()
    return page("MainMenu", [
        label("Title", rect((0.5, 1), pos=(0, -110), size=(900, 80)), "STUNT CRASH", 56, ACCENT),
        label("Level", rect((0, 1), pos=(150, -40), size=(260, 50)), "LEVEL 1", 30, align=MIDDLE_LEFT),
        coins("Coins", rect((1, 1), pos=(-150, -40), size=(260, 56))),
        pulsing(button("Play", rect((1, 0.5), pos=(-170, -20), size=(300, 120)), "PLAY", [call("StartGame")], GREEN, 52)),
        button("Garage", rect((0, 0.5), pos=(150, 90), size=(240, 80)), "GARAGE",
               [call("OpenMenu", object_argument="Garage"), call("Upgradeclicked")], BLUE),
        button("LevelsButton", rect((0, 0.5), pos=(150, -10), size=(240, 80)), "LEVELS",
               [call("OpenMenu", object_argument="Levels")], BLUE),
        button("SettingsButton", rect((1, 1), pos=(-150, -120), size=(240, 70)), "SETTINGS",
               [call("Opensettingspage")], GREY, children=[icon("Gear", rect((0, 0.5), pos=(20, 0), size=(26, 26)), "gear")]),
        # Another game of the publisher, the next one each time the menu comes up.
        node("MoreGames", rect((0, 0.5), pos=(110, -120), size=(120, 120)), [
            image_component(WHITE),
            {"class": "OtherGameController", "OtherGameImage": "MainMenu/MoreGames"},
            {"class": "Button", "onClick": [call("MGBtnClick", target="MainMenu/MoreGames", cls="OtherGameController")]}]),
        *upgrades,
        reward_pages.follow_panel(),
        *tutorial_menu_items(),
        settings_popup,
    ], components=[leaves()])


def coins(name, rt):
    return panel(name, rt, [0, 0, 0, 0.5], [
        icon("Coin", rect((0, 0.5), pos=(30, 0), size=(38, 38)), "coin"),
        label("Value", rect((0, 0.5), pos=(150, 0), size=(190, 50)), "1000", 32, align=MIDDLE_LEFT),
    ], catches=False)


def garage(vehicles):
    cards = []
    count = len(vehicles)
    width = 200
    for i, v in enumerate(vehicles):
        x = (i - (count - 1) / 2) * (width + 16)
        cards.append(panel(f"Card{i}", rect((0.5, 0), pos=(x, 150), size=(width, 150)), PANEL_LIGHT, [
            # Narrower than the card and shrunk to fit: the ownership mark in its corner stays clear.
            fitted(label("Name", rect((0.5, 1), pos=(0, -22), size=(width - 70, 34)), v["title"], 24), 14),
            label("SpeedCaption", rect((0, 1), pos=(40, -56), size=(70, 24)), "SPD", 18, align=MIDDLE_LEFT),
            bar("Speed", rect((0, 1), pos=(120, -56), size=(110, 14)), ACCENT, v["speedBar"]),
            label("HandlingCaption", rect((0, 1), pos=(40, -82), size=(70, 24)), "HDL", 18, align=MIDDLE_LEFT),
            bar("Handling", rect((0, 1), pos=(120, -82), size=(110, 14)), BLUE, v["handlingBar"]),
            label("Price", rect((0.5, 0), pos=(0, 22), size=(width - 10, 30)),
                  "FREE" if v["price"] <= 0 else str(v["price"]), 22, ACCENT),
            panel("Owned", rect((1, 1), pos=(-20, -20), size=(28, 28)), GREEN, active=False, catches=False),
            icon("Locked", rect((1, 1), pos=(-20, -20), size=(28, 28)), "lock", active=False),
        ], catches=False))
    details = [{"Vehiclename": v["title"],
                "Speedimg": f"Garage/Card{i}/Speed/Fill", "Handlingimg": f"Garage/Card{i}/Handling/Fill",
                "Speedfillvalue": v["speedBar"], "Handlingfillvalue": v["handlingBar"],
                "Selectset": f"Garage/Card{i}/Owned", "Lockset": f"Garage/Card{i}/Locked",
                "vehicleprice": f"Garage/Card{i}/Price"} for i, v in enumerate(vehicles)]
    selectcar = {"class": "selectcar", "Allvehicledetails": details,
                 "Speedimg": "Garage/Stats/Speed/Fill", "Handlingimg": "Garage/Stats/Handling/Fill",
                 "Upgradsymbol": "Garage/UpgradeHand"}
    return page("Garage", [
        label("Title", rect((0.5, 1), pos=(0, -50), size=(600, 70)), "GARAGE", 52, ACCENT),
        coins("Coins", rect((1, 1), pos=(-150, -40), size=(260, 56))),
        panel("Stats", rect((0, 0.5), pos=(190, 120), size=(320, 120)), PANEL, [
            label("SpeedCaption", rect((0, 1), pos=(70, -34), size=(130, 30)), "SPEED", 22, align=MIDDLE_LEFT),
            bar("Speed", rect((0, 1), pos=(230, -34), size=(150, 18)), ACCENT, 0.1),
            label("HandlingCaption", rect((0, 1), pos=(70, -80), size=(130, 30)), "HANDLING", 22, align=MIDDLE_LEFT),
            bar("Handling", rect((0, 1), pos=(230, -80), size=(150, 18)), BLUE, 0.1),
        ], catches=False),
        label("Price", rect((0.5, 0.5), pos=(0, 255), size=(300, 50)), "", 34, ACCENT),  # above the tallest car
        button("Previous", rect((0, 0.5), pos=(70, 0), size=(90, 120)), "<", [call("PreviousVehicle")], GREY, 60),
        button("Next", rect((1, 0.5), pos=(-70, 0), size=(90, 120)), ">", [call("NextVehicle")], GREY, 60),
        button("Select", rect((0.5, 0), pos=(0, 300), size=(300, 80)), "SELECT", [call("SelectVehicle"),
               call("OpenMenu", object_argument="MainMenu")], GREEN, 36),
        button("Buy", rect((0.5, 0), pos=(-170, 300), size=(320, 80)), "Buy Vehicle", [call("BuyVehicle")], ACCENT, 28),
        button("TryVideo", rect((0.5, 0), pos=(170, 300), size=(300, 80)), "TRY FREE (AD)", [call("Watchadtrycar")], PURPLE, 26),
        button("FreeTry", rect((0.5, 0), pos=(0, 300), size=(300, 80)), "TRY FOR FREE", [], PURPLE, 28, active=False),
        button("Back", rect((0, 1), pos=(110, -50), size=(180, 70)), "BACK",
               [call("Levelselectionbackbuttonpressed"), call("Closeupgrade"), call("OpenMenu", object_argument="MainMenu")],
               GREY),
        label("UpgradeHand", rect((0.5, 0), pos=(0, 400), size=(200, 50)), "v", 40, ACCENT, active=False),
        *cards,
    ], components=[selectcar, leaves()])


def level_page(level_names):
    buttons = []
    for n in range(1, 11):
        x = 130 + (n - 1) * 250
        buttons.append(node(f"Level{n}", rect((0, 0.5), pos=(x, 0), size=(220, 220)), [
            image_component(PANEL_LIGHT),
            {"class": "Button", "onClick": [call("Changetheme", target="Levels", cls="Selecttheme", argument=n)]},
            {"class": "C_ButtonSound"}], [
            node("Picture", rect((0.5, 1), pos=(0, -70), size=(200, 112)),
                 [image_component(WHITE, catches=False, sprite=f"prefabs/ui/pictures/level{n}.png")]),
            label("Number", rect((0.5, 0), pos=(0, 64), size=(200, 40)), f"LEVEL {n}", 30),
            label("Name", rect((0.5, 0), pos=(0, 28), size=(210, 30)), level_names[n - 1] if n <= len(level_names) else "", 20, [0.8, 0.85, 0.95, 1]),
            panel("Lock", stretch(), [0, 0, 0, 0.65], [
                icon("Icon", rect((0.5, 0.5), pos=(0, 30), size=(56, 56)), "lock"),
                label("Label", rect((0.5, 0.5), pos=(0, -30), size=(200, 40)), "LOCKED", 30, RED)], catches=False),
        ]))
    content = node("Content", rect((0, 0.5), pos=(0, 0), size=(130 + 10 * 250 - 20, 240), pivot=(0, 0.5)), [], buttons)
    viewport = node("Viewport", rect((0, 0.5), (1, 0.5), (0, -10), (-80, 260)), [image_component([0, 0, 0, 0.2]), {"class": "RectMask2D"}], [content])
    selecttheme = {"class": "Selecttheme", "Lockedobjs": [f"Levels/Viewport/Content/Level{n}/Lock" for n in range(1, 11)],
                   "Alllevels": [f"Levels/Viewport/Content/Level{n}" for n in range(1, 11)],
                   "Levelhandsymbol": "Levels/Hand", "Levelslider": "Levels"}
    scroll = {"class": "ScrollRect", "content": "Levels/Viewport/Content", "viewport": "Levels/Viewport",
              "horizontal": True, "vertical": False, "movementType": 2}
    return page("Levels", [
        label("Title", rect((0.5, 1), pos=(0, -60), size=(600, 70)), "LEVELS", 52, ACCENT),
        viewport,
        button("Close", rect((0, 1), pos=(110, -50), size=(180, 70)), "BACK", [call("Closethemebutton")], GREY),
        label("Hand", rect((0, 0.5), pos=(380, -170), size=(200, 50)), "^ TRY", 36, ACCENT, active=False),
    ], color=PANEL, components=[selecttheme, scroll, leaves()])


def locked_page():
    return page("LockedLevel", [
        popping(panel("Box", rect((0.5, 0.5), size=(640, 300)), PANEL_LIGHT, [
            label("Title", rect((0.5, 1), pos=(0, -60), size=(600, 60)), "LEVEL LOCKED", 44, RED),
            label("Body", rect((0.5, 0.5), pos=(0, 0), size=(600, 60)), "Complete the level before it", 26),
            button("Ok", rect((0.5, 0), pos=(0, 60), size=(200, 70)), "OK",
                   [call("OpenMenu", object_argument="Levels")], BLUE),
        ])),
    ], color=[0, 0, 0, 0.5])


def in_game():
    return page("InGame", [
        panel("Top", rect((0.5, 1), pos=(0, -50), size=(760, 80)), PANEL, [
            label("Distance", rect((0, 0.5), pos=(90, 12), size=(160, 44)), "0", 36, align=MIDDLE_RIGHT),
            label("Unit", rect((0, 0.5), pos=(190, 12), size=(40, 44)), "M", 26, align=MIDDLE_LEFT),
            label("MaxDistance", rect((1, 0.5), pos=(-80, 12), size=(140, 44)), "500 M", 26, [0.8, 0.85, 0.95, 1]),
            bar("DistanceBar", rect((0.5, 0), pos=(0, 16), size=(700, 14)), GREEN, 0.0),
            node("DistanceSlider", rect((0.5, 0), pos=(0, 16), size=(700, 14)),
                 [{"class": "Slider", "minValue": 0, "maxValue": 1, "interactable": False, "transition": 0}]),
        ], catches=False),
        panel("Scores", rect((0, 1), pos=(170, -170), size=(300, 170)), PANEL, [
            label("ScoreCaption", rect((0, 1), pos=(80, -30), size=(140, 36)), "SCORE", 22, align=MIDDLE_LEFT),
            label("Score", rect((1, 1), pos=(-80, -30), size=(140, 36)), "0", 28, ACCENT, MIDDLE_RIGHT),
            label("DestructionCaption", rect((0, 1), pos=(80, -80), size=(140, 36)), "CRASH", 22, align=MIDDLE_LEFT),
            label("Destruction", rect((1, 1), pos=(-80, -80), size=(140, 36)), "0", 28, align=MIDDLE_RIGHT),
            label("BonusCaption", rect((0, 1), pos=(80, -130), size=(140, 36)), "BONUS", 22, align=MIDDLE_LEFT),
            label("Bonus", rect((1, 1), pos=(-80, -130), size=(140, 36)), "0", 28, align=MIDDLE_RIGHT),
        ], catches=False),
        node("Speedometer", rect((1, 0), pos=(-150, 195), size=(240, 240)), [], [
            icon("Face", stretch(), "dial"),
            node("Needle", rect((0.5, 0.5), pos=(0, 0), size=(7, 96), pivot=(0.5, 0.0)),
                 [image_component(RED, catches=False)]),
            icon("Hub", rect((0.5, 0.5), pos=(0, 0), size=(22, 22)), "coin", [0.35, 0.35, 0.4, 1]),
            label("Speed", rect((0.5, 0.5), pos=(0, -60), size=(160, 50)), "0", 40),
            label("Unit", rect((0.5, 0.5), pos=(0, -95), size=(160, 30)), "KM/H", 20),
            label("LaunchCaption", rect((0.5, 1), pos=(0, 18), size=(220, 30)), "LAUNCH", 20, [0.8, 0.85, 0.95, 1]),
            label("LaunchSpeed", rect((0.5, 1), pos=(0, 46), size=(220, 34)), "", 28, ACCENT),
        ]),
        panel("Boost", rect((1, 0.5), pos=(-60, 190), size=(40, 220)), [0, 0, 0, 0.5], [
            node("Gauge", stretch(4), [image_component(ACCENT, fill=0.0, catches=False, fill_method=1)]),
            label("Caption", rect((0.5, 0), pos=(0, -24), size=(120, 30)), "BOOST", 20),
            node("TimeLeft", rect((0.5, 1), pos=(0, 16), size=(40, 10)),
                 [{"class": "Slider", "minValue": 0, "maxValue": 3, "value": 3, "interactable": False, "transition": 0}]),
        ], catches=False),
        bonus_label("FlipBonus", 190, "FLIP BONUS", ACCENT),
        bonus_label("DragBonus", 110, "DRAG BONUS", GREEN),
        label("Hint", rect((0.5, 0), pos=(0, 40), size=(900, 40)), "HOLD UP TO DRIVE - HOLD THE MOUSE TO BOOST", 22,
              [1, 1, 1, 0.8]),
        # White on a dark strip above the car: readable over sky, road and the orange ramp.
        first_run_hint("HoldToDrive", "HOLD UP (OR GAS) TO DRIVE"),
        first_run_hint("HoldToBoost", "HOLD THE MOUSE TO BOOST"),
        label("Wrecked", rect((0.5, 0.5), pos=(0, 40), size=(700, 90)), "WRECKED!", 72, RED, active=False),
        throttle(),
    ], components=[leaves()])


def first_run_hint(name, caption):
    """A hint of the first run: the tutorial shows it at its moment of the run."""
    return pulsing(panel(name, rect((0.5, 1), pos=(0, -300), size=(620, 64)), [0, 0, 0, 0.55],
                         [label("Label", stretch(), caption, 34)], active=False, catches=False), 1.06, 0.5)


def bonus_label(name, y, caption, color):
    """A bonus label of the in-run display: the session writes the points into its own text."""
    # Boxes a line high for their font (DejaVu's line is 1.17 times its size).
    o = label(name, rect((0.5, 0.5), pos=(0, y), size=(600, 54)), "", 44, color, active=False)
    o["children"] = [label("Caption", rect((0.5, 1), pos=(0, 16), size=(600, 30)), caption, 24, color)]
    return o


def throttle():
    """The on-screen throttle (phones); desktop builds drive with the up key and remove it."""
    t = button("Throttle", rect((0, 0), pos=(140, 140), size=(200, 200)), "GAS", [], GREEN, 40, sound=False)
    t["components"].append({"class": "C_UIController"})
    return t


def finish_page():
    """The results, the multiplier wheel and the buttons in one column on the left half of the screen,
    the figures from the top and the wheel and buttons from the bottom, short enough for the wide
    screens' canvas (about 620 units tall at 21:9), so the camera can show the wreck in the right half
    at every window shape from 4:3 to 21:9."""
    rows = []
    for i, (key, caption) in enumerate((("Distance", "DISTANCE"), ("Destruction", "DESTRUCTION"), ("Reward", "BASE"),
                                        ("Bonus", "BONUS"), ("Score", "SCORE"), ("Best", "BEST DISTANCE"))):
        y = -28 - i * 39
        rows.append(label(f"{key}Caption", rect((0, 1), pos=(150, y), size=(260, 36)), caption, 22, align=MIDDLE_LEFT))
        figure = label(key, rect((1, 1), pos=(-120, y), size=(200, 36)), "0", 28,
                       ACCENT if key == "Score" else WHITE, MIDDLE_RIGHT)
        # Each figure slides in and counts up once the one above it has.
        slide = {"class": "SC_ButtonSlideAnimation", "slideFrom": SLIDE_RIGHT, "actWhenEnabled": True}
        if i > 0:
            slide["playWhenThisEnds"] = "Finish/Figures/" + previous
        figure["components"] += [slide, {"class": "SC_CountAnimation"}]
        rows.append(figure)
        previous = key
    wheel_segments = []
    for angle, value in ((75, "x2"), (42, "x3"), (0, "x4"), (-42, "x5"), (-75, "x6")):
        r = 78
        x, y = -math.sin(math.radians(angle)) * r, math.cos(math.radians(angle)) * r
        wheel_segments.append(label(f"Segment{value}", rect((0.5, 0), pos=(round(x), round(y)), size=(50, 30)), value, 22,
                                    WHITE))
    wheel = sliding_in(panel("Wheel", rect((0, 0), pos=(280, 185), size=(520, 170)), PANEL, [
        label("Title", rect((0.5, 1), pos=(0, -17), size=(500, 30)), "MULTIPLY YOUR COINS", 20),
        node("Dial", rect((0, 0), pos=(130, 20), size=(10, 10)), [], [
            # The painted segments lie exactly over the pin angles the session pays each multiplier.
            icon("Face", rect((0.5, 0.5), pos=(0, 50), size=(200, 100)), "wheel"),
            *wheel_segments,
            node("Pin", rect((0.5, 0.5), pos=(0, 0), size=(8, 66), pivot=(0.5, 0.0)),
                 [image_component(RED, catches=False), {"class": "Animator", "controller": "prefabs/ui/pin_swing"}]),
        ]),
        button("FreeCoins", rect((0, 0), pos=(385, 62), size=(230, 64)), "CLAIM (AD)", [call("Freecoinsclicked")], PURPLE, 24),
    ]))
    return page("Finish", [
        label("Title", rect((0, 1), pos=(280, -34), size=(520, 52)), "RESULTS", 44, ACCENT),
        panel("Figures", rect((0, 1), pos=(280, -215), size=(520, 250)), PANEL, rows),
        wheel,
        button("Restart", rect((0, 0), pos=(102, 50), size=(165, 80)), "RESTART", [call("Restart", argument=False)], BLUE, 26,
               children=[button("Rewarded", rect((0.5, 0.5), pos=(178, 0), size=(170, 80)), "RESTART (AD)",
                                [call("Restart", argument=True)], PURPLE, 20)]),
        button("Next", rect((0, 0), pos=(453, 52), size=(170, 88)), None, [call("CheckAndLoadNextScene")], GREEN, children=[
            node("Picture", rect((0.5, 1), pos=(0, -28), size=(88, 50)),
                 [image_component(WHITE, catches=False, sprite="prefabs/ui/pictures/level2.png")]),
            label("Label", rect((0.5, 0), pos=(0, 15), size=(160, 26)), "NEXT LEVEL", 22),
        ], active=False),
        label("Confetti", rect((0, 1), pos=(280, -72), size=(520, 30)), "* * *  RUN OVER  * * *", 24, GREEN, active=False),
        label("RewardGranted", rect((0.5, 0.5), pos=(0, 0), size=(700, 90)), "REWARD GRANTED!", 60, ACCENT, active=False),
    ], color=[0, 0, 0, 0.2], components=[leaves()])


def loading_page():
    return page("Loading", [
        label("Title", rect((0.5, 0.5), pos=(0, 80), size=(800, 90)), "STUNT CRASH", 64, ACCENT),
        node("Bar", rect((0.5, 0.5), pos=(0, -40), size=(700, 30)), [image_component([0, 0, 0, 0.6], catches=False)], [
            node("Fill", stretch(), [image_component(GREEN, fill=0.0, catches=False)])]),
        label("Caption", rect((0.5, 0.5), pos=(0, -100), size=(500, 50)), "LOADING 0 %", 30),
    ], color=DARK, components=[{"class": "LoadingPage", "_ProgressBarSlider": "Loading/Bar/Fill",
                                "_Loadingnumbertext": "Loading/Caption"}])


def session_ui(vehicles, level_names, session):
    """The canvas prefab with every page, and the session object that drives them."""
    return node("Canvas", rect(), [
        {"class": "Canvas", "uiScaleMode": 1, "referenceResolution": REFERENCE, "matchWidthOrHeight": 0.5},
    ], [main_menu(), garage(vehicles), level_page(level_names), locked_page(), in_game(), finish_page(), loading_page(),
        session, tutorial(), exit_popup()])


def pin_swing():
    """The multiplier wheel's pin: swings from −90° to 90° and back every 2 s until the press stops it."""
    keys = [{"time": 0, "value": [0, 0, -90]}, {"time": 1, "value": [0, 0, 90]}, {"time": 2, "value": [0, 0, -90]}]
    return {"class": "AnimatorController", "defaultState": "Swing",
            "states": [{"name": "Swing", "clip": {"length": 2, "loop": True,
                                                  "curves": [{"path": "", "property": "rotation", "keys": keys}]}}],
            "transitions": []}
