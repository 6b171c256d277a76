"""Random ground programs from fixed seeds against clasp: see
bench/asp-differential.sh. The programs come from the test suite's
generator (tests/e2e/asp_programs.py, random_ground_program), sizes cycling
through SIZES by seed.

Usage: asp_differential.py --tessar BIN --count N --first SEED --jobs J --results DIR"""

import argparse
import concurrent.futures
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

SIZES = [4, 6, 8, 10, 12, 14, 18]


def check(seed):
    """(seed, answer sets of clasp, problem or None, program text)."""
    import asp_programs
    text = asp_programs.random_ground_program(random.Random(seed), atoms=SIZES[seed % len(SIZES)])
    expected = asp_programs.clasp_answer_sets(text)
    every = asp_programs.solve(text, n=0)
    first = asp_programs.solve(text, n=1)
    want = sorted(sorted(a) for a in expected)
    problem = None
    if sorted(sorted(a) for a in every.answers) != want:
        problem = "answer sets differ: clasp %r, tessar %r" % (want, sorted(sorted(a) for a in every.answers))
    elif every.status != (10 if expected else 20) or every.unsatisfiable == bool(expected):
        problem = "status %d with %d answer sets" % (every.status, len(expected))
    elif every.run.stderr:
        problem = "standard error: %r" % every.run.stderr
    elif first.status != (10 if expected else 20) or (expected and (len(first.answers) != 1
                                                                    or first.answers[0] not in set(expected))):
        problem = "-n=1: status %d, answers %r" % (first.status, first.answers)
    return seed, len(expected), problem, text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tessar", required=True)
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--results", required=True)
    args = parser.parse_args()
    os.environ["TESSAR_BIN_DIR"] = os.path.dirname(os.path.abspath(args.tessar))
    os.makedirs(args.results, exist_ok=True)

    programs = answer_sets = without = 0
    mismatches = []
    seeds = range(args.first, args.first + args.count)
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for seed, found, problem, text in pool.map(check, seeds, chunksize=8):
            programs += 1
            answer_sets += found
            without += found == 0
            if problem:
                mismatches.append(seed)
                with open(os.path.join(args.results, "seed-%d.sm" % seed), "w") as f:
                    f.write(text)
                print("seed %d: %s" % (seed, problem), flush=True)
    summary = ("programs %d (%d without answer sets), answer sets compared %d, mismatches %d%s\n"
               % (programs, without, answer_sets, len(mismatches),
                  "" if not mismatches else " (seeds %s)" % " ".join(map(str, mismatches[:20]))))
    with open(os.path.join(args.results, "summary.txt"), "w") as f:
        f.write(summary)
    sys.stdout.write(summary)
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
