#!/usr/bin/env bash
# The cost of the library interface: each CNF file solved once through
# IPASIR and once by `tessar-flags -mode=sat`, both timed with /usr/bin/time
# (answers must agree), then an incremental workload: K solves under three
# random assumptions each on one formula.
#
# Usage: bench/library.sh [-k SOLVES] FILE...
# Prints one line per file: seconds through IPASIR, seconds through the
# executable, and their ratio; then the incremental workload's time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

solves=1000
while getopts "k:h" option; do
  case "$option" in
    k) solves="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || usage
require_tools /usr/bin/time cc

flags="$(built_binary "$root" tessar-flags)"
work="$here/results/library"
mkdir -p "$work"
cc -O2 -o "$work/ipasir_driver" "$here/lib/ipasir_driver.c" -I"$root/include" \
  "$root/build/libtessar.a" -lz -lstdc++ -lm

seconds() {  # command...: prints the status line, then the elapsed seconds on fd 3
  /usr/bin/time -f "%e" -o "$work/time" "$@" | grep '^s ' || true
  tail -n 1 "$work/time" >&3
}

for file in "$@"; do
  via_library="$( { seconds "$work/ipasir_driver" "$file" 3>&1 >"$work/library.out"; } )"
  via_binary="$( { seconds "$flags" -mode=sat "$file" 3>&1 >"$work/binary.out"; } )"
  cmp -s "$work/library.out" "$work/binary.out" || { echo "answers differ on $file" >&2; exit 1; }
  awk -v f="$(basename "$file")" -v a="$via_library" -v b="$via_binary" \
    'BEGIN { printf "%-40s ipasir %7.2f s  tessar-flags %7.2f s  ratio %.2f\n", f, a, b, (b > 0 ? a / b : 0) }'
done
first="$1"
incremental="$( { seconds "$work/ipasir_driver" "$first" "$solves" 1 3>&1 >/dev/null; } )"
echo "$solves solves under assumptions on $(basename "$first"): $incremental s"
