"""Runs two builds of tessar on every instance of some folders and compares
what a user sees: standard output, standard error and the exit status.

Both runs preload the fixed clock (fixed_clock.so), so budgets sized by CPU
time decide alike. A run that reaches the time limit is killed; its output
is then compared only on the complete lines it printed, which must be a
prefix of the other build's output."""

import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

EXTENSIONS = {".cnf": "sat", ".wcnf": "maxsat", ".opb": "pbs", ".sm": "asp"}


def mode_of(path, forced):
    if forced:
        return forced
    parts = path.split(os.sep)
    for folder, mode in (("maxsat", "maxsat"), ("maxsat-perf", "maxsat"), ("pb", "pbs"),
                         ("asp", "asp"), ("sat", "sat")):
        if folder in parts:
            return mode
    name = path[:-3] if path.endswith(".gz") else path
    return EXTENSIONS.get(os.path.splitext(name)[1])


def instances(folders):
    for folder in folders:
        for base, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                stem = name[:-3] if name.endswith(".gz") else name
                if os.path.splitext(stem)[1] in EXTENSIONS:
                    yield os.path.join(base, name)


def command(bin_dir, mode, extra, path):
    if mode == "maxsat" and extra is None:
        return [os.path.join(bin_dir, "tessar"), path]
    return [os.path.join(bin_dir, "tessar-flags"), "-mode=" + mode] + (extra or []) + [path]


def run(argv, limit, preload):
    env = dict(os.environ, LD_PRELOAD=preload)
    try:
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=limit, env=env)
        return done.stdout, done.stderr, done.returncode, False
    except subprocess.TimeoutExpired as expired:
        return expired.stdout or b"", expired.stderr or b"", None, True


def complete_lines(text):
    cut = text.rfind(b"\n")
    return text[:cut + 1] if cut >= 0 else b""


def compare(before, after):
    """Returns None when the two runs agree, else a short reason."""
    out_a, err_a, status_a, late_a = before
    out_b, err_b, status_b, late_b = after
    if not late_a and not late_b:
        if out_a != out_b:
            return "stdout differs"
        if err_a != err_b:
            return "stderr differs"
        if status_a != status_b:
            return "status %s against %s" % (status_a, status_b)
        return None
    a, b = complete_lines(out_a) if late_a else out_a, complete_lines(out_b) if late_b else out_b
    short, long_ = (a, b) if len(a) <= len(b) else (b, a)
    # A finished run's last lines (status, model) may follow where the
    # killed run stopped; a killed run's lines must all be in the other.
    if not long_.startswith(short):
        return "stdout differs before the time limit"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True, help="folder with the reference build's binaries")
    parser.add_argument("--after", required=True, help="folder with the new build's binaries")
    parser.add_argument("--preload", required=True)
    parser.add_argument("--limit", type=float, default=10)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--mode")
    parser.add_argument("--args", action="append", default=None,
                        help="run tessar-flags with these options (space-separated); repeatable")
    parser.add_argument("folders", nargs="+")
    options = parser.parse_args()

    configs = [None] if not options.args else [text.split() for text in options.args]
    tasks = []
    for path in instances(options.folders):
        mode = mode_of(path, options.mode)
        if mode is not None:
            for extra in configs:
                tasks.append((path, mode, extra))

    def one(task):
        path, mode, extra = task
        before = run(command(options.before, mode, extra, path), options.limit, options.preload)
        after = run(command(options.after, mode, extra, path), options.limit, options.preload)
        return task, compare(before, after), before[3] or after[3]

    same = differing = late = 0
    with ThreadPoolExecutor(options.jobs) as pool:
        for (path, mode, extra), reason, timed_out in pool.map(one, tasks):
            label = path + ("" if extra is None else " [" + " ".join(extra) + "]")
            late += timed_out
            if reason is None:
                same += 1
            else:
                differing += 1
                print("DIFF %s: %s" % (label, reason), flush=True)
    print("compared %d runs: %d identical (%d reached the time limit, compared on their prefix), "
          "%d differ" % (same + differing, same, late, differing))
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
