"""The app's visual style: palette, corner radius, and small SVG helpers.

Every image is flat: rects, circles, paths and polygons in the palette below,
with presentation attributes only (no text, no CSS, no references), so that a
small SVG rasteriser draws them exactly as a browser does.
"""

RADIUS = 16  # the one corner radius of buttons, tiles, cards and bars
LIP = 4      # the darker strip at the foot of a button

INDIGO = "#4C5FD5"
INDIGO_LIP = "#3B4BB8"
VIOLET = "#8B5CF6"
VIOLET_LIP = "#7340E0"
TEAL = "#0F9C8C"
TEAL_LIP = "#0B7F72"
CORAL = "#E5534B"
CORAL_LIP = "#C63F38"
SLATE = "#475569"
SLATE_LIP = "#334155"
MUTED = "#7F8CA1"      # a button that is not selected
MUTED_LIP = "#6B778B"
AMBER = "#F5A524"
AMBER_DEEP = "#E0901A"   # shading on amber prizes
INK = "#1E293B"        # the figure's near limbs and dark details
GREY = "#94A3B8"       # the figure's far limbs
MIST = "#E2E8F0"       # floors and light tracks
CLOUD = "#F1F5F9"      # tiles and cards
LILAC = "#EDE9FE"      # the lucky draw's card
INDIGO_SOFT = "#A5B4FC"
WHITE = "#FFFFFF"


def num(v):
    """A coordinate as short text: two decimals at most, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n' + "\n".join(body) + "\n</svg>\n")


def rect(x, y, w, h, fill, rx=RADIUS, extra=""):
    rx = min(rx, w / 2, h / 2)
    return (f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" '
            f'rx="{num(rx)}" ry="{num(rx)}" fill="{fill}"{extra}/>')


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" fill="{fill}"{extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return (f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" '
            f'fill="{fill}"{extra}/>')


def polygon(points, fill, extra=""):
    return f'<polygon points="{pts(points)}" fill="{fill}"{extra}/>'


def polyline(points, colour, width, extra=""):
    """A round-capped, round-joined stroke through the points."""
    return (f'<polyline points="{pts(points)}" fill="none" stroke="{colour}" '
            f'stroke-width="{num(width)}" stroke-linecap="round" stroke-linejoin="round"{extra}/>')


def path(d, fill="none", stroke=None, width=0, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += (f' stroke="{stroke}" stroke-width="{num(width)}" stroke-linecap="round" '
              f'stroke-linejoin="round"')
    return s + extra + "/>"
