#!/usr/bin/python3
"""The terminal front end as a person meets it: kasa runs dialogs on a
pseudo-terminal, python3-pyte renders the screen, the test types keys.

Usage: terminal_screens_test.py KASA_EXE GOLDEN_DIR FPSIM_EXE [K/N]
With K/N the tests are dealt into N shares and share K (from 0) runs, so
that several runs share the screens out. With UPDATE_GOLDEN=1 in the
environment the golden screens are rewritten; KASA_SCREENS=test_a,test_b
runs those tests alone.
"""
import base64
import fcntl
import os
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

KASA = sys.argv[1]
GOLDEN = sys.argv[2]
FPSIM = sys.argv[3]
SHARE, SHARES = (int(n) for n in sys.argv[4].split("/")) if len(sys.argv) > 4 else (0, 1)
FAILURES = []
# A sanitized build starts and draws several times slower; its test run sets
# KASA_TEST_SLOW so that waits for a screen stretch with it.
SLOW = float(os.environ.get("KASA_TEST_SLOW", "1"))


def check(cond, what, screen=None):
    if not cond:
        FAILURES.append(what + ("\n" + screen if screen else ""))
        print("FAIL:", what, file=sys.stderr)
        if screen:
            print(screen, file=sys.stderr)


class Screen(pyte.Screen):
    """pyte's screen, which keeps no record of dim text (SGR 2): here dim is
    kept in the italics mark, which the front end never draws."""

    def select_graphic_rendition(self, *attrs, **kwargs):
        dim = None
        for a in attrs:
            if a == 2:
                dim = True
            elif a in (0, 22):
                dim = False
        super().select_graphic_rendition(*[a for a in attrs if a != 2], **kwargs)
        if dim is not None:
            self.cursor.attrs = self.cursor.attrs._replace(italics=dim)


