#!/usr/bin/env python3
"""Paints the promotion pictures of the publisher's other (fictional) games and writes the shipped
remote documents that name them, under assets/remote/. Standard library only; run again after a
change:  tools/promogen/promogen.py [ASSETS_DIR]"""

import math
import struct
import sys
import zlib
from pathlib import Path

# 5 x 7 capitals and digits for the titles.
GLYPHS = {
    "A": "01110100011000111111100011000110001", "B": "11110100011000111110100011000111110",
    "C": "01110100011000010000100001000101110", "D": "11110100011000110001100011000111110",
    "E": "11111100001000011110100001000011111", "F": "11111100001000011110100001000010000",
    "G": "01110100011000010111100011000101111", "H": "10001100011000111111100011000110001",
    "I": "01110001000010000100001000010001110", "J": "00111000100001000010000101001001100", "K": "10001100101010011000101001001010001",
    "L": "10000100001000010000100001000011111", "M": "10001110111010110101100011000110001",
    "N": "10001110011010110011100011000110001", "O": "01110100011000110001100011000101110",
    "P": "11110100011000111110100001000010000", "R": "11110100011000111110101001001010001",
    "S": "01111100001000001110000010000111110", "T": "11111001000010000100001000010000100",
    "U": "10001100011000110001100011000101110", "V": "10001100011000110001100010101000100",
    "W": "10001100011000110101101011010101010", "Y": "10001100010101000100001000010000100",
    "Z": "11111000010001000100010001000011111", " ": "0" * 35,
}

