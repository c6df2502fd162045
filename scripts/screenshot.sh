#!/usr/bin/env bash
# Builds the program if needed and saves a picture of the main window.
# Usage: scripts/screenshot.sh [output.png] [--config FILE]   (default: build/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshot.png}"
shift || true
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja
fi
cmake --build build --target quorv8
QUORV8_SCREENSHOT="$out" xvfb-run -a -s "-screen 0 1366x768x24" ./build/quorv8 "$@"
echo "saved $out"
