#!/usr/bin/env python3
"""Draws the portal's pictures as PNG files, with the standard library only.

Usage: draw_artwork.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zlib

# The function letters' 5x7 glyphs ('#' is ink).
GLYPHS = {
    'A': [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    'B': ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    'C': [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    'D': ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    'E': ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    'F': ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    'G': [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    'H': ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    'I': [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    'J': ["  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "],
    'K': ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    'L': ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    'M': ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
}


class Picture:
    def __init__(self, w, h, color=(255, 255, 255, 0)):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(color) * w) for _ in range(h)]

    def fill(self, x0, y0, x1, y1, color):
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.w, x1), min(self.h, y1)
        if x0 >= x1:
            return
        run = bytes(color) * (x1 - x0)
        for y in range(y0, y1):
            self.rows[y][x0 * 4:x1 * 4] = run

    def disc(self, cx, cy, r, color):
        for y in range(int(cy - r), int(cy + r) + 1):
            dy = y - cy
            if dy * dy > r * r:
                continue
            half = int((r * r - dy * dy) ** 0.5)
            self.fill(int(cx - half), y, int(cx + half) + 1, y + 1, color)

    def line(self, x0, y0, x1, y1, width, color):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.disc(x, y, width / 2, color)

    def letter(self, ch, x, y, scale, color):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == '#':
                    self.fill(x + col * scale, y + row * scale, x + (col + 1) * scale,
                              y + (row + 1) * scale, color)

    def save(self, path):
        raw = b''.join(b'\x00' + bytes(r) for r in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b'IDAT', zlib.compress(raw, 6)))
            f.write(chunk(b'IEND', b''))


NAVY = (24, 48, 96, 255)
TEAL = (0, 128, 128, 255)
WHITE = (255, 255, 255, 255)
RED = (200, 30, 30, 255)
GREEN = (30, 150, 60, 255)
GREY = (90, 90, 90, 255)


def portal():
    p = Picture(64, 64)
    p.fill(8, 20, 56, 58, NAVY)
    p.fill(14, 6, 50, 20, TEAL)
    for x in (14, 26, 38):
        p.fill(x, 28, x + 8, 36, WHITE)
        p.fill(x, 42, x + 8, 50, WHITE)
    return p


def empresas():
    p = Picture(420, 250, (236, 242, 250, 255))
    for i, h in enumerate((120, 170, 90, 140)):
        x = 20 + i * 100
        p.fill(x, 250 - h, x + 80, 250, (200 - i * 20, 210 - i * 10, 235, 255))
    return p


def index_001():
    w, h = 1026, 723
    p = Picture(w, h, NAVY)
    for y in range(h):
        shade = 40 + y * 60 // h
        p.fill(0, y, w, y + 1, (shade // 2, shade, shade + 70, 255))
    p.fill(0, 0, w, 90, (16, 32, 72, 255))
    p.fill(0, 658, w, h, (16, 32, 72, 255))
    return p


def boton(letra):
    # The kit shows a button's picture at 32 by 32.
    p = Picture(32, 32)
    p.disc(15.5, 15.5, 15, (40, 90, 150, 255))
    p.disc(15.5, 15.5, 12, WHITE)
    p.letter(letra, 11, 9, 2, NAVY)
    return p


def stop():
    p = Picture(32, 32)
    p.disc(15.5, 15.5, 15, RED)
    p.fill(7, 13, 25, 19, WHITE)
    return p


def angulo2():
    p = Picture(16, 16)
    p.line(2, 8, 6, 13, 2.5, GREEN)
    p.line(6, 13, 14, 3, 2.5, GREEN)
    return p


def tacha33():
    p = Picture(16, 16)
    p.line(3, 3, 13, 13, 2.5, RED)
    p.line(13, 3, 3, 13, 2.5, RED)
    return p


def puertasalida():
    p = Picture(32, 32)
    p.fill(6, 2, 22, 30, (140, 90, 40, 255))
    p.disc(18, 16, 1.5, (240, 200, 60, 255))
    p.line(20, 16, 30, 16, 3, GREEN)
    p.line(26, 11, 30, 16, 3, GREEN)
    p.line(26, 21, 30, 16, 3, GREEN)
    return p


def editar():
    p = Picture(32, 32)
    p.line(6, 26, 24, 8, 5, (230, 180, 40, 255))
    p.line(4, 28, 7, 25, 3, GREY)
    return p


def cambiarempresa():
    p = Picture(56, 56)
    p.line(10, 20, 46, 20, 5, WHITE)
    p.line(38, 12, 46, 20, 5, WHITE)
    p.line(46, 36, 10, 36, 5, WHITE)
    p.line(18, 44, 10, 36, 5, WHITE)
    return p


def buscar2():
    p = Picture(32, 32)
    p.disc(13, 13, 9, NAVY)
    p.disc(13, 13, 6, (200, 225, 245, 255))
    p.line(19, 19, 29, 29, 4, GREY)
    return p


def printer1():
    p = Picture(32, 32)
    p.fill(9, 3, 23, 12, WHITE)
    p.fill(3, 11, 29, 23, GREY)
    p.fill(9, 19, 23, 30, WHITE)
    p.fill(11, 22, 21, 23, GREY)
    p.fill(11, 25, 21, 26, GREY)
    return p


def grafica_pay():
    p = Picture(32, 32)
    p.disc(16, 16, 13, NAVY)
    p.line(16, 16, 16, 3, 2, WHITE)
    p.line(16, 16, 28, 20, 2, WHITE)
    return p


def grafica_lineas():
    p = Picture(32, 32)
    p.line(3, 29, 3, 3, 2, GREY)
    p.line(3, 29, 29, 29, 2, GREY)
    p.line(5, 24, 12, 14, 2, NAVY)
    p.line(12, 14, 19, 19, 2, NAVY)
    p.line(19, 19, 28, 6, 2, NAVY)
    return p


def grafica_barras():
    p = Picture(32, 32)
    p.line(3, 29, 29, 29, 2, GREY)
    p.fill(6, 16, 11, 28, NAVY)
    p.fill(14, 8, 19, 28, NAVY)
    p.fill(22, 12, 27, 28, NAVY)
    return p


def grafica_puntos():
    p = Picture(32, 32)
    p.line(3, 29, 3, 3, 2, GREY)
    p.line(3, 29, 29, 29, 2, GREY)
    for x, y in ((8, 22), (14, 12), (20, 18), (26, 7)):
        p.disc(x, y, 2.5, NAVY)
    return p


def ok():
    # The mark of a selected row in a list, 16 by 16.
    p = Picture(16, 16)
    p.line(2, 8, 6, 13, 2.5, GREEN)
    p.line(6, 13, 14, 2, 2.5, GREEN)
    return p


def entrar():
    # An envelope: mail the receipts.
    p = Picture(32, 32)
    p.fill(3, 8, 29, 26, (250, 240, 200, 255))
    p.line(3, 8, 16, 18, 2, GREY)
    p.line(29, 8, 16, 18, 2, GREY)
    p.fill(3, 25, 29, 26, GREY)
    return p


def filtro():
    # A funnel: bring down a stored file.
    p = Picture(32, 32)
    for y in range(4, 16):
        p.fill(4 + (y - 4), y, 28 - (y - 4), y + 1, TEAL)
    p.fill(14, 16, 18, 28, TEAL)
    return p


def menu_recibos():
    # A receipt with a gear-like dot: the mail settings of the receipts.
    p = Picture(32, 32)
    p.fill(6, 3, 24, 29, WHITE)
    for y in (8, 13, 18):
        p.fill(9, y, 21, y + 2, GREY)
    p.disc(23, 23, 6, NAVY)
    p.disc(23, 23, 2.5, WHITE)
    return p


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pictures = {
        'portal': portal(), 'empresas': empresas(), 'Index_001': index_001(), 'Stop': stop(),
        'angulo2': angulo2(), 'tacha33': tacha33(), 'puertasalida': puertasalida(),
        'editar': editar(), 'cambiarempresa': cambiarempresa(),
        'buscar2': buscar2(), 'printer1': printer1(),
        'GraficaPay': grafica_pay(), 'GraficaLineas': grafica_lineas(),
        'GraficaBarras': grafica_barras(), 'GraficaPuntos': grafica_puntos(),
    }
    pictures.update({'ok': ok(), 'entrar': entrar(), 'filtro': filtro(),
                     'menuRecibosdeNomina': menu_recibos()})
    for letra in GLYPHS:
        pictures['funcion' + letra] = boton(letra)
    for name, picture in pictures.items():
        picture.save(os.path.join(out, name + '.png'))


if __name__ == '__main__':
    main()
