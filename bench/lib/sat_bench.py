"""SAT benchmark: tessar-flags -mode=sat beside cadical on a folder of CNF
files. Every answer is verified (decision_judge): models against the
clauses, statuses against the other solver's verified model and the
folder's REFERENCE.tsv when present.

Usage: sat_bench.py --tessar BIN --folder DIR --limit S --jobs N --results DIR [--largest K]"""

import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchkit  # noqa: E402
import decision_judge  # noqa: E402
import dimacs  # noqa: E402


def _read_clauses(path):
    return dimacs.read_cnf(path)[1]


def make_judge(reference):
    return decision_judge.make_judge(reference, benchkit.cached_by_path(_read_clauses),
                                     dimacs.values_from_output, dimacs.first_falsified_clause)


def loading_figures(tessar, cadical, files, results, out):
    """Parse-and-load throughput and peak memory on the largest files. The
    clauses of each file are repeated up to at least 32 MB under one header
    and ended with an empty clause, so that both solvers read and store
    everything, then stop at once."""
    print("\nParse and load (file repeated to >= 32 MB, then an empty clause; best of 3):", file=out)
    for path in files:
        declared, clauses = dimacs.read_cnf(path)
        body = "".join(" ".join(map(str, c)) + " 0\n" for c in clauses)
        copies = max(1, (32 << 20) // max(1, len(body)) + 1)
        scaled = os.path.join(results, "load-" + os.path.basename(path).replace(".gz", ""))
        with open(scaled, "w") as f:
            variables = max([declared] + [abs(l) for c in clauses for l in c])
            f.write("p cnf %d %d\n" % (variables, len(clauses) * copies + 1))
            for _ in range(copies):
                f.write(body)
            f.write("0\n")
        size_mb = os.path.getsize(scaled) / 1e6
        cells = []
        for name, argv in (("tessar", [tessar, "-mode=sat", scaled]), ("cadical", [cadical, "-q", "-f", scaled])):
            best, rss, status = None, None, None
            for _ in range(3):
                status, wall, peak, _, _ = benchkit.run_once(argv, 600)
                if best is None or wall < best:
                    best, rss = wall, peak
            cells.append("%s %.0f MB/s, peak %d MB (exit %s)" % (name, size_mb / best, (rss or 0) // 1024, status))
        os.unlink(scaled)
        print("  %-40s %5.1f MB x%-4d %s" % (benchkit.shorten(os.path.basename(path), 40), len(body) / 1e6,
                                           copies, "; ".join(cells)), file=out)


def main():
    parser = argparse.ArgumentParser()
    benchkit.add_common_arguments(parser)
    parser.add_argument("--cadical", default=shutil.which("cadical") or "cadical")
    parser.add_argument("--largest", type=int, default=3)
    args = parser.parse_args()

    instances = benchkit.find_instances(args.folder, [".cnf", ".cnf.gz", ".dimacs", ".dimacs.gz"])
    if not instances:
        sys.exit("no CNF files under " + args.folder)
    reference = benchkit.read_reference(args.folder)
    # cadical is forced to read headers that understate the file, as tessar
    # does (with a warning).
    solvers = [benchkit.Solver("tessar", [args.tessar, "-mode=sat", "{input}"]),
               benchkit.Solver("cadical", [args.cadical, "-q", "-f", "{input}"])]
    os.makedirs(args.results, exist_ok=True)
    summary_path = os.path.join(args.results, "summary.txt")
    with open(summary_path, "w") as summary_file:
        out = benchkit.Tee(sys.stdout, summary_file)
        benchkit.print_heading("SAT", "instances", instances, args, reference, out)
        start = time.monotonic()
        runs = benchkit.run_all(solvers, instances, args.limit, args.jobs, make_judge(reference))
        print("\nTotals (%.0f s elapsed):" % (time.monotonic() - start), file=out)
        benchkit.summarise(solvers, instances, runs, args.limit, out)
        wrong = benchkit.wrong_answers(solvers, instances, runs)
        for name, instance, verdict in wrong:
            print("WRONG ANSWER: %s on %s: %s" % (name, instance, verdict), file=out)
        benchkit.save_runs(args.results, "", solvers, instances, runs, args.limit,
                           "SAT: tessar vs cadical, limit %g s" % args.limit, out)

        largest = sorted(instances, key=uncompressed_size, reverse=True)[:args.largest]
        print("\nPeak memory on the largest files (from the runs above):", file=out)
        for path in largest:
            cells = ["%s %s MB" % (s.name, (runs[(s.name, path)].max_rss_kb or 0) // 1024) for s in solvers]
            print("  %-40s %6.1f MB  %s" % (benchkit.shorten(os.path.basename(path), 40),
                                            uncompressed_size(path) / 1e6, ", ".join(cells)), file=out)
        loading_figures(args.tessar, args.cadical, largest, args.results, out)
        print("\nresults in " + args.results, file=out)
    sys.exit(1 if wrong else 0)


def uncompressed_size(path):
    if path.endswith(".gz"):
        with dimacs.open_text(path) as f:
            return sum(len(line) for line in f)
    return os.path.getsize(path)


if __name__ == "__main__":
    main()
