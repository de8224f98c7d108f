#!/usr/bin/env python3
"""Draws the portal's pictures as PNG files, with the standard library only.

Usage: draw_artwork.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zlib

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


def frame(p, x0, y0, x1, y1, width, color):
    p.fill(x0, y0, x1, y0 + width, color)
    p.fill(x0, y1 - width, x1, y1, color)
    p.fill(x0, y0, x0 + width, y1, color)
    p.fill(x1 - width, y0, x1, y1, color)


def page(p, x0, y0, x1, y1):
    # A sheet of paper with a dark edge.
    p.fill(x0, y0, x1, y1, WHITE)
    frame(p, x0, y0, x1, y1, 1, GREY)


GOLD = (230, 180, 40, 255)
SKY = (200, 225, 245, 255)
SKIN = (240, 200, 160, 255)


def person(p, cx, top, color):
    p.disc(cx, top + 4, 4, color)
    p.disc(cx, top + 15, 7, color)
    p.fill(cx - 8, top + 15, cx + 9, top + 23, WHITE)


# The function buttons' pictures, 32 by 32 (as the kit shows them): each
# says what its page holds.
def funcion_a():
    # Payroll summary: a sheet with rising bars and a coin.
    p = Picture(32, 32)
    page(p, 3, 2, 25, 30)
    for x, h in ((7, 6), (12, 10), (17, 15)):
        p.fill(x, 26 - h, x + 4, 26, NAVY)
    p.disc(25, 24, 6, GOLD)
    p.fill(24, 20, 26, 28, (160, 110, 20, 255))
    return p


def funcion_b():
    # The other summaries: a sheet with people.
    p = Picture(32, 32)
    page(p, 3, 2, 29, 30)
    person(p, 11, 6, TEAL)
    person(p, 21, 6, NAVY)
    for y in (22, 26):
        p.fill(7, y, 25, y + 2, GREY)
    return p


def funcion_c():
    # Labour liability: a balance.
    p = Picture(32, 32)
    p.fill(15, 4, 17, 27, GREY)
    p.fill(9, 26, 23, 29, GREY)
    p.line(4, 8, 28, 8, 2, NAVY)
    for cx in (7, 25):
        p.line(cx, 9, cx - 4, 18, 1, GREY)
        p.line(cx, 9, cx + 4, 18, 1, GREY)
        p.fill(cx - 5, 18, cx + 6, 21, GOLD)
    return p


def funcion_d():
    # Reports: a stack of printed sheets.
    p = Picture(32, 32)
    page(p, 9, 2, 29, 24)
    page(p, 6, 5, 26, 27)
    page(p, 3, 8, 23, 30)
    for y in (12, 16, 20, 24):
        p.fill(6, y, 20, y + 2, NAVY)
    return p


def funcion_e():
    # Indices and statistics: a bar chart with a trend line.
    p = Picture(32, 32)
    p.fill(3, 3, 5, 29, GREY)
    p.fill(3, 27, 29, 29, GREY)
    for x, h in ((8, 8), (14, 14), (20, 11), (26, 19)):
        p.fill(x - 2, 27 - h, x + 2, 27, TEAL)
    p.line(7, 15, 14, 9, 2, RED)
    p.line(14, 9, 20, 12, 2, RED)
    p.line(20, 12, 28, 4, 2, RED)
    return p


def funcion_f():
    # Hours worked: a clock.
    p = Picture(32, 32)
    p.disc(15.5, 15.5, 14, NAVY)
    p.disc(15.5, 15.5, 11.5, WHITE)
    p.line(16, 16, 16, 7, 2, NAVY)
    p.line(16, 16, 22, 19, 2, NAVY)
    return p


def funcion_g():
    # The web portal: a globe.
    p = Picture(32, 32)
    p.disc(15.5, 15.5, 14, TEAL)
    p.disc(15.5, 15.5, 12, SKY)
    p.fill(15, 2, 17, 30, TEAL)
    p.fill(2, 15, 30, 17, TEAL)
    for y in (8, 23):
        p.fill(6, y, 26, y + 1, TEAL)
    p.line(15, 3, 9, 16, 1, TEAL)
    p.line(9, 16, 15, 28, 1, TEAL)
    p.line(17, 3, 23, 16, 1, TEAL)
    p.line(23, 16, 17, 28, 1, TEAL)
    return p


def funcion_h():
    # IMSS notices history: a health cross over a list.
    p = Picture(32, 32)
    page(p, 3, 2, 25, 30)
    for y in (8, 13, 18, 23):
        p.fill(6, y, 16, y + 2, GREY)
    p.fill(19, 14, 31, 22, GREEN)
    p.fill(23, 10, 27, 26, GREEN)
    return p


def funcion_i():
    # Incidents history: a calendar.
    p = Picture(32, 32)
    page(p, 3, 5, 29, 30)
    p.fill(3, 5, 29, 11, RED)
    p.fill(9, 2, 11, 8, GREY)
    p.fill(21, 2, 23, 8, GREY)
    for row in range(3):
        for col in range(4):
            x, y = 6 + col * 6, 14 + row * 5
            p.fill(x, y, x + 3, y + 3, NAVY if (row, col) != (1, 2) else RED)
    return p


def funcion_j():
    # Salary audit: a magnifier over a coin.
    p = Picture(32, 32)
    p.disc(11, 20, 8, GOLD)
    p.disc(11, 20, 5, (250, 215, 90, 255))
    p.disc(19, 12, 9, NAVY)
    p.disc(19, 12, 6, SKY)
    p.line(12, 19, 4, 28, 4, GREY)
    return p


def funcion_k():
    # Payroll receipts: a receipt with a torn foot and an amount.
    p = Picture(32, 32)
    p.fill(6, 2, 26, 28, WHITE)
    frame(p, 6, 2, 26, 28, 1, GREY)
    for x in range(6, 26, 4):
        p.fill(x, 28, x + 2, 30, GREY)
    for y in (7, 11, 15):
        p.fill(9, y, 23, y + 2, GREY)
    p.fill(14, 20, 23, 24, GREEN)
    return p


def funcion_l():
    # The employee record: an identity card.
    p = Picture(32, 32)
    p.fill(2, 6, 30, 26, SKY)
    frame(p, 2, 6, 30, 26, 1, NAVY)
    p.fill(5, 9, 14, 22, WHITE)
    p.disc(9.5, 13, 2.5, NAVY)
    p.disc(9.5, 21, 4, NAVY)
    p.fill(5, 22, 14, 25, SKY)
    for y in (11, 15, 19):
        p.fill(17, y, 27, y + 2, NAVY)
    return p


def funcion_m():
    # IMSS surplus: a health cross with an upward arrow.
    p = Picture(32, 32)
    p.fill(2, 14, 18, 22, GREEN)
    p.fill(6, 10, 14, 26, GREEN)
    p.fill(22, 12, 27, 30, RED)
    for y in range(3, 13):
        half = (y - 3) // 2 + 1
        p.fill(24 - half - 1, y, 25 + half + 1, y + 1, RED)
    return p


FUNCIONES = {
    'A': funcion_a, 'B': funcion_b, 'C': funcion_c, 'D': funcion_d, 'E': funcion_e,
    'F': funcion_f, 'G': funcion_g, 'H': funcion_h, 'I': funcion_i, 'J': funcion_j,
    'K': funcion_k, 'L': funcion_l, 'M': funcion_m,
}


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
    for letra, draw in FUNCIONES.items():
        pictures['funcion' + letra] = draw()
    for name, picture in pictures.items():
        picture.save(os.path.join(out, name + '.png'))


if __name__ == '__main__':
    main()
