#!/usr/bin/env python3
"""Draws the client's own sprites into the "Runtime", "Assets", "Game" and "Smileys-500" atlases,
and the table skins (resources/Tables: table-<id>-frame and table-<id>-material).

Writes resources/Atlases/<Name>.png and <Name>.json in the engine's atlas format
({"sprites": [{"name", "x", "y", "width", "height", "pivotX", "pivotY", "border"}]},
y from the top, border = [left, bottom, right, top] for sliced sprites).

Shapes are signed-distance functions painted with one pixel of smoothing, so edges are clean
at the size they are drawn. Only the standard library is used; run it again after a change:
    tools/make-atlases.py [resources-folder]
Colours follow app/ui/Theme.h.
"""

import json
import math
import os
import struct
import sys
import zlib

# Theme palette (app/ui/Theme.h).
BACKGROUND = 0x123038
PANEL = 0xF5F2EB
PRIMARY = 0x2F9E6E
SECONDARY = 0x3A7BD5
ACCENT = 0xF2B33D
GEMS = 0x8E5BD9
SUCCESS = 0x43A047
INFO = 0x3A7BD5
WARNING = 0xF0A030
ERROR = 0xD9463F
TEXT_DARK = 0x1E2A2E
MUTED = 0x7A8A8F
WHITE = 0xFFFFFF
GREY = 0xB8C2C6
CORNER_RADIUS = 24
CORNER_RADIUS_SMALL = 12


def rgb(hex_colour, alpha=1.0):
    return ((hex_colour >> 16) & 255) / 255, ((hex_colour >> 8) & 255) / 255, (hex_colour & 255) / 255, alpha


