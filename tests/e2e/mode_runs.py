"""The runner that differential.py and edge_shapes.py share: every instance
of a mode under every set of flags of the mode, and the command line that
runs some modes, prints each mismatch and keeps the inputs of mismatches."""

import argparse
import os
import sys


def run_instances(instance_of, configurations, instances, label, report=None):
    """Runs check(flags) under every set of flags in `configurations` for
    each (text, check) = instance_of(k), k below `instances`. Returns (runs,
    mismatches): mismatches lists (k, flags, reason, input), and report, when
    given, is told of each as "MISMATCH <label> instance k ..."."""
    runs, mismatches = 0, []
    for k in range(instances):
        text, check = instance_of(k)
        for flags in configurations:
            runs += 1
            try:
                check(flags)
            except AssertionError as fault:
                mismatches.append((k, flags, str(fault), text))
                if report:
                    report("MISMATCH %s instance %d %s: %s" % (label, k, " ".join(flags), fault))
    return runs, mismatches


def main(description, modes, available, run_mode, configurations, stress=None):
    """The command line: --instances, --seed, --modes (default `modes`) and
    --keep; with `stress`, also --stress, which calls it first to put other
    configurations in place. run_mode(mode, instances, seed, report) is as
    run_instances; exits 1 if there was any mismatch."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--instances", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--modes", default=modes)
    parser.add_argument("--keep", help="folder for the inputs of mismatches")
    if stress:
        parser.add_argument("--stress", action="store_true",
                            help="the engine settings at the ends of their ranges in place of the mode's configurations")
    options = parser.parse_args()
    if stress and options.stress:
        stress()
    total = 0
    for mode in options.modes.split(","):
        if not available(mode):
            print("%-6s skipped: reference solver missing" % mode)
            continue
        runs, mismatches = run_mode(mode, options.instances, options.seed, report=print)
        print("%-6s %5d instances x %2d configurations = %6d runs, %d mismatches" %
              (mode, options.instances, len(configurations[mode]), runs, len(mismatches)), flush=True)
        total += len(mismatches)
        if options.keep:
            os.makedirs(options.keep, exist_ok=True)
            for k, flags, reason, text in mismatches:
                with open(os.path.join(options.keep, "%s-%d-%d.txt" % (mode, options.seed, k)), "w") as f:
                    f.write(text)
    sys.exit(1 if total else 0)
