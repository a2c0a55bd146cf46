#!/usr/bin/python3
"""The README's walk "A register from scratch", run as a person follows it:
its command lines, as the README gives them (the build tree's), typed one by
one into one shell on a pseudo-terminal, and the dialogs on that terminal
answered as the walk says, the screen rendered by python3-pyte.

Usage: readme_walk_test.py README BUILD_DIR

What the test changes, each a whole folder or program standing in for one of
the machine: /srv/kasa and the home folder lie in a folder of the test's
own; build/ is BUILD_DIR; lp and lpstat are stand-ins that keep what they are given (the
shell finds lp on the PATH, kasa the keys lp and lpstat of KASA.INI
[STAMPA_A4], which the README names). Lines of an INI text are not typed.
Every line must end with the status the walk gives it (a pipeline fails
when any of its commands fails), and the screen must show each dialog the
walk answers; fpsim's frames go to its --log file, not over the dialogs of
the day. WALK_TIMES=1 prints how long each line took.
"""
import codecs
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

import pyte

README = sys.argv[1]
BUILD = os.path.abspath(sys.argv[2])
CODE = "primer9"  # the access code of level 9 the walk sets and types
FAILURES = []


def check(cond, what, detail=None):
    if not cond:
        FAILURES.append(what)
        print("FAIL:", what, file=sys.stderr)
        if detail:
            print(detail, file=sys.stderr)
    return cond


def walk_lines(readme):
    """The command lines of the section, in order: the lines of its code
    blocks (indented by four or more), the build tree's start instead of the
    install's, INI texts left out."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## A register from scratch\n", 1)[1].split("\n## ", 1)[0]
    blocks, block = [], []
    for line in section.split("\n"):
        if re.match(r"^ {4,}\S", line):
            block.append(line.strip())
        elif block:
            blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    lines = []
    for b in blocks:
        if b[0].startswith("export PATH=/opt/"):
            continue  # an install's start; this walk is from the build tree
        if b[0].startswith("["):
            continue  # an INI text, for an editor
        lines.extend(b)
    return lines


class Shell:
    """bash on a pseudo-terminal of its own, rendered by pyte; its prompt
    says the last status."""

    def __init__(self, cwd, env):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 110, 0, 0))
        self.screen = pyte.Screen(110, 30)
        self.stream = pyte.Stream(self.screen)
        self.raw = ""
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.proc = subprocess.Popen(["/bin/bash", "--norc", "--noprofile", "-i"], stdin=self.slave, stdout=self.slave,
                                     stderr=self.slave, cwd=cwd, env=env, start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))

    def pump(self, timeout):
        r, _, _ = select.select([self.master], [], [], timeout)
        if not r:
            return False
        try:
            data = self.decoder.decode(os.read(self.master, 65536))
        except OSError:
            return False
        self.raw += data
        self.stream.feed(data)
        return True

    def text(self):
        return "\n".join(self.screen.display)

    def wait_until(self, ready, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            if ready():
                return True
            self.pump(0.05)
        return ready()

    def type(self, data):
        os.write(self.master, data.encode("utf-8") if isinstance(data, str) else data)

    def settled(self):
        """Until what was typed has been read, and the screen is quiet."""
        end = time.time() + 60
        while time.time() < end:
            unread = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]
            if not unread:
                break
            self.pump(0.01)
        while self.pump(0.2):
            pass

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


# What the walk answers, by the line that asks: (a text the screen shows
# then, the keys a person types). The access-code prompts are plain lines;
# the rest are the terminal's dialogs. Enter takes a box's first button.
ACCESS_CODE = [("nivo 9:", CODE + "\r"), ("šifru:", CODE + "\r")]
ACTIVATION = [("BAZA PODATAKA KASE NIJE OK", "\r"), ("Aktiviranje Nove kase", "d"), ("Šifra za nivo 9", CODE + "\r"),
              ("BAZA PODATAKA NOVE KASE", "d"), ("FORMIRANA JE BAZA", "\r")]
DIALOGS = {
    "kasa access-code 9": ACCESS_CODE,
    "activate.kasa": ACTIVATION,
    "activate-02.kasa": ACTIVATION,
    "day.kasa": [("PDV stope", "\r"), ("PRESEK STANJA", "\r"), ("DNEVNI IZVE", "\r")],
}
# The status each kasa line ends with: the first start and the activations
# end the program (3), the rest run through (0).
STATUS = {"activate.kasa": 3, "activate-02.kasa": 3}


def answers_for(line, first_start):
    if not line.startswith("kasa "):
        return []
    if "start.kasa" in line and first_start:
        return [("DEFAULT BAZA", "\r")]
    for key, steps in DIALOGS.items():
        if key in line:
            return steps
    return []


def read(path, mode="r"):
    """The file's content; empty when it is not there."""
    if not os.path.exists(path):
        return b"" if "b" in mode else ""
    with open(path, mode, **({} if "b" in mode else {"encoding": "utf-8", "errors": "replace"})) as f:
        return f.read()