# --- signed distance functions (negative inside) ---------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def round_rect(x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def polygon(points):
    def d(x, y):
        best = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        sign = 1
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey or 1)))
            bx, by = wx - ex * h, wy - ey * h
            best = min(best, bx * bx + by * by)
            c1, c2, c3 = y >= yi, y < yj, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(best)
    return d


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def arc(cx, cy, r, width, start, sweep):
    """Part of a ring, from angle start (radians, 0 right, clockwise on screen) over sweep."""
    def d(x, y):
        a = (math.atan2(y - cy, x - cx) - start) % (2 * math.pi)
        if a <= sweep:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        ends = [(cx + r * math.cos(start + t), cy + r * math.sin(start + t)) for t in (0, sweep)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


# --- a sprite picture ------------------------------------------------------------------------

class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, shape, colour, soft=1.0, bounds=None):
        """Composites colour where shape < 0, edges smoothed over `soft` pixels."""
        r, g, b, a = colour
        x0, y0, x1, y1 = bounds or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = shape(x + 0.5, y + 0.5)
                cover = max(0.0, min(1.0, 0.5 - d / soft))
                if cover <= 0:
                    continue
                sa = a * cover
                p = self.px[y * self.w + x]
                out = sa + p[3] * (1 - sa)
                if out > 0:
                    for i, c in enumerate((r, g, b)):
                        p[i] = (c * sa + p[i] * p[3] * (1 - sa)) / out
                p[3] = out

    def digit(self, n, cx, cy, height, width, colour):
        """A seven-segment digit centred at (cx, cy)."""
        segments = {
            0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc",
            5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg"}[n]
        hw, hh = height * 0.28, height / 2
        ends = {
            "a": ((-hw, -hh), (hw, -hh)), "b": ((hw, -hh), (hw, 0)), "c": ((hw, 0), (hw, hh)),
            "d": ((-hw, hh), (hw, hh)), "e": ((-hw, 0), (-hw, hh)), "f": ((-hw, -hh), (-hw, 0)),
            "g": ((-hw, 0), (hw, 0))}
        parts = [segment(cx + a[0], cy + a[1], cx + b[0], cy + b[1], width / 2)
                 for a, b in (ends[s] for s in segments)]
        self.paint(union(*parts), colour)


# --- the sprites -----------------------------------------------------------------------------

def sliced_rect(size, radius):
    p = Picture(size, size)
    p.paint(round_rect(0, 0, size, size, radius), rgb(WHITE))
    return p


def outline(size, radius, width):
    p = Picture(size, size)
    p.paint(ring(round_rect(width / 2, width / 2, size - width / 2, size - width / 2, radius - width / 2), width), rgb(WHITE))
    return p


def soft_shadow(size, radius, blur):
    p = Picture(size, size)
    p.paint(round_rect(blur, blur, size - blur, size - blur, radius), rgb(0x000000), soft=blur)
    return p


def plain(size):
    p = Picture(size, size)
    p.paint(lambda x, y: -1, rgb(WHITE))
    return p


def disc(size, colour):
    p = Picture(size, size)
    p.paint(circle(size / 2, size / 2, size / 2 - 1), rgb(colour))
    return p


def notice_icon(kind):
    s = 96
    colour = {"info": INFO, "success": SUCCESS, "error": ERROR, "warning": WARNING}[kind]
    p = Picture(s, s)
    white = rgb(WHITE)
    if kind == "warning":
        p.paint(round_outline_triangle(s), rgb(colour))
        p.paint(segment(48, 36, 48, 58, 5), white)
        p.paint(circle(48, 72, 5.5), white)
        return p
    p.paint(circle(48, 48, 46), rgb(colour))
    if kind == "info":
        p.paint(circle(48, 28, 6), white)
        p.paint(segment(48, 44, 48, 70, 5.5), white)
    elif kind == "success":
        p.paint(union(segment(28, 50, 42, 64, 6), segment(42, 64, 68, 34, 6)), white)
    else:
        p.paint(union(segment(32, 32, 64, 64, 6), segment(64, 32, 32, 64, 6)), white)
    return p


def round_outline_triangle(s):
    tri = polygon([(s / 2, 10), (s - 6, s - 10), (6, s - 10)])
    return lambda x, y: tri(x, y) - 4


def loader_icon():
    s = 128
    p = Picture(s, s)
    p.paint(ring(circle(64, 64, 48), 14), rgb(WHITE, 0.25))
    p.paint(arc(64, 64, 48, 14, -math.pi / 2, math.pi * 1.2), rgb(WHITE))
    return p


def avatar(s):
    p = Picture(s, s)
    k = s / 96
    frame = circle(s / 2, s / 2, s / 2 - 1)
    p.paint(frame, rgb(0x9FB4BC))
    figure = rgb(0xE9EEF0)
    p.paint(circle(s / 2, 38 * k, 17 * k), figure)
    body = round_rect(s / 2 - 30 * k, 62 * k, s / 2 + 30 * k, 120 * k, 26 * k)
    p.paint(intersect(body, frame), figure)
    return p


LEVEL_COLOURS = [0x9AA5A9, 0x8C6A4F, 0xB0B8BC, 0xE0B040, 0x4FB0A0, 0x3A7BD5, 0x8E5BD9, 0xD9463F, 0x2A2A2A]


def level_badge(n):
    s = 64
    p = Picture(s, s)
    p.paint(circle(32, 32, 31), rgb(WHITE))
    p.paint(circle(32, 32, 27), rgb(LEVEL_COLOURS[n % len(LEVEL_COLOURS)]))
    p.digit(n, 32, 32, 30, 6, rgb(WHITE))
    return p


def no_product():
    s = 128
    p = Picture(s, s)
    p.paint(round_rect(4, 4, s - 4, s - 4, CORNER_RADIUS), rgb(0xDDE3E5))
    mark = rgb(MUTED)
    p.paint(arc(64, 50, 18, 10, math.pi, math.pi * 1.5), mark)
    p.paint(segment(64, 68, 64, 76, 5), mark)
    p.paint(circle(64, 94, 6.5), mark)
    return p


def tile(p, x0, y0, x1, y1, pips_top, pips_bottom, colour=PANEL, pip=TEXT_DARK):
    w, h = x1 - x0, y1 - y0
    p.paint(round_rect(x0, y0, x1, y1, w * 0.18), rgb(colour))
    p.paint(segment(x0 + w * 0.18, y0 + h / 2, x1 - w * 0.18, y0 + h / 2, max(1.0, w * 0.03)), rgb(pip, 0.6))
    r = w * 0.09
    layouts = {0: [], 1: [(0.5, 0.5)], 2: [(0.28, 0.28), (0.72, 0.72)],
               3: [(0.28, 0.28), (0.5, 0.5), (0.72, 0.72)],
               4: [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)],
               5: [(0.28, 0.28), (0.72, 0.28), (0.5, 0.5), (0.28, 0.72), (0.72, 0.72)],
               6: [(0.28, 0.25), (0.72, 0.25), (0.28, 0.5), (0.72, 0.5), (0.28, 0.75), (0.72, 0.75)]}
    for half, n in ((0, pips_top), (1, pips_bottom)):
        for u, v in layouts[n]:
            p.paint(circle(x0 + u * w, y0 + (half + v) * h / 2, r), rgb(pip))


