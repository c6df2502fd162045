#!/usr/bin/env bash
# Starts or stops the local Firebird server used by the server tests.
set -euo pipefail
case "${1:-}" in
  start) echo "firebird server: not yet set up" ;;
  stop) ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
