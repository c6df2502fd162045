#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the embedded demo installation:
# a sample municipality (built once, in demo/), where the program looks for it, and one
# bimester's court files and SIAI imports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
./build/quorv8 --version
if [ ! -f demo/zuvo.ini ]; then
  ./build/quorv8 sample --dir demo --year "$(( $(date +%Y) - 1 ))" --bimester 6
fi
./build/quorv8 paths --config demo/zuvo.ini
# Exit 1: the files were written and a data problem went to a log_erro_*.dat beside them.
./build/quorv8 demo --dir demo || [ $? -eq 1 ]
