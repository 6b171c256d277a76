"""How much of one search's length is luck. tessar-flags solves one
instance in its default search and again under perturbations that keep the
problem: random decisions from fixed seeds (-rnd-freq=0.01 -rnd-seed=S)
and, for CNF, the clauses in an order shuffled from fixed seeds. Each
configuration named with -c (for instance no-elim=-no-elim) gets the same
runs. The reference solver (cadical for sat, clasp for asp) solves the
instance in the same run.

Prints conflicts and CPU seconds of every run and, per configuration, the
default run beside the spread (minimum, median, maximum) of its perturbed
runs. A default run far out in the tail of its own perturbations, with the
other configurations' spreads alike, is the search's luck and not a fault
of the configuration.

Every answer is checked: a printed model against the clauses, an answer
set by clasp (the program with its named atoms fixed must have an answer
set), and every status against the reference solver's."""

import argparse
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import asp_bench  # noqa: E402
import dimacs  # noqa: E402

RANDOM_DECISIONS = "-rnd-freq=0.01"


def run_counted(argv, limit):
    """(exit status, CPU seconds, stdout) of one run; at the limit the run
    gets SIGTERM (tessar then prints what it has, -stats summary included)
    and status None."""
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.DEVNULL)
        timer = threading.Timer(limit, proc.send_signal, [signal.SIGTERM])
        timer.start()
        _, status, usage = os.wait4(proc.pid, 0)
        timed_out = not timer.is_alive()
        timer.cancel()
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode("utf-8", "replace")
    return (None if timed_out else proc.returncode), usage.ru_utime + usage.ru_stime, text


def tessar_conflicts(text):
    match = re.search(r"^c stats summary search conflicts=(\d+)", text, re.M)
    return int(match.group(1)) if match else None


def shuffled_copy(path, seed, folder):
    """The CNF with its clauses in an order drawn from the seed, under a
    header that counts what the file holds."""
    _, clauses = dimacs.read_cnf(path)
    random.Random(seed).shuffle(clauses)
    variables = max((abs(l) for c in clauses for l in c), default=0)
    copy = os.path.join(folder, "shuffled-%d.cnf" % seed)
    with open(copy, "w") as f:
        f.write("p cnf %d %d\n" % (variables, len(clauses)))
        f.writelines(" ".join(map(str, c)) + " 0\n" for c in clauses)
    return copy


class Checker:
    def __init__(self, mode, path):
        self.mode = mode
        self.path = path
        self.clauses = dimacs.read_cnf(path)[1] if mode == "sat" else None

    def verdict(self, status, text, expected):
        """None when the answer checks out, else what is wrong."""
        if status is None:
            return None
        if status not in (10, 20):
            return "exit status %s" % status
        if expected is not None and status != expected:
            return "status %d, the reference solver's %d" % (status, expected)
        if status == 20:
            return None
        if self.mode == "sat":
            values = dimacs.values_from_output(text)
            if values is None or dimacs.first_falsified_clause(self.clauses, values) is not None:
                return "model falsifies a clause"
            return None
        lines = text.splitlines()
        starts = [i for i, line in enumerate(lines) if line.startswith("Answer: ")]
        if not starts or starts[0] + 1 >= len(lines):
            return "no answer set printed"
        if not asp_bench.is_answer_set(self.path, set(lines[starts[0] + 1].split())):
            return "not an answer set"
        return None


def reference_run(mode, path, limit):
    if mode == "sat":
        argv = [shutil.which("cadical") or "cadical", "-f", path]
        status, cpu, text = run_counted(argv, limit)
        match = re.search(r"^c conflicts:\s+(\d+)", text, re.M)
        # cadical leaves the line out when it had no conflict.
        return "cadical", status, cpu, int(match.group(1)) if match else (0 if status in (10, 20) else None)
    argv = [shutil.which("clasp") or "clasp", "--stats", "-n", "1", path]
    status, cpu, text = run_counted(argv, limit)
    match = re.search(r"^Conflicts\s*:\s*(\d+)", text, re.M)
    return "clasp", status, cpu, int(match.group(1)) if match else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tessar", required=True)
    parser.add_argument("--mode", choices=["sat", "asp"], required=True)
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--limit", type=float, default=60)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--config", action="append", default=[])
    parser.add_argument("file")
    args = parser.parse_args()

    configs = [("default", [])] + [(c.partition("=")[0], c.partition("=")[2].split()) for c in args.config]
    reference, expected, reference_cpu, reference_conflicts = reference_run(args.mode, args.file, args.limit)
    checker = Checker(args.mode, args.file)
    work = tempfile.mkdtemp(prefix="search-spread-")
    inputs = [("as given", args.file, [])]
    inputs += [("rnd-seed=%d" % s, args.file, [RANDOM_DECISIONS, "-rnd-seed=%d" % s])
               for s in range(1, args.runs + 1)]
    if args.mode == "sat":
        inputs += [("shuffle=%d" % s, shuffled_copy(args.file, s, work), []) for s in range(1, args.runs + 1)]

    tasks = [(name, flags, label, path, extra) for name, flags in configs for label, path, extra in inputs]

    def run(task):
        name, flags, label, path, extra = task
        argv = [args.tessar, "-mode=" + args.mode, "-stats"] + flags + extra + [path]
        status, cpu, text = run_counted(argv, args.limit)
        return status, cpu, tessar_conflicts(text), checker.verdict(status, text, expected)

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(run, tasks))
    shutil.rmtree(work)

    print("%s: %s, %s conflicts, %.3f CPU s" % (
        os.path.basename(args.file), reference, reference_conflicts,
        reference_cpu) + ("" if expected is not None else " (no answer within the limit)"))
    print("%-10s %-12s %7s %12s %9s" % ("config", "run", "status", "conflicts", "CPU s"))
    wrong = 0
    for (name, _, label, _, _), (status, cpu, conflicts, verdict) in zip(tasks, results):
        shown = "limit" if status is None else str(status)
        print("%-10s %-12s %7s %12s %9.2f%s" % (name, label, shown, conflicts, cpu,
                                             "  WRONG: " + verdict if verdict else ""))
        wrong += verdict is not None
    print("%-10s %12s %12s %12s %12s %8s" % ("config", "default", "min", "median", "max", "limit"))
    for name, _ in configs:
        mine = [r for t, r in zip(tasks, results) if t[0] == name]
        perturbed = [r[2] for r in mine[1:] if r[2] is not None]
        if not perturbed:
            continue
        print("%-10s %12s %12d %12d %12d %8d" % (name, mine[0][2], min(perturbed), statistics.median(perturbed),
                                                 max(perturbed), sum(r[0] is None for r in mine[1:])))
    print("conflicts of runs at the limit count as far as they got (a lower bound).")
    if wrong:
        sys.exit("%d wrong answers" % wrong)


if __name__ == "__main__":
    main()
