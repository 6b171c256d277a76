"""A seeded hunt on the shapes that random instances rarely have: many
binary clauses, unit clauses only, clauses and constraints of more than a
thousand literals, repeated literals and variables, tautologies, empty
clauses, weights near the 64-bit limit, and variables declared far beyond
the last one used. Every answer is compared with a reference: cadical for
mode sat, brute force (few variables) or cbc for mode maxsat, clasp for
mode pbs; every printed model is checked.

Each instance is also given once more laid out differently: padded with a
comment so that the file ends just past a multiple of the 1 MiB block or
so that the block boundary falls inside a clause, perhaps gzip-compressed,
from a file, a pipe or a file as standard input. That run must print the
same output, standard error and status as the compact text on standard
input.

As a script:
    python3 tests/e2e/shape_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds sat,maxsat,pbs]
test_shape_hunt.py runs a few instances of each kind."""

import gzip
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clasp_reference  # noqa: E402
import decision_hunt  # noqa: E402
import differential  # noqa: E402
import hunt_runner  # noqa: E402
import load_hunt  # noqa: E402
import maxsat_support as ms  # noqa: E402
import pb_support as pb  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402

expect = run_checks.expect
BLOCK = 1048576
INT64_MAX = (1 << 63) - 1
TIMEOUT = 120
COMMENT = {"sat": "c", "maxsat": "c", "pbs": "*"}


def signed(rng, v):
    return v if rng.random() < 0.5 else -v


def decorate(rng, clause, variables):
    """The clause with repeated literals, perhaps a complementary pair, in a
    shuffled order."""
    clause = list(clause)
    for _ in range(rng.choice([0, 0, 1, 3])):
        if clause:
            clause.append(rng.choice(clause))
    if clause and rng.random() < 0.08:
        clause.append(-rng.choice(clause))
    rng.shuffle(clause)
    return clause


def long_clause(rng, used):
    """More than a thousand literals over the used variables, repeats kept."""
    return [signed(rng, rng.randint(1, used)) for _ in range(rng.randint(1001, 3000))]


