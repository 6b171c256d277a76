#!/usr/bin/env bash
# Benchmarks tessar-flags -mode=asp beside clasp on a folder of ground programs,
# checking every answer; options and output: bench/run.sh -h.
exec "$(dirname "$0")/run.sh" asp "$@"
