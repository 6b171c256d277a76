"""A seeded hunt for wrong answers in modes sat, pbs and asp: enumeration
of K models or answer sets (-n=K) of structured and random instances under
random engine and preprocessor settings, counted against clasp, and runs
ended by a termination signal at a random point, whose printed models must
all hold.

As a script:
    python3 tests/e2e/decision_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds sat,pbs,asp,signal]
test_option_hunt.py runs a few of each kind."""

import os
import random
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import clasp_reference  # noqa: E402
import hunt_runner  # noqa: E402
import pb_support as pb  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402

expect = run_checks.expect

CHOICES = [
    ("-grow=", ["0", "2", "1000", "-5"]), ("-cl-lim=", ["-1", "3", "20"]), ("-sub-lim=", ["-1", "2", "1000"]),
    ("-rnd-freq=", ["0", "0.05", "0.5"]), ("-phase-saving=", ["0", "1", "2"]), ("-ccmin-mode=", ["0", "1", "2"]),
    ("-K=", ["0.01", "0.8", "0.99"]), ("-R=", ["1.01", "1.4", "4.9"]), ("-firstReduceDB=", ["1", "100", "2000"]),
    ("-rnd-seed=", ["1", "7", "91648253"]), ("-var-decay=", ["0.5", "0.8", "0.95"]),
] + [
    # The settings of learnt-clause reduction, minimisation, restarts and
    # garbage collection, and the two limits that nothing reads.
    ("-gc-frac=", ["0.01", "0.2", "5"]), ("-simp-gc-frac=", ["0.01", "0.5", "5"]),
    ("-cla-decay=", ["0.5", "0.999"]), ("-max-var-decay=", ["0.5", "0.95", "0.999"]),
    ("-minLBDMinimizingClause=", ["3", "6", "100"]), ("-minSizeMinimizingClause=", ["3", "30", "1000"]),
    ("-minLBDFrozenClause=", ["0", "2", "30"]), ("-specialIncReduceDB=", ["0", "1000"]),
    ("-incReduceDB=", ["0", "1", "300"]), ("-szLBDQueue=", ["10", "50", "1000"]),
    ("-szTrailQueue=", ["10", "5000"]), ("-cpu-lim=", ["0", "1"]), ("-mem-lim=", ["0", "1"]),
]
SWITCHES = ["elim", "asymm", "rcheck", "rnd-init", "stats"]


def random_flags(rng):
    flags = []
    for name in SWITCHES:
        r = rng.random()
        if r < 0.25:
            flags.append("-" + name)
        elif r < 0.45:
            flags.append("-no-" + name)
    flags += [prefix + rng.choice(values) for prefix, values in CHOICES if rng.random() < 0.3]
    rng.shuffle(flags)
    return flags


def without_statistics(run):
    """The run without the lines of -stats, which change nothing else."""
    kept = [l for l in run.stdout.splitlines(keepends=True) if not l.startswith("c stats ")]
    return tt.Run(run.status, "".join(kept), run.stderr)


def configurations(rng):
    return [[], ["-no-elim"]] + [random_flags(rng) for _ in range(4)]


# ---- Instances with a model count from clasp ----------------------------------

def colouring(rng):
    """Proper k-colourings of a random graph: symmetric models in bulk."""
    n, k = rng.randint(4, 9), rng.randint(2, 4)
    var = lambda v, c: v * k + c + 1  # noqa: E731
    clauses = [[var(v, c) for c in range(k)] for v in range(n)]
    clauses += [[-var(v, a), -var(v, b)] for v in range(n) for a in range(k) for b in range(a + 1, k)]
    for _ in range(rng.randint(n, 2 * n)):
        a, b = rng.sample(range(n), 2)
        clauses += [[-var(a, c), -var(b, c)] for c in range(k)]
    return n * k, clauses


