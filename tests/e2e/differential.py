"""Differential runs of every mode under option variants: random small
instances from fixed seeds, each solved by tessar under every configuration
of its mode and compared with brute force or a black-box reference solver.

As a script it runs N instances per mode and prints the counts:
    python3 tests/e2e/differential.py [--instances N] [--seed S] [--modes sat,pbs,maxsat,asp]
The test suite (test_differential.py) runs a few of each."""

import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import asp_programs  # noqa: E402
import maxsat_support as ms  # noqa: E402
import mode_runs  # noqa: E402
import pb_support as pb  # noqa: E402
import tessar_test as tt  # noqa: E402
from run_checks import checked_models, expect  # noqa: E402

CADICAL = shutil.which("cadical")

PREPROCESSING = [[], ["-no-elim"], ["-asymm"], ["-rcheck"], ["-asymm", "-rcheck", "-cl-lim=-1"]]
STRATEGIES = ["one", "one-2", "one-neg", "one-wc", "one-neg-wc", "one-pmres", "one-pmres-2", "pmres",
              "pmres-reverse", "pmres-log", "pmres-split-conj", "kdyn"]
MAXSAT = ([["-maxsat-strat=%s" % s] for s in STRATEGIES] +
          [["-maxsat-disjcores=%s" % d] for d in ("no", "all")] +
          [["-maxsat-strat=%s" % s, "-maxsat-tag=%d" % t] for s in ("one-pmres", "pmres-log", "kdyn")
           for t in (2, 3)] +
          [["-no-elim"], ["-asymm", "-rcheck"]] +
          [["-maxsat-fast"], ["-maxsat-strat=oll", "-maxsat-exhaust=20", "-maxsat-disjcores=no"],
           ["-maxsat-fast", "-maxsat-native-outputs"], ["-maxsat-fast", "-maxsat-level-spread=2"], ["-maxsat-fast", "-maxsat-min-share=10"],
           ["-maxsat-fast", "-no-maxsat-trim", "-maxsat-min-budget=0", "-maxsat-exhaust=0", "-maxsat-disjcores=no"],
           ["-maxsat-fast", "-maxsat-exhaust=0", "-no-maxsat-selectors", "-maxsat-level-gain=0"],
           ["-maxsat-fast", "-maxsat-selector-rule=always"], ["-maxsat-fast", "-maxsat-selector-rule=equal"],
           ["-maxsat-fast", "-maxsat-strict-budget=all", "-maxsat-min-budget=1"], ["-maxsat-fast", "-maxsat-wce"],
           ["-maxsat-fast", "-maxsat-merge"], ["-maxsat-strat=oll", "-maxsat-merge", "-maxsat-max2sat-plain"],
           ["-maxsat-fast", "-maxsat-pair-relax=clash"], ["-maxsat-pair-relax=xor", "-maxsat-disjcores=all"],
           ["-maxsat-fast", "-maxsat-pair-relax=no"], ["-maxsat-amo=0"], ["-maxsat-fast", "-maxsat-amo=0"]])
CONFIGURATIONS = {"sat": PREPROCESSING, "pbs": PREPROCESSING, "maxsat": MAXSAT,
                  "asp": [[], ["-no-elim"], ["-asymm", "-rcheck"]]}


def model_set(lines, num_vars, holds):
    """The models of a -n=0 run in modes sat and pbs, each checked."""
    if lines == ["UNSATISFIABLE"] or lines == ["s UNSATISFIABLE"]:
        return []
    expect(lines and lines[0] == "s SATISFIABLE", "status line %r" % lines[:1])
    return sorted(checked_models(lines[1:], num_vars, holds))


# ---- One instance per mode: generate, solve by reference, check a run ------

def sat_instance(rng):
    num_vars = rng.randint(2, 9)
    clauses = tt.random_cnf(rng, num_vars, rng.randint(1, 5 * num_vars), k=rng.choice([2, 3, 3]))
    clauses.append(rng.sample(range(1, num_vars + 1), num_vars))  # every variable is mentioned
    expected = sorted(tt.brute_force_models(num_vars, clauses))

    def check(flags):
        run = tt.run(["-mode=sat", "-n=0"] + flags, tt.cnf_text(num_vars, clauses))
        expect(run.status == (10 if expected else 20), "status %d" % run.status)
        got = model_set(run.lines, num_vars, lambda values: tt.satisfies(clauses, values))
        expect(got == expected, "%d models printed, %d exist" % (len(got), len(expected)))
    return tt.cnf_text(num_vars, clauses), check


