#!/usr/bin/env bash
# Runs the benchmarks against a private MariaDB of their own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
dir="$top/build/bench-mariadb"
"$top/scripts/private-mariadb.sh" start "$dir" >/dev/null
trap '"$top/scripts/private-mariadb.sh" stop "$dir"' EXIT
"$top/build/bench/bench_db_session" "$dir/mysqld.sock" "${ROWS:-20000}"
"$top/build/bench/bench_seed" "$dir/mysqld.sock"
"$top/build/bench/bench_startup" "$dir/mysqld.sock" "${DELAY_MS:-20}"
delay=${DELAY_MS:-20}
# These time each action once per run, through the relay: run with no delay,
# then with the delay.
for ms in 0 "$delay"; do
    for b in registration review item_management catalogue account_pages access_export award_lists print_cards; do
        "$top/build/bench/bench_$b" "$dir/mysqld.sock" "$ms"
    done
done
# These time each action with no delay and with the delay themselves.
"$top/build/bench/bench_score_statistics" "$dir/mysqld.sock" "$delay"
"$top/build/bench/bench_score_statistics" "$dir/mysqld.sock" "$delay" 100000 20000
"$top/build/bench/bench_score_entry" "$dir/mysqld.sock" "$delay"
"$top/build/bench/bench_workbook" "${WORKBOOK_ROWS:-20000}"
"$top/build/bench/print_bench"
"$top/build/bench/bench_jet" "${JET_ROWS:-10000}"
"$top/build/bench/bench_data_statistics" "$dir/mysqld.sock" "$delay"
"$top/build/bench/bench_data_statistics" "$dir/mysqld.sock" "$delay" 100000
"$top/build/bench/bench_print_reports" "$dir/mysqld.sock" "$delay"
"$top/build/bench/bench_print_reports" "$dir/mysqld.sock" "$delay" 100000 30000
"$top/build/bench/bench_number_plates" "$dir/mysqld.sock" "$delay"
