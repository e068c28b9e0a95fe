"""The two sky pictures, equirectangular 2048x1024, seamless at the left and
right edges: textures/texture.png (bamboo woods) and textures/texture2.png
(summer night).

Row 0 is the zenith, the middle row the horizon, the last row the nadir. The
level camera looks down on the board, so the lower half (forest floor, night
water) is what shows behind the tiles; it is kept calm and low in contrast.
"""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import _common as c

W, H = 2048, 1024


def y_of(elev_deg):
    return (90.0 - elev_deg) / 180.0 * H


def x_of(lon_deg):
    return (lon_deg % 360.0) / 360.0 * W


def stretch(elev_deg):
    """How much wider a small round thing must be drawn at this elevation."""
    return min(8.0, 1.0 / max(0.05, math.cos(math.radians(elev_deg))))


def wrapped(draw_fn, x):
    """Draws something centred near x three times so it wraps at the seam."""
    for off in (-W, 0, W):
        draw_fn(x + off)


def wrap_blur(im, radius):
    pad = int(radius * 3) + 2
    wide = Image.new(im.mode, (W + 2 * pad, im.size[1]))
    wide.paste(im, (pad, 0))
    wide.paste(im.crop((W - pad, 0, W, im.size[1])), (0, 0))
    wide.paste(im.crop((0, 0, pad, im.size[1])), (W + pad, 0))
    wide = wide.filter(ImageFilter.GaussianBlur(radius))
    return wide.crop((pad, 0, pad + W, im.size[1]))


def noise(cells_x, cells_y, seed, mode="L"):
    """Smooth value noise in [0, 255] that wraps horizontally."""
    rnd = random.Random(seed)
    small = Image.new("L", (cells_x + 4, cells_y))
    px = small.load()
    vals = [[rnd.randint(0, 255) for _ in range(cells_x)] for _ in range(cells_y)]
    for y in range(cells_y):
        for x in range(cells_x + 4):
            px[x, y] = vals[y][(x - 2) % cells_x]
    kx = W / cells_x
    big = small.resize((int((cells_x + 4) * kx), H), Image.BICUBIC)
    return big.crop((int(2 * kx), 0, int(2 * kx) + W, H))