def game_type_icon(t):
    s = 64
    p = Picture(s, s)
    if t == 0:  # classic: one tile
        tile(p, 18, 4, 46, 60, 2, 3)
    elif t == 1:  # block: two tiles side by side
        tile(p, 6, 8, 30, 56, 1, 4)
        tile(p, 34, 8, 58, 56, 4, 6)
    else:  # goat: a head with horns
        horn = rgb(PANEL)
        p.paint(union(arc(20, 26, 14, 6, math.pi * 0.9, math.pi * 0.7),
                      arc(44, 26, 14, 6, math.pi * 1.4, math.pi * 0.7)), horn)
        p.paint(round_rect(20, 22, 44, 58, 11), horn)
        p.paint(circle(27, 34, 3), rgb(TEXT_DARK))
        p.paint(circle(37, 34, 3), rgb(TEXT_DARK))
    return p


def speed_icon(fast):
    s = 64
    p = Picture(s, s)
    white = rgb(WHITE)
    if fast:
        p.paint(polygon([(36, 4), (12, 36), (30, 36), (24, 60), (52, 26), (34, 26), (40, 4)]), rgb(ACCENT))
    else:
        p.paint(ring(circle(32, 32, 25), 6), white)
        p.paint(union(segment(32, 32, 32, 16, 3.5), segment(32, 32, 43, 38, 3.5)), white)
    return p


def padlock(closed):
    s = 64
    p = Picture(s, s)
    white = rgb(WHITE)
    if closed:
        p.paint(arc(32, 26, 12, 6, math.pi, math.pi), white)
        p.paint(union(segment(20, 26, 20, 32, 3), segment(44, 26, 44, 32, 3)), white)
    else:
        p.paint(arc(44, 22, 12, 6, math.pi, math.pi), white)
        p.paint(segment(56, 22, 56, 30, 3), white)
    p.paint(round_rect(12, 30, 52, 58, 6), white)
    p.paint(circle(32, 42, 4), rgb(BACKGROUND))
    p.paint(segment(32, 42, 32, 50, 2), rgb(BACKGROUND))
    return p


def radio(on):
    s = 64
    p = Picture(s, s)
    p.paint(ring(circle(32, 32, 26), 5), rgb(WHITE))
    if on:
        p.paint(circle(32, 32, 15), rgb(PRIMARY))
    return p


def checkbox(on):
    s = 64
    p = Picture(s, s)
    box = round_rect(6, 6, 58, 58, CORNER_RADIUS_SMALL)
    if on:
        p.paint(box, rgb(PRIMARY))
        p.paint(union(segment(18, 33, 28, 43, 4.5), segment(28, 43, 46, 22, 4.5)), rgb(WHITE))
    else:
        p.paint(ring(round_rect(8, 8, 56, 56, CORNER_RADIUS_SMALL - 2), 4), rgb(WHITE))
    return p


def coin(colour, rim):
    s = 64
    p = Picture(s, s)
    p.paint(circle(32, 32, 30), rgb(rim))
    p.paint(circle(32, 32, 24), rgb(colour))
    star = [(32 + (14 if i % 2 == 0 else 6) * math.cos(-math.pi / 2 + i * math.pi / 5),
             32 + (14 if i % 2 == 0 else 6) * math.sin(-math.pi / 2 + i * math.pi / 5)) for i in range(10)]
    p.paint(polygon(star), rgb(rim))
    return p


def gem():
    s = 64
    p = Picture(s, s)
    p.paint(polygon([(16, 8), (48, 8), (60, 24), (32, 58), (4, 24)]), rgb(GEMS))
    p.paint(polygon([(16, 8), (48, 8), (56, 22), (8, 22)]), rgb(0xB48AF0))
    return p


