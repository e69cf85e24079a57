"""Small white pictograms for the left end of a button.

Each is drawn in a 24-unit box centred on (0, 0) and placed with at(cx, cy, size).
`bg` is the button's colour, used where a glyph needs a hole.
"""
import math

from art_style import circle, num, path, polygon, polyline, rect


class Place:
    """Maps a design box of `units` units, centred on (0, 0), onto `size` canvas units at (cx, cy)."""

    def __init__(self, cx, cy, size, units=24.0):
        self.cx, self.cy, self.k = cx, cy, size / units

    def p(self, x, y):
        return (self.cx + x * self.k, self.cy + y * self.k)

    def ps(self, points):
        return [self.p(x, y) for x, y in points]

    def w(self, v):
        return v * self.k

    def d(self, cmds):
        """Path data from (letter, numbers...) tuples in glyph units; arcs scale radii only."""
        out = []
        for c in cmds:
            letter, vals = c[0], c[1:]
            if letter == "A":
                rx, ry, rot, large, sweep, x, y = vals
                px, py = self.p(x, y)
                out.append(f"A {num(rx * self.k)} {num(ry * self.k)} {rot} {large} {sweep} {num(px)} {num(py)}")
            elif letter == "Z":
                out.append("Z")
            else:
                coords = []
                for i in range(0, len(vals), 2):
                    px, py = self.p(vals[i], vals[i + 1])
                    coords += [num(px), num(py)]
                out.append(letter + " " + " ".join(coords))
        return " ".join(out)


def dumbbell(g, c, bg):
    return [rect(*g.p(-9, -1.5), g.w(18), g.w(3), c, rx=g.w(1.5)),
            rect(*g.p(-10, -7), g.w(5), g.w(14), c, rx=g.w(2)),
            rect(*g.p(5, -7), g.w(5), g.w(14), c, rx=g.w(2)),
            rect(*g.p(-12.5, -4.5), g.w(3), g.w(9), c, rx=g.w(1.5)),
            rect(*g.p(9.5, -4.5), g.w(3), g.w(9), c, rx=g.w(1.5))]


def gift(g, c, bg):
    return [rect(*g.p(-9, -2), g.w(18), g.w(12), c, rx=g.w(2)),
            rect(*g.p(-10.5, -6.5), g.w(21), g.w(5), c, rx=g.w(2)),
            rect(*g.p(-1.5, -6.5), g.w(3), g.w(16.5), bg, rx=0),
            polyline(g.ps([(0, -6.5), (-5, -11), (-7, -8), (0, -6.5), (5, -11), (7, -8), (0, -6.5)]),
                     c, g.w(2.2))]


def star(g, c, bg, r_out=11.5, r_in=5.0):
    points = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 36)
        points.append((math.cos(a) * r, math.sin(a) * r + 0.8))
    return [polygon(g.ps(points), c, extra=' stroke-linejoin="round"')]


def chart(g, c, bg):
    return [rect(*g.p(-10, 1), g.w(5), g.w(9), c, rx=g.w(1.5)),
            rect(*g.p(-2.5, -5), g.w(5), g.w(15), c, rx=g.w(1.5)),
            rect(*g.p(5, -10), g.w(5), g.w(20), c, rx=g.w(1.5))]


def gear(g, c, bg):
    points = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90 + 360 / (teeth * 8))
        r = 11 if (i % 4) in (0, 1) else 8.2
        points.append((math.cos(a) * r, math.sin(a) * r))
    return [polygon(g.ps(points), c), circle(*g.p(0, 0), g.w(3.6), bg)]


def grid(g, c, bg):
    out = []
    for x in (-10, 1.5):
        for y in (-10, 1.5):
            out.append(rect(*g.p(x, y), g.w(8.5), g.w(8.5), c, rx=g.w(2.5)))
    return out


def play(g, c, bg):
    return [polygon(g.ps([(-6, -10), (10, 0), (-6, 10)]), c,
                    extra=f' stroke="{c}" stroke-width="{num(g.w(3))}" stroke-linejoin="round"')]


def home(g, c, bg):
    return [polygon(g.ps([(0, -11), (11, -1), (-11, -1)]), c,
                    extra=f' stroke="{c}" stroke-width="{num(g.w(2))}" stroke-linejoin="round"'),
            rect(*g.p(-7.5, -2), g.w(15), g.w(12), c, rx=g.w(1.5)),
            rect(*g.p(-2.5, 3), g.w(5), g.w(7), bg, rx=g.w(1))]


def check(g, c, bg):
    return [polyline(g.ps([(-9, 0.5), (-3, 6.5), (9.5, -6.5)]), c, g.w(4))]


def question(g, c, bg):
    d = g.d([("M", -5.5, -4.5), ("A", 5.5, 5.5, 0, 1, 1, 2.6, 0.5), ("Q", 0, 2, 0, 5)])
    return [path(d, stroke=c, width=g.w(3.6)), circle(*g.p(0, 10.2), g.w(2.2), c)]


def arrow_right(g, c, bg):
    return [polyline(g.ps([(-10, 0), (9, 0)]), c, g.w(3.6)),
            polyline(g.ps([(2, -7.5), (9.5, 0), (2, 7.5)]), c, g.w(3.6))]


def chevrons_down(g, c, bg):
    return [polyline(g.ps([(-8, -9), (0, -2), (8, -9)]), c, g.w(3.6)),
            polyline(g.ps([(-8, 1), (0, 8), (8, 1)]), c, g.w(3.6))]


def chevrons_up(g, c, bg):
    return [polyline(g.ps([(-8, 9), (0, 2), (8, 9)]), c, g.w(3.6)),
            polyline(g.ps([(-8, -1), (0, -8), (8, -1)]), c, g.w(3.6))]


def target(g, c, bg):
    return [circle(*g.p(0, 0), g.w(11), c), circle(*g.p(0, 0), g.w(7.5), bg),
            circle(*g.p(0, 0), g.w(4.2), c)]


def share(g, c, bg):
    a, b, d = (7, -8), (-7, 0), (7, 8)
    return [polyline(g.ps([a, b, d]), c, g.w(2.8)),
            circle(*g.p(*a), g.w(4), c), circle(*g.p(*b), g.w(4), c), circle(*g.p(*d), g.w(4), c)]


def reset(g, c, bg):
    # three quarters of a circle, open at the upper left, with the arrowhead on its end
    r = 8.5
    start = (math.cos(math.radians(-150)) * r, math.sin(math.radians(-150)) * r)
    end = (math.cos(math.radians(-60)) * r, math.sin(math.radians(-60)) * r)
    d = g.d([("M", *end), ("A", r, r, 0, 1, 1, *start)])
    tip = (start[0] - 1.0, start[1] - 6.5)
    return [path(d, stroke=c, width=g.w(3.4)),
            polygon(g.ps([tip, (start[0] - 5.5, start[1] + 1.5), (start[0] + 4.5, start[1] + 1.0)]), c,
                    extra=f' stroke="{c}" stroke-width="{num(g.w(1.2))}" stroke-linejoin="round"')]


GLYPHS = {
    "dumbbell": dumbbell, "gift": gift, "star": star, "chart": chart, "gear": gear, "grid": grid,
    "play": play, "home": home, "check": check, "question": question, "arrow": arrow_right,
    "down": chevrons_down, "up": chevrons_up, "target": target, "share": share, "reset": reset,
}


def glyph(name, cx, cy, size, colour, bg):
    return GLYPHS[name](Place(cx, cy, size), colour, bg)
