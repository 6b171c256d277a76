"""A seeded hunt in mode asp on programs grounded by gringo: the encodings of
test_asp_differential.py on instances up to twice as large, with graph
sizes tuned so that the path and cycle encodings have answer sets about
half the time, and three more encodings (choice rules with lower and upper
bounds, sums with negative weights, and atoms defined at once by normal,
count and sum rules on positive loops). Each program is solved with -n=0,
-n=1 and -n=3 under the default settings and under random engine and
preprocessor settings; the answer sets must be clasp's (all of them for
-n=0), each printed once and numbered in order, with the specified
"UNSATISFIABLE" line and status. Programs with more than MAX_ANSWERS answer
sets are left out.

As a script:
    python3 tests/e2e/grounded_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds coloring,...]
test_option_hunt.py runs a few of each kind."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import decision_hunt  # noqa: E402
import hunt_runner  # noqa: E402
import tessar_test as tt  # noqa: E402
import test_asp_differential as differential  # noqa: E402
from run_checks import expect  # noqa: E402

MAX_ANSWERS = 3000
TIMEOUT = 60  # seconds per run; clasp needs well under one for each program

MORE_ENCODINGS = {
    "bounded_choice": """
2 { sel(X) : node(X) } 3.
:- sel(X), sel(Y), edge(X,Y).
cov(Y) :- sel(X), edge(X,Y).
cov(X) :- sel(X).
""",
    "negative_sum": """
{ a(X) } :- node(X).
{ b(X) } :- node(X), X > 1.
ok(X) :- node(X), #sum { 2,Y : a(Y), edge(X,Y); -1,Y : b(Y), edge(Y,X); -2,X : b(X) } >= 1.
ok(X) :- ok(Y), edge(Y,X), not b(X).
:- node(X), X <= 2, not ok(X).
""",
    "mutual_loops": """
{ r(X) } :- node(X).
p(X) :- q(X).
q(X) :- p(X).
q(X) :- r(X).
p(Y) :- p(X), edge(X,Y), not r(Y).
s(X) :- node(X), 1 #count { Y : p(Y), edge(Y,X) }.
p(X) :- s(X), #sum { W,Y : weight(X,Y,W), r(Y) } >= 2.
:- node(X), X = 1, not p(X).
""",
}
ENCODINGS = dict(differential.ENCODINGS, **MORE_ENCODINGS)
TUNED = ("hamiltonian", "reachability", "weighted_paths")


class Larger(random.Random):
    """Stretches every size range of the suite's instances that starts
    above 2 to twice its width."""

    def randint(self, a, b):
        return super().randint(a, b + (b - a + 1) if b > 2 else b)


def tuned_facts(name, rng):
    """A graph of 5 to 9 nodes; for "hamiltonian" one time in the cycle
    hidden among the edges, for the paths the bound that makes them tight."""
    n = rng.randint(5, 9)
    pairs = set()
    if name == "hamiltonian" and rng.random() < 0.6:
        order = [1] + rng.sample(range(2, n + 1), n - 1)
        pairs |= {(order[i], order[(i + 1) % n]) for i in range(n)}
    while len(pairs) < (n if name == "hamiltonian" else 2 * n) + len(pairs) // 2 and len(pairs) < n * (n - 1):
        x, y = rng.randint(1, n), rng.randint(1, n)
        if x != y:
            pairs.add((x, y))
    facts = ["node(1..%d)." % n] + ["edge(%d,%d)." % p for p in sorted(pairs)]
    if name == "reachability":
        facts.append("#const k=%d." % (n - 1))
    if name == "weighted_paths":
        facts += ["weight(%d,%d,%d)." % (x, y, rng.randint(1, 5)) for x, y in sorted(pairs)]
        facts += ["#const budget=%d." % rng.randint(2, n + 2), "#const n=%d." % n]
    return "\n".join(facts)


def facts(name, rng):
    if name in TUNED:
        return tuned_facts(name, rng)
    larger = Larger(rng.random())
    if name in MORE_ENCODINGS:
        lines, pairs = differential.graph_facts(larger, larger.randint(3, 7), larger.randint(3, 12))
        return "\n".join(lines + ["weight(%d,%d,%d)." % (x, y, larger.randint(0, 3)) for x, y in pairs])
    return differential.instance(name, larger)


def check_run(text, expected, wanted, flags):
    run = asp_programs.AspRun(decision_hunt.without_statistics(
        tt.run(["-mode=asp", "-n=%d" % wanted] + flags, text, timeout=TIMEOUT)))
    count = min(wanted, len(expected)) if wanted else len(expected)
    expect(run.run.stderr == "", "standard error %r" % run.run.stderr[:200])
    expect(len(set(run.answers)) == len(run.answers) == count,
           "%d answer sets printed, %d wanted of %d" % (len(run.answers), count, len(expected)))
    expect(set(run.answers) <= expected, "not an answer set: %r" % sorted(set(run.answers) - expected)[:3])
    expect(run.numbers == list(range(1, len(run.answers) + 1)), "answer numbers %r" % run.numbers[:10])
    expect(run.unsatisfiable == (not expected), "the UNSATISFIABLE line")
    expect(run.status == (10 if expected else 20), "status %d" % run.status)


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("grounded-hunt-%s-%d-%d" % (kind, seed, k))
    text = asp_programs.ground(ENCODINGS[kind], facts(kind, rng))
    expected = asp_programs.clasp_answer_sets(text, n=MAX_ANSWERS + 1)
    if len(expected) > MAX_ANSWERS:
        return kind, k, text, []
    expected = set(expected)
    flag_sets = [[]] + [decision_hunt.random_flags(rng) for _ in range(3)]
    runs = [flags + ["-n=%d" % wanted] for flags in flag_sets for wanted in (0, 1, 3)]
    return kind, k, text, hunt_runner.check_each(
        lambda flags: check_run(text, expected, int(flags[-1][3:]), flags[:-1]), runs,
        "no answer within %d s" % TIMEOUT)


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], ",".join(sorted(ENCODINGS)), ".lp")