def simple_icon(name):
    s = 64
    p = Picture(s, s)
    white = rgb(WHITE)
    if name == "add":
        p.paint(circle(32, 32, 30), rgb(PRIMARY))
        p.paint(union(segment(32, 18, 32, 46, 4.5), segment(18, 32, 46, 32, 4.5)), white)
    elif name == "ok":
        p.paint(circle(32, 32, 30), rgb(SUCCESS))
        p.paint(union(segment(19, 33, 28, 42, 4.5), segment(28, 42, 46, 22, 4.5)), white)
    elif name == "select":
        p.paint(ring(circle(32, 32, 27), 5), rgb(PRIMARY))
        p.paint(union(segment(20, 33, 28, 41, 4), segment(28, 41, 44, 24, 4)), rgb(PRIMARY))
    elif name == "close":
        p.paint(union(segment(16, 16, 48, 48, 5), segment(48, 16, 16, 48, 5)), white)
    elif name == "back":
        p.paint(union(segment(20, 32, 48, 32, 5), segment(20, 32, 34, 18, 5), segment(20, 32, 34, 46, 5)), white)
    elif name == "send":
        p.paint(polygon([(6, 10), (60, 32), (6, 54), (14, 32)]), white)
    elif name == "ads":
        p.paint(round_rect(4, 12, 60, 52, 10), rgb(SECONDARY))
        p.paint(polygon([(26, 22), (44, 32), (26, 42)]), white)
    elif name == "buy":
        p.paint(arc(32, 24, 10, 5, math.pi, math.pi), rgb(ACCENT))
        p.paint(round_rect(12, 24, 52, 58, 8), rgb(ACCENT))
    elif name == "gift":
        p.paint(round_rect(8, 26, 56, 58, 6), rgb(ERROR))
        p.paint(round_rect(4, 18, 60, 30, 4), rgb(0xE86A63))
        p.paint(round_rect(28, 18, 36, 58, 1), rgb(ACCENT))
        p.paint(union(ring(circle(24, 14, 6), 4), ring(circle(40, 14, 6), 4)), rgb(ACCENT))
    return p


def logo():
    s = 256
    p = Picture(s, s)
    p.paint(round_rect(8, 8, s - 8, s - 8, 48), rgb(PRIMARY))
    tile(p, 70, 34, 186, 222, 5, 3)
    return p


# Assets atlas: group icons (by InventoryGroup id), the default avatar frame and the items of
# the local lobby's catalogue (tools/local-server).

def frame_icon(colour=GREY):
    s = 128
    p = Picture(s, s)
    p.paint(ring(circle(64, 64, 56), 10), rgb(colour))
    return p


def smiley(colour=ACCENT):
    s = 128
    p = Picture(s, s)
    p.paint(circle(64, 64, 60), rgb(colour))
    p.paint(circle(46, 50, 8), rgb(TEXT_DARK))
    p.paint(circle(82, 50, 8), rgb(TEXT_DARK))
    p.paint(arc(64, 64, 34, 8, math.pi * 0.2, math.pi * 0.6), rgb(TEXT_DARK))
    return p


def table_icon(felt=0x2E7D4F, rim=0x6B4A2E):
    s = 128
    p = Picture(s, s)
    p.paint(round_rect(6, 22, 122, 106, 30), rgb(rim))
    p.paint(round_rect(16, 32, 112, 96, 22), rgb(felt))
    return p


def tiles_icon(colour=PANEL, pip=TEXT_DARK):
    s = 128
    p = Picture(s, s)
    tile(p, 40, 8, 88, 120, 6, 1, colour, pip)
    return p


def bundle_icon():
    s = 128
    p = Picture(s, s)
    p.paint(round_rect(14, 44, 114, 118, 12), rgb(GEMS))
    p.paint(round_rect(8, 30, 120, 54, 8), rgb(0xB48AF0))
    p.paint(round_rect(56, 30, 72, 118, 2), rgb(ACCENT))
    p.paint(ring(circle(48, 22, 12), 6), rgb(ACCENT))
    p.paint(ring(circle(80, 22, 12), 6), rgb(ACCENT))
    return p


# Game atlas: the table's pieces. Tile skins are "tile-<id>-up" (the face without pips),
# "-down" (the back) and "-dot" (one pip); the seat's sprites are white, tinted by the template.

TILE_W, TILE_H = 120, 240
TILE_SKINS = {
    300: dict(face=0xF7F3E8, edge=0xC9BFA8, back=0x2E6B8A, mark=0x9CC3D6, pip=0x1E2A2E),
    301: dict(face=0xEDEFF2, edge=0xA9B0B8, back=0x7A6F66, mark=0xD7CFC4, pip=0x2A3440),
    302: dict(face=0x26313A, edge=0x0E1418, back=0x10181E, mark=0x3A7BD5, pip=0xF2E7C8),
}


def shade(hex_colour, k):
    r, g, b = (hex_colour >> 16) & 255, (hex_colour >> 8) & 255, hex_colour & 255
    f = (lambda c: min(255, int(c + (255 - c) * k))) if k > 0 else (lambda c: int(c * (1 + k)))
    return (f(r) << 16) | (f(g) << 8) | f(b)


