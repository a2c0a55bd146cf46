#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the install elsewhere and
# runs the demo from there: the programs find their libraries and program
# files relative to themselves. Then builds an outside host program against
# the installed package and lets it call a library.
#   install_test.sh BUILD SOURCE [FLAGS]   (FLAGS: the build's sanitizer flags)
set -euo pipefail
build=$1
source=$2
flags=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset KASA_LIB KASA_PROGRAM_DIR

cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log"
mv "$tmp/first" "$tmp/moved"
prefix=$tmp/moved
libdir=$(dirname "$(find "$prefix" -name libdravek.so)")

# No path of the build stays in what was installed.
for f in "$prefix"/bin/* "$libdir"/*.so* "$prefix/share/kasa/VALMERIX9.DLL"; do
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "install_test: $f keeps a path of the build" >&2
    exit 1
  fi
done
for wanted in "$libdir/libkasa-runtime.so.1" "$prefix/share/kasa/REPORT" "$prefix/share/doc/kasa/README.md" \
  "$prefix/include/kasa/runtime/exports.h"; do
  [ -e "$wanted" ] || { echo "install_test: $wanted was not installed" >&2; exit 1; }
done

# From a folder without KASA.INI the installed program files serve.
mkdir "$tmp/data"
(cd "$tmp/data" && "$prefix/bin/kasa" call GDE__EXE) >"$tmp/gde.txt"
if [ "$(cat "$tmp/gde.txt")" != "\"$prefix/share/kasa\"" ]; then
  echo "install_test: the program folder is $(cat "$tmp/gde.txt"), not $prefix/share/kasa" >&2
  exit 1
fi

KASA_BUILD=$prefix "$source/scripts/demo.sh" >"$tmp/demo.txt" 2>&1 || {
  cat "$tmp/demo.txt" >&2
  exit 1
}
grep -q "RAČUN\|FISKALNI" "$tmp/demo.txt" || { echo "install_test: the demo printed no receipt" >&2; exit 1; }
grep -q "zbir_fakture=" "$tmp/demo.txt" || { echo "install_test: the demo made no invoice" >&2; exit 1; }

# An outside host program built against the install.
cmake -S "$source/testing/outside_host" -B "$tmp/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$tmp/host.log" 2>&1 &&
  cmake --build "$tmp/host" >>"$tmp/host.log" 2>&1 || {
  cat "$tmp/host.log" >&2
  exit 1
}
(cd "$tmp/data" && "$tmp/host/outside_host" "$libdir/libdravek.so") >"$tmp/outside.txt"
if [ "$(cat "$tmp/outside.txt")" != "DRAVEK GDE__EXE $tmp/data" ]; then
  echo "install_test: the outside host said: $(cat "$tmp/outside.txt")" >&2
  exit 1
fi
echo "install_test: installed, moved, the demo ran from $prefix"
