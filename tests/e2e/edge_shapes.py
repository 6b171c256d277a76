"""Random small instances of awkward shapes, from fixed seeds, compared with
brute force or clasp under the option combinations users make.

Where differential.py draws plain random instances, these generators aim at
the special paths: MaxSAT weights near the 32- and 64-bit limits, many equal
weights, top weights that equal or undercut soft weights, hard clauses
repeated as soft ones, empty and tautological clauses, unit soft clauses on
one variable with both signs, declared but unused variables, gzip input;
OPB with large and negative coefficients, repeated variables and equalities;
enumeration of K models in modes sat, pbs and asp, with unused variables.

As a script:
    python3 tests/e2e/edge_shapes.py [--instances N] [--seed S] [--modes maxsat,sat,pbs,asp]
test_edge_shapes.py runs a few of each."""

import gzip
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import maxsat_support as ms  # noqa: E402
import mode_runs  # noqa: E402
import pb_support as pb  # noqa: E402
import tessar_test as tt  # noqa: E402
from clasp_reference import clasp_model, clasp_summary  # noqa: E402
from run_checks import count_check, enumeration_check, expect  # noqa: E402

INT64_MAX = (1 << 63) - 1

MAXSAT = [[], ["-maxsat-fast"], ["-maxsat-fast", "-maxsat-local-search", "-maxsat-linear=0"],
          ["-maxsat-linear=2", "-maxsat-best-phase"], ["-maxsat-local-search"],
          ["-maxsat-exhaust=3", "-maxsat-strat=oll"], ["-maxsat-strat=oll", "-maxsat-disjcores=no"],
          ["-maxsat-fast", "-maxsat-strat=one-pmres"], ["-maxsat-fast", "-maxsat-strat=kdyn"],
          ["-maxsat-input-cost", "-maxsat-selectors", "-maxsat-level-gain=2", "-maxsat-min-budget=10"],
          ["-maxsat-strat=one-wc", "-no-elim"], ["-maxsat-strat=pmres-log", "-maxsat-tag=2"],
          ["-maxsat-strat=one-neg-wc", "-asymm", "-rcheck"], ["-maxsat-strat=pmres-split-conj"],
          ["-maxsat-strat=one-pmres-2", "-maxsat-disjcores=all"],
          ["-maxsat-fast", "-no-maxsat-trim", "-maxsat-min-share=10", "-maxsat-disjcores=no"],
          ["-maxsat-fast", "-maxsat-wce", "-maxsat-strict-budget=all"], ["-maxsat-amo=0", "-maxsat-strat=one-pmres"]]
MAXSAT_BIG = [[], ["-maxsat-fast"], ["-maxsat-fast", "-maxsat-local-search", "-maxsat-linear=100"],
              ["-maxsat-linear=0", "-maxsat-best-phase"], ["-maxsat-strat=oll", "-maxsat-exhaust=50"],
              ["-maxsat-strat=kdyn", "-maxsat-linear=1000", "-maxsat-local-search"]]
DECISION = [[], ["-no-elim"], ["-asymm", "-rcheck", "-cl-lim=-1"]]
# Engine and preprocessor settings at the ends of their ranges: learnt
# clauses reduced at almost every conflict, restarts all the time, random
# decisions, unlimited elimination growth, fast garbage collection.
STRESS = [["-grow=1000", "-cl-lim=-1", "-sub-lim=-1"], ["-grow=-5", "-asymm"],
          ["-rnd-freq=0.5", "-rnd-init", "-phase-saving=0", "-rnd-seed=7"],
          ["-firstReduceDB=1", "-incReduceDB=0", "-specialIncReduceDB=0", "-minLBDFrozenClause=0"],
          ["-ccmin-mode=0", "-szLBDQueue=10", "-szTrailQueue=10", "-K=0.01", "-R=1.01"],
          ["-ccmin-mode=1", "-var-decay=0.5", "-max-var-decay=0.5", "-cla-decay=0.5", "-gc-frac=0.01",
           "-simp-gc-frac=0.01", "-minLBDMinimizingClause=3", "-minSizeMinimizingClause=3"]]
CONFIGURATIONS = {"maxsat": MAXSAT, "sat": DECISION, "pbs": DECISION, "asp": DECISION,
                  "maxsat-mid": MAXSAT, "maxsat-big": MAXSAT_BIG, "sat-mid": DECISION, "pbs-mid": DECISION, "asp-mid": DECISION}


# ---- MaxSAT -----------------------------------------------------------------

