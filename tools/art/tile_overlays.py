"""Tile body side texture and the two markers drawn over a face.

mark.png (free tile) and select.png (selected tile) have the face's size, so
a quad of the face's size lies exactly over it. Both keep a dark edge next
to the bright colour so they still read on the ivory face.
"""
from PIL import Image, ImageDraw, ImageFilter

import _common as c

FACE_W, FACE_H = 256, 384


def tile_side():
    w, h = 64, 64
    im = c.vertical_gradient(w, h, [(0.0, (250, 246, 232)), (0.6, c.IVORY), (1.0, (226, 214, 186))])
    return im.convert("RGB")




def mark():
    """A bright frame along the face's rim, clear of the corner index and of the picture."""
    size = (c.s(FACE_W), c.s(FACE_H))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(c.sbox(5, 5, FACE_W - 5, FACE_H - 5), radius=c.s(20), outline=255,
                                        width=c.s(9))
    im.alpha_composite(c.glow(m, (200, 240, 90), c.s(4), 1.2))
    edge = m.filter(ImageFilter.MaxFilter(c.s(1) * 2 + 1))
    im.alpha_composite(c.mask_fill(edge, (60, 100, 16, 230)))
    im.alpha_composite(c.mask_fill(m, (176, 226, 64)))
    return c.finish(im, FACE_W, FACE_H)


def select():
    size = (c.s(FACE_W), c.s(FACE_H))
    im = Image.new("RGBA", size, (0, 0, 0, 0))
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).rounded_rectangle(c.sbox(12, 12, FACE_W - 12, FACE_H - 12), radius=c.s(20), outline=255, width=c.s(14))
    im.alpha_composite(c.glow(m, (255, 150, 20), c.s(14), 2.0))
    # A warm wash inside the frame so the whole face looks lit, centre kept clear.
    wash = Image.new("L", size, 0)
    ImageDraw.Draw(wash).rounded_rectangle(c.sbox(20, 20, FACE_W - 20, FACE_H - 20), radius=c.s(16), fill=46)
    im.alpha_composite(c.mask_fill(wash.filter(ImageFilter.GaussianBlur(c.s(30))), (255, 190, 60)))
    edge = m.filter(ImageFilter.MaxFilter(c.s(2) * 2 + 1))
    im.alpha_composite(c.mask_fill(edge, (150, 60, 0, 230)))
    im.alpha_composite(c.mask_fill(m, (255, 170, 40)))
    inner = Image.new("L", size, 0)
    ImageDraw.Draw(inner).rounded_rectangle(c.sbox(15, 15, FACE_W - 15, FACE_H - 15), radius=c.s(18), outline=255, width=c.s(4))
    im.alpha_composite(c.mask_fill(inner, (255, 235, 150)))
    return c.finish(im, FACE_W, FACE_H)


def main():
    c.save(tile_side(), "textures/tile_side.png")
    c.save(mark(), "textures/mark.png")
    c.save(select(), "textures/select.png")


if __name__ == "__main__":
    main()
