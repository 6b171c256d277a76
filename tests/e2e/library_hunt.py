"""A seeded hunt for wrong answers through the library's incremental entry
points, with many rounds of added clauses and solves under assumptions on
instances large enough that the engine learns, restarts, reduces and
compacts between the rounds.

Kind "sat" replays IPASIR sessions (tests/library/ipasir_session.c): random
3-SAT in batches that pass the threshold, long and binary clauses,
duplicate and complementary assumptions, variables first named by an
assumption, and solves stopped by the terminate callback after a random
number of polls, some with the learn callback on. Each answer is checked: a
model must satisfy every clause so far and every assumption;
unsatisfiability must be cadical's verdict on the clauses with the
assumptions as units, and the failed assumptions alone must already be
unsatisfiable with the clauses (cadical again). A sample of the learnt
clauses handed over must follow from the clauses so far (cadical).
Kind "maxsat" replays IPAMIR sessions (tests/library/ipamir_session.c):
hard clauses, soft literals whose weights change between the rounds and
assumptions; each cost must be clasp's optimum of the instance so far and
the model must satisfy the hard clauses and assumptions at that cost.

As a script:
    python3 tests/e2e/library_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds sat,maxsat]
test_option_hunt.py runs a few sessions of each kind."""

import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clasp_reference  # noqa: E402
import hunt_runner  # noqa: E402
import maxsat_support as ms  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402

expect = run_checks.expect
CADICAL = shutil.which("cadical")
TIMEOUT = 300


