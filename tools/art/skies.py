"""The two backdrops, 1536x1536, upright: textures/texture.png (bamboo woods) and
textures/texture2.png (summer night).

The renderer fills the screen with the picture's middle (cropped to the
window's shape, portrait or landscape), so the square holds what any window
shows. Both are calm and mid to dark in tone: ivory tiles and the green free
marks must stand out in front of them, the middle (behind the board) most of all.
"""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

import _common as c

N = 1536


def calm_middle(im, strength):
    """Blends the picture towards its own blur in the middle, where the board lies."""
    soft = im.filter(ImageFilter.GaussianBlur(24))
    mask = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(mask)
    d.ellipse([N * 0.12, N * 0.1, N * 0.88, N * 0.9], fill=int(255 * strength))
    mask = mask.filter(ImageFilter.GaussianBlur(N * 0.12))
    return Image.composite(soft, im, mask)


def bamboo_woods():
    rnd = random.Random(12)
    # Dusk in a bamboo grove: misty slate-teal above, deep moss below, no bright greens.
    im = c.vertical_gradient(N, N, [(0.0, (92, 118, 116)), (0.45, (64, 88, 84)), (1.0, (34, 52, 46))])
    # Three depths of stalks, each layer blurred more the further it stands.
    for depth, (count, blur, tone, width) in enumerate(
        [(26, 14, (104, 128, 118), (10, 22)), (16, 7, (74, 100, 86), (18, 34)), (8, 3, (46, 70, 56), (30, 52))]
    ):
        layer = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        for _ in range(count):
            x = rnd.uniform(-40, N + 40)
            w = rnd.uniform(*width)
            lean = rnd.uniform(-0.04, 0.04)
            shade = tuple(max(0, min(255, v + rnd.randint(-8, 8))) for v in tone)
            top, bottom = (x + lean * N, -20), (x, N + 20)
            d.polygon([(top[0] - w / 2, top[1]), (top[0] + w / 2, top[1]), (bottom[0] + w / 2, bottom[1]),
                       (bottom[0] - w / 2, bottom[1])], fill=shade + (255,))
            # Nodes: a darker ring every so often, with a faint light edge above it.
            y = rnd.uniform(40, 200)
            while y < N:
                xc = x + lean * (N - y)
                d.rectangle([xc - w / 2 - 1, y, xc + w / 2 + 1, y + max(3, w * 0.18)],
                            fill=tuple(int(v * 0.72) for v in shade) + (255,))
                d.rectangle([xc - w / 2, y - 2, xc + w / 2, y], fill=tuple(min(255, v + 14) for v in shade) + (255,))
                y += rnd.uniform(150, 260)
        layer = layer.filter(ImageFilter.GaussianBlur(blur))
        im = Image.alpha_composite(im, layer)
        # Mist between the layers.
        mist = c.vertical_gradient(N, N, [(0.0, (120, 140, 136, 70 - depth * 15)), (1.0, (60, 80, 74, 20))])
        im = Image.alpha_composite(im, mist)
    # A few soft leaf sprays at the edges only, far out of focus.
    leaves = Image.new("RGBA", (N, N), (0, 0, 0, 0))
    d = ImageDraw.Draw(leaves)
    for _ in range(40):
        side = rnd.choice([0, 1])
        cx = rnd.uniform(0, N * 0.18) if side == 0 else rnd.uniform(N * 0.82, N)
        cy = rnd.uniform(0, N)
        for _ in range(5):
            a = rnd.uniform(0, math.tau)
            length, half = rnd.uniform(60, 120), rnd.uniform(8, 14)
            tip = (cx + math.cos(a) * length, cy + math.sin(a) * length)
            nx, ny = -math.sin(a) * half, math.cos(a) * half
            mid = (cx + math.cos(a) * length * 0.4, cy + math.sin(a) * length * 0.4)
            d.polygon([(cx, cy), (mid[0] + nx, mid[1] + ny), tip, (mid[0] - nx, mid[1] - ny)], fill=(52, 82, 62, 200))
    im = Image.alpha_composite(im, leaves.filter(ImageFilter.GaussianBlur(9)))
    return calm_middle(im, 0.7).convert("RGB")


def star(layer, x, y, radius, brightness, spikes, tint):
    """A round soft star with a glow; bright ones get four thin diffraction spikes."""
    d = ImageDraw.Draw(layer)
    col = tuple(int(v * brightness) for v in tint)
    glow_r = radius * 3.2
    for k in range(6, 0, -1):
        r = glow_r * k / 6
        a = int(40 * brightness * (1 - k / 7) ** 2)
        d.ellipse([x - r, y - r, x + r, y + r], fill=col + (a,))
    d.ellipse([x - radius, y - radius, x + radius, y + radius], fill=col + (255,))
    if spikes:
        for k in range(1, 12):
            t = k / 12
            a = int(160 * brightness * (1 - t) ** 2)
            length = radius * 9 * t
            w = max(1.0, radius * 0.35)
            d.rectangle([x - length, y - w / 2, x + length, y + w / 2], fill=col + (a // 3,))
            d.rectangle([x - w / 2, y - length, x + w / 2, y + length], fill=col + (a // 3,))


def summer_night():
    rnd = random.Random(7)
    im = c.vertical_gradient(N, N, [(0.0, (10, 16, 42)), (0.55, (18, 28, 64)), (1.0, (26, 34, 60))])
    # A faint band of the galaxy across the upper part, very soft.
    band = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(band)
    for _ in range(220):
        t = rnd.random()
        x = t * N
        y = N * 0.2 + t * N * 0.35 + rnd.gauss(0, 60)
        r = rnd.uniform(30, 90)
        d.ellipse([x - r, y - r, x + r, y + r], fill=rnd.randint(10, 26))
    band = band.filter(ImageFilter.GaussianBlur(50))
    im = Image.composite(Image.new("RGBA", (N, N), (70, 80, 130, 255)), im, band)
    # Stars drawn at twice the size and reduced, so even the smallest are round.
    k = 2
    layer = Image.new("RGBA", (N * k, N * k), (0, 0, 0, 0))
    tints = [(255, 250, 235), (220, 232, 255), (255, 236, 210)]
    for i in range(520):
        x, y = rnd.uniform(0, N * k), rnd.uniform(0, N * k)
        # Fewer stars behind the board, so the marks and tiles keep a calm ground.
        cx, cy = x / (N * k) - 0.5, y / (N * k) - 0.5
        if math.hypot(cx * 1.2, cy) < 0.3 and rnd.random() < 0.6:
            continue
        size = rnd.random() ** 3
        radius = (0.9 + size * 2.6) * k
        brightness = 0.45 + 0.55 * rnd.random() ** 0.5
        star(layer, x, y, radius, brightness, size > 0.75, rnd.choice(tints))
    layer = layer.resize((N, N), Image.LANCZOS)
    im = Image.alpha_composite(im, layer)
    return calm_middle(im, 0.25).convert("RGB")


def main():
    c.save(bamboo_woods(), "textures/texture.png")
    c.save(summer_night(), "textures/texture2.png")


if __name__ == "__main__":
    main()
