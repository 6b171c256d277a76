# Shared by the benchmark scripts (sourced, not run). Builds use TESSAR_JOBS
# parallel jobs when it is set (the machine may be shared), else one per core.

# Prints the comment block at the top of the running script, which is its
# usage, and ends with status 2.
usage() {
  awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0"
  exit 2
}

# Ends with status 2 unless every named tool is on the PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
  done
}

# Prints the path of a tessar executable of the Release tree build/ beside
# this folder, building the tree first when the executable is missing. The
# folder is the README's and scripts/solve.sh's too, so the tests keep the
# setting they have there (on by default).
built_binary() {
  local root="$1" target="$2"
  if [ ! -x "$root/build/$target" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j"${TESSAR_JOBS:-$(nproc)}" --target tessar tessar-flags >/dev/null
  fi
  printf '%s\n' "$root/build/$target"
}

# Release build of tessar and tessar-flags from a source folder.
build_release() {  # source folder, build folder
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DTESSAR_TESTS=OFF >/dev/null
  cmake --build "$2" -j"${TESSAR_JOBS:-$(nproc)}" --target tessar tessar-flags >/dev/null
}

# Prints the folder holding a Release build of commit $2 of repository $1,
# made once under $3 from an archive of that commit.
built_commit() {  # repository, commit, work folder
  local commit
  commit="$(git -C "$1" rev-parse --short "$2")"
  if [ ! -x "$3/build-$commit/tessar-flags" ]; then
    rm -rf "$3/src-$commit" && mkdir -p "$3/src-$commit"
    git -C "$1" archive "$commit" | tar -x -C "$3/src-$commit"
    build_release "$3/src-$commit" "$3/build-$commit"
  fi
  printf '%s\n' "$3/build-$commit"
}

# The two builds a before/after script runs, and the preloaded fixed clock:
# sets `work`, `before` (the build of commit REV), `commit` and `after` (the
# working tree's build unless AFTER names one).
prepare_before_after() {  # repository, commit, after build folder or ""
  work="$1/bench/results/compare"
  mkdir -p "$work"
  before="$(built_commit "$1" "$2" "$work")"
  commit="${before##*/build-}"
  after="$3"
  if [ -z "$after" ]; then
    after="$work/build-tree"
    build_release "$1" "$after"
  fi
  cc -O2 -shared -fPIC -o "$work/fixed_clock.so" "$1/bench/lib/fixed_clock.c"
}
