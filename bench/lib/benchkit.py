"""Generic benchmark machinery: run several solvers side by side on a list
of instances with a time limit and N jobs at a time, measure wall time and
peak memory with /usr/bin/time -v, summarise (solved counts, PAR-2, time
ratios) and draw a cactus plot with gnuplot.

A mode-specific script supplies the solver commands and a `judge` function
that turns one run's output into "SAT", "UNSAT", "OPTIMUM", ..., or
"WRONG: reason"; everything else is shared."""

import csv
import os
import signal
import subprocess
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

TIME = "/usr/bin/time"


class Solver:
    def __init__(self, name, command):
        self.name = name
        # The command as a list; "{input}" is replaced by the instance path.
        self.command = command

    def argv(self, path):
        return [path if part == "{input}" else part for part in self.command]


class Run:
    """One solver on one instance."""

    def __init__(self, solver, instance):
        self.solver = solver
        self.instance = instance
        self.exit_status = None
        self.wall = None
        self.max_rss_kb = None
        self.timed_out = False
        self.stdout = ""
        self.stderr = ""
        self.verdict = None  # filled by the judge

    def solved(self):
        return self.verdict is not None and not self.timed_out and not self.verdict.startswith(("WRONG", "ERROR", "UNKNOWN"))


def parse_time_report(text):
    """Peak resident set (kB) and wall time (s) from /usr/bin/time -v."""
    rss, wall = None, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("Maximum resident set size"):
            rss = int(line.rsplit(":", 1)[1])
        elif line.startswith("Elapsed (wall clock) time"):
            value = line.split("):", 1)[1].strip() if "):" in line else line.rsplit(" ", 1)[1]
            parts = [float(p) for p in value.split(":")]
            wall = 0.0
            for p in parts:
                wall = wall * 60 + p
    return rss, wall


