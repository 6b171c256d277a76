"""Pseudo-Boolean benchmark: tessar-flags -mode=pbs beside clasp on a folder
of OPB files. Every answer is verified (decision_judge): models against the
constraints, statuses against the other solver's verified model and the
folder's REFERENCE.tsv when present. Inputs that tessar rejects with a
parse error (coefficients beyond 32 bits) count as unsolved, not as wrong.

Usage: pbs_bench.py --tessar BIN --folder DIR --limit S --jobs N --results DIR"""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchkit  # noqa: E402
import decision_judge  # noqa: E402
import opb  # noqa: E402


def make_judge(reference):
    return decision_judge.make_judge(reference, benchkit.cached_by_path(opb.read_opb), opb.values_from_output,
                                     opb.first_violated)


def main():
    parser = argparse.ArgumentParser()
    benchkit.add_common_arguments(parser)
    parser.add_argument("--clasp", default=shutil.which("clasp") or "clasp")
    args = parser.parse_args()

    instances = benchkit.find_instances(args.folder, [".opb", ".opb.gz"])
    if not instances:
        sys.exit("no OPB files under " + args.folder)
    reference = benchkit.read_reference(args.folder)
    solvers = [benchkit.Solver("tessar", [args.tessar, "-mode=pbs", "{input}"]),
               benchkit.Solver("clasp", [args.clasp, "{input}"])]
    os.makedirs(args.results, exist_ok=True)
    with open(os.path.join(args.results, "summary.txt"), "w") as summary_file:
        out = benchkit.Tee(sys.stdout, summary_file)
        benchkit.print_heading("PB", "instances", instances, args, reference, out)
        start = time.monotonic()
        runs = benchkit.run_all(solvers, instances, args.limit, args.jobs, make_judge(reference))
        print("\nTotals (%.0f s elapsed):" % (time.monotonic() - start), file=out)
        benchkit.summarise(solvers, instances, runs, args.limit, out)
        rejected = [i for i in instances if runs[("tessar", i)].verdict == "ERROR:parse"]
        if rejected:
            print("tessar rejected %d input(s) with a parse error (numbers beyond 32 bits): %s" % (
                len(rejected), ", ".join(os.path.basename(i) for i in rejected)), file=out)
        wrong = benchkit.wrong_answers(solvers, instances, runs)
        for name, instance, verdict in wrong:
            print("WRONG ANSWER: %s on %s: %s" % (name, instance, verdict), file=out)
        benchkit.save_runs(args.results, "", solvers, instances, runs, args.limit,
                           "PB: tessar vs clasp, limit %g s" % args.limit, out)
        print("\nresults in " + args.results, file=out)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
