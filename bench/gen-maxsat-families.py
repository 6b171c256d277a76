#!/usr/bin/env python3
"""Writes a seeded set of mid-size MaxSAT instances of the structured
families (max-cut on regular and uniform random graphs, unweighted and
weighted; set cover; minimum unsatisfiability of random 3-SAT; scheduling;
vertex cover on random graphs and complements of dense ones; planted random
3-SAT with weighted soft clauses), one folder per family, for benchmarks on
instances that no configuration was tuned on:

    bench/gen-maxsat-families.py OUT [--seed S] [--count N]
    bench/run.sh maxsat -t 60 -f OUT

The instances are the same for the same seed and count. Min-unsat bases are
drawn until cadical refutes them and their hard part stays satisfiable.
Answers are not recorded: the benchmark cross-checks the solvers."""

import argparse
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import maxsat_support as ms  # noqa: E402
import tessar_test as tt  # noqa: E402
from maxsat_hunt_instances import schedule  # noqa: E402


def regular_graph(rng, n, degree=3):
    """A random `degree`-regular simple graph (configuration model, redrawn
    until it has no loop or double edge)."""
    while True:
        stubs = [v for v in range(1, n + 1) for _ in range(degree)]
        rng.shuffle(stubs)
        edges = {tuple(sorted(stubs[i:i + 2])) for i in range(0, len(stubs), 2)}
        if len(edges) == len(stubs) // 2 and all(a != b for a, b in edges):
            return sorted(edges)


def gnm_graph(rng, n, m):
    edges = set()
    while len(edges) < m:
        edges.add(tuple(sorted(rng.sample(range(1, n + 1), 2))))
    return sorted(edges)


def gnp_graph(rng, n, p):
    return [(a, b) for a in range(1, n + 1) for b in range(a + 1, n + 1) if rng.random() < p]


def weight_draw(rng, top):
    return (lambda: 1) if top == 1 else (lambda: rng.randint(1, top))


def max_cut(rng, n, edges, top):
    w = weight_draw(rng, top)
    soft = []
    for a, b in edges:
        weight = w()
        soft += [(weight, [a, b]), (weight, [-a, -b])]
    return ms.Instance(n, [], soft)


def vertex_cover(rng, n, edges):
    return ms.Instance(n, [[a, b] for a, b in edges], [(rng.randint(1, 100), [-v]) for v in range(1, n + 1)])


def set_cover(rng, elements, sets):
    hard = [[s for s in rng.sample(range(1, sets + 1), rng.randint(2, 6))] for _ in range(elements)]
    return ms.Instance(sets, hard, [(rng.randint(1, 50), [-s]) for s in range(1, sets + 1)])


def scheduling(rng, jobs, slots, clash):
    hard = []
    var = schedule(rng, jobs, slots, clash, hard)
    soft = [(rng.randint(1, 30), [var(j, s)]) for j in range(jobs) for s in rng.sample(range(slots), 2)]
    return ms.Instance(jobs * slots, hard, soft)


def planted_3sat(rng, n, ratio, soft_count, soft_length):
    hidden = {v: rng.random() < 0.5 for v in range(1, n + 1)}
    hard = []
    while len(hard) < round(ratio * n):
        clause = tt.random_cnf(rng, n, 1)[0]
        if any((l > 0) == hidden[abs(l)] for l in clause):
            hard.append(clause)
    soft = [(rng.randint(1, 20), c) for c in tt.random_cnf(rng, n, soft_count, soft_length)]
    return ms.Instance(n, hard, soft)


def cadical_satisfiable(n, clauses):
    text = "p cnf %d %d\n" % (n, len(clauses)) + "".join(" ".join(map(str, c)) + " 0\n" for c in clauses)
    run = subprocess.run(["cadical", "-q", "-n", "-t", "60"], input=text.encode(), stdout=subprocess.DEVNULL)
    return {10: True, 20: False}.get(run.returncode)


