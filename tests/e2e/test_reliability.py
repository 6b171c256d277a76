"""Inputs at the limits of the clause store and of memory, and termination
signals at every stage of a run: each ends with its documented lines and
status, never with an abort."""

import resource
import signal
import subprocess
import unittest

import tessar_test as tt

CLAUSE_MAX = (1 << 21) - 1  # literals a stored clause can hold


def v_values(line):
    return {abs(int(t)): int(t) > 0 for t in line.split()[1:]}


class OverLongClauses(tt.TessarTestCase):
    """Constraints and resolvents longer than a clause can hold are kept in
    another form or not built, and repeated literals do not count."""

    def skip_long_records_under_assertions(self):
        if tt.has_assertions():
            # Millions of decisions, each followed by a check of the whole
            # record: far too slow for the assertion tier.
            self.skipTest("records of millions of literals under the Debug invariant checks")

    def test_long_at_least_one_stays_a_record(self):
        self.skip_long_records_under_assertions()
        n = CLAUSE_MAX + 2900
        text = " ".join("+1 x%d" % v for v in range(1, n + 1)) + " >= 1 ;\n-1 x1 >= 0 ;\n"
        result = tt.run(["-mode=pbs"], text)
        self.assertEqual((result.status, result.lines[:2]), (10, ["s SATISFIABLE", "c Model 1"]), msg=repr(result))
        values = v_values(result.lines[2])
        self.assertEqual(len(values), n)
        self.assertFalse(values[1])
        self.assertTrue(any(values.values()))

    def test_over_long_resolvent_is_never_built(self):
        self.skip_long_records_under_assertions()
        # x3.. are frozen by the record; eliminating u alone would resolve
        # the two clauses on u into one of CLAUSE_MAX + 1 literals.
        xs = " ".join("+1 x%d" % v for v in range(3, CLAUSE_MAX + 2))
        u = CLAUSE_MAX + 2
        text = "%s +1 x1 +1 x2 >= 2 ;\n%s +1 x%d >= 1 ;\n-1 x%d +1 x1 +1 x2 >= 0 ;\n" % (xs, xs, u, u)
        result = tt.run(["-mode=pbs", "-cl-lim=-1"], text)
        self.assertEqual((result.status, result.lines[:2]), (10, ["s SATISFIABLE", "c Model 1"]), msg=repr(result))
        values = v_values(result.lines[2])
        ones = sum(values[v] for v in range(1, CLAUSE_MAX + 2))
        self.assertGreaterEqual(ones, 2)
        self.assertTrue(values[u] or any(values[v] for v in range(3, CLAUSE_MAX + 2)))
        self.assertTrue(not values[u] or values[1] or values[2])

    def test_repeated_literals_do_not_count_towards_the_limit(self):
        copies = CLAUSE_MAX + 10
        cases = [
            # (clause lines, model line)
            ("1 " * copies + "0\n", "v 1"),
            ("-2 " * copies + "1 " * copies + "0\n-1 0\n", "v -1 -2"),
            # A literal and its complement among the repeats: always true.
            ("1 " * copies + "-1 2 0\n-2 0\n", "v -1 -2"),
        ]
        for clauses, model in cases:
            with self.subTest(model=model):
                result = tt.run(["-mode=sat", "-no-elim"], clauses)
                self.assertEqual((result.lines, result.status), (["s SATISFIABLE", "c Model 1", model], 10),
                                 msg=repr(result))

    def test_distinct_literals_beyond_the_limit_are_refused(self):
        text = " ".join(str(v) for v in range(1, CLAUSE_MAX + 2)) + " " + "1 " * 5 + "0\n"
        result = tt.run(["-mode=sat"], text)
        self.assertEqual((result.status, result.stdout, result.stderr),
                         (3, "", "PARSE ERROR! Clause too long: more than %d literals\n" % CLAUSE_MAX))

    def test_repeated_literals_in_weighted_clauses(self):
        # Each long clause repeats one short clause's literals millions of
        # times: the run must print exactly what the short clause gives.
        n = CLAUSE_MAX + 100
        cases = [
            # (name, long file, equivalent short file, status line, model line)
            ("classic soft unit", "p wcnf 2 2 10\n10 1 2 0\n3 " + "-1 " * n + "0\n",
             "p wcnf 2 2 10\n10 1 2 0\n3 -1 0\n", "s OPTIMUM FOUND", "v -1 2"),
            ("classic hard unit", "p wcnf 2 2 10\n10 " + "1 " * n + "0\n3 -1 0\n",
             "p wcnf 2 2 10\n10 1 0\n3 -1 0\n", "s OPTIMUM FOUND", "v 1 -2"),
            ("classic soft binary", "p wcnf 2 3 10\n10 -1 0\n10 -2 0\n4 " + "1 " * n + "2 " * n + "0\n",
             "p wcnf 2 3 10\n10 -1 0\n10 -2 0\n4 1 2 0\n", "s OPTIMUM FOUND", "v -1 -2"),
            ("classic soft tautology", "p wcnf 2 2 10\n10 -1 0\n5 " + "1 " * n + "-1 2 0\n",
             "p wcnf 2 2 10\n10 -1 0\n5 1 -1 0\n", "s OPTIMUM FOUND", None),
            ("header-less soft unit", "h 1 2 0\n3 " + "-1 " * n + "0\n", "h 1 2 0\n3 -1 0\n",
             "s OPTIMUM FOUND", "v 01"),
            ("header-less hard unit", "h " + "-2 " * n + "0\n2 2 0\n1 1 0\n", "h -2 0\n2 2 0\n1 1 0\n",
             "s OPTIMUM FOUND", "v 10"),
            ("header-less hard tautology", "h " + "1 " * n + "-1 0\n2 -1 0\n", "h 1 -1 0\n2 -1 0\n",
             "s OPTIMUM FOUND", "v 0"),
            ("header-less unsatisfiable", "h " + "1 " * n + "0\nh " + "-1 " * n + "0\n1 1 0\n",
             "h 1 0\nh -1 0\n1 1 0\n", "UNSATISFIABLE", None),
        ]
        for name, long_text, short_text, status_line, model in cases:
            with self.subTest(name):
                result = tt.run([], long_text, name="tessar")
                short = tt.run([], short_text, name="tessar")
                self.assertEqual((result.lines, result.status, result.stderr),
                                 (short.lines, short.status, short.stderr), msg=repr(result))
                self.assertIn(status_line, result.lines, msg=repr(result))
                self.assertEqual(result.status, 20 if status_line == "UNSATISFIABLE" else 10)
                if model is not None:
                    self.assertEqual(result.lines[-1], model, msg=repr(result))

    def test_distinct_weighted_literals_beyond_the_limit_are_refused(self):
        # A soft clause keeps one place for its relaxation literal.
        literals = " ".join(str(v) for v in range(1, CLAUSE_MAX + 1)) + " " + "1 " * 5 + "0\n"
        for name, text in [("classic", "p wcnf %d 1 9\n9 %s" % (CLAUSE_MAX, literals)),
                           ("header-less", "h " + literals)]:
            with self.subTest(name):
                result = tt.run([], text, name="tessar")
                self.assertEqual((result.status, result.stdout, result.stderr),
                                 (3, "", "PARSE ERROR! Clause too long: more than %d literals\n" % (CLAUSE_MAX - 1)))


