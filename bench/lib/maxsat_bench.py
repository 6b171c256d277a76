"""MaxSAT benchmark: tessar beside clasp (--opt-strategy=usc) and sat4j's
MaxSAT solver on a folder of WCNF/CNF files. Every answer is checked: the
model against the hard clauses, its cost against the last "o " line, the
bound lines of tessar against the output protocol, and the optimum against
the other solvers and the folder's REFERENCE.tsv when present. Weighted and
unweighted instances are summarised apart.

Usage: maxsat_bench.py --tessar BIN --folder DIR --limit S --jobs N --results DIR
                       [--strategy NAME] [--no-peers]"""

import argparse
import os
import shutil
import sys
import threading

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "e2e"))
import benchkit  # noqa: E402
import maxsat_support as ms  # noqa: E402

SAT4J = "/usr/share/java/org.ow2.sat4j.maxsat.jar"


def _read_instance(path):
    if path.endswith(".gz"):
        import gzip
        with gzip.open(path, "rt") as f:
            text = f.read()
    else:
        with open(path) as f:
            text = f.read()
    return ms.parse_wcnf(text)


instance_of = benchkit.cached_by_path(_read_instance)


def is_weighted(instance):
    return len({w for w, _ in instance.soft if w}) > 1


def peer_answer(run, instance):
    """("OPTIMUM", cost) or ("UNSAT", None) from a competition-style output
    ("s ..." line, "v" lines with signed literals, "o " lines), or
    ("WRONG: ...", None) / (None, None) when there is no answer."""
    status = None
    literals = []
    costs = []
    for line in run.stdout.splitlines():
        if line.startswith("s "):
            status = line[2:].strip()
        elif line.startswith("v "):
            try:
                literals += [int(t) for t in line[2:].split() if t != "0"]
            except ValueError:
                return "WRONG: malformed model line", None
        elif line.startswith("o "):
            costs.append(int(line[2:]))
    if status == "UNSATISFIABLE":
        return "UNSAT", None
    if status != "OPTIMUM FOUND":
        return None, None
    values = {abs(l): l > 0 for l in literals}
    cost = instance.cost(values)
    if cost is None:
        return "WRONG: model violates a hard clause", None
    if costs and costs[-1] != cost:
        return "WRONG: model costs %d, o line says %d" % (cost, costs[-1]), None
    return "OPTIMUM", cost


def make_judge(reference, own_solvers=("tessar",)):
    """own_solvers: the names of tessar's configurations, whose output is
    checked line by line (the rest are judged as peers)."""
    def answer(run):
        if run.timed_out:
            return "TIMEOUT", None
        instance = instance_of(run.instance)
        if run.solver.name in own_solvers:
            try:
                outcome = ms.check_run(run.stdout.splitlines(), run.exit_status, instance)
            except AssertionError as error:
                return "WRONG: %s" % str(error)[:200], None
            except Exception as error:  # malformed output
                return "WRONG: %s" % type(error).__name__, None
            if outcome.kind == "optimum":
                return "OPTIMUM", outcome.value
            if outcome.kind == "unsat":
                return "UNSAT", None
            return "UNKNOWN", None
        kind, value = peer_answer(run, instance)
        return (kind or "ERROR:%s" % run.exit_status), value

    def cached_answer(run):
        # The kit shortens the output of a judged run: read each one once,
        # before any of its group is judged.
        if not hasattr(run, "answer"):
            run.answer = answer(run)
        return run.answer

    def judge(run, group):
        for other in group.values():
            cached_answer(other)
        kind, value = cached_answer(run)
        run.value = value
        if not kind.startswith(("OPTIMUM", "UNSAT")):
            run.verdict = kind
            return
        expected_status, expected_value = reference.get(os.path.normpath(os.path.abspath(run.instance)),
                                                        (None, None))
        if expected_status == "OPTIMUM" and expected_value not in (None, "", "-"):
            if kind != "OPTIMUM" or value != int(expected_value):
                run.verdict = "WRONG: %s %s, reference %s" % (kind, value, expected_value)
                return
        if expected_status == "UNSAT" and kind != "UNSAT":
            run.verdict = "WRONG: optimum %s, reference UNSAT" % value
            return
        for other in group.values():
            if other is run:
                continue
            other_kind, other_value = cached_answer(other)
            if other_kind in ("OPTIMUM", "UNSAT") and (other_kind, other_value) != (kind, value):
                print("NOTE: %s: %s says %s %s, %s says %s %s" % (run.instance, run.solver.name, kind, value,
                                                                 other.solver.name, other_kind, other_value))
        run.verdict = kind
    return judge


