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
"$top/build/bench/bench_score_statistics" "$dir/mysqld.sock" "${DELAY_MS:-20}"
"$top/build/bench/bench_score_statistics" "$dir/mysqld.sock" "${DELAY_MS:-20}" 100000 20000
"$top/build/bench/bench_registration" "$dir/mysqld.sock"
"$top/build/bench/bench_review" "$dir/mysqld.sock"
"$top/build/bench/bench_item_management" "$dir/mysqld.sock"
"$top/build/bench/bench_score_entry" "$dir/mysqld.sock" "${DELAY_MS:-20}"
"$top/build/bench/bench_catalogue" "$dir/mysqld.sock"
"$top/build/bench/bench_account_pages" "$dir/mysqld.sock"
"$top/build/bench/bench_workbook" "${WORKBOOK_ROWS:-20000}"
"$top/build/bench/print_bench"
"$top/build/bench/bench_jet" "${JET_ROWS:-10000}"
"$top/build/bench/bench_access_export" "$dir/mysqld.sock"
"$top/build/bench/bench_data_statistics" "$dir/mysqld.sock" "${DELAY_MS:-20}"
"$top/build/bench/bench_data_statistics" "$dir/mysqld.sock" "${DELAY_MS:-20}" 100000
"$top/build/bench/bench_award_lists" "$dir/mysqld.sock"
"$top/build/bench/bench_print_cards" "$dir/mysqld.sock"
"$top/build/bench/bench_print_reports" "$dir/mysqld.sock" "${DELAY_MS:-20}"
"$top/build/bench/bench_print_reports" "$dir/mysqld.sock" "${DELAY_MS:-20}" 100000 30000
"$top/build/bench/bench_number_plates" "$dir/mysqld.sock" "${DELAY_MS:-20}"