def tile_side(skin, up):
    w, h = TILE_W, TILE_H
    p = Picture(w, h)
    body = round_rect(2, 2, w - 2, h - 2, 18)
    p.paint(body, rgb(skin["edge"]))
    if up:
        p.paint(round_rect(6, 5, w - 6, h - 8, 14), rgb(skin["face"]))
        p.paint(round_rect(10, 8, w - 10, 40, 10), rgb(WHITE, 0.25))
        p.paint(segment(18, h / 2, w - 18, h / 2, 2.5), rgb(skin["edge"]))
    else:
        p.paint(round_rect(6, 5, w - 6, h - 8, 14), rgb(skin["back"]))
        p.paint(ring(round_rect(16, 16, w - 16, h - 20, 8), 3), rgb(skin["mark"], 0.8))
        diamond = polygon([(w / 2, h / 2 - 34), (w / 2 + 22, h / 2), (w / 2, h / 2 + 34), (w / 2 - 22, h / 2)])
        p.paint(diamond, rgb(skin["mark"]))
    return p


def tile_dot(skin):
    s = 24
    p = Picture(s, s)
    p.paint(circle(12, 12, 11), rgb(skin["pip"]))
    p.paint(circle(9, 9, 3.5), rgb(WHITE, 0.25))
    return p


def seat_panel(off):
    s = 96
    p = Picture(s, s)
    p.paint(round_rect(0, 0, s, s, CORNER_RADIUS), rgb(WHITE, 0.55 if off else 0.92))
    p.paint(ring(round_rect(3, 3, s - 3, s - 3, CORNER_RADIUS - 3), 3), rgb(WHITE))
    return p


def avatar_frame(off):
    s = 128
    p = Picture(s, s)
    p.paint(circle(64, 64, 63), rgb(WHITE, 0.5 if off else 1))
    p.paint(ring(circle(64, 64, 56), 4), rgb(GREY, 0.8))
    return p


def pill(off):
    p = Picture(64, 64)
    p.paint(round_rect(0, 0, 64, 64, 16), rgb(WHITE, 0.5 if off else 1))
    return p


def timer_ring():
    s = 128
    p = Picture(s, s)
    p.paint(ring(circle(64, 64, 58), 10), rgb(WHITE))
    return p


def pot(stacks):
    s = 160
    p = Picture(s, s)
    spots = [(80, 120), (48, 124), (112, 124), (80, 96)][:stacks]
    for i, (cx, base) in enumerate(spots):
        for k in range(3 + i % 2):
            y = base - k * 12
            p.paint(round_rect(cx - 26, y - 8, cx + 26, y + 8, 8), rgb(0xC98A1E))
            p.paint(round_rect(cx - 24, y - 9, cx + 24, y + 5, 7), rgb(ACCENT))
    return p


def cup():
    s = 160
    p = Picture(s, s)
    gold, dark = rgb(ACCENT), rgb(0xC98A1E)
    p.paint(union(ring(circle(36, 56, 18), 8), ring(circle(124, 56, 18), 8)), dark)
    p.paint(intersect(circle(80, 30, 52), round_rect(28, 30, 132, 110, 4)), gold)
    p.paint(round_rect(70, 100, 90, 128, 4), dark)
    p.paint(round_rect(46, 124, 114, 148, 8), gold)
    p.paint(polygon([(80, 44), (86, 60), (102, 60), (89, 70), (94, 86), (80, 76), (66, 86), (71, 70), (58, 60), (74, 60)]), rgb(WHITE, 0.85))
    return p


def glow(rays):
    s = 160
    p = Picture(s, s)
    p.paint(circle(80, 80, 78), rgb(WHITE, 0.35), soft=60)
    for i in range(rays):
        a = i * 2 * math.pi / rays
        tip = (80 + 78 * math.cos(a), 80 + 78 * math.sin(a))
        l = (80 + 12 * math.cos(a + 1.4), 80 + 12 * math.sin(a + 1.4))
        r = (80 + 12 * math.cos(a - 1.4), 80 + 12 * math.sin(a - 1.4))
        p.paint(polygon([l, tip, r]), rgb(WHITE, 0.5), soft=3)
    return p


