#!/usr/bin/env bash
# Peak memory for inputs that declare many variables but use few: a WCNF
# whose header declares N variables (tessar, the fixed configuration, which
# keeps every declared variable), a CNF and an OPB file whose clauses reach
# variable N (tessar-flags -mode=sat / -mode=pbs), with cadical beside the
# CNF. Each file has a handful of clauses; every answer must be status 10.
#
# Usage: bench/declared-size.sh [-n VARIABLES] [-d DIR]
#   -n  the declared (and largest) variable (default 5000000)
#   -d  the folder with tessar and tessar-flags (default: build/, built if missing)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

n=5000000
dir=""
while getopts "n:d:h" option; do
  case "$option" in
    n) n="$OPTARG" ;;
    d) dir="$OPTARG" ;;
    *) usage ;;
  esac
done
require_tools cadical /usr/bin/time
[ -n "$dir" ] || dir="$(dirname "$(built_binary "$root" tessar-flags)")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'p wcnf %d 3 10\n10 1 2 0\n1 -1 0\n1 -2 0\n' "$n" >"$work/declared.wcnf"
printf 'p cnf %d 3\n1 2 0\n-1 0\n%d -%d 0\n' "$n" "$((n - 1))" "$n" >"$work/declared.cnf"
printf '* #variable= %d #constraint= 1\n+1 x1 +1 x%d >= 1 ;\n' "$n" "$n" >"$work/declared.opb"

# Prints "LABEL  seconds  MB" for one run; fails unless the status is 10.
measure() {  # label, command...
  local label="$1"
  shift
  local status=0
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || status=$?
  [ "$status" -eq 10 ] || { echo "$label: status $status" >&2; cat "$work/err" >&2; exit 1; }
  read -r seconds kilobytes < <(tail -n 1 "$work/time")
  awk -v l="$label" -v s="$seconds" -v k="$kilobytes" 'BEGIN { printf "%-28s %8s s %10.1f MB\n", l, s, k / 1024 }'
}

echo "declared variables: $n"
measure "tessar (wcnf)" "$dir/tessar" "$work/declared.wcnf"
measure "tessar-flags -mode=sat" "$dir/tessar-flags" -mode=sat "$work/declared.cnf"
measure "cadical" cadical -q "$work/declared.cnf"
measure "tessar-flags -mode=pbs" "$dir/tessar-flags" -mode=pbs "$work/declared.opb"
