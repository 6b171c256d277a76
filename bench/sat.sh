#!/usr/bin/env bash
# Benchmarks tessar-flags -mode=sat beside cadical on a folder of CNF files,
# checking every answer; options and output: bench/run.sh -h.
exec "$(dirname "$0")/run.sh" sat "$@"
