#!/usr/bin/env bash
# Installs what is missing for building (and, with --tests, for the test
# suite's reference solvers) when run as root on a Debian machine.
set -euo pipefail

packages=(cmake g++ make zlib1g-dev)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev python3 pkgconf cadical clasp gringo coinor-cbc clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (install them, or run this as root)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
