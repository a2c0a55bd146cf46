#!/usr/bin/python3
"""Every program and library under the folders given finds its libraries
only where it means to: no entry of its library search path (RPATH or
RUNPATH) is empty or relative. The loader reads either as the current
folder, and would look there for every library it needs, the C library's
too. An entry is a full path or starts at the file's own folder ($ORIGIN).

Usage: search_path_check.py FOLDER...   (exit 1 naming every file at fault)
"""
import os
import re
import subprocess
import sys

ELF_MAGIC = b"\x7fELF"
ET_EXEC, ET_DYN = 2, 3  # e_type at byte 16 (little-endian): a program, a library
DYNAMIC_ENTRY = re.compile(r"\(([A-Z_]+)\)\s+[^[]*\[(.*)\]$")  # "(RUNPATH)  Library runpath: [...]"


def linked_file(path):
    """Whether the file is an ELF program or shared library (not an object file)."""
    try:
        with open(path, "rb") as f:
            head = f.read(18)
    except OSError:
        return False
    return head[:4] == ELF_MAGIC and int.from_bytes(head[16:18], "little") in (ET_EXEC, ET_DYN)


def dynamic_entries(path):
    """The named entries of the file's dynamic section (NEEDED, RPATH, RUNPATH,
    SONAME), as (tag, value) pairs."""
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout
    return [(m[1], m[2]) for m in map(DYNAMIC_ENTRY.search, out.splitlines()) if m]


def search_paths(path):
    """The file's RPATH and RUNPATH, as (kind, entries) pairs."""
    return [(tag, value.split(":")) for tag, value in dynamic_entries(path) if tag in ("RPATH", "RUNPATH")]


def faulty_entry(entry):
    return not (entry.startswith("/") or entry.startswith("$ORIGIN") or entry.startswith("${ORIGIN}"))


def check(folders):
    """The faults (file, kind, whole path) and the number of files checked."""
    faults, checked = [], 0
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(root, name)
                if os.path.islink(path) or not linked_file(path):
                    continue
                try:
                    paths = search_paths(path)
                except subprocess.CalledProcessError:
                    if not os.path.exists(path):
                        continue  # removed while the folders were read (a test running beside)
                    raise
                checked += 1
                for kind, entries in paths:
                    if any(map(faulty_entry, entries)):
                        faults.append((path, kind, ":".join(entries)))
    return faults, checked


def main():
    faults, checked = check(sys.argv[1:])
    for path, kind, entries in faults:
        print(f"{path}: {kind} [{entries}] has an empty or relative entry", file=sys.stderr)
    if checked == 0:
        print(f"no program or library under {' '.join(sys.argv[1:])}", file=sys.stderr)
        return 1
    if faults:
        return 1
    print(f"search_path_check: {checked} programs and libraries, none searches the current folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
