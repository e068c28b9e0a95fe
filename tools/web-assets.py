#!/usr/bin/env python3
"""Makes the browser's asset package from assets/: what the page downloads before its first frame, and the
files it fetches later.

Usage: tools/web-assets.py ASSETS OUT

  OUT/package/  becomes /assets in the browser (emscripten's --preload-file): the scenes, levels, texts and
                effect sounds as committed; the pictures reduced to the size a phone shows them (faces and
                their overlays at 128x192, the skies at 1024x1024); DejaVu Sans and its bold cut to the
                characters the game can draw (fonts/, found there before the system's fonts).
  OUT/late/     files the page fetches after its first frame, at the same paths beside the page
                (assets/sounds/theme.ogg: the menu shows before its music has arrived).

Left out: the desktop's window icons (assets/icons; the page has its own). Needs Debian's python3-pil,
fonttools (pyftsubset) and fonts-dejavu-core. The output depends only on the inputs.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

# Largest size (width, height) each picture is shown at on a phone, by path under assets/. A tile's face on
# level 1 is about 11% of the screen's height: 200 device pixels on a 915 px tall phone at 2 pixels per
# CSS pixel, so 192 rows hold it; the sky is mist and blurred stalks, which 1024 rows carry over any screen.
REDUCED = {
    "textures/faces/": (128, 192),
    "textures/mark.png": (128, 192),
    "textures/select.png": (128, 192),
    "textures/texture.png": (1024, 1024),
    "textures/texture2.png": (1024, 1024),
}
LEFT_OUT = ("icons/",)
LATE = ("sounds/theme.ogg",)
FONTS = ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")


def reduced_size(rel):
    for prefix, size in REDUCED.items():
        if rel == prefix or (prefix.endswith("/") and rel.startswith(prefix)):
            return size
    return None


def write_picture(src, dst, size):
    with Image.open(src) as image:
        if image.size[0] <= size[0] and image.size[1] <= size[1]:
            shutil.copyfile(src, dst)
            return
        image.load()
        small = image.resize(size, Image.LANCZOS, reducing_gap=3.0)
        small.save(dst, "PNG", optimize=True)


def strings_of(value):
    """Every string in a parsed JSON value."""
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def text_of_assets(assets):
    """Every character of the texts and scenes: the language files, the scene, template and dialog files."""
    chars = set()
    for folder in ("Localization", "scenes", "blocks", "dialogs"):
        root = os.path.join(assets, folder)
        for dirpath, _, names in os.walk(root):
            for name in names:
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    text = f.read()
                chars.update(text)
                if name.endswith(".json"):
                    # Labels may spell their characters as JSON escapes ("\u2713" for the dialogs' tick).
                    chars.update("".join(strings_of(json.loads(text))))
    # What the game composes itself (counters, the clock, level numbers, log-free labels) is ASCII.
    chars.update(chr(c) for c in range(0x20, 0x7F))
    return "".join(sorted(c for c in chars if ord(c) >= 0x20))


def subset_font(src, dst, text, tmp):
    text_file = os.path.join(tmp, "text.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(text)
    # The renderer draws glyph by glyph with FreeType (no shaping, no kerning): the layout tables go; the
    # hinting stays, so that the text is drawn as the desktop draws it.
    subprocess.run(["pyftsubset", src, "--text-file=" + text_file, "--output-file=" + dst,
                    "--layout-features=", "--no-layout-closure", "--notdef-outline", "--hinting"],
                   check=True)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets, out = sys.argv[1], sys.argv[2]
    package, late = os.path.join(out, "package"), os.path.join(out, "late", "assets")
    if os.path.isdir(out):
        shutil.rmtree(out)
    for dirpath, dirs, names in os.walk(assets):
        dirs.sort()
        for name in sorted(names):
            src = os.path.join(dirpath, name)
            rel = os.path.relpath(src, assets).replace(os.sep, "/")
            if rel.startswith(LEFT_OUT):
                continue
            dst = os.path.join(late if rel in LATE else package, rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            size = reduced_size(rel) if name.endswith(".png") else None
            if size:
                write_picture(src, dst, size)
            else:
                shutil.copyfile(src, dst)
    text = text_of_assets(assets)
    os.makedirs(os.path.join(package, "fonts"), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for font in FONTS:
            subset_font(font, os.path.join(package, "fonts", os.path.basename(font)), text, tmp)


if __name__ == "__main__":
    main()
