#!/usr/bin/env python3
"""Puts the page shell (web/) into a browser build folder and stamps its service worker with the
build's files and the SHA-256 of each (so that the worker can take a copy it already holds, fetched by
the page or kept from an earlier build, instead of fetching it again) and a version taken from the
files' contents (also written to build-version.txt), so that every new build gets a cache of its own
and an unchanged build keeps the one it has.

Usage: tools/web-stamp.py BUILD_DIR   (run after the build has written its files there)
"""
import hashlib
import json
import os
import shutil
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SHELL = os.path.join(ROOT, "web")
WORKER = "sw.js"
VERSION_FILE = "build-version.txt"
PLACEHOLDERS = ("__TESSORA_BUILD__", "__TESSORA_FILES__")


def build_files(out):
    files = []
    for folder, dirs, names in os.walk(out):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), out).replace(os.sep, "/")
            if rel not in (WORKER, VERSION_FILE) and not name.startswith("."):
                files.append(rel)
    return sorted(files)


def digests(out, files):
    found = {}
    for rel in files:
        with open(os.path.join(out, rel), "rb") as f:
            found[rel] = hashlib.sha256(f.read()).hexdigest()
    return found


def version(files):
    digest = hashlib.sha256()
    for rel, sha in files.items():
        digest.update(rel.encode() + b"\0")
        digest.update(bytes.fromhex(sha))
    return digest.hexdigest()[:16]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    out = sys.argv[1]
    if not os.path.isdir(out):
        sys.exit(f"web-stamp: {out} is no folder")
    shutil.copytree(SHELL, out, dirs_exist_ok=True)
    with open(os.path.join(SHELL, WORKER), encoding="utf-8") as f:
        worker = f.read()
    for placeholder in PLACEHOLDERS:
        if placeholder not in worker:
            sys.exit(f"web-stamp: {placeholder} missing in web/{WORKER}")
    files = digests(out, build_files(out))
    stamp = version(files)
    worker = worker.replace(PLACEHOLDERS[0], stamp)
    # The folder itself is the page.
    listed = {"./": files["index.html"], **files} if "index.html" in files else files
    worker = worker.replace(PLACEHOLDERS[1], json.dumps(listed, indent=2))
    with open(os.path.join(out, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)
    with open(os.path.join(out, VERSION_FILE), "w", encoding="utf-8") as f:
        f.write(stamp + "\n")
    print(f"web-stamp: {out}: {len(files)} files, version {stamp}")


if __name__ == "__main__":
    main()