def run_once(argv, limit, stdin_path=None):
    """Runs argv under /usr/bin/time -v with a wall-clock limit (the whole
    process group is killed when it is reached). Returns
    (exit status or None on timeout, wall seconds, peak RSS kB, stdout,
    stderr of the solver)."""
    with tempfile.NamedTemporaryFile(prefix="bench-time-", delete=False) as report:
        report_path = report.name
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    start = time.monotonic()
    proc = subprocess.Popen([TIME, "-v", "-o", report_path] + argv, stdin=stdin,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    timed_out = False
    try:
        out, err = proc.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        timed_out = True
        # Kill the solver but let /usr/bin/time write its report (peak
        # memory of runs that time out counts too); then the whole group.
        kill_children(proc.pid)
        try:
            out, err = proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, err = proc.communicate()
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    wall = time.monotonic() - start
    if stdin_path:
        stdin.close()
    try:
        with open(report_path) as f:
            rss, _ = parse_time_report(f.read())
    finally:
        os.unlink(report_path)
    # Wall time is taken here rather than from the report, whose resolution
    # is 10 ms.
    return (None if timed_out else proc.returncode), wall, rss, out.decode("utf-8", "replace"), \
        err.decode("utf-8", "replace")


def kill_children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        children = []
    for child in children:
        try:
            os.kill(child, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if not children:
        os.killpg(pid, signal.SIGKILL)


def run_all(solvers, instances, limit, jobs, judge, progress=True):
    """Every solver on every instance, `jobs` processes at a time. The judge
    is called as judge(run, runs_of_same_instance) once all solvers have
    finished an instance; it sets run.verdict."""
    runs = {(s.name, i): Run(s, i) for i in instances for s in solvers}
    lock = threading.Lock()
    remaining = {i: len(solvers) for i in instances}

    def work(key):
        run = runs[key]
        status, wall, rss, out, err = run_once(run.solver.argv(run.instance), limit)
        run.exit_status, run.wall, run.max_rss_kb = status, wall, rss
        run.timed_out = status is None
        run.stdout, run.stderr = out, err
        with lock:
            remaining[run.instance] -= 1
            done = remaining[run.instance] == 0
        if done:
            group = {s.name: runs[(s.name, run.instance)] for s in solvers}
            for r in group.values():
                judge(r, group)
                r.stdout = r.stdout[:4096] if r.verdict and not r.verdict.startswith("WRONG") else r.stdout
            if progress:
                with lock:
                    print_instance_line(run.instance, group, solvers, limit)
    keys = [(s.name, i) for i in instances for s in solvers]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(work, keys))
    return runs


def print_instance_line(instance, group, solvers, limit):
    cells = []
    for s in solvers:
        r = group[s.name]
        t = "timeout" if r.timed_out else "%.2fs" % r.wall
        mem = "%dMB" % (r.max_rss_kb // 1024) if r.max_rss_kb else "?"
        cells.append("%s %-9s %8s %6s" % (s.name, r.verdict, t, mem))
    print("%-60s %s" % (shorten(instance, 60), "   ".join(cells)), flush=True)


def shorten(text, width):
    return text if len(text) <= width else "..." + text[-(width - 3):]


def par2(run, limit):
    return run.wall if run.solved() else 2 * limit


def summarise(solvers, instances, runs, limit, out):
    """Solved counts, PAR-2 and time ratios against the last solver (the
    reference), printed to out; returns the summary as a dict."""
    reference = solvers[-1]
    summary = {}
    for s in solvers:
        mine = [runs[(s.name, i)] for i in instances]
        solved = [r for r in mine if r.solved()]
        wrong = [r for r in mine if r.verdict and r.verdict.startswith("WRONG")]
        total_par2 = sum(par2(r, limit) for r in mine)
        summary[s.name] = dict(solved=len(solved), wrong=len(wrong), par2=total_par2,
                               sat=sum(1 for r in solved if r.verdict == "SAT"),
                               unsat=sum(1 for r in solved if r.verdict == "UNSAT"))
        print("%-10s solved %d/%d (%d SAT, %d UNSAT), wrong %d, PAR-2 %.1f s (mean %.2f s)" % (
            s.name, len(solved), len(instances), summary[s.name]["sat"], summary[s.name]["unsat"],
            len(wrong), total_par2, total_par2 / max(1, len(instances))), file=out)
    for s in solvers[:-1]:
        both = [i for i in instances if runs[(s.name, i)].solved() and runs[(reference.name, i)].solved()]
        if not both:
            continue
        # Ratios of times below 10 ms say more about process start than about
        # solving; floor both at 10 ms.
        ratios = sorted(max(runs[(s.name, i)].wall, 0.01) / max(runs[(reference.name, i)].wall, 0.01)
                        for i in both)
        by_reference = sorted(both, key=lambda i: runs[(reference.name, i)].wall)
        easy = by_reference[:max(1, len(by_reference) // 2)]
        time_mine = sum(runs[(s.name, i)].wall for i in both)
        time_ref = sum(runs[(reference.name, i)].wall for i in both)
        easy_mine = sum(runs[(s.name, i)].wall for i in easy)
        easy_ref = sum(runs[(reference.name, i)].wall for i in easy)
        print("%s/%s time ratio on the %d solved by both: total %.2f, median %.2f, geometric mean %.2f; "
              "easy half (by %s time): total %.2f" % (
                  s.name, reference.name, len(both), time_mine / max(time_ref, 1e-9), ratios[len(ratios) // 2],
                  geometric_mean(ratios), reference.name, easy_mine / max(easy_ref, 1e-9)), file=out)
        only_mine = [i for i in instances if runs[(s.name, i)].solved() and not runs[(reference.name, i)].solved()]
        only_ref = [i for i in instances if runs[(reference.name, i)].solved() and not runs[(s.name, i)].solved()]
        print("solved only by %s: %d; only by %s: %d" % (s.name, len(only_mine), reference.name, len(only_ref)),
              file=out)
        summary["ratio_total"] = time_mine / max(time_ref, 1e-9)
    return summary


def print_heading(kind, noun, instances, args, reference, out):
    """The first line of a summary: what is run on how much, and how many of
    the instances have a reference answer."""
    known = sum(1 for i in instances if os.path.normpath(os.path.abspath(i)) in reference)
    print("%s benchmark: %d %s from %s, limit %g s, %d jobs; %d with a reference status" % (
        kind, len(instances), noun, args.folder, args.limit, args.jobs, known), file=out)


def wrong_answers(solvers, instances, runs):
    """(solver name, instance, verdict) of every run judged wrong, instance by instance."""
    return [(s.name, i, runs[(s.name, i)].verdict) for i in instances for s in solvers
            if runs[(s.name, i)].verdict.startswith("WRONG")]


def save_runs(results, tag, solvers, instances, runs, limit, title, out):
    """The runs as runs{tag}.tsv and a cactus plot cactus{tag}.png in the
    results folder; names the plot on out when one was drawn."""
    write_tsv(os.path.join(results, "runs%s.tsv" % tag), solvers, instances, runs)
    png = os.path.join(results, "cactus%s.png" % tag)
    if cactus_plot(png, solvers, instances, runs, limit, title):
        print("cactus plot: " + png, file=out)


def geometric_mean(values):
    import math
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def write_tsv(path, solvers, instances, runs):
    with open(path, "w", newline="") as f:
        w = csv.writer(f, delimiter="\t")
        w.writerow(["instance", "solver", "verdict", "exit", "wall_s", "max_rss_kb"])
        for i in instances:
            for s in solvers:
                r = runs[(s.name, i)]
                w.writerow([i, s.name, r.verdict, "timeout" if r.timed_out else r.exit_status,
                            "%.3f" % r.wall, r.max_rss_kb or ""])


def cactus_plot(path_png, solvers, instances, runs, limit, title):
    """Solved instances (x) against the time needed for each (y), sorted,
    one line per solver; drawn with gnuplot."""
    folder = os.path.dirname(path_png)
    data_files = []
    for s in solvers:
        times = sorted(runs[(s.name, i)].wall for i in instances if runs[(s.name, i)].solved())
        data = os.path.join(folder, "cactus-%s.dat" % s.name)
        with open(data, "w") as f:
            for k, t in enumerate(times, 1):
                f.write("%d %.4f\n" % (k, t))
        data_files.append((s.name, data, len(times)))
    plots = ", ".join("'%s' using 1:2 with linespoints title '%s (%d)'" % (d, n, c)
                      for n, d, c in data_files if c > 0)
    if not plots:
        return False
    script = "\n".join([
        "set terminal pngcairo size 900,600" if has_terminal("pngcairo") else "set terminal png size 900,600",
        "set output '%s'" % path_png,
        "set title '%s'" % title.replace("'", ""),
        "set xlabel 'instances solved'",
        "set ylabel 'time per instance (s, log scale)'",
        "set logscale y",
        "set yrange [0.001:%g]" % (limit * 1.2),
        "set key left top",
        "set grid",
        "plot " + plots,
    ])
    result = subprocess.run(["gnuplot"], input=script.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        print("gnuplot failed: " + result.stderr.decode(errors="replace"))
        return False
    return True


_terminals = None


def has_terminal(name):
    global _terminals
    if _terminals is None:
        r = subprocess.run(["gnuplot", "-e", "set terminal"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        _terminals = r.stdout.decode(errors="replace")
    return (" " + name + " ") in _terminals or ("\n" + name) in _terminals or name in _terminals.split()


def find_instances(folder, suffixes):
    found = []
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith(tuple(suffixes)):
                found.append(os.path.join(root, name))
    return sorted(found)


def read_reference(folder):
    """Expected answers from a REFERENCE.tsv in the folder or one of its
    parents: dict absolute path -> (status, value). Reads both layouts of
    the corpus (expected_status/expected_value, or a bare optimum column)."""
    folder = os.path.abspath(folder)
    probe = folder
    while True:
        candidate = os.path.join(probe, "REFERENCE.tsv")
        if os.path.exists(candidate):
            break
        parent = os.path.dirname(probe)
        if parent == probe:
            return {}
        probe = parent
    expected = {}
    with open(candidate) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            path = os.path.normpath(os.path.join(probe, row["path"]))
            if "expected_status" in row:
                expected[path] = (row["expected_status"], row.get("expected_value"))
            elif row.get("optimum") not in (None, "", "-"):
                expected[path] = ("OPTIMUM", row["optimum"])
    return expected


class Tee:
    """Writes what it is given to several streams (the terminal and the summary file)."""

    def __init__(self, *streams):
        self.streams = streams

    def write(self, text):
        for s in self.streams:
            s.write(text)

    def flush(self):
        for s in self.streams:
            s.flush()


def cached_by_path(read):
    """Wraps the reader of an instance file so that the judges, which run
    in several threads, read each file once."""
    cache = {}
    lock = threading.Lock()

    def cached(path):
        with lock:
            if path not in cache:
                cache[path] = read(path)
            return cache[path]
    return cached


def add_common_arguments(parser, folders="one"):
    """The options every benchmark driver takes."""
    parser.add_argument("--tessar", required=True)
    if folders == "many":
        parser.add_argument("--folder", required=True, action="append")
    else:
        parser.add_argument("--folder", required=True)
    parser.add_argument("--limit", type=float, default=60)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--results", required=True)