def weight_scheme(rng, count):
    """Soft weights of one instance: small, all equal, or near a word limit
    (the total stays within 64 bits, as the reader requires)."""
    kind = rng.choice(["small", "equal", "equal", "two", "near32", "near31", "huge"])
    if kind == "small":
        return [rng.randint(1, 5) for _ in range(count)]
    if kind == "equal":
        w = rng.choice([1, 2, 7, 1 << 40])
        return [w] * count
    if kind == "two":
        a, b = rng.choice([(1, 10), (3, 4), (1, 1000), (5, 6)])
        return [rng.choice([a, b]) for _ in range(count)]
    if kind == "near32":
        return [(1 << 32) + rng.randint(-3, 3) for _ in range(count)]
    if kind == "near31":
        return [(1 << 31) + rng.randint(-3, 3) for _ in range(count)]
    share = INT64_MAX // (count + 1)
    return [share - rng.randint(0, 5) for _ in range(count)]


def maxsat_instance(rng):
    num_vars = rng.randint(1, 8)
    used = max(1, num_vars - rng.choice([0, 0, 0, 1, 2]))  # the rest is declared, never used

    def clause(lo, hi):
        vs = [rng.randint(1, used) for _ in range(rng.randint(lo, hi))]  # repeats allowed
        return [v if rng.random() < 0.5 else -v for v in vs]

    hard = [clause(1, 3) for _ in range(rng.randint(0, 2 * used))]
    softs = [clause(1, 3) for _ in range(rng.randint(1, 3 * used))]
    for _ in range(rng.randint(0, 3)):  # unit soft clauses on one variable, both signs
        v = rng.randint(1, used)
        softs.append([v if rng.random() < 0.5 else -v])
    if hard and rng.random() < 0.3:
        softs.append(list(rng.choice(hard)))  # a hard clause again as a soft one
    if rng.random() < 0.15:
        softs.append([])  # an empty soft clause: always paid
    if rng.random() < 0.03:
        hard.append([])  # an empty hard clause: unsatisfiable
    weights = weight_scheme(rng, len(softs))
    if rng.random() < 0.1:
        weights[rng.randrange(len(weights))] = 0
    soft = list(zip(weights, softs))
    evaluation = rng.random() < 0.4
    if evaluation:
        instance = ms.Instance(num_vars, hard, soft)
        text = instance.evaluation()
        instance = ms.parse_wcnf(text)
    else:
        total = sum(weights)
        # The top weight: above the total, the largest 64-bit value, or equal
        # to (or below) a soft weight, which makes such clauses hard or keeps
        # heavier ones soft.
        top = rng.choice([total + 1, total + 1, INT64_MAX, max(weights) or 1, min(weights) or 1])
        lines = ["p wcnf %d %d %d" % (num_vars, len(hard) + len(soft), top)]
        lines += [" ".join(map(str, [top] + c + [0])) for c in hard]
        lines += [" ".join(map(str, [w] + c + [0])) for w, c in soft]
        text = "\n".join(lines) + "\n"
        instance = ms.parse_wcnf(text)
    if sum(w for w, _ in instance.soft) > INT64_MAX:
        return maxsat_instance(rng)
    expected = ms.brute_force_optimum(instance)
    data = text.encode()
    if rng.random() < 0.2:
        data = gzip.compress(data, mtime=0)

    def check(flags):
        run = tt.run(["-mode=maxsat"] + flags, input_bytes=data)
        outcome = ms.check_run(run.lines, run.status, instance, evaluation=evaluation)
        problem = ms.optimum_mismatch(outcome, expected, "brute force")
        expect(problem is None, problem)
    return text, check


# ---- Enumeration in modes sat and pbs ----------------------------------------

def sat_instance(rng):
    num_vars = rng.randint(1, 10)
    used = max(1, num_vars - rng.choice([0, 0, 1, 3]))
    clauses = [[v if rng.random() < 0.5 else -v for v in (rng.randint(1, used) for _ in range(rng.randint(1, 3)))]
               for _ in range(rng.randint(1, 4 * used))]
    clauses.append([num_vars, -num_vars])  # declares the last variable, constrains nothing
    expected = tt.brute_force_models(num_vars, clauses)
    wanted = rng.choice([0, 1, 2, 3, 5])
    text = tt.cnf_text(num_vars, clauses)

    def check(flags):
        run = tt.run(["-mode=sat", "-n=%d" % wanted] + flags, text)
        enumeration_check(run, wanted, expected, num_vars, lambda values: tt.satisfies(clauses, values))
    return text, check


