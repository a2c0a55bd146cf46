#!/usr/bin/env bash
# Runs every test (after scripts/setup.sh has built the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
# Twice as many tests at once as there are cores: many of them spend most of
# their time waiting for a device's answer, a lock or a screen.
ctest --test-dir build --output-on-failure -j "$(( $(nproc) * 2 ))" --timeout 300
