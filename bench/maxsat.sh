#!/usr/bin/env bash
# Benchmarks tessar (its fixed configuration) beside clasp and sat4j on WCNF/CNF folders,
# checking every answer; options and output: bench/run.sh -h.
exec "$(dirname "$0")/run.sh" maxsat "$@"
