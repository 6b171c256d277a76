#!/usr/bin/env bash
# Load throughput: tessar-flags -mode=sat and cadical side by side on the
# seeded random 3-CNF of random_cnf.py (197 MB, ended by "1 0" and "-1 0",
# so that both stop right after reading), plain and gzip-compressed.
# Prints the wall and CPU (user + system) seconds, MB/s of input
# (uncompressed bytes per wall second and per CPU second: on a shared
# machine the CPU figure is the one to compare) and peak memory; the run
# with the least CPU time of REPEAT runs counts.
# Both answers must be UNSATISFIABLE (status 20); zcat alone shows what
# zlib itself takes.
#
# Usage: bench/load.sh [-r REPEAT] [-b TESSAR_FLAGS] [-c CLAUSES]
#   -r  runs per solver and input (default 3)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   -c  random clauses in the generated file (default 8150000: 197 MB)
# The generated files stay in bench/results/ for later runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

repeat=3
binary=""
clauses=8150000
while getopts "r:b:c:h" option; do
  case "$option" in
    r) repeat="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    c) clauses="$OPTARG" ;;
    *) usage ;;
  esac
done
require_tools cadical gzip python3 /usr/bin/time
[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"

mkdir -p "$here/results"
plain="$here/results/random3-$clauses.cnf"
if [ ! -s "$plain" ]; then
  python3 "$here/random_cnf.py" --clauses "$clauses" --contradiction "$plain"
fi
[ -s "$plain.gz" ] || gzip -k -c "$plain" > "$plain.gz"
bytes="$(stat -c %s "$plain")"

measure() {  # label, expected status, input, command...
  local label="$1" expected="$2" input="$3" best="" line wall user memory status
  shift 3
  for _ in $(seq "$repeat"); do
    /usr/bin/time -o "$here/results/load-time.txt" -f "%e %U %S %M %x" "$@" "$input" >/dev/null 2>&1 || true
    line="$(tail -1 "$here/results/load-time.txt")"
    read -r wall user system memory status <<<"$line"
    [ "$status" = "$expected" ] || { echo "$label: status $status, expected $expected" >&2; exit 1; }
    cpu="$(awk -v u="$user" -v s="$system" 'BEGIN{print u + s}')"
    if [ -z "$best" ] || awk "BEGIN{exit !($cpu < ${best%% *})}"; then best="$cpu $wall $memory"; fi
  done
  read -r cpu wall memory <<<"$best"
  awk -v l="$label" -v w="$wall" -v c="$cpu" -v m="$memory" -v b="$bytes" \
    'BEGIN{printf "%-18s wall %6.2f s %7.1f MB/s   cpu %6.2f s %7.1f MB/s   peak %5.0f MB\n", l, w, b / 1e6 / w, c, b / 1e6 / c, m / 1024}'
}

echo "input: $plain ($bytes bytes), best of $repeat"
measure "tessar plain" 20 "$plain" "$binary" -mode=sat
measure "cadical plain" 20 "$plain" cadical -q
measure "tessar gzip" 20 "$plain.gz" "$binary" -mode=sat
measure "cadical gzip" 20 "$plain.gz" cadical -q
measure "zcat (zlib alone)" 0 "$plain.gz" zcat
