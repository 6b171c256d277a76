"""Random pseudo-Boolean problems from fixed seeds: small ones decided and
enumerated by exhaustive search inside the test, larger ones compared with
clasp as a black-box reference. Every printed model is checked against
every constraint."""

import random
import shutil
import subprocess
import unittest

import pb_support as pb
import tessar_test as tt

PBS = ["-mode=pbs"]
CLASP = shutil.which("clasp")


def highest_variable(constraints):
    # Variables are created as far as the highest one mentioned.
    return max(v for terms, _, _ in constraints for _, v in terms)


def split_equalities(constraints):
    out = []
    for terms, relation, bound in constraints:
        out.append((terms, ">=", bound))
        if relation == "=":
            out.append(([(-a, v) for a, v in terms], ">=", -bound))
    return out


def unsatisfiable_lines(lines):
    # "UNSATISFIABLE" alone when the problem is already contradictory after
    # reading and preprocessing, otherwise the status line of the search.
    return lines in (["s UNSATISFIABLE"], ["UNSATISFIABLE"])


class Differential(tt.TessarTestCase):
    def check_run(self, num_vars, constraints, satisfiable, flags=(), context=""):
        text = pb.opb_text(num_vars, constraints)
        result = tt.run(PBS + list(flags), text)
        if not satisfiable:
            self.assertStatus(result, 20)
            self.assertTrue(unsatisfiable_lines(result.lines), (context, text, result))
            return None
        self.assertStatus(result, 10)
        status_line, models = tt.model_blocks(self, result.lines)
        self.assertEqual(status_line, "s SATISFIABLE")
        for m in models:
            self.assertEqual(sorted(m), list(range(1, num_vars + 1)), context)
            self.assertTrue(pb.pb_satisfies(constraints, m), (context, text, result))
        return models

    def test_small_problems_against_exhaustive_search(self):
        counts = [0, 0]
        for seed in range(240):
            rng = random.Random(1000 + seed)
            num_vars = rng.randint(3, 20)
            num_constraints = rng.randint(max(1, num_vars // 2), num_vars + 4)
            constraints = pb.random_pb(rng, num_vars, num_constraints, tightness=rng.choice([0.4, 0.5, 0.6]))
            num_vars = highest_variable(constraints)
            satisfiable = bool(pb.pb_models(num_vars, constraints, limit=1))
            counts[satisfiable] += 1
            with self.subTest(seed=seed):
                models = self.check_run(num_vars, constraints, satisfiable, context="seed %d" % seed)
                if satisfiable:
                    self.assertEqual(len(models), 1)
        # Both answers are well represented.
        self.assertGreater(min(counts), 60, counts)

    def test_enumeration_against_exhaustive_search(self):
        for seed in range(60):
            rng = random.Random(5000 + seed)
            num_vars = rng.randint(2, 9)
            constraints = pb.random_pb(rng, num_vars, rng.randint(1, 5), tightness=0.6)
            num_vars = highest_variable(constraints)
            expected = sorted(pb.pb_models(num_vars, constraints))
            with self.subTest(seed=seed):
                models = self.check_run(num_vars, constraints, bool(expected), ["-n=0", "-no-elim"],
                                        context="seed %d" % seed)
                if expected:
                    self.assertEqual(sorted(tt.model_key(m, num_vars) for m in models), expected)
                # With elimination on, enumeration keeps the input variables:
                # the same models, each once.
                models = self.check_run(num_vars, constraints, bool(expected), ["-n=0"], context="seed %d" % seed)
                if expected:
                    keys = [tt.model_key(m, num_vars) for m in models]
                    self.assertEqual(sorted(keys), expected)

    @unittest.skipIf(CLASP is None, "clasp is not installed")
    def test_larger_problems_against_clasp(self):
        counts = [0, 0]
        for seed in range(40):
            rng = random.Random(9000 + seed)
            num_vars = rng.randint(30, 120)
            num_constraints = rng.randint(num_vars // 2, 2 * num_vars)
            constraints = pb.random_pb(rng, num_vars, num_constraints, max_terms=rng.choice([5, 8, 12]),
                                       max_coefficient=rng.choice([1, 3, 20, 1000]), equality_rate=0.05,
                                       tightness=rng.choice([0.35, 0.45, 0.55]))
            num_vars = highest_variable(constraints)
            # clasp 3.3 answers some equalities with non-unit coefficients
            # wrongly (it finds "+2 x1 = 1" satisfiable); it gets each one as
            # two at-least constraints.
            path = tt.write_temp(self, "random-%d.opb" % seed, pb.opb_text(num_vars, split_equalities(constraints)))
            reference = subprocess.run([CLASP, "-q", path], stdout=subprocess.PIPE, timeout=300)
            status = [l for l in reference.stdout.decode().splitlines() if l.startswith("s ")]
            self.assertIn(status, (["s SATISFIABLE"], ["s UNSATISFIABLE"]))
            satisfiable = status == ["s SATISFIABLE"]
            counts[satisfiable] += 1
            with self.subTest(seed=seed):
                self.check_run(num_vars, constraints, satisfiable, context="seed %d" % seed)
        self.assertGreater(min(counts), 5, counts)


if __name__ == "__main__":
    unittest.main()