def badge_icon(name):
    s = 128
    p = Picture(s, s)
    white = rgb(WHITE)
    if name == "loser":
        p.paint(circle(64, 64, 60), rgb(ERROR))
        p.paint(union(segment(40, 40, 88, 88, 9), segment(88, 40, 40, 88, 9)), white)
    elif name == "goat":
        horn = rgb(0xE9E2D0)
        p.paint(union(arc(40, 46, 26, 10, math.pi * 0.9, math.pi * 0.7),
                      arc(88, 46, 26, 10, math.pi * 1.4, math.pi * 0.7)), rgb(0xB8A67E))
        p.paint(round_rect(38, 40, 90, 118, 24), horn)
        p.paint(polygon([(56, 110), (72, 110), (64, 126)]), rgb(0xB8A67E))
        p.paint(circle(52, 66, 6), rgb(TEXT_DARK))
        p.paint(circle(76, 66, 6), rgb(TEXT_DARK))
    elif name == "fish":
        body = rgb(INFO)
        p.paint(polygon([(90, 64), (124, 36), (118, 64), (124, 92)]), body)
        p.paint(round_rect(6, 34, 100, 94, 30), body)
        p.paint(circle(30, 56, 7), white)
        p.paint(circle(30, 56, 3.5), rgb(TEXT_DARK))
    elif name == "pass":
        p.paint(circle(64, 64, 60), rgb(WARNING))
        p.paint(union(segment(34, 64, 90, 64, 9), segment(70, 42, 92, 64, 9), segment(70, 86, 92, 64, 9)), white)
    elif name == "smile":
        p.paint(circle(64, 64, 60), white)
        p.paint(circle(46, 52, 8), rgb(TEXT_DARK))
        p.paint(circle(82, 52, 8), rgb(TEXT_DARK))
        p.paint(arc(64, 64, 32, 8, math.pi * 0.2, math.pi * 0.6), rgb(TEXT_DARK))
    elif name == "ready":
        p.paint(circle(64, 64, 60), rgb(SUCCESS))
        p.paint(union(segment(38, 66, 56, 84, 10), segment(56, 84, 92, 44, 10)), white)
    elif name == "offline":
        p.paint(circle(64, 64, 60), rgb(MUTED))
        p.paint(union(segment(40, 40, 88, 88, 8), segment(88, 40, 40, 88, 8)), white)
    elif name == "drop":
        p.paint(ring(circle(64, 64, 54), 8), white)
        p.paint(union(segment(64, 38, 64, 90, 8), segment(38, 64, 90, 64, 8)), white)
    elif name == "deck":
        tile(p, 24, 12, 72, 108, 3, 5)
        tile(p, 56, 20, 104, 116, 6, 2)
    return p


# Smileys: 24 faces, a colour and a mouth and eyes each.
SMILEY_COLOURS = [ACCENT, 0x7BC86C, 0xE86A63, 0x6FB3E8, 0xB48AF0, 0xF29D52]


def smiley_face(i):
    s = 128
    p = Picture(s, s)
    dark = rgb(TEXT_DARK)
    p.paint(circle(64, 64, 60), rgb(SMILEY_COLOURS[i % len(SMILEY_COLOURS)]))
    p.paint(circle(64, 64, 60), rgb(0x000000, 0.15), bounds=(0, 96, s, s))
    eyes = i // 6 % 4
    if eyes == 0:
        p.paint(union(circle(44, 50, 9), circle(84, 50, 9)), dark)
    elif eyes == 1:
        p.paint(union(arc(44, 54, 10, 6, math.pi, math.pi), arc(84, 54, 10, 6, math.pi, math.pi)), dark)
    elif eyes == 2:
        p.paint(union(segment(34, 50, 54, 50, 4), segment(74, 50, 94, 50, 4)), dark)
    else:
        p.paint(union(circle(44, 50, 12), circle(84, 50, 12)), rgb(WHITE))
        p.paint(union(circle(46, 52, 6), circle(86, 52, 6)), dark)
    mouth = i % 6
    if mouth == 0:
        p.paint(arc(64, 64, 32, 8, math.pi * 0.2, math.pi * 0.6), dark)
    elif mouth == 1:
        p.paint(intersect(circle(64, 72, 28), round_rect(30, 72, 98, 104, 2)), dark)
    elif mouth == 2:
        p.paint(arc(64, 112, 28, 8, math.pi * 1.25, math.pi * 0.5), dark)
    elif mouth == 3:
        p.paint(circle(64, 90, 11), dark)
    elif mouth == 4:
        p.paint(segment(42, 90, 86, 90, 5), dark)
    else:
        p.paint(union(arc(64, 64, 30, 7, math.pi * 0.25, math.pi * 0.5), circle(80, 96, 7)), dark)
    return p


