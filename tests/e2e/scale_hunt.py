"""A seeded hunt for wrong answers on mid-size structured instances, where
the preprocessor really works (elimination through gate definitions,
subsumption of copied clauses, equivalent variables, asymmetric branching),
under random engine and preprocessor settings, with black-box references:
cadical for mode sat (every model checked, every unsatisfiability claim
cross-checked), clasp for the counts of -n=K and for modes pbs and maxsat,
and clasp on gringo's grounding for mode asp (the answer sets equal). A
third of the inputs are given gzip-compressed, through a file. Kind
"signal" ends enumerations of such instances by a termination signal at a
random point: every model printed before it must hold.

As a script:
    python3 tests/e2e/scale_hunt.py [--instances N] [--seed S] [--jobs J] [--kinds sat,pbs,maxsat,asp,signal]
test_option_hunt.py runs a few of each kind."""

import gzip
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import circuits  # noqa: E402
import clasp_reference  # noqa: E402
import decision_hunt  # noqa: E402
import hunt_runner  # noqa: E402
import maxsat_support as ms  # noqa: E402
import option_hunt  # noqa: E402
import pb_support as pb  # noqa: E402
import run_checks  # noqa: E402
import tessar_test as tt  # noqa: E402
from test_asp_differential import ENCODINGS, graph_facts  # noqa: E402

expect = run_checks.expect
CADICAL = shutil.which("cadical")
TIMEOUT = 120


def solve(args, text, compressed):
    """One run of tessar-flags on the text, from standard input or, when
    compressed, from a gzip file; without the lines of -stats."""
    if not compressed:
        return decision_hunt.without_statistics(tt.run(args, text, timeout=TIMEOUT))
    with tempfile.NamedTemporaryFile(suffix=".gz", delete=False) as f:
        f.write(gzip.compress(text.encode(), compresslevel=1))
        path = f.name
    try:
        return decision_hunt.without_statistics(tt.run(args + [path], timeout=TIMEOUT))
    finally:
        os.unlink(path)


def cadical_verdict(text):
    proc = subprocess.run([CADICAL, "-q", "-n"], input=text.encode(), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=300)
    return {10: "SAT", 20: "UNSAT"}[proc.returncode]


# ---- Mode sat: circuits, miters, equivalences, pigeonholes ------------------

def sat_formula(rng):
    shape = rng.choice(["circuit", "miter", "miter", "equivalent", "pigeons", "parity"])
    if shape == "circuit":
        num_vars, clauses = circuits.constrained_circuit(rng, rng.randint(10, 60), rng.randint(40, 1500))
    elif shape == "miter":
        num_vars, clauses = circuits.miter(rng, rng.randint(6, 16), rng.randint(20, 300), broken=rng.random() < 0.4)
    elif shape == "equivalent":
        base = rng.randint(40, 200)
        clauses = tt.random_cnf(rng, base, int(base * rng.uniform(3.6, 4.4)), k=3)
        num_vars, clauses = circuits.with_equivalent_copies(rng, base, clauses)
    elif shape == "pigeons":
        holes = rng.randint(4, 6)
        clauses = tt.pigeonhole(holes + rng.choice([0, 1]), holes)
        clauses += tt.random_cnf(rng, holes * (holes + 1), rng.randint(0, 5), k=3)
        num_vars, clauses = circuits.with_equivalent_copies(rng, holes * (holes + 1), clauses)
    else:
        inputs = rng.randint(20, 120)
        num_vars, clauses = tt.parity_chain(rng, inputs, rng.randint(0, 1), chunk=rng.choice([3, 4, 5]))
        clauses += tt.random_cnf(rng, inputs, rng.randint(inputs, 3 * inputs), k=rng.choice([3, 4]))
    rng.shuffle(clauses)
    return max(abs(l) for c in clauses for l in c), clauses


def sat_instance(rng):
    num_vars, clauses = sat_formula(rng)
    text = tt.cnf_text(num_vars, clauses)
    verdict = cadical_verdict(text)
    wanted = rng.choice([1, 1, 1, 3, 20])
    total = None
    if wanted != 1 and verdict == "SAT":
        _, total, _ = clasp_reference.clasp_summary(text.encode(), ["-n", str(wanted)])
    compressed = rng.random() < 0.33
    holds = lambda values: tt.satisfies(clauses, values)  # noqa: E731

    def check(flags):
        run = solve(["-mode=sat", "-n=%d" % wanted] + flags, text, compressed)
        if verdict == "UNSAT":
            expect(run.lines == ["s UNSATISFIABLE"] or run.lines == ["UNSATISFIABLE"],
                   "cadical: unsatisfiable; tessar %r" % run.lines[:2])
            expect(run.status == 20, "status %d" % run.status)
        elif total is not None:
            run_checks.count_check(run, wanted, total, holds, num_vars)
        else:
            run_checks.count_check(run, 1, 1, holds, num_vars)
    return text, check


# ---- Mode pbs: knapsacks, assignments, cardinalities beside clauses --------

