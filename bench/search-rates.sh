#!/usr/bin/env bash
# Conflicts and propagations per CPU second, and peak memory, of
# tessar-flags -mode=sat beside cadical on the same instances, in one run.
# Both answers are checked against each other (status 10 or 20).
#
# Usage: bench/search-rates.sh [-r REPEAT] [-b TESSAR_FLAGS] [-s COUNTING_FLAGS] FILE...
#   -r  runs per solver and file; the least CPU time counts (default 3)
#   -b  the tessar-flags binary timed (default: build/tessar-flags, built if missing)
#   -s  a tessar-flags with -stats that makes the same search (default: the
#       timed binary); its summary gives the conflict and propagation counts,
#       so that the timed build can be one without the statistics
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

repeat=3
binary=""
counting=""
while getopts "r:b:s:h" option; do
  case "$option" in
    r) repeat="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    s) counting="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || usage
require_tools cadical python3
[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"
[ -n "$counting" ] || counting="$binary"
exec python3 "$here/lib/search_rates.py" --tessar "$binary" --counting "$counting" --repeat "$repeat" "$@"
