"""The -stats option: comment lines at the start, progress rows and a
summary, only with the option, and figures that tiny instances make
certain."""

import os
import random
import re
import signal
import unittest

import maxsat_support as ms
import tessar_test as tt

REPO = os.path.join(tt.HERE, "..", "..")
ROW_HEADER = "c stats  seconds  conflicts"


def stats_lines(lines):
    return [l for l in lines if l.startswith("c stats")]


def other_lines(lines):
    return [l for l in lines if not l.startswith("c stats")]


def summary(lines, group):
    """The key=value figures of one summary line ("search", "maxsat", ...)."""
    prefix = "c stats summary %s " % group
    found = [l for l in lines if l.startswith(prefix)]
    assert len(found) == 1, (group, lines[-8:])
    return dict(field.split("=") for field in found[0][len(prefix):].split())


def disjoint_cores():
    # Three disjoint cores {1,2}, {3,4}, {5,6} of weights 3, 2 and 1.
    hard = [[-1, -2], [-3, -4], [-5, -6]]
    soft = [(3, [1]), (3, [2]), (2, [3]), (2, [4]), (1, [5]), (1, [6])]
    return ms.Instance(6, hard, soft)


def unfounded_loop_program():
    # {c}. :- c. a :- c. a :- b. b :- a.  With c false, {a, b} is unfounded.
    return ("3 1 4 0 0\n1 1 1 0 4\n1 2 1 0 4\n1 2 1 0 3\n1 3 1 0 2\n0\n2 a\n3 b\n4 c\n0\n"
            "B+\n0\nB-\n1\n0\n1\n")


class WithAndWithoutTheOption(tt.TessarTestCase):
    """Without -stats nothing changes; with it, only "c stats" lines are
    added: three at the start, the summary at the end."""

    def cases(self):
        rng = random.Random(5)
        sat = tt.cnf_text(40, tt.random_cnf(rng, 40, 170))
        maxsat = ms.random_instance(rng, 12, 10, 14)
        return [
            ("maxsat", os.path.join(REPO, "examples", "maxsat", "small.wcnf"), ["-mode=maxsat"]),
            ("maxsat", tt.write_temp(self, "r.wcnf", maxsat.classic()), ["-mode=maxsat"]),
            ("maxsat", tt.write_temp(self, "r-eval.wcnf", maxsat.evaluation()), ["-mode=maxsat"]),
            ("sat", os.path.join(REPO, "examples", "sat", "small.cnf"), ["-mode=sat", "-n=0"]),
            ("sat", tt.write_temp(self, "r.cnf", sat), ["-mode=sat", "-n=3"]),
            ("sat", tt.write_temp(self, "php.cnf", tt.cnf_text(56, tt.pigeonhole(8, 7))), ["-mode=sat"]),
            ("sat", tt.write_temp(self, "units.cnf", "p cnf 2 3\n1 0\n-1 2 0\n-2 0\n"), ["-mode=sat"]),
            ("pbs", os.path.join(REPO, "examples", "pbs", "small.opb"), ["-mode=pbs", "-n=0"]),
            ("asp", os.path.join(REPO, "examples", "asp", "small.sm"), ["-mode=asp", "-n=0"]),
            ("asp", tt.write_temp(self, "loop.sm", unfounded_loop_program()), ["-mode=asp", "-n=0"]),
        ]

    def test_only_comment_lines_are_added(self):
        for mode, path, args in self.cases():
            with self.subTest(path=os.path.basename(path), mode=mode):
                plain = tt.run(args + [path])
                self.assertEqual(stats_lines(plain.lines), [])
                with_stats = tt.run(args + ["-stats", path])
                self.assertEqual(with_stats.status, plain.status)
                self.assertEqual(with_stats.stderr, plain.stderr)
                self.assertEqual(other_lines(with_stats.lines), plain.lines)
                added = stats_lines(with_stats.lines)
                self.assertTrue(all(l.startswith("c stats ") for l in added), added)
                # Start lines first, then everything else, the summary last.
                self.assertEqual([l.split()[2] for l in with_stats.lines[:3]], ["input", "read", "preprocess"])
                self.assertEqual(with_stats.lines[-1].split()[:4], ["c", "stats", "summary", "memory"])
                first = with_stats.lines.index("c stats summary finished")
                self.assertTrue(all(l.startswith("c stats summary ") for l in with_stats.lines[first:]))

    def test_help_lists_the_option_in_its_own_last_section(self):
        result = tt.run(["--help"])
        self.assertStatus(result, 0)
        text = result.stderr
        self.assertIn("\nSIMP OPTIONS:\n", text)
        # After the original sections; later sections of their own may follow.
        self.assertIn("\nSTATS OPTIONS:\n\n  -stats, -no-stats (default: off)\n\n", text)
        self.assertLess(text.index("SIMP OPTIONS:"), text.index("STATS OPTIONS:"))
        self.assertLess(text.index("STATS OPTIONS:"), text.index("HELP OPTIONS:"))


