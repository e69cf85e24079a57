"""The exercise figure: a rounded stick person in the three plank poses.

Poses are built in body units (standing height 1, floor at y = 0, y up) as a
list of strokes, then fitted into a box in canvas units. Near limbs are ink,
far limbs grey, and the limb that makes the exercise is coral.
"""
import math

from art_style import CORAL, GREY, INK, MIST, circle, num, path, polygon, polyline, rect

LIMB = 0.07     # limb thickness
TORSO = 0.105   # torso thickness
HEAD = 0.068    # head radius
SHIN, THIGH, TRUNK = 0.25, 0.24, 0.30
UPPER_ARM, FOREARM = 0.185, 0.15
HAND = 0.07     # a reaching arm's hand, beyond the wrist


def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k)


def unit(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy)
    return (dx / n, dy / n)


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def rotate(v, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c)


class Pose:
    """Strokes (role, points, width), heads (centre) and motion arrows, in body units."""

    def __init__(self):
        self.strokes = []
        self.head = None
        self.arrows = []

    def line(self, role, points, width=LIMB):
        self.strokes.append((role, points, width))

    def bbox(self):
        xs, ys = [], []
        for _, points, w in self.strokes:  # at weight 1
            for x, y in points:
                xs += [x - w / 2, x + w / 2]
                ys += [y - w / 2, y + w / 2]
        hx, hy = self.head
        xs += [hx - HEAD, hx + HEAD]
        ys += [hy - HEAD, hy + HEAD]
        for start, ctrl, end in self.arrows:
            for x, y in (start, ctrl, end):
                xs += [x - 0.03, x + 0.03]
                ys += [y - 0.03, y + 0.03]
        return min(xs), min(ys), max(xs), max(ys)


def forearm_plank(raise_arm=False, raise_leg=False):
    """Facing right: forearms on the floor, elbows under the shoulders, body straight."""
    p = Pose()
    r = LIMB / 2
    elbow = (0.0, r)
    shoulder = (0.0, r + UPPER_ARM)
    hand = (FOREARM, r)
    ankle_y = 0.065
    length = SHIN + THIGH + TRUNK
    ankle = (-math.sqrt(length ** 2 - (shoulder[1] - ankle_y) ** 2), ankle_y)
    knee = lerp(ankle, shoulder, SHIN / length)
    hip = lerp(ankle, shoulder, (SHIN + THIGH) / length)
    toe = add(ankle, (0.035, -0.045))
    u = unit(ankle, shoulder)
    back = (-0.03, 0.0)  # far limbs sit a little behind the near ones

    # back to front: far limbs, torso, near limbs; the head is drawn last
    p.line("far", [add(hip, back), add(knee, back), add(ankle, back), add(toe, back)])
    if raise_arm:
        # the far arm reaches forward past the head; the near forearm carries the body
        d = rotate((1.0, 0.0), 12)
        p.line("move", [shoulder, add(shoulder, d, UPPER_ARM), add(shoulder, d, UPPER_ARM + FOREARM + HAND)])
    else:
        p.line("far", [add(shoulder, back), add(elbow, back), add(hand, back)])
    p.line("near", [hip, shoulder], TORSO)
    if raise_leg:
        d = rotate((-u[0], -u[1]), -22)
        lknee = add(hip, d, THIGH)
        lankle = add(hip, d, THIGH + SHIN)
        ltoe = add(lankle, rotate(d, -8), 0.06)
        p.line("move", [hip, lknee, lankle, ltoe])
    else:
        p.line("near", [hip, knee, ankle, toe])
    p.line("near", [shoulder, elbow, hand])
    p.head = add(add(shoulder, u, 0.125), (0.0, 0.012))
    p.shoulder, p.hand, p.ankle, p.hip = shoulder, hand, ankle, hip
    return p


