# Shared by the benchmark scripts (sourced, not run).

# Ends with status 2 unless every named tool is on the PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
  done
}

# Prints the path of a tessar executable of the Release tree build/ beside
# this folder, building the tree first when the executable is missing.
built_binary() {
  local root="$1" target="$2"
  if [ ! -x "$root/build/$target" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSAR_TESTS=OFF >/dev/null
    cmake --build "$root/build" -j"$(nproc)" --target tessar tessar-flags >/dev/null
  fi
  printf '%s\n' "$root/build/$target"
}