# Table skins: the felt (stretched over the screen) and the wooden frame around the chain's
# rectangle (Theme::TABLE_AREA, drawn at twice this size).

TABLE_SKINS = {
    600: dict(felt=0x1F6B45, rim=0x6B4A2E, trim=0xC89A5A),
    501: dict(felt=0x23507A, rim=0x3A3F46, trim=0xB8C2C6),
    502: dict(felt=0x7A2E34, rim=0x4A3020, trim=0xE0B040),
}


def felt(colour, w=384, h=216):
    p = Picture(w, h)
    r0, g0, b0, _ = rgb(colour)
    for y in range(h):
        for x in range(w):
            n = ((x * 73856093) ^ (y * 19349663)) & 1023
            grain = (n / 1023 - 0.5) * 0.05
            d = math.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2))
            k = 1.05 - 0.35 * min(1.0, d * d) + grain
            p.px[y * w + x] = [min(1.0, r0 * k), min(1.0, g0 * k), min(1.0, b0 * k), 1.0]
    return p


def table_frame(skin, w=900, h=450):
    p = Picture(w, h)
    outer = round_rect(4, 4, w - 4, h - 4, 60)
    p.paint(ring(round_rect(24, 24, w - 24, h - 24, 48), 40), rgb(skin["rim"]))
    p.paint(ring(round_rect(10, 10, w - 10, h - 10, 58), 4), rgb(shade(skin["rim"], 0.25)))
    p.paint(ring(round_rect(44, 44, w - 44, h - 44, 32), 3), rgb(skin["trim"]))
    p.paint(ring(round_rect(50, 50, w - 50, h - 50, 28), 8), rgb(0x000000, 0.18), soft=6)
    p.paint(ring(outer, 2), rgb(0x000000, 0.35))
    return p


# --- packing and writing ---------------------------------------------------------------------

def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r, g, b, a = pixels[y * w + x]
            raw += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path + ".tmp", "wb") as f:
        f.write(png)
    os.replace(path + ".tmp", path)


