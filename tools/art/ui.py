"""Interface pictures: round buttons with glyphs (textures/ui/*.png), the
wide button, the dialog panel, the switch, the gesture tutorial picture
(textures/gestures.png) and the splash logo (textures/logo.png).
"""
import math

from PIL import Image, ImageDraw, ImageFilter

import _common as c

JADE = (34, 140, 104)
JADE_DARK = (16, 84, 62)
JADE_LIGHT = (96, 200, 150)
RIM = (246, 226, 170)
GLYPH = (255, 255, 255)
RED = (215, 40, 40)
GREEN = (60, 175, 60)
GOLD = (240, 190, 70)

ICON = 256


def _button_layers(size, shape_mask, shadow_offset):
    w, h = size
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    im.alpha_composite(c.shadow(shape_mask, shadow_offset, c.s(5), 0.45))
    im.alpha_composite(c.mask_fill(shape_mask, RIM))
    return im


def round_button():
    size = (c.s(ICON), c.s(ICON))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).ellipse(c.sbox(14, 10, ICON - 14, ICON - 18), fill=255)
    im = _button_layers(size, m, (0, c.s(6)))
    inner = Image.new("L", size, 0)
    ImageDraw.Draw(inner).ellipse(c.sbox(24, 20, ICON - 24, ICON - 28), fill=255)
    grad = c.vertical_gradient(size[0], size[1], [(0.0, JADE_LIGHT), (0.55, JADE), (1.0, JADE_DARK)])
    im.alpha_composite(c.mask_fill(inner, grad))
    hi = Image.new("L", size, 0)
    ImageDraw.Draw(hi).ellipse(c.sbox(52, 30, ICON - 52, 110), fill=70)
    im.alpha_composite(c.mask_fill(hi.filter(ImageFilter.GaussianBlur(c.s(10))), (255, 255, 255)))
    return im


def rounded_button(w, h, radius):
    size = (c.s(w), c.s(h))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(c.sbox(10, 8, w - 10, h - 16), radius=c.s(radius), fill=255)
    im = _button_layers(size, m, (0, c.s(6)))
    inner = Image.new("L", size, 0)
    ImageDraw.Draw(inner).rounded_rectangle(c.sbox(18, 16, w - 18, h - 24), radius=c.s(radius - 8), fill=255)
    grad = c.vertical_gradient(size[0], size[1], [(0.0, JADE_LIGHT), (0.55, JADE), (1.0, JADE_DARK)])
    im.alpha_composite(c.mask_fill(inner, grad))
    hi = Image.new("L", size, 0)
    ImageDraw.Draw(hi).rounded_rectangle(c.sbox(40, 22, w - 40, h * 0.42), radius=c.s(radius - 14), fill=60)
    im.alpha_composite(c.mask_fill(hi.filter(ImageFilter.GaussianBlur(c.s(8))), (255, 255, 255)))
    return im


def put_glyph(im, mask, color=GLYPH):
    im.alpha_composite(c.shadow(mask, (0, c.s(3)), c.s(3), 0.5))
    im.alpha_composite(c.mask_fill(mask, color))


def new_mask():
    return Image.new("L", (c.s(ICON), c.s(ICON)), 0)


def P(*pts):
    return [(c.s(x), c.s(y)) for x, y in pts]


CX, CY = ICON / 2, ICON / 2 - 4  # centre of the button face


def glyph_play():
    m = new_mask()
    ImageDraw.Draw(m).polygon(P((CX - 30, CY - 50), (CX - 30, CY + 50), (CX + 54, CY)), fill=255)
    return m.filter(ImageFilter.GaussianBlur(1))


def glyph_sound():
    m = new_mask()
    d = ImageDraw.Draw(m)
    d.polygon(P((CX - 62, CY - 22), (CX - 38, CY - 22), (CX - 8, CY - 50), (CX - 8, CY + 50), (CX - 38, CY + 22), (CX - 62, CY + 22)), fill=255)
    for r in (30, 56):
        d.arc(c.sbox(CX - 8 - r, CY - r, CX - 8 + r, CY + r), -50, 50, fill=255, width=c.s(11))
    return m