class CertainFigures(tt.TessarTestCase):
    def test_maxsat_disjoint_cores_under_every_strategy(self):
        instance = disjoint_cores()
        path = tt.write_temp(self, "disjoint.wcnf", instance.classic())
        strategies = ["one", "one-2", "one-neg", "one-wc", "one-neg-wc", "one-pmres", "one-pmres-2", "pmres",
                      "pmres-reverse", "pmres-log", "pmres-split-conj", "kdyn"]
        for strategy in strategies:
            for policy in ["no", "pre", "all"]:
                with self.subTest(strategy=strategy, policy=policy):
                    result = tt.run(["-stats", "-maxsat-strat=" + strategy, "-maxsat-disjcores=" + policy, path])
                    outcome = ms.check_run(other_lines(result.lines), result.status, instance)
                    self.assertEqual(outcome.value, 6)
                    figures = summary(result.lines, "maxsat")
                    self.assertEqual(figures["cores"], "3")
                    self.assertEqual((figures["lower"], figures["upper"]), ("6", "6"))
                    # Every core has two literals, and neither can be dropped.
                    self.assertEqual((figures["core-size-found"], figures["core-size-kept"]), ("2.00", "2.00"))

    def test_equal_weights_take_the_input_clauses_as_cores(self):
        instance = ms.Instance(6, [[-1, -2], [-3, -4], [-5, -6]], [(1, [v]) for v in range(1, 7)])
        result = tt.run(["-stats", tt.write_temp(self, "equal.wcnf", instance.classic())])
        self.assertEqual(ms.check_run(other_lines(result.lines), result.status, instance).value, 3)
        self.assertEqual(summary(result.lines, "maxsat")["cores"], "3")
        self.assertEqual(summary(result.lines, "search")["conflicts"], "0")

    def test_sat_decided_by_propagation_has_no_conflict(self):
        cases = [
            # Satisfiable: the units decide every variable.
            ("p cnf 4 4\n1 0\n-1 2 0\n-2 3 0\n-3 -4 0\n", 10, "s SATISFIABLE"),
            # Unsatisfiable before search.
            ("p cnf 2 3\n1 0\n-1 2 0\n-2 0\n", 20, "UNSATISFIABLE"),
        ]
        for text, status, first in cases:
            with self.subTest(text=text):
                result = tt.run(["-mode=sat", "-stats", tt.write_temp(self, "p.cnf", text)])
                self.assertStatus(result, status)
                self.assertEqual(other_lines(result.lines)[0], first)
                figures = summary(result.lines, "search")
                self.assertEqual((figures["conflicts"], figures["learnts"]), ("0", "0"))

    def test_asp_unfounded_loop_is_counted(self):
        result = tt.run(["-mode=asp", "-n=0", "-stats", tt.write_temp(self, "loop.sm", unfounded_loop_program())])
        self.assertStatus(result, 10)
        self.assertEqual(other_lines(result.lines), ["Answer: 1", ""])
        self.assertEqual(summary(result.lines, "asp")["unfounded-sets"], "1")
        self.assertIn(" rules=5 ", result.lines[0] + " ")

    def test_pb_implications_are_counted(self):
        # Any first decision leaves the constraint tight on the other two.
        text = "* #variable= 3 #constraint= 1\n+1 x1 +1 x2 +1 x3 >= 2 ;\n"
        result = tt.run(["-mode=pbs", "-stats", tt.write_temp(self, "two.opb", text)])
        self.assertStatus(result, 10)
        self.assertGreaterEqual(int(summary(result.lines, "pbs")["pb-implied"]), 1)
        self.assertIn(" constraints=1", result.lines[0])

    def test_input_figures(self):
        instance = disjoint_cores()
        result = tt.run(["-stats", tt.write_temp(self, "d.wcnf", instance.classic())])
        self.assertEqual(result.lines[0], "c stats input variables=6 clauses=3 units=0 soft=6 weight=12")


