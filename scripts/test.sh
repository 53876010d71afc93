#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite against a
# private MariaDB that the suite starts and stops itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
ctest --test-dir "$top/build" -j "$(nproc)" --output-on-failure --timeout 1200