# Fictional games of the publisher: title, package, sky top, sky bottom, ground, accent.
GAMES = [
    ("SKY RALLY", "com.quillmoor.skyrally", (40, 90, 200), (150, 200, 255), (70, 150, 60), (230, 40, 40)),
    ("TOW TRUCK", "com.quillmoor.towtruck", (250, 140, 60), (255, 220, 150), (120, 100, 80), (250, 200, 30)),
    ("BIKE JUMP", "com.brindlecap.bikejump", (20, 20, 60), (90, 60, 140), (60, 50, 70), (60, 230, 200)),
    ("PIZZA DASH", "com.brindlecap.pizzadash", (255, 120, 150), (255, 230, 200), (200, 160, 90), (40, 160, 40)),
]
CATEGORIES = ["Driving", "Simulation", "Action", "Racing", "Casual", "Tapping", "Match3", "Other"]
PACKAGE = "com.crashgame.stuntcrash"
STORE = "https://play.google.com/store/apps/details?id="


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def title_mask(text, width, height, top):
    """Which pixels the title covers: block letters centred at row `top`."""
    scale = max(2, min(width // (len(text) * 6 + 2), height // 10))
    x0 = (width - (len(text) * 6 - 1) * scale) // 2
    covered = set()
    for i, ch in enumerate(text):
        bits = GLYPHS[ch]
        for gy in range(7):
            for gx in range(5):
                if bits[gy * 5 + gx] == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            covered.add((x0 + (i * 6 + gx) * scale + dx, top + gy * scale + dy))
    return covered, scale


def painting(game, width, height, with_title):
    name, _, sky_top, sky_bottom, ground, accent = game
    horizon = int(height * 0.68)
    covered, scale = title_mask(name, width, height, int(height * 0.08)) if with_title else (set(), 0)
    shadow = {(x + max(1, scale // 2), y + max(1, scale // 2)) for x, y in covered}
    cx, cy, r = width * 0.5, horizon - height * 0.08, min(width, height) * 0.16

    def pixel(x, y):
        if (x, y) in covered:
            return (255, 255, 255)
        if (x, y) in shadow:
            return (20, 20, 30)
        if y >= horizon:
            stripe = ((x + 2 * (y - horizon)) // max(4, width // 16)) % 2
            return mix(ground, (255, 255, 255), 0.12 * stripe + 0.3 * (y - horizon) / (height - horizon))
        # The hero: a rounded body with two wheels, sitting on the horizon.
        dx, dy = (x - cx) / r, (y - cy) / r
        if abs(dx) < 1.6 and -0.55 < dy < 0.35 and (abs(dx) < 1.2 or dy > -0.1):
            return accent if dy > -0.35 or abs(dx) < 0.9 else mix(accent, (255, 255, 255), 0.5)
        for wx in (-0.95, 0.95):
            if math.hypot(dx - wx, dy - 0.45) < 0.38:
                return (30, 30, 30)
        sun = math.hypot(x - width * 0.82, y - height * 0.42)
        if sun < min(width, height) * 0.09:
            return (255, 240, 170)
        return mix(sky_top, sky_bottom, y / horizon)
    return png(width, height, pixel)


def main():
    assets = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets"
    remote = assets / "remote"
    pictures = remote / "promotion" / "pictures"
    pictures.mkdir(parents=True, exist_ok=True)
    for game in GAMES:
        slug = game[1].rsplit(".", 1)[1]
        (pictures / f"{slug}_l.png").write_bytes(painting(game, 480, 270, True))
        (pictures / f"{slug}_p.png").write_bytes(painting(game, 270, 480, True))
        (pictures / f"{slug}_icon.png").write_bytes(painting(game, 128, 128, False))

    # The menu promotion of every category shows one of the other games; the app's own element
    # comes first, `common` serves any other app of the category.
    for i, category in enumerate(CATEGORIES):
        mine = GAMES[i % len(GAMES)]
        other = GAMES[(i + 1) % len(GAMES)]
        def element(tag, game):
            slug = game[1].rsplit(".", 1)[1]
            return (f'  <{tag} mimg_L="../pictures/{slug}_l.png" linkto_L="{STORE}{game[1]}"\n'
                    f'{" " * (len(tag) + 3)}mimg_P="../pictures/{slug}_p.png" linkto_P="{STORE}{game[1]}"/>\n')
        doc = "<games>\n" + element(PACKAGE, mine) + element("common", other) + "</games>\n"
        path = remote / "promotion" / "PromotionXmls" / f"{category}.xml"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(doc)

    games = " ".join(
        f'mgImgLink{k}="../../promotion/pictures/{g[1].rsplit(".", 1)[1]}_icon.png"' for k, g in enumerate(GAMES, 1))
    links = " ".join(f'mgLinkto{k}="{STORE}{g[1]}"' for k, g in enumerate(GAMES, 1))
    main_doc = f"""<?xml version="1.0" encoding="utf-8"?>
<GameData>
  <PopUpLvls RateInLvls="3_6_9" ShareInLvls="4_8" GiftInLvls="5_10" GiftCoins="500"/>
  <WatchToUnlockPop LCCount="3_7" LFCount="4_8"/>
  <Addelay Addelay="90"/>
  <AdIn pages="1_1_1_1_1_1_1_0" BannerAdPages="1_1_1_0_1_1_1_1_1_0" AdsOn="1" MenuAdOn="1"/>
  <Debug IsOn="0"/>
  <moregames IsMgOn="1"
    {games}
    {links}/>
</GameData>
"""
    (remote / "config" / "ads2018").mkdir(parents=True, exist_ok=True)
    (remote / "config" / "ads2018" / "allcomman.xml").write_text(main_doc)
    (remote / "perapp").mkdir(parents=True, exist_ok=True)
    (remote / "perapp" / f"{PACKAGE}.xml").write_text(
        '<?xml version="1.0" encoding="utf-8"?>\n<GameData>\n  <Ironsource ID="crashgame-desktop"/>\n  <IP On="0"/>\n</GameData>\n')
    (remote / "geoip").mkdir(parents=True, exist_ok=True)
    (remote / "geoip" / "json").write_text('{"status":"success","country":"Offline","countryCode":"ZZ"}\n')


if __name__ == "__main__":
    main()