class ProgressRows(tt.TessarTestCase):
    def test_rows_under_one_header(self):
        # Pigeonhole 8 into 7 takes thousands of conflicts: one row at least
        # at 1024.
        path = tt.write_temp(self, "php.cnf", tt.cnf_text(56, tt.pigeonhole(8, 7)))
        result = tt.run(["-mode=sat", "-stats", path])
        self.assertStatus(result, 20)
        lines = stats_lines(result.lines)
        headers = [i for i, l in enumerate(lines) if l.split()[2:] == [
            "seconds", "conflicts", "decisions", "props/s", "restarts", "learnts"]]
        self.assertEqual(len(headers), 1, lines)
        rows = [l.split()[2:] for l in lines[headers[0] + 1:] if not l.startswith("c stats summary")]
        self.assertTrue(rows)
        conflicts = [int(r[1]) for r in rows]
        self.assertTrue(all(len(r) == 6 and re.fullmatch(r"\d+\.\d\d", r[0]) for r in rows), rows)
        self.assertGreaterEqual(conflicts[0], 1024)
        self.assertEqual(conflicts, sorted(conflicts))
        self.assertGreaterEqual(int(summary(result.lines, "search")["conflicts"]), conflicts[-1])


def pigeonhole_program(pigeons, holes):
    atom = lambda p, h: 2 + p * holes + h
    lines = []
    for p in range(pigeons):
        heads = [atom(p, h) for h in range(holes)]
        lines.append("3 %d %s 0 0" % (len(heads), " ".join(map(str, heads))))
        lines.append("1 1 %d %d %s" % (holes, holes, " ".join(map(str, heads))))
    for h in range(holes):
        for p in range(pigeons):
            for q in range(p + 1, pigeons):
                lines.append("1 1 2 0 %d %d" % (atom(p, h), atom(q, h)))
    names = ["%d p%dh%d" % (atom(p, h), p, h) for p in range(pigeons) for h in range(holes)]
    return "\n".join(lines + ["0"] + names + ["0", "B+", "0", "B-", "1", "0", "1"]) + "\n"


class Interrupt(tt.TessarTestCase):
    """A signal during search: modes maxsat and asp write the summary from
    the signal handler before "s UNKNOWN"; mode sat ends its run normally
    and writes it last."""

    def interrupt(self, args, text, name, wait_for):
        path = tt.write_temp(self, name, text)
        status, lines, _ = tt.interrupt_when([tt.binary()] + args + ["-stats", path],
                                             lambda line: line.startswith(wait_for), signal.SIGINT, timeout=120)
        return status, lines

    def check_summary_block(self, lines, groups):
        """The summary closes `lines`; returns where it starts."""
        start = lines.index("c stats summary interrupted")
        block = lines[start + 1:]
        self.assertTrue(all(l.startswith("c stats summary ") for l in block), block)
        self.assertEqual([l.split()[3] for l in block], groups)
        return start

    def test_maxsat_summary_before_unknown(self):
        rng = random.Random(1)
        instance = ms.Instance(150, [], [(rng.randint(1, 20), c) for c in tt.random_cnf(rng, 150, 1200, 3)])
        status, lines = self.interrupt([], instance.classic(), "hard.wcnf", "c ub ")
        self.assertEqual(status, 1, lines[-8:])
        self.assertEqual(lines[-1], "s UNKNOWN")
        start = self.check_summary_block(lines[:-1], ["search", "maxsat", "seconds", "memory"])
        ms.check_run(other_lines(lines), status, instance)
        self.assertTrue(all(l.startswith(("o ", "c ub ", "c stats ")) for l in lines[:start]))

    def test_asp_summary_before_unknown(self):
        # Signalled after the header row: the first row published the
        # counters of at least 1024 conflicts for the handler.
        status, lines = self.interrupt(["-mode=asp"], pigeonhole_program(11, 10), "php.sm", ROW_HEADER)
        self.assertEqual(status, 1, lines[-8:])
        self.assertEqual(lines[-1], "s UNKNOWN")
        self.check_summary_block(lines[:-1], ["search", "asp", "seconds", "memory"])
        self.assertEqual(other_lines(lines), ["s UNKNOWN"])
        self.assertGreaterEqual(int(summary(lines, "search")["conflicts"]), 1024)

    def test_sat_summary_after_the_result(self):
        text = tt.cnf_text(132, tt.pigeonhole(12, 11))
        status, lines = self.interrupt(["-mode=sat"], text, "php.cnf", ROW_HEADER)
        self.assertEqual(status, 0, lines[-8:])
        self.assertEqual(other_lines(lines)[:2], ["s INDETERMINATE", "c Model 1"])
        start = self.check_summary_block(lines, ["search", "seconds", "memory"])
        self.assertGreater(start, lines.index("s INDETERMINATE"))
        # Signalled after the header row: the first row was printed at 1024
        # conflicts or more.
        self.assertGreaterEqual(int(summary(lines, "search")["conflicts"]), 1024)


if __name__ == "__main__":
    unittest.main()