def pb_instance(rng):
    num_vars, constraints = circuits.pb_structure(rng)
    text = pb.opb_text(num_vars, constraints)
    status, _, _ = clasp_reference.clasp_summary(text.encode(), ["--time-limit=30"])
    if status not in ("SATISFIABLE", "UNSATISFIABLE") or \
            status == "SATISFIABLE" and not pb.pb_satisfies(constraints, clasp_reference.clasp_model(text.encode())):
        return pb_instance(rng)  # no reference: clasp gave up or erred on an equality
    wanted = rng.choice([1, 1, 5])
    total = clasp_reference.clasp_summary(text.encode(), ["-n", str(wanted)])[1] if status == "SATISFIABLE" else 0
    compressed = rng.random() < 0.33
    holds = lambda values: pb.pb_satisfies(constraints, values)  # noqa: E731

    def check(flags):
        run = solve(["-mode=pbs", "-n=%d" % wanted] + flags, text, compressed)
        if total == 0:
            expect(run.lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"]) and run.status == 20,
                   "clasp: unsatisfiable; tessar %r status %d" % (run.lines[:2], run.status))
            return
        run_checks.count_check(run, wanted, total, holds, num_vars)
    return text, check


# ---- Mode maxsat: soft goals over gate definitions -------------------------

def maxsat_instance(rng):
    instance = circuits.maxsat_over_circuit(rng)
    text = instance.classic()
    try:
        status, _, optimum = clasp_reference.clasp_summary(text.encode(), ["--time-limit=20"])
    except subprocess.TimeoutExpired:
        return maxsat_instance(rng)
    if status not in ("OPTIMUM FOUND", "UNSATISFIABLE"):
        return maxsat_instance(rng)
    expected = (optimum or 0) if status == "OPTIMUM FOUND" else None
    compressed = rng.random() < 0.33
    evaluation = rng.random() < 0.3  # the header-less notation, "h" for hard clauses
    if evaluation:
        text = instance.evaluation()

    def check(flags):
        run = solve(["-mode=maxsat"] + flags, text, compressed)
        outcome = ms.check_run(run.lines, run.status, instance, evaluation=evaluation)
        problem = ms.optimum_mismatch(outcome, expected, "clasp")
        expect(problem is None, problem)
    return text, check


# ---- Mode asp: encodings grounded by gringo ---------------------------------

def asp_facts(name, rng):
    nodes = rng.randint(5, 9)
    facts, pairs = graph_facts(rng, nodes, rng.randint(nodes, 3 * nodes), directed=name != "coloring")
    facts += ["weight(%d,%d,%d)." % (x, y, rng.randint(0, 4)) for x, y in pairs]
    facts += ["item(1..%d)." % nodes]
    facts += ["weight(%d,%d). value(%d,%d)." % (i, rng.randint(1, 9), i, rng.randint(1, 9)) for i in range(1, nodes + 1)]
    facts += ["#const k=%d." % rng.randint(2, 4), "#const capacity=%d." % rng.randint(8, 25),
              "#const goal=%d." % rng.randint(8, 30), "#const budget=%d." % rng.randint(4, 15),
              "#const n=%d." % nodes]
    return "\n".join(facts)


def asp_instance(rng):
    name = rng.choice(sorted(ENCODINGS))
    text = asp_programs.ground(ENCODINGS[name], asp_facts(name, rng))
    expected = asp_programs.clasp_answer_sets(text, n=5001)
    if len(expected) > 5000:
        return asp_instance(rng)
    expected = set(expected)
    wanted = rng.choice([0, 0, 1, 3])
    compressed = rng.random() < 0.33

    def check(flags):
        result = asp_programs.AspRun(solve(["-mode=asp", "-n=%d" % wanted] + flags, text, compressed))
        count = min(wanted, len(expected)) if wanted else len(expected)
        expect(len(set(result.answers)) == len(result.answers) == count,
               "%s: %d answer sets printed, %d wanted of %d" % (name, len(result.answers), count, len(expected)))
        expect(set(result.answers) <= expected, "%s: not an answer set: %r" % (name, set(result.answers) - expected))
        expect(result.status == (10 if expected else 20), "status %d" % result.status)
    return text, check


# ---- Termination signals at random points ---------------------------------------

def signal_instance(rng):
    """An enumeration in mode sat or pbs ended by a signal: every model
    printed before it must hold."""
    if rng.random() < 0.5:
        num_vars, clauses = sat_formula(rng)
        text = tt.cnf_text(num_vars, clauses)
        return text, decision_hunt.signalled_check(rng, "sat", text, holds=lambda values: tt.satisfies(clauses, values),
                                                   num_vars=num_vars)
    num_vars, constraints = circuits.pb_structure(rng)
    text = pb.opb_text(num_vars, constraints)
    return text, decision_hunt.signalled_check(rng, "pbs", text, num_vars=num_vars,
                                               holds=lambda values: pb.pb_satisfies(constraints, values))


KINDS = {"sat": sat_instance, "pbs": pb_instance, "maxsat": maxsat_instance, "asp": asp_instance,
         "signal": signal_instance}


def configurations(kind, rng):
    if kind == "maxsat":
        return [[], ["-maxsat-fast"]] + [option_hunt.random_flags(rng) for _ in range(3)]
    return [[], ["-asymm", "-rcheck"]] + [decision_hunt.random_flags(rng) for _ in range(3)]


def hunt_one(job):
    kind, seed, k = job
    rng = random.Random("scale-hunt-%s-%d-%d" % (kind, seed, k))
    text, check = KINDS[kind](rng)
    return kind, k, text, hunt_runner.check_each(check, configurations(kind, rng))


def hunt(kinds, instances, seed, jobs=1, report=None):
    return hunt_runner.hunt(hunt_one, kinds, instances, seed, jobs, report)


if __name__ == "__main__":
    hunt_runner.main(hunt_one, __doc__.split("\n")[0], "sat,pbs,maxsat,asp,signal", ".txt")
