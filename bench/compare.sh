#!/usr/bin/env bash
# Before/after check: builds tessar at a given commit and in the working
# tree, runs both on every instance of the folders with the CPU-time reading
# made deterministic, and reports every file whose standard output, standard
# error or exit status differ. Exit status 1 when any differs.
#
# Usage: bench/compare.sh [-r REV] [-t SECONDS] [-j JOBS] [-m MODE] [-a "OPTIONS"]... [-B DIR] FOLDER...
#   -r  the commit to compare against (default HEAD)
#   -t  time limit per run (default 10); a run that reaches it is compared
#       on the lines it printed before
#   -j  instances run at a time (default 2)
#   -m  the mode for every file (default: from the folder name or extension)
#   -a  run `tessar-flags -mode=M OPTIONS FILE` instead of the mode's default
#       command (`tessar FILE` for maxsat); repeat for several configurations
#   -B  use the binaries in DIR as the new build instead of building the tree
# FOLDER defaults to the shared corpus folders sat, maxsat, pb and asp.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

rev=HEAD
limit=10
jobs=2
mode=()
configs=()
after=""
while getopts "r:t:j:m:a:B:h" option; do
  case "$option" in
    r) rev="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    m) mode=(--mode "$OPTARG") ;;
    a) configs+=("--args=$OPTARG") ;;
    B) after="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$root/../shared/bench/"{sat,maxsat,pb,asp}

prepare_before_after "$root" "$rev" "$after"

echo "comparing $commit with ${after}" >&2
exec python3 "$here/lib/compare_outputs.py" --before "$before" --after "$after" \
  --preload "$work/fixed_clock.so" --limit "$limit" --jobs "$jobs" "${mode[@]}" "${configs[@]}" "$@"
