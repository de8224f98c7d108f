#!/usr/bin/env python3
"""Draws Kolvane's button pictures as 32x32 PNG files.

Usage: draw_artwork.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32


def png(pixels):
    rows = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def draw(*shapes):
    """Each shape is (test(x, y) -> bool, rgba); later shapes paint over."""
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            for inside, color in shapes:
                if inside(x + 0.5, y + 0.5):
                    pixels[y][x] = color
    return pixels


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def stroke(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= w / 2
    return inside


GREEN, RED, BLUE, GREY = (30, 150, 60, 255), (200, 40, 40, 255), (40, 80, 170, 255), (90, 90, 90, 255)
WHITE, SKIN, BROWN = (255, 255, 255, 255), (235, 190, 150, 255), (120, 80, 40, 255)

PICTURES = {
    "correcto": draw((disc(16, 16, 15), GREEN), (stroke(8, 16, 14, 23, 4), WHITE),
                     (stroke(14, 23, 25, 9, 4), WHITE)),
    "Error": draw((disc(16, 16, 15), RED), (stroke(10, 10, 22, 22, 4), WHITE),
                  (stroke(22, 10, 10, 22, 4), WHITE)),
    "Lupa": draw((ring(13, 13, 10, 3), GREY), (disc(13, 13, 7), (200, 230, 255, 255)),
                 (stroke(20, 20, 29, 29, 5), BROWN)),
    "Print": draw((box(9, 3, 23, 12), WHITE), (box(3, 11, 29, 23), GREY),
                  (box(9, 19, 23, 29), WHITE), (box(11, 22, 21, 23), GREY)),
    "Config": draw((ring(16, 16, 13, 5), GREY), (stroke(16, 1, 16, 31, 4), GREY),
                   (stroke(1, 16, 31, 16, 4), GREY), (disc(16, 16, 4), WHITE)),
    "incluir": draw((box(4, 4, 20, 28), WHITE), (box(4, 4, 20, 5), BLUE), (box(4, 27, 20, 28), BLUE),
                    (stroke(14, 16, 28, 16, 4), GREEN), (stroke(22, 10, 28, 16, 4), GREEN),
                    (stroke(22, 22, 28, 16, 4), GREEN)),
    "salir": draw((box(6, 3, 20, 29), BROWN), (disc(17, 16, 2), (230, 200, 60, 255)),
                  (stroke(20, 16, 30, 16, 3), RED), (stroke(26, 12, 30, 16, 3), RED),
                  (stroke(26, 20, 30, 16, 3), RED)),
    "trabajador": draw((disc(16, 10, 7), SKIN), (lambda x, y: y >= 19 and (x - 16) ** 2 / 169 +
                                                  (y - 31) ** 2 / 144 <= 1, BLUE)),
}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, pixels in PICTURES.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(pixels))


if __name__ == "__main__":
    main()
