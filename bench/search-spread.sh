#!/usr/bin/env bash
# How much of one search's length is luck: tessar-flags solves one instance
# in its default search and under perturbations that keep the problem
# (random decisions from fixed seeds; for CNF also the clauses shuffled
# from fixed seeds), for the default options and for each configuration
# given with -c, beside the reference solver (cadical for sat, clasp for
# asp) in the same run. Prints conflicts and CPU seconds per run and the
# spread per configuration; every answer is checked.
#
# Usage: bench/search-spread.sh [-m MODE] [-k RUNS] [-t SECONDS] [-j JOBS] [-b BINARY] [-c NAME=FLAGS]... FILE
#   -m  sat or asp (default: asp for .sm files, else sat)
#   -k  perturbed runs of each kind per configuration (default 8)
#   -t  time limit per run (wall clock), in seconds (default 60)
#   -j  runs at a time (default 2)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   -c  a configuration NAME run with tessar-flags FLAGS (repeatable),
#       for instance -c no-elim=-no-elim
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

mode=""
runs=8
limit=60
jobs=2
binary=""
configs=()
while getopts "m:k:t:j:b:c:h" option; do
  case "$option" in
    m) mode="$OPTARG" ;;
    k) runs="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    c) configs+=(--config "$OPTARG") ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || usage
file="$1"
if [ -z "$mode" ]; then
  case "$file" in
    *.sm | *.sm.gz) mode=asp ;;
    *) mode=sat ;;
  esac
fi
case "$mode" in
  sat) require_tools cadical python3 ;;
  asp) require_tools clasp python3 ;;
  *) usage ;;
esac
[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"
exec python3 "$here/lib/search_spread.py" --tessar "$binary" --mode "$mode" --runs "$runs" --limit "$limit" \
  --jobs "$jobs" "${configs[@]}" "$file"