class Term:
    """kasa on a pty of its own, rendered by pyte."""

    def __init__(self, args, rows=24, cols=80, env=None, encoding="utf-8", ini="[KASA_CFG]\ncLokacija_Prijema=C:\\VALMERIX\\FIRME\\FIRMA-01\\2001\ncObjekat_Kase=11\ncBroj_Kase=11\n"
                 "cModFP=prodaja iz racunara\n[PRINTER_CFG]\ncFP=POST\n",
                 ui=("--ui", "terminal"), ignore_hangup=False, files=None, prepare=None):
        # Under /tmp: the folder's name, shown by some forms, keeps one length.
        self.dir = tempfile.mkdtemp(prefix="kasa-term-", dir="/tmp")
        with open(os.path.join(self.dir, "KASA.INI"), "w", newline="") as f:
            f.write(ini.replace("\n", "\r\n"))
        for name, text in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb" if isinstance(text, bytes) else "w", newline=None if isinstance(text, bytes) else "") as f:
                f.write(text)
        if prepare:
            prepare(self.dir)  # before kasa starts
        self.master, self.slave = os.openpty()
        self._winsize(rows, cols)
        self.screen = Screen(cols, rows)
        self.stream = pyte.Stream(self.screen)
        self.encoding = encoding
        self.raw = b""
        full_env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LC_ALL": "C.UTF-8",
                    "KASA_PROGRAM_DIR": self.dir, "HOME": self.dir}
        full_env.update(env or {})
        def child():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
        self.proc = subprocess.Popen(
            [KASA] + list(ui) + args, stdin=self.slave, stdout=self.slave, stderr=self.slave,
            cwd=self.dir, env=full_env, start_new_session=True, preexec_fn=child)

    def _winsize(self, rows, cols):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def text(self):
        return "\n".join(self.screen.display)

    def pump(self, timeout):
        r, _, _ = select.select([self.master], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.raw += data
        self.stream.feed(data.decode(self.encoding, errors="replace"))
        return True

    def wait_until(self, ready, timeout=30):
        """Reads until ready() holds, then the rest of what was drawn with
        it: the screen may arrive in pieces, and the checks that follow read
        the whole of it."""
        end = time.time() + timeout * SLOW
        while time.time() < end:
            if ready():
                self.settle()
                return True
            self.pump(0.05)
        return ready()

    def wait_for(self, needle, timeout=30):
        return self.wait_until(lambda: needle in self.text(), timeout)

    def key_line(self):
        return self.screen.display[-1]

    def wait_for_form(self, timeout=30):
        """Until a form's key line (its last line names Esc) is shown."""
        return self.wait_until(lambda: "Esc " in self.key_line(), timeout)

    def settle(self):
        """Once kasa has read every key typed, reads until the screen has
        been quiet for a moment: a loaded machine that holds kasa back
        before it reads the keys does not end the wait early."""
        self.taken()
        while self.pump(0.15 * SLOW):
            pass

    def keys(self, data):
        os.write(self.master, data)
        if data.endswith(b"\x1b"):
            # A lone Esc is told from a sequence by the pause after it: once
            # kasa has taken the Esc, more than its 50 ms wait for the rest.
            self.taken()
            time.sleep(0.12 * SLOW)

    def taken(self, timeout=60):
        """Until kasa has read every byte typed so far (or it ended)."""
        end = time.time() + timeout * SLOW
        while self.unread() and self.proc.poll() is None and time.time() < end:
            self.pump(0.01)

    def unread(self):
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def resize(self, rows, cols):
        self.screen.resize(rows, cols)
        self._winsize(rows, cols)

    def ended(self, timeout):
        """Waits up to timeout for kasa to end, reading the screen."""
        end = time.time() + timeout * SLOW
        while self.proc.poll() is None and time.time() < end:
            self.pump(0.05)
        return self.proc.poll() is not None

    def finish(self, timeout=30):
        end = time.time() + timeout * SLOW
        while self.proc.poll() is None and time.time() < end:
            self.pump(0.05)
        while self.pump(0.05):
            pass
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode

    def hang_up(self):
        """The terminal goes away: both ends of the pty close."""
        os.close(self.master)
        os.close(self.slave)
        self.master = self.slave = None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.master is not None:
            os.close(self.master)
            os.close(self.slave)
        shutil.rmtree(self.dir, ignore_errors=True)


def kasa(term_dir, *args):
    env = {"KASA_PROGRAM_DIR": term_dir, "PATH": "/usr/bin:/bin"}
    out = subprocess.run([KASA, "--ui", "none"] + list(args), cwd=term_dir, env=env,
                         capture_output=True, text=True)
    return out.stdout


def golden(name, t):
    lines = [l.rstrip() for l in t.screen.display]
    lines = [l.replace(t.dir, "{DATA}".ljust(len(t.dir), ".")) for l in lines]
    text = "\n".join(lines).rstrip("\n") + "\n"
    path = os.path.join(GOLDEN, name + ".txt")
    if os.environ.get("UPDATE_GOLDEN"):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return
    with open(path, encoding="utf-8") as f:
        want = f.read()
    check(text == want, "golden screen " + name, "got:\n" + text + "want:\n" + want)


def test_com_port_takes_a_typed_port():
    t = Term(["call", "COMPORT_INI"])
    try:
        check(t.wait_for("COM Port"), "the serial dialog opens", t.text())
        t.keys(b"\x1bl")  # Alt+L: the model list, in a window of its own
        check(t.wait_for("Printer Name (alt+L) "), "the pick list has the field's caption as its title", t.text())
        title = next(l for l in t.screen.display if "Fiskalni Printer: " in l)
        model = title.split("Fiskalni Printer: ")[1].split()[0]

        def current_row_marked():
            rows = [i for i, l in enumerate(t.screen.display) if "\u2502 " + model + " " in l]
            return len(rows) == 1 and t.screen.buffer[rows[0]][t.screen.display[rows[0]].index(
                "\u2502 " + model) + 2].reverse
        check(t.wait_until(current_row_marked), "the pick list opens on the current model, " + model, t.text())
        t.keys(b"\x1b")  # leaves the list, model unchanged
        # The next key only once the list is gone: read together with the
        # Esc, it would make one Alt+key of the two.
        check(t.wait_until(lambda: "Printer Name (alt+L) " not in t.text()), "the pick list closes", t.text())
        check(t.wait_for_form(), "back in the dialog", t.text())
        t.keys(b"\t")  # from the model field to the port field
        t.keys(b"x")
        check(t.wait_for('Polje "COM Port 1,2,3,4": ovde se unose samo cifre'),
              "a letter in the port field is refused as typed, naming the field", t.text())
        label = "COM Port 1,2,3,4......................."
        row = next(i for i, l in enumerate(t.screen.display) if label in l)
        col = t.screen.display[row].index(label) + len(label) + 1  # a blank between label and field
        check(t.screen.buffer[row][col].fg == "red", "the refused field is marked",
              str(t.screen.buffer[row][col]))
        t.keys(b"5")
        t.keys(b"\t9600")  # the first digit replaces the baud rate shown
        t.keys(b"\x1b")  # Izlaz
        check(t.finish() == 0, "kasa ends normally", t.text())
        shown = kasa(t.dir, "--show", "nComPort", "--show", "nBaudRate", "call", "UCITAJPORT")
        check("nComPort = 5" in shown, "the port typed is stored", shown)
        check("nBaudRate = 9600" in shown, "the baud rate typed over the old one is stored", shown)
    finally:
        t.close()


def test_long_name_scrolls_and_is_stored_whole():
    name = "Samostalna zanatska radnja Kovac i sinovi, prodavnica broj 2, Novi Sad-Liman"
    t = Term(["call", "EZADAJ", '"' + " " * 100 + '"', '"NAZIV"', '"Kupac:"', "0"])
    try:
        check(t.wait_for("Kupac:"), "the entry prompt opens", t.text())
        t.keys(name.encode())
        check(t.wait_for(name[-30:]), "the end of the text is in view", t.text())
        check(t.wait_for("Kupac: <"), "the text scrolls, marked at the left edge", t.text())
        t.keys(b"\r\r")  # takes the text, then presses OK
        t.finish()
        check(name.encode() in t.raw, "the whole name is returned", t.raw[-400:].decode(errors="replace"))
    finally:
        t.close()


def test_golden_screens():
    for name in ("SETUP_KASE", "MOD_RADA_FISKALNOG_PRINTERA"):
        t = Term(["call", name])
        try:
            check(t.wait_for_form(), name + " opens", t.text())
            t.settle()
            golden(name, t)
        finally:
            t.close()


def test_too_small_then_resized():
    t = Term(["call", "SETUP_KASE"], rows=20, cols=60)
    try:
        check(t.wait_for("Ekran je premali"), "60x20 shows the too-small screen", t.text())
        check("Uklanjanje" not in t.text(), "no part of the form at 60x20", t.text())
        t.resize(30, 100)
        check(t.wait_for("Uklanjanje kase"), "the form is drawn after the resize, without a key", t.text())
    finally:
        t.close()
    # The size the screen asks for is one the dialog shows at, from however
    # small a start.
    for call, rows, cols in (("SETUP_KASE", 10, 30), ("COMPORT_INI", 10, 30), ("KASA_RADI_SA_PRINTEROM", 12, 40),
                             ("MOD_RADA_FISKALNOG_PRINTERA", 8, 30)):
        t = Term(["call", call], rows=rows, cols=cols)
        try:
            check(t.wait_for("Ekran je premali"), "%s at %dx%d shows the too-small screen" % (call, cols, rows),
                  t.text())
            t.wait_for("a ekran ima", 3)
            said = " ".join(" ".join(t.screen.display).split()).split("Potrebno je najmanje ")
            if len(said) < 2:
                continue
            words = said[1].split()
            asked_cols, asked_rows = int(words[0]), int(words[2])
            t.resize(asked_rows, asked_cols)
            check(t.wait_until(lambda: "Esc " in t.key_line() and "premali" not in t.text(), 5),
                  "%s shows at the %dx%d it asked for" % (call, asked_cols, asked_rows), t.text())
        finally:
            t.close()


def asked_size(t):
    """The size the too-small screen asks for, {cols, rows}; None when none."""
    said = " ".join(" ".join(t.screen.display).split()).split("Potrebno je najmanje ")
    if len(said) < 2:
        return None
    words = said[1].split()
    return int(words[0]), int(words[2])


def model_shown_whole(t):
    """The serial dialog's model field shows the model of the title whole."""
    title = next((l for l in t.screen.display if "Fiskalni Printer: " in l), "")
    model = title.split("Fiskalni Printer: ")[1].split()[0] if title else "?"
    row = next((l for l in t.screen.display if "Printer Name (alt+L)" in l), "")
    return (" " + model + " ") in row.split("Printer Name (alt+L)")[-1] + " "


def test_too_small_asks_one_size():
    # Whatever size the terminal had, a dialog asks for one size, and there
    # every field shows its whole value: the serial dialog's model field is
    # never cut to a letter and a scroll mark.
    asked = set()
    for rows, cols in ((27, 48), (21, 48), (32, 48), (14, 48), (10, 30)):
        t = Term(["call", "COMPORT_INI"], rows=rows, cols=cols)
        try:
            check(t.wait_until(lambda: "Ekran je premali" in t.text() or "Esc " in t.key_line()),
                  "COMPORT_INI at %dx%d shows the form or the too-small screen" % (cols, rows), t.text())
            if "Ekran je premali" in t.text():
                t.wait_for("a ekran ima", 3)
                size = asked_size(t)
                check(size is not None, "the too-small screen at %dx%d names a size" % (cols, rows), t.text())
                if size:
                    asked.add(size)
            else:
                check(model_shown_whole(t), "at %dx%d the model field shows the whole model" % (cols, rows), t.text())
        finally:
            t.close()
    check(len(asked) == 1, "one size asked from every start: %s" % sorted(asked))
    for cols, rows in sorted(asked)[:1]:
        t = Term(["call", "COMPORT_INI"], rows=rows, cols=cols)
        try:
            check(t.wait_for_form(), "COMPORT_INI shows at the %dx%d it asks for" % (cols, rows), t.text())
            check("premali" not in t.text(), "no too-small screen at %dx%d" % (cols, rows), t.text())
            check(model_shown_whole(t), "at %dx%d the model field shows the whole model" % (cols, rows), t.text())
        finally:
            t.close()


def words_shown(t):
    """The words of the screen but its key line, frames left out."""
    frames = str.maketrans({c: " " for c in "─│┌┐└┘├┤┬┴┼"})
    return sorted(" ".join(t.screen.display[:-1]).translate(frames).split())


def test_too_small_asks_the_smallest_whole_size():
    # The size asked for is the smallest width at which the whole dialog
    # shows, and the smallest height at that width: there every word of the
    # dialog shows (as on a large screen) and its key line keeps its last
    # keys whole; one row fewer, or one column fewer at any height, and the
    # screen is too small.
    for call, last_key in (("MOD_RADA_FISKALNOG_PRINTERA", "Esc zatvori i upiši"),
                           ("KASA_RADI_SA_PRINTEROM", "Esc zatvori i upiši"), ("COMPORT_INI", "Esc zatvori i upiši")):
        t = Term(["call", call], rows=12, cols=24)
        try:
            check(t.wait_for("Ekran je premali"), "%s at 24x12 shows the too-small screen" % call, t.text())
            t.wait_for("a ekran ima", 3)
            size = asked_size(t)
            check(size is not None, "%s: the too-small screen names a size" % call, t.text())
            if size is None:
                continue
            cols, rows = size
            t.resize(40, 120)
            check(t.wait_until(lambda: "Esc " in t.key_line() and "premali" not in t.text(), 5),
                  "%s shows on 120x40" % call, t.text())
            whole = words_shown(t)
            t.resize(rows, cols)
            check(t.wait_until(lambda: "Esc " in t.key_line() and "premali" not in t.text(), 5),
                  "%s shows at the %dx%d it asked for" % (call, cols, rows), t.text())
            check(words_shown(t) == whole, "%s: every word shows at %dx%d" % (call, cols, rows), t.text())
            check(t.key_line().rstrip().endswith(last_key), "%s: the key line ends with %r" % (call, last_key),
                  t.text())
            for smaller_rows, smaller_cols in ((rows - 1, cols), (60, cols - 1)):
                t.resize(smaller_rows, smaller_cols)
                check(t.wait_for("Ekran je premali", 5),
                      "%s at %dx%d shows the too-small screen" % (call, smaller_cols, smaller_rows), t.text())
                t.resize(rows, cols)
                t.wait_until(lambda: "premali" not in t.text(), 5)
        finally:
            t.close()


def test_text_view_help_keeps_its_columns():
    # The text view's help (F11): its tabs reach the next multiple of 8, so
    # the keys' "=" stand in one column.
    t = Term(["call", "XVIDIGA_TXT", '"RACUN.TXT"'], files={"RACUN.TXT": "Artikal\r\n"})
    try:
        check(t.wait_for("Artikal"), "the text view opens", t.text())
        t.keys(b"\x1b[23~")  # F11
        check(t.wait_for("UPUTSTVO"), "F11 opens the help", t.text())
        check(t.wait_for(" End ", 3), "the help shows its keys", t.text())
        lines = t.screen.display
        esc = next((l for l in lines if "(Esc) =" in l), "")
        left = esc.index("(Esc)") if esc else 0

        def column(key):
            row = next((l for l in lines if l[left:].startswith(key + " ")), None)
            return row.index("=", left) - left if row and "=" in row[left:] else None
        for key in (" Up Arrow", " Down Arrow", " Return", " Page Down", " Ctrl+PageUp", " Home", " End"):
            check(column(key) == 16, "%r: its \"=\" at the second tab stop, not %s" % (key, column(key)), t.text())
        check(column(" Page Up") == 24, "two tabs after \" Page Up\" reach the third tab stop", t.text())
    finally:
        t.close()


def test_text_view_expands_tabs_on_screen_only():
    # A tab in the file reaches the next multiple of 8 columns on the screen,
    # as a text viewer shows it; the file, and what F10 prints, keep the tab.
    text = b"A\tB\r\n1234567890\tC\r\nx\t\ty\r\n"
    t = Term(["call", "XVIDIGA_TXT", '"TAB.TXT"'], env={"KASA_LPT1": "LPT1.OUT"},
             files={"TAB.TXT": text, "VALMERIX.CFG": "[CFG]\r\nLPTPRINT=LPTDA\r\n", "LPT1.OUT": b""})
    try:
        check(t.wait_for("1234567890"), "the text view opens", t.text())
        t.settle()
        lines = t.screen.display
        at = next((i for i, l in enumerate(lines) if "1234567890" in l), 1)
        start = lines[at].find("1234567890")
        for row, first, then, reach in ((at - 1, "A", "B", 8), (at, "1234567890", "C", 16), (at + 1, "x", "y", 16)):
            shown = lines[row][start:]
            check(shown.startswith(first + " " * (reach - len(first)) + then + " "),
                  "%r stands at column %d, after the tab's blanks" % (then, reach), t.text())
        t.keys(b"\x1b[21~")  # F10: print to LPT1
        check(t.wait_for("LPT1 printer port"), "F10 asks whether to print", t.text())
        t.keys(b"d")
        check(t.wait_for("Poslato na LPT1"), "the file goes to the printer", t.text())
        t.keys(b"\r")
        check(t.wait_until(lambda: "Poslato" not in t.text() and "Esc " in t.key_line()), "the box closes",
              t.text())
        t.keys(b"\x1b")
        check(t.ended(30), "Esc closes the view", t.text())
        with open(os.path.join(t.dir, "LPT1.OUT"), "rb") as f:
            check(f.read() == text, "the printer gets the file's bytes, tabs and all")
        with open(os.path.join(t.dir, "TAB.TXT"), "rb") as f:
            check(f.read() == text, "the file is as it was")
    finally:
        t.close()


def test_wrapped_box_lines_keep_their_indent():
    # A box narrower than a line breaks it at blanks; a line that starts
    # with blanks (a help's indented paragraph) keeps them on every piece.
    text = "Prvi red pomoći;   Uvučeni red pomoći koji je duži od prozora terminala"
    t = Term(["--set", 'test_mod_rada_programa="DA"', "call", "CC__PORUKA", '"%s"' % text, '"POMOC"'], cols=40)
    try:
        check(t.wait_for("Uvučeni"), "the box opens at 40 columns", t.text())
        lines = t.screen.display
        first = next((l for l in lines if "Prvi red" in l), "")
        left = first.index("Prvi red") if first else 0
        at = next((i for i, l in enumerate(lines) if "Uvučeni" in l), None)
        check(at is not None and lines[at][left:].startswith("   Uvučeni"), "the wrapped line keeps its three blanks",
              t.text())
        check(at is not None and lines[at + 1][left:left + 3] == "   " and lines[at + 1][left + 3] != " ",
              "and so does its next piece", t.text())
    finally:
        t.close()


def latin2_locale():
    """An ISO-8859-2 locale: the system's, else one compiled for the test."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    for name in have:
        low = name.lower()
        if low.startswith(("hr_hr", "sr_rs")) and ("8859-2" in low or "88592" in low):
            return name, {}
    target = os.path.join(tempfile.gettempdir(), "kasa-locales")
    path = os.path.join(target, "hr_HR.ISO-8859-2")
    if not os.path.isdir(path):
        os.makedirs(target, exist_ok=True)
        r = subprocess.run(["localedef", "-i", "hr_HR", "-f", "ISO-8859-2", path],
                           capture_output=True)
        if not os.path.isdir(path):
            return None, {}
    return "hr_HR.ISO-8859-2", {"LOCPATH": target}


def test_latin2_linux_console():
    loc, extra = latin2_locale()
    if loc is None:
        print("SKIP: no ISO-8859-2 locale and none could be made (localedef, hr_HR)", file=sys.stderr)
        return
    env = {"TERM": "linux", "LC_ALL": loc}
    env.update(extra)
    t = Term(["call", "SETUP_KASE"], env=env, encoding="iso8859_2")
    try:
        check(t.wait_for("ŠIFRA PRODAJNOG OBJEKTA"), "Latin-2 letters on the linux console", t.text())
        check(t.wait_until(lambda: "+----" in t.text() and "|" in t.text()), "frames in ASCII", t.text())
        check("â" not in t.text() and "Ĺ" not in t.text(), "no UTF-8 bytes on a Latin-2 screen", t.text())
    finally:
        t.close()
    t = Term(["call", "EZADAJ", '"' + " " * 20 + '"', '"NAZIV"', '"Kupac:"', "0"], env=env,
             encoding="iso8859_2")
    try:
        check(t.wait_for("Kupac:"), "the entry prompt opens in Latin-2", t.text())
        t.keys("čab".encode("iso8859_2"))
        check(t.wait_for("čab"), "the byte for č takes no key after it", t.text())
        t.keys(b"\r\r")
        t.finish()
        check("čab".encode() in t.raw, "č typed in Latin-2 comes back as the letter",
              t.raw[-300:].decode("iso8859_2", errors="replace"))
    finally:
        t.close()


def test_signals_restore_the_terminal():
    for sig in (signal.SIGTERM, signal.SIGQUIT):
        name = signal.Signals(sig).name
        t = Term(["call", "MOD_RADA_FISKALNOG_PRINTERA"])
        try:
            check(t.wait_for("Uputstvo"), "the dialog opens", t.text())
            t.settle()
            check(t.screen.cursor.hidden, "the cursor is hidden while the dialog has no field")
            t.proc.send_signal(sig)
            t.finish()
            check(t.proc.returncode == -sig, name + " ends kasa", str(t.proc.returncode))
            lflag = termios.tcgetattr(t.slave)[3]
            check(lflag & termios.ECHO, "echo is on after " + name)
            check(lflag & termios.ICANON, "canonical mode is on after " + name)
            check(not t.screen.cursor.hidden, "the cursor is shown after " + name)
        finally:
            t.close()
    # The Linux console has no screen of its own for programs: the form is
    # cleared, so that the shell does not write into the middle of it.
    t = Term(["call", "MOD_RADA_FISKALNOG_PRINTERA"], env={"TERM": "linux"})
    try:
        check(t.wait_for("Uputstvo"), "the dialog opens on the console", t.text())
        t.settle()
        t.proc.send_signal(signal.SIGTERM)
        t.finish()
        check("Uputstvo" not in t.text(), "nothing of the form is left after SIGTERM", t.text())
        check(t.screen.cursor.y == 0, "the cursor is at the top for the shell", str(t.screen.cursor.y))
    finally:
        t.close()


def ini_value(t, key):
    """The value of `key` in the program folder's KASA.INI."""
    with open(os.path.join(t.dir, "KASA.INI"), encoding="cp1250") as f:
        for line in f:
            if line.split("=")[0].strip().lower() == key.lower():
                return line.split("=", 1)[1].strip()
    return None


def confirm_ezadaj(t):
    """Enter takes the entry prompt's text; kasa prints what it returned."""
    t.keys(b"\r")
    if not t.ended(3):
        t.keys(b"\r")
    t.finish()


def test_prompt_takes_typing():
    # A prompt proposed as blanks as wide as the field: the first key replaces
    # the blanks, a key past the width is refused with a beep.
    t = Term(["call", "PROMENA_KASIRA"])
    try:
        check(t.wait_for("KASIR BROJ"), "the cashier prompt opens", t.text())
        t.settle()
        bells = t.raw.count(b"\x07")
        t.keys(b"3")
        t.keys(b"45")
        t.settle()
        check(t.raw.count(b"\x07") > bells, "a key past the field's width beeps")
        check("34" in t.text() and "345" not in t.text(), "the full field keeps what it held", t.text())
        t.keys(b"\r")
        check(t.wait_for("Prihvataju se brojevi od 5-20"), "cashier 34 is out of range", t.text())
    finally:
        t.close()
    t = Term(["call", "PROMENA_KASIRA"])
    try:
        check(t.wait_for("KASIR BROJ"), "the cashier prompt opens", t.text())
        t.keys(b"7\r")
        check(t.wait_for("Password sistem nije postavljen"), "cashier 7 is taken and looked up", t.text())
    finally:
        t.close()


def test_undecodable_byte_is_dropped_at_once():
    # A Latin-2 byte in a UTF-8 session: the next key works at once.
    t = Term(["call", "COMPORT_INI"])
    try:
        check(t.wait_for_form(), "the serial dialog opens", t.text())
        t.keys(b"\t")
        t.keys(b"\xe8")
        t.keys(b"x")
        check(t.wait_for("ovde se unose samo cifre"), "the key after a bad byte is read at once", t.text())
        t.keys(b"\x1b")
        check(t.finish() == 0, "Esc right after still closes the dialog", t.text())
    finally:
        t.close()
    # Serbian letters under the C locale: dropped, the letters after them kept.
    t = Term(["call", "EZADAJ", '"' + " " * 20 + '"', '"NAZIV"', '"Kupac:"', "0"], env={"LC_ALL": "C"})
    try:
        check(t.wait_for("Kupac:"), "the entry prompt opens under C", t.text())
        t.keys("čab".encode())
        check(t.wait_for("ab"), "the letters after an undecodable one are typed", t.text())
        confirm_ezadaj(t)
        check(b'"ab"' in t.raw, "the text without the letter comes back", t.raw[-300:].decode(errors="replace"))
    finally:
        t.close()


def test_letters_without_a_byte_are_refused_by_name():
    # Cyrillic typed in a UTF-8 session into a Windows-1250 field: refused
    # with its code point and place, never stored as "?".
    t = Term(["call", "EZADAJ", '"' + " " * 20 + '"', '"NAZIV"', '"Kupac:"', "0"])
    try:
        check(t.wait_for("Kupac:"), "the entry prompt opens", t.text())
        t.keys("abЖ".encode())
        check(t.wait_for("znak U+0416 na mestu 3 ne postoji u kodnoj strani 1250"),
              "the refusal names the character and its place", t.text())
        t.keys(b"c")
        confirm_ezadaj(t)
        check(b'"abc"' in t.raw, "the text without the refused letter comes back",
              t.raw[-300:].decode(errors="replace"))
    finally:
        t.close()


def test_combining_marks_make_the_letter():
    # "c" and a combining caron arrive as one character: "č" is stored. A
    # mark the code page has no letter for goes with its letter, refused.
    t = Term(["call", "EZADAJ", '"' + " " * 20 + '"', '"NAZIV"', '"Kupac:"', "0"])
    try:
        check(t.wait_for("Kupac:"), "the entry prompt opens", t.text())
        t.keys("C\u030cac\u0301".encode())
        check(t.wait_for("Čać"), "the composed letters are shown", t.text())
        t.keys("x\u0301".encode())
        check(t.wait_for("znak U+0301 na mestu 4 ne postoji u kodnoj strani 1250"),
              "a mark without a letter is refused with its letter", t.text())
        t.keys(b"b")
        confirm_ezadaj(t)
        check('"Čaćb"'.encode() in t.raw, "the composed letters come back, the refused one is gone",
              t.raw[-300:].decode(errors="replace"))
    finally:
        t.close()


def cells(t, text):
    """The screen's cells of the first place `text` is shown."""
    for row, line in enumerate(t.screen.display):
        col = line.find(text)
        if col >= 0:
            return [t.screen.buffer[row][c] for c in range(col, col + len(text))]
    return []


def test_read_only_controls_look_read_only():
    # A device that cannot be chosen is dim; the ones that can are not.
    t = Term(["call", "KASA_RADI_SA_PRINTEROM"])
    try:
        check(t.wait_for_form(), "the device choice opens", t.text())
        t.settle()
        bingo = cells(t, "BINGO fiskalna kasa")
        other = cells(t, "FP550 fiskalni printer")
        check(bingo and all(c.italics for c in bingo), "the device that cannot be chosen is dim", t.text())
        check(other and not any(c.italics for c in other), "a device that can be chosen is not", t.text())
    finally:
        t.close()
    # A read-only entry is dim without the underline of an entry that takes
    # typing.
    t = Term(["call", "UNESI_PODATKE"])
    try:
        check(t.wait_for("Kupac dao na kasi"), "the entry dialog opens", t.text())
        t.settle()
        total = cells(t, "0.66")
        check(total and all(c.italics and not c.underscore for c in total), "the read-only total is dim, not underlined",
              str(total))
        row = next(i for i, l in enumerate(t.screen.display) if "P/C/D" in l)
        line = t.screen.display[row]
        after = line.index("P/C/D.......") + len("P/C/D.......")
        at = next((c for c in range(after, len(line)) if line[c] == "P"), None)
        field = [t.screen.buffer[row][at]] if at is not None else []
        check(field and all(c.underscore and not c.italics for c in field), "an entry that takes typing is underlined",
              line)
    finally:
        t.close()


def test_radio_group_is_one_stop_on_its_value():
    ini = "[KASA_CFG]\ncModFP=prodaja iz racunara\ncModZaliha=zabrana prodaje robe bez zaliha\n"
    # Enter on the dialog presses its default, it chooses nothing.
    t = Term(["call", "PRODAJA_ARTIKALA_BEZ_ZALIHA"], ini=ini)
    try:
        check(t.wait_for_form(), "the settings dialog opens", t.text())
        t.settle()
        focused = [l for i, l in enumerate(t.screen.display)
                   if any(t.screen.buffer[i][c].reverse for c in range(len(l)) if l[c] != " ")]
        check(any("(*) 2." in l for l in focused), "the focus opens on the chosen radio", "\n".join(focused))
        t.keys(b"\r")
        check(t.finish() == 0, "Enter ends the dialog", t.text())
        check(ini_value(t, "cModZaliha") == "zabrana prodaje robe bez zaliha", "Enter leaves the setting as it was",
              str(ini_value(t, "cModZaliha")))
    finally:
        t.close()
    # Arrows move inside the group, Space chooses, Tab leaves the group.
    t = Term(["call", "PRODAJA_ARTIKALA_BEZ_ZALIHA"], ini=ini)
    try:
        check(t.wait_for_form(), "the settings dialog opens", t.text())
        t.keys(b"\x1bOA")  # Up, as xterm sends it in keypad mode
        t.settle()
        check("(*) 2." in t.text(), "an arrow moves without choosing", t.text())
        t.keys(b" ")
        check(t.wait_for("(*) 1."), "Space chooses", t.text())
        t.keys(b"\t")
        t.settle()
        row = next(i for i, l in enumerate(t.screen.display) if "Uputstvo]" in l)
        col = t.screen.display[row].index("Uputstvo]")
        check(t.screen.buffer[row][col].reverse, "Tab leaves the group for the next control", t.text())
        t.keys(b"\x1b[Z")  # Shift+Tab: back into the group, on its chosen radio
        t.settle()
        row = next(i for i, l in enumerate(t.screen.display) if "(*) 1." in l)
        col = t.screen.display[row].index("(*) 1.")
        check(t.screen.buffer[row][col].reverse, "Shift+Tab enters the group on its chosen radio", t.text())
        t.keys(b"\x1b")
        t.finish()
        check(ini_value(t, "cModZaliha") == "dozvola prodaje robe bez zaliha", "the chosen radio is stored",
              str(ini_value(t, "cModZaliha")))
    finally:
        t.close()


def test_full_field_refuses():
    for width, typed, want in ((4, "0123456789", "0123"),
                               (99, "".join(chr(ord("a") + i % 26) for i in range(500)), None)):
        want = want or typed[:99]
        t = Term(["call", "EZADAJ", '"' + " " * width + '"', '"KOD"', '"Kod:"', "1"])
        try:
            check(t.wait_for("Kod:"), "the entry prompt opens", t.text())
            t.keys(typed.encode())
            t.settle()
            confirm_ezadaj(t)
            check(('"' + want + '"').encode() in t.raw, "%d keys into %d cells keep the first ones" % (len(typed), width),
                  t.raw[-400:].decode(errors="replace"))
        finally:
            t.close()


def test_buttons_stand_at_their_columns():
    """A button's "[" stands at the column its form gives it (counted inside
    the frame); one right after a button its caption fills keeps a blank
    between the two."""
    for call, title, want in (("MOD_RADA_FISKALNOG_PRINTERA", "PODEŠAVANJE KASE", (("Uputstvo", 1), ("OK", 12))),
                              ("KASA_RADI_SA_PRINTEROM", "IZBOR FISKALNOG PRINTERA", (("Uputstvo", 1), ("OK", 16)))):
        t = Term(["call", call])
        try:
            check(t.wait_for_form(), call + " opens", t.text())
            t.settle()
            lines = t.screen.display
            top = [l for l in lines if ("─ " + title) in l]
            if not top:
                check(False, call + ": the frame is found", t.text())
                continue
            left = top[0].index("┌")
            for caption, col in want:
                row = [l for l in lines if "[ %s ]" % caption in l or "[%s]" % caption in l]
                if not row:
                    check(False, "%s: the button %s is shown" % (call, caption), t.text())
                    continue
                at = row[0].rfind("[", 0, row[0].index(caption)) - left - 1
                check(at == col, "%s: the button %s at column %d, not %d" % (call, caption, col, at), t.text())
        finally:
            t.close()


def test_vat_rows_are_labelled():
    t = Term(["call", "PDV_STOPE_GRUPE"])
    try:
        check(t.wait_for("Ažurirane PDV stope"), "the missing rates are written first", t.text())
        t.keys(b"\r")
        check(t.wait_for_form(), "the VAT dialog opens", t.text())
        t.settle()
        for g, letter in enumerate("AGDĐEŽIJK"):
            label = "%s = %02d" % (letter, g)
            rows = [l for l in t.screen.display if label in l]
            check(len(rows) == 1 and "%" in rows[0], "the rate row of group %02d shows %s" % (g, label), t.text())
        check("[506]" not in t.text(), "no placeholder where the picture would be", t.text())
        check("][" not in t.text(), "the toolbar's buttons do not touch", t.text())
    finally:
        t.close()


def test_date_fields_keep_their_dots():
    t = Term(["call", "FP550_PERIODICNI_IZVESTAJ_TEST"])
    try:
        check(t.wait_for("Od datuma:"), "the period dialog opens", t.text())
        t.settle()
        line = next(l for l in t.screen.display if "Od datuma:" in l)
        check("Od datuma: " in line and "Od datuma:0" not in line, "a blank between label and field", line)
        before = line.split("Od datuma:")[1].split()[0]
        t.keys(b"15\t")
        t.settle()
        after = next(l for l in t.screen.display if "Od datuma:" in l).split("Od datuma:")[1].split()[0]
        check(after == "15" + before[2:], "a new day keeps month and year: " + before + " -> " + after, t.text())
        t.keys(b"3113\t")
        check(t.wait_for("mesec 13 ne postoji"), "a wrong date says what is wrong", t.text())
    finally:
        t.close()


def test_text_view_scrolls_sideways():
    receipt = "".join("%-44s 1 x 120,00 = %9s\r\n" % ("Artikal broj %d" % i, "%d,00" % (1000 + i))
                      for i in range(1, 30))
    t = Term(["call", "XVIDIGA_TXT", '"RACUN.TXT"'], files={"RACUN.TXT": receipt})
    try:
        check(t.wait_for("Artikal broj 1 "), "the text view opens", t.text())
        t.settle()
        check("1001,00" not in t.text(), "the amounts lie past the view's edge", t.text())
        t.keys(b"\x1bOC" * 4)  # Right
        check(t.wait_for("1001,00"), "Right scrolls the text sideways to the amounts", t.text())
        t.keys(b"\x1bOH")  # Home
        check(t.wait_until(lambda: "1001,00" not in t.text() and "Artikal broj 1 " in t.text()),
              "Home goes back to the start of the lines", t.text())
    finally:
        t.close()


def test_text_view_pages_by_what_it_shows():
    # PageDown shows the line after the last one shown at the top, PageUp
    # goes back the same; Enter moves a line; Ctrl+PageDown and Ctrl+PageUp
    # go to the right and left margins, as the view's help says.
    receipt = "".join("%-44s 1 x 120,00 = %9s\r\n" % ("Red %02d" % i, "%d,00" % (1000 + i)) for i in range(1, 80))
    t = Term(["call", "XVIDIGA_TXT", '"RACUN.TXT"'], files={"RACUN.TXT": receipt})

    def shown():
        return [int(l.split("Red ")[1][:2]) for l in t.screen.display if "Red " in l]
    try:
        check(t.wait_for("Red 01 "), "the text view opens", t.text())
        t.settle()
        first = shown()
        check(len(first) > 2 and first[0] == 1, "the view shows the first lines", t.text())
        t.keys(b"\x1b[6~")  # PageDown
        check(t.wait_until(lambda: shown() and shown()[0] == first[-1] + 1),
              "PageDown shows the line after the last one shown", t.text())
        t.keys(b"\x1b[5~")  # PageUp
        check(t.wait_until(lambda: shown() == first), "PageUp goes back a whole page", t.text())
        t.keys(b"\r")
        check(t.wait_until(lambda: shown() and shown()[0] == 2), "Enter moves a line down", t.text())
        t.keys(b"\x1b[6;5~")  # Ctrl+PageDown
        check(t.wait_for("1002,00"), "Ctrl+PageDown goes to the right margin", t.text())
        t.keys(b"\x1b[5;5~")  # Ctrl+PageUp
        check(t.wait_until(lambda: "1002,00" not in t.text() and "Red 02 " in t.text()),
              "Ctrl+PageUp goes back to the left margin", t.text())
    finally:
        t.close()


def test_text_view_selects_and_copies_lines():
    # Shift+Down and Shift+Up select whole lines from the first one shown,
    # drawn reversed; Ctrl+Insert hands them to the terminal's clipboard
    # (the selection sequence, its text in UTF-8); a plain arrow drops the
    # selection.
    receipt = "".join("Red %02d šđč %s\r\n" % (i, "x" * 10) for i in range(1, 40))
    t = Term(["call", "XVIDIGA_TXT", '"RACUN.TXT"'], files={"RACUN.TXT": receipt.encode("cp1250")})

    def selected():
        return [int(l.split("Red ")[1][:2]) for i, l in enumerate(t.screen.display)
                if "Red " in l and t.screen.buffer[i][l.index("Red ")].reverse]
    try:
        check(t.wait_for("Red 01 "), "the text view opens", t.text())
        t.settle()
        check(selected() == [], "nothing is selected at first", t.text())
        t.keys(b"\x1b[1;2B" * 3)  # Shift+Down
        check(t.wait_until(lambda: selected() == [1, 2, 3]), "Shift+Down selects a line each", t.text())
        t.keys(b"\x1b[1;2A")  # Shift+Up
        check(t.wait_until(lambda: selected() == [1, 2]), "Shift+Up takes the last line back", t.text())
        t.keys(b"\x1b[2;5~")  # Ctrl+Insert
        copied = base64.b64encode("Red 01 šđč xxxxxxxxxx\nRed 02 šđč xxxxxxxxxx\n".encode()).decode()
        check(t.wait_until(lambda: ("\x1b]52;c;" + copied + "\x07").encode() in t.raw),
              "Ctrl+Insert hands the selected lines to the clipboard", repr(t.raw[-200:]))
        t.keys(b"\x1bOB")  # Down, as xterm sends it in keypad mode
        check(t.wait_until(lambda: selected() == []), "a plain arrow drops the selection", t.text())
    finally:
        t.close()


def test_ezadaj_buttons_and_one_enter():
    t = Term(["call", "EZADAJ", '"' + " " * 10 + '"', '"NAZIV"', '"Kupac:"', "1"])
    try:
        check(t.wait_for("Kupac:"), "the entry prompt opens", t.text())
        for caption in ("[ Potvrda [Enter] ]", "[ Help [F1] ]", "[ Izlaz [Esc] ]"):
            check(caption in t.text(), "the button reads " + caption, t.text())
        t.keys(b"ab\r")
        check(t.ended(30), "one Enter takes the text and confirms", t.text())
        t.finish()
        check(b'"ab"' in t.raw, "the text comes back", t.raw[-300:].decode(errors="replace"))
    finally:
        t.close()


def test_settings_dialog_key_line():
    t = Term(["call", "PRODAJA_ARTIKALA_BEZ_ZALIHA"])
    try:
        check(t.wait_for_form(), "the settings dialog opens", t.text())
        t.settle()
        line = t.key_line()
        for words in ("Space izbor", "F1 pomoć", "Esc zatvori i upiši"):
            check(words in line, "the key line says " + words, line)
    finally:
        t.close()
    t = Term(["call", "COMPORT_INI"])
    try:
        check(t.wait_for_form(), "the serial dialog opens", t.text())
        t.settle()
        check("F4 lista" in t.key_line(), "the key line names F4 on a field with a list", t.key_line())
        check("Ins zamena" in t.key_line(), "the key line shows that typing replaces", t.key_line())
        t.keys(b"\x1b[2~")  # Insert
        check(t.wait_until(lambda: "Ins umetanje" in t.key_line()), "Insert is shown switched on", t.key_line())
    finally:
        t.close()


def test_boxes_and_prompts():
    # A prompt without a title of its own carries one; the prompt before it
    # leaves nothing behind.
    t = Term(["call", "FP550_OPERATER_NAME_TEST"])
    try:
        check(t.wait_for("Broj operatera 1-8"), "the operator prompt opens", t.text())
        check(t.wait_for("UNOS PODATKA"), "the prompt carries a title", t.text())
        t.keys(b"3\r")
        check(t.wait_for("Ime operatera:"), "the name prompt follows", t.text())
        t.settle()
        check("Broj operatera 1-8" not in t.text(), "the first prompt is gone", t.text())
    finally:
        t.close()
    # A box open over a form: a resize draws the form again behind it.
    t = Term(["call", "MOD_RADA_FISKALNOG_PRINTERA"])
    try:
        check(t.wait_for_form(), "the dialog opens", t.text())
        t.keys(b"\x1bOP")  # F1: the help box
        t.settle()
        t.resize(30, 100)
        # The form's key line, at the foot of the new screen, shows the form is there.
        check(t.wait_until(lambda: "Esc " in t.key_line(), 5), "after the resize the form is drawn behind the box",
              t.text())
    finally:
        t.close()


def test_numbering_dialog_has_no_empty_half():
    t = Term(["call", "BROJ_FAKTURE_ON"])
    try:
        check(t.wait_for_form(), "the numbering dialog opens", t.text())
        t.settle()
        frame = next(l for l in t.screen.display if "Broj dokumenta fakture" in l)
        radio = next(l for l in t.screen.display if "Auto-upis" in l)
        check(radio.index("(") - frame.index("\u250c") < 8, "the choices stand at the frame's left", t.text())
        check("[  ]" not in t.text() and "[   ]" not in t.text(), "no button without a caption", t.text())
    finally:
        t.close()


def test_too_small_leaves_with_esc():
    t = Term(["call", "SETUP_KASE"], rows=20, cols=60)
    try:
        check(t.wait_for("Ekran je premali"), "60x20 shows the too-small screen", t.text())
        check(t.wait_for("Esc"), "the screen says how to leave", t.text())
        t.keys(b"\x1b")
        check(t.ended(30), "Esc leaves", t.text())
    finally:
        t.close()


def test_unknown_terminal_is_named():
    t = Term(["call", "PROMENA_KASIRA"], env={"TERM": "nosuchterminal"}, ui=())
    try:
        t.finish()
        check("nosuchterminal" in t.raw.decode(errors="replace"), "the unknown terminal type is named",
              t.raw.decode(errors="replace"))
    finally:
        t.close()


def test_hang_up_saves_nothing_half_typed():
    t = Term(["call", "COMPORT_INI"], ignore_hangup=True)
    try:
        check(t.wait_for_form(), "the serial dialog opens", t.text())
        t.keys(b"\t7")
        t.settle()
        t.hang_up()
        end = time.time() + 30 * SLOW
        while t.proc.poll() is None and time.time() < end:
            time.sleep(0.05)
        check(t.proc.poll() is not None, "kasa ends when its terminal is gone")
        shown = kasa(t.dir, "--show", "nComPort", "call", "UCITAJPORT")
        check("nComPort = 7" not in shown, "the half-typed port is not stored", shown)
    finally:
        t.close()


class Device:
    """fpsim on a pseudo-terminal of its own, logging every frame it gets."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kasa-fpsim-", dir="/tmp")
        self.log = os.path.join(self.dir, "frames.log")
        self.proc = subprocess.Popen([FPSIM, "--log", self.log, "--exit-on-eof"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.path = self.proc.stdout.readline().decode().strip()

    def frames(self):
        """The frame log's lines so far: every frame that reached the device."""
        try:
            with open(self.log, encoding="ascii", errors="replace") as f:
                return [l for l in f.read().splitlines() if l.strip()]
        except FileNotFoundError:
            return []

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def test_esc_at_operator_prompts_sends_nothing():
    # Each step: the prompt awaited, then what is typed at it; the last
    # step's keys end with Esc, and after it nothing may reach the device.
    cases = [
        ("password, operator", "FP550_OPERATER_PASSWORD_TEST", [("Broj operatera 1-8", b"\x1b")]),
        ("password, old", "FP550_OPERATER_PASSWORD_TEST", [("Broj operatera 1-8", b"5\r"),
                                                           ("Stara Lozinka:", b"\x1b")]),
        ("password, new", "FP550_OPERATER_PASSWORD_TEST", [("Broj operatera 1-8", b"5\r"),
                                                           ("Stara Lozinka:", b"4826\r"),
                                                           ("Nova Lozinka:", b"\x1b")]),
        ("name, operator", "FP550_OPERATER_NAME_TEST", [("Broj operatera 1-8", b"\x1b")]),
        ("name, name", "FP550_OPERATER_NAME_TEST", [("Broj operatera 1-8", b"2\r"),
                                                    ("Ime operatera:", b"Marko\x1b")]),
        ("operator data, operator", "FP550_OPERATER_IZVESTAJ_TEST", [("Broj operatera 1-8", b"\x1b")]),
    ]
    device = Device()
    try:
        check(device.path.startswith("/dev/"), "fpsim gives its terminal", device.path)
        for name, call, steps in cases:
            t = Term(["call", call], env={"KASA_COM1": device.path})
            try:
                for prompt, keys in steps:
                    check(t.wait_for(prompt), name + ": the prompt " + prompt + " opens", t.text())
                    t.keys(keys)
                check(t.ended(30), name + ": Esc ends the command at once, nothing more shown", t.text())
                check(device.frames() == [], name + ": nothing reached the device", "\n".join(device.frames()))
            finally:
                t.close()
        # The same device does take a command typed through to the end, so
        # the empty log above says something.
        # The test's own read time-out, the longest ComPort.INI takes: a
        # loaded machine that holds fpsim back loses no answer.
        comport = "[FP]\r\ncfp=POST\r\n[POST]\r\nnComPort=1\r\ntajming=999\r\n"
        t = Term(["call", "FP550_OPERATER_IZVESTAJ_TEST"], env={"KASA_COM1": device.path},
                 files={"ComPort.INI": comport})
        try:
            check(t.wait_for("Broj operatera 1-8"), "the operator prompt opens", t.text())
            t.keys(b"3\r")
            check(t.wait_for("PODACI O OPERATERU BROJ: 3"), "typed through, the operator's data are read", t.text())
            check(any(l.startswith("RX") for l in device.frames()), "and the frame reached the device",
                  "\n".join(device.frames()))
        finally:
            t.close()
    finally:
        device.close()


def test_keys_during_a_table_wait_are_not_echoed():
    # Another program holds KUP.DBF: kasa waits for it with no box up, and
    # keys pressed meanwhile are not echoed over the screen ("^[x"); when
    # kasa ends, the terminal echoes again.
    scratch = tempfile.mkdtemp(prefix="kasa-kup-", dir="/tmp")
    try:
        kasa(scratch, "call", "KUP")
        with open(os.path.join(scratch, "KUP.DBF"), "rb") as f:
            table = f.read()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    held = {}

    def hold(folder):
        # An exclusive open of another register: the share lock of the table.
        held["fd"] = os.open(os.path.join(folder, "KUP.DBF"), os.O_RDWR)
        fcntl.fcntl(held["fd"], fcntl.F_OFD_SETLK, struct.pack("hh4xqqi4x", fcntl.F_WRLCK, 0, 0x7FFFFFFE, 1, 0))
        held["inode"] = os.fstat(held["fd"]).st_ino

    def kasa_waits():
        with open("/proc/locks") as f:
            return any("->" in line and (":%d " % held["inode"]) in line for line in f)

    t = Term(["call", "KUP_NTX"], files={"KUP.DBF": table}, prepare=hold)
    try:
        end = time.time() + 30 * SLOW
        while not kasa_waits() and t.proc.poll() is None and time.time() < end:
            t.pump(0.02)
        check(kasa_waits(), "kasa waits for the table")
        os.write(t.master, b"\x1bx")
        t.taken()
        t.pump(0.2 * SLOW)
        os.close(held.pop("fd"))
        check(t.ended(30), "kasa goes on once the table is let go", t.text())
        t.finish()
        check(b"^[" not in t.raw and b"x" not in t.raw, "nothing typed was echoed",
              repr(t.raw[:200]))
        check(termios.tcgetattr(t.slave)[3] & termios.ECHO, "echo is on again after kasa")
    finally:
        if "fd" in held:
            os.close(held["fd"])
        t.close()


for test in (test_com_port_takes_a_typed_port, test_keys_during_a_table_wait_are_not_echoed, test_long_name_scrolls_and_is_stored_whole, test_golden_screens,
             test_too_small_then_resized, test_latin2_linux_console, test_signals_restore_the_terminal,
             test_prompt_takes_typing, test_undecodable_byte_is_dropped_at_once,
             test_letters_without_a_byte_are_refused_by_name,
             test_radio_group_is_one_stop_on_its_value, test_full_field_refuses, test_vat_rows_are_labelled,
             test_date_fields_keep_their_dots, test_text_view_scrolls_sideways, test_ezadaj_buttons_and_one_enter,
             test_settings_dialog_key_line, test_boxes_and_prompts, test_too_small_leaves_with_esc,
             test_unknown_terminal_is_named, test_hang_up_saves_nothing_half_typed,
             test_numbering_dialog_has_no_empty_half, test_esc_at_operator_prompts_sends_nothing,
             test_combining_marks_make_the_letter, test_text_view_pages_by_what_it_shows,
             test_text_view_selects_and_copies_lines,
             test_read_only_controls_look_read_only, test_buttons_stand_at_their_columns,
             test_too_small_asks_one_size, test_too_small_asks_the_smallest_whole_size,
             test_text_view_help_keeps_its_columns,
             test_text_view_expands_tabs_on_screen_only, test_wrapped_box_lines_keep_their_indent)[SHARE::SHARES]:
    if os.environ.get("KASA_SCREENS") and test.__name__ not in os.environ["KASA_SCREENS"].split(","):
        continue  # KASA_SCREENS=test_a,test_b runs those alone
    before = len(FAILURES)
    started = time.time()
    test()
    print("%s %s (%.1fs)" % ("ok  " if len(FAILURES) == before else "FAIL", test.__name__, time.time() - started))
sys.exit(1 if FAILURES else 0)
