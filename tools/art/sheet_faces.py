"""docs/assets-faces.png: all 38 faces at phone size with their numbers, for
the face order table in docs/assets.md. Runs after faces.py."""
import os

from PIL import Image, ImageDraw

import _common as c

FW, FH, COLS, GAP, LABEL = 64, 96, 10, 6, 16


def main():
    rows = (38 + COLS - 1) // COLS
    sheet = Image.new("RGB", (COLS * (FW + GAP) + GAP, rows * (FH + GAP + LABEL) + GAP), (52, 84, 60))
    d = ImageDraw.Draw(sheet)
    fnt = c.font("DejaVuSans-Bold.ttf", 12)
    for n in range(1, 39):
        face = Image.open(os.path.join(c.TEXTURES, "faces", f"{n}.png")).resize((FW, FH), Image.LANCZOS)
        x = GAP + (n - 1) % COLS * (FW + GAP)
        y = GAP + (n - 1) // COLS * (FH + GAP + LABEL)
        sheet.paste(face, (x, y))
        d.text((x + FW // 2, y + FH + 2), str(n), font=fnt, fill=(255, 255, 255), anchor="mt")
    path = os.path.join(c.ROOT, "docs", "assets-faces.png")
    sheet.quantize(colors=128, method=Image.MEDIANCUT, dither=Image.NONE).save(path, optimize=True)


if __name__ == "__main__":
    main()
