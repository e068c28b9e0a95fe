#!/usr/bin/env python3
"""Writes the tile templates assets/blocks/1.json ... 38.json and the two tile overlays,
blocks/mark (the free mark) and blocks/select (the selection marker).

Usage: tools/make-templates.py [ASSET_DIR]   (default: the assets folder next to tools/)
"""
import json
import os
import sys

FACES = 38
TILE = [0.669, 0.306, 0.937]  # x (width), y (height), z (depth): the board's tile size
# Overlays lie a hair off the tile's faces so that they never fight the face picture for depth.
LIFT = 0.004


def tile(face):
    return {
        "root": {
            "name": "tile",
            "tag": "block",
            "components": [
                {"type": "BoxCollider", "size": TILE},
                {"type": "MeshRenderer", "mesh": "tile", "size": TILE, "texture": f"textures/faces/{face}"},
            ],
        }
    }


def overlay(name, texture, order):
    """Two unlit transparent quads, one over the top face and one under the bottom face, so the
    overlay shows from whichever side the board is seen. No collider: picks reach the tile."""
    half = TILE[1] / 2 + LIFT

    def quad(side, y, rotation):
        return {
            "name": side,
            "position": [0, y, 0],
            "rotation": rotation,
            "components": [
                {
                    "type": "MeshRenderer",
                    "mesh": "quad",
                    "size": [TILE[0], TILE[2]],
                    "texture": texture,
                    "transparent": True,
                    "unlit": True,
                    "order": order,
                }
            ],
        }

    return {
        "root": {
            "name": name,
            "children": [quad("top", half, [90, 0, 0]), quad("bottom", -half, [-90, 0, 0])],
        }
    }


def write(folder, name, data):
    with open(os.path.join(folder, name + ".json"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    folder = os.path.join(root, "blocks")
    os.makedirs(folder, exist_ok=True)
    for face in range(1, FACES + 1):
        write(folder, str(face), tile(face))
    write(folder, "mark", overlay("mark", "textures/mark", 1))
    write(folder, "select", overlay("select", "textures/select", 2))


if __name__ == "__main__":
    main()
