#!/usr/bin/env python3
"""Draws every image of the app into assets/images/ and writes assets/assets.ini.

Run from anywhere: python3 assets/tools/make_art.py
Sizes are canvas units (the canvas is 640 x 1000); each SVG's own size is the
size the app draws it at, and every button's art lies inside its tap band, so
that a tap on what a button shows acts on that button.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art_style import (AMBER, CLOUD, CORAL, CORAL_LIP, INDIGO, INDIGO_LIP, INDIGO_SOFT, LIP, LILAC,
                       MIST, MUTED, MUTED_LIP, RADIUS, SLATE, SLATE_LIP, TEAL, TEAL_LIP, VIOLET,
                       VIOLET_LIP, WHITE, circle, num, polyline, rect, svg)
import figures
import glyphs
import prizes

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ASSETS, "images")

# The main menu's images stand 70 apart, but its bands are not centred on
# them: Training's band ends 25 below its image's centre, so 48 is as tall as
# a menu button can be with a unit to spare.
MENU_BUTTON = (560, 48)
BAND_BUTTON = (560, 90)    # a full-width band 100 tall
# The settings' bands are exactly 160 x 60 and 60 x 60: the art keeps 2 clear on every side.
DIFFICULTY = (156, 56)
LEVEL = (56, 56)

COLOURS = {
    "indigo": (INDIGO, INDIGO_LIP), "violet": (VIOLET, VIOLET_LIP), "teal": (TEAL, TEAL_LIP),
    "coral": (CORAL, CORAL_LIP), "slate": (SLATE, SLATE_LIP), "muted": (MUTED, MUTED_LIP),
}

# name, size, colour, glyph, label
BUTTONS = [
    ("spr_training", MENU_BUTTON, "indigo", "dumbbell", "Training"),
    ("spr_luckydraw", MENU_BUTTON, "violet", "gift", "Lucky Draw"),
    ("spr_fullversion", MENU_BUTTON, "coral", "star", "Full Version"),
    ("spr_record", MENU_BUTTON, "teal", "chart", "Record"),
    ("spr_setting", MENU_BUTTON, "slate", "gear", "Settings"),
    ("spr_moreapps", MENU_BUTTON, "slate", "grid", "More Apps"),
    ("spr_start_today", BAND_BUTTON, "indigo", "play", "Start Today"),
    ("spr_main_menu", BAND_BUTTON, "slate", "home", "Main Menu"),
    ("spr_done", BAND_BUTTON, "indigo", "check", "Done"),
    ("spr_tutorial", BAND_BUTTON, "slate", "question", "How To"),
    ("spr_continue", BAND_BUTTON, "indigo", "arrow", "Continue"),
    ("spr_too_hard", BAND_BUTTON, "coral", "down", "Too Hard"),
    ("spr_just_right", BAND_BUTTON, "teal", "target", "Just Right"),
    ("spr_too_easy", BAND_BUTTON, "indigo", "up", "Too Easy"),
    ("spr_fb", BAND_BUTTON, "indigo", "share", "Share"),
    ("spr_reset_everthing", BAND_BUTTON, "coral", "reset", "Reset Everything"),
]

SELECTABLE = [("spr_easy", DIFFICULTY, "teal", "Easy"), ("spr_normal", DIFFICULTY, "indigo", "Normal"),
              ("spr_hard", DIFFICULTY, "coral", "Hard")] + \
             [(f"spr_{n}", LEVEL, "indigo", str(n)) for n in range(1, 9)]


class Manifest:
    def __init__(self):
        self.sections = []

    def add(self, name, files, size, label=None, fps=None, note=None):
        self.sections.append((name, files, size, label, fps, note))

    def text(self):
        out = ["; The app's images, fonts and sounds. Written by tools/make_art.py; edit the tool, not this file.",
               "; One section per image, named as the app draws it. frames: one SVG per frame, separated by",
               "; blanks, frame 0 first (paths relative to this file). width, height: the size on the canvas",
               "; (640 x 1000), to which the SVG is rendered. label: words drawn centred on every frame in",
               "; label_font (default 2) and label_colour (default 255,255,255). fps: pace when animated.",
               ""]
        for name, files, (w, h), label, fps, note in self.sections:
            if note:
                out.append(f"; {note}")
            out.append(f"[{name}]")
            out.append("frames = " + " ".join(files))
            out.append(f"width = {w}")
            out.append(f"height = {h}")
            if label is not None:
                out.append(f"label = {label}")
                out.append("label_font = 2")
                out.append("label_colour = 255,255,255")
            if fps is not None:
                out.append(f"fps = {fps}")
            out.append("")
        out += ["; Fonts 0 to 4 by role: file and pixel size. Lato, SIL Open Font License 1.1 (fonts/OFL.txt).",
                "[fonts]",
                "; the big number: the set screen's count, the rest screen's seconds",
                "0 = fonts/Lato-Bold.ttf 140",
                "; screen titles",
                "1 = fonts/Lato-Bold.ttf 54",
                "; headings, labels, captions and button labels",
                "2 = fonts/Lato-Bold.ttf 34",
                "; body text",
                "3 = fonts/Lato-Regular.ttf 24",
                "; the exercise guides' long lines (60 characters fit in 600 units)",
                "4 = fonts/Lato-Regular.ttf 21",
                "",
                "[sounds]",
                "snd_click = snd_click.wav",
                ""]
        return "\n".join(out)


def write(name, width, height, body):
    with open(os.path.join(IMAGES, name), "w", encoding="utf-8") as f:
        f.write(svg(width, height, body))
    return "images/" + name


def face(w, h, colour, lip):
    """A flat rounded button with a darker lip along its foot."""
    return [rect(0, 0, w, h, lip), rect(0, 0, w, h - LIP, colour)]


def button(name, size, colour, glyph_name):
    w, h = size
    fill, lip = COLOURS[colour]
    body = face(w, h, fill, lip)
    fh = h - LIP
    cx, cy = fh / 2 + 6, fh / 2
    body.append(circle(cx, cy, fh * 0.34, WHITE, extra=' fill-opacity="0.2"'))
    body += glyphs.glyph(glyph_name, cx, cy, fh * 0.42, WHITE, fill)
    return write(name + ".svg", w, h, body)


def selectable(name, size, colour):
    """Frame 0: selected, in colour with a white ring; frame 1: not selected, muted and flat."""
    w, h = size
    fill, lip = COLOURS[colour]
    inset = 3.5
    on = face(w, h, fill, lip) + [
        rect(inset, inset, w - 2 * inset, h - LIP - 2 * inset, "none", rx=RADIUS - inset,
             extra=' stroke="#FFFFFF" stroke-width="2.2" stroke-opacity="0.9"')]
    off = face(w, h, MUTED, MUTED_LIP)
    return [write(f"{name}_0.svg", w, h, on), write(f"{name}_1.svg", w, h, off)]


def progress_bar(stage, fraction):
    w, h, pad = 420, 52, 6
    body = [rect(0, 0, w, h, SLATE_LIP)]
    inner = w - 2 * pad
    for k in (1, 2):
        x = pad + inner * k / 3
        body.append(rect(x - 1.5, h / 2 - 10, 3, 20, MIST, rx=1.5, extra=' fill-opacity="0.35"'))
    if fraction > 0:
        body.append(rect(pad, pad, inner * fraction, h - 2 * pad, TEAL, rx=RADIUS - pad))
    return write(f"spr_progress_bar_{stage}.svg", w, h, body)


def exercise_pictures(manifest):
    poses = {n: figures.POSES[n]() for n in (1, 2, 3)}
    names = {1: "Plank Arm Raise", 2: "Plank Leg Raise", 3: "Side Plank"}

    # small: beside the overview's counts, on a light tile. "100x", the widest
    # count, ends 26 left of the first picture's centre, so the tile leaves the
    # box's left 12 clear.
    w, h, clear = 60, 48, 12
    tile = w - clear
    s = figures.common_scale(poses.values(), tile - 6, h - 18)
    for n, pose in poses.items():
        body = [rect(clear, 0, tile, h, CLOUD)] + figures.draw(pose, s, clear + tile / 2, h - 12, weight=1.35)
        manifest.add(f"spr_{n}_100", [write(f"spr_{n}_100.svg", w, h, body)], (w, h),
                     note=f"{names[n]}, small, beside its count on the workout overview")

    # big: the set screen's picture; the top of the box stays clear for the count above it
    w, h = 480, 240
    s = figures.common_scale(poses.values(), w - 30, 150)
    for n, pose in poses.items():
        body = figures.draw(pose, s, w / 2, h - 10)
        manifest.add(f"spr_{n}_200", [write(f"spr_{n}_200.svg", w, h, body)], (w, h),
                     note=f"{names[n]}, big, on the set screen; drawn in the lower part of its box")

    # starting positions on the guides, with the movement to come as a dashed arrow
    w, h = 520, 200
    starts = {n: figures.start_pose(n) for n in (1, 2, 3)}
    s = figures.common_scale(starts.values(), w - 30, h - 20)
    for n, pose in starts.items():
        body = figures.draw(pose, s, w / 2, h - 10)
        manifest.add(f"spr_{n}_startingposition", [write(f"spr_{n}_startingposition.svg", w, h, body)],
                     (w, h), note=f"{names[n]}: where it starts")


def icon_frames(count=12):
    size = 220
    c = size / 2
    pose = figures.forearm_plank()
    s = figures.common_scale([pose], 132, 60)
    files = []
    for i in range(count):
        t = math.sin(2 * math.pi * i / count)  # one slow breath per cycle
        ring = 100 + 8 * t
        body = [circle(c, c, ring, INDIGO, extra=f' fill-opacity="{num(0.16 + 0.06 * t)}"'),
                circle(c, c, 88 + 2 * t, INDIGO)]
        body += figures.draw(pose, s, c, c + 30,
                             colours={"near": WHITE, "far": INDIGO_SOFT, "move": WHITE, "arrow": WHITE},
                             floor_colour=INDIGO_SOFT)
        sparkle = glyphs.Place(c + 48, c - 40, 24 + 6 * t, units=24)
        body.append(prizes.sparkle(sparkle, 0, 0, 10, AMBER))
        files.append(write(f"spr_icon_{i:02d}.svg", size, size, body))
    return files


def app_icon():
    """The launcher icon (not drawn by the app): the same figure on a rounded square."""
    size = 256
    pose = figures.forearm_plank()
    s = figures.common_scale([pose], 170, 80)
    body = [rect(0, 0, size, size, INDIGO, rx=56), circle(128, 128, 92, WHITE, extra=' fill-opacity="0.12"')]
    body += figures.draw(pose, s, 128, 160,
                         colours={"near": WHITE, "far": INDIGO_SOFT, "move": WHITE, "arrow": WHITE},
                         floor_colour=INDIGO_SOFT)
    body.append(prizes.sparkle(glyphs.Place(184, 82, 30), 0, 0, 10, AMBER))
    return write("app_icon.svg", size, size, body)


def draw_frames():
    size = 320
    c = size / 2
    files = []
    for frame in range(17):
        body = [rect(0, 0, size, size, LILAC), circle(c, c, 122, WHITE)]
        g = glyphs.Place(c, c + 2, 220, units=100)
        if frame % 2 == 0:
            body += prizes.PRIZES[frame // 2](g)
            for (x, y, r) in ((-62, -58, 9), (60, -62, 6), (64, 56, 8), (-58, 62, 5)):
                body.append(prizes.sparkle(g, x, y, r, AMBER))
        else:
            k = frame // 2
            for j in range(5):
                y = -40 + j * 20 + ((k * 7 + j * 5) % 9) - 4
                length = 16 + ((k * 11 + j * 13) % 5) * 6
                x = -58 + ((k * 5 + j * 3) % 4) * 3
                colour = VIOLET if j % 2 == 0 else INDIGO_SOFT
                body.append(polyline(g.ps([(x - length, y), (x, y)]), colour, g.w(4)))
                body.append(polyline(g.ps([(-x, y + 6), (-x + length, y + 6)]), colour, g.w(4)))
            body += prizes.question_mark(g, -14 + 28 * ((k % 4) / 3), VIOLET)
            for (x, y, r) in ((-62 + k * 3, -58, 7), (60, -62 + k * 2, 9 - k % 3), (64 - k * 2, 56, 6)):
                body.append(prizes.sparkle(g, x, y, r, AMBER))
        files.append(write(f"spr_draw_{frame:02d}.svg", size, size, body))
    return files


def main():
    os.makedirs(IMAGES, exist_ok=True)
    for old in os.listdir(IMAGES):
        if old.endswith(".svg"):
            os.remove(os.path.join(IMAGES, old))
    m = Manifest()
    m.add("spr_icon", icon_frames(), (220, 220), fps=8, note="the main menu's emblem, breathing gently")
    for name, size, colour, glyph_name, label in BUTTONS:
        m.add(name, [button(name, size, colour, glyph_name)], size, label=label)
    for name, size, colour, label in SELECTABLE:
        m.add(name, selectable(name, size, colour), size, label=label,
              note="frame 0 selected, frame 1 not selected" if name in ("spr_easy", "spr_1") else None)
    for stage, fraction in ((1, 0.0), (2, 1 / 3), (3, 2 / 3)):
        m.add(f"spr_progress_bar_{stage}", [progress_bar(stage, fraction)], (420, 52),
              note="the level's progress: 0 %, 33 %, 66 %" if stage == 1 else None)
    exercise_pictures(m)
    m.add("spr_draw", draw_frames(), (320, 320), fps=10,
          note="the lucky draw: prizes on frames 0, 2, ..., 16, shuffling in between")
    app_icon()
    with open(os.path.join(ASSETS, "assets.ini"), "w", encoding="utf-8") as f:
        f.write(m.text())


if __name__ == "__main__":
    main()
