#!/usr/bin/python3
"""Fails when a source includes a header from a layer above it or beside it.

The layers, lowest first: runtime, platform, settings, then driver, register
and invoices (which never include each other: they meet through exports
called by name), then tools. Inside platform only base, printing, reports and
package use their siblings. testing/ holds what tests share: tests may
include it, production code may not; testing/ itself sits above everything.
A test follows the layers of its folder too: what it needs from above comes
through testing/. Benchmarks and fuzz targets drive a whole stack and are not
checked.

The table engine (platform/tables) has layers of its own, lowest first: files/
(statuses, positioned reads and writes, byte-range locks), then dbf/ and ntx/
(which do not use each other), then the work areas at its top. A test below
the top may use the engine's shared test fixtures there.

Prints each wrong edge as "file -> header (why)", then the count.
Usage: check_layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

RANK = {"runtime": 0, "platform": 1, "settings": 2,
        "driver": 3, "register": 3, "invoices": 3, "tools": 4, "testing": 5}
PLATFORM_USERS = {"base", "printing", "reports", "package"}
UNCHECKED = re.compile(r"_(benchmark|fuzz)\.cpp$")
TEST_SOURCE = re.compile(r"(_test\.cpp|_test\.h|fixture\w*\.(h|cpp)|test_\w+\.h|_test_support\.h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Layers inside one folder: its sub-folder, or "" for its own files, and rank.
INNER = {"platform/tables": {"files": 0, "dbf": 1, "ntx": 1, "": 2}}
FIXTURE = re.compile(r"fixture\w*\.h$")


def folders(path):
    """The layer and, inside it, the first folder of a path."""
    p = pathlib.PurePosixPath(path).parts
    return p[0], (p[1] if len(p) > 2 else "")


def inner_place(path):
    """The folder with inner layers holding path, and path's place in it."""
    for folder, ranks in INNER.items():
        if path.startswith(folder + "/"):
            rest = pathlib.PurePosixPath(path[len(folder) + 1:]).parts
            place = rest[0] if len(rest) > 1 else ""
            return (folder, place) if place in ranks else None
    return None


def wrong_inner_edge(source, header):
    """Why source -> header goes against the layers inside one folder, or None."""
    inner, to_inner = inner_place(source), inner_place(header)
    if not inner or not to_inner or inner[0] != to_inner[0]:
        return None
    folder, place = inner
    to_place = to_inner[1]
    ranks = INNER[folder]
    if place == to_place or ranks[to_place] < ranks[place]:
        return None
    if to_place == "" and TEST_SOURCE.search(pathlib.PurePosixPath(source).name) \
            and FIXTURE.search(pathlib.PurePosixPath(header).name):
        return None
    where = f"{folder}/{to_place}" if to_place else f"the top of {folder}"
    if ranks[to_place] == ranks[place]:
        return f"{folder}/{place} and {folder}/{to_place} do not use each other"
    return f"{folder}/{place} is below {where}"


def wrong_edge(source, header):
    """Why the edge source -> header is not allowed, or None."""
    top, sub = folders(source)
    to_top, to_sub = folders(header)
    if to_top not in RANK:
        return None
    if to_top == "testing" and top != "testing":
        if TEST_SOURCE.search(pathlib.PurePosixPath(source).name):
            return None
        return "production code does not use testing/"
    if RANK[to_top] > RANK[top]:
        return f"{top} is below {to_top}"
    if RANK[to_top] == RANK[top] and to_top != top:
        return f"{top} and {to_top} meet only through exports called by name"
    if top == "platform" and to_top == "platform" and sub != to_sub and sub not in PLATFORM_USERS:
        return f"platform/{sub} does not use platform/{to_sub}"
    return wrong_inner_edge(source, header)


def sources(root):
    for top in RANK:
        for f in sorted((root / top).rglob("*")):
            if f.suffix in (".cpp", ".h") and not UNCHECKED.search(f.name):
                yield f


def wrong_edges(root):
    for f in sources(root):
        source = f.relative_to(root).as_posix()
        for header in INCLUDE.findall(f.read_text(encoding="utf-8", errors="replace")):
            why = wrong_edge(source, header)
            if why:
                yield f"{source} -> {header} ({why})"


def main():
    wrong = list(wrong_edges(pathlib.Path(sys.argv[1])))
    for line in wrong:
        print(line)
    print(f"{len(wrong)} include(s) against the layer order")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
