#!/usr/bin/env python3
"""Runs a command and reports the CPU time of each of its threads, by name,
and when each thread was last seen running (seconds after the start), read
from /proc/PID/task/*/schedstat every millisecond while the command runs.
A thread that ends between two readings loses at most that millisecond.
Standard output and error of the command are discarded.

    bench/lib/thread_times.py COMMAND [ARGUMENT...]

Prints one line per thread name ("NAME cpu SECONDS last SECONDS") and a
last line "process wall SECONDS status STATUS"."""

import os
import subprocess
import sys
import time


def read_threads(pid, seen, started):
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return
    now = time.monotonic() - started
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as comm_file:
                name = comm_file.read().strip()
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat_file:
                run_ns = int(stat_file.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
        previous = seen.get(task)
        # A name set after the start replaces the inherited one.
        last = now if previous is None or run_ns > previous[1] else previous[2]
        seen[task] = (name, run_ns, last)


def main():
    if len(sys.argv) < 2:
        print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
        return 2
    started = time.monotonic()
    child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = {}
    while child.poll() is None:
        read_threads(child.pid, seen, started)
        time.sleep(0.001)
    wall = time.monotonic() - started
    totals = {}
    for name, run_ns, last in seen.values():
        cpu, latest = totals.get(name, (0.0, 0.0))
        totals[name] = (cpu + run_ns / 1e9, max(latest, last))
    for name, (cpu, last) in sorted(totals.items()):
        print("%s cpu %.3f last %.3f" % (name, cpu, last))
    print("process wall %.3f status %d" % (wall, child.returncode))
    return 0


if __name__ == "__main__":
    sys.exit(main())
