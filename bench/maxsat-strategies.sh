#!/usr/bin/env bash
# Runs every core-processing strategy (through tessar-flags, everything
# else as configured) on the same folders with the same time limit and
# prints one table: solved counts and PAR-2 per strategy, weighted and
# unweighted instances apart. Every answer is checked as in maxsat.sh.
#
# Usage: bench/maxsat-strategies.sh [-t SECONDS] [-j JOBS] [FOLDER...]
#   FOLDER defaults to ../shared/bench/maxsat beside the repository.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

limit=20
jobs=2
while getopts "t:j:h" option; do
  case "$option" in
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$root/../shared/bench/maxsat"

strategies=(one one-2 one-neg one-wc one-neg-wc one-pmres one-pmres-2 pmres pmres-reverse pmres-log
            pmres-split-conj kdyn)
table="$here/results/maxsat-strategies-$(date +%Y%m%d-%H%M%S).txt"
mkdir -p "$here/results"
printf '%-18s %-28s %-28s\n' strategy "unweighted: solved, PAR-2" "weighted: solved, PAR-2" | tee "$table"
for strategy in "${strategies[@]}"; do
  out="$("$here/maxsat.sh" -n -t "$limit" -j "$jobs" -s "$strategy" "$@")"
  row() {  # the tessar line of one section of the summary
    printf '%s\n' "$out" | awk -v section="$1" '
      $0 ~ "^== " section " instances" {inside = 1; next}
      /^== / {inside = 0}
      inside && $1 == "tessar" {print $3 ", PAR-2 " $11 " s, wrong " $9; exit}'
  }
  printf '%-18s %-28s %-28s\n' "$strategy" "$(row unweighted)" "$(row weighted)" | tee -a "$table"
done
echo "table: $table"
