"""Tile face pictures: assets/textures/faces/1.png ... 38.png (256x384).

Faces 1..19 are the single-sided set, so they are the most distinct ones:
the honours (each its own picture and colour) and the suit tiles 1..4 of
circles and bamboo, whose counts read at a glance. The order is listed in
docs/assets.md and in FACE_ORDER below.
"""
import math

from PIL import Image, ImageDraw, ImageFont

import _common as c

W, H = 256, 384

CIRCLE_BLUE = (30, 80, 170)
CIRCLE_RED = (200, 40, 40)
BAMBOO_GREEN = (30, 130, 60)
BAMBOO_DARK = (15, 80, 35)
CHAR_RED = (195, 30, 35)
CHAR_INK = (25, 35, 75)
BORDER = (214, 199, 165)

WINDS = {  # glyph offset in the mahjong block, index letter, colour
    "east": (0, "E", (0, 115, 115)),
    "south": (1, "S", (215, 105, 15)),
    "west": (2, "W", (115, 45, 150)),
    "north": (3, "N", (30, 35, 60)),
}

FACE_ORDER = (
    [("dragon", "red"), ("dragon", "green"), ("dragon", "white")]
    + [("wind", w) for w in ("east", "south", "west", "north")]
    + [("season", s) for s in ("spring", "summer", "autumn", "winter")]
    + [("circles", n) for n in range(1, 5)]
    + [("bamboo", n) for n in range(1, 5)]
    + [("circles", n) for n in range(5, 10)]
    + [("bamboo", n) for n in range(5, 10)]
    + [("characters", n) for n in range(1, 10)]
)
assert len(FACE_ORDER) == 38

# Content area (final pixels), clear of the border and the corner index.
CX0, CY0, CX1, CY1 = 24, 44, 232, 364


def base():
    im, d = c.canvas(W, H, c.IVORY + (255,))
    d.rounded_rectangle(c.sbox(7, 7, W - 7, H - 7), radius=c.s(18), outline=BORDER + (255,), width=c.s(3))
    d.rounded_rectangle(c.sbox(12, 12, W - 12, H - 12), radius=c.s(14), outline=BORDER + (110,), width=c.s(1))
    return im, d


def corner_index(im, text, color):
    fnt = c.font("DejaVuSans-Bold.ttf", c.s(30))
    m = c.text_mask(im.size, text, fnt, (c.s(20), c.s(16)), anchor="lt")
    im.alpha_composite(c.mask_fill(m, color))


# ---- glyphs from the Unicode mahjong block ------------------------------

_glyph_cache = {}


def glyph_parts(offset):
    """The glyph's inner drawing without its tile frame, as L masks:
    the whole drawing, then (when it has two stacked blocks) the upper and
    the lower block."""
    if offset in _glyph_cache:
        return _glyph_cache[offset]
    fnt = ImageFont.truetype(c.SYMBOLS2, 1400)
    ch = chr(0x1F000 + offset)
    x0, y0, x1, y1 = fnt.getbbox(ch)
    m = Image.new("L", (x1 + 20, y1 + 20), 0)
    ImageDraw.Draw(m).text((10, 10), ch, font=fnt, fill=255)
    m = m.point(lambda v: 255 if v > 110 else 0)
    # Remove the frame: flood it from a point on its left side.
    px = m.load()
    ymid = (y0 + y1) // 2 + 10
    x = x0 + 10
    while px[x, ymid] == 0:
        x += 1
    ImageDraw.floodfill(m, (x, ymid), 0)
    inner = m.crop(m.getbbox())
    # A character tile stacks its numeral over its suit sign; the sign is the
    # bottom block of rows and everything above it is the numeral.
    ipx = inner.load()
    iw, ih = inner.size
    rows = [any(ipx[xx, yy] for xx in range(0, iw, 2)) for yy in range(ih)]
    cut = None
    for yy in range(ih - 1, 0, -1):
        if not rows[yy] and rows[yy - 1]:
            cut = yy
            break
    parts = [inner]
    if cut is not None and cut > ih * 0.05:
        top, bottom = inner.crop((0, 0, iw, cut)), inner.crop((0, cut, iw, ih))
        parts += [top.crop(top.getbbox()), bottom.crop(bottom.getbbox())]
    _glyph_cache[offset] = parts
    return parts


