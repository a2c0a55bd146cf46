#!/usr/bin/python3
"""The build's programs and libraries (what an install ships: bin/kasa,
bin/fpsim, lib/'s shared libraries and the report engine) are hardened as
the build says it hardens them: each has its relocations read-only and
bound at load (GNU_RELRO, BIND_NOW) and calls the stack protector's check;
with FORTIFY, the programs and the runtime library call glibc's checked
functions (__*_chk).

Usage: hardening_check.py BUILD_DIR FORTIFIED   (FORTIFIED: ON or OFF;
exit 1 naming every file at fault)
"""
import os
import subprocess
import sys

from search_path_check import linked_file

BUILD = sys.argv[1]
FORTIFIED = sys.argv[2] == "ON"
# Files that call glibc's checked functions when the build fortifies: each
# reads or formats into buffers of known size.
FORTIFIED_FILES = ("kasa", "fpsim", "libkasa-runtime.so")


def shipped():
    files = [os.path.join(BUILD, "bin", name) for name in ("kasa", "fpsim")]
    lib = os.path.join(BUILD, "lib")
    files += sorted(os.path.join(lib, name) for name in os.listdir(lib) if ".so" in name)
    return [f for f in files if not os.path.islink(f) and linked_file(f)]


def imported(path):
    out = subprocess.run(["readelf", "--dyn-syms", "-W", path], capture_output=True, text=True, check=True).stdout
    return {cols[7].split("@")[0] for cols in (line.split() for line in out.splitlines())
            if len(cols) >= 8 and cols[6] == "UND"}


def faults_of(path):
    faults = []
    headers = subprocess.run(["readelf", "-l", "-W", path], capture_output=True, text=True, check=True).stdout
    if "GNU_RELRO" not in headers:
        faults.append("no read-only relocations (RELRO)")
    dynamic = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True, check=True).stdout
    flags = [line.split(")", 1)[1].split() for line in dynamic.splitlines() if "(FLAGS" in line]
    if not any("BIND_NOW" in f or "NOW" in f for f in flags):
        faults.append("not bound at load (BIND_NOW)")
    symbols = imported(path)
    if "__stack_chk_fail" not in symbols:
        faults.append("no stack protector")
    name = os.path.basename(path)
    if FORTIFIED and any(name.startswith(f) for f in FORTIFIED_FILES) and \
            not any(s.startswith("__") and s.endswith("_chk") for s in symbols):
        faults.append("no FORTIFY")
    return faults


def main():
    files = shipped()
    failures = [(f, faults) for f in files for faults in [faults_of(f)] if faults]
    for path, faults in failures:
        print(f"hardening_check: {path}: {', '.join(faults)}", file=sys.stderr)
    if not files:
        print("hardening_check: no program or library found", file=sys.stderr)
        return 1
    if failures:
        return 1
    print(f"hardening_check: {len(files)} files hardened{', fortified' if FORTIFIED else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
