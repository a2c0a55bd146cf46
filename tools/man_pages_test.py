#!/usr/bin/env python3
"""The manual pages of kasa and fpsim say what their --help says.

    man_pages_test.py MAN_DIR PROGRAM...

Each PROGRAM's page MAN_DIR/man1/NAME.1 is read back as a reader of the
page sees its text (roff's escapes undone) and compared line by line with
PROGRAM --help; the page names the program in its title and NAME section.
"""
import os
import subprocess
import sys


def page_text(page):
    """The lines between .nf and .fi, as the page shows them; an escape the
    page should not hold (a bare hyphen, which roff may print as a dash, or
    a backslash that starts another escape) shows as <?>."""
    lines = page.split("\n")
    body = lines[lines.index(".nf") + 1:lines.index(".fi")]
    shown = []
    for line in body:
        if line.startswith("\\&"):
            line = line[2:]
        text, at = "", 0
        while at < len(line):
            c = line[at]
            if c == "\\" and line[at + 1:at + 2] in ("-", "e"):
                text += "-" if line[at + 1] == "-" else "\\"
                at += 2
            elif c in "-\\" or (at == 0 and c in ".'"):
                text += "<?>"
                at += 1
            else:
                text += c
                at += 1
        shown.append(text)
    return shown


def main():
    man_dir, programs = sys.argv[1], sys.argv[2:]
    failures = []
    for program in programs:
        name = os.path.basename(program)
        path = os.path.join(man_dir, "man1", name + ".1")
        try:
            with open(path, encoding="utf-8") as f:
                page = f.read()
        except OSError as e:
            failures.append(f"{name}: no manual page: {e}")
            continue
        if not page.startswith(f".TH {name.upper()} 1 "):
            failures.append(f"{name}: the page's title is not {name.upper()}(1): {page.splitlines()[0]}")
        if f"\n.SH NAME\n{name} \\- " not in page:
            failures.append(f"{name}: the page has no NAME line for {name}")
        helped = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
        want = helped.split("\n")[:-1] if helped.endswith("\n") else helped.split("\n")
        got = page_text(page)
        if got != want:
            for i, (g, w) in enumerate(zip(got + [""] * len(want), want + [""] * len(got))):
                if g != w:
                    failures.append(f"{name}: line {i + 1} of the page is {g!r}, --help says {w!r}")
                    break
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