def limit_address_space():
    limit = 1 << 30
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


class OutOfMemory(tt.TessarTestCase):
    """A failed allocation ends the run with the mode's undecided line (when
    no status line was written), "ERROR! Out of memory" and status 1."""

    def setUp(self):
        if tt.is_sanitizer_build():
            self.skipTest("the sanitizer runtime needs more address space than the limit allows")

    def test_tables_for_a_billion_variables(self):
        cases = [
            # (executable, arguments, input, stdout lines)
            ("tessar-flags", ["-mode=sat"], "1073741824 0\n", ["s INDETERMINATE"]),
            ("tessar-flags", ["-mode=sat", "-n=0"], "p cnf 1 1\n-1073741824 0\n", ["s INDETERMINATE"]),
            ("tessar", [], "p cnf 1 1\n1073741824 0\n", ["s UNKNOWN"]),
            ("tessar-flags", ["-mode=maxsat"], "h 1 0\n5 -1073741824 0\n", ["s UNKNOWN"]),
            ("tessar-flags", ["-mode=pbs"], "+1 x1073741824 >= 1 ;\n", ["s INDETERMINATE"]),
        ]
        for name, args, text, lines in cases:
            with self.subTest(name=name, args=args, text=text):
                proc = subprocess.run([tt.binary(name)] + args, input=text.encode(), stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, preexec_fn=limit_address_space, timeout=300)
                self.assertEqual((proc.returncode, proc.stdout.decode().splitlines(), proc.stderr),
                                 (1, lines, b"ERROR! Out of memory\n"))


