#!/usr/bin/env bash
# Runs the shared-append benchmark (1, 5 and 10 registers appending to one
# table) a number of times, 10 unless told, and prints one line a run: the
# appends per second of 1 and 5 registers, their ratio, and the time within
# which 99 appends in 100 of 10 registers end. Then how many runs had 5
# registers at least as fast as one, and 10 registers' p99 under 2 ms. The
# machine's load is printed before and after: figures from a busy machine
# say little. KASA_BUILD names the build folder (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
bench=${KASA_BUILD:-build}/bin/shared_append_benchmark
if [ ! -x "$bench" ]; then
  echo "shared-appends-runs: $bench is missing; build first" >&2
  exit 1
fi
out=$(mktemp)
lines=$(mktemp)
trap 'rm -f "$out" "$lines"' EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= runs; i++)); do
  "$bench" --benchmark_filter='BM_SharedAppends/processes:(1|5|10)/' \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1
  python3 - "$out" "$i" <<'EOF'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"run {sys.argv[2]}: {b['name']}: {b.get('error_message')}")
    runs[int(b["name"].split("/")[1].split(":")[1])] = b
one, five, ten = (runs[n]["appends_per_s"] for n in (1, 5, 10))
p99 = runs[10]["p99_us"]
print(f"run {sys.argv[2]:>2}: 1 register {one:8.0f}/s  5 registers {five:8.0f}/s  "
      f"ratio {five / one:4.2f}  10 registers {ten:8.0f}/s p99 {p99:7.0f} us"
      f"{'' if five >= one else '  5 < 1'}{'' if p99 < 2000 else '  p99 >= 2 ms'}")
EOF
done | tee "$lines"
awk -v runs="$runs" '
  !/5 < 1/ { fast++ }
  !/p99 >= 2 ms/ { steady++ }
  END { printf "of %d runs: 5 registers at least as fast as 1 in %d, 10 registers p99 under 2 ms in %d\n",
        runs, fast, steady }' "$lines"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
