"""The driver the seeded hunts share: runs instances of each kind in a pool
of processes and reports every mismatch as it comes, from a script's command
line or from a test."""

import argparse
import multiprocessing
import os
import subprocess
import sys


def hunt(hunt_one, kinds, instances, seed, jobs=1, report=None):
    """Runs `instances` instances of each kind through hunt_one((kind, seed,
    k)) -> (kind, k, input, [(flags, fault or None)]), telling report(mismatch)
    of each as it comes. Returns (runs per kind, mismatches as (kind, k,
    flags, reason, input))."""
    work = [(kind, seed, k) for kind in kinds for k in range(instances)]
    runs, mismatches = {}, []
    with multiprocessing.Pool(jobs) as pool:
        for kind, k, text, results in pool.imap_unordered(hunt_one, work):
            runs[kind] = runs.get(kind, 0) + len(results)
            for flags, fault in results:
                if fault:
                    mismatches.append((kind, k, flags, fault, text))
                    if report:
                        report(mismatches[-1])
    return runs, mismatches


def check_each(check, flag_sets, timeout_reason=None):
    """Runs check(flags) for each set of flags and returns [(flags, fault or
    None)]: a failed assertion or a timeout is the fault, cut to 300
    characters (a timeout says timeout_reason when one is given)."""
    results = []
    for flags in flag_sets:
        try:
            check(flags)
            results.append((flags, None))
        except AssertionError as fault:
            results.append((flags, str(fault)[:300]))
        except subprocess.TimeoutExpired as fault:
            results.append((flags, timeout_reason or str(fault)[:300]))
    return results


def main(hunt_one, description, kinds, input_suffix):
    """The command line of a hunt: prints each mismatch, keeps its input when
    asked, and exits 1 if there was any."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--instances", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--kinds", default=kinds)
    parser.add_argument("--keep", help="folder for the inputs of mismatches")
    options = parser.parse_args()

    def report(mismatch):
        kind, k, flags, fault, text = mismatch
        print("MISMATCH %s seed %d instance %d %s: %s" % (kind, options.seed, k, " ".join(flags), fault), flush=True)
        if options.keep:
            os.makedirs(options.keep, exist_ok=True)
            with open(os.path.join(options.keep, "%s-%d-%d%s" % (kind, options.seed, k, input_suffix)), "w") as f:
                f.write(text)

    runs, mismatches = hunt(hunt_one, options.kinds.split(","), options.instances, options.seed, options.jobs, report)
    for kind, count in sorted(runs.items()):
        print("%-7s %6d runs" % (kind, count))
    print("%d mismatches" % len(mismatches))
    sys.exit(1 if mismatches else 0)
