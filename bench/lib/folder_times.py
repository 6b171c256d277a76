"""CPU time of two builds of tessar per corpus folder, and their ratio.

Each instance runs under both builds one after the other (same moment, same
load), with the fixed clock preloaded so that both make the same search;
CPU time (user + system) comes from the kernel's accounting of the child.
Instances that reach the time limit in either build count with the limit
in both, so the ratio covers the common work only."""

import argparse
import os
import resource
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_outputs import command, instances, mode_of  # noqa: E402


def cpu_seconds(argv, limit, preload):
    """CPU seconds of one run, or None when it reaches the limit."""
    env = dict(os.environ, LD_PRELOAD=preload)
    proc = subprocess.Popen(["timeout", str(limit)] + argv, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) == 124:
        return None
    return usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--preload", required=True)
    parser.add_argument("--limit", type=float, default=10)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("folders", nargs="+")
    options = parser.parse_args()

    tasks = [(folder, path, mode_of(path, None)) for folder in options.folders
             for path in instances([folder]) if mode_of(path, None)]

    def one(task):
        folder, path, mode = task
        before = cpu_seconds(command(options.before, mode, None, path), options.limit, options.preload)
        after = cpu_seconds(command(options.after, mode, None, path), options.limit, options.preload)
        if before is None or after is None:
            before = after = None
        return folder, before, after

    totals = defaultdict(lambda: [0, 0.0, 0.0, 0])
    with ThreadPoolExecutor(options.jobs) as pool:
        for folder, before, after in pool.map(one, tasks):
            entry = totals[folder]
            if before is None:
                entry[3] += 1
            else:
                entry[0] += 1
                entry[1] += before
                entry[2] += after
    print("%-40s %6s %10s %10s %7s %8s" % ("folder", "runs", "before s", "after s", "ratio", "at limit"))
    for folder in options.folders:
        runs, before, after, late = totals[folder]
        ratio = after / before if before > 0 else float("nan")
        print("%-40s %6d %10.2f %10.2f %7.3f %8d" % (os.path.basename(folder.rstrip("/")), runs, before, after,
                                                     ratio, late))


if __name__ == "__main__":
    main()
