#!/usr/bin/env bash
# Runs every test (after scripts/setup.sh has built the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
