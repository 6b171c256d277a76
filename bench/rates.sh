#!/usr/bin/env bash
# Search rates and time per phase of tessar, read from its own -stats
# summary (no instrumented build): conflicts and propagations per second,
# read, preprocessing and search seconds, and for MaxSAT the cores and the
# time spent shrinking them. Every answer is checked as in the mode's
# benchmark (models, costs, REFERENCE.tsv).
#
# Usage: bench/rates.sh [-m MODE] [-t SECONDS] [-j JOBS] [-b TESSAR_FLAGS] [FOLDER...]
#   -m  sat (default), pbs or maxsat; maxsat runs the configuration of `tessar`
#   -t  time limit per instance (default 60); runs that reach it are left out
#   -j  instances run at a time (default 2)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   FOLDER defaults to the mode's folder of ../shared/bench beside the repository.
# Results go to bench/results/rates-MODE-DATE-TIME.txt.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

mode=sat
limit=60
jobs=2
binary=""
while getopts "m:t:j:b:h" option; do
  case "$option" in
    m) mode="$OPTARG" ;;
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
case "$mode" in
  sat) default_folder=sat ;;
  pbs) default_folder=pb ;;
  maxsat) default_folder=maxsat ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
[ $# -gt 0 ] || set -- "$root/../shared/bench/$default_folder"
require_tools /usr/bin/time python3
[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"

folders=()
for folder in "$@"; do folders+=(--folder "$folder"); done
exec python3 "$here/lib/rates.py" --tessar "$binary" --mode "$mode" --limit "$limit" --jobs "$jobs" \
  --results "$here/results/rates-$mode-$(date +%Y%m%d-%H%M%S).txt" "${folders[@]}"
