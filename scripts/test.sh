#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
# The server tests reach a Firebird server on loopback; it is started here
# and stopped again when the tests end.
bash scripts/firebird-server.sh start
trap 'bash scripts/firebird-server.sh stop' EXIT
export QUORV8_FB_SERVER=localhost
ctest --test-dir build --output-on-failure -j "$(nproc)"