def fractal(seed, base_cells=8, octaves=5):
    acc = None
    for o in range(octaves):
        n = noise(base_cells * 2 ** o, max(2, base_cells * 2 ** o // 2), seed + o)
        weight = 0.5 ** o
        n = n.point(lambda v, w=weight: int(v * w))
        acc = n if acc is None else ImageChops.add(acc, n)
    total = sum(0.5 ** o for o in range(octaves))
    return acc.point(lambda v: max(0, min(255, int((v / total - 128) * 2.2 + 128))))


def gradient(stops):
    """Vertical gradient through (elevation, colour) stops, top to bottom."""
    return c.vertical_gradient(W, H, [((90 - e) / 180, col) for e, col in stops]).convert("RGB")


# ---- bamboo woods ---------------------------------------------------------

def bamboo_woods():
    rnd = random.Random(1701)
    sky = gradient([
        (90, (214, 236, 214)), (55, (196, 228, 222)), (12, (222, 238, 212)),
        (0, (206, 224, 176)), (-6, (128, 156, 92)), (-40, (92, 122, 64)), (-90, (80, 110, 58)),
    ]).convert("RGBA")

    # Sunlight through the canopy.
    sun = Image.new("L", (W, H), 0)
    sx, sy = x_of(40), y_of(48)
    d = ImageDraw.Draw(sun)
    wrapped(lambda x: d.ellipse([x - 260, sy - 170, x + 260, sy + 170], fill=150), sx)
    sky.alpha_composite(c.mask_fill(wrap_blur(sun, 90), (255, 252, 225)))

    # Leaf litter and moss on the ground, soft.
    floor = fractal(77, 16, 5)
    floor_mask = c.vertical_gradient(W, H, [(0, (0, 0, 0)), (0.52, (0, 0, 0)), (0.6, (90, 90, 90)), (1, (110, 110, 110))]).convert("L")
    dark = c.mask_fill(ImageChops.multiply(floor_mask, floor.point(lambda v: 255 - v)), (52, 78, 34))
    light = c.mask_fill(ImageChops.multiply(floor_mask, floor), (150, 160, 90))
    sky.alpha_composite(dark)
    sky.alpha_composite(light)

    eye, height = 1.6, 16.0
    # Far to near: far stalks are thin, hazy and blurred.
    layers = [(40, 60, 0.045, 3.0, (150, 184, 128)), (18, 70, 0.05, 1.6, (112, 160, 92)),
              (8, 40, 0.055, 0.8, (78, 136, 62)), (3.5, 16, 0.06, 0.0, (56, 112, 46)),
              (1.8, 6, 0.07, 0.0, (50, 104, 42))]
    for dist, count, radius, blur, colour in layers:
        layer = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        ld = ImageDraw.Draw(layer)
        for _ in range(count):
            dd = dist * rnd.uniform(0.8, 1.25)
            lon = rnd.uniform(0, 360)
            half = math.degrees(math.asin(min(0.9, radius / dd))) / 360 * W
            top_e = math.degrees(math.atan((height * rnd.uniform(0.7, 1.0) - eye) / dd))
            base_e = -math.degrees(math.atan(eye / dd))
            y0, y1 = y_of(top_e), y_of(base_e)
            tone = c.mix(colour, (200, 215, 120), rnd.uniform(0, 0.25))
            node = tuple(max(0, v - 40) for v in tone)
            hi = tuple(min(255, v + 45) for v in tone)
            x = x_of(lon)

            def stalk(xx):
                ld.ellipse([xx - half * 3, y1 - half * 0.6 - 2, xx + half * 3, y1 + half * 0.6 + 2], fill=(40, 60, 28, 120))
                ld.rectangle([xx - half, y0, xx + half, y1], fill=tone + (255,))
                if half > 2:
                    ld.rectangle([xx - half * 0.55, y0, xx - half * 0.2, y1], fill=hi + (255,))
                h = -eye + 0.45
                while h < height:
                    ny = y_of(math.degrees(math.atan(h / dd)))
                    if y0 < ny < y1:
                        ld.rectangle([xx - half - 1, ny - max(1, half * 0.18), xx + half + 1, ny + max(1, half * 0.18)], fill=node + (255,))
                    h += rnd.uniform(0.35, 0.5)
            wrapped(stalk, x)
            # Leaves near the top and along the upper stalk.
            for _ in range(int(30 / max(1.0, dd / 4))):
                le = rnd.uniform(max(top_e - 25, base_e), top_e)
                ly = y_of(le)
                k = stretch(le)
                ln = rnd.uniform(14, 34) * (8 / max(dd, 3)) ** 0.6
                ang = rnd.uniform(-0.6, 0.6) + (0 if rnd.random() < 0.5 else math.pi)
                leaf_col = c.mix(tone, (120, 190, 70), rnd.uniform(0.1, 0.5)) + (255,)

                def leaf(xx, ly=ly, k=k, ln=ln, ang=ang, leaf_col=leaf_col):
                    tx, ty = xx + math.cos(ang) * ln * k, ly + math.sin(ang) * ln + ln * 0.3
                    mx, my = (xx + tx) / 2, (ly + ty) / 2
                    nx, ny = -math.sin(ang) * ln * 0.16, math.cos(ang) * ln * 0.16
                    ld.polygon([(xx, ly), (mx + nx * k, my + ny), (tx, ty), (mx - nx * k, my - ny)], fill=leaf_col)
                wrapped(leaf, x)
        if blur:
            layer = wrap_blur(layer, blur)
        sky.alpha_composite(layer)

    # Canopy around the zenith: dense leaves with light between them.
    canopy = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    cd = ImageDraw.Draw(canopy)
    for _ in range(2600):
        le = 90 - abs(rnd.gauss(0, 14))
        ly, k = y_of(le), stretch(le)
        x = rnd.uniform(0, W)
        ln = rnd.uniform(10, 26)
        ang = rnd.uniform(0, 2 * math.pi)
        col = c.mix((70, 128, 56), (150, 200, 90), rnd.random()) + (rnd.randint(150, 235),)

        def leaf(xx, ly=ly, k=k, ln=ln, ang=ang, col=col):
            tx, ty = xx + math.cos(ang) * ln * k, ly + math.sin(ang) * ln
            mx, my = (xx + tx) / 2, (ly + ty) / 2
            nx, ny = -math.sin(ang) * ln * 0.2, math.cos(ang) * ln * 0.2
            cd.polygon([(xx, ly), (mx + nx * k, my + ny), (tx, ty), (mx - nx * k, my - ny)], fill=col)
        wrapped(leaf, x)
    sky.alpha_composite(wrap_blur(canopy, 0.8))
    return sky.convert("RGB")


# ---- summer night ---------------------------------------------------------

def summer_night():
    rnd = random.Random(2024)
    sky = gradient([
        (90, (6, 10, 34)), (45, (12, 22, 60)), (8, (30, 48, 100)), (0, (44, 62, 112)),
        (-2, (14, 24, 58)), (-40, (8, 14, 40)), (-90, (5, 9, 28)),
    ]).convert("RGBA")

    # A faint band of the galaxy along a tilted great circle.
    band = Image.new("L", (W, H), 0)
    bd = ImageDraw.Draw(band)
    tilt, lon0 = math.radians(55), 30
    for i in range(720):
        lon = i / 2
        lat = math.degrees(math.atan(math.tan(tilt) * math.sin(math.radians(lon - lon0))))
        x, y = x_of(lon), y_of(lat)
        r = 40 * stretch(lat) ** 0.5
        wrapped(lambda xx: bd.ellipse([xx - r * stretch(lat), y - 40, xx + r * stretch(lat), y + 40], fill=36), x)
    band = wrap_blur(band, 30)
    band = ImageChops.multiply(band, fractal(9, 12, 4))
    sky.alpha_composite(c.mask_fill(band.point(lambda v: min(255, v * 3)), (150, 160, 210)))

    stars = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    sd = ImageDraw.Draw(stars)

    def star(lon, lat, size, bright, tint):
        x, y, k = x_of(lon), y_of(lat), stretch(lat)
        col = c.mix((255, 255, 255), tint, 0.35) + (bright,)
        wrapped(lambda xx: sd.ellipse([xx - size * k, y - size, xx + size * k, y + size], fill=col), x)

    for _ in range(4200):
        lat = math.degrees(math.asin(rnd.uniform(-1, 1)))
        lon = rnd.uniform(0, 360)
        m = rnd.random() ** 3
        bright = int(90 + 165 * m) if lat > 0 else int(40 + 80 * m)
        star(lon, lat, 0.6 + 1.6 * m, bright, rnd.choice([(170, 200, 255), (255, 230, 180), (255, 255, 255)]))
    # Denser faint stars inside the galaxy band.
    for _ in range(2500):
        lon = rnd.uniform(0, 360)
        lat = math.degrees(math.atan(math.tan(tilt) * math.sin(math.radians(lon - lon0)))) + rnd.gauss(0, 4)
        star(lon, lat, 0.6, rnd.randint(50, 140), (200, 210, 255))
    glow = wrap_blur(stars, 2.5)
    sky.alpha_composite(glow)
    sky.alpha_composite(stars)

    # Moon with its halo.
    mlon, mlat, mr = 120, 34, 34
    mx, my, k = x_of(mlon), y_of(mlat), stretch(mlat)
    halo = Image.new("L", (W, H), 0)
    ImageDraw.Draw(halo).ellipse([mx - 150 * k, my - 150, mx + 150 * k, my + 150], fill=110)
    sky.alpha_composite(c.mask_fill(wrap_blur(halo, 60), (170, 190, 240)))
    md = ImageDraw.Draw(sky)
    md.ellipse([mx - mr * k, my - mr, mx + mr * k, my + mr], fill=(250, 246, 222))
    for (dx, dy, r) in [(-10, -8, 9), (8, 6, 7), (-2, 14, 5), (12, -12, 4), (-16, 8, 4)]:
        md.ellipse([mx + (dx - r) * k, my + dy - r, mx + (dx + r) * k, my + dy + r], fill=(228, 224, 200))

    # Soft clouds low over the horizon, lit from the moon's side.
    clouds = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    cd = ImageDraw.Draw(clouds)
    for _ in range(14):
        clon = rnd.uniform(0, 360)
        clat = rnd.uniform(4, 26)
        width = rnd.uniform(120, 300)
        for _ in range(26):
            ex = x_of(clon) + rnd.gauss(0, width / 2.5)
            ey = y_of(clat) + rnd.gauss(0, 10)
            rw, rh = rnd.uniform(30, 70) * stretch(clat), rnd.uniform(10, 24)
            near_moon = max(0.0, 1 - abs(((clon - mlon + 180) % 360) - 180) / 90)
            col = c.mix((36, 46, 84), (120, 130, 170), near_moon * 0.7) + (rnd.randint(90, 150),)
            wrapped(lambda xx: cd.ellipse([xx - rw, ey - rh, xx + rw, ey + rh], fill=col), ex)
    sky.alpha_composite(wrap_blur(clouds, 9))

    # Low hills on the horizon, and a still lake below them.
    hills = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    hd = ImageDraw.Draw(hills)
    pts = []
    for i in range(W + 1):
        lon = i / W * 2 * math.pi
        e = 1.6 + 1.2 * math.sin(3 * lon + 1) + 0.8 * math.sin(7 * lon + 2) + 0.4 * math.sin(17 * lon)
        pts.append((i, y_of(max(0.2, e))))
    hd.polygon(pts + [(W, y_of(-0.5)), (0, y_of(-0.5))], fill=(8, 14, 32, 255))
    sky.alpha_composite(hills)
    shimmer = Image.new("L", (W, H), 0)
    shd = ImageDraw.Draw(shimmer)
    for _ in range(260):
        e = -rnd.uniform(1, 30)
        y = y_of(e)
        x = mx + rnd.gauss(0, 30 * stretch(e))
        ln = rnd.uniform(8, 40)
        wrapped(lambda xx: shd.line([xx - ln, y, xx + ln, y], fill=rnd.randint(40, 120), width=1), x)
    sky.alpha_composite(c.mask_fill(wrap_blur(shimmer, 1.2), (200, 210, 240)))
    return sky.convert("RGB")


def main():
    c.save(bamboo_woods(), "textures/texture.png")
    c.save(summer_night(), "textures/texture2.png")


if __name__ == "__main__":
    main()
