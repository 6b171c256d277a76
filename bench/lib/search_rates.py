"""Conflicts and propagations per CPU second and peak memory, tessar beside
cadical. CPU time (user + system) and peak memory come from /usr/bin/time;
the counts from tessar's -stats summary and from cadical's own statistics."""

import argparse
import os
import re
import subprocess
import sys
import tempfile


def timed(argv):
    """(stdout, status, cpu seconds, peak MB) of one run."""
    with tempfile.NamedTemporaryFile("r") as report:
        done = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%U %S %M"] + argv,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        user, system, memory = report.read().split("\n")[-2].split()
    return (done.stdout.decode("utf-8", "replace"), done.returncode, float(user) + float(system),
            int(memory) / 1024.0)


def best_of(argv, repeat):
    runs = [timed(argv) for _ in range(repeat)]
    return min(runs, key=lambda r: r[2])


def tessar_counts(counting, path):
    out, status, _, _ = timed([counting, "-mode=sat", "-stats", path])
    for line in out.splitlines():
        words = line.split()
        if words[:4] == ["c", "stats", "summary", "search"]:
            figures = dict(w.split("=", 1) for w in words[4:] if "=" in w)
            return int(figures["conflicts"]), int(figures["propagations"]), status
    sys.exit("no -stats summary from " + counting)


def cadical_counts(out):
    def figure(name):
        match = re.search(r"^c %s:\s+(\d+)" % name, out, re.M)
        return int(match.group(1)) if match else 0
    return figure("conflicts"), figure("propagations")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tessar", required=True)
    parser.add_argument("--counting", required=True)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    print("%-34s %8s %9s %9s %7s   %8s %9s %9s %7s   %s" % (
        "instance", "tessar s", "confl/s", "props/s", "MB", "cadical", "confl/s", "props/s", "MB",
        "ratio confl/s"))
    for path in args.files:
        _, status, cpu, memory = best_of([args.tessar, "-mode=sat", path], args.repeat)
        conflicts, propagations, counted_status = tessar_counts(args.counting, path)
        out, cadical_status, cadical_cpu, cadical_memory = best_of(["cadical", path], args.repeat)
        if status not in (10, 20) or {status, counted_status, cadical_status} != {status}:
            sys.exit("%s: answers differ (tessar %s, counting build %s, cadical %s)" % (
                path, status, counted_status, cadical_status))
        cadical_conflicts, cadical_propagations = cadical_counts(out)
        rate = conflicts / cpu
        cadical_rate = cadical_conflicts / cadical_cpu
        print("%-34s %8.2f %9.0f %9.0f %7.1f   %8.2f %9.0f %9.0f %7.1f   %.2f" % (
            os.path.basename(path)[:34], cpu, rate, propagations / cpu, memory, cadical_cpu, cadical_rate,
            cadical_propagations / cadical_cpu, cadical_memory, rate / cadical_rate))
    print("tessar counts propagated trail literals, cadical its own propagations: compare conflicts.")


if __name__ == "__main__":
    main()
