#!/usr/bin/env bash
# A MariaDB server of our own: its own data directory, socket and loopback
# port, running with MySQL 8's default sql_mode.
#   private-mariadb.sh start DIR   start (or reuse) the server in DIR; prints the port
#   private-mariadb.sh stop DIR    stop it
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?data directory}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sock="$dir/mysqld.sock"
SQL_MODE="ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION"

find_bin() {
  for b in "$@"; do
    for p in "$(command -v "$b" 2>/dev/null)" "/usr/sbin/$b" "/usr/bin/$b"; do
      [ -n "$p" ] && [ -x "$p" ] && { echo "$p"; return; }
    done
  done
  echo "cannot find $*" >&2; exit 1
}

alive() {
  [ -S "$sock" ] && "$(find_bin mariadb-admin mysqladmin)" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1
}

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

case "$cmd" in
start)
  if alive; then cat "$dir/port"; exit 0; fi
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    "$(find_bin mariadb-install-db mysql_install_db)" --no-defaults --datadir="$dir/data" \
      --user="$(id -un)" --auth-root-authentication-method=normal --skip-test-db \
      >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
  fi
  port=$(free_port)
  echo "$port" >"$dir/port"
  "$(find_bin mariadbd mysqld)" --no-defaults --datadir="$dir/data" --socket="$sock" \
    --port="$port" --bind-address=127.0.0.1 --user="$(id -un)" \
    --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --sql-mode="$SQL_MODE" --character-set-server=utf8mb4 \
    --skip-name-resolve --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=2 \
    --max-connections=500 >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    alive && { echo "$port"; exit 0; }
    sleep 0.1
  done
  echo "MariaDB did not start; see $dir/error.log" >&2
  tail -20 "$dir/error.log" >&2 || true
  exit 1
  ;;
stop)
  if alive; then
    "$(find_bin mariadb-admin mysqladmin)" --no-defaults --socket="$sock" -uroot shutdown || true
  fi
  ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
