#!/usr/bin/env bash
# Installs the build staged (DESTDIR), as a packager does, and into a
# temporary prefix, and holds each to the install manifest; moves the
# install elsewhere and checks the layout a Debian package ships; then, as
# a user who is not root (nobody, through setpriv, when the test runs as
# root), runs the shop day from the installed examples with the settings in
# a folder of that user's and the report engine from the install. Runs the
# demo from the install and builds an outside host program against the
# installed CMake package.
#   install_test.sh BUILD SOURCE [FLAGS]   (FLAGS: the build's sanitizer flags)
set -euo pipefail
build=$1
source=$2
flags=${3:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
unset KASA_LIB KASA_PROGRAM_DIR
fail() { echo "install_test: $*" >&2; exit 1; }

# What an install put under ROOT: exactly the files the install manifest
# lists (the report engine under its installed name), nothing more, nothing
# less, each by its path without STAGE (DESTDIR: a packager's staged
# install; empty for none); no program or library of it searches for
# libraries in the current folder or keeps a path of the build.
#   check_install STAGE ROOT
check_install() {
  local stage=$1 root=$2 f
  find "$root" ! -type d | cut -c $((${#stage} + 1))- | sort >"$tmp/installed.txt"
  sort "$build/install_manifest.txt" | diff - "$tmp/installed.txt" >"$tmp/manifest.diff" ||
    fail "the install manifest (<) and what was installed${stage:+ under $stage} (>) differ: $(cat "$tmp/manifest.diff")"
  grep -q '/kasa/VALMERIX9.DLL$' "$build/install_manifest.txt" || fail "the manifest does not name VALMERIX9.DLL"
  /usr/bin/python3 "$source/testing/search_path_check.py" "$root" >"$tmp/search_paths.txt" 2>&1 ||
    fail "a search path of the install: $(cat "$tmp/search_paths.txt")"
  while IFS= read -r -d '' f; do
    if readelf -d "$f" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build"; then fail "$f keeps a path of the build"; fi
  done < <(find "$root" -type f -print0)
}

DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr >"$tmp/stage.log"
check_install "$tmp/stage" "$tmp/stage"
cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log"
check_install "" "$tmp/first"
mv "$tmp/first" "$tmp/moved"
prefix=$tmp/moved
libdir=$(dirname "$(find "$prefix" -name 'libkasa-runtime.so.1')")
private=$libdir/kasa

# The layout: libkasa-runtime alone in lib/ with its soname, headers and CMake
# package; everything else compiled in the private lib/kasa/; nothing
# compiled under share/; the examples with the documentation.
for wanted in "$libdir/libkasa-runtime.so" "$libdir/cmake/kasa/kasaConfig.cmake" \
  "$prefix/include/kasa/runtime/exports.h" "$private/libdravek.so" "$private/libmostran.so" \
  "$private/libpeltira.so" "$private/libkasa-tables.so.1" "$private/libkasa-drawing.so.1" "$private/libkasa-picture.so.1" \
  "$private/libkasa-terminal.so.1" \
  "$private/VALMERIX9.DLL" "$prefix/share/kasa/REPORT" \
  "$prefix/share/doc/kasa/README.md" "$prefix/share/doc/kasa/examples/shop_day/run.sh" \
  "$prefix/share/man/man1/kasa.1" "$prefix/share/man/man1/fpsim.1"; do
  [ -e "$wanted" ] || fail "$wanted was not installed"
done
[ "$(readelf -d "$libdir/libkasa-runtime.so.1" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')" = libkasa-runtime.so.1 ] ||
  fail "libkasa-runtime has no versioned soname"
others=$(find "$libdir" -maxdepth 1 -name '*.so*' ! -name 'libkasa-runtime.so*')
[ -z "$others" ] || fail "outside the private folder: $others"
while IFS= read -r -d '' f; do
  [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" != '177ELF' ] || fail "a compiled file under share/: $f"
done < <(find "$prefix/share" -type f -print0)

# Without KASA_PROGRAM_DIR an installed kasa does not start, says what to set
# and writes nothing into its install.
mkdir "$tmp/data"
find "$prefix" | sort >"$tmp/before.txt"
status=0
(cd "$tmp/data" && "$prefix/bin/kasa" --ui none call KASA_INIT_INI) 2>"$tmp/refused.txt" || status=$?
[ "$status" -eq 2 ] || fail "without KASA_PROGRAM_DIR kasa ended with $status, not 2"
grep -q KASA_PROGRAM_DIR "$tmp/refused.txt" || fail "the refusal does not name KASA_PROGRAM_DIR: $(cat "$tmp/refused.txt")"
find "$prefix" | sort | cmp -s - "$tmp/before.txt" || fail "kasa wrote into its install"

# The operator: nobody when the test runs as root, else the user running it.
as_operator() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- env HOME="$tmp/home" "$@"
  else
    env HOME="$tmp/home" "$@"
  fi
}
mkdir "$tmp/home"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$tmp/home" "$tmp/data"
# A sanitized build reads its leak suppressions from where the operator can.
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
  cp "${BASH_REMATCH[1]}" "$tmp/lsan.supp"
  chmod 644 "$tmp/lsan.supp"
  export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$tmp/lsan.supp}
fi
as_operator test ! -w "$prefix/share/kasa" || fail "the operator can write into the install"

# A program folder the operator cannot write is told as such, with the
# system's reason; never as a missing KASA.INI.
mkdir "$tmp/readonly"
chmod 555 "$tmp/readonly"
status=0
(cd "$tmp/data" && as_operator env KASA_PROGRAM_DIR="$tmp/readonly" "$prefix/bin/kasa" --ui none call KASA_INIT_INI) \
  >"$tmp/readonly.txt" 2>&1 || status=$?
grep -q "Upis u KASA.INI nije uspeo" "$tmp/readonly.txt" && grep -q "nema dozvole za pristup" "$tmp/readonly.txt" ||
  fail "a program folder that cannot be written was not told so (status $status): $(cat "$tmp/readonly.txt")"
if grep -q "NE POSTOJI" "$tmp/readonly.txt"; then fail "a folder that cannot be written was told as missing"; fi

# The shop day, as the operator, from the installed examples.
as_operator "$prefix/share/doc/kasa/examples/shop_day/run.sh" "$prefix/bin" >"$tmp/shop_day.txt" 2>&1 ||
  { cat "$tmp/shop_day.txt" >&2; fail "the shop day did not run as $(as_operator id -un)"; }
find "$prefix" | sort | cmp -s - "$tmp/before.txt" || fail "the shop day wrote into the install"

KASA_BUILD=$prefix "$source/scripts/demo.sh" >"$tmp/demo.txt" 2>&1 || {
  cat "$tmp/demo.txt" >&2
  exit 1
}
grep -q "RAČUN\|FISKALNI" "$tmp/demo.txt" || fail "the demo printed no receipt"
grep -q "zbir_fakture=" "$tmp/demo.txt" || fail "the demo made no invoice"
# Its PDF was drawn by the install's own drawing library, loaded on first use.
grep -q "the invoice's PDF is kept" "$tmp/demo.txt" || fail "the demo's invoice has no PDF: $(cat "$tmp/demo.txt")"

# An outside host program built against the install: the CMake package gives
# kasa::runtime and the folder of the libraries it loads.
cmake -S "$source/testing/outside_host" -B "$tmp/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$tmp/host.log" 2>&1 &&
  cmake --build "$tmp/host" >>"$tmp/host.log" 2>&1 || {
  cat "$tmp/host.log" >&2
  exit 1
}
(cd "$tmp/data" && "$tmp/host/outside_host") >"$tmp/outside.txt"
[ "$(cat "$tmp/outside.txt")" = "DRAVEK GDE__EXE $tmp/data" ] || fail "the outside host said: $(cat "$tmp/outside.txt")"
echo "install_test: installed, moved, the shop day ran from $prefix as $(as_operator id -un)"
