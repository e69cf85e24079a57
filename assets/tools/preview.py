#!/usr/bin/env python3
"""Renders the art for a look: a contact sheet of every frame and mock-ups of the screens.

    python3 assets/tools/preview.py [OUT_DIR]      (default /tmp/korvane-art)

Needs rsvg-convert (Debian: librsvg2-bin) and the Lato font installed for
fontconfig (Debian: fonts-lato), which stands in for the app's own text drawing.
Texts are placed as the app places them: centred on x, the top of the line at y.
"""
import configparser
import os
import re
import subprocess
import sys

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = {0: 140, 1: 54, 2: 34, 3: 24, 4: 21}
ASCENT = 0.805  # Lato's ascent (typographic) as a share of its pixel size


def load():
    ini = configparser.ConfigParser(interpolation=None, inline_comment_prefixes=None)
    ini.optionxform = str
    ini.read(os.path.join(ASSETS, "assets.ini"), encoding="utf-8")
    images = {}
    for name in ini.sections():
        if name in ("fonts", "sounds"):
            continue
        s = ini[name]
        images[name] = {"frames": s["frames"].split(), "w": int(s["width"]), "h": int(s["height"]),
                        "label": s.get("label"), "font": int(s.get("label_font", "2"))}
    return images


def inner(file):
    with open(os.path.join(ASSETS, file), encoding="utf-8") as f:
        text = f.read()
    return re.sub(r"<svg[^>]*>", "", text, count=1).replace("</svg>", "")


def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def text(t, x, y, font, colour="#000000", anchor="middle"):
    size = SIZES[font]
    weight = "bold" if font in (0, 1, 2) else "normal"
    out = []
    for i, line in enumerate(t.split("\r\n")):
        base = y + ASCENT * size + i * size * 1.2
        out.append(f'<text x="{x}" y="{base:.1f}" font-family="Lato" font-size="{size}" '
                   f'font-weight="{weight}" fill="{colour}" text-anchor="{anchor}" '
                   f'xml:space="preserve">{esc(line)}</text>')
    return "\n".join(out)


def image(images, name, x, y, frame=0):
    im = images[name]
    file = im["frames"][frame]
    left, top = x - im["w"] / 2, y - im["h"] / 2
    out = [f'<svg x="{left}" y="{top}" width="{im["w"]}" height="{im["h"]}" '
           f'viewBox="0 0 {im["w"]} {im["h"]}">{inner(file)}</svg>']
    if im["label"]:
        size = SIZES[im["font"]]
        out.append(text(im["label"], x, y - size * 0.6, im["font"], "#FFFFFF"))
    return "\n".join(out)


def page(body, w=640, h=1000):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<rect width="{w}" height="{h}" fill="#FFFFFF"/>\n' + "\n".join(body) +
            f'\n<rect x="0" y="900" width="{w}" height="100" fill="#CBD5E1"/>\n</svg>\n')


GUIDE = ("Lie face down, then rise onto your forearms and your toes,\r\n"
         "with the elbows right below the shoulders. Keep the body in\r\n"
         "one straight line from head to heels and brace your core.\r\n"
         "Raise one arm straight forward and hold it for 5 seconds.")


