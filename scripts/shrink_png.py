#!/usr/bin/env python3
"""Shrinks a screenshot (PNG, RGB or RGBA, 8 bits) by averaging N x N pixels, standard library only,
so the pictures kept in docs/ and the level pictures stay small; optionally cut out a part first.

    scripts/shrink_png.py IN.png OUT.png [--factor N] [--crop X Y WIDTH HEIGHT]
"""

import argparse

import struct
import sys
import zlib


def read(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: only 8-bit RGB or RGBA pictures")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--factor", type=int, default=2)
    parser.add_argument("--crop", type=int, nargs=4, metavar=("X", "Y", "WIDTH", "HEIGHT"))
    args = parser.parse_args()
    width, height, bpp, rows = read(args.source)
    x0, y0, w, h = args.crop if args.crop else (0, 0, width, height)
    w, h = min(w, width - x0), min(h, height - y0)
    k = max(1, args.factor)
    out = []
    for y in range(y0, y0 + h - k + 1, k):
        line = bytearray()
        for x in range(x0, x0 + w - k + 1, k):
            for ch in range(3):
                total = sum(rows[y + dy][(x + dx) * bpp + ch] for dy in range(k) for dx in range(k))
                line.append((total + k * k // 2) // (k * k))
        out.append(b"\x00" + bytes(line))
    out_width, out_height = w // k, h // k

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", out_width, out_height, 8, 2, 0, 0, 0)
    with open(args.target, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(out), 9)) +
                chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
