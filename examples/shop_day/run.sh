#!/usr/bin/env bash
# A shop's first day, as the README's "A register from scratch" walks it:
# set-up, the fiscal printer, articles, a receipt, X and Z reports, an
# invoice printed to a print queue, a stored document sent to the queue by
# the settings alone. The fiscal printer is fpsim on a pseudo-terminal (as
# COM2), the print queue stand-ins for lp and lpstat that keep what they
# were given. Runs in a fresh folder (kept when KEEP is set, else removed).
#   run.sh BIN [PROGRAM_FILES]
# BIN holds kasa and fpsim; PROGRAM_FILES the report engine and REPORT/ of a
# build tree, copied into the program folder. An installed kasa takes both
# from its install: the program folder then starts empty.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$1
program_files=${2:-}
work=$(mktemp -d)
fpsim_pid=
finish() {
  if [ -n "$fpsim_pid" ]; then kill -TERM "$fpsim_pid" 2>/dev/null || true; wait "$fpsim_pid" 2>/dev/null || true; fi
  if [ -z "${KEEP:-}" ]; then rm -rf "$work"; else echo "shop_day: kept $work"; fi
}
trap finish EXIT
step() { echo "== $*"; }
# kasa STATUS ARGS...: runs kasa, which must end with STATUS.
kasa() {
  local want=$1 got=0
  shift
  "$bin/kasa" "$@" || got=$?
  if [ "$got" -ne "$want" ]; then
    echo "shop_day: kasa $* ended with $got, not $want" >&2
    exit 1
  fi
}

# The program folder (settings, report engine, templates) and the data
# folder (tables), as on the shop's computer.
mkdir -p "$work/program" "$work/data" "$work/queue"
if [ -n "$program_files" ]; then cp -r "$program_files"/. "$work/program/"; fi
export KASA_PROGRAM_DIR=$work/program
cd "$work/data"

# The access code of level 9 of the register whose program folder is
# KASA_PROGRAM_DIR, typed twice at a terminal.
access_code() {
  /usr/bin/python3 - "$bin/kasa" primer9 <<'TYPED'
# Types the code at each of the two prompts of `kasa access-code 9`.
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "access-code", "9"])
seen = b""
for prompt in ("nivo 9: ", "šifru: "):
    while prompt.encode() not in seen:
        seen += os.read(fd, 1024)
    os.write(fd, sys.argv[2].encode() + b"\r")
try:
    while os.read(fd, 1024):
        pass
except OSError:
    pass
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
TYPED
}

step "the access code of level 9, typed twice at a terminal"
access_code

step "the first start forms a default database and ends the program (status 3)"
kasa 3 --ui "script:$here/first_start.answers" run "$here/start.kasa"

step "activating register 01 of store 07 forms its tables and ends the program (status 3)"
kasa 3 --ui "script:$here/activate.answers" --set "podaci=\"$work/data\"" run "$here/activate.kasa"

step "the fiscal printer: a DP55 on COM2"
kasa 0 --ui none run "$here/printer.kasa"

# KASA.INI and ComPort.INI agree on the model; its section has the port.
check() { grep -qx "$1" "$2" || { echo "shop_day: $2 has no line $1" >&2; exit 1; }; }
check $'cFP=DP55\r' "$KASA_PROGRAM_DIR/KASA.INI"
check $'cfp=DP55\r' "$KASA_PROGRAM_DIR/ComPort.INI"
check $'nComPort=2\r' "$KASA_PROGRAM_DIR/ComPort.INI"
# The test's own read time-out: the longest ComPort.INI takes, so that a
# loaded machine holding fpsim back loses no answer (a complete answer ends
# each read at once).
printf 'UCITAJPORT()\nPUBLIC tajming := 999\nUPISIPORT("DP55")\n' | kasa 0 --ui none run - >/dev/null

"$bin/fpsim" --model DP55 --log "$work/frames.log" --paper "$work/paper.txt" >"$work/fpsim.out" 2>"$work/fpsim.err" &
fpsim_pid=$!
# It may take a while on a loaded machine: up to a minute.
for _ in $(seq 1200); do
  [ -s "$work/fpsim.out" ] && break
  sleep 0.05
done
export KASA_COM2=$(head -n 1 "$work/fpsim.out")

step "the day: start, ten articles, a receipt, the X and the Z report"
kasa 0 --ui "script:$here/day.answers" run "$here/day.kasa"
kill -TERM "$fpsim_pid"
wait "$fpsim_pid" || true
fpsim_pid=
step "what the fiscal printer printed"
cat "$work/paper.txt"
check "UKUPNO                  379.00" "$work/paper.txt"