def side_plank(hips_down=False):
    """Front view: on the left forearm, feet stacked to the right, top hand on the hip."""
    p = Pose()
    r = LIMB / 2
    elbow = (0.0, r)
    shoulder = (0.0, r + UPPER_ARM * 1.12)  # a little taller, so the diagonal reads at small sizes
    forearm_tip = (-0.075, r)
    length = SHIN + THIGH + TRUNK
    if hips_down:
        hip = (math.sqrt(TRUNK ** 2 - (shoulder[1] - 0.06) ** 2), 0.06)
        ankle = (hip[0] + SHIN + THIGH, 0.045)
    else:
        ankle = (math.sqrt(length ** 2 - (shoulder[1] - 0.05) ** 2), 0.05)
        hip = lerp(ankle, shoulder, (SHIN + THIGH) / length)
    u = unit(hip, shoulder)
    n = (-u[1], u[0])  # the normal on the upper side of the body
    if n[1] < 0:
        n = (-n[0], -n[1])
    top_ankle = add(ankle, (0.0, 0.045))

    p.line("far", [hip, lerp(hip, ankle, 0.5), ankle, add(ankle, (0.055, -0.01))])
    p.line("near", [hip, lerp(hip, top_ankle, 0.5), top_ankle, add(top_ankle, (0.055, 0.0))])
    p.line("near", [hip, shoulder], TORSO)
    p.line("near", [shoulder, elbow, forearm_tip])
    top_elbow = add(lerp(shoulder, hip, 0.42), n, 0.15)
    p.line("move", [shoulder, top_elbow, add(hip, n, 0.04)])
    p.head = add(shoulder, u, 0.13)
    if hips_down:
        p.arrows.append((add(hip, (0.05, 0.1)), add(hip, (0.08, 0.17)), add(hip, (0.06, 0.26))))
    p.shoulder, p.hip, p.ankle = shoulder, hip, ankle
    return p


POSES = {
    1: lambda: forearm_plank(raise_arm=True),
    2: lambda: forearm_plank(raise_leg=True),
    3: lambda: side_plank(),
}


def start_pose(n):
    """Where the exercise starts, with an arrow for the movement that follows."""
    if n == 1:
        p = forearm_plank()
        tip = p.hand
        p.arrows.append((add(tip, (0.03, 0.07)), add(tip, (0.14, 0.1)), add(tip, (0.19, 0.2))))
        return p
    if n == 2:
        p = forearm_plank()
        a = p.ankle
        p.arrows.append((add(a, (-0.03, 0.09)), add(a, (-0.1, 0.16)), add(a, (-0.07, 0.27))))
        return p
    return side_plank(hips_down=True)


def common_scale(poses, width, height):
    scales = []
    for pose in poses:
        x0, y0, x1, y1 = pose.bbox()
        scales.append(min(width / (x1 - x0), height / (y1 - min(y0, 0.0))))
    return min(scales)


def draw(pose, scale, cx, floor_y, colours=None, floor=True, floor_colour=MIST, show_arrows=True, weight=1.0):
    """SVG elements of the pose, centred on cx with the floor at floor_y (canvas units).

    weight thickens limbs and head, for small pictures where thin strokes vanish."""
    colours = colours or {"near": INK, "far": GREY, "move": CORAL, "arrow": CORAL}
    x0, _, x1, _ = pose.bbox()
    mid = (x0 + x1) / 2

    def at(pt):
        return (cx + (pt[0] - mid) * scale, floor_y - pt[1] * scale)

    out = []
    if floor:
        thick = max(3.0, 0.022 * scale)
        out.append(rect(cx - (x1 - x0) / 2 * scale - thick, floor_y, (x1 - x0) * scale + 2 * thick,
                        thick, floor_colour, rx=thick / 2))
    for role, points, w in pose.strokes:
        out.append(polyline([at(q) for q in points], colours[role], w * scale * weight))
    hx, hy = at(pose.head)
    out.append(circle(hx, hy, HEAD * scale * (1 + (weight - 1) * 0.5), colours["near"]))
    if show_arrows:
        for start, ctrl, end in pose.arrows:
            out += arrow(at(start), at(ctrl), at(end), colours["arrow"], scale)
    return out


def arrow(start, ctrl, end, colour, scale):
    width = max(2.0, 0.018 * scale)
    dash = max(4.0, 0.035 * scale)
    d = (f"M {num(start[0])} {num(start[1])} Q {num(ctrl[0])} {num(ctrl[1])} "
         f"{num(end[0])} {num(end[1])}")
    ux, uy = end[0] - ctrl[0], end[1] - ctrl[1]
    length = math.hypot(ux, uy)
    ux, uy = ux / length, uy / length
    head = max(6.0, 0.05 * scale)
    tip = (end[0] + ux * head, end[1] + uy * head)
    left = (end[0] - uy * head * 0.6, end[1] + ux * head * 0.6)
    right = (end[0] + uy * head * 0.6, end[1] - ux * head * 0.6)
    return [path(d, stroke=colour, width=width, extra=f' stroke-dasharray="{num(dash)} {num(dash * 0.8)}"'),
            polygon([tip, left, right], colour)]
