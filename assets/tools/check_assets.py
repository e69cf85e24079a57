#!/usr/bin/env python3
"""Checks assets/ as the app and a web canvas load it; prints the faults, exits 1 on any.

    python3 assets/tools/check_assets.py

- every image the app draws has a section, its frames exist, and frame counts fit their use;
- each SVG's size is its section's size and it holds only plain shapes: no text, no raster or
  external references, no CSS, scripts, filters, masks or clip paths;
- buttons cover their tap bands as far as the positions of their neighbours allow;
- fonts 0 to 4 exist with their licence beside them; the click is a short 16-bit mono WAV.
"""
import configparser
import os
import sys
import wave
import xml.etree.ElementTree as ET

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SVG_NS = "{http://www.w3.org/2000/svg}"
ALLOWED = {"svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon", "defs",
           "linearGradient", "stop"}

MENU = ["spr_training", "spr_luckydraw", "spr_fullversion", "spr_record", "spr_setting", "spr_moreapps"]
BAND = ["spr_start_today", "spr_main_menu", "spr_done", "spr_tutorial", "spr_continue", "spr_too_hard",
        "spr_just_right", "spr_too_easy", "spr_fb", "spr_reset_everthing"]
SELECTABLE = ["spr_easy", "spr_normal", "spr_hard"] + [f"spr_{n}" for n in range(1, 9)]
PICTURES = [f"spr_{n}_{kind}" for n in (1, 2, 3) for kind in ("100", "200", "startingposition")]
PROGRESS = [f"spr_progress_bar_{n}" for n in (1, 2, 3)]
ALL = ["spr_icon", "spr_draw"] + MENU + BAND + SELECTABLE + PICTURES + PROGRESS

# A button's size: large enough to be its band's face, small enough to lie inside its band (the
# app's tests hold each button against its band where the screen draws it).
MIN_SIZE = {**{n: (540, 44) for n in MENU}, **{n: (540, 86) for n in BAND},
            "spr_easy": (150, 52), "spr_normal": (150, 52), "spr_hard": (150, 52),
            **{f"spr_{n}": (52, 52) for n in range(1, 9)}}
MAX_SIZE = {**{n: (640, 50) for n in MENU}, **{n: (640, 100) for n in BAND},
            "spr_easy": (158, 58), "spr_normal": (158, 58), "spr_hard": (158, 58),
            **{f"spr_{n}": (58, 58) for n in range(1, 9)}}


def check_svg(file, width, height, faults):
    try:
        root = ET.parse(os.path.join(ASSETS, file)).getroot()
    except (ET.ParseError, OSError) as e:
        faults.append(f"{file}: {e}")
        return
    if root.get("width") != str(width) or root.get("height") != str(height):
        faults.append(f"{file}: size {root.get('width')}x{root.get('height')}, manifest {width}x{height}")
    for el in root.iter():
        tag = el.tag.replace(SVG_NS, "")
        if tag not in ALLOWED:
            faults.append(f"{file}: <{tag}> is not a plain shape")
        for key, value in el.attrib.items():
            if "href" in key or ("url(" in value and not value.startswith("url(#")):
                faults.append(f"{file}: reference {key}={value}")
            if key in ("style", "class", "filter", "mask", "clip-path"):
                faults.append(f"{file}: attribute {key}")


def main():
    faults = []
    ini = configparser.ConfigParser(interpolation=None, inline_comment_prefixes=None, strict=True)
    ini.optionxform = str
    ini.read(os.path.join(ASSETS, "assets.ini"), encoding="utf-8")

    for name in ALL:
        if not ini.has_section(name):
            faults.append(f"[{name}] missing")
            continue
        s = ini[name]
        frames = s.get("frames", "").split()
        width, height = int(s.get("width", "0")), int(s.get("height", "0"))
        if not frames:
            faults.append(f"[{name}] has no frames")
        for key in ("label", "fps", "label_font", "label_colour", "width", "height", "frames"):
            if ";" in s.get(key, ""):
                faults.append(f"[{name}] {key} holds a ';' (comments go on their own lines)")
        if len(set(frames)) != len(frames):
            faults.append(f"[{name}] repeats a frame file")
        for f in frames:
            check_svg(f, width, height, faults)
        if name in MIN_SIZE:
            (lw, lh), (hw, hh) = MIN_SIZE[name], MAX_SIZE[name]
            if not (lw <= width <= hw and lh <= height <= hh):
                faults.append(f"[{name}] {width}x{height} is not the size of its band's button")
            if not s.get("label"):
                faults.append(f"[{name}] has no label")
        if name in SELECTABLE and len(frames) != 2:
            faults.append(f"[{name}] needs frame 0 selected and frame 1 not selected")
    draw = ini["spr_draw"]["frames"].split() if ini.has_section("spr_draw") else []
    if len(draw) < 17:
        faults.append(f"[spr_draw] has {len(draw)} frames, needs 17")
    if ini.has_section("spr_icon") and len(ini["spr_icon"]["frames"].split()) < 2:
        faults.append("[spr_icon] is not animated")

    if not ini.has_section("fonts"):
        faults.append("[fonts] missing")
    else:
        for n in range(5):
            value = ini["fonts"].get(str(n), "").split()
            if len(value) != 2 or not value[1].isdigit():
                faults.append(f"font {n}: expected 'file size'")
                continue
            if not os.path.isfile(os.path.join(ASSETS, value[0])):
                faults.append(f"font {n}: {value[0]} missing")
            elif not os.path.isfile(os.path.join(ASSETS, os.path.dirname(value[0]), "OFL.txt")):
                faults.append(f"font {n}: no licence beside {value[0]}")

    sound = ini["sounds"].get("snd_click") if ini.has_section("sounds") else None
    if not sound:
        faults.append("[sounds] snd_click missing")
    else:
        try:
            with wave.open(os.path.join(ASSETS, sound)) as w:
                ms = 1000 * w.getnframes() / w.getframerate()
                if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, 44100) or not 30 <= ms <= 60:
                    faults.append(f"{sound}: {w.getnchannels()} ch, {8 * w.getsampwidth()} bit, "
                                  f"{w.getframerate()} Hz, {ms:.0f} ms")
        except (OSError, wave.Error) as e:
            faults.append(f"{sound}: {e}")

    for f in faults:
        print(f)
    print(f"{len(ALL)} images checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
