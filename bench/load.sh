#!/usr/bin/env bash
# Load throughput: tessar-flags -mode=sat and cadical side by side on the
# seeded random 3-CNF of random_cnf.py (197 MB, ended by "1 0" and "-1 0",
# so that both stop right after reading), plain and gzip-compressed.
# Prints the wall and CPU (user + system) seconds, MB/s of input
# (uncompressed bytes per wall second and per CPU second: on a shared
# machine the CPU figure is the one to compare) and peak memory; the run
# with the least CPU time of REPEAT interleaved runs counts (with -w the run
# with the least wall time, the figure for a reader whose threads overlap).
# Both answers must be UNSATISFIABLE (status 20); zcat and zlib alone
# (lib/gzread_all.c: the file decompressed as tessar reads it, to nowhere)
# show what decompression itself takes. With -t every round also runs tessar
# on the gzip input under lib/thread_times.py, which reads the CPU time of
# each thread from /proc: the inflating thread (tessar-read) is shown beside
# zlib alone, with the time its last block was done. With -p the same inputs
# also come through a pipe (bench/lib/piped.sh): cat of the plain and of the
# compressed file into tessar, cat of the plain file and zcat of the
# compressed one into cadical (which decompresses only named files).
#
# Usage: bench/load.sh [-r REPEAT] [-b TESSAR_FLAGS] [-c CLAUSES] [-w] [-t] [-p]
#   -r  runs per solver and input (default 3)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   -c  random clauses in the generated file (default 8150000: 197 MB)
#   -w  keep the run with the least wall time instead of the least CPU time
#   -t  also the CPU time of tessar's threads on the gzip input (least of
#       REPEAT runs, by the inflating thread's CPU time)
#   -p  also the rows of input through a pipe
# The generated files stay in bench/results/ for later runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

repeat=3
binary=""
clauses=8150000
by=cpu
threads=""
pipes=""
while getopts "r:b:c:wtph" option; do
  case "$option" in
    r) repeat="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    c) clauses="$OPTARG" ;;
    w) by=wall ;;
    t) threads=1 ;;
    p) pipes=1 ;;
    *) usage ;;
  esac
done
require_tools cadical gzip python3 cc /usr/bin/time
[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"

mkdir -p "$here/results"
plain="$here/results/random3-$clauses.cnf"
if [ ! -s "$plain" ]; then
  python3 "$here/random_cnf.py" --clauses "$clauses" --contradiction "$plain"
fi
[ -s "$plain.gz" ] || gzip -k -c "$plain" > "$plain.gz"
bytes="$(stat -c %s "$plain")"
gzread_all="$here/results/gzread_all"
cc -O2 -o "$gzread_all" "$here/lib/gzread_all.c" -lz

# One row per solver and input; the runs are interleaved, REPEAT rounds of
# every row, so that a busy spell of the machine does not fall on one row.
labels=("tessar plain" "cadical plain" "tessar gzip" "cadical gzip" "zcat" "zlib alone")
expected=(20 20 20 20 0 0)
inputs=("$plain" "$plain" "$plain.gz" "$plain.gz" "$plain.gz" "$plain.gz")
commands=("$binary -mode=sat" "cadical -q" "$binary -mode=sat" "cadical -q" "zcat" "$gzread_all")
if [ -n "$pipes" ]; then
  piped="$here/lib/piped.sh"
  labels+=("tessar plain pipe" "cadical plain pipe" "tessar gzip pipe" "cadical zcat pipe")
  expected+=(20 20 20 20)
  inputs+=("$plain" "$plain" "$plain.gz" "$plain.gz")
  commands+=("$piped cat $binary -mode=sat" "$piped cat cadical -q" "$piped cat $binary -mode=sat"
    "$piped zcat cadical -q")
fi
best=()

measure() {  # row
  local row="$1" line wall user system memory status cpu key
  # shellcheck disable=SC2086  # a command with its options
  /usr/bin/time -o "$here/results/load-time.txt" -f "%e %U %S %M %x" ${commands[$row]} "${inputs[$row]}" \
    >/dev/null 2>&1 || true
  line="$(tail -1 "$here/results/load-time.txt")"
  read -r wall user system memory status <<<"$line"
  [ "$status" = "${expected[$row]}" ] ||
    { echo "${labels[$row]}: status $status, expected ${expected[$row]}" >&2; exit 1; }
  cpu="$(awk -v u="$user" -v s="$system" 'BEGIN{print u + s}')"
  key="$cpu"
  [ "$by" = cpu ] || key="$wall"
  if [ -z "${best[$row]:-}" ] || awk "BEGIN{exit !($key < ${best[$row]%% *})}"; then
    best[$row]="$key $cpu $wall $memory"
  fi
}

thread_best=""
measure_threads() {
  local report reading
  report="$(python3 "$here/lib/thread_times.py" $binary -mode=sat "$plain.gz")"
  reading="$(awk '$1 == "tessar-read" { print $3 }' <<<"$report")"
  [ -n "$reading" ] || { echo "tessar gzip: no inflating thread seen" >&2; exit 1; }
  if [ -z "$thread_best" ] || awk "BEGIN{exit !($reading < ${thread_best%% *})}"; then
    thread_best="$reading $(tr '\n' ' ' <<<"$report")"
  fi
}

for _ in $(seq "$repeat"); do
  for row in "${!labels[@]}"; do measure "$row"; done
  [ -z "$threads" ] || measure_threads
done
echo "input: $plain ($bytes bytes), least $by time of $repeat interleaved runs"
for row in "${!labels[@]}"; do
  read -r _ cpu wall memory <<<"${best[$row]}"
  awk -v l="${labels[$row]}" -v w="$wall" -v c="$cpu" -v m="$memory" -v b="$bytes" \
    'BEGIN{printf "%-18s wall %6.2f s %7.1f MB/s   cpu %6.2f s %7.1f MB/s   peak %5.0f MB\n", l, w, b / 1e6 / w, c, b / 1e6 / c, m / 1024}'
done
if [ -n "$threads" ]; then
  read -r _ zlib_cpu _ <<<"${best[5]}"
  echo "tessar gzip threads, the run with the least inflating CPU of $repeat:"
  awk -v z="$zlib_cpu" '{ for (i = 2; i + 4 <= NF; i += 5) if ($(i + 1) == "cpu")
      printf "  %-16s cpu %6.3f s   last ran %6.3f s after the start%s\n", $i, $(i + 2), $(i + 4),
             $i == "tessar-read" ? sprintf("   (%.2f x zlib alone'"'"'s %.2f s cpu)", $(i + 2) / z, z) : "" }' \
    <<<"$thread_best"
  awk '{ print "  " $(NF - 4), $(NF - 3), $(NF - 2), "s" }' <<<"$thread_best"
fi