def min_unsat(rng, n, ratio, hard_percent):
    """Random 3-SAT refuted by cadical; the first hard_percent of its shuffled
    clauses hard (satisfiable), the rest soft of weight 1..20, or all soft of
    weight 1 for hard_percent 0."""
    while True:
        clauses = tt.random_cnf(rng, n, round(ratio * n))
        if cadical_satisfiable(n, clauses) is not False:
            continue
        rng.shuffle(clauses)
        cut = round(hard_percent * len(clauses) / 100)
        if cut and cadical_satisfiable(n, clauses[:cut]) is not True:
            continue
        weight = weight_draw(rng, 20 if hard_percent else 1)
        return ms.Instance(n, clauses[:cut], [(weight(), c) for c in clauses[cut:]])


def family_makers(rng):
    """(family, name, maker) for each instance kind, in a fixed order; the
    sizes are drawn from ranges where clasp or the fast configuration solve
    most within a minute."""
    def cut_reg():
        n, top = rng.choice([100, 120, 140, 160]), rng.choice([1, 10])
        return "reg3-n%d-%s" % (n, "u" if top == 1 else "w10"), lambda: max_cut(rng, n, regular_graph(rng, n), top)

    def cut_gnm():
        n, top = rng.choice([80, 100, 120]), rng.choice([1, 10])
        m = rng.choice([2 * n, 5 * n // 2])
        return ("gnm-n%d-m%d-%s" % (n, m, "u" if top == 1 else "w10"),
                lambda: max_cut(rng, n, gnm_graph(rng, n, m), top))

    def cover_sparse():
        n = rng.choice([150, 200, 300])
        p = rng.choice([0.02, 0.04])
        return "gnp-n%d-p%d" % (n, round(p * 100)), lambda: vertex_cover(rng, n, gnp_graph(rng, n, p))

    def cover_dense_complement():
        n = rng.choice([80, 100, 120])
        p = rng.choice([0.5, 0.7])
        return ("compl-gnp-n%d-p%d" % (n, round(p * 100)),
                lambda: vertex_cover(rng, n, gnp_graph(rng, n, 1 - p)))

    def sets():
        m = rng.choice([300, 350, 400])
        n = m // 2
        return "sc-m%d-n%d" % (m, n), lambda: set_cover(rng, m, n)

    def unsat():
        n, h = rng.choice([150, 175, 200]), rng.choice([0, 70, 80, 90])
        ratio = 4.5
        return ("r3-n%d-%s" % (n, "allsoft" if h == 0 else "h%d" % h), lambda: min_unsat(rng, n, ratio, h))

    def sched():
        jobs, slots = rng.choice([30, 40, 50]), rng.choice([4, 5, 6])
        clash = rng.choice([0.1, 0.15])
        return "sched-j%d-s%d-c%d" % (jobs, slots, round(clash * 100)), lambda: scheduling(rng, jobs, slots, clash)

    def rand3():
        n, length = rng.choice([140, 160, 180]), rng.choice([1, 2])
        ratio = rng.choice([4.0, 4.2])
        return ("r3-n%d-r%d-soft%dx%d" % (n, round(ratio * 10), n * length, length),
                lambda: planted_3sat(rng, n, ratio, n * length, length))

    return [("max-cut", cut_reg), ("max-cut", cut_gnm), ("vertex-cover", cover_sparse),
            ("vertex-cover", cover_dense_complement), ("set-cover", sets), ("min-unsat", unsat),
            ("sched", sched), ("rand3sat", rand3)]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=4, help="instances of each kind (default 4)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    for round_number in range(args.count):
        for family, kind in family_makers(rng):
            name, make = kind()
            instance = make()
            folder = os.path.join(args.out, family)
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, "%s-s%d-%d.wcnf" % (name, args.seed, round_number))
            with open(path, "w") as f:
                f.write(instance.classic())
            print(path)


if __name__ == "__main__":
    main()
