"""The nine prize pictures of the lucky draw and its shuffling frames.

Each prize is drawn in a 100-unit box centred on (0, 0); `g` is a glyphs.Place.
"""
import math

from art_style import (AMBER, AMBER_DEEP, CORAL, INDIGO, INDIGO_SOFT, INK, MIST, SLATE, TEAL, TEAL_LIP,
                       VIOLET, WHITE, circle, path, polygon, polyline, rect)


def game_pad(g):
    body = g.d([("M", -22, -14), ("L", 22, -14), ("Q", 36, -14, 39, 4), ("L", 42, 18),
                ("Q", 44, 30, 33, 30), ("Q", 26, 30, 20, 18), ("L", -20, 18), ("Q", -26, 30, -33, 30),
                ("Q", -44, 30, -42, 18), ("L", -39, 4), ("Q", -36, -14, -22, -14), ("Z",)])
    out = [path(body, fill=INDIGO)]
    out += [rect(*g.p(-30, -2), g.w(16), g.w(5), WHITE, rx=g.w(1.5)),
            rect(*g.p(-24.5, -7.5), g.w(5), g.w(16), WHITE, rx=g.w(1.5))]
    for (x, y), c in (((24, -6), AMBER), ((31, 1), CORAL), ((17, 1), TEAL), ((24, 8), WHITE)):
        out.append(circle(*g.p(x, y), g.w(3.8), c))
    out += [rect(*g.p(-7, -5), g.w(5), g.w(3), INDIGO_SOFT, rx=g.w(1.5)),
            rect(*g.p(2, -5), g.w(5), g.w(3), INDIGO_SOFT, rx=g.w(1.5))]
    return out


def voucher(g, hole=WHITE):
    out = [rect(*g.p(-40, -22), g.w(80), g.w(44), CORAL, rx=g.w(6))]
    out += [circle(*g.p(-40, 0), g.w(7), hole), circle(*g.p(40, 0), g.w(7), hole)]
    for y in range(-17, 20, 7):
        out.append(rect(*g.p(14, y), g.w(2.4), g.w(4), WHITE, rx=g.w(1.2)))
    # a percent sign from shapes
    out += [circle(*g.p(-18, -9), g.w(5), WHITE), circle(*g.p(-18, -9), g.w(2.2), CORAL),
            circle(*g.p(-2, 9), g.w(5), WHITE), circle(*g.p(-2, 9), g.w(2.2), CORAL),
            polyline(g.ps([(-3, -13), (-17, 13)]), WHITE, g.w(3.6))]
    out.append(polygon(g.ps(star_points(28, 0, 7, 3)), AMBER))
    return out


def star_points(cx, cy, r_out, r_in, n=5):
    points = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 180 / n)
        points.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return points


def gift(g):
    return [rect(*g.p(-30, -6), g.w(60), g.w(38), TEAL, rx=g.w(4)),
            rect(*g.p(-35, -18), g.w(70), g.w(14), TEAL, rx=g.w(4)),
            rect(*g.p(-35, -6), g.w(70), g.w(3), TEAL_LIP, rx=0),
            rect(*g.p(-5, -18), g.w(10), g.w(50), AMBER, rx=0),
            path(g.d([("M", 0, -18), ("Q", -8, -38, -22, -32), ("Q", -28, -22, 0, -18), ("Z",)]), fill=AMBER),
            path(g.d([("M", 0, -18), ("Q", 8, -38, 22, -32), ("Q", 28, -22, 0, -18), ("Z",)]), fill=AMBER),
            circle(*g.p(0, -18), g.w(5), AMBER_DEEP)]


def trophy(g):
    cup = g.d([("M", -22, -32), ("L", 22, -32), ("L", 21, -10), ("Q", 18, 10, 0, 12),
               ("Q", -18, 10, -21, -10), ("Z",)])
    return [path(g.d([("M", -21, -24), ("Q", -36, -24, -34, -12), ("Q", -32, -2, -18, 0)]),
                 stroke=AMBER, width=g.w(5)),
            path(g.d([("M", 21, -24), ("Q", 36, -24, 34, -12), ("Q", 32, -2, 18, 0)]),
                 stroke=AMBER, width=g.w(5)),
            path(cup, fill=AMBER),
            rect(*g.p(-5, 10), g.w(10), g.w(14), AMBER_DEEP, rx=g.w(2)),
            rect(*g.p(-17, 22), g.w(34), g.w(12), SLATE, rx=g.w(4)),
            rect(*g.p(-8, 26), g.w(16), g.w(3.5), MIST, rx=g.w(1.5)),
            polygon(g.ps(star_points(0, -13, 9, 4)), WHITE)]


