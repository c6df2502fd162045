#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the embedded demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
./build/quorv8 --version
# The demo installation: a sample municipality, built once.
if [ ! -f demo/zuvo.ini ]; then
  ./build/quorv8 sample --dir demo
fi
./build/quorv8 paths --config demo/zuvo.ini
