#!/usr/bin/python3
"""Finds string literals with non-ASCII bytes that do not go through `_w`.

Program texts are Windows-1250 bytes; a UTF-8 source literal reaches them only
through the compile-time `_w` conversion ("ŠTAMPA"_w). A literal without it
puts UTF-8 bytes on the screen, into files and onto the device.

Usage: literal_check.py SOURCE_ROOT      checks the production sources
       literal_check.py --self-test      checks the checker

Adjacent literals form one literal ("a" "š"_w converts both parts), so a
group passes when one of its parts carries `_w`. Test sources are left out, and
so are the few units that write UTF-8 to a terminal themselves (ALLOWED).
"""
import os
import re
import sys

SOURCE_DIRS = ["runtime", "platform", "settings", "driver", "register", "invoices", "tools"]

# Units that draw on a UTF-8 terminal or stand for the device: they convert
# at output, so their own literals are UTF-8 on purpose.
ALLOWED = [
    re.compile(r"^platform/ui/terminal_[a-z_]+\.(cpp|h)$"),  # terminal front end
    re.compile(r"^tools/fpsim/"),  # the device simulator's own log and paper
]

PREFIX = re.compile(r"(?:u8|u|U|L)?R\"([^()\\\s]{0,16})\(")
SUFFIX = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
BETWEEN = re.compile(r"(?:\s|//[^\n]*\n|/\*.*?\*/)*", re.S)


def literals(src):
    """(start, end, suffix) of each string literal, comments and chars skipped."""
    out = []
    i, n = 0, len(src)
    while i < n:
        if src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        c = src[i]
        word_before = re.search(r"[A-Za-z0-9_]*$", src[max(0, i - 3):i]).group(0)
        raw = PREFIX.match(src, i) if c in 'uULR' and not word_before else None
        if raw:
            close = src.find(")" + raw.group(1) + '"', raw.end())
            j = close + len(raw.group(1)) + 2
        elif c == '"':
            j = i + 1
            while j < n and src[j] != '"':
                j += 2 if src[j] == "\\" else 1
            j += 1
        elif c == "'" and word_before in ("", "u8", "u", "U", "L"):
            j = i + 1
            while j < n and src[j] != "'":
                j += 2 if src[j] == "\\" else 1
            i = j + 1
            continue
        else:
            i += 1
            continue
        m = SUFFIX.match(src, j)
        suffix = m.group(0) if m else ""
        out.append((i, j, suffix))
        i = j + len(suffix)
    return out


def unconverted(src):
    """Line numbers of literal groups with non-ASCII bytes and no `_w`."""
    groups = []
    for lit in literals(src):
        prev = groups[-1][-1] if groups else None
        if prev and BETWEEN.fullmatch(src, prev[1] + len(prev[2]), lit[0]):
            groups[-1].append(lit)
        else:
            groups.append([lit])
    bad = []
    for group in groups:
        non_ascii = any(any(ord(ch) > 127 for ch in src[a:b]) for a, b, _ in group)
        if non_ascii and not any(suffix == "_w" for _, _, suffix in group):
            bad.append(src.count("\n", 0, group[0][0]) + 1)
    return bad


def production_sources(root):
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")) or "_test" in name or "test_" in name:
                    continue
                rel = os.path.relpath(os.path.join(folder, name), root)
                if not any(p.search(rel) for p in ALLOWED):
                    yield rel


def check(root):
    failures = 0
    for rel in production_sources(root):
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            src = f.read()
        for line in unconverted(src):
            print(f"{rel}:{line}: literal with non-ASCII bytes without _w")
            failures += 1
    return failures


def self_test():
    cases = [
        ('f("ŠTAMPA");', [1]),
        ('f("ŠTAMPA"_w);', []),
        ('f("abc;"\n  "ček"_w);', []),  # one literal in two parts
        ('f("ček;"\n  // note\n  "abc"_w);', []),
        ('f("ček"_w + "ž");', [1]),
        ('// "ček" in a comment\n/* "ž" */ f("x");', []),
        ("char c = 'x'; f(U'?', \"ž\");", [1]),
        ('int n = 1\'000; f("ok");', []),
        ('f(R"(ž)");', [1]),
        ('f("a \\" ž");', [1]),
    ]
    failed = 0
    for src, want in cases:
        got = unconverted(src)
        if got != want:
            print(f"self-test: {src!r}: got {got}, want {want}")
            failed += 1
    return failed


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(1 if self_test() else 0)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(1 if check(sys.argv[1]) else 0)
