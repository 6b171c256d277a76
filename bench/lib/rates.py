"""Search rates and phase times from tessar's -stats summary lines, with
every answer checked by the judge of the mode's benchmark.

Usage: rates.py --tessar BIN --mode MODE --folder DIR... --limit S --jobs N --results FILE"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchkit  # noqa: E402

SUFFIXES = {"sat": (".cnf", ".cnf.gz"), "pbs": (".opb", ".opb.gz"),
            "maxsat": (".wcnf", ".cnf", ".wcnf.gz", ".cnf.gz")}


def judge_of(mode, folders):
    if mode == "sat":
        import sat_bench as bench
    elif mode == "pbs":
        import pbs_bench as bench
    else:
        import maxsat_bench as bench
    reference = {}
    for folder in folders:
        reference.update(benchkit.read_reference(folder))
    return bench.make_judge(reference)


def summary_figures(stdout):
    """The key=value figures of the "c stats summary" lines, by group."""
    figures = {}
    for line in stdout.splitlines():
        words = line.split()
        if words[:3] == ["c", "stats", "summary"] and len(words) > 4:
            figures[words[3]] = dict(w.split("=", 1) for w in words[4:] if "=" in w)
    return figures


def main():
    parser = argparse.ArgumentParser()
    benchkit.add_common_arguments(parser, folders="many")
    parser.add_argument("--mode", required=True, choices=sorted(SUFFIXES))
    args = parser.parse_args()

    solver = benchkit.Solver("tessar", [args.tessar, "-mode=" + args.mode, "-stats", "{input}"])
    inner = judge_of(args.mode, args.folder)

    def judge(run, group):
        # The judges know the protocol without the statistics lines.
        run.figures = summary_figures(run.stdout)
        run.stdout = "".join(l + "\n" for l in run.stdout.splitlines() if not l.startswith("c stats"))
        inner(run, group)

    instances = []
    for folder in args.folder:
        instances += benchkit.find_instances(folder, SUFFIXES[args.mode])
    print("%d instances, limit %g s, %d jobs" % (len(instances), args.limit, args.jobs))
    runs = benchkit.run_all([solver], instances, args.limit, args.jobs, judge, progress=False)

    maxsat = args.mode == "maxsat"
    with open(args.results, "w") as f:
        out = benchkit.Tee(sys.stdout, f)
        header = "%-60s %-9s %8s %10s %12s %12s %8s %8s" % (
            "instance", "verdict", "seconds", "conflicts", "conflicts/s", "props/s", "read", "search")
        out.write(header + ("  %6s %8s %8s" % ("cores", "minimise", "trim") if maxsat else "") + "\n")
        totals = {"conflicts": 0, "propagations": 0, "search": 0.0}
        conflict_rates, propagation_rates = [], []
        for instance in instances:
            run = runs[("tessar", instance)]
            search = run.figures.get("search") if hasattr(run, "figures") else None
            if not run.solved() or search is None:
                out.write("%-60s %-9s\n" % (benchkit.shorten(instance, 60), run.verdict))
                continue
            seconds = run.figures["seconds"]
            line = "%-60s %-9s %8s %10s %12s %12s %8s %8s" % (
                benchkit.shorten(instance, 60), run.verdict, seconds["total"], search["conflicts"],
                search["conflicts/s"], search["propagations/s"], seconds["read"], seconds["search"])
            if maxsat:
                line += "  %6s %8s %8s" % (run.figures["maxsat"]["cores"], seconds["minimise"], seconds["trim"])
            out.write(line + "\n")
            totals["conflicts"] += int(search["conflicts"])
            totals["propagations"] += int(search["propagations"])
            totals["search"] += float(seconds["search"])
            if float(seconds["search"]) >= 0.1:
                conflict_rates.append(float(search["conflicts/s"]))
                propagation_rates.append(float(search["propagations/s"]))
        wrong = [i for i in instances if runs[("tessar", i)].verdict.startswith("WRONG")]
        out.write("\nsolved %d of %d, wrong %d\n" % (sum(runs[("tessar", i)].solved() for i in instances),
                                                      len(instances), len(wrong)))
        if totals["search"] > 0:
            out.write("all solved runs together: %.0f conflicts/s, %.0f propagations/s over %.1f s of search\n" % (
                totals["conflicts"] / totals["search"], totals["propagations"] / totals["search"],
                totals["search"]))
        if conflict_rates:
            out.write("median over runs with at least 0.1 s of search (%d): %.0f conflicts/s, %.0f "
                      "propagations/s\n" % (len(conflict_rates), statistics.median(conflict_rates),
                                            statistics.median(propagation_rates)))
        for i in wrong:
            out.write("WRONG %s: %s\n" % (i, runs[("tessar", i)].verdict))
    print("results in %s" % args.results)


if __name__ == "__main__":
    main()
