#!/usr/bin/env python3
"""Writes a seeded uniform random 3-CNF, for load benchmarks.

    bench/random_cnf.py [--variables N] [--clauses M] [--seed S] [--contradiction] FILE

With --contradiction the clauses "1 0" and "-1 0" follow the random ones, so
that a solver stops right after reading (the load is all that is measured).
The same arguments always give the same bytes.
"""

import argparse
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--variables", type=int, default=1000000)
    parser.add_argument("--clauses", type=int, default=8150000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--contradiction", action="store_true")
    parser.add_argument("file")
    options = parser.parse_args()

    rng = random.Random(options.seed)
    n = options.variables
    total = options.clauses + (2 if options.contradiction else 0)
    with open(options.file, "w") as out:
        out.write("p cnf %d %d\n" % (n, total))
        chunk = []
        for i in range(options.clauses):
            a = rng.randrange(n) + 1
            b = rng.randrange(n) + 1
            c = rng.randrange(n) + 1
            s = rng.getrandbits(3)
            chunk.append("%d %d %d 0\n" % (-a if s & 1 else a, -b if s & 2 else b, -c if s & 4 else c))
            if len(chunk) == 65536:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))
        if options.contradiction:
            out.write("1 0\n-1 0\n")


if __name__ == "__main__":
    main()
