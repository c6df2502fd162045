#!/usr/bin/env bash
# Builds the program if needed and saves a picture of the main window, or of
# one register window over the tiny test database.
# Usage: scripts/screenshot.sh [output.png] [--config FILE]   main window (default: build/screenshot.png)
#        scripts/screenshot.sh output.png WINDOW [incluir|alterar]  a register or pick-list window
#   e.g. scripts/screenshot.sh cad.png TFrmCadObra incluir     (after pressing Incluir)
# QUORV8_SCREEN=1024x768 takes it on a smaller screen.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshot.png}"
shift || true
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja
fi
cmake --build build --target quorv8
case "${1:-}" in
  TFrm*)
    window="$1"
    mode="${2:-}"
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    db/create_accounting_db.sh "$tmp/ZUVO2012.FDB" tests/data/fixtures/tiny.sql
    # The court's tables of the tiny database, for the revenue windows.
    mkdir -p "$tmp/ZUVO_8/BASE" "$tmp/ZUVO_8/TABDEF"
    cp tests/data/fixtures/tabdef/*.XML "$tmp/ZUVO_8/TABDEF/"
    printf '[ZUVO]\r\nAno=2012\r\nCaminho_Base_Dados=%s\r\n' "$tmp/ZUVO_8/BASE/" > "$tmp/zuvo.ini"
    QUORV8_SCREENSHOT="$out" QUORV8_SCREENSHOT_WINDOW="$window" \
      QUORV8_SCREENSHOT_DATABASE="$tmp/ZUVO2012.FDB" QUORV8_SCREENSHOT_MODE="$mode" \
      QUORV8_SCREENSHOT_CONFIG="$tmp/zuvo.ini" \
      xvfb-run -a -s "-screen 0 ${QUORV8_SCREEN:-1366x768}x24" ./build/quorv8
    ;;
  *)
    QUORV8_SCREENSHOT="$out" xvfb-run -a -s "-screen 0 ${QUORV8_SCREEN:-1366x768}x24" ./build/quorv8 "$@"
    ;;
esac
echo "saved $out"
