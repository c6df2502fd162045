#!/usr/bin/env bash
# Starts or stops the local Firebird 3 server used by the server tests:
# Debian's firebird3.0-server, run by hand (no systemd), listening on
# 127.0.0.1 only, with the test login KVTZUVO8/wobl. Idempotent; "stop" ends
# only a server that "start" started.
set -euo pipefail

FB_USER=firebird
FB_GUARD=/usr/sbin/fbguard
FB_SERVER=/usr/sbin/firebird
FB_CONF=/etc/firebird/3.0/firebird.conf
SYSDBA_FILE=/etc/firebird/3.0/SYSDBA.password
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
PORT=3050
STATE=/run/quorv8-firebird
GUARD_PID=$STATE/fbguard.pid
SERVER_PID=$STATE/firebird.pid
TEST_USER=KVTZUVO8
TEST_PASSWORD=wobl

say() { echo "firebird-server: $*"; }
die() { echo "firebird-server: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || die "must run as root"
  exec sudo -n bash "$0" "$@"
fi

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }

# Alive and not a zombie (nothing may reap our children here).
alive() {
  local pid=$1 state
  [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || return 1
  state=$(sed -e 's/^.*) //' "/proc/$pid/stat" | cut -d' ' -f1)
  [ "$state" != Z ]
}

# True when the pid file names a live process running the given program.
ours() {
  local file=$1 program=$2 pid
  [ -f "$file" ] || return 1
  pid=$(cat "$file")
  alive "$pid" && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ]
}

# SYSDBA's password as the package keeps it (install-deps.sh preseeds
# 'masterkey'); 'masterkey' when the file has none, written back so that the
# file and the security database agree.
sysdba_password() {
  local pw=""
  if [ -r "$SYSDBA_FILE" ]; then
    # shellcheck disable=SC1090
    pw=$( . "$SYSDBA_FILE" >/dev/null 2>&1; echo "${ISC_PASSWORD:-}")
  fi
  if [ -z "$pw" ]; then
    pw=masterkey
    if [ -f "$SYSDBA_FILE" ]; then
      sed -i '/^ISC_PASSWORD=/d' "$SYSDBA_FILE"
      echo "ISC_PASSWORD=\"$pw\"" >>"$SYSDBA_FILE"
    fi
  fi
  echo "$pw"
}

# Users are kept in the security database, changed through the embedded
# engine while no server holds it.
setup_users() {
  local pw
  pw=$(sysdba_password)
  runuser -u "$FB_USER" -- isql-fb -q -b -user SYSDBA "$SECURITY_DB" <<SQL >/dev/null
CREATE OR ALTER USER SYSDBA PASSWORD '$pw' USING PLUGIN Srp;
CREATE OR ALTER USER $TEST_USER PASSWORD '$TEST_PASSWORD' USING PLUGIN Srp;
GRANT CREATE DATABASE TO USER $TEST_USER;
COMMIT;
SQL
}

# The same through a running server: SYSDBA may change users and grant
# from any database, so use a scratch one.
setup_users_remote() {
  local pw dir rc=0
  pw=$(sysdba_password)
  dir=$(mktemp -d /tmp/quorv8-fbsetup-XXXXXX)
  chmod 0777 "$dir"
  isql-fb -q -b >/dev/null <<SQL || rc=$?
CREATE DATABASE 'localhost:$dir/setup.fdb' USER 'SYSDBA' PASSWORD '$pw';
CREATE OR ALTER USER $TEST_USER PASSWORD '$TEST_PASSWORD' USING PLUGIN Srp;
COMMIT;
GRANT CREATE DATABASE TO USER $TEST_USER;
COMMIT;
DROP DATABASE;
SQL
  rm -rf "$dir"
  return $rc
}