def sat_instance(rng):
    shape = rng.choice(["colour", "3sat", "parity", "sparse"])
    if shape == "colour":
        num_vars, clauses = colouring(rng)
    elif shape == "parity":
        inputs = rng.randint(8, 16)
        num_vars, clauses = tt.parity_chain(rng, inputs, rng.randint(0, 1))
        clauses += tt.random_cnf(rng, inputs, rng.randint(0, inputs), k=3)
    else:
        num_vars = rng.randint(12, 30)
        ratio = rng.uniform(3.5, 4.3) if shape == "3sat" else rng.uniform(1.0, 2.5)
        clauses = tt.random_cnf(rng, num_vars, int(num_vars * ratio), k=3)
    num_vars = max(abs(l) for c in clauses for l in c)  # the header declares what is used
    return num_vars, clauses, tt.cnf_text(num_vars, clauses), lambda values: tt.satisfies(clauses, values)


def pb_instance(rng):
    num_vars = rng.randint(8, 20)
    constraints = pb.random_pb(rng, num_vars, rng.randint(2, num_vars // 2), max_terms=8,
                               max_coefficient=rng.choice([3, 50]), tightness=rng.choice([0.3, 0.6]))
    if rng.random() < 0.5:  # at most k of a block, exactly one of another
        block = rng.sample(range(1, num_vars + 1), rng.randint(3, num_vars))
        constraints.append(([(-1, v) for v in block], ">=", -rng.randint(1, len(block) - 1)))
        one = rng.sample(range(1, num_vars + 1), rng.randint(2, 5))
        constraints.append(([(1, v) for v in one], "=", 1))
    constraints.append(([(1, v) for v in range(1, num_vars + 1)], ">=", 0))
    if rng.random() < 0.4:  # constraints that are clauses first: the first record comes after them
        clauses = []
        for _ in range(rng.randint(3, 3 * num_vars)):
            signs = [rng.choice([1, -1]) for _ in range(rng.choice([1, 2, 2, 3]))]
            variables = rng.sample(range(1, num_vars + 1), len(signs))
            clauses.append(([(a, v) for a, v in zip(signs, variables)], ">=", 1 - signs.count(-1)))
        constraints = clauses + constraints
    text = pb.opb_text(num_vars, constraints)
    if not pb.pb_satisfies(constraints, clasp_reference.clasp_model(text.encode())) and \
            clasp_reference.clasp_summary(text.encode())[0] != "UNSATISFIABLE":
        return pb_instance(rng)  # clasp 3.3.5 errs on some equalities: no reference
    return num_vars, constraints, text, lambda values: pb.pb_satisfies(constraints, values)


def counted(mode, maker):
    def instance(rng):
        num_vars, _, text, holds = maker(rng)
        _, total, _ = clasp_reference.clasp_summary(text.encode(), ["-n", "3000"])
        wanted = rng.choice([0, 0, 1, 2, 7, 100]) if total < 3000 else rng.choice([1, 50, 500])

        def check(flags):
            run = without_statistics(tt.run(["-mode=%s" % mode, "-n=%d" % wanted] + flags, text))
            run_checks.count_check(run, wanted, total, holds, num_vars)
        return text, check
    return instance


def asp_instance(rng):
    text = asp_programs.random_ground_program(rng, atoms=rng.randint(6, 22))
    expected = {frozenset(a) for a in asp_programs.clasp_answer_sets(text)}
    wanted = rng.choice([0, 0, 1, 2, 5])

    def check(flags):
        result = asp_programs.AspRun(without_statistics(tt.run(["-mode=asp", "-n=%d" % wanted] + flags, text)))
        count = min(wanted, len(expected)) if wanted else len(expected)
        expect(len(set(result.answers)) == len(result.answers) == count,
               "%d answer sets printed, %d wanted of %d" % (len(result.answers), count, len(expected)))
        expect(set(result.answers) <= expected, "not an answer set: %r" % (set(result.answers) - expected))
        expect(result.status == (10 if expected else 20), "status %d" % result.status)
    return text, check


# ---- Termination signals at random points ---------------------------------------

def signalled_run(argv, data, after_lines, delay, signal_number):
    proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        proc.stdin.write(data.encode())
        proc.stdin.close()
        proc.stdin = None
        lines = tt.signal_after_lines(proc, after_lines, delay, signal_number)
        try:
            rest, err = proc.communicate(timeout=20 if not after_lines else 120)
        except subprocess.TimeoutExpired:
            # A signal before the solver exists is ignored (the handler has
            # nobody to tell), and a long enumeration then goes on: once more.
            proc.send_signal(signal_number)
            rest, err = proc.communicate(timeout=120)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return proc.returncode, lines + rest.decode().splitlines(), err


def signal_instance(rng):
    mode = rng.choice(["sat", "pbs", "asp"])
    if mode == "asp":
        text = asp_programs.random_ground_program(rng, atoms=rng.randint(10, 30))
        return text, signalled_check(rng, mode, text, expected={frozenset(a) for a in asp_programs.clasp_answer_sets(text)})
    num_vars, _, text, holds = (sat_instance if mode == "sat" else pb_instance)(rng)
    return text, signalled_check(rng, mode, text, holds=holds, num_vars=num_vars)


def signalled_check(rng, mode, text, expected=None, holds=None, num_vars=None):
    """The check of a run on the text ended by a signal at a random point:
    for mode asp the answer sets (`expected`), for sat and pbs a test of
    each model (`holds`) over num_vars variables."""
    after_lines, delay = rng.randint(0, 12), rng.choice([0.001, 0.01, 0.05])
    signal_number = rng.choice([signal.SIGINT, signal.SIGTERM])
    wanted = rng.choice([0, 0, 1, 3])

    def check(flags):
        argv = [tt.binary("tessar-flags"), "-mode=%s" % mode, "-n=%d" % wanted] + flags
        status, lines, err = signalled_run(argv, text, after_lines, delay, signal_number)
        lines = [l for l in lines if not l.startswith("c stats ")]
        if status == -signal_number and not lines:
            return  # the signal came before the handler was installed
        expect(all(l.startswith(b"WARNING! DIMACS header mismatch") for l in err.splitlines()),
               "standard error %r" % err[:200])
        if mode == "asp":
            interrupted = lines[-1:] == ["s UNKNOWN"]
            if interrupted:
                expect(status == 1, "status %d after s UNKNOWN" % status)
                lines = lines[:-1]
                if lines and lines[-1].startswith("Answer: "):
                    lines = lines[:-1]  # the signal came before the atoms of this answer
            result = asp_programs.AspRun(tt.Run(status, "".join(l + "\n" for l in lines), ""))
            expect(set(result.answers) <= expected, "not an answer set: %r" % (set(result.answers) - expected))
            expect(len(set(result.answers)) == len(result.answers), "an answer set printed twice")
            expect(result.numbers == list(range(1, len(result.numbers) + 1)), "answer numbers %r" % result.numbers)
            expect(not wanted or len(result.answers) <= wanted, "more answer sets than wanted")
            if not interrupted:
                count = min(wanted, len(expected)) if wanted else len(expected)
                expect(len(result.answers) == count and status == (10 if expected else 20),
                       "a finished run: %d of %d answer sets, status %d" % (len(result.answers), len(expected), status))
            return
        if lines[:1] == ["s INDETERMINATE"]:
            expect(status == 0 and len(lines) == 3 and lines[1] == "c Model 1", "interrupted before a model: %r"
                   % ([status] + lines[:4]))
            return
        if lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"]):
            expect(status == 20, "status %d" % status)
            return
        expect(status == 10 and lines[:1] == ["s SATISFIABLE"], "status %d, first line %r" % (status, lines[:1]))
        body, keys = lines[1:], set()
        expect(len(body) % 2 == 0, "a model block cut short")
        for i in range(0, len(body), 2):
            expect(body[i] == "c Model %d" % (i // 2 + 1), "model number line %r" % body[i])
            values = tt.model_from_v_lines([body[i + 1]])
            expect(sorted(values) == list(range(1, num_vars + 1)), "model line lists other variables")
            expect(holds(values), "a printed model is no model: %r" % body[i + 1][:100])
            keys.add(tt.model_key(values, num_vars))
        expect(len(keys) == len(body) // 2, "a model was printed twice")
        expect(not wanted or len(keys) <= wanted, "%d models printed, %d wanted" % (len(keys), wanted))
    return check


KINDS = {"sat": counted("sat", sat_instance), "pbs": counted("pbs", pb_instance), "asp": asp_instance,
         "signal": signal_instance}


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("decision-hunt-%s-%d-%d" % (kind, seed, k))
    text, check = KINDS[kind](rng)
    return kind, k, text, hunt_runner.check_each(check, configurations(rng))


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "sat,pbs,asp,signal", ".txt")
