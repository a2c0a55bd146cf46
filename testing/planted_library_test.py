#!/usr/bin/python3
"""The build tree's programs, started from a folder that holds a planted
library under every name they and the build's libraries need (the
project's own names and the system's: libstdc++, libc, cairo ...), run on
their own libraries: the planted one is never loaded. A planted library
that the loader took would either run its constructor, which leaves a
marker file, or stop the program at its start. The report engine's file
is planted there too: a build tree's kasa without KASA_PROGRAM_DIR, whose
program folder is then the current one (in a shop the data folder, which
others may write), loads the engine of its own build.

Usage: planted_library_test.py BUILD_DIR PLANTED_LIBRARY
"""
import os
import shutil
import subprocess
import sys
import tempfile

from search_path_check import dynamic_entries, linked_file

BUILD = os.path.abspath(sys.argv[1])
PLANTED = sys.argv[2]
# The report engine's file name, which kasa loads by full path.
ENGINE = "VALMERIX9.DLL"
# A run that loads the report engine and lets it go.
ENGINE_RUN = f"PUBLIC klasa := FRREPORTMANAGER()\nPUBLIC m := klasa:New(\"{ENGINE}\")\nm:DestroyFR()\n"
PROGRAMS = [  # (program of bin/, its arguments, its standard input)
    ("kasa", ["list"], ""),
    ("fpsim", ["--help"], ""),
    ("kasa", ["run", "-"], ENGINE_RUN),
]


def needed_names():
    """Every library name the programs and the build's libraries ask for."""
    lib = os.path.join(BUILD, "lib")
    files = [os.path.join(BUILD, "bin", program) for program, _, _ in PROGRAMS]
    files += [path for path in (os.path.join(lib, n) for n in os.listdir(lib))
              if not os.path.islink(path) and linked_file(path)]
    return {value for f in files for tag, value in dynamic_entries(f) if tag == "NEEDED"}


def main():
    names = needed_names()
    assert {"libc.so.6", "libstdc++.so.6", "libkasa-runtime.so.1"} <= names, names
    failures = []
    with tempfile.TemporaryDirectory() as here:
        for name in names | {ENGINE}:
            shutil.copy(PLANTED, os.path.join(here, name))
        marker = os.path.join(here, "loaded.txt")
        env = {k: v for k, v in os.environ.items() if k not in ("KASA_LIB", "KASA_PROGRAM_DIR", "LD_LIBRARY_PATH")}
        env["KASA_PLANTED_MARKER"] = marker
        for program, args, given in PROGRAMS:
            run = subprocess.run([os.path.join(BUILD, "bin", program), *args], cwd=here, env=env,
                                 input=given, capture_output=True, text=True)
            said = f"{program} {' '.join(args)}"
            if run.returncode != 0 or not run.stdout:
                last = run.stderr.strip().splitlines()[-3:]
                failures.append(f"{said} ended with {run.returncode}: {' / '.join(last)}")
            if os.path.exists(marker):
                failures.append(f"{said} loaded the planted library")
                os.remove(marker)
    for failure in failures:
        print(f"planted_library_test: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"planted_library_test: {len(names) + 1} library names planted, none loaded")
    return 0


if __name__ == "__main__":
    sys.exit(main())
