#!/usr/bin/env bash
# Sets up a fresh machine and runs the program against a private MariaDB
# holding the demo data. Run again, it reuses the server and its data.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
dbdir="$data_home/qelvant/mariadb"
port=$("$top/scripts/private-mariadb.sh" start "$dbdir")
sock="$dbdir/mysqld.sock"
# The server's administrator is this user, by socket authentication.
client=(mariadb --no-defaults --socket="$sock" -u"$(id -un)")

# The program's own account, limited to the wq schema; its password is made
# once and kept only in the user's settings file.
settings="$config_home/qelvant/qelvant.ini"
if ! "${client[@]}" -N -e "show databases like 'wq'" | grep -qx wq; then
  "${client[@]}" -e "create database wq default charset gbk"
  "${client[@]}" wq <"$top/schema/wq.sql"
  "${client[@]}" wq <"$top/schema/demo.sql"
fi
password=""
if [ -f "$settings" ]; then
  password=$(sed -n 's/^password=//p' "$settings" | head -n 1)
fi
# The password goes into SQL text below, so only a made one (letters and
# digits) is kept; anything else is replaced.
if ! [[ "$password" =~ ^[A-Za-z0-9]{16,}$ ]]; then
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
fi
# Statements with the password go on standard input, never on a command line
# that other users can read.
# The account is made for the socket and for the loopback port.
for host in localhost 127.0.0.1; do
  cat <<SQL
create user if not exists 'qelvant'@'$host' identified by '$password';
alter user 'qelvant'@'$host' identified by '$password';
grant select, insert, update, delete on wq.* to 'qelvant'@'$host';
SQL
done | "${client[@]}"
# Check the program's account as the program will use it; its password
# reaches the client through a defaults file only the owner can read.
defaults="$dbdir/qelvant-client.cnf"
(
  umask 077
  printf '[client]\nuser=qelvant\npassword=%s\nsocket=%s\n' "$password" "$sock" >"$defaults"
)
trap 'rm -f "$defaults"' EXIT
mariadb --defaults-file="$defaults" wq -N -e "select count(*) from wq_yhb" >/dev/null
rm -f "$defaults"

mkdir -p "$(dirname "$settings")"
(
  umask 077
  cat >"$settings" <<INI
[database]
host=localhost
socket=$sock
port=$port
user=qelvant
password=$password
name=wq

[web]
website_url=https://www.example.org/
INI
)
chmod 600 "$settings"

exec "$top/build/bin/qelvant"