def build_atlas(folder, name, sprites, width=1024, padding=2):
    """sprites: [(name, Picture, border or None)]; shelf-packs them, tallest first."""
    order = sorted(sprites, key=lambda s: (-s[1].h, s[0]))
    x = y = shelf = 0
    places = {}
    for sprite_name, pic, border in order:
        if x + pic.w + padding > width:
            x, y, shelf = 0, y + shelf + padding, 0
        places[sprite_name] = (x, y)
        x += pic.w + padding
        shelf = max(shelf, pic.h)
    height = y + shelf
    height = 1 << max(0, (height - 1).bit_length())
    pixels = [(0.0, 0.0, 0.0, 0.0)] * (width * height)
    entries = []
    for sprite_name, pic, border in sprites:
        px, py = places[sprite_name]
        for yy in range(pic.h):
            row = (py + yy) * width + px
            for xx in range(pic.w):
                pixels[row + xx] = tuple(pic.px[yy * pic.w + xx])
        entry = {"name": sprite_name, "x": px, "y": py, "width": pic.w, "height": pic.h,
                 "pivotX": 0.5, "pivotY": 0.5}
        if border:
            entry["border"] = border
        entries.append(entry)
    write_png(os.path.join(folder, name + ".png"), width, height, pixels)
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump({"sprites": entries}, f, indent=1)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    folder = os.path.join(root, "Atlases")
    os.makedirs(folder, exist_ok=True)

    r, rs = CORNER_RADIUS, CORNER_RADIUS_SMALL
    runtime = [
        ("white", plain(8), [2, 2, 2, 2]),
        ("panel", sliced_rect(96, r), [r + 8] * 4),
        ("panel-small", sliced_rect(48, rs), [rs + 4] * 4),
        ("button", sliced_rect(100, 50), [49, 49, 49, 49]),
        ("outline", outline(96, r, 4), [r + 8] * 4),
        ("shadow", soft_shadow(128, r + 8, 16), [48] * 4),
        ("circle", disc(128, WHITE), None),
        ("logo", logo(), None),
        ("loader-loading-icon", loader_icon(), None),
        ("default-avatar", avatar(96), None),
        ("default-avatar-big", avatar(256), None),
        ("no-product-icon", no_product(), None),
        ("speed-icon", speed_icon(False), None),
        ("speed-fast-icon", speed_icon(True), None),
        ("private-icon", padlock(True), None),
        ("private-no-icon", padlock(False), None),
        ("radio-on", radio(True), None),
        ("radio-off", radio(False), None),
        ("checkbox-on", checkbox(True), None),
        ("checkbox-off", checkbox(False), None),
        ("points-icon", coin(ACCENT, 0xC98A1E), None),
        ("points-gray-icon", coin(0xB8C2C6, 0x8A979C), None),
        ("gems-icon", gem(), None),
    ]
    runtime += [("notice-%s-icon" % k, notice_icon(k), None) for k in ("info", "success", "error", "warning")]
    runtime += [("level-%d" % n, level_badge(n), None) for n in range(9)]
    runtime += [("type-%d-icon" % t, game_type_icon(t), None) for t in range(3)]
    runtime += [("%s-icon" % n, simple_icon(n), None)
                for n in ("add", "ok", "select", "close", "back", "send", "ads", "buy", "gift")]
    # shown on the seat of the player who made a private table public
    runtime += [("smile-open", smiley(0x7BC86C), None)]
    build_atlas(folder, "Runtime", runtime)

    assets = [
        ("asset-400-icon", frame_icon(), None),
        ("asset-group-0-icon", coin(ACCENT, 0xC98A1E), None),
        ("asset-group-1-icon", frame_icon(ACCENT), None),
        ("asset-group-2-icon", smiley(), None),
        ("asset-group-30-icon", tiles_icon(), None),
        ("asset-group-40-icon", bundle_icon(), None),
        ("asset-group-50-icon", table_icon(), None),
        ("asset-0-icon", coin(ACCENT, 0xC98A1E), None),
        ("asset-10-icon", gem(), None),
        ("asset-401-icon", frame_icon(ACCENT), None),
        ("asset-402-icon", frame_icon(ERROR), None),
        ("asset-201-icon", smiley(), None),
        ("asset-202-icon", smiley(0x7BC86C), None),
        ("asset-301-icon", tiles_icon(), None),
        ("asset-302-icon", tiles_icon(TEXT_DARK, PANEL), None),
        ("asset-501-icon", table_icon(), None),
        ("asset-502-icon", table_icon(0x8A5A34, 0x4A3020), None),
        ("asset-4001-icon", bundle_icon(), None),
    ]
    build_atlas(folder, "Assets", assets, width=512)

    game = []
    for skin_id, skin in TILE_SKINS.items():
        game += [("tile-%d-up" % skin_id, tile_side(skin, True), None),
                 ("tile-%d-down" % skin_id, tile_side(skin, False), None),
                 ("tile-%d-dot" % skin_id, tile_dot(skin), None)]
    game += [("slot-panel", seat_panel(False), [r + 8] * 4),
             ("slot-panel-off", seat_panel(True), [r + 8] * 4),
             ("slot-avatar-frame", avatar_frame(False), None),
             ("slot-avatar-frame-off", avatar_frame(True), None),
             ("slot-name-input", pill(False), [20] * 4),
             ("slot-name-input-off", pill(True), [20] * 4),
             ("timer-ring", timer_ring(), None),
             ("cup", cup(), None),
             ("glow", glow(12), None),
             ("glow-reverse", glow(8), None)]
    game += [("bank-%d-icon" % n, pot(n), None) for n in range(1, 5)]
    game += [("%s-icon" % n, badge_icon(n), None)
             for n in ("loser", "goat", "fish", "pass", "smile", "ready", "offline", "drop", "deck")]
    build_atlas(folder, "Game", game)

    smileys = [("smile-%d" % i, smiley_face(i), None) for i in range(24)]
    build_atlas(folder, "Smileys-500", smileys)
    # One picture per smiley too: a seat shows a smiley it was sent from its pack's folder.
    pack = os.path.join(root, "Smileys", "500")
    os.makedirs(pack, exist_ok=True)
    for name, pic, _ in smileys:
        write_png(os.path.join(pack, name + ".png"), pic.w, pic.h, pic.px)

    tables = os.path.join(root, "Tables")
    os.makedirs(tables, exist_ok=True)
    for skin_id, skin in TABLE_SKINS.items():
        frame = table_frame(skin)
        write_png(os.path.join(tables, "table-%d-frame.png" % skin_id), frame.w, frame.h, frame.px)
        material = felt(skin["felt"])
        write_png(os.path.join(tables, "table-%d-material.png" % skin_id), material.w, material.h,
                  material.px)


if __name__ == "__main__":
    main()
