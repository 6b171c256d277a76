#!/usr/bin/env bash
# CPU time per corpus folder of a given commit's build against the working
# tree's (or another build's), each instance run under both builds in turn
# with the fixed clock preloaded; prints totals and the ratio after/before.
# On a shared machine CPU time is noisy: compare ratios, not single runs.
#
# Usage: bench/folder-times.sh [-r REV] [-t SECONDS] [-j JOBS] [-B DIR] FOLDER...
#   -r  the commit to compare against (default HEAD~1)
#   -t  time limit per run (default 10); runs reaching it in either build are left out
#   -j  instances run at a time (default 2)
#   -B  the binaries of the new build (default: build the working tree)
# FOLDER defaults to the shared corpus folders sat, maxsat, pb and asp.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

rev=HEAD~1
limit=10
jobs=2
after=""
while getopts "r:t:j:B:h" option; do
  case "$option" in
    r) rev="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    B) after="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$root/../shared/bench/"{sat,maxsat,pb,asp}

prepare_before_after "$root" "$rev" "$after"
echo "CPU time of $commit against $after" >&2
exec python3 "$here/lib/folder_times.py" --before "$before" --after "$after" \
  --preload "$work/fixed_clock.so" --limit "$limit" --jobs "$jobs" "$@"
