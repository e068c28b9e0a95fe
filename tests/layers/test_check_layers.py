#!/usr/bin/env python3
"""tools/check-layers.py on small trees made for each case: what it accepts, what it names, its exit status."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers.py")

# The layers of a clean tree, each including the one below it.
CLEAN = {
    "app/main.cpp": '#include "ui/Menu.h"\n#include "scene/gl/Renderer.h"\n',
    "ui/Menu.h": '#include "state/Records.h"\n#include "text/Strings.h"\n#include "scene/Engine.h"\n',
    "text/Strings.h": '#include "scene/Engine.h"\n',
    "state/Records.h": '#include "board/Board.h"\n#include <vector>\n',
    "board/Board.h": '#include "base/Result.h"\n#include "Cell.h"\n',
    "board/Cell.h": "",
    "base/Result.h": "#include <variant>\n",
    "scene/Engine.h": '#include "base/Result.h"\n',
    "scene/gl/Renderer.h": '#include "scene/Engine.h"\n',
    "scene/sdl/Platform.cpp": '#include "scene/gl/Renderer.h"\n',
    "tests/ui/MenuTest.cpp": '#include "ui/Menu.h"\n#include "scene/gl/Renderer.h"\n',
}


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root, *args], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        status, out = run(CLEAN)
        self.assertEqual(status, 0, out)
        self.assertIn("no cycle", out)

    def test_broken_rules_are_named_and_fail(self):
        cases = [
            # (what is added to the clean tree, a line the report must hold)
            ({"ui/Menu.cpp": '#include "scene/gl/Renderer.h"\n'}, "layers: ui/ -> scene/gl/: not an allowed edge"),
            ({"play/Level.cpp": '#include "scene/sdl/Platform.h"\n', "scene/sdl/Platform.h": ""},
             "layers: play/ -> scene/sdl/: not an allowed edge"),
            ({"board/Tile.cpp": '#include "scene/Engine.h"\n'}, "layers: board/ -> scene/: not an allowed edge"),
            ({"state/Save.cpp": '#include "ui/Menu.h"\n'}, "layers: state/ -> ui/: not an allowed edge"),
            ({"board/Rules.cpp": '#include "state/Records.h"\n'}, "layers: folder cycle among board/, state/"),
            ({"ui/Exit.cpp": '#include "play/Level.h"\n', "play/Level.h": '#include "selection/Touch.h"\n',
              "selection/Touch.h": '#include "ui/Menu.h"\n'}, "layers: folder cycle among play/, selection/, ui/"),
            ({"level/Model.h": '#include "board/Board.h"\n'}, "level is no known layer"),
            ({"ui/Fixture.cpp": '#include "tests/ui/Helper.h"\n', "tests/ui/Helper.h": ""},
             "tests/ is not part of the program"),
        ]
        for added, expected in cases:
            with self.subTest(expected=expected):
                status, out = run({**CLEAN, **added})
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)

    def test_site_of_a_broken_rule_is_shown(self):
        _, out = run({**CLEAN, "ui/Menu.cpp": '#include "ui/Menu.h"\n\n  #  include "scene/gl/Renderer.h"\n'})
        self.assertIn("ui/Menu.cpp:3: scene/gl/Renderer.h", out)

    def test_visible_folders_for_the_build(self):
        status, out = run({**CLEAN, "level/Model.h": ""}, "--visible")
        self.assertEqual(status, 0)
        lines = dict(line.split("=", 1) for line in out.splitlines())
        self.assertEqual(lines["@nested"].split(","), ["scene/gl", "scene/sdl", "scene/web"])
        ui = set(lines["ui"].split(","))
        self.assertTrue({"ui", "play", "selection", "text", "state", "board", "base", "scene"} <= ui)
        self.assertFalse({"scene/gl", "scene/sdl", "scene/web", "app"} & ui)
        self.assertIn("level", ui)  # a folder the table does not know yet stays open to every layer
        self.assertNotIn("ui", lines["state"].split(","))
        self.assertIn("scene/gl", lines["scene/web"].split(","))


if __name__ == "__main__":
    unittest.main()