def main():
    walk = tempfile.mkdtemp(prefix="kasa-readme-walk-")
    try:
        for sub in ("srv", "queue", "top"):
            os.makedirs(os.path.join(walk, sub))
        queue = os.path.join(walk, "queue")
        with open(os.path.join(queue, "lpstat"), "w") as f:
            f.write("#!/bin/sh\ncase \"$1\" in -e) echo Kancelarija;; -d) echo 'system default destination: Kancelarija';; esac\n")
        with open(os.path.join(queue, "lp"), "w") as f:
            # Started through /dev/fd, a script is told its folder, not
            # left to find it from $0.
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >'{queue}/lp.args'\n"
                    f"for file; do :; done\ncp \"$file\" '{queue}/printed.pdf'\n")
        for tool in ("lp", "lpstat"):
            os.chmod(os.path.join(queue, tool), 0o755)
        # The source tree's top folder as the walk starts there: its
        # examples, and its build/ (the build tree under test).
        top = os.path.join(walk, "top")
        os.symlink(os.path.join(os.path.dirname(os.path.abspath(README)), "examples"), os.path.join(top, "examples"))
        os.symlink(BUILD, os.path.join(top, "build"))

        lines = walk_lines(README)
        replaced = {"/srv/kasa": walk + "/srv/kasa", "$ex/../build/": top + "/build/"}
        for old in replaced:
            check(any(old in l for l in lines), "the walk names " + old)
        pattern = re.compile("|".join(re.escape(old) for old in replaced))
        lines = [pattern.sub(lambda m: replaced[m.group(0)], l) for l in lines]

        env = {"PATH": queue + ":/usr/bin:/bin", "TERM": "xterm", "LC_ALL": "C.UTF-8", "HOME": walk,
               "PS1": "@@ $? @@ ", "PS2": "", "PROMPT_COMMAND": ""}
        # A sanitized build's programs keep the run's sanitizer settings,
        # its leak suppressions among them.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        sh = Shell(top, env)
        try:
            # A prompt after what was typed: the line has ended (a program
            # left in the background may still write after it).
            ready = lambda start: re.search(r"@@ (\d+) @@ ", sh.raw[start:]) is not None
            check(sh.wait_until(lambda: ready(0)), "the shell starts", sh.raw)
            # A pipeline fails when any command of it fails, as a person
            # reading its messages would see.
            start = len(sh.raw)
            sh.type("set -o pipefail\r")
            sh.wait_until(lambda: ready(start))
            first_start = True
            day = ""
            for line in lines:
                if "laser.kasa" in line:
                    # Printing goes to the stand-ins (KASA.INI names lp and
                    # lpstat), as the README's queue.kasa says it may.
                    ini = os.path.join(walk, "srv/kasa/program/KASA.INI")
                    with open(ini, "rb") as f:
                        settings = f.read()
                    settings = settings.replace(b"[STAMPA_A4]\r\n", ("[STAMPA_A4]\r\nlp=%s/lp\r\nlpstat=%s/lpstat\r\n"
                                                                    % (queue, queue)).encode(), 1)
                    with open(ini, "wb") as f:
                        f.write(settings)
                sh.screen.reset()
                t0 = time.time()
                start = len(sh.raw)
                sh.type(line + "\r")
                steps = answers_for(line, first_start)
                for n, (shown, keys) in enumerate(steps):
                    if not check(sh.wait_until(lambda: shown in sh.text() or ready(start)) and not ready(start),
                                 "%r: the screen shows %r" % (line, shown), sh.text()):
                        break
                    sh.settled()
                    sh.type(keys)
                    # Until that dialog is gone or the next one is there (it
                    # may be slow to come); a plain prompt stays on the screen.
                    then = steps[n + 1][0] if n + 1 < len(steps) else None
                    sh.wait_until(lambda: shown not in sh.text() or (then and then in sh.text()) or ready(start))
                    sh.settled()
                if not check(sh.wait_until(lambda: ready(start), 120), "%r ends" % line, sh.text()):
                    break
                if os.environ.get("WALK_TIMES"):
                    print("%.1fs %s" % (time.time() - t0, line), file=sys.stderr)
                if "start.kasa" in line:
                    first_start = False
                status = int(re.search(r"@@ (\d+) @@ ", sh.raw[start:]).group(1))
                link = re.search(r"^fpsim .*--link (\S+).*&$", line)
                if link:
                    # As a person would, the next line waits for the
                    # simulator to be up: its terminal's link is there.
                    made = link.group(1).strip('"').replace("$HOME", walk)
                    check(sh.wait_until(lambda: os.path.exists(made)), "fpsim makes " + made)
                want = 3 if "start.kasa" in line and "DEFAULT BAZA" in sh.raw[start:] else 0
                if line.startswith("kasa "):
                    want = STATUS.get(next((k for k in STATUS if k in line), ""), want)
                check(status == want, "%r ended with %d, not %d" % (line, status, want), sh.raw[start:][-2000:])
                if "day.kasa" in line:
                    day = sh.raw[start:]
            # The day's frames went to the log file, not onto the dialogs.
            frames = os.path.join(walk, "fp/frames.log")
            logged = read(frames).split("\n")
            check(len([l for l in logged if l.strip()]) > 10, "fpsim logged the day's frames in " + frames)
            check(not any(l.strip() and l.strip() in day for l in logged[:50]),
                  "no frame of the log is on the terminal during the day")
            sh.type("kill %1\r")
            sh.wait_until(lambda: os.path.exists(os.path.join(walk, "fp/paper.txt")), 60)
        finally:
            sh.close()

        # What the walk made.
        settings = read(os.path.join(walk, "srv/kasa/program/KASA.INI"), "rb")
        for want in (b"cFP=DP55\r\n", b"cObjekat_Kase=07\r\n", b"cBroj_Kase=01\r\n"):
            check(want in settings, "KASA.INI holds " + want.decode().strip())
        paper = read(os.path.join(walk, "fp/paper.txt"))
        check("UKUPNO                  379.00" in paper, "the receipt's total is on fpsim's paper", paper[-2000:])
        check(os.path.exists(os.path.join(walk, "srv/kasa/data/PDF/F05-0042 15.03.2024.pdf")), "the invoice's PDF")
        args = read(os.path.join(queue, "lp.args")).split("\n")
        check(args[:4] == ["-d", "Kancelarija", "-t", "RAČUN F20-0001"], "the stored document reached the queue: %s" % args)
        check(b"cBroj_Kase=02\r\n" in read(os.path.join(walk, "srv/kasa/program02/KASA.INI"), "rb"),
              "the second register is 02")
        check(os.path.exists(os.path.join(walk, "srv/kasa/program02/VALMERIX9.DLL")),
              "the second register's program folder has the report engine")
    finally:
        shutil.rmtree(walk, ignore_errors=True)
    print("ok" if not FAILURES else "%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


sys.exit(main())
