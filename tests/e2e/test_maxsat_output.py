"""MaxSAT mode through `tessar` as a process: exact output lines and exit
statuses on small WCNF and CNF inputs with known optima, the input errors,
the evaluation notation, and the faults of the reader that are mended
(each with the smallest input that shows it). Every run that reports an
optimum is also checked independently."""

import gzip
import unittest

import maxsat_support as ms
import tessar_test as tt


def run_tessar(testcase, text, name="case.wcnf", args=None, compress=False):
    data = gzip.compress(text.encode()) if compress else text
    path = tt.write_temp(testcase, name, data, binary_data=compress)
    return tt.run([path] if args is None else args + [path], name="tessar" if args is None else "tessar-flags")


class ExactOutput(tt.TessarTestCase):
    # (name, input, stdout lines, status); a model line given as None is
    # only checked by the independent checker.
    CASES = [
        ("hard clauses only",
         "p wcnf 2 2 10\n10 1 0\n10 -2 0\n",
         ["c ub 0", "o 0", "s OPTIMUM FOUND", "v 1 -2"], 10),
        ("unsatisfiable at reading",
         "p wcnf 1 2 10\n10 1 0\n10 -1 0\n",
         ["UNSATISFIABLE"], 20),
        ("one hard clause, two soft literals",
         "p wcnf 2 3 10\n10 1 2 0\n3 -1 0\n4 -2 0\n",
         ["c ub 4", "o 3", "c ub 3", "o 3", "s OPTIMUM FOUND", "v 1 -2"], 10),
        ("complementary units of different weights",
         "p wcnf 1 2 9\n5 1 0\n3 -1 0\n",
         ["o 3", "c ub 5", "c ub 3", "o 3", "s OPTIMUM FOUND", "v 1"], 10),
        ("complementary units of equal weight",
         "p wcnf 1 2 9\n5 1 0\n5 -1 0\n",
         ["o 5", "c ub 5", "o 5", "s OPTIMUM FOUND", "v -1"], 10),
        ("identical units add their weights",
         "p wcnf 1 2 9\n2 1 0\n3 1 0\n",
         ["c ub 5", "c ub 0", "o 0", "s OPTIMUM FOUND", "v 1"], 10),
        ("weight 0 is dropped but counted",
         "p wcnf 1 2 9\n0 -1 0\n2 1 0\n",
         ["c ub 2", "c ub 0", "o 0", "s OPTIMUM FOUND", "v 1"], 10),
        ("soft literal false at level 0",
         "p wcnf 1 2 10\n10 -1 0\n4 1 0\n",
         ["c ub 4", "o 4", "o 4", "s OPTIMUM FOUND", "v -1"], 10),
        ("empty soft clause is always paid",
         "p wcnf 1 2 10\n7 0\n10 1 0\n",
         ["c ub 7", "o 7", "o 7", "s OPTIMUM FOUND", "v 1"], 10),
        ("input clause taken as a core",
         "p wcnf 2 3 10\n10 -1 -2 0\n1 1 0\n1 2 0\n",
         ["c ub 2", "o 1", "c ub 1", "o 1", "s OPTIMUM FOUND", None], 10),
        ("unweighted header: every clause soft",
         "p cnf 1 2\n1 0\n-1 0\n",
         ["o 1", "c ub 1", "o 1", "s OPTIMUM FOUND", "v -1"], 10),
        ("weighted header without top weight: every clause soft",
         "p wcnf 2 2\n3 1 2 0\n2 -1 0\n",
         ["c ub 3", "c ub 0", "o 0", "s OPTIMUM FOUND", "v -1 2"], 10),
        ("no clauses at all",
         "p wcnf 0 0 1\n",
         ["c ub 0", "o 0", "s OPTIMUM FOUND", "v"], 10),
        ("empty input",
         "",
         ["c ub 0", "o 0", "s OPTIMUM FOUND", "v"], 10),
        ("comments before the header",
         "c a comment\nc another\np wcnf 1 1 5\n5 -1 0\n",
         ["c ub 0", "o 0", "s OPTIMUM FOUND", "v -1"], 10),
        # The top weight stands on the header line only: a blank at the end
        # of the header line does not make the next number the top weight.
        ("blank after the clause count",
         "p wcnf 1 2 \n3 1 0\n3 -1 0\n",
         ["o 3", "c ub 3", "o 3", "s OPTIMUM FOUND", "v -1"], 10),
        ("evaluation notation",
         "c comment\nh 1 2 0\n3 -1 0\n4 -2 0\n",
         ["c ub 4", "o 3", "c ub 3", "o 3", "s OPTIMUM FOUND", "v 10"], 10),
        ("evaluation notation, weights beyond 32 bits",
         "h 1 2 0\n5000000000 -1 0\n4000000000 -2 0\n",
         ["c ub 4000000000", "o 4000000000", "s OPTIMUM FOUND", "v 01"], 10),
        ("evaluation notation, unsatisfiable hard clauses",
         "h 1 0\nh -1 0\n1 1 0\n",
         ["UNSATISFIABLE"], 20),
    ]

    def test_cases(self):
        for name, text, lines, status in self.CASES:
            with self.subTest(name):
                result = run_tessar(self, text)
                self.assertEqual(result.status, status, msg=repr(result))
                self.assertEqual(len(result.lines), len(lines), msg=repr(result))
                for got, want in zip(result.lines, lines):
                    if want is not None:
                        self.assertEqual(got, want, msg=repr(result))
                if status == 10:
                    instance = ms.parse_wcnf(text)
                    evaluation = text.startswith(("h", "c comment", "5"))
                    outcome = ms.check_run(result.lines, result.status, instance, evaluation)
                    self.assertEqual(outcome.value, ms.brute_force_optimum(instance))

    def test_search_proves_hard_clauses_unsatisfiable(self):
        # Pigeonhole: either the preprocessor or the first solve refutes it.
        clauses = tt.pigeonhole(5, 4)
        text = "p wcnf 20 %d 100\n" % (len(clauses) + 1)
        text += "".join("100 " + " ".join(map(str, c)) + " 0\n" for c in clauses) + "1 1 0\n"
        result = run_tessar(self, text)
        self.assertIn(result.lines, (["UNSATISFIABLE"], ["s UNSATISFIABLE"]), msg=repr(result))
        self.assertStatus(result, 20)

    def test_stratification_levels(self):
        # Weights 10 and 1: the weight-10 literals are settled first.
        text = "p wcnf 3 5 100\n100 -1 -2 0\n100 -2 -3 0\n10 1 0\n10 2 0\n1 3 0\n"
        result = run_tessar(self, text)
        outcome = ms.check_run(result.lines, result.status, ms.parse_wcnf(text))
        self.assertEqual(outcome.value, 10)

    def test_gzip_input(self):
        text = "p wcnf 2 3 10\n10 1 2 0\n3 -1 0\n4 -2 0\n"
        result = run_tessar(self, text, name="case.wcnf.gz", compress=True)
        self.assertEqual(result.lines, ["c ub 4", "o 3", "c ub 3", "o 3", "s OPTIMUM FOUND", "v 1 -2"])
        self.assertStatus(result, 10)

    def test_standard_input_and_arguments(self):
        text = "p wcnf 2 3 10\n10 1 2 0\n3 -1 0\n4 -2 0\n"
        result = tt.run([], input_text=text, name="tessar")
        self.assertEqual(result.lines, ["c ub 4", "o 3", "c ub 3", "o 3", "s OPTIMUM FOUND", "v 1 -2"])
        # Flags are not read: "-maxsat-strat=pmres" is a file name.
        result = tt.run(["-maxsat-strat=pmres"], name="tessar")
        self.assertNotIn("OPTIMUM", result.stdout)
        self.assertNotEqual(result.status, 10)
        result = tt.run(["a.wcnf", "b.wcnf"], name="tessar")
        self.assertEqual((result.status, result.stderr), (255, "Extra argument: b.wcnf\n"))