def glyph_question():
    m = new_mask()
    fnt = c.font("DejaVuSans-Bold.ttf", c.s(150))
    ImageDraw.Draw(m).text((c.s(CX), c.s(CY + 4)), "?", font=fnt, fill=255, anchor="mm")
    return m


def glyph_more_games():
    m = new_mask()
    d = ImageDraw.Draw(m)
    for i in (-1, 1):
        for j in (-1, 1):
            x, y = CX + i * 27, CY + j * 27
            d.rounded_rectangle(c.sbox(x - 22, y - 22, x + 22, y + 22), radius=c.s(8), fill=255)
    return m


def glyph_menu():
    m = new_mask()
    d = ImageDraw.Draw(m)
    for k in (-1, 0, 1):
        y = CY + k * 30
        d.rounded_rectangle(c.sbox(CX - 54, y - 9, CX + 54, y + 9), radius=c.s(9), fill=255)
    return m


def arrow_head(d, tip, angle, size):
    a1, a2 = angle + math.radians(150), angle - math.radians(150)
    d.polygon(P(tip, (tip[0] + size * math.cos(a1), tip[1] + size * math.sin(a1)),
                (tip[0] + size * math.cos(a2), tip[1] + size * math.sin(a2))), fill=255)


def glyph_shuffle():
    m = new_mask()
    d = ImageDraw.Draw(m)

    def curve(y0, y1):
        pts = []
        for k in range(21):
            t = k / 20
            x = CX - 62 + 104 * t
            y = y0 + (y1 - y0) * (3 * t * t - 2 * t * t * t)
            pts.append((x, y))
        return pts

    for y0, y1 in ((CY + 36, CY - 36), (CY - 36, CY + 36)):
        pts = curve(y0, y1)
        d.line(P(*pts), fill=255, width=c.s(13), joint="curve")
        arrow_head(d, (CX + 66, y1), 0, 34)
    return m


def glyph_hint():
    m = new_mask()
    d = ImageDraw.Draw(m)
    d.ellipse(c.sbox(CX - 40, CY - 66, CX + 40, CY + 14), fill=255)
    d.polygon(P((CX - 30, CY - 2), (CX + 30, CY - 2), (CX + 20, CY + 30), (CX - 20, CY + 30)), fill=255)
    for k, y in enumerate((CY + 38, CY + 54)):
        d.rounded_rectangle(c.sbox(CX - 20 + 3 * k, y - 5, CX + 20 - 3 * k, y + 5), radius=c.s(5), fill=255)
    for a in (-150, -115, -65, -30, -90):
        r0, r1 = 54, 72
        ang = math.radians(a)
        bx, by = CX, CY - 26
        d.line(P((bx + r0 * math.cos(ang), by + r0 * math.sin(ang)), (bx + r1 * math.cos(ang), by + r1 * math.sin(ang))), fill=255, width=c.s(8))
    # The filament, cut out of the bulb.
    d.line(P((CX - 14, CY - 10), (CX - 6, CY - 30), (CX, CY - 14), (CX + 6, CY - 30), (CX + 14, CY - 10)), fill=0, width=c.s(5))
    return m


def glyph_undo():
    """A hook arrow turning back to the left: the last pair returns."""
    m = new_mask()
    d = ImageDraw.Draw(m)
    r, x0, y0 = 40, CX + 8, CY + 2
    # Clockwise from the left point over the top and down the right side.
    d.arc(c.sbox(x0 - r, y0 - r, x0 + r, y0 + r), 172, 420, fill=255, width=c.s(14))
    # The head hangs from the left end, pointing down.
    arrow_head(d, (x0 - r + 6, y0 + 46), math.radians(90), 42)
    return m


