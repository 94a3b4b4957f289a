#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL: initdb into a temporary folder, pg_ctl on
# 127.0.0.1 at a free port, MATCH3_TEST_POSTGRESQL set to its address, stopped when the command
# ends (also when it fails or is interrupted). PostgreSQL refuses to run as root, so as root it
# runs as "nobody".
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "with_postgresql: no PostgreSQL server here (scripts/deps installs postgresql)" >&2
  exit 1
fi
dir=$(mktemp -d /tmp/match3-pg.XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  as=(runuser -u nobody --)
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT INT TERM
"${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U test --no-sync >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log" >&2; exit 1; }
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
  -o "-k $dir -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null ||
  { cat "$dir/log" >&2; exit 1; }
export MATCH3_TEST_POSTGRESQL="postgresql://test@127.0.0.1:$port/postgres"
"$@"