def pbs_instance(rng):
    num_vars = rng.randint(1, 8)
    constraints = pb.random_pb(rng, num_vars, rng.randint(1, 5), equality_rate=0.2, repeat_rate=0.2,
                               tightness=rng.choice([0.3, 0.6, 0.9]))
    # Scale some constraints towards the 32-bit limit of the normalised sum
    # and add an offset to others, so that saturation and division matter.
    scale = rng.choice([1, 1, 1000, 1 << 20, (1 << 31) // 64])
    for i, (terms, relation, bound) in enumerate(constraints):
        if rng.random() < 0.5:
            constraints[i] = ([(a * scale + rng.randint(0, 1), v) for a, v in terms], relation, bound * scale)
    constraints.append(([(1, num_vars)], ">=", 0))  # mentions the last variable
    expected = pb.pb_models(num_vars, constraints)
    wanted = rng.choice([0, 1, 2, 3, 5])
    text = pb.opb_text(num_vars, constraints)

    def check(flags):
        run = tt.run(["-mode=pbs", "-n=%d" % wanted] + flags, text)
        enumeration_check(run, wanted, expected, num_vars, lambda values: pb.pb_satisfies(constraints, values))
    return text, check


def asp_instance(rng):
    text = asp_programs.random_ground_program(rng, atoms=rng.randint(3, 10))
    expected = {frozenset(a) for a in asp_programs.clasp_answer_sets(text)}
    wanted = rng.choice([0, 1, 2, 3])

    def check(flags):
        result = asp_programs.solve(text, n=wanted, extra=flags)
        count = min(wanted, len(expected)) if wanted else len(expected)
        expect(len(set(result.answers)) == len(result.answers) == count,
               "%d answer sets printed, %d wanted of %d" % (len(result.answers), count, len(expected)))
        expect(set(result.answers) <= expected, "not an answer set: %r" % (set(result.answers) - expected))
        expect(result.status == (10 if expected else 20), "status %d" % result.status)
        expect(result.unsatisfiable == (not expected), "UNSATISFIABLE line")
    return text, check


# ---- Mid-size instances against clasp ----------------------------------------

def maxsat_mid_instance(rng):
    """20 to 60 variables, beyond brute force; the optimum is clasp's."""
    num_vars = rng.randint(20, 60)
    weights = rng.choice([[1], [1, 2, 3], [1, 10, 100], list(range(1, 50)), [7, 7, 8]])
    instance = ms.random_instance(rng, num_vars, rng.randint(num_vars, 4 * num_vars),
                                  rng.randint(num_vars, 3 * num_vars), max_weight=1, max_len=rng.choice([1, 2, 3]))
    instance.soft = [(rng.choice(weights), c) for _, c in instance.soft]
    text = instance.classic()
    status, _, optimum = clasp_summary(text.encode())
    if status not in ("OPTIMUM FOUND", "UNSATISFIABLE"):
        raise RuntimeError("clasp: %s" % status)
    expected = (optimum or 0) if status == "OPTIMUM FOUND" else None

    def check(flags):
        run = tt.run(["-mode=maxsat"] + flags, text)
        outcome = ms.check_run(run.lines, run.status, instance)
        problem = ms.optimum_mismatch(outcome, expected, "clasp")
        expect(problem is None, problem)
    return text, check


def maxsat_big_instance(rng):
    """Max-cut, set-cover and weighted random 3-SAT shapes of 30 to 120
    variables, hard enough for the improving phases to start; clasp's optimum."""
    shape = rng.choice(["cut", "cover", "3sat"])
    hard, soft = [], []
    if shape == "cut":
        n = rng.randint(30, 70)
        edges = {tuple(sorted(rng.sample(range(1, n + 1), 2))) for _ in range(rng.randint(n, 3 * n))}
        for a, b in sorted(edges):
            w = rng.choice([1, 1, rng.randint(1, 10)])
            soft += [(w, [a, b]), (w, [-a, -b])]
    elif shape == "cover":
        n = rng.randint(40, 120)
        sets = rng.randint(n // 3, n // 2)
        for v in range(1, sets + 1):
            soft.append((rng.choice([1, rng.randint(1, 30)]), [-v]))
        for _ in range(rng.randint(n // 2, n)):
            hard.append(rng.sample(range(1, sets + 1), rng.randint(2, 4)))
        n = sets
    else:
        n = rng.randint(30, 60)
        hard = [c for c in tt.random_cnf(rng, n, rng.randint(0, 2 * n))]
        soft = [(rng.randint(1, 1000), c) for c in tt.random_cnf(rng, n, rng.randint(2 * n, 5 * n))]
    instance = ms.Instance(n, hard, soft)
    text = instance.classic()
    try:
        status, _, optimum = clasp_summary(text.encode(), ["--time-limit=20"])
    except subprocess.TimeoutExpired:
        return maxsat_big_instance(rng)
    if status not in ("OPTIMUM FOUND", "UNSATISFIABLE"):
        return maxsat_big_instance(rng)
    expected = (optimum or 0) if status == "OPTIMUM FOUND" else None

    def check(flags):
        run = tt.run(["-mode=maxsat"] + flags, text, timeout=600)
        outcome = ms.check_run(run.lines, run.status, instance)
        problem = ms.optimum_mismatch(outcome, expected, "clasp")
        expect(problem is None, problem)
    return text, check


def sat_mid_instance(rng):
    """16 to 40 variables with a few hundred models at most, counted by clasp."""
    num_vars = rng.randint(16, 40)
    clauses = tt.random_cnf(rng, num_vars, int(num_vars * rng.uniform(3.6, 4.4)), k=3)
    text = tt.cnf_text(num_vars, clauses)
    _, total, _ = clasp_summary(text.encode(), ["-n", "2000"])
    wanted = rng.choice([0, 0, 7]) if total < 2000 else 50

    def check(flags):
        run = tt.run(["-mode=sat", "-n=%d" % wanted] + flags, text)
        count_check(run, wanted, total, lambda values: tt.satisfies(clauses, values), num_vars)
    return text, check


def pbs_mid_instance(rng):
    """12 to 30 variables of tight random constraints, models counted by clasp."""
    num_vars = rng.randint(12, 30)
    constraints = pb.random_pb(rng, num_vars, rng.randint(num_vars // 2, num_vars), max_terms=8,
                               max_coefficient=rng.choice([3, 20, 1000]), tightness=rng.choice([0.5, 0.7]))
    constraints.append(([(1, v) for v in range(1, num_vars + 1)], ">=", 0))
    text = pb.opb_text(num_vars, constraints)
    _, total, _ = clasp_summary(text.encode(), ["-n", "2000"])
    if total and not pb.pb_satisfies(constraints, clasp_model(text.encode())):
        # clasp 3.3.5 answers some equalities that no assignment meets (such
        # as -12 x1 = -1) with a model: no reference for this instance.
        return pbs_mid_instance(rng)
    wanted = rng.choice([0, 0, 7]) if total < 2000 else 50

    def check(flags):
        run = tt.run(["-mode=pbs", "-n=%d" % wanted] + flags, text)
        count_check(run, wanted, total, lambda values: pb.pb_satisfies(constraints, values), num_vars)
    return text, check


def asp_mid_instance(rng):
    text = asp_programs.random_ground_program(rng, atoms=rng.randint(12, 30))
    expected = {frozenset(a) for a in asp_programs.clasp_answer_sets(text)}

    def check(flags):
        result = asp_programs.solve(text, n=0, extra=flags)
        expect(len(set(result.answers)) == len(result.answers), "an answer set was printed twice")
        expect(set(result.answers) == expected, "%d answer sets, clasp %d" % (len(result.answers), len(expected)))
        expect(result.status == (10 if expected else 20), "status %d" % result.status)
    return text, check


GENERATORS = {"maxsat": maxsat_instance, "sat": sat_instance, "pbs": pbs_instance, "asp": asp_instance,
              "maxsat-mid": maxsat_mid_instance, "sat-mid": sat_mid_instance, "pbs-mid": pbs_mid_instance,
              "asp-mid": asp_mid_instance, "maxsat-big": maxsat_big_instance}


def available(mode):
    if mode.startswith("asp"):
        return asp_programs.HAVE_REFERENCE
    return not mode.endswith("-mid") or asp_programs.CLASP is not None


def run_mode(mode, instances, seed, report=None):
    """Runs `instances` instances of a mode under every configuration.
    Returns (runs, mismatches): mismatches lists (k, flags, reason, input)."""
    return mode_runs.run_instances(lambda k: GENERATORS[mode](random.Random("edge-%s-%d-%d" % (mode, seed, k))),
                                   CONFIGURATIONS[mode], instances, "%s seed %d" % (mode, seed), report)


def stress():
    """The engine settings at the ends of their ranges in place of every
    mode's configurations."""
    for mode in CONFIGURATIONS:
        CONFIGURATIONS[mode] = STRESS + [flags + ["-maxsat-fast"] for flags in STRESS] \
            if mode.startswith("maxsat") else STRESS


if __name__ == "__main__":
    mode_runs.main(__doc__.split("\n")[0], "maxsat,sat,pbs,asp", available, run_mode, CONFIGURATIONS, stress)
