#!/usr/bin/env bash
# The register's main job, run against the built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KASA_PROGRAM_DIR="$work"
echo "kasa call MOSTRAN"
"$OLDPWD/$bin/kasa" call MOSTRAN