def headphones(g):
    band = g.d([("M", -28, 8), ("L", -28, -4), ("A", 28, 28, 0, 0, 1, 28, -4), ("L", 28, 8)])
    return [path(band, stroke=SLATE, width=g.w(7)),
            rect(*g.p(-38, -2), g.w(18), g.w(32), INDIGO, rx=g.w(7)),
            rect(*g.p(20, -2), g.w(18), g.w(32), INDIGO, rx=g.w(7)),
            rect(*g.p(-24, 2), g.w(6), g.w(24), CORAL, rx=g.w(3)),
            rect(*g.p(18, 2), g.w(6), g.w(24), CORAL, rx=g.w(3))]


def smartwatch(g):
    return [rect(*g.p(-12, -40), g.w(24), g.w(80), SLATE, rx=g.w(8)),
            rect(*g.p(-22, -24), g.w(44), g.w(48), INK, rx=g.w(12)),
            rect(*g.p(-17, -19), g.w(34), g.w(38), TEAL, rx=g.w(8)),
            rect(*g.p(22, -8), g.w(5), g.w(10), INK, rx=g.w(2)),
            polyline(g.ps([(-12, 2), (-6, 2), (-3, -7), (2, 10), (6, -2), (12, -2)]), WHITE, g.w(3))]


def medal(g):
    return [polygon(g.ps([(-20, -38), (-6, -38), (8, -6), (-6, -6)]), INDIGO),
            polygon(g.ps([(20, -38), (6, -38), (-8, -6), (6, -6)]), CORAL),
            circle(*g.p(0, 12), g.w(23), AMBER),
            circle(*g.p(0, 12), g.w(17), AMBER_DEEP),
            polygon(g.ps(star_points(0, 13, 12, 5)), WHITE)]


def bottle(g):
    return [rect(*g.p(-9, -42), g.w(18), g.w(11), SLATE, rx=g.w(3)),
            rect(*g.p(-6, -33), g.w(12), g.w(6), MIST, rx=g.w(2)),
            rect(*g.p(-18, -28), g.w(36), g.w(70), TEAL, rx=g.w(10)),
            path(g.d([("M", -18, -4), ("Q", -9, -9, 0, -4), ("Q", 9, 1, 18, -4), ("L", 18, 32),
                      ("Q", 18, 42, 8, 42), ("L", -8, 42), ("Q", -18, 42, -18, 32), ("Z",)]), fill=TEAL_LIP),
            rect(*g.p(-11, -20), g.w(5), g.w(16), WHITE, rx=g.w(2.5), extra=' fill-opacity="0.55"')]


def dumbbell(g):
    return [rect(*g.p(-30, -4), g.w(60), g.w(8), SLATE, rx=g.w(4)),
            rect(*g.p(-36, -22), g.w(12), g.w(44), INDIGO, rx=g.w(5)),
            rect(*g.p(24, -22), g.w(12), g.w(44), INDIGO, rx=g.w(5)),
            rect(*g.p(-46, -14), g.w(10), g.w(28), VIOLET, rx=g.w(4)),
            rect(*g.p(36, -14), g.w(10), g.w(28), VIOLET, rx=g.w(4))]


# the nine prizes in draw order (frames 0, 2, ..., 16)
PRIZES = [game_pad, voucher, gift, trophy, headphones, smartwatch, medal, bottle, dumbbell]


def question_mark(g, angle, colour):
    """A question mark from shapes, tilted by angle degrees."""
    def rot(x, y):
        a = math.radians(angle)
        return (x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a))
    p0, p1, c1, p2 = rot(-13, -12), rot(11, -4), rot(0, 4), rot(0, 12)
    d = g.d([("M", *p0), ("Q", *rot(-12, -30), *rot(4, -28)), ("Q", *rot(18, -24), *p1),
             ("Q", *c1, *p2)])
    return [path(d, stroke=colour, width=g.w(9)), circle(*g.p(*rot(0, 27)), g.w(5.5), colour)]


def sparkle(g, x, y, r, colour):
    return polygon(g.ps(star_points(x, y, r, r * 0.32, n=4)), colour)
