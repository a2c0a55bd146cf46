#!/usr/bin/env bash
# The register's main job: a fiscal sale from examples/fiscal_sale.kasa, run
# by the host kasa against fpsim, the fiscal-device simulator. Shows what kasa
# answered, the frames exchanged on the line and the receipt the device
# printed. Then an invoice from examples/invoice/ (a buyer, the articles
# listed for the buyer, the firm's stores and the seller's data in
# VALMERIX.INI [FIRMA]) through the report engine. Runs in a fresh folder (program and data folder alike), which it
# removes at the end. KASA_BUILD names the build folder (default build/), or
# an install (its bin/ and share/kasa/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KASA_BUILD:-$root/build}
bin=$build/bin
program_files=$build/program
if [ -d "$build/share/kasa" ]; then program_files=$build/share/kasa; fi
for program in kasa fpsim; do
  if [ ! -x "$bin/$program" ]; then
    echo "demo: $bin/$program is missing; build first (scripts/setup.sh)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
fpsim_pid=
stop_fpsim() {
  if [ -n "$fpsim_pid" ]; then
    kill -TERM "$fpsim_pid" 2>/dev/null || true
    wait "$fpsim_pid" 2>/dev/null || true
    fpsim_pid=
  fi
}
trap 'stop_fpsim; rm -rf "$work"' EXIT

# The simulator prints its pseudo-terminal's path on its first line.
"$bin/fpsim" --log "$work/frames.log" --paper "$work/paper.txt" --display "$work/display.txt" \
  >"$work/fpsim.out" 2>"$work/fpsim.err" &
fpsim_pid=$!
# It may take a while on a loaded machine: up to a minute.
for _ in $(seq 1200); do
  [ -s "$work/fpsim.out" ] && break
  sleep 0.05
done
pty=$(head -n 1 "$work/fpsim.out")
if [ -z "$pty" ]; then
  echo "demo: fpsim did not start" >&2
  cat "$work/fpsim.err" >&2
  exit 1
fi

echo "== fpsim is the fiscal device on $pty (KASA_COM1)"
echo "== kasa run examples/fiscal_sale.kasa (each call, then what it returned)"
status=0
(cd "$work" && KASA_PROGRAM_DIR="$work" KASA_COM1="$pty" \
  "$bin/kasa" --ui script:/dev/null run "$root/examples/fiscal_sale.kasa") >"$work/results.txt" || status=$?
# kasa prints one result per call; comments, blank lines and PUBLIC print none.
grep -v -E '^[[:space:]]*(#|$)|^[[:space:]]*[Pp][Uu][Bb][Ll][Ii][Cc][[:space:]]' "$root/examples/fiscal_sale.kasa" |
  paste -d '\t' - "$work/results.txt" | awk -F '\t' '{ printf "%-48s -> %s\n", $1, $2 }'
# fpsim writes its paper roll and display when it ends.
stop_fpsim

echo
echo "== Frames on the line (-> to the device, <- its answers)"
"$bin/fpsim" --show-log "$work/frames.log"
echo
echo "== The customer display"
cat "$work/display.txt"
echo
echo "== The paper roll: what the device printed"
cat "$work/paper.txt"

echo
echo "== kasa run examples/invoice/faktura.kasa (an invoice through the report engine)"
invoice=$work/invoice
mkdir -p "$invoice/data"
cp "$root"/examples/invoice/*.DBF "$root"/examples/invoice/VALMERIX.INI "$invoice/data/"
cp -r "$program_files" "$invoice/program"
invoice_status=0
(cd "$invoice/data" && KASA_PROGRAM_DIR="$invoice/program" KASA_REPORT_LOG="$invoice/engine.log" \
  KASA_REPORT_VARS="broj_fakture,datum_fakture,naziv_kupca,naziv_fakture,znak_fakture,brojac2,VRED_MPR,RABD,PPOD,pdv_osnovica,zbir_fakture,prodavac" \
  "$bin/kasa" --ui "script:$root/examples/invoice/answers.txt" run "$root/examples/invoice/faktura.kasa") ||
  invoice_status=$?
echo "-- what the report engine was asked, and the invoice's values at the preview"
iconv -f CP1250 -t UTF-8 "$invoice/engine.log"
for pdf in "$invoice"/data/PDF/*.pdf; do
  [ -f "$pdf" ] || continue
  cp "$pdf" "$build/demo-faktura.pdf"
  echo
  echo "-- the invoice's PDF is kept as $build/demo-faktura.pdf; its text:"
  pdftotext -layout "$pdf" - | sed -e 's/[[:space:]]*$//' | grep -v '^$'
done
if [ "$status" -eq 0 ]; then status=$invoice_status; fi
if [ "$status" -ne 0 ]; then
  echo "demo: kasa ended with status $status" >&2
fi
exit "$status"
