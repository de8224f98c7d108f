#!/usr/bin/env python3
"""Draws the pictures several programs share ("printer1", "Application") as
PNG files, with the standard library only.

Usage: draw_shared_artwork.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zlib


def save_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a), sampled 4x4 per pixel for smooth edges."""
    rows = []
    for y in range(h):
        row = bytearray(b'\x00')
        for x in range(w):
            acc = [0, 0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = pixel(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / 16
            if alpha:
                row += bytes(int(acc[i] / acc[3] + 0.5) for i in range(3)) + bytes([int(alpha + 0.5)])
            else:
                row += b'\x00\x00\x00\x00'
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def inside(x, y, box):
    bx, by, bw, bh = box
    return bx <= x < bx + bw and by <= y < by + bh


def layers(*shapes):
    """Each shape is (box or test, colour); later shapes paint over."""
    def pixel(x, y):
        colour = (0, 0, 0, 0)
        for test, c in shapes:
            hit = test(x, y) if callable(test) else inside(x, y, test)
            if hit:
                colour = c
        return colour
    return pixel


def printer(path):
    """A desk printer with a sheet coming out: the print buttons' picture."""
    body = (70, 78, 92, 255)
    light = (150, 160, 176, 255)
    paper = (250, 250, 250, 255)
    ink = (60, 110, 200, 255)
    save_png(path, 32, 32, layers(
        ((8, 3, 16, 11), paper),
        ((11, 6, 10, 1), ink), ((11, 9, 8, 1), ink),
        ((3, 12, 26, 11), body),
        ((5, 14, 22, 2), light),
        ((24, 18, 2, 2), (90, 220, 90, 255)),
        ((7, 20, 18, 9), paper),
        ((9, 23, 14, 1), ink), ((9, 26, 10, 1), ink),
    ))


def application(path):
    """The programs' window icon: a calendar sheet with a clock."""
    frame = (44, 90, 160, 255)
    sheet = (250, 250, 250, 255)
    red = (200, 50, 50, 255)

    def dial(x, y):
        return (x - 21) ** 2 + (y - 21) ** 2 <= 81

    def dial_rim(x, y):
        return (x - 21) ** 2 + (y - 21) ** 2 <= 100

    def hands(x, y):
        return (20.5 <= x <= 21.5 and 14 <= y <= 21.5) or (21 <= x <= 26 and 20.5 <= y <= 21.5)

    save_png(path, 32, 32, layers(
        ((2, 4, 24, 24), frame),
        ((4, 10, 20, 16), sheet),
        ((4, 4, 20, 5), red),
        ((7, 13, 3, 3), frame), ((12, 13, 3, 3), frame), ((7, 18, 3, 3), frame),
        (dial_rim, frame),
        (dial, sheet),
        (hands, (30, 30, 30, 255)),
    ))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    printer(os.path.join(out, 'printer1.png'))
    application(os.path.join(out, 'Application.png'))


if __name__ == '__main__':
    main()
