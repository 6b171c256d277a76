#!/usr/bin/env bash
# Differential check of mode asp against clasp on random ground programs:
# programs from fixed seeds (tests/e2e/asp_programs.py, the generator the
# test suite uses with fewer seeds), every answer set of each compared with
# `clasp -n 0`, and the first answer set (-n=1) checked to be one of them.
# Prints the counts (programs, answer sets compared, mismatches) and writes
# each mismatching program to the results folder.
#
# Usage: bench/asp-differential.sh [-n PROGRAMS] [-s FIRST_SEED] [-j JOBS] [-b TESSAR_FLAGS]
#   -n  number of programs (default 3000)
#   -s  first seed (default 0)
#   -j  programs checked at a time (default 4)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
# Results go to bench/results/asp-differential-DATE-TIME/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

count=3000
first=0
jobs=4
binary=""
while getopts "n:s:j:b:h" option; do
  case "$option" in
    n) count="$OPTARG" ;;
    s) first="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    *) usage ;;
  esac
done
require_tools python3 clasp
[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"
results="$here/results/asp-differential-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/asp_differential.py" --tessar "$binary" --count "$count" --first "$first" \
  --jobs "$jobs" --results "$results"
