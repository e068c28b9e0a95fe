"""Icons of the browser build (web/icons/*.png): the logo's tile pyramid on a jade ground, in the
sizes a web app manifest and a home screen ask for; "maskable" keeps the pyramid inside the
centre circle that phones may crop to. The desktop's icons (assets/icons/tessora-N.png, the
freedesktop sizes; the window shows one) are the plain one."""
import os

from PIL import Image

import _common as c
import ui

OUT = os.path.join(c.ROOT, "web", "icons")
DESKTOP_OUT = os.path.join(c.ROOT, "assets", "icons")
DESKTOP_SIZES = (48, 64, 128, 256, 512)
N = 512


def ground(radius):
    # One flat colour, which a palette shows without bands.
    size = (c.s(N), c.s(N))
    return c.mask_fill(c.rounded_mask(size, [0, 0, size[0], size[1]], c.s(radius)), ui.JADE)


def icon(radius, k):
    im = ground(radius)
    # The pyramid reaches 195k above its base row's centre and 69k below it.
    ui.tile_pyramid(im, N / 2, N / 2 + 63 * k, k)
    return c.finish(im, N, N)


def save(im, name, n, out=OUT, palette=True):
    os.makedirs(out, exist_ok=True)
    small = im.resize((n, n), Image.LANCZOS)
    if palette:
        # A palette of 256 colours keeps the icons at a fifth of their size in the build.
        small = small.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.FLOYDSTEINBERG)
    small.save(os.path.join(out, name), optimize=True)


def main():
    plain = icon(radius=96, k=1.3)
    save(plain, "icon-512.png", 512)
    save(plain, "icon-192.png", 192)
    for n in DESKTOP_SIZES:
        save(plain, f"tessora-{n}.png", n, DESKTOP_OUT, palette=False)
    # Home screens that crop draw their own shape: full bleed, content within the safe circle.
    maskable = icon(radius=0, k=1.0)
    save(maskable, "icon-maskable-512.png", 512)
    save(maskable, "icon-180.png", 180)


if __name__ == "__main__":
    main()