class MendedFaults(tt.TessarTestCase):
    def test_literal_beyond_header_count_keeps_its_own_variable(self):
        # Variable 2 lies beyond the header's count, at the index where the
        # relaxation variable of the first soft clause already sits.
        text = "p wcnf 1 2 10\n1 1 1 0\n10 -2 0\n"
        result = run_tessar(self, text)
        self.assertEqual(result.lines, ["c ub 1", "c ub 0", "o 0", "s OPTIMUM FOUND", "v 1"], msg=repr(result))
        self.assertStatus(result, 10)

    def test_literal_beyond_header_count_without_collision(self):
        # No relaxation variable at index 1 yet: variable 2 is created as it
        # is mentioned, and the model line still lists the header's variable.
        text = "p wcnf 1 3 10\n10 -2 0\n5 2 1 0\n3 -1 0\n"
        result = run_tessar(self, text)
        self.assertEqual(result.lines, ["c ub 5", "o 3", "c ub 3", "o 3", "s OPTIMUM FOUND", "v 1"], msg=repr(result))

    def test_weights_and_their_total_must_fit_in_64_bits(self):
        cases = [
            ("p wcnf 1 1 10\n9223372036854775808 1 0\n",
             "PARSE ERROR! Number does not fit in 64 bits: 9223372036854775808\n"),
            ("p wcnf 2 2 10\n4611686018427387904 1 0\n4611686018427387904 2 0\n",
             "PARSE ERROR! The weights of the soft clauses sum to more than 9223372036854775807\n"),
            ("9223372036854775807 1 0\n1 2 0\n",
             "PARSE ERROR! The weights of the soft clauses sum to more than 9223372036854775807\n"),
            ("p wcnf 1 1 10\n-3 1 0\n", "PARSE ERROR! Negative weight of a soft clause: -3\n"),
            # A total of exactly 2^63 - 1 is the cost that means "no model".
            ("p wcnf 1 2 1\n1 1 0\n9223372036854775807 -1 0\n",
             "PARSE ERROR! The weights of the soft clauses sum to more than 9223372036854775806\n"),
            ("4611686018427387904 -1 0\n4611686018427387903 -2 0\nh 1 2 0\n",
             "PARSE ERROR! The weights of the soft clauses sum to more than 9223372036854775806\n"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                result = run_tessar(self, text)
                self.assertEqual((result.status, result.stdout, result.stderr), (3, "", message))

    def test_largest_total_is_accepted(self):
        text = "p wcnf 2 3 1\n1 1 2 0\n4611686018427387904 -1 0\n4611686018427387902 -2 0\n"
        result = run_tessar(self, text)
        outcome = ms.check_run(result.lines, result.status, ms.parse_wcnf(text))
        self.assertEqual(outcome.value, 4611686018427387902)

    def test_late_header_in_evaluation_notation_is_an_error(self):
        result = run_tessar(self, "1 1 0\np wcnf 1 2 10\n10 -1 0\n")
        self.assertEqual((result.status, result.stderr), (3, "PARSE ERROR! Unexpected char: p\n"))


class InputErrors(tt.TessarTestCase):
    CASES = [
        ("pwcnf 1 1 2\n2 1 0\n", "PARSE ERROR! Unexpected char: w\n"),
        ("p wcfn 1 1 2\n2 1 0\n", "PARSE ERROR! Unexpected char: f\n"),
        ("p xcnf 1 1 2\n2 1 0\n", "PARSE ERROR! Unexpected char: x\n"),
        ("p wcnf 1 1 2\n2 1 x 0\n", "PARSE ERROR! Unexpected char: x\n"),
        ("p wcnf 1 1 2\n2 1\n", "PARSE ERROR! Unexpected char: \xff\n"),
        ("p wcnf 1 1 2\n2 1 0\np wcnf 1 1 2\n", "PARSE ERROR! Unexpected char: p\n"),
        ("p wcnf 1 1 2\n2 1 0\n%\n", "PARSE ERROR! Unexpected char: %\n"),
        ("h 1 0\nx 1 0\n", "PARSE ERROR! Unexpected char: x\n"),
        ("p wcnf 1 1 2\n2 2147483647 0\n",
         "PARSE ERROR! Variable number too large: 2147483647 (at most 1073741824)\n"),
        ("p wcnf -5 1 2\n2 1 0\n", "PARSE ERROR! Negative variable count in the header: -5\n"),
        ("p cnf -1 1\n1 0\n", "PARSE ERROR! Negative variable count in the header: -1\n"),
        ("p wcnf 2147483647 1 2\n2 1 0\n",
         "PARSE ERROR! Variable number too large: 2147483647 (at most 1073741824)\n"),
        ("p wcnf 1 2 2\n2 1 0\n", "WARNING! DIMACS header mismatch: wrong number of clauses.\n"),
        ("p wcnf 1 0 2\n2 1 0\n", "WARNING! DIMACS header mismatch: wrong number of clauses.\n"),
    ]

    def test_messages_and_status(self):
        for text, message in self.CASES:
            with self.subTest(text=text):
                path = tt.write_temp(self, "bad.wcnf", text.encode("latin-1"), binary_data=True)
                status, out, err = tt.run_raw([path], name="tessar")
                self.assertEqual((status, out, err), (3, b"", message.encode("latin-1")))


class EvaluationNotation(tt.TessarTestCase):
    def test_same_optimum_as_classic_notation(self):
        rng = ms.random.Random(4242)
        for round_ in range(12):
            instance = ms.random_instance(rng, rng.randint(3, 12), rng.randint(0, 12), rng.randint(1, 20))
            with self.subTest(round=round_):
                classic = run_tessar(self, instance.classic(), name="classic.wcnf")
                evaluation = run_tessar(self, instance.evaluation(), name="evaluation.wcnf")
                a = ms.check_run(classic.lines, classic.status, instance)
                # The evaluation notation lists the variables up to the
                # largest one mentioned.
                listed = ms.parse_wcnf(instance.evaluation())
                b = ms.check_run(evaluation.lines, evaluation.status, listed, evaluation=True)
                self.assertEqual((a.kind, a.value), (b.kind, b.value))


if __name__ == "__main__":
    unittest.main()