def screens(im):
    title = "Korvane"
    yield "main_menu", [text(title, 320, 130, 1), image(im, "spr_icon", 320, 350)] + [
        image(im, n, 320, y) for n, y in (("spr_training", 500), ("spr_luckydraw", 570),
                                          ("spr_fullversion", 640), ("spr_record", 710),
                                          ("spr_setting", 780), ("spr_moreapps", 850))]
    for stage, pct in ((1, "0 %"), (2, "33 %"), (3, "66 %")):
        yield f"overview_{stage}", [
            text(title, 320, 230, 1), text("Progress of Level 8", 320, 350, 2),
            image(im, f"spr_progress_bar_{stage}", 320, 450), text(pct, 320, 430, 2, "#FFFFFF"),
            text("Workout For Today", 320, 550, 2), text("100x", 120, 600, 2), text("100x", 265, 600, 2),
            text("100x", 445, 600, 2), image(im, "spr_1_100", 185, 630), image(im, "spr_2_100", 345, 630),
            image(im, "spr_3_100", 515, 630), image(im, "spr_start_today", 320, 750),
            image(im, "spr_main_menu", 320, 850)]
    for n in (1, 2, 3):
        yield f"set_{n}", [text("Please Complete", 320, 285, 2), text("100", 320, 400, 0),
                           image(im, f"spr_{n}_200", 320, 580), image(im, "spr_tutorial", 320, 750),
                           image(im, "spr_done", 320, 850)]
        yield f"guide_{n}", [text(["Plank Arm Raise", "Plank Leg Raise", "Side Plank"][n - 1], 320, 130, 1),
                             text(GUIDE + "\r\n" + GUIDE, 320, 230, 4),
                             image(im, f"spr_{n}_startingposition", 320, 700), image(im, "spr_done", 320, 850)]
    yield "rest", [text("Now Rest For", 320, 385, 2), text("120", 320, 480, 0), text("Seconds", 320, 630, 2),
                   image(im, "spr_continue", 320, 850)]
    yield "feedback", [text(title, 320, 230, 1),
                       text("Just like a real personal trainer,\r\nthe app adjusts the exercise regimen based on "
                            "\r\nhow taxing you think the workout was, \r\nwhich you just completed", 320, 350, 3),
                       image(im, "spr_too_hard", 320, 650), image(im, "spr_just_right", 320, 750),
                       image(im, "spr_too_easy", 320, 850)]
    yield "level_done", [text(title, 320, 230, 1),
                         text("Congratulations! You've already completed Level 7 ! \r\n"
                              "To reward your hardwork, 1000 credit is given \r\n"
                              "and now you can take part in our lucky draw.\r\n"
                              "To SPEED UP your progress, download our FULL version.", 320, 320, 3),
                         image(im, "spr_fullversion", 320, 650), image(im, "spr_fb", 320, 750),
                         image(im, "spr_continue", 320, 850)]
    rows = [text("Record", 320, 230, 1), text("Total Number of Reps Done", 230, 330, 3), text("12345", 510, 330, 3),
            text("Total Number of Training Days", 230, 360, 3), text("123", 510, 360, 3),
            text("Next Training Day", 230, 390, 3), text("28/12/2025", 510, 390, 3),
            text("Last 35 Training Days", 230, 450, 3), text("Reps Done", 510, 450, 3)]
    rows += [text(f"{d}/12/2025", 230, y, 3) for d, y in zip(range(20, 25), range(480, 601, 30))]
    rows += [text("Next >>>", 510, 630, 3), image(im, "spr_fb", 320, 750), image(im, "spr_continue", 320, 850)]
    yield "record", rows
    body = [text(title, 320, 230, 1), text("Adjust Difficulty", 230, 330, 2, anchor="start"),
            text("Adjust Level", 230, 500, 2, anchor="start"), image(im, "spr_reset_everthing", 320, 750),
            image(im, "spr_main_menu", 320, 850)]
    for name, x, sel in (("spr_easy", 140, 1), ("spr_normal", 320, 0), ("spr_hard", 500, 1)):
        body.append(image(im, name, x, 430, sel))
    for n, x in zip(range(1, 9), (90, 157, 224, 291, 358, 424, 490, 556)):
        body.append(image(im, f"spr_{n}", x, 600, 0 if n == 3 else 1))
    yield "settings", body
    yield "reset", [text(title, 320, 230, 1), text("Are You Sure \r\nYou Want To Reset Everything?", 320, 380, 2),
                    image(im, "spr_reset_everthing", 320, 750), image(im, "spr_main_menu", 320, 850)]
    violet = "#8000FF"
    yield "lucky_draw", [text("We Give Away Free Prize To Reward Your Hardwork. \r\nOur Free Prize Includes: "
                              "Games, Utility, Voucher etc. \r\nYou can use 1000 credit to participate in our "
                              "lucky draw \r\nto get your prize. You can gain credit by \r\nfinish your workout "
                              "today!", 320, 150, 3),
                         text("You Got 100000 Credit", 320, 500, 1, "#FF0000"),
                         text("Start Lucky Draw", 320, 700, 2, violet), text("Go Back", 320, 800, 2, violet)]
    for k in (0, 1, 6):
        yield f"reveal_{k}", [image(im, "spr_draw", 320, 480, k),
                              text("Tap To Reveal Your Prize" if k % 2 == 0 else "Tap !", 320, 700, 2, violet)]


def sheet(im):
    cells, x, y, row_h, width = [], 10, 10, 0, 1900
    for name, m in im.items():
        for f in range(len(m["frames"])):
            if x + m["w"] > width:
                x, y, row_h = 10, y + row_h + 30, 0
            cells.append(image(im, name, x + m["w"] / 2, y + m["h"] / 2, f))
            cells.append(f'<text x="{x}" y="{y + m["h"] + 16}" font-family="Lato" font-size="13" '
                         f'fill="#475569">{name}[{f}]</text>')
            x += m["w"] + 14
            row_h = max(row_h, m["h"])
    h = y + row_h + 40
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{h}" viewBox="0 0 {width} {h}">'
            f'<rect width="{width}" height="{h}" fill="#FAFAFA"/>' + "\n".join(cells) + "</svg>")


def render(svg_text, out_png):
    src = out_png[:-4] + ".svg"
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", src, "-o", out_png], check=True)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/korvane-art"
    os.makedirs(out, exist_ok=True)
    im = load()
    render(sheet(im), os.path.join(out, "sheet.png"))
    for name, body in screens(im):
        render(page(body), os.path.join(out, f"screen_{name}.png"))
    print(out)


if __name__ == "__main__":
    main()
