#!/usr/bin/env python3
"""Draws the program's pictures as PNG files (no imaging library needed).

Usage: draw_artwork.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib

# 5x7 capitals, digits and a few signs; '#' is ink.
FONT = {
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
    'N': ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    'O': [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    'P': ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    'Q': [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    'R': ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    'S': [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    'T': ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    'U': ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    'V': ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    'W': ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    'X': ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    'Y': ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    'Z': ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    ' ': ["     "] * 7,
    ',': ["     ", "     ", "     ", "     ", "     ", "  #  ", " #   "],
    '.': ["     ", "     ", "     ", "     ", "     ", "     ", "  #  "],
}


class Canvas:
    def __init__(self, w, h, bg=(255, 255, 255, 255)):
        self.w, self.h = w, h
        self.px = [list(bg) for _ in range(w * h)]

    def blend(self, x, y, color, cover=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = cover * (color[3] / 255.0 if len(color) > 3 else 1.0)
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(p[i] * (1 - a) + color[i] * a + 0.5)
            p[3] = max(p[3], int(255 * a + 0.5))

    def shape(self, inside, box, color, samples=3):
        """Fills the pixels of box whose area lies inside, antialiased."""
        x0, y0, x1, y1 = [int(v) for v in box]
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    self.blend(x, y, color, hits / (samples * samples))

    def erase(self, x, y, w, h):
        for yy in range(max(0, y), min(self.h, y + h)):
            for xx in range(max(0, x), min(self.w, x + w)):
                self.px[yy * self.w + xx] = [255, 255, 255, 0]

    def rect(self, x, y, w, h, color):
        self.shape(lambda px, py: x <= px < x + w and y <= py < y + h, (x, y, x + w, y + h), color, 1)

    def round_rect(self, x, y, w, h, r, color):
        def inside(px, py):
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r and x <= px <= x + w and y <= py <= y + h
        self.shape(inside, (x, y, x + w, y + h), color)

    def ellipse(self, cx, cy, rx, ry, color):
        self.shape(lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1,
                   (cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1), color)

    def ring(self, cx, cy, r_out, r_in, color):
        def inside(px, py):
            d = (px - cx) ** 2 + (py - cy) ** 2
            return r_in * r_in <= d <= r_out * r_out
        self.shape(inside, (cx - r_out - 1, cy - r_out - 1, cx + r_out + 1, cy + r_out + 1), color)

    def polygon(self, pts, color):
        def inside(px, py):
            c = False
            n = len(pts)
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya > py) != (yb > py) and px < (xb - xa) * (py - ya) / (yb - ya) + xa:
                    c = not c
            return c
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.shape(inside, (min(xs), min(ys), max(xs) + 1, max(ys) + 1), color)

    def line(self, xa, ya, xb, yb, width, color):
        def inside(px, py):
            dx, dy = xb - xa, yb - ya
            t = max(0, min(1, ((px - xa) * dx + (py - ya) * dy) / (dx * dx + dy * dy or 1)))
            return (px - xa - t * dx) ** 2 + (py - ya - t * dy) ** 2 <= (width / 2) ** 2
        m = width
        self.shape(inside, (min(xa, xb) - m, min(ya, yb) - m, max(xa, xb) + m, max(ya, yb) + m), color)

    def text(self, x, y, s, scale, color):
        for ch in s:
            glyph = FONT.get(ch.upper(), FONT[' '])
            for gy, row in enumerate(glyph):
                for gx, cell in enumerate(row):
                    if cell == '#':
                        self.rect(x + gx * scale, y + gy * scale, scale, scale, color)
            x += 6 * scale

    def centred_text(self, cx, y, s, scale, color):
        self.text(int(cx - (len(s) * 6 - 1) * scale / 2), y, s, scale, color)

    def save(self, path):
        raw = b''.join(b'\x00' + bytes(c for p in self.px[r * self.w:(r + 1) * self.w] for c in p)
                       for r in range(self.h))
        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


CLEAR = (255, 255, 255, 0)

# Areas of the menu picture: letter, caption lines, colour, rectangle.
AREAS = [
    ('A', ['PLANTILLAS'], (46, 117, 182), (140, 108, 174, 122)),
    ('B', ['BOLETINAR', 'VACANTES'], (84, 160, 72), (432, 96, 202, 114)),
    ('C', ['PROPONER', 'CANDIDATOS'], (230, 145, 30), (472, 432, 194, 118)),
    ('D', ['AUTORIZAR', 'CANDIDATOS'], (192, 57, 43), (316, 480, 146, 126)),
    ('E', ['AUDITORIA', 'REPORTES'], (142, 68, 173), (84, 292, 134, 134)),
    ('K', ['UTILERIAS'], (52, 73, 94), (284, 284, 206, 118)),
]


def menu_picture(path):
    c = Canvas(770, 666, (244, 247, 251, 255))
    cx, cy = 387, 343
    c.ring(cx, cy, 262, 250, (205, 214, 226, 255))
    for _, _, color, (x, y, w, h) in AREAS:
        c.line(cx, cy, x + w / 2, y + h / 2, 10, (205, 214, 226, 255))
    for letter, lines, color, (x, y, w, h) in AREAS:
        c.round_rect(x + 4, y + 6, w, h, 22, (0, 0, 0, 40))
        c.round_rect(x, y, w, h, 22, color + (255,))
        c.ellipse(x + 30, y + 30, 21, 21, (255, 255, 255, 255))
        c.centred_text(x + 30, y + 30 - 14, letter, 4, color + (255,))
        top = y + h - 14 - len(lines) * 20
        for i, line in enumerate(lines):
            scale = 2 if len(line) * 12 < w - 12 else 1
            c.centred_text(x + w / 2, top + i * 20, line, scale, (255, 255, 255, 255))
    c.text(20, 20, 'PLANTILLAS NOMINALES', 3, (52, 73, 94, 255))
    c.rect(0, 636, 770, 30, (52, 73, 94, 255))
    # The exit sign: a green panel with a running arrow out of a door.
    c.round_rect(672, 580, 90, 78, 10, (30, 130, 76, 255))
    c.rect(690, 594, 26, 44, (255, 255, 255, 255))
    c.rect(694, 598, 18, 36, (30, 130, 76, 255))
    c.line(722, 616, 748, 616, 6, (255, 255, 255, 255))
    c.polygon([(744, 606), (756, 616), (744, 626)], (255, 255, 255, 255))
    c.centred_text(717, 644, 'SALIR', 1, (255, 255, 255, 255))
    c.save(path)


def padlock(path):
    c = Canvas(44, 30, CLEAR)
    c.ring(22, 12, 9, 5, (120, 120, 130, 255))
    c.rect(13, 12, 4, 5, (120, 120, 130, 255))
    c.rect(27, 12, 4, 5, (120, 120, 130, 255))
    c.round_rect(10, 14, 24, 15, 3, (218, 165, 32, 255))
    c.ellipse(22, 20, 2.5, 2.5, (60, 40, 0, 255))
    c.rect(21, 21, 2, 5, (60, 40, 0, 255))
    c.save(path)


def folder_users(path):
    c = Canvas(32, 32, CLEAR)
    c.round_rect(2, 7, 13, 6, 2, (214, 160, 40, 255))
    c.round_rect(2, 10, 28, 19, 2, (240, 190, 60, 255))
    c.ellipse(16, 16, 3.5, 3.5, (52, 73, 94, 255))
    c.ellipse(16, 26, 7, 5, (52, 73, 94, 255))
    c.erase(2, 29, 28, 3)
    c.save(path)


def be_users(path):
    c = Canvas(32, 32, CLEAR)
    for x, color in ((11, (46, 117, 182, 255)), (21, (84, 160, 72, 255))):
        c.ellipse(x, 10, 5, 5, color)
        c.ellipse(x, 26, 8, 8, color)
    c.erase(0, 28, 32, 4)
    c.save(path)


def exit_door(path):
    c = Canvas(32, 32, CLEAR)
    c.rect(5, 3, 16, 26, (120, 72, 40, 255))
    c.rect(8, 6, 10, 20, (170, 110, 60, 255))
    c.ellipse(16, 17, 1.5, 1.5, (250, 220, 120, 255))
    c.line(18, 16, 28, 16, 4, (192, 57, 43, 255))
    c.polygon([(25, 10), (31, 16), (25, 22)], (192, 57, 43, 255))
    c.save(path)


def check_mark(path):
    c = Canvas(32, 32, CLEAR)
    c.line(5, 17, 13, 25, 6, (30, 150, 70, 255))
    c.line(13, 25, 27, 7, 6, (30, 150, 70, 255))
    c.save(path)


def angle_arrow(path):
    c = Canvas(32, 32, CLEAR)
    c.line(6, 6, 6, 20, 5, (46, 117, 182, 255))
    c.line(6, 20, 22, 20, 5, (46, 117, 182, 255))
    c.polygon([(20, 12), (29, 20), (20, 28)], (46, 117, 182, 255))
    c.save(path)


def refresh(path):
    c = Canvas(32, 32, CLEAR)
    c.ring(16, 16, 12, 8, (46, 117, 182, 255))
    # Cut a gap on the right and put an arrow head on it.
    c.erase(22, 13, 10, 6)
    c.polygon([(20, 12), (30, 12), (25, 19)], (46, 117, 182, 255))
    c.save(path)


def person_sign(path, plus):
    c = Canvas(32, 32, CLEAR)
    c.ellipse(12, 9, 5, 5, (46, 117, 182, 255))
    c.ellipse(12, 25, 9, 8, (46, 117, 182, 255))
    c.erase(0, 29, 32, 3)
    color = (30, 150, 70, 255) if plus else (192, 57, 43, 255)
    c.line(20, 21, 30, 21, 4, color)
    if plus:
        c.line(25, 16, 25, 26, 4, color)
    c.save(path)


def send_mail(path):
    c = Canvas(32, 32, CLEAR)
    c.rect(2, 9, 22, 16, (240, 240, 240, 255))
    c.line(2, 9, 13, 18, 2, (120, 120, 120, 255))
    c.line(24, 9, 13, 18, 2, (120, 120, 120, 255))
    for a, b in (((2, 9), (24, 9)), ((2, 25), (24, 25)), ((2, 9), (2, 25)), ((24, 9), (24, 25))):
        c.line(a[0], a[1], b[0], b[1], 1.5, (120, 120, 120, 255))
    c.line(20, 26, 27, 26, 3, (46, 117, 182, 255))
    c.polygon([(25, 21), (31, 26), (25, 31)], (46, 117, 182, 255))
    c.save(path)


def worker(path):
    c = Canvas(32, 32, CLEAR)
    c.ellipse(16, 12, 6, 6, (230, 190, 150, 255))
    c.polygon([(8, 10), (24, 10), (22, 4), (10, 4)], (240, 190, 30, 255))
    c.ellipse(16, 28, 11, 8, (230, 145, 30, 255))
    c.erase(0, 30, 32, 2)
    c.save(path)


def building(path):
    c = Canvas(32, 32, CLEAR)
    c.rect(6, 4, 20, 26, (127, 140, 141, 255))
    for y in range(7, 24, 6):
        for x in (9, 15, 21):
            c.rect(x, y, 3, 3, (236, 240, 241, 255))
    c.rect(14, 24, 4, 6, (52, 73, 94, 255))
    c.save(path)


def shapes(path):
    c = Canvas(32, 32, CLEAR)
    c.rect(3, 16, 12, 12, (46, 117, 182, 255))
    c.ellipse(22, 10, 7, 7, (192, 57, 43, 255))
    c.polygon([(17, 29), (29, 29), (23, 17)], (84, 160, 72, 255))
    c.save(path)


def pointer(path):
    c = Canvas(32, 32, CLEAR)
    c.polygon([(1, 1), (1, 23), (7, 18), (11, 27), (15, 25), (11, 16), (19, 16)], (0, 0, 0, 255))
    c.polygon([(3, 5), (3, 18), (7, 15), (11, 23), (12, 22), (8, 14), (14, 14)], (255, 255, 255, 255))
def plus(path):
    c = Canvas(32, 32, CLEAR)
    c.ellipse(16, 16, 14, 14, (30, 150, 70, 255))
    c.rect(8, 14, 16, 4, (255, 255, 255, 255))
    c.rect(14, 8, 4, 16, (255, 255, 255, 255))
    c.save(path)


def cross(path):
    c = Canvas(32, 32, CLEAR)
    c.ellipse(16, 16, 14, 14, (192, 57, 43, 255))
    c.line(10, 10, 22, 22, 4, (255, 255, 255, 255))
    c.line(22, 10, 10, 22, 4, (255, 255, 255, 255))
    c.save(path)


def printer(path):
    c = Canvas(32, 32, CLEAR)
    c.rect(9, 3, 14, 10, (255, 255, 255, 255))
    c.rect(9, 3, 14, 1, (120, 120, 130, 255))
    c.round_rect(3, 11, 26, 12, 2, (90, 98, 110, 255))
    c.ellipse(25, 15, 1.5, 1.5, (30, 150, 70, 255))
    c.rect(8, 19, 16, 11, (255, 255, 255, 255))
    c.rect(10, 22, 12, 1, (120, 120, 130, 255))
    c.rect(10, 25, 9, 1, (120, 120, 130, 255))
    c.save(path)


def exit_arrow(path):
    c = Canvas(32, 32, CLEAR)
    c.rect(3, 4, 14, 24, (52, 73, 94, 255))
    c.rect(6, 7, 8, 18, (244, 247, 251, 255))
    c.line(12, 16, 26, 16, 4, (30, 130, 76, 255))
    c.polygon([(23, 9), (31, 16), (23, 23)], (30, 130, 76, 255))
    c.save(path)


def floppy(path, color):
    c = Canvas(32, 32, CLEAR)
    c.polygon([(3, 3), (25, 3), (29, 7), (29, 29), (3, 29)], color)
    c.rect(9, 3, 13, 9, (230, 234, 240, 255))
    c.rect(17, 5, 3, 5, color)
    c.rect(7, 17, 18, 12, (255, 255, 255, 255))
    c.rect(9, 20, 14, 1, (150, 150, 160, 255))
    c.rect(9, 24, 14, 1, (150, 150, 160, 255))
    c.save(path)


def magnifier(path):
    c = Canvas(32, 32, CLEAR)
    c.ellipse(13, 13, 7, 7, (214, 234, 248, 255))
    c.ring(13, 13, 10, 7, (46, 117, 182, 255))
    c.line(20, 20, 28, 28, 5, (90, 60, 40, 255))
    c.save(path)


def pencil(path):
    c = Canvas(32, 32, CLEAR)
    c.line(8, 24, 24, 8, 7, (240, 190, 60, 255))
    c.line(22, 6, 26, 10, 7, (220, 120, 120, 255))
    c.polygon([(3, 29), (5, 22), (10, 27)], (90, 60, 40, 255))
    c.save(path)


def employee_card(path):
    c = Canvas(32, 32, CLEAR)
    c.round_rect(2, 6, 28, 20, 3, (46, 117, 182, 255))
    c.ellipse(10, 13, 3.5, 3.5, (255, 255, 255, 255))
    c.ellipse(10, 22, 6, 4, (255, 255, 255, 255))
    c.erase(2, 26, 28, 6)
    c.rect(18, 11, 9, 2, (255, 255, 255, 255))
    c.rect(18, 16, 9, 2, (255, 255, 255, 255))
    c.rect(18, 21, 6, 2, (255, 255, 255, 255))
    c.save(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    os.makedirs(out, exist_ok=True)
    menu_picture(os.path.join(out, 'plantillasNominales.png'))
    padlock(os.path.join(out, 'Candado.png'))
    folder_users(os.path.join(out, 'folderusers.png'))
    be_users(os.path.join(out, 'BeUsers.png'))
    exit_door(os.path.join(out, 'puertasalida.png'))
    check_mark(os.path.join(out, 'correcto.png'))
    angle_arrow(os.path.join(out, 'angulo2.png'))
    refresh(os.path.join(out, 'refresh.png'))
    person_sign(os.path.join(out, 'perfilmas.png'), True)
    person_sign(os.path.join(out, 'perfilmenos.png'), False)
    send_mail(os.path.join(out, 'sendmail.png'))
    worker(os.path.join(out, 'trabajador.png'))
    building(os.path.join(out, 'centro.png'))
    shapes(os.path.join(out, 'figuras.png'))
    pointer(os.path.join(out, 'Normal01.png'))
    plus(os.path.join(out, 'agregar.png'))
    cross(os.path.join(out, 'eliminar.png'))
    printer(os.path.join(out, 'impresora.png'))
    exit_arrow(os.path.join(out, 'exit.png'))
    floppy(os.path.join(out, 'save.png'), (46, 117, 182, 255))
    floppy(os.path.join(out, 'disco.png'), (52, 73, 94, 255))
    magnifier(os.path.join(out, 'buscar2.png'))
    pencil(os.path.join(out, 'editar.png'))
    employee_card(os.path.join(out, 'emp.png'))


if __name__ == '__main__':
    main()