def clause_shape(rng, used):
    """Clauses of one shape over variables 1..used."""
    shape = rng.choice(["binary", "binary", "units", "long", "mixed"])
    if shape in ("long", "mixed"):
        used = min(used, 150)  # random 3-SAT beyond that is too hard for a hunt
    clauses = []
    if shape == "units":  # unit clauses only, some repeated or complementary
        clauses = [[signed(rng, rng.randint(1, used))] for _ in range(rng.randint(1, 2 * used))]
    elif shape == "binary":  # near the 2-SAT threshold, a few ternary clauses beside
        clauses = tt.random_cnf(rng, used, int(used * rng.uniform(0.7, 1.3)), k=2)
        clauses += tt.random_cnf(rng, used, rng.randint(0, used // 4), k=3)
    elif shape == "long":
        clauses = tt.random_cnf(rng, used, int(used * rng.uniform(3.5, 4.4)))
        clauses += [long_clause(rng, used) for _ in range(rng.randint(1, 4))]
    else:
        clauses = tt.random_cnf(rng, used, int(used * rng.uniform(1.0, 2.0)), k=2)
        clauses += tt.random_cnf(rng, used, int(used * rng.uniform(1.0, 2.5)))
        clauses += [[signed(rng, rng.randint(1, used))] for _ in range(rng.randint(0, 3))]
        clauses += [long_clause(rng, used) for _ in range(rng.randint(0, 2))]
    clauses = [decorate(rng, c, used) for c in clauses]
    if rng.random() < 0.03:
        clauses.insert(rng.randrange(len(clauses) + 1), [])
    return shape, clauses


def declared(rng, used):
    return used + rng.choice([0, 0, 0, 1, 7, 5000])


# ---- The second reading: padded, compressed, from another source ---------------

def laid_out(rng, text, mode):
    """The text with a comment line that makes it end just past a multiple of
    the block, or puts a block boundary inside the line after it; perhaps
    compressed."""
    lines = text.splitlines(keepends=True)
    at = rng.randrange(1, len(lines) + 1) if len(lines) > 1 else len(lines)
    before = "".join(lines[:at])
    if rng.random() < 0.5:  # the whole ends just past the block
        target = BLOCK * rng.choice([1, 1, 2]) + rng.randint(1, 40)
        room = target - len(text.encode()) - 3
    else:  # the boundary falls a few bytes into the line after the comment
        target = BLOCK * rng.choice([1, 2]) + rng.randint(0, 12)
        room = target - len(before.encode()) - 3
    if room < 0:
        return text.encode()
    padded = before + COMMENT[mode] + " " + "x" * room + "\n" + "".join(lines[at:])
    data = padded.encode()
    if rng.random() < 0.4:
        data = gzip.compress(data, compresslevel=rng.choice([1, 6]), mtime=0)
    return data


def same_as_compact(argv, text, data, source):
    expected = subprocess.run(argv, input=text.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TIMEOUT)
    with tempfile.NamedTemporaryFile(suffix=".txt") as f:
        f.write(data)
        f.flush()
        status, lines, err = load_hunt.run_signalled(argv, data, f.name, source, None, None)
        err = err.replace(f.name, "<fd:0>")
    want = (expected.returncode, expected.stdout.decode("utf-8", "replace").splitlines(),
            expected.stderr.decode("utf-8", "replace"))
    expect((status, lines, err) == want, "laid out (%s, %s): status %d, %r / %r; compact: status %d, %r / %r" % (
        source, "gzip" if data[:2] == b"\x1f\x8b" else "plain", status, lines[:3], err[:200],
        want[0], want[1][:3], want[2][:200]))


# ---- Mode sat: cadical's verdict ----------------------------------------------

def sat_instance(rng):
    used = rng.choice([rng.randint(8, 60), rng.randint(60, 400)])
    shape, clauses = clause_shape(rng, used)
    num_vars = declared(rng, used)
    text = tt.cnf_text(num_vars, clauses)
    proc = subprocess.run([differential.CADICAL, "-q"], input=text.encode(), stdout=subprocess.PIPE,
                          timeout=TIMEOUT)
    satisfiable = {10: True, 20: False}[proc.returncode]
    listed = max((abs(l) for c in clauses for l in c), default=0)  # the header does not make variables

    def check(flags):
        run = tt.run(["-mode=sat"] + flags, text, timeout=TIMEOUT)
        run = decision_hunt.without_statistics(run)
        if not satisfiable:
            expect(run.status == 20 and run.lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"]),
                   "%s: cadical unsatisfiable; status %d, %r" % (shape, run.status, run.lines[:2]))
            return
        expect(run.status == 10 and run.lines[:2] == ["s SATISFIABLE", "c Model 1"] and len(run.lines) == 3,
               "%s: cadical satisfiable; status %d, %r" % (shape, run.status, [l[:40] for l in run.lines[:3]]))
        values = tt.model_from_v_lines(run.lines[2:])
        expect(sorted(values) == list(range(1, listed + 1)), "%s: the model line lists other variables" % shape)
        expect(tt.satisfies(clauses, values), "%s: the model breaks a clause" % shape)
    flag_sets = [[], ["-no-elim"], ["-asymm", "-rcheck", "-cl-lim=-1"]] + \
        [decision_hunt.random_flags(rng) for _ in range(2)]
    return text, check, flag_sets, [tt.binary("tessar-flags"), "-mode=sat"]


# ---- Mode maxsat: brute force or cbc -------------------------------------------

def weights(rng, count, exact=True):
    """Soft weights; with exact False (cbc computes in floating point) small ones."""
    kind = rng.choice(["small", "equal", "huge", "huge", "one-heavy"] if exact else ["small", "equal"])
    if kind == "small":
        return [rng.randint(1, 9) for _ in range(count)]
    if kind == "equal":
        return [rng.choice([1, 3, 1 << 40] if exact else [1, 3])] * count
    share = INT64_MAX // (count + 2)
    if kind == "huge":  # the total just below the 64-bit limit
        return [share - rng.randint(0, 1000) for _ in range(count)]
    light = [rng.randint(1, 5) for _ in range(count)]
    light[rng.randrange(count)] = INT64_MAX // 2
    return light


def maxsat_instance(rng):
    small = rng.random() < 0.6
    used = rng.randint(2, 11) if small else rng.randint(20, 60)
    shape, hard = clause_shape(rng, used)
    hard = hard[:rng.randint(0, len(hard))] if shape != "binary" else hard
    soft_shape = rng.choice(["units", "units", "binary", "long", "mixed"])
    if soft_shape == "units":
        softs = [[signed(rng, rng.randint(1, used))] for _ in range(rng.randint(1, 2 * used))]
    else:
        softs = [decorate(rng, c, used) for c in
                 tt.random_cnf(rng, used, rng.randint(1, 2 * used), k=2 if soft_shape == "binary" else 3)]
        if soft_shape == "long":
            softs.append(long_clause(rng, used))
        if soft_shape == "mixed":
            softs += [[signed(rng, rng.randint(1, used))] for _ in range(rng.randint(1, used))]
    if rng.random() < 0.1:
        softs.append([])
    soft = list(zip(weights(rng, len(softs), small), softs))
    num_vars = declared(rng, used)
    instance = ms.Instance(num_vars, hard, soft)
    evaluation = rng.random() < 0.3
    text = instance.evaluation() if evaluation else instance.classic()
    instance = ms.parse_wcnf(text)
    expected = ms.brute_force_optimum(instance) if small else ms.cbc_optimum(instance)
    reference = "brute force" if small else "cbc"

    def check(flags):
        run = tt.run([], text, name="tessar", timeout=TIMEOUT) if not flags else \
            tt.run(["-mode=maxsat"] + flags, text, timeout=TIMEOUT)
        outcome = ms.check_run(run.lines, run.status, instance, evaluation=evaluation)
        problem = ms.optimum_mismatch(outcome, expected, reference)
        expect(problem is None, "%s hard, %s soft: %s" % (shape, soft_shape, problem))
    flag_sets = [[], ["-maxsat-fast"]] + rng.sample(differential.MAXSAT, 3)
    return text, check, flag_sets, [tt.binary("tessar")]


# ---- Mode pbs: clasp's verdict ---------------------------------------------------

def pb_instance(rng):
    used = rng.randint(10, 120)
    shape = rng.choice(["binary", "units", "long", "mixed"])
    constraints = []

    def term(v):
        return (rng.choice([1, 1, 2, 3, 7]) * rng.choice([1, -1]), v)
    if shape in ("binary", "mixed"):
        for _ in range(int(used * rng.uniform(0.8, 1.5))):
            a, b = rng.sample(range(1, used + 1), 2)
            constraints.append(([term(a), term(b)], ">=", rng.randint(-1, 2)))
    if shape in ("units", "mixed"):
        for _ in range(rng.randint(1, used)):
            a = rng.randint(1, used)
            c = rng.choice([1, -1, 2])
            constraints.append(([(c, a)], rng.choice([">=", ">=", "="]), rng.choice([0, c, min(c, 0)])))
    if shape in ("long", "mixed"):
        for _ in range(rng.randint(1, 3)):
            terms = [term(rng.randint(1, used)) for _ in range(rng.randint(1001, 2500))]  # repeats kept
            merged = {}
            for a, v in terms:
                merged[v] = merged.get(v, 0) + a
            # Below half the largest reachable sum: the reader keeps repeated
            # variables apart, and a bound out of reach would then take long
            # to refute.
            reach = sum(a for a in merged.values() if a > 0)
            constraints.append((terms, ">=", rng.randint(-reach // 4, reach // 2)))
    if shape == "long":
        constraints += pb.random_pb(rng, used, used, tightness=0.5)
    num_vars = declared(rng, used)
    constraints.append(([(1, num_vars)], ">=", 0))  # the last declared variable is mentioned
    text = pb.opb_text(num_vars, constraints)
    status, _, _ = clasp_reference.clasp_summary(text.encode(), ["--time-limit=30"])
    if status == "SATISFIABLE" and not pb.pb_satisfies(constraints, clasp_reference.clasp_model(text.encode())):
        status = None
    if status not in ("SATISFIABLE", "UNSATISFIABLE"):
        return pb_instance(rng)  # no reference

    def check(flags):
        run = decision_hunt.without_statistics(tt.run(["-mode=pbs"] + flags, text, timeout=TIMEOUT))
        if status == "UNSATISFIABLE":
            expect(run.status == 20 and run.lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"]),
                   "%s: clasp unsatisfiable; status %d, %r" % (shape, run.status, run.lines[:2]))
            return
        expect(run.status == 10 and run.lines[:2] == ["s SATISFIABLE", "c Model 1"] and len(run.lines) == 3,
               "%s: clasp satisfiable; status %d, %r" % (shape, run.status, [l[:40] for l in run.lines[:3]]))
        values = tt.model_from_v_lines(run.lines[2:])
        expect(pb.pb_satisfies(constraints, values), "%s: the model breaks a constraint" % shape)
    flag_sets = [[], ["-no-elim"], ["-asymm", "-rcheck"]] + [decision_hunt.random_flags(rng)]
    return text, check, flag_sets, [tt.binary("tessar-flags"), "-mode=pbs"]


KINDS = {"sat": sat_instance, "maxsat": maxsat_instance, "pbs": pb_instance}


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("shape-%s-%d-%d" % (kind, seed, k))
    text, check, flag_sets, argv = KINDS[kind](rng)
    data = laid_out(rng, text, kind)
    source = rng.choice(["file", "pipe", "redirect"])
    results = hunt_runner.check_each(check, flag_sets, "TIMEOUT after %d s" % TIMEOUT)
    results += hunt_runner.check_each(lambda _: same_as_compact(argv, text, data, source), [["(laid out)"]],
                                      "TIMEOUT after %d s" % TIMEOUT)
    return kind, k, text, results


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "sat,maxsat,pbs", ".txt")