# The packaged configuration already binds to loopback
# (RemoteBindAddress = localhost). A copy of the configuration cannot be used
# instead: the engine then refuses its character-set module, which lives
# outside the copy. So check the setting and refuse to open the server wider.
check_loopback() {
  local addr port
  addr=$(sed -n -E 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*([^[:space:]#]*).*/\1/p' "$FB_CONF" | tail -n1)
  port=$(sed -n -E 's/^[[:space:]]*RemoteServicePort[[:space:]]*=[[:space:]]*([0-9]+).*/\1/p' "$FB_CONF" | tail -n1)
  case "$addr" in
    localhost | 127.0.0.1 | ::1) ;;
    *) die "$FB_CONF has RemoteBindAddress = '${addr}', not loopback; set it to localhost to run the test server" ;;
  esac
  [ -z "$port" ] || [ "$port" = "$PORT" ] || die "$FB_CONF sets RemoteServicePort = $port; the tests expect $PORT"
}

# Can the test user create a database through the server? Proves the whole
# set-up from the client's side.
check_login() {
  local dir rc=0
  dir=$(mktemp -d /tmp/quorv8-fbcheck-XXXXXX)
  chmod 0777 "$dir"
  echo "CREATE DATABASE 'localhost:$dir/check.fdb' USER '$TEST_USER' PASSWORD '$TEST_PASSWORD';" |
    isql-fb -q -b >/dev/null 2>"$dir/err" || rc=$?
  [ $rc -eq 0 ] || cat "$dir/err" >&2
  rm -rf "$dir"
  return $rc
}

# Up to 30 s for our guardian's server to answer on the port.
wait_port() {
  local waited=0
  until port_open; do
    [ $waited -lt 150 ] && alive "$(cat "$GUARD_PID" 2>/dev/null)" || return 1
    sleep 0.2
    waited=$((waited + 1))
  done
}

start() {
  [ -x "$FB_GUARD" ] && [ -x "$FB_SERVER" ] || die "firebird3.0-server is not installed (run scripts/install-deps.sh)"
  getent passwd "$FB_USER" >/dev/null || die "user $FB_USER missing (firebird3.0-server not set up)"

  if ours "$GUARD_PID" "$FB_GUARD"; then
    if wait_port; then
      say "already running (pid $(cat "$GUARD_PID"))"
      return 0
    fi
    stop >/dev/null # ours but not answering: start afresh
  fi
  if port_open; then
    # Somebody else's server (e.g. the package's own service): use it, and
    # add the test login through it as SYSDBA when that is missing.
    if check_login 2>/dev/null || { setup_users_remote && check_login; }; then
      say "using the server already listening on port $PORT"
      return 0
    fi
    die "a server not started here listens on port $PORT, and $TEST_USER/$TEST_PASSWORD cannot create databases on it (SYSDBA password from $SYSDBA_FILE refused?)"
  fi

  mkdir -p "$STATE"
  # Directories systemd would create for the service.
  install -d -m 0770 -o "$FB_USER" -g "$FB_USER" /run/firebird3.0
  # The lock directory is shared with embedded users; files root left there
  # would keep the server out (root itself is not hindered by the change).
  install -d -m 0770 -o "$FB_USER" -g "$FB_USER" /tmp/firebird
  chown -R "$FB_USER:$FB_USER" /tmp/firebird
  chmod 0770 /tmp/firebird

  check_loopback
  setup_users || die "could not set up the users in $SECURITY_DB"

  rm -f "$GUARD_PID" "$SERVER_PID"
  touch "$SERVER_PID"
  chown "$FB_USER" "$SERVER_PID"
  start-stop-daemon --start --quiet --background --make-pidfile --pidfile "$GUARD_PID" \
    --chuid "$FB_USER:$FB_USER" --exec "$FB_GUARD" -- -forever -pidfile "$SERVER_PID"

  if ! wait_port; then
    tail -n 20 /var/log/firebird/firebird3.0.log >&2 2>/dev/null || true
    stop >/dev/null 2>&1 || true
    die "server did not come up on 127.0.0.1:$PORT"
  fi
  check_login || { stop >/dev/null 2>&1 || true; die "server is up but $TEST_USER cannot create a database"; }
  say "started on 127.0.0.1:$PORT (pid $(cat "$GUARD_PID"))"
}

# Waits up to ~15 s for a process to end, then kills it.
end_process() {
  local pid=$1 i
  alive "$pid" || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 75); do
    alive "$pid" || return 0
    sleep 0.2
  done
  kill -KILL "$pid" 2>/dev/null || true
}

stop() {
  local guard="" server=""
  if ours "$GUARD_PID" "$FB_GUARD"; then guard=$(cat "$GUARD_PID"); fi
  if ours "$SERVER_PID" "$FB_SERVER"; then server=$(cat "$SERVER_PID"); fi
  if [ -z "$guard" ] && [ -z "$server" ]; then
    rm -rf "$STATE"
    say "no server started here is running"
    return 0
  fi
  # The guardian stops the server when it is told to end.
  [ -n "$guard" ] && end_process "$guard"
  [ -n "$server" ] && end_process "$server"
  rm -rf "$STATE"
  say "stopped"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