class ClaspSolver(benchkit.Solver):
    """clasp reads a "p cnf" file as a SAT problem: it gets such instances
    rewritten as WCNF with every clause soft of weight 1."""

    def __init__(self, folder):
        super().__init__("clasp", ["clasp", "--opt-strategy=usc", "{input}"])
        self.folder = folder
        self.lock = threading.Lock()

    def argv(self, path):
        return super().argv(self.as_wcnf(path))

    def as_wcnf(self, path):
        instance = instance_of(path)
        with open(path, "rb") as f:
            head = f.read(1 << 16).decode("latin-1")
        if not any(line.startswith("p cnf") for line in head.splitlines()):
            return path
        target = os.path.join(self.folder, "clasp-" + os.path.basename(path) + ".wcnf")
        with self.lock:
            if not os.path.exists(target):
                with open(target, "w") as f:
                    f.write(instance.classic())
        return target


def main():
    parser = argparse.ArgumentParser()
    benchkit.add_common_arguments(parser, folders="many")
    parser.add_argument("--strategy", default=None,
                        help="run tessar-flags with this maxsat-strat instead of the configured tessar")
    parser.add_argument("--no-peers", action="store_true")
    parser.add_argument("--config", action="append", default=[], metavar="NAME=FLAGS",
                        help="also run tessar-flags -mode=maxsat FLAGS under this name (repeatable)")
    args = parser.parse_args()

    tessar = [args.tessar, "{input}"]
    if args.strategy:
        flags = os.path.join(os.path.dirname(args.tessar), "tessar-flags")
        tessar = [flags, "-mode=maxsat", "-maxsat-strat=" + args.strategy, "-maxsat-tag=8", "{input}"]
    os.makedirs(args.results, exist_ok=True)
    solvers = [benchkit.Solver("tessar", tessar)]
    for config in args.config:
        name, _, flags = config.partition("=")
        binary = os.path.join(os.path.dirname(args.tessar), "tessar-flags")
        solvers.append(benchkit.Solver(name, [binary, "-mode=maxsat"] + flags.split() + ["{input}"]))
    if not args.no_peers:
        # The last solver is the reference of the time ratios.
        if shutil.which("java") and os.path.exists(SAT4J):
            solvers.append(benchkit.Solver("sat4j", ["java", "-jar", SAT4J, "{input}"]))
        if shutil.which("clasp"):
            solvers.append(ClaspSolver(args.results))

    instances = []
    reference = {}
    for folder in args.folder:
        instances += benchkit.find_instances(folder, (".wcnf", ".cnf", ".wcnf.gz", ".cnf.gz"))
        reference.update(benchkit.read_reference(folder))
    os.makedirs(args.results, exist_ok=True)
    print("%d instances, limit %g s, %d jobs; solvers: %s" % (
        len(instances), args.limit, args.jobs, ", ".join(s.name for s in solvers)))
    own = ["tessar"] + [config.partition("=")[0] for config in args.config]
    runs = benchkit.run_all(solvers, instances, args.limit, args.jobs, make_judge(reference, own))
    benchkit.write_tsv(os.path.join(args.results, "runs.tsv"), solvers, instances, runs)

    with open(os.path.join(args.results, "summary.txt"), "w") as f:
        out = benchkit.Tee(sys.stdout, f)
        for label, weighted in (("unweighted", False), ("weighted", True)):
            subset = [i for i in instances if is_weighted(instance_of(i)) == weighted]
            if not subset:
                continue
            print("\n== %s instances: %d ==" % (label, len(subset)), file=out)
            benchkit.summarise(solvers, subset, runs, args.limit, out)
        print("\n== all instances: %d ==" % len(instances), file=out)
        benchkit.summarise(solvers, instances, runs, args.limit, out)
        families = {}
        for i in instances:
            families.setdefault(os.path.basename(os.path.dirname(i)), []).append(i)
        if len(families) > 1:
            print("\n== per family: solved / PAR-2 s ==", file=out)
            print("%-16s %4s  %s" % ("family", "n", "  ".join("%16s" % s.name for s in solvers)), file=out)
            for family, subset in sorted(families.items()):
                cells = []
                for s in solvers:
                    mine = [runs[(s.name, i)] for i in subset]
                    cells.append("%6d / %7.1f" % (sum(1 for r in mine if r.solved()),
                                                  sum(benchkit.par2(r, args.limit) for r in mine)))
                print("%-16s %4d  %s" % (family, len(subset), "  ".join("%16s" % c for c in cells)), file=out)
        wrong = benchkit.wrong_answers(solvers, instances, runs)
        for name, i, verdict in wrong:
            print("WRONG %s %s: %s" % (name, i, verdict), file=out)
        slowest = sorted((r for r in runs.values() if r.solver.name == "tessar" and r.solved()),
                         key=lambda r: -r.wall)[:5]
        print("\nslowest solved by tessar:", file=out)
        for r in slowest:
            print("  %.2fs %s" % (r.wall, r.instance), file=out)
    benchkit.cactus_plot(os.path.join(args.results, "cactus.png"), solvers, instances, runs, args.limit,
                         "MaxSAT, limit %g s" % args.limit)
    print("results in %s" % args.results)


if __name__ == "__main__":
    main()
