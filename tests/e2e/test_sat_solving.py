"""SAT mode as a process: exact result lines and exit statuses, model
enumeration against brute force, enumeration with elimination, and the
interrupt path."""

import random
import signal
import subprocess
import unittest

import tessar_test as tt

SAT = ["-mode=sat"]


def run_cnf(testcase, num_vars, clauses, args=()):
    return tt.run(SAT + list(args), input_text=tt.cnf_text(num_vars, clauses))


class ResultLines(tt.TessarTestCase):
    def test_exact_lines_and_statuses(self):
        cases = [
            # (clauses, flags, stdout lines, status)
            ([[1, 2], [-1], [-2, 3]], [], ["s SATISFIABLE", "c Model 1", "v -1 2 3"], 10),
            ([[1], [-1]], [], ["UNSATISFIABLE"], 20),
            # Search, not the preprocessor, refutes the pigeonhole formula.
            (tt.pigeonhole(4, 3), ["-no-elim"], ["s UNSATISFIABLE"], 20),
            ([[1, 2], [1, -2], [-1, 2], [-1, -2]], [], ["UNSATISFIABLE"], 20),
            ([[]], [], ["UNSATISFIABLE"], 20),
            # All variables forced at level 0: one model even when all are wanted.
            ([[1], [-1, -2], [2, 3, -1]], ["-n=0"], ["s SATISFIABLE", "c Model 1", "v 1 -2 3"], 10),
        ]
        for clauses, flags, lines, status in cases:
            with self.subTest(clauses=clauses, flags=flags):
                num_vars = max([abs(l) for c in clauses for l in c] + [0])
                result = run_cnf(self, num_vars, clauses, flags)
                self.assertEqual((result.lines, result.status), (lines, status), msg=repr(result))

    def test_negative_first_decisions(self):
        # Unconstrained variables take their preferred polarity: false.
        result = run_cnf(self, 4, [[1, 2, 3, 4]], ["-no-elim"])
        self.assertEqual(result.lines, ["s SATISFIABLE", "c Model 1", "v -1 2 -3 -4"])

    def test_model_line_of_many_variables(self):
        n = 300000
        clauses = [[-v, v + 1] for v in range(1, n)] + [[1]]
        result = run_cnf(self, n, clauses)
        self.assertEqual(result.status, 10)
        self.assertEqual(len(result.lines), 3)
        self.assertEqual(result.lines[2], "v " + " ".join(str(v) for v in range(1, n + 1)))


class Enumeration(tt.TessarTestCase):
    def enumerate(self, num_vars, clauses, args):
        result = run_cnf(self, num_vars, clauses, args)
        if result.lines == ["UNSATISFIABLE"]:  # refuted before the search
            return result, None, []
        status_line, models = tt.model_blocks(self, result.lines)
        keys = [tt.model_key(m, num_vars) for m in models]
        for m in models:
            self.assertEqual(set(m), set(range(1, num_vars + 1)))
            self.assertTrue(tt.satisfies(clauses, m), msg=repr(result))
        self.assertEqual(len(set(keys)), len(keys), "a model was printed twice")
        return result, status_line, keys

    def test_all_models_without_elimination_match_brute_force(self):
        rng = random.Random(2024)
        satisfiable = unsatisfiable = 0
        for trial in range(60):
            num_vars = rng.randint(1, 9)
            num_clauses = rng.randint(0, 4 * num_vars)
            clauses = tt.random_cnf(rng, num_vars, num_clauses, k=rng.choice([1, 2, 2, 3, 3, 3]))
            # Mention every variable so that the model lists all of them.
            clauses.append(list(range(1, num_vars + 1)) + [-num_vars])
            expected = sorted(tt.brute_force_models(num_vars, clauses))
            with self.subTest(trial=trial, clauses=clauses):
                result, status_line, keys = self.enumerate(num_vars, clauses, ["-n=0", "-no-elim"])
                if expected:
                    self.assertEqual((status_line, result.status), ("s SATISFIABLE", 10))
                    self.assertEqual(sorted(keys), expected)
                else:
                    self.assertIn(result.lines, (["s UNSATISFIABLE"], ["UNSATISFIABLE"]))
                    self.assertEqual(result.status, 20)
                    unsatisfiable += 1
            satisfiable += bool(expected)
        # The seed gives both kinds, with several models on average.
        self.assertGreater(satisfiable, 20)
        self.assertGreater(unsatisfiable, 5)

    def test_three_models_exactly(self):
        result, status_line, keys = self.enumerate(2, [[1, 2]], ["-n=0", "-no-elim"])
        self.assertEqual((status_line, result.status, len(keys)), ("s SATISFIABLE", 10, 3))

    def test_wanted_count_stops_the_enumeration(self):
        clauses = [[1, 2, 3, 4]]  # 15 models
        for wanted in (1, 2, 7, 15, 16):
            with self.subTest(wanted=wanted):
                result, _, keys = self.enumerate(4, clauses, ["-n=%d" % wanted, "-no-elim"])
                self.assertEqual((result.status, len(keys)), (10, min(wanted, 15)))

    def test_with_elimination_every_model_comes_out_once(self):
        # The single clause 1 2 would lose both variables to elimination;
        # enumeration keeps the input variables, so all three models print.
        result, status_line, keys = self.enumerate(2, [[1, 2]], ["-n=0"])
        self.assertEqual((status_line, result.status, sorted(keys)),
                         ("s SATISFIABLE", 10, sorted(tt.brute_force_models(2, [[1, 2]]))))
        rng = random.Random(77)
        for trial in range(40):
            num_vars = rng.randint(2, 10)
            clauses = tt.random_cnf(rng, num_vars, rng.randint(1, 4 * num_vars), k=rng.choice([2, 3]))
            clauses.append(list(range(1, num_vars + 1)))
            expected = sorted(tt.brute_force_models(num_vars, clauses))
            for flags in (["-n=0"], ["-n=5"]):
                with self.subTest(trial=trial, flags=flags, clauses=clauses):
                    result, _, keys = self.enumerate(num_vars, clauses, flags)
                    self.assertEqual(len(keys), len(set(keys)))
                    if flags == ["-n=0"]:
                        self.assertEqual(sorted(keys), expected)
                    else:
                        self.assertEqual(len(keys), min(5, len(expected)))
                        self.assertLessEqual(set(keys), set(expected))
                    self.assertEqual(result.status, 10 if expected else 20)


class Interrupt(tt.TessarTestCase):
    """A termination signal that arrives while the input is still being read
    stops the run at its first conflict-free pass: the status line says
    "INDETERMINATE", the values shown are those fixed at level 0 (others
    print positive), and the exit status is 0 (undecided)."""

    def test_signal_before_search(self):
        text = tt.cnf_text(4, [[-1], [2, 3], [3, 4, -2], [1, 2, 3, 4]])
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig):
                proc = subprocess.Popen([tt.binary()] + SAT, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                tt.wait_until_reading_stdin(self, proc)
                proc.send_signal(sig)
                out, err = proc.communicate(text.encode(), timeout=120)
                self.assertEqual(out.decode().splitlines(), ["s INDETERMINATE", "c Model 1", "v -1 2 3 4"])
                self.assertEqual((proc.returncode, err), (0, b""))


if __name__ == "__main__":
    unittest.main()