def place_mask(im, mask, box, color, stretch=1.0):
    """Fits a mask into box (final pixels), optionally stretched vertically."""
    bx0, by0, bx1, by1 = [c.s(v) for v in box]
    mw, mh = mask.size
    k = min((bx1 - bx0) / mw, (by1 - by0) / (mh * stretch))
    tw, th = max(1, int(mw * k)), max(1, int(mh * k * stretch))
    scaled = mask.resize((tw, th), Image.LANCZOS)
    layer = Image.new("L", im.size, 0)
    layer.paste(scaled, ((bx0 + bx1 - tw) // 2, (by0 + by1 - th) // 2))
    im.alpha_composite(c.mask_fill(layer, color))


# ---- suits ----------------------------------------------------------------

def coin(d, cx, cy, r, ring=CIRCLE_BLUE, centre=CIRCLE_RED):
    def disc(rr, col):
        d.ellipse([c.s(cx - rr), c.s(cy - rr), c.s(cx + rr), c.s(cy + rr)], fill=col)
    disc(r, ring)
    disc(r * 0.80, c.IVORY)
    disc(r * 0.66, ring)
    disc(r * 0.50, c.IVORY)
    disc(r * 0.36, centre)
    disc(r * 0.12, c.IVORY)


def grid(cols, rows, x0=CX0, y0=CY0, x1=CX1, y1=CY1):
    pts = []
    for j in range(rows):
        for i in range(cols):
            pts.append((x0 + (x1 - x0) * (i + 0.5) / cols, y0 + (y1 - y0) * (j + 0.5) / rows))
    return pts


def circles(n):
    im, d = base()
    corner_index(im, str(n), CIRCLE_BLUE)
    d = ImageDraw.Draw(im)
    mx, my = (CX0 + CX1) / 2, (CY0 + CY1) / 2
    if n == 1:
        r = 96
        for k in range(12):
            a = k * math.pi / 6
            px, py = mx + 0.98 * r * math.cos(a), my + 0.98 * r * math.sin(a)
            d.ellipse([c.s(px - 11), c.s(py - 11), c.s(px + 11), c.s(py + 11)], fill=CIRCLE_RED)
        coin(d, mx, my, r * 0.86)
        return im
    layouts = {
        2: ([(mx, my - 78), (mx, my + 78)], 64),
        3: ([(mx - 62, my - 100), (mx, my), (mx + 62, my + 100)], 50),
        4: (grid(2, 2, y0=CY0 + 40, y1=CY1 - 40), 50),
        5: (grid(2, 2, y0=CY0 + 10, y1=CY1 - 10) + [(mx, my)], 42),
        6: (grid(2, 3), 44),
        7: ([(mx - 62, CY0 + 34), (mx, CY0 + 64), (mx + 62, CY0 + 94)]
            + grid(2, 2, y0=CY0 + 130, y1=CY1), 36),
        8: (grid(2, 4), 37),
        9: (grid(3, 3), 33),
    }
    pts, r = layouts[n]
    for i, (x, y) in enumerate(pts):
        centre = CIRCLE_RED if n not in (6, 8) or i < 2 else (40, 140, 70)
        coin(d, x, y, r, centre=centre)
    return im


def stick(d, cx, cy, w, h, color=BAMBOO_GREEN):
    dark = tuple(max(0, v - 60) for v in color)
    light = tuple(min(255, v + 90) for v in color)
    x0, y0, x1, y1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    d.rounded_rectangle(c.sbox(x0, y0, x1, y1), radius=c.s(w / 2.2), fill=dark)
    d.rounded_rectangle(c.sbox(x0 + 3, y0 + 3, x1 - 3, y1 - 3), radius=c.s(w / 2.6), fill=color)
    d.line([c.s(cx - w * 0.12), c.s(y0 + 8), c.s(cx - w * 0.12), c.s(y1 - 8)], fill=light, width=c.s(max(2, w * 0.14)))
    for ny in (y0 + 4, cy, y1 - 4):
        d.rounded_rectangle(c.sbox(x0 - 2, ny - 3, x1 + 2, ny + 3), radius=c.s(3), fill=dark)


def bamboo_single(im, d):
    """Bamboo 1: one tall stalk with leaves instead of sticks."""
    mx = (CX0 + CX1) / 2
    leaf_col = (60, 160, 70)
    for (ax, ay, ang, ln) in [(mx, 150, -35, 90), (mx, 150, 215, 80), (mx, 250, -20, 85), (mx, 250, 200, 95)]:
        a = math.radians(ang)
        tx, ty = ax + ln * math.cos(a), ay + ln * math.sin(a)
        nx, ny = -math.sin(a) * 16, math.cos(a) * 16
        midx, midy = (ax + tx) / 2, (ay + ty) / 2
        pts = [(ax, ay), (midx + nx, midy + ny), (tx, ty), (midx - nx, midy - ny)]
        d.polygon([(c.s(x), c.s(y)) for x, y in pts], fill=leaf_col)
        d.line([c.s(ax), c.s(ay), c.s(tx), c.s(ty)], fill=BAMBOO_DARK, width=c.s(2))
    segs = [(CY0 + 6, 140), (146, 244), (250, CY1 - 6)]
    for y0, y1 in segs:
        stick(d, mx, (y0 + y1) / 2, 40, y1 - y0)
    d.ellipse(c.sbox(mx - 16, 130, mx + 16, 162), fill=CIRCLE_RED)
    d.ellipse(c.sbox(mx - 7, 139, mx + 7, 153), fill=c.IVORY)


def bamboo(n):
    im, d = base()
    corner_index(im, str(n), BAMBOO_GREEN)
    d = ImageDraw.Draw(im)
    if n == 1:
        bamboo_single(im, d)
        return im
    mx = (CX0 + CX1) / 2
    red = CIRCLE_RED
    rows = {
        2: [[None], [None]],
        3: [[None], [None, None]],
        4: [[None, None], [None, None]],
        5: [[None, None], [red], [None, None]],
        6: [[None, None, None], [None, None, None]],
        7: [[red], [None, None, None], [None, None, None]],
        8: [[None, None, None, None], [None, None, None, None]],
        9: [[None, red, None], [None, red, None], [None, red, None]],
    }[n]
    gap = 12
    rh = (CY1 - CY0 - gap * (len(rows) - 1)) / len(rows)
    if n == 5:
        rh = (CY1 - CY0 - gap * 2) / 3
    for j, row in enumerate(rows):
        y = CY0 + rh / 2 + j * (rh + gap)
        cols = len(row)
        pitch = min(62, (CX1 - CX0) / max(cols, 2))
        w = min(36, pitch * 0.62)
        for i, colour in enumerate(row):
            x = mx + (i - (cols - 1) / 2) * pitch
            stick(d, x, y, w, rh, colour or BAMBOO_GREEN)
    return im


def characters(n):
    im, _ = base()
    corner_index(im, str(n), CHAR_RED)
    numeral, sign = glyph_parts(6 + n)[1:3]
    place_mask(im, numeral, (CX0 + 18, CY0 + 4, CX1 - 18, 190), CHAR_INK)
    place_mask(im, sign, (CX0 + 6, 204, CX1 - 6, CY1 - 4), CHAR_RED, stretch=1.15)
    return im


# ---- honours --------------------------------------------------------------

def wind(name):
    offset, letter, color = WINDS[name]
    im, _ = base()
    corner_index(im, letter, color)
    part = glyph_parts(offset)[0]
    place_mask(im, part, (CX0 + 2, CY0 + 20, CX1 - 2, CY1 - 24), color, stretch=1.35)
    return im


def dragon(kind):
    im, d = base()
    if kind == "red":
        place_mask(im, glyph_parts(4)[0], (CX0 + 8, CY0 - 6, CX1 - 8, CY1 - 6), (200, 25, 30), stretch=1.4)
    elif kind == "green":
        place_mask(im, glyph_parts(5)[0], (CX0, CY0 + 6, CX1, CY1 - 16), (20, 130, 50), stretch=1.3)
    else:
        blue = (35, 75, 170)
        x0, y0, x1, y1 = CX0 + 4, CY0 - 8, CX1 - 4, CY1 - 8
        d.rounded_rectangle(c.sbox(x0, y0, x1, y1), radius=c.s(16), outline=blue, width=c.s(12))
        d.rounded_rectangle(c.sbox(x0 + 24, y0 + 24, x1 - 24, y1 - 24), radius=c.s(8), outline=blue, width=c.s(6))
        for (px, py) in [(x0, y0), (x1, y0), (x0, y1), (x1, y1)]:
            d.rectangle(c.sbox(px - 14, py - 14, px + 14, py + 14), fill=blue)
            d.rectangle(c.sbox(px - 6, py - 6, px + 6, py + 6), fill=c.IVORY)
    return im


def season(name):
    im, d = base()
    mx, my = (CX0 + CX1) / 2, (CY0 + CY1) / 2 - 6
    S = c.s
    if name == "spring":
        brown = (110, 70, 40)
        d.line([S(CX0 + 10), S(CY1 - 10), S(mx), S(my + 20), S(CX1 - 20), S(CY0 + 20)], fill=brown, width=S(10), joint="curve")
        for (bx, by, r) in [(CX1 - 40, CY0 + 44, 18), (CX0 + 50, CY1 - 60, 16)]:
            d.ellipse([S(bx - r), S(by - r), S(bx + r), S(by + r)], fill=(240, 150, 185))
        pink, deep = (240, 120, 165), (205, 55, 110)
        r = 44
        for k in range(5):
            a = -math.pi / 2 + k * 2 * math.pi / 5
            px, py = mx + r * math.cos(a), my + r * math.sin(a)
            d.ellipse([S(px - 40), S(py - 40), S(px + 40), S(py + 40)], fill=deep)
            d.ellipse([S(px - 35), S(py - 35), S(px + 35), S(py + 35)], fill=pink)
        d.ellipse([S(mx - 24), S(my - 24), S(mx + 24), S(my + 24)], fill=(250, 205, 60))
        for k in range(10):
            a = k * math.pi / 5
            d.ellipse([S(mx + 30 * math.cos(a) - 4), S(my + 30 * math.sin(a) - 4),
                       S(mx + 30 * math.cos(a) + 4), S(my + 30 * math.sin(a) + 4)], fill=(200, 120, 20))
    elif name == "summer":
        orange, yellow = (235, 120, 20), (250, 195, 40)
        for k in range(12):
            a = k * math.pi / 6
            tip = (mx + 98 * math.cos(a), my + 98 * math.sin(a))
            l = (mx + 60 * math.cos(a - 0.2), my + 60 * math.sin(a - 0.2))
            rr = (mx + 60 * math.cos(a + 0.2), my + 60 * math.sin(a + 0.2))
            d.polygon([(S(x), S(y)) for x, y in (tip, l, rr)], fill=orange)
        d.ellipse([S(mx - 62), S(my - 62), S(mx + 62), S(my + 62)], fill=orange)
        d.ellipse([S(mx - 52), S(my - 52), S(mx + 52), S(my + 52)], fill=yellow)
    elif name == "autumn":
        red, dark = (205, 75, 25), (140, 40, 15)
        pts = []
        for k in range(200):
            t = k / 200 * 2 * math.pi
            a = t - math.pi / 2
            lobes = abs(math.cos(2.5 * t)) ** 0.6
            teeth = 0.06 * math.cos(15 * t)
            r = 100 * (0.42 + 0.58 * lobes + teeth)
            if math.sin(a) > 0.55:  # flatten the bottom between the lower lobes
                r *= 0.75
            pts.append((mx + r * math.cos(a), my + 10 + r * math.sin(a)))
        d.polygon([(S(x), S(y)) for x, y in pts], fill=red)
        d.line([S(mx), S(my + 10), S(mx), S(CY1 - 10)], fill=dark, width=S(7))
        for k in range(5):
            a = -math.pi / 2 + (k - 2) * 2 * math.pi / 5
            d.line([S(mx), S(my + 10), S(mx + 80 * math.cos(a)), S(my + 10 + 80 * math.sin(a))], fill=dark, width=S(4))
    else:
        blue = (50, 135, 205)
        for k in range(6):
            a = -math.pi / 2 + k * math.pi / 3
            ex, ey = mx + 98 * math.cos(a), my + 98 * math.sin(a)
            d.line([S(mx), S(my), S(ex), S(ey)], fill=blue, width=S(12))
            for f, ln in ((0.45, 34), (0.72, 24)):
                bx, by = mx + 98 * f * math.cos(a), my + 98 * f * math.sin(a)
                for side in (-1, 1):
                    b = a + side * math.radians(50)
                    d.line([S(bx), S(by), S(bx + ln * math.cos(b)), S(by + ln * math.sin(b))], fill=blue, width=S(8))
        d.regular_polygon((S(mx), S(my), S(26)), 6, fill=blue)
        d.regular_polygon((S(mx), S(my), S(16)), 6, fill=(255, 255, 255))
    return im


def render(kind, value):
    return {"circles": circles, "bamboo": bamboo, "characters": characters,
            "wind": wind, "dragon": dragon, "season": season}[kind](value)


def main():
    for number, (kind, value) in enumerate(FACE_ORDER, start=1):
        im = c.finish(render(kind, value), W, H).convert("RGB")
        c.save(im, f"textures/faces/{number}.png")


if __name__ == "__main__":
    main()
