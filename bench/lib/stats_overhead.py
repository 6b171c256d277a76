"""Instruction counts of the -stats hooks: each instance under cachegrind
with the hooks compiled out, compiled in (option off) and with -stats on.

Usage: stats_overhead.py --compiled-in DIR --compiled-out DIR --jobs N --scratch DIR --table FILE MODE:FILE..."""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchkit  # noqa: E402


def command(build, mode, path, stats):
    if mode == "maxsat" and not stats:
        return [os.path.join(build, "tessar"), path]
    flags = [os.path.join(build, "tessar-flags"), "-mode=" + mode]
    return flags + (["-stats"] if stats else []) + [path]


def instructions(argv, scratch, tag):
    """Instructions executed by one run, its exit status and its output."""
    out = os.path.join(scratch, "cachegrind-%s.out" % tag)
    proc = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=" + out]
                          + argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    match = re.search(r"I\s+refs:\s+([\d,]+)", proc.stderr)
    if match is None:
        raise RuntimeError("no instruction count for %s: %s" % (argv, proc.stderr[-500:]))
    os.remove(out)
    return int(match.group(1).replace(",", "")), proc.returncode, proc.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiled-in", required=True)
    parser.add_argument("--compiled-out", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("instances", nargs="+")
    args = parser.parse_args()

    variants = [("out", args.compiled_out, False), ("in", args.compiled_in, False), ("on", args.compiled_in, True)]
    tasks = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for k, item in enumerate(args.instances):
            mode, path = item.split(":", 1)
            for name, build, stats in variants:
                tag = "%d-%s" % (k, name)
                tasks[(item, name)] = pool.submit(instructions, command(build, mode, path, stats), args.scratch, tag)
        results = {key: future.result() for key, future in tasks.items()}

    with open(args.table, "w") as table:
        out = benchkit.Tee(sys.stdout, table)
        out.write("%-60s %6s %6s %16s %16s %16s %9s %9s\n" % (
            "instance", "status", "output", "compiled out", "compiled in", "-stats on", "in/out", "on/out"))
        for item in args.instances:
            (base, status_out, text_out), (hooks, status_in, text_in), (on, status_on, text_on) = (
                results[(item, v[0])] for v in variants)
            status = str(status_in) if status_out == status_in == status_on else "%s/%s/%s" % (
                status_out, status_in, status_on)
            # The option adds its own lines and nothing else.
            same = text_out == text_in and [l for l in text_on.splitlines() if not l.startswith("c stats")] == \
                [l for l in text_in.splitlines() if not l.startswith("c stats")]
            out.write("%-60s %6s %6s %16d %16d %16d %9.5f %9.5f\n" % (
                benchkit.shorten(item, 60), status, "same" if same else "DIFF", base, hooks, on, hooks / base,
                on / base))


if __name__ == "__main__":
    main()