class Interrupts(tt.TessarTestCase):
    """SIGINT and SIGTERM during the parse (the process is blocked reading
    its standard input, part of which it has already read) and after models
    have been printed."""

    SIGNALS = (signal.SIGINT, signal.SIGTERM)

    def start(self, args, name="tessar-flags"):
        proc = subprocess.Popen([tt.binary(name)] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        return proc

    def interrupt_in_parse(self, args, head, rest, sig, name="tessar-flags"):
        proc = self.start(args, name)
        tt.wait_until_reading_stdin(self, proc)
        proc.stdin.write(head.encode())
        proc.stdin.flush()
        tt.wait_until_reading_stdin(self, proc)
        proc.send_signal(sig)
        try:
            out, err = proc.communicate(rest.encode(), timeout=120)
        except BrokenPipeError:  # ended before the rest was written
            out, err = proc.communicate(timeout=120)
        return proc.returncode, out.decode().splitlines(), err

    def test_in_the_parse_of_every_mode(self):
        # Modes sat and pbs stop the preprocessor and the search at their
        # first check: the values fixed at level 0 show, others positive.
        # Modes maxsat and asp end at once.
        cases = [
            (["-mode=sat"], "p cnf 3 3\n-2 0\n", "1 0\n2 3 0\n", (0, ["s INDETERMINATE", "c Model 1", "v 1 -2 3"])),
            (["-mode=sat", "-n=0"], "p cnf 3 2\n-2 0\n", "1 3 0\n", (0, ["s INDETERMINATE", "c Model 1", "v 1 -2 3"])),
            (["-mode=pbs"], "-1 x2 >= 0 ;\n", "+1 x1 >= 1 ;\n+1 x2 +1 x3 >= 1 ;\n",
             (0, ["s INDETERMINATE", "c Model 1", "v 1 -2 3"])),
            (["-mode=maxsat"], "p wcnf 2 2 9\n9 1 2 0\n", "1 -1 0\n", (1, ["s UNKNOWN"])),
            (["-mode=asp"], "1 1 0 0\n", "0\n1 a\n0\nB+\n0\nB-\n0\n1\n", (1, ["s UNKNOWN"])),
        ]
        for args, head, rest, expected in cases:
            for sig in self.SIGNALS:
                with self.subTest(args=args, signal=sig):
                    status, lines, err = self.interrupt_in_parse(args, head, rest, sig)
                    self.assertEqual((status, lines, err), expected + (b"",))
        for sig in self.SIGNALS:
            with self.subTest(name="tessar", signal=sig):
                status, lines, err = self.interrupt_in_parse([], "p wcnf 1 1 3\n", "3 1 0\n", sig, "tessar")
                self.assertEqual((status, lines, err), (1, ["s UNKNOWN"], b""))

    def test_after_models_while_enumerating_all(self):
        # 2^40 models: the run is still enumerating when the signal arrives.
        num_vars = 40
        clauses = [list(range(1, num_vars + 1)), [-1, -2]]
        text = tt.cnf_text(num_vars, clauses)
        opb = "+1 x1 +1 x2 +1 x3 >= 1 ;\n-1 x1 -1 x2 >= -1 ;\n" + \
            "".join("+1 x%d -1 x%d >= -1 ;\n" % (v, v) for v in range(4, num_vars + 1))
        pb_clauses = [[1, 2, 3], [-1, -2]]
        for mode, data, check in (("sat", text, clauses), ("pbs", opb, pb_clauses)):
            for sig in self.SIGNALS:
                with self.subTest(mode=mode, signal=sig):
                    proc = self.start(["-mode=%s" % mode, "-n=0"])
                    proc.stdin.write(data.encode())
                    proc.stdin.close()
                    proc.stdin = None
                    lines = []
                    while sum(line.startswith(b"v") for line in lines) < 3:
                        line = proc.stdout.readline()
                        self.assertTrue(line, "the enumeration ended early")
                        lines.append(line)
                    proc.send_signal(sig)
                    # Read through the file object: its buffer may hold more lines.
                    rest = proc.stdout.read()
                    err = proc.stderr.read()
                    proc.wait(timeout=120)
                    output = b"".join(lines) + rest
                    self.assertTrue(output.endswith(b"\n"))
                    status_line, models = tt.model_blocks(self, output.decode().splitlines())
                    self.assertEqual((status_line, proc.returncode, err), ("s SATISFIABLE", 10, b""))
                    self.assertGreaterEqual(len(models), 3)
                    keys = [tt.model_key(m, num_vars) for m in models]
                    self.assertEqual(len(set(keys)), len(keys))
                    for m in models:
                        self.assertEqual(sorted(m), list(range(1, num_vars + 1)))
                        self.assertTrue(tt.satisfies(check, m), m)


if __name__ == "__main__":
    unittest.main()