def glyph_arrow(direction):
    m = new_mask()
    d = ImageDraw.Draw(m)
    s = -1 if direction == "left" else 1
    d.polygon(P((CX + s * 56, CY), (CX + s * 2, CY - 50), (CX + s * 2, CY - 20), (CX - s * 52, CY - 20),
                (CX - s * 52, CY + 20), (CX + s * 2, CY + 20), (CX + s * 2, CY + 50)), fill=255)
    return m


def icon(glyph):
    im = round_button()
    put_glyph(im, glyph)
    return c.finish(im, ICON, ICON)


def sound_off():
    size = (c.s(ICON), c.s(ICON))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    # Inside the button's face (radius 104 about CX, CY), square ends and white edge included.
    ImageDraw.Draw(m).line(c.sbox(CX - 54, CY - 54, CX + 54, CY + 54), fill=255, width=c.s(24))
    edge = m.filter(ImageFilter.MaxFilter(c.s(4) * 2 + 1))
    im.alpha_composite(c.shadow(edge, (0, c.s(3)), c.s(3), 0.5))
    im.alpha_composite(c.mask_fill(edge, (255, 255, 255)))
    im.alpha_composite(c.mask_fill(m, RED))
    return c.finish(im, ICON, ICON)


def shuffle_empty():
    """The shuffle button once no shuffle is left: the same glyph on a grey, sunken stone."""
    im = icon(glyph_shuffle())
    grey = im.convert("LA").convert("RGBA")
    alpha = im.getchannel("A")
    faded = Image.blend(grey, Image.new("RGBA", im.size, (120, 120, 120, 255)), 0.45)
    faded.putalpha(alpha)
    return faded


def check():
    size = (c.s(ICON), c.s(ICON))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).line(P((48, 134), (104, 190), (210, 66)), fill=255, width=c.s(34), joint="curve")
    edge = m.filter(ImageFilter.MaxFilter(c.s(4) * 2 + 1))
    im.alpha_composite(c.shadow(edge, (0, c.s(4)), c.s(4), 0.5))
    im.alpha_composite(c.mask_fill(edge, (255, 255, 255)))
    im.alpha_composite(c.mask_fill(m, GREEN))
    return c.finish(im, ICON, ICON)


