#!/usr/bin/env bash
# Benchmarks tessar-flags -mode=pbs beside clasp on a folder of OPB files,
# checking every answer; options and output: bench/run.sh -h.
exec "$(dirname "$0")/run.sh" pbs "$@"
