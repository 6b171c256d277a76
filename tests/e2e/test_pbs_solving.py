"""Mode pbs end to end: known answers, the status and model lines, and
model enumeration with -n. Every printed model is checked against every
constraint."""

import os
import unittest

import pb_support as pb
import tessar_test as tt

PBS = ["-mode=pbs"]
EXAMPLE = os.path.join(tt.HERE, "..", "..", "examples", "pbs", "small.opb")


def at_most_one(variables):
    return ([(-1, v) for v in variables], ">=", -1)


def exactly(variables, k):
    return ([(1, v) for v in variables], "=", k)


def permutation(n):
    """x(i, j) true iff row i maps to column j, a bijection."""
    var = lambda i, j: i * n + j + 1
    rows = [exactly([var(i, j) for j in range(n)], 1) for i in range(n)]
    columns = [exactly([var(i, j) for i in range(n)], 1) for j in range(n)]
    return n * n, rows + columns


def pigeonhole(pigeons, holes):
    var = lambda p, h: p * holes + h + 1
    sit = [([(1, var(p, h)) for h in range(holes)], ">=", 1) for p in range(pigeons)]
    share = [at_most_one([var(p, h) for p in range(pigeons)]) for h in range(holes)]
    return pigeons * holes, sit + share


class Solving(tt.TessarTestCase):
    def solve(self, num_vars, constraints, *flags):
        return tt.run(PBS + list(flags), pb.opb_text(num_vars, constraints))

    def models_of(self, result, num_vars, constraints):
        status_line, models = tt.model_blocks(self, result.lines)
        self.assertEqual(status_line, "s SATISFIABLE")
        keys = []
        for m in models:
            self.assertEqual(sorted(m), list(range(1, num_vars + 1)))
            self.assertTrue(pb.pb_satisfies(constraints, m), result)
            keys.append(tt.model_key(m, num_vars))
        self.assertEqual(len(set(keys)), len(keys), "a model was printed twice")
        return keys

    def test_example_file(self):
        with open(EXAMPLE) as f:
            constraints = pb.parse_opb(f.read())
        result = tt.run(PBS + [EXAMPLE])
        self.assertStatus(result, 10)
        self.assertEqual(len(self.models_of(result, 4, constraints)), 1)

    def test_known_answers(self):
        cases = [
            ("pigeonhole 5 into 4", pigeonhole(5, 4), False),
            ("pigeonhole 4 into 4", pigeonhole(4, 4), True),
            ("permutation 5", permutation(5), True),
            ("knapsack equality", (4, [([(3, 1), (5, 2), (7, 3), (9, 4)], "=", 12)]), True),
            ("knapsack out of reach", (4, [([(4, 1), (6, 2), (8, 3), (10, 4)], "=", 13)]), False),
            ("weighted against cardinality",
             (4, [([(2, 1), (3, 2), (4, 3), (5, 4)], ">=", 9), ([(-1, v) for v in range(1, 5)], ">=", -2)]), True),
            ("weighted against cardinality, tighter",
             (4, [([(2, 1), (3, 2), (4, 3), (5, 4)], ">=", 10), ([(-1, v) for v in range(1, 5)], ">=", -2)]), False),
            ("at least 3 of 5 and at most 2 of them",
             (5, [exactly([1, 2, 3, 4, 5], 3), ([(-1, v) for v in (1, 2, 3)], ">=", -1),
                  ([(-1, v) for v in (3, 4, 5)], ">=", -1)]), False),
        ]
        for name, (num_vars, constraints), satisfiable in cases:
            with self.subTest(name):
                self.assertEqual(bool(pb.pb_models(num_vars, constraints, limit=1)), satisfiable)
                result = self.solve(num_vars, constraints)
                if satisfiable:
                    self.assertStatus(result, 10)
                    self.assertEqual(len(self.models_of(result, num_vars, constraints)), 1)
                else:
                    self.assertStatus(result, 20)
                    self.assertIn(result.lines, (["s UNSATISFIABLE"], ["UNSATISFIABLE"]))

    def test_enumeration_finds_every_model_once(self):
        cases = [
            ("two of four", (4, [exactly([1, 2, 3, 4], 2)])),
            ("knapsack equality", (4, [([(3, 1), (5, 2), (7, 3), (9, 4)], "=", 12)])),
            ("permutation 4", permutation(4)),
            ("weighted at least", (5, [([(1, 1), (2, 2), (3, 3), (-2, 4), (4, 5)], ">=", 5)])),
        ]
        for name, (num_vars, constraints) in cases:
            with self.subTest(name):
                expected = sorted(pb.pb_models(num_vars, constraints))
                result = self.solve(num_vars, constraints, "-n=0", "-no-elim")
                self.assertStatus(result, 10)
                self.assertEqual(sorted(self.models_of(result, num_vars, constraints)), expected)
                # With elimination on, enumeration keeps the input variables.
                result = self.solve(num_vars, constraints, "-n=0")
                self.assertStatus(result, 10)
                self.assertEqual(sorted(self.models_of(result, num_vars, constraints)), expected)

    def test_model_count_limit(self):
        num_vars, constraints = 4, [exactly([1, 2, 3, 4], 2)]  # six models
        for wanted, printed in ((1, 1), (2, 2), (6, 6), (10, 6)):
            with self.subTest(n=wanted):
                result = self.solve(num_vars, constraints, "-n=%d" % wanted, "-no-elim")
                self.assertStatus(result, 10)
                self.assertEqual(len(self.models_of(result, num_vars, constraints)), printed)
                self.assertEqual(result.lines.count("s SATISFIABLE"), 1)

    def test_single_model_forced_at_the_root(self):
        # Everything follows from the constraints: one model, no decision.
        constraints = [([(1, 1), (1, 2)], ">=", 2), ([(1, 3), (-1, 1)], ">=", 0)]
        result = self.solve(3, constraints, "-n=0")
        self.assertStatus(result, 10)
        self.assertEqual(result.lines, ["s SATISFIABLE", "c Model 1", "v 1 2 3"])

    def test_reader_implications_survive_the_implied_clause_check(self):
        # The equality puts x1 and x2 on the trail at the root while its
        # other half is the clause (-x1 or -x2); the check of the next clause
        # (-rcheck) must leave them to be propagated, or that clause is never
        # seen false. sub-lim=2 keeps subsumption from removing it first.
        text = "+43 x3 +10 x1 +29 x2 = 34 ;\n+1 x1 +1 x4 +1 x5 = 1 ;\n"
        for flags in (["-rcheck", "-sub-lim=2"], ["-rcheck", "-sub-lim=2", "-no-elim"],
                      ["-rcheck", "-sub-lim=2", "-asymm", "-n=0"]):
            with self.subTest(flags=flags):
                result = tt.run(PBS + flags, text)
                self.assertStatus(result, 20)
                self.assertIn(result.lines, (["s UNSATISFIABLE"], ["UNSATISFIABLE"]))

    def test_enumerating_an_unsatisfiable_problem(self):
        num_vars, constraints = pigeonhole(4, 3)
        result = self.solve(num_vars, constraints, "-n=0")
        self.assertStatus(result, 20)
        self.assertIn(result.lines, (["s UNSATISFIABLE"], ["UNSATISFIABLE"]))

    def test_records_over_many_variables(self):
        # One large cardinality and one large weighted record, checked.
        n = 140
        constraints = [exactly(range(1, n + 1), n // 3),
                       ([(v % 7 + 1, v) for v in range(1, n + 1)], ">=", 210),
                       ([(-(v % 5 + 1), v) for v in range(1, n + 1)], ">=", -175)]
        result = self.solve(n, constraints)
        self.assertStatus(result, 10)
        self.models_of(result, n, constraints)


if __name__ == "__main__":
    unittest.main()
