"""A seeded hunt on the watching of large input batches (mode sat): inputs
of more than 2^17 clauses, where the watch lists of an empty family are
counted, staged and laid out in parts on threads, each solved on one core,
on two and on every core the process may use. The output must not depend
on the cores (the parts are split by them), the answer must be cadical's
and every model must satisfy every clause.

Kind "mixed": random satisfiable clauses of every length (binary, short,
longer than 1000 literals), with repeated literals and tautologies, most
declared variables unused in some, units only at the end in some, and a
small random 3-SAT core near the threshold (satisfiable or not) that makes
the search work. Kind "hot": one literal watched by about 2^20 or 2^21
binary clauses, so that its range of literals holds exactly 2^20 (2^21)
entries or one more, on either side of the largest range the staged fill
takes, with such a core around it.

As a script:
    python3 tests/e2e/attach_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds mixed,hot]
test_option_hunt.py runs a few of each kind."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import hunt_runner  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402

expect = run_checks.expect
CADICAL = shutil.which("cadical")
TIMEOUT = 300
FLAG_SETS = [[], ["-no-elim"]]


def core_clauses(rng, variables):
    """A random 3-SAT core over the variables near the threshold."""
    ratio = rng.uniform(4.0, 4.3) if rng.random() < 0.5 else rng.uniform(4.6, 5.2)
    return [[v if rng.random() < 0.5 else -v for v in rng.sample(variables, 3)]
            for _ in range(int(len(variables) * ratio))]


def mixed_instance(rng):
    clauses_wanted = (1 << 17) + rng.randint(0, 1 << 15)
    used = int(clauses_wanted / rng.uniform(1.0, 3.0))
    # Declared but unused variables, while the lists stay fewer than four
    # per clause (else the batch is attached clause by clause).
    num_vars = used * rng.choice([1, 1, 2, 3])
    pool = rng.sample(range(1, num_vars + 1), used) if num_vars > used else list(range(1, used + 1))
    planted = {v: rng.random() < 0.5 for v in pool}
    binary_share = rng.choice([0.0, 0.3, 0.9])
    clauses = []
    for _ in range(clauses_wanted):
        r = rng.random()
        length = 2 if r < binary_share else (rng.randint(1001, 1400) if r > 0.9995 else rng.choice([3, 3, 4, 7]))
        clause = [v if rng.random() < 0.5 else -v for v in (rng.choice(pool) for _ in range(length))]
        if length > 2 and rng.random() < 0.02:
            clause[rng.randrange(length)] = -clause[0]  # a tautology
        if not any(planted[abs(l)] == (l > 0) for l in clause):
            clause[0] = -clause[0]
        clauses.append(clause)
    clauses += core_clauses(rng, rng.sample(pool, rng.randint(60, 110)))
    rng.shuffle(clauses)
    if rng.random() < 0.3:
        clauses += [[v if planted[v] else -v] for v in rng.sample(pool, 5)]
    clauses.append([num_vars, pool[0]] if num_vars not in planted else [num_vars if planted[num_vars] else -num_vars])
    return num_vars, clauses


def hot_instance(rng, k):
    # Variable 1 in 2^20 - 16383 (+1) binary clauses, or 2^21 - 16383 (+1):
    # its list and those of the other literals in its range (the first
    # 16384 variables) then hold 2^20 (2^21) entries, or one more.
    spokes = (1 << (20 + k // 2 % 2)) - 16383 + k % 2
    num_vars = spokes + 1
    clauses = [[1, v if rng.random() < 0.5 else -v] for v in range(2, num_vars + 1)]
    clauses += core_clauses(rng, [1] + rng.sample(range(2, 20000), rng.randint(60, 100)))
    return num_vars, clauses


def solve_on(cpus, flags, path):
    proc = subprocess.run([tt.binary("tessar-flags"), "-mode=sat"] + flags + [path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=TIMEOUT, preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    return proc.returncode, proc.stdout, proc.stderr


def cadical_verdict(path):
    proc = subprocess.run([CADICAL, "-q", "-n", path], stdout=subprocess.PIPE, timeout=TIMEOUT)
    return {10: "SAT", 20: "UNSAT"}[proc.returncode]


def model_holds(clauses, num_vars, output):
    values = bytearray(num_vars + 1)
    for line in output.splitlines():
        if line.startswith(b"v"):
            for token in line[1:].split():
                literal = int(token)
                if literal > 0:
                    values[literal] = 1
    return all(any((l > 0) == bool(values[abs(l)]) for l in c) for c in clauses)


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("%s-%d-%d" % (kind, seed, k))
    num_vars, clauses = mixed_instance(rng) if kind == "mixed" else hot_instance(rng, k)
    text = tt.cnf_text(num_vars, clauses)
    cores = sorted(os.sched_getaffinity(0))
    core_sets = [{cores[0]}] + ([set(cores[:2])] if len(cores) > 1 else []) + ([set(cores)] if len(cores) > 2 else [])
    with tempfile.NamedTemporaryFile("w", suffix=".cnf", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        verdict = cadical_verdict(path) if CADICAL else None

        def check(flags):
            first = solve_on(core_sets[0], flags, path)
            for cpus in core_sets[1:]:
                expect(solve_on(cpus, flags, path) == first, "the output on %d cores differs from one core's" % len(cpus))
            status, out, err = first
            expect(err == b"", "standard error: %r" % err[:200])
            expect(status in (10, 20), "status %r" % status)
            # Unsatisfiability found while reading prints the bare word.
            expect(out.splitlines()[0] in ([b"s SATISFIABLE"] if status == 10 else [b"s UNSATISFIABLE", b"UNSATISFIABLE"]),
                   out[:80])
            if verdict is not None:
                expect({10: "SAT", 20: "UNSAT"}[status] == verdict, "answer differs from cadical's %s" % verdict)
            if status == 10:
                expect(model_holds(clauses, num_vars, out), "the model falsifies a clause")
        results = hunt_runner.check_each(check, FLAG_SETS)
    finally:
        os.unlink(path)
    return kind, k, text if any(fault for _, fault in results) else "", results


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__, "mixed,hot", ".cnf")