def switch_track():
    w, h = 256, 128
    size = (c.s(w), c.s(h))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    outer = c.rounded_mask(size, c.sbox(6, 10, w - 6, h - 10), c.s(54))
    im.alpha_composite(c.mask_fill(outer, RIM))
    inner = c.rounded_mask(size, c.sbox(14, 18, w - 14, h - 18), c.s(46))
    grad = c.vertical_gradient(size[0], size[1], [(0, JADE_DARK), (1, JADE)])
    im.alpha_composite(c.mask_fill(inner, grad))
    shade = c.rounded_mask(size, c.sbox(14, 18, w - 14, 44), c.s(20)).filter(ImageFilter.GaussianBlur(c.s(6)))
    im.alpha_composite(c.mask_fill(shade.point(lambda v: v // 2), (0, 0, 0)))
    return c.finish(im, w, h)


def switch_knob():
    n = 128
    size = (c.s(n), c.s(n))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).ellipse(c.sbox(10, 8, n - 10, n - 12), fill=255)
    im.alpha_composite(c.shadow(m, (0, c.s(4)), c.s(4), 0.5))
    grad = c.vertical_gradient(size[0], size[1], [(0, (255, 255, 255)), (1, (222, 214, 196))])
    im.alpha_composite(c.mask_fill(m, grad))
    ring = Image.new("L", size, 0)
    ImageDraw.Draw(ring).ellipse(c.sbox(10, 8, n - 10, n - 12), outline=255, width=c.s(3))
    im.alpha_composite(c.mask_fill(ring, (190, 170, 120)))
    return c.finish(im, n, n)


def panel():
    n = 512
    size = (c.s(n), c.s(n))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    outer = c.rounded_mask(size, c.sbox(12, 10, n - 12, n - 18), c.s(44))
    im.alpha_composite(c.shadow(outer, (0, c.s(6)), c.s(7), 0.5))
    im.alpha_composite(c.mask_fill(outer, JADE))
    inner = c.rounded_mask(size, c.sbox(24, 22, n - 24, n - 30), c.s(34))
    grad = c.vertical_gradient(size[0], size[1], [(0, (252, 248, 236)), (1, (238, 228, 204))])
    im.alpha_composite(c.mask_fill(inner, grad))
    line = Image.new("L", size, 0)
    ImageDraw.Draw(line).rounded_rectangle(c.sbox(34, 32, n - 34, n - 40), radius=c.s(26), outline=255, width=c.s(3))
    im.alpha_composite(c.mask_fill(line, GOLD))
    return c.finish(im, n, n)


def gestures():
    n = 512
    size = (c.s(n), c.s(n))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    # Swipe arrow, both ways, above the hand.
    arrow = Image.new("L", size, 0)
    d = ImageDraw.Draw(arrow)
    y = 120
    d.rounded_rectangle(c.sbox(120, y - 14, 392, y + 14), radius=c.s(14), fill=255)
    for tip, s in ((60, 1), (452, -1)):
        d.polygon(P((tip, y), (tip + s * 76, y - 52), (tip + s * 76, y + 52)), fill=255)
    edge = arrow.filter(ImageFilter.MaxFilter(c.s(4) * 2 + 1))
    im.alpha_composite(c.shadow(edge, (0, c.s(4)), c.s(5), 0.5))
    im.alpha_composite(c.mask_fill(edge, JADE_DARK))
    im.alpha_composite(c.mask_fill(arrow, GOLD))
    # Tap mark: rings around the fingertip.
    tip_x, tip_y = 250, 236
    rings = Image.new("L", size, 0)
    rd = ImageDraw.Draw(rings)
    for r, w, a in ((30, 8, 255), (52, 6, 170), (74, 5, 100)):
        rd.ellipse(c.sbox(tip_x - r, tip_y - r, tip_x + r, tip_y + r), outline=a, width=c.s(w))
    im.alpha_composite(c.mask_fill(rings, (255, 255, 255)))
    im.alpha_composite(c.mask_fill(rings.point(lambda v: v // 3), JADE_DARK))
    # Hand pointing up, the index finger on the tap mark.
    hand = Image.new("L", size, 0)
    hd = ImageDraw.Draw(hand)
    hd.rounded_rectangle(c.sbox(tip_x - 22, tip_y - 10, tip_x + 22, tip_y + 140), radius=c.s(22), fill=255)
    for k, (dx, top) in enumerate(((40, 318), (80, 326), (116, 340))):
        x = tip_x - 22 + dx
        hd.rounded_rectangle(c.sbox(x - 20, top, x + 22, top + 90), radius=c.s(20), fill=255)
    hd.rounded_rectangle(c.sbox(tip_x - 22, 330, tip_x + 128, 470), radius=c.s(40), fill=255)
    hd.polygon(P((tip_x - 20, 372), (tip_x - 78, 318), (tip_x - 92, 336), (tip_x - 30, 430)), fill=255)
    hd.ellipse(c.sbox(tip_x - 98, 306, tip_x - 60, 344), fill=255)
    outline = hand.filter(ImageFilter.MaxFilter(c.s(3) * 2 + 1))
    im.alpha_composite(c.shadow(outline, (c.s(4), c.s(6)), c.s(6), 0.45))
    im.alpha_composite(c.mask_fill(outline, (60, 50, 40)))
    grad = c.vertical_gradient(size[0], size[1], [(0, (255, 255, 255)), (1, (232, 222, 206))])
    im.alpha_composite(c.mask_fill(hand, grad))
    folds = Image.new("L", size, 0)
    fd = ImageDraw.Draw(folds)
    for dx in (40, 80):
        x = tip_x - 22 + dx + 1
        fd.line(c.sbox(x, 350, x, 392), fill=255, width=c.s(3))
    im.alpha_composite(c.mask_fill(folds, (120, 105, 90)))
    return c.finish(im, n, n)


def tile_shape(size, box, back):
    """One small tile seen a little from the front: ivory face on a coloured back."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    x0, y0, x1, y1 = box
    depth = (x1 - x0) * 0.16
    m_back = c.rounded_mask(size, [x0 + depth * 0.5, y0 + depth, x1 + depth * 0.5, y1 + depth], int(depth))
    layer.alpha_composite(c.shadow(m_back, (int(depth * 0.3), int(depth * 0.6)), int(depth * 0.5), 0.4))
    layer.alpha_composite(c.mask_fill(m_back, back))
    m_face = c.rounded_mask(size, [x0, y0, x1, y1], int(depth))
    grad = c.vertical_gradient(size[0], size[1], [(0, (255, 252, 240)), (1, (232, 220, 192))])
    layer.alpha_composite(c.mask_fill(m_face, grad))
    return layer


def tile_pyramid(im, centre_x, base_y, k=1.0):
    """Six marked tiles stacked three, two, one: the game's emblem, k times the logo's size."""
    size = im.size
    tw, th = 80 * k, 112 * k
    stack = [(-1, 0), (0, 0), (1, 0), (-0.5, -1), (0.5, -1), (0, -2)]
    for col, row in stack:
        x = centre_x + col * (tw + 8 * k) - tw / 2
        y = base_y + row * (th * 0.62) - th / 2
        im.alpha_composite(tile_shape(size, c.sbox(x, y, x + tw, y + th), JADE))
        # A simple mark on every face so it reads as a tile.
        d = ImageDraw.Draw(im)
        cx, cy = x + tw / 2, y + th / 2
        colour = [RED, JADE, (30, 80, 170)][int(col + 2 + row) % 3]
        d.ellipse(c.sbox(cx - 20 * k, cy - 34 * k, cx + 20 * k, cy + 6 * k), outline=colour, width=c.s(6 * k))
        d.ellipse(c.sbox(cx - 7 * k, cy - 21 * k, cx + 7 * k, cy - 7 * k), fill=colour)


def logo():
    w, h = 1024, 512
    size = (c.s(w), c.s(h))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    tile_pyramid(im, w / 2, 240)
    fnt = c.font("DejaVuSans-Bold.ttf", c.s(150))
    pos = (c.s(w / 2), c.s(404))
    text = c.text_mask(size, "Tessora", fnt, pos)
    edge = text.filter(ImageFilter.MaxFilter(c.s(5) * 2 + 1))
    im.alpha_composite(c.shadow(edge, (0, c.s(8)), c.s(8), 0.55))
    im.alpha_composite(c.mask_fill(edge, JADE_DARK))
    grad = c.vertical_gradient(size[0], size[1], [(0, (255, 240, 180)), (0.7, (255, 238, 170)), (0.85, GOLD), (1, (200, 130, 40))])
    im.alpha_composite(c.mask_fill(text, grad))
    return c.finish(im, w, h)


def main():
    icons = {
        "play": glyph_play, "sound": glyph_sound, "rules": glyph_question,
        "more_games": glyph_more_games, "menu": glyph_menu, "shuffle": glyph_shuffle,
        "hint": glyph_hint, "undo": glyph_undo, "arrow_left": lambda: glyph_arrow("left"),
        "arrow_right": lambda: glyph_arrow("right"),
    }
    for name, glyph in icons.items():
        c.save(icon(glyph()), f"textures/ui/{name}.png")
    c.save(sound_off(), "textures/ui/sound_off.png")
    c.save(shuffle_empty(), "textures/ui/shuffle_empty.png")
    c.save(check(), "textures/ui/check.png")
    c.save(switch_track(), "textures/ui/switch_track.png")
    c.save(switch_knob(), "textures/ui/switch_knob.png")
    c.save(c.finish(rounded_button(512, 160, 56), 512, 160), "textures/ui/button_wide.png")
    c.save(panel(), "textures/ui/panel.png")
    c.save(gestures(), "textures/gestures.png")
    c.save(logo(), "textures/logo.png")


if __name__ == "__main__":
    main()
