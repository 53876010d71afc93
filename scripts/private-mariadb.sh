#!/usr/bin/env bash
# A MariaDB server of our own: its own data directory, socket and loopback
# port, running with MySQL 8's default sql_mode.
#   private-mariadb.sh start DIR   start (or reuse) the server in DIR; prints the port
#   private-mariadb.sh stop DIR    stop it
#
# Only the user who runs this script can administer the server: root and an
# account named after that user authenticate by the socket's peer (unix_socket),
# and the socket lives in DIR, which only its owner may enter. No account of
# the server's own is reachable over TCP; accounts with a password that a
# caller creates (the program's account) are.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?data directory}
(umask 077; mkdir -p "$dir")
chmod 700 "$dir"
dir=$(cd "$dir" && pwd)
sock="$dir/mysqld.sock"
owner=$(id -un)
# Written once the data directory's accounts follow the scheme above; a data
# directory without it was made by an earlier version with a password-less root.
scheme_mark="$dir/data/.socket-auth"
SQL_MODE="ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION"

find_bin() {
  for b in "$@"; do
    for p in "$(command -v "$b" 2>/dev/null)" "/usr/sbin/$b" "/usr/bin/$b"; do
      [ -n "$p" ] && [ -x "$p" ] && { echo "$p"; return; }
    done
  done
  echo "cannot find $*" >&2; exit 1
}

admin() { "$(find_bin mariadb-admin mysqladmin)" --no-defaults --socket="$sock" -u"$owner" "$@"; }

alive() { [ -S "$sock" ] && admin ping >/dev/null 2>&1; }

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

# Starts the server with the given extra options and waits for its socket.
run_server() {
  # Temporary tables of its own: files a big sort leaves under a /tmp that
  # other servers and programs share can be removed under it.
  mkdir -p -m 700 "$dir/tmp"
  "$(find_bin mariadbd mysqld)" --no-defaults --datadir="$dir/data" --socket="$sock" \
    --user="$owner" --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --tmpdir="$dir/tmp" \
    --sql-mode="$SQL_MODE" --character-set-server=utf8mb4 \
    --skip-name-resolve --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=2 \
    --max-connections=500 --open-files-limit=16384 --table-open-cache=4000 --table-definition-cache=4000 "$@" >/dev/null 2>&1 &
  for _ in $(seq 1 900); do
    [ -S "$sock" ] && "$(find_bin mariadb-admin mysqladmin)" --no-defaults --socket="$sock" \
      "${login[@]}" ping >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "MariaDB did not start; see $dir/error.log" >&2
  tail -20 "$dir/error.log" >&2 || true
  exit 1
}

# An earlier data directory: root had no password. Start it without TCP, so
# no one else can come in meanwhile, move root and the owner to socket
# authentication, drop every other account of the server's own (anonymous
# ones, root from other hosts), and stop it again. Accounts with a password
# (the program's) are kept.
migrate_old_accounts() {
  login=(-uroot)
  # An earlier server may still be running; it is stopped below either way.
  if ! "$(find_bin mariadb-admin mysqladmin)" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
    run_server --skip-networking
  fi
  "$(find_bin mariadb mysql)" --no-defaults --socket="$sock" -uroot <<SQL
create user if not exists '$owner'@'localhost' identified via unix_socket;
alter user '$owner'@'localhost' identified via unix_socket;
grant all privileges on *.* to '$owner'@'localhost' with grant option;
alter user 'root'@'localhost' identified via mysql_native_password using 'invalid' or unix_socket;
set @drop = (select group_concat(concat(quote(user), '@', quote(host))) from mysql.user
             where (user = '' or user = 'root' or user = '$owner') and host <> 'localhost');
set @drop = if(@drop is null, 'do 0', concat('drop user ', @drop));
prepare s from @drop;
execute s;
flush privileges;
SQL
  "$(find_bin mariadb-admin mysqladmin)" --no-defaults --socket="$sock" -uroot shutdown
  for _ in $(seq 1 900); do [ -S "$sock" ] || break; sleep 0.1; done
  touch "$scheme_mark"
}

case "$cmd" in
start)
  if alive && [ -f "$scheme_mark" ]; then cat "$dir/port"; exit 0; fi
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    "$(find_bin mariadb-install-db mysql_install_db)" --no-defaults --datadir="$dir/data" \
      --user="$owner" --auth-root-authentication-method=socket --auth-root-socket-user="$owner" \
      --skip-test-db \
      >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
    touch "$scheme_mark"
  elif [ ! -f "$scheme_mark" ]; then
    echo "Moving the server in $dir to socket authentication for root" >&2
    migrate_old_accounts
  fi
  port=$(free_port)
  echo "$port" >"$dir/port"
  login=(-u"$owner")
  run_server --port="$port" --bind-address=127.0.0.1
  echo "$port"
  ;;
stop)
  if alive; then admin shutdown || true; fi
  ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
