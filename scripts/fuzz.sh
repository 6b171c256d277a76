#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) from the seed corpus, JOBS
# targets at a time (default 4), and prints per target the executions per
# second and in total. Inputs that crash, leak or hang are kept in
# build-fuzz/artifacts/ and make the exit status 1; turn each into a fixture
# of the end-to-end tests.
#
# Usage: scripts/fuzz.sh [SECONDS] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
jobs="${2:-4}"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DTESSAR_FUZZ=ON -DTESSAR_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
mkdir -p "$build/artifacts" "$build/logs"

# target, seed folders, dictionary, leak check (as in fuzz/CMakeLists.txt)
targets=(
  "fuzz_read_dimacs|cnf|dimacs|1" "fuzz_read_wcnf|wcnf|wcnf|1" "fuzz_read_opb|opb|opb|1"
  "fuzz_read_asp|asp|asp|1" "fuzz_mode_sat|cnf|dimacs|1" "fuzz_mode_maxsat|wcnf|wcnf|1"
  "fuzz_mode_pbs|opb|opb|1" "fuzz_mode_asp|asp|asp|1")
seeds() {
  case "$1" in
    cnf) echo "$root/fuzz/seeds/cnf $root/examples/sat $root/tests/e2e/fixtures/sat" ;;
    opb) echo "$root/fuzz/seeds/opb $root/examples/pbs $root/tests/e2e/fixtures/pbs" ;;
    *) echo "$root/fuzz/seeds/$1" ;;
  esac
}

run_target() {
  IFS='|' read -r name seedset dictionary leaks <<<"$1"
  local corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  ASAN_OPTIONS="detect_leaks=$leaks" "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -detect_leaks="$leaks" \
    -dict="$root/fuzz/dictionaries/$dictionary.dict" -artifact_prefix="$build/artifacts/$name-" \
    -print_final_stats=1 "$corpus" $(seeds "$seedset") >"$build/logs/$name.log" 2>&1 || true
  local runs rate
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | tail -1 | grep -o '[0-9]*$' || echo 0)"
  rate="$(grep -o 'exec/s: [0-9]*' "$build/logs/$name.log" | tail -1 | grep -o '[0-9]*$' || echo 0)"
  printf '%-18s %10s executions %8s exec/s\n' "$name" "${runs:-0}" "${rate:-0}"
}

export -f run_target seeds
export root build seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {}

found="$(find "$build/artifacts" -type f | wc -l)"
echo "inputs kept in $build/artifacts: $found"
[ "$found" -eq 0 ]
