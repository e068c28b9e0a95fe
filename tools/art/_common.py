"""Shared drawing helpers for the art generators.

Everything is drawn at SS times the final size and reduced with a Lanczos
filter, which gives smooth edges without a vector renderer.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 3

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
TEXTURES = os.path.join(ASSETS, "textures")

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
SYMBOLS2 = "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"

IVORY = (247, 241, 224)


def font(name, size):
    """A system font; fonts are never shipped with the game."""
    path = name if name.startswith("/") else os.path.join(DEJAVU, name)
    if not os.path.exists(path):
        sys.exit(f"missing font {path}: run tools/bootstrap.sh")
    return ImageFont.truetype(path, size)


def canvas(w, h, color=(0, 0, 0, 0)):
    """A supersampled RGBA canvas and its drawing context."""
    im = Image.new("RGBA", (w * SS, h * SS), color)
    return im, ImageDraw.Draw(im)


def finish(im, w, h):
    return im.resize((w, h), Image.LANCZOS)


def save(im, relpath):
    path = os.path.join(ASSETS, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, optimize=True)
    return path


def s(v):
    """Scales a final-size length to the supersampled canvas."""
    return int(round(v * SS))


def sbox(x0, y0, x1, y1):
    return [s(x0), s(y0), s(x1), s(y1)]


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c0, c1))


def vertical_gradient(w, h, stops):
    """An RGBA image filled top to bottom through (t, colour) stops."""
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                k = 0 if t1 == t0 else (t - t0) / (t1 - t0)
                c = mix(c0, c1, k)
                px[0, y] = c if len(c) == 4 else c + (255,)
                break
    return col.resize((w, h), Image.BILINEAR)


def radial_gradient(size, inner, outer):
    """A square RGBA image blending from inner at the centre to outer at the rim."""
    small = 128
    im = Image.new("RGBA", (small, small))
    px = im.load()
    c = (small - 1) / 2
    for y in range(small):
        for x in range(small):
            t = min(1.0, math.hypot(x - c, y - c) / c)
            col = mix(inner, outer, t)
            px[x, y] = col if len(col) == 4 else col + (255,)
    return im.resize((size, size), Image.BICUBIC)


def mask_fill(mask, fill):
    """An RGBA layer of one colour (or image) shaped by an L mask."""
    if isinstance(fill, Image.Image):
        layer = fill.resize(mask.size).convert("RGBA")
    else:
        layer = Image.new("RGBA", mask.size, fill if len(fill) == 4 else fill + (255,))
    alpha = layer.getchannel("A")
    alpha = Image.composite(alpha, Image.new("L", mask.size, 0), mask)
    layer.putalpha(alpha)
    return layer


def shadow(mask, offset, blur, opacity):
    """A soft drop shadow layer made from a mask."""
    m = mask.point(lambda v: int(v * opacity))
    shifted = Image.new("L", mask.size, 0)
    shifted.paste(m, offset)
    shifted = shifted.filter(ImageFilter.GaussianBlur(blur))
    layer = Image.new("RGBA", mask.size, (0, 0, 0, 255))
    layer.putalpha(shifted)
    return layer


def glow(mask, color, blur, strength=1.0):
    g = mask.filter(ImageFilter.GaussianBlur(blur))
    if strength != 1.0:
        g = g.point(lambda v: min(255, int(v * strength)))
    layer = Image.new("RGBA", mask.size, color[:3] + (255,))
    layer.putalpha(g)
    return layer


def text_mask(size, text, fnt, center, anchor="mm"):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(center, text, font=fnt, fill=255, anchor=anchor)
    return m


def rounded_mask(size, box, radius):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, fill=255)
    return m


def polygon_star(cx, cy, r_out, r_in, points, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
