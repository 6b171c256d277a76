"""Instances of awkward shapes (weights at the word limits, top-weight cases,
duplicates, empty clauses, K-model enumeration, engine settings at the ends
of their ranges) from fixed seeds, under the option combinations of each
mode, against brute force and clasp (the library in edge_shapes.py; run it
as a script for more instances)."""

import random
import signal
import unittest

import asp_programs
import edge_shapes
import tessar_test as tt

# Instances per mode: a few hundred runs in all.
INSTANCES = {"maxsat": 30, "sat": 40, "pbs": 40, "asp": 25,
             "maxsat-mid": 10, "sat-mid": 10, "pbs-mid": 10, "asp-mid": 10}


class EdgeShapes(tt.TessarTestCase):
    def check(self, mode, configurations=None):
        if not edge_shapes.available(mode):
            self.skipTest("reference solver missing")
        saved = edge_shapes.CONFIGURATIONS[mode]
        if configurations is not None:
            edge_shapes.CONFIGURATIONS[mode] = configurations
        try:
            runs, mismatches = edge_shapes.run_mode(mode, INSTANCES[mode], seed=21)
        finally:
            edge_shapes.CONFIGURATIONS[mode] = saved
        self.assertEqual([(k, flags, reason) for k, flags, reason, _ in mismatches], [])
        self.assertGreater(runs, 0)

    def test_maxsat(self):
        self.check("maxsat")

    def test_maxsat_mid_size(self):
        self.check("maxsat-mid")

    def test_enumeration(self):
        for mode in ("sat", "pbs", "asp", "sat-mid", "pbs-mid", "asp-mid"):
            with self.subTest(mode=mode):
                self.check(mode)

    def test_engine_settings_at_range_ends(self):
        for mode in ("sat-mid", "pbs-mid", "asp-mid", "maxsat"):
            with self.subTest(mode=mode):
                self.check(mode, edge_shapes.STRESS)


def many_answer_sets():
    """A choice over 16 atoms cut down by constraints, a weight rule and a
    count rule on positive loops: tens of thousands of answer sets."""
    b = asp_programs.ProgramBuilder()
    atoms = list(range(2, 18))
    for a in atoms:
        b.name(a, "a%d" % a)
    b.choice(atoms)
    rng = random.Random(3)
    for _ in range(4):
        b.constraint(positive=rng.sample(atoms, 2), negative=rng.sample(atoms, 1))
    b.weight(26, 10, positive=atoms[:12], weights=[1, 2, 3] * 4)
    b.basic(27, positive=[26])
    b.basic(26, positive=[27])
    b.count(28, 3, positive=atoms[4:10] + [29])
    b.basic(29, positive=[28])
    for a, name in ((26, "w"), (27, "z"), (28, "c"), (29, "d")):
        b.name(a, name)
    return b.text()


class Interrupts(tt.TessarTestCase):
    def test_answer_sets_printed_before_an_interrupt_are_answer_sets(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("reference solver missing")
        text = many_answer_sets()
        expected = {frozenset(a) for a in asp_programs.clasp_answer_sets(text)}
        path = tt.write_temp(self, "many.lp", text)
        for sig in (signal.SIGINT, signal.SIGTERM):
            for answers_before in (1, 3, 40):
                with self.subTest(signal=sig, answers_before=answers_before):
                    seen = [0]

                    def enough(line):
                        seen[0] += line.startswith("Answer: ")
                        return seen[0] > answers_before

                    status, lines, err = tt.interrupt_when([tt.binary(), "-mode=asp", "-n=0", path], enough, sig)
                    self.assertEqual((status, lines[-1], err), (1, "s UNKNOWN", b""))
                    # The answer being written when the signal came may lack its atom line.
                    body = lines[:-1]
                    answers = [frozenset(body[i + 1].split()) for i in range(0, len(body) - 1, 2)]
                    numbers = body[0::2]
                    self.assertEqual(numbers, ["Answer: %d" % (i + 1) for i in range(len(numbers))])
                    self.assertGreaterEqual(len(answers), answers_before)
                    self.assertEqual(len(set(answers)), len(answers))
                    self.assertTrue(set(answers) <= expected)


if __name__ == "__main__":
    unittest.main()
