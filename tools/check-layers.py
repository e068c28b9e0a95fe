#!/usr/bin/env python3
"""Checks the folders' include graph against the project's layering.

Reads every #include line of the project's C++ files, maps each file to its folder (its layer), and
fails when an include crosses from one folder to another along an edge the table below does not allow,
or when the folders' graph has a cycle. Prints each offending edge with the lines that make it.

    tools/check-layers.py [--root DIR] [--graph | --visible]

--graph prints every folder edge with its count and exits 0 (for docs and reviews).
--visible prints, for the build, a line "@nested=scene/gl,..." naming the nested layers, then each layer
with the folders its files may include, "layer=folder,folder,..." (the layer itself, the allowed folders
and the edges tolerated for now).
The build gives each source file an include root holding only those folders, so that an include the
table forbids does not compile.
Exit status: 0 clean, 1 a rule is broken.
"""
import argparse
import os
import re
import sys

# Folders that are checked, each with the folders its files may include (its own always allowed).
# The layers, top to bottom: app -> the screens (ui and selection over play) -> session -> state -> board -> base,
# with the text library under the session (the session holds the string table), and scene/ the one
# interface to the engine. The renderer (scene/gl) and
# the platforms (scene/sdl, scene/web) are reached from scene/ and app/ only.
SCREENS = {"ui", "selection", "play"}
ENGINE = {"scene", "base"}
ALLOWED = {
    "base": set(),
    "board": {"base"},
    "state": {"board", "base"},
    "text": ENGINE,
    "session": {"state", "text", "board"} | ENGINE,
    "ui": SCREENS | {"session", "text", "state", "board"} | ENGINE,
    "selection": SCREENS | {"session", "text", "state", "board"} | ENGINE,
    "play": {"session", "text", "state", "board"} | ENGINE,
    "scene": {"base", "scene/gl", "scene/sdl", "scene/web"},
    "scene/gl": ENGINE,
    "scene/sdl": {"scene/gl"} | ENGINE,
    "scene/web": {"scene/gl"} | ENGINE,
    "app": SCREENS | {"session", "text", "state", "board", "scene/gl", "scene/sdl", "scene/web"} | ENGINE,
}
# Edges the tree still has while the model is being separated from the engine. The check reports them;
# the build still lets them compile. Remove an entry as soon as its edge is gone, and the build holds the
# rule from then on.
TOLERATED = {
}
# Folders whose files may include anything of the project and that nothing of the project may include.
UNCHECKED = {"tests", "bench", "fuzz", "tools"}
# Nested folders that are layers of their own; any other nested folder belongs to its top folder.
NESTED_LAYERS = ("scene/gl", "scene/sdl", "scene/web")
SKIP_DIRS = {"build", ".git", "assets", "node_modules", "docs", "dist", "web", "scripts"}
SOURCE_EXT = (".cpp", ".h", ".hpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(relpath):
    path = relpath.replace(os.sep, "/")
    for nested in NESTED_LAYERS:
        if path.startswith(nested + "/"):
            return nested
    top = path.split("/", 1)[0] if "/" in path else ""
    return top


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith(".")]
        for name in files:
            if name.endswith(SOURCE_EXT):
                yield os.path.normpath(os.path.join(rel, name))


def resolve(root, including, spelled, quoted):
    """The project file an include names, relative to the root, or None for a system or library header."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including), spelled))
    candidates.append(spelled)
    for c in candidates:
        c = os.path.normpath(c)
        if not c.startswith("..") and os.path.isfile(os.path.join(root, c)):
            return c
    return None


def read_edges(root):
    edges = {}  # (from layer, to layer) -> [(file, line number, spelled)]
    for rel in sorted(source_files(root)):
        src = layer_of(rel)
        try:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError:
            continue
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(root, rel, m.group(2), m.group(1) == '"')
            if target is None:
                continue
            dst = layer_of(target)
            if dst != src:
                edges.setdefault((src, dst), []).append((rel, number, m.group(2)))
    return edges


def cycles(nodes, graph):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                out.append(sorted(component))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def show(sites, limit=3):
    shown = [f"      {f}:{n}: {s}" for f, n, s in sites[:limit]]
    if len(sites) > limit:
        shown.append(f"      ... and {len(sites) - limit} more")
    return "\n".join(shown)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--graph", action="store_true", help="print the folder graph and exit 0")
    parser.add_argument("--visible", action="store_true", help="print what each layer may include, for the build")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.visible:
        # A folder of sources the table does not know yet is open to every layer, so that the build does not
        # stop the engineer who adds it; the check below names it until the table places it.
        unknown = {layer_of(f) for f in source_files(root)} - set(ALLOWED) - UNCHECKED - {""}
        print(f"@nested={','.join(NESTED_LAYERS)}")
        for layer in sorted(ALLOWED):
            seen = {layer} | ALLOWED[layer] | TOLERATED.get(layer, set()) | unknown
            print(f"{layer}={','.join(sorted(seen))}")
        return 0
    edges = read_edges(root)

    if args.graph:
        for (src, dst), sites in sorted(edges.items()):
            print(f"{src or '(root)'} -> {dst or '(root)'}  {len(sites)}")
        return 0

    problems = 0
    for (src, dst), sites in sorted(edges.items()):
        if src in UNCHECKED:
            continue
        if dst in UNCHECKED:
            why = f"{dst}/ is not part of the program"
        elif src not in ALLOWED:
            why = f"{src or 'the root folder'} is no known layer (add it to the table in tools/check-layers.py)"
        elif dst not in ALLOWED:
            why = f"{dst or 'the root folder'} is no known layer"
        elif dst in ALLOWED[src]:
            continue
        elif dst in TOLERATED.get(src, set()):
            why = "not an allowed edge (tolerated by the build for now)"
        else:
            why = "not an allowed edge"
        problems += 1
        print(f"layers: {src}/ -> {dst}/: {why} ({len(sites)} include{'s' if len(sites) != 1 else ''})")
        print(show(sites))

    graph = {}
    for src, dst in edges:
        if src not in UNCHECKED and dst not in UNCHECKED:
            graph.setdefault(src, set()).add(dst)
    for component in cycles(set(graph) | {d for ds in graph.values() for d in ds}, graph):
        problems += 1
        members = set(component)
        inner = sorted((s, d) for s, d in edges if s in members and d in members)
        print(f"layers: folder cycle among {', '.join(c + '/' for c in component)}")
        for s, d in inner:
            print(f"    {s}/ -> {d}/ ({len(edges[(s, d)])})")
            print(show(edges[(s, d)], limit=1))

    if problems:
        print(f"layers: {problems} rule{'s' if problems != 1 else ''} broken")
        return 1
    print("layers: the include graph follows the table and has no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