# Stand-ins for CUPS' lpstat (the queue Kancelarija) and lp (keeps its
# arguments, one a line, and the file it was given, in its own folder). The
# register starts a script through /dev/fd, so the script's folder is
# written into it, not found from $0.
cat >"$work/queue/lpstat" <<'LPSTAT'
#!/bin/sh
case "$1" in -e) echo Kancelarija;; -d) echo 'system default destination: Kancelarija';; esac
LPSTAT
cat >"$work/queue/lp" <<LP
#!/bin/sh
# lp -d QUEUE [-t TITLE] FILE
queue='$work/queue'
printf '%s\\n' "\$@" >"\$queue/lp.args"
for file; do :; done
cp "\$file" "\$queue/printed.pdf"
LP
chmod +x "$work/queue/lp" "$work/queue/lpstat"

step "an invoice (a preview: its PDF goes to the PDF folder), then to the queue"
cp "$here"/../invoice/*.DBF "$here"/../invoice/VALMERIX.INI .
kasa 0 --ui "script:$here/../invoice/answers.txt" run "$here/../invoice/faktura.kasa"
"$work/queue/lp" -d Kancelarija PDF/*.pdf
step "the invoice on the queue:"
pdftotext -layout "$work/queue/printed.pdf" "$work/printed.txt"
sed -e 's/[[:space:]]*$//' "$work/printed.txt" | grep -v '^$'
grep -q "Broj: F05-0042" "$work/printed.txt" || { echo "shop_day: no invoice reached the queue" >&2; exit 1; }

step "a stored document to the queue by the settings alone"
rm "$work/queue/printed.pdf" "$work/queue/lp.args"
ini=$KASA_PROGRAM_DIR/KASA.INI
kasa 0 --ui none --set "ini=\"$ini\"" run "$here/queue.kasa"
# The system's lp and lpstat are /usr/bin/lp and /usr/bin/lpstat; the
# stand-ins take their place.
for tool in lp lpstat; do
  kasa 0 --ui none call WRITEPRIVATEPROFILESTRINGA '"STAMPA_A4"' "\"$tool\"" "\"$work/queue/$tool\"" "\"$ini\""
done
cp "$here"/FS_20.DBF "$here"/FT_20.DBF .
kasa 0 --ui none run "$here/laser.kasa"
step "what lp was given:"
cat "$work/queue/lp.args"
[ "$(head -n 4 "$work/queue/lp.args")" = "$(printf -- '-d\nKancelarija\n-t\nRAČUN F20-0001')" ] ||
  { echo "shop_day: lp was not given the queue and the document's title" >&2; exit 1; }
step "the document on the queue:"
pdftotext -layout "$work/queue/printed.pdf" "$work/printed.txt"
sed -e 's/[[:space:]]*$//' "$work/printed.txt" | grep -v '^$'
pages=$(pdfinfo "$work/queue/printed.pdf" | sed -n 's/^Pages: *//p')
for text in "F20-0001" "Udžbenik matematike 5" "Školski pribor" "UKUPNO *20,500.00" "Ukupno strana $pages\$"; do
  grep -q "$text" "$work/printed.txt" || { echo "shop_day: the document on the queue has no \"$text\"" >&2; exit 1; }
done

step "a second register (02 of store 07) in the same data folder"
export KASA_PROGRAM_DIR=$work/program02
mkdir -p "$KASA_PROGRAM_DIR"
access_code
# The default database register 01's first start formed is there: the
# first start of register 02 runs through.
kasa 0 --ui none run "$here/start.kasa"
sed 's/"01"/"02"/' "$here/activate.kasa" >"$work/activate-02.kasa"
kasa 3 --ui "script:$here/activate.answers" --set "podaci=\"$work/data\"" run "$work/activate-02.kasa"
check $'cBroj_Kase=02\r' "$KASA_PROGRAM_DIR/KASA.INI"
# The store's invoice tables are there now: no question about them.
grep -vx 'Y' "$here/../invoice/answers.txt" >"$work/invoice-02.answers"
if [ -n "$program_files" ]; then
  # A build tree's register takes the report engine from its program
  # folder: without it the invoice is a failure inside the call.
  "$bin/kasa" --ui "script:$work/invoice-02.answers" run "$here/../invoice/faktura.kasa" >"$work/invoice-02.out" 2>&1 &&
    got=0 || got=$?
  [ "$got" -eq 4 ] || { cat "$work/invoice-02.out"; echo "shop_day: an invoice without the engine ended with $got, not 4" >&2; exit 1; }
  grep -q "Nema programa: $KASA_PROGRAM_DIR/VALMERIX9.DLL" "$work/invoice-02.out" ||
    { cat "$work/invoice-02.out"; echo "shop_day: the failure does not name the engine" >&2; exit 1; }
  cp -r "$program_files"/. "$KASA_PROGRAM_DIR/"
fi
kasa 0 --ui "script:$work/invoice-02.answers" run "$here/../invoice/faktura.kasa"