def replay(program, script):
    proc = subprocess.run([os.path.join(tt.bin_dir(), "tests", program)], input=script.encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    expect(proc.returncode == 0, "%s ended with %d: %r" % (program, proc.returncode, proc.stderr[-300:]))
    return proc.stdout.decode().splitlines()


def cadical_satisfiable(num_vars, clauses):
    text = tt.cnf_text(num_vars, clauses)
    proc = subprocess.run([CADICAL, "-q", "-n"], input=text.encode(), stdout=subprocess.PIPE, timeout=TIMEOUT)
    return {10: True, 20: False}[proc.returncode]


# ---- IPASIR -------------------------------------------------------------------

def sat_session(rng):
    """(script, [(clauses so far, assumptions, variables so far)] per solve)."""
    n = rng.randint(30, 200)
    rounds = rng.randint(5, 40)
    per_round = int(n * rng.uniform(2.5, 4.8) / rounds) + 1  # ends near the threshold
    script, solves, clauses = [], [], []
    top = n
    if rng.random() < 0.5:
        script.append("l %d" % rng.choice([1, 2, 3, 8, 100]))

    def literal(limit):
        return rng.randint(1, limit) * rng.choice((1, -1))

    for _ in range(rounds):
        for _ in range(per_round):
            shape = rng.random()
            if shape < 0.75:
                clause = [literal(n) for _ in range(3)]
            elif shape < 0.9:
                clause = [literal(n) for _ in range(2)]
            elif shape < 0.99:
                clause = [literal(n) for _ in range(rng.randint(4, 12))]
            else:
                clause = [literal(n)]
            clauses.append(clause)
            script.append("c " + " ".join(map(str, clause)) + " 0")
        assumed = []
        for _ in range(rng.choice([0, 1, 3, 8, 20, 60])):
            if assumed and rng.random() < 0.05:
                assumed.append(rng.choice([1, -1]) * rng.choice(assumed))  # repeated or complementary
            elif rng.random() < 0.03:
                top += 1
                assumed.append(top * rng.choice((1, -1)))  # a variable no clause names yet
            else:
                assumed.append(literal(n))
        script += ["a %d" % l for l in assumed]
        if rng.random() < 0.15:
            script.append("t %d" % rng.choice([1, 2, 5, 20, 200]))
        script.append("solve %d" % top)
        solves.append((len(clauses), assumed, top))
    return "\n".join(script) + "\n", clauses, solves


def check_learnt(rng, learnt, so_far, top):
    """A few of the learnt clauses of one solve follow from the clauses."""
    for clause in rng.sample(learnt, min(3, len(learnt))):
        expect(not cadical_satisfiable(top, so_far + [[-l] for l in clause]),
               "the learnt clause %r does not follow from the clauses" % clause)


def sat_session_instance(rng):
    script, clauses, solves = sat_session(rng)

    def check(flags):
        lines = replay("ipasir_session", script)
        expect(len(lines) >= len(solves), "%d lines for %d solves" % (len(lines), len(solves)))
        for count, assumed, top in solves:
            so_far = clauses[:count]
            learnt = []
            while lines and lines[0].startswith("l "):
                learnt.append([int(t) for t in lines.pop(0).split()[1:-1]])
            check_learnt(rng, learnt, so_far, top)
            status = lines.pop(0)
            if status == "status 0":
                continue
            answer = lines.pop(0)
            if status == "status 10":
                values = {abs(v): v > 0 for v in map(int, answer.split()[1:]) if v != 0}
                expect(all(any(values.get(abs(l)) == (l > 0) for l in c) for c in so_far),
                       "the model violates a clause (%d clauses, assumptions %r)" % (count, assumed))
                expect(all(values.get(abs(l)) == (l > 0) for l in assumed),
                       "the model violates an assumption of %r" % assumed)
                continue
            expect(status == "status 20", "unexpected %r" % status)
            expect(not cadical_satisfiable(top, so_far + [[l] for l in assumed]),
                   "unsatisfiable, cadical satisfiable (%d clauses, assumptions %r)" % (count, assumed))
            failed = [int(t) for t in answer.split()[1:]]
            expect(set(failed) <= set(assumed), "failed %r beyond the assumptions %r" % (failed, assumed))
            expect(not cadical_satisfiable(top, so_far + [[l] for l in failed]),
                   "failed assumptions %r satisfiable with the clauses" % failed)
        expect(lines == [], "lines left over: %r" % lines[:3])
    return script, check


# ---- IPAMIR -------------------------------------------------------------------

def maxsat_session(rng):
    """(script, [(instance of the solve, variables)] per solve)."""
    n = rng.randint(15, 50)
    shape = rng.choice(["3sat", "cover", "exclusive"])
    rounds = rng.randint(3, 15)
    script, solves, hard, soft = [], [], [], {}
    heavy = rng.random() < 0.5

    def literal():
        return rng.randint(1, n) * rng.choice((1, -1))

    def weight():
        return rng.randint(1, 1000) if heavy else rng.randint(1, 3)

    for _ in range(rounds):
        for _ in range(rng.randint(0, n // 2)):
            if shape == "3sat":
                clause = [literal() for _ in range(rng.randint(2, 3))]
            elif shape == "cover":
                clause = rng.sample(range(1, n + 1), 2)
            else:  # soft literals made pairwise exclusive
                clause = [-v for v in rng.sample(range(1, n + 1), 2)]
            hard.append(clause)
            script.append("h " + " ".join(map(str, clause)) + " 0")
        for _ in range(rng.randint(1, n // 2)):
            v = rng.randint(1, n)
            l = -v if shape == "cover" else v if shape == "exclusive" else v * rng.choice((1, -1))
            if rng.random() < 0.1:
                l = -l
            soft[l] = weight()
            script.append("s %d %d" % (l, soft[l]))
        assumed = [literal() for _ in range(rng.choice([0, 0, 1, 2, 5]))]
        script += ["a %d" % l for l in assumed]
        script.append("solve %d" % n)
        solves.append(ms.Instance(n, hard + [[l] for l in assumed], [(w, [-l]) for l, w in soft.items()]))
    return "\n".join(script) + "\n", solves


def maxsat_session_instance(rng):
    script, solves = maxsat_session(rng)

    def check(flags):
        lines = replay("ipamir_session", script)
        for instance in solves:
            status, _, optimum = clasp_reference.clasp_summary(instance.classic().encode(), ["--time-limit=60"])
            reported = lines.pop(0)
            if status == "UNSATISFIABLE":
                expect(reported == "status 20", "%s for unsatisfiable hard clauses" % reported)
                continue
            # clasp leaves out the optimisation when its first model
            # satisfies every soft clause: the optimum is 0 then.
            expect(status in ("OPTIMUM FOUND", "SATISFIABLE"), "clasp: %s" % status)
            expect(reported == "status 30", "%s, clasp's optimum %d" % (reported, optimum or 0))
            cost = int(lines.pop(0)[len("cost "):])
            values = {abs(v): v > 0 for v in map(int, lines.pop(0).split()[1:]) if v != 0}
            expect(cost == (optimum or 0), "cost %d, clasp's optimum %d" % (cost, optimum or 0))
            expect(instance.cost(values) == cost, "the model costs %r, reported %d" % (instance.cost(values), cost))
        expect(lines == [], "lines left over: %r" % lines[:3])
    return script, check


KINDS = {"sat": sat_session_instance, "maxsat": maxsat_session_instance}


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("library-%s-%d-%d" % (kind, seed, k))
    script, check = KINDS[kind](rng)
    return kind, k, script, hunt_runner.check_each(check, [[]], "TIMEOUT after %d s" % TIMEOUT)


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "sat,maxsat", ".session")