def sat_cadical_instance(rng):
    """Larger random 3-SAT near the threshold, status compared with cadical."""
    num_vars = rng.randint(40, 90)
    clauses = tt.random_cnf(rng, num_vars, int(num_vars * rng.uniform(3.9, 4.6)))
    text = tt.cnf_text(num_vars, clauses)
    proc = subprocess.run([CADICAL, "-q"], input=text.encode(), stdout=subprocess.PIPE, timeout=300)
    expected = {10: 10, 20: 20}[proc.returncode]

    def check(flags):
        run = tt.run(["-mode=sat"] + flags, text)
        expect(run.status == expected, "status %d, cadical %d" % (run.status, expected))
        if expected == 10:
            expect(run.lines[:2] == ["s SATISFIABLE", "c Model 1"], "lines %r" % run.lines[:2])
            expect(tt.satisfies(clauses, tt.model_from_v_lines(run.lines[2:3])), "the model is no model")
    return text, check


def pbs_instance(rng):
    num_vars = rng.randint(2, 8)
    constraints = pb.random_pb(rng, num_vars, rng.randint(1, 5), tightness=0.6)
    constraints.append(([(1, v) for v in range(1, num_vars + 1)], ">=", 0))  # mentions every variable
    expected = sorted(pb.pb_models(num_vars, constraints))
    text = pb.opb_text(num_vars, constraints)

    def check(flags):
        run = tt.run(["-mode=pbs", "-n=0"] + flags, text)
        expect(run.status == (10 if expected else 20), "status %d" % run.status)
        got = model_set(run.lines, num_vars, lambda values: pb.pb_satisfies(constraints, values))
        expect(got == expected, "%d models printed, %d exist" % (len(got), len(expected)))
    return text, check


def maxsat_instance(rng):
    num_vars = rng.randint(2, 9)
    instance = ms.random_instance(rng, num_vars, rng.randint(0, 2 * num_vars), rng.randint(1, 3 * num_vars),
                                  max_weight=rng.choice([1, 3, 10]))
    expected = ms.brute_force_optimum(instance)
    evaluation = rng.random() < 0.5
    text = instance.evaluation() if evaluation else instance.classic()
    # Read back: in the evaluation notation the model line lists the
    # variables up to the largest one mentioned.
    instance = ms.parse_wcnf(text)

    def check(flags):
        run = tt.run(["-mode=maxsat"] + flags, text)
        outcome = ms.check_run(run.lines, run.status, instance, evaluation=evaluation)
        problem = ms.optimum_mismatch(outcome, expected, "brute force")
        expect(problem is None, problem)
    return text, check


def asp_instance(rng):
    # The ground-program generator of the ASP tests covers every rule type,
    # shared heads, recursive aggregates and atom 1 heads.
    text = asp_programs.random_ground_program(rng, atoms=rng.randint(3, 8))
    expected = sorted(sorted(a) for a in asp_programs.clasp_answer_sets(text))

    def check(flags):
        result = asp_programs.solve(text, n=0, extra=flags)
        got = sorted(sorted(a) for a in result.answers)
        expect(len(set(map(tuple, got))) == len(got), "an answer set was printed twice")
        expect(got == expected, "answer sets %r, clasp %r" % (got, expected))
        expect(result.status == (10 if expected else 20), "status %d" % result.status)
        expect(result.numbers == list(range(1, len(got) + 1)), "answer numbers %r" % result.numbers)
    return text, check


GENERATORS = {"sat": sat_instance, "pbs": pbs_instance, "maxsat": maxsat_instance, "asp": asp_instance}


def available(mode):
    if mode == "asp":
        return asp_programs.CLASP is not None
    return True


def run_mode(mode, instances, seed, report=None):
    """Runs `instances` instances of a mode under every configuration.
    Returns (runs, mismatches): mismatches lists (k, flags, reason, input)."""
    def instance_of(k):
        rng = random.Random("%s-%d-%d" % (mode, seed, k))
        if mode == "sat" and CADICAL is not None and k % 4 == 3:
            return sat_cadical_instance(rng)
        return GENERATORS[mode](rng)
    return mode_runs.run_instances(instance_of, CONFIGURATIONS[mode], instances, mode, report)


if __name__ == "__main__":
    mode_runs.main(__doc__.split("\n")[0], "sat,pbs,maxsat,asp", available, run_mode, CONFIGURATIONS)
