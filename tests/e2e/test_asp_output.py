"""Mode asp end to end: input errors, exit statuses, the answer-set output
and the interrupt."""

import gzip
import signal
import subprocess
import unittest

import asp_programs
import tessar_test
from tessar_test import TessarTestCase


def asp(text, n=1, extra=()):
    return tessar_test.run(["-mode=asp", "-n=%d" % n] + list(extra), input_text=text)


class AspParseErrorTest(TessarTestCase):
    CASES = [
        # (what, input, expected start of the standard error line)
        ("input ends where a rule type is expected", "1 2 0 0\n", "PARSE ERROR! Unexpected EOF.\n"),
        ("empty input", "", "PARSE ERROR! Unexpected EOF.\n"),
        ("rule type 6", "6 0 1 2\n0\n0\n", "PARSE ERROR! Unexpected rule type: 6\n"),
        ("rule type 8", "1 2 0 0\n8 1 2 0 0\n0\n0\n", "PARSE ERROR! Unexpected rule type: 8\n"),
        ("rule type -1", "-1\n0\n0\n", "PARSE ERROR! Unexpected rule type: -1\n"),
        ("letter inside a rule", "1 2 1 0 x\n0\n0\n", "PARSE ERROR! Unexpected char: x\n"),
        ("rule cut short", "1 2 2 0 3", "PARSE ERROR! Unexpected char: "),
        ("symbol table entry that is no number", "1 2 0 0\n0\nfoo\n0\n", "PARSE ERROR! Unexpected char: f\n"),
        ("input ends after the rule section", "1 2 0 0\n0\n", "PARSE ERROR! Unexpected char: "),
        ("symbol table without its end", "1 2 0 0\n0\n2 a\n", "PARSE ERROR! Unexpected char: "),
        ("atom name of 1024 bytes", "1 2 0 0\n0\n2 " + "n" * 1024 + "\n0\n", "PARSE ERROR! Atom name too long.\n"),
        ("atom number 0 in a body", "1 2 1 0 0\n0\n0\n", "PARSE ERROR! Atom number below 1: 0\n"),
        ("negative head atom", "1 -3 0 0\n0\n0\n", "PARSE ERROR! Atom number below 1: -3\n"),
        ("negative atom of a choice rule", "3 1 -2 0 0\n0\n0\n", "PARSE ERROR! Atom number below 1: -2\n"),
        ("atom 0 as a weight rule head", "5 0 1 1 0 2 1\n0\n0\n", "PARSE ERROR! Atom number below 1: 0\n"),
        ("negative atom in a discarded rule", "1 2 0 0\n1 2 1 0 -4\n0\n0\n", "PARSE ERROR! Atom number below 1: -4\n"),
        ("atom number beyond the table", "1 2 1 0 2147483647\n0\n0\n",
         "PARSE ERROR! Atom number too large: 2147483647 (at most 536870912)\n"),
        ("negative weight", "5 2 1 1 0 3 -1\n0\n0\n", "PARSE ERROR! Negative weight: -1\n"),
        ("more negative than body literals", "1 2 1 2 3 4\n0\n0\n", "PARSE ERROR! Invalid body size: 1 literals, 2 of them negative.\n"),
        ("negative head count", "3 -1 0 0\n0\n0\n", "PARSE ERROR! Invalid head count: -1\n"),
    ]

    def test_every_input_error_ends_with_status_3(self):
        for what, text, message in self.CASES:
            with self.subTest(what):
                r = asp(text)
                self.assertStatus(r, 3)
                self.assertTrue(r.stderr.startswith(message), msg=repr(r))
                self.assertEqual(r.stderr.count("\n"), 1, msg=repr(r))
                self.assertEqual(r.stdout, "", msg=repr(r))

    def test_name_of_1023_bytes_is_accepted(self):
        name = "n" * 1023
        r = asp("1 2 0 0\n0\n2 %s\n0\n" % name)
        self.assertStatus(r, 10)
        self.assertEqual(r.lines, ["Answer: 1", name + " "])


class AspAnswerOutputTest(TessarTestCase):
    def test_two_answer_sets_with_n_0(self):
        # a :- not b.  b :- not a.
        r = asp("1 2 1 1 3\n1 3 1 1 2\n0\n2 a\n3 b\n0\n", n=0)
        self.assertStatus(r, 10)
        self.assertEqual(len(r.lines), 4, msg=repr(r))
        self.assertEqual(r.lines[0], "Answer: 1")
        self.assertEqual(r.lines[2], "Answer: 2")
        self.assertEqual(sorted([r.lines[1], r.lines[3]]), ["a ", "b "])

    def test_n_1_prints_one_answer(self):
        r = asp("1 2 1 1 3\n1 3 1 1 2\n0\n2 a\n3 b\n0\n", n=1)
        self.assertStatus(r, 10)
        self.assertEqual(len(r.lines), 2)
        self.assertEqual(r.lines[0], "Answer: 1")
        self.assertIn(r.lines[1], ("a ", "b "))

    def test_n_stops_after_that_many_answers(self):
        # {a; b; c}: eight answer sets.
        text = "3 3 2 3 4 0 0\n0\n2 a\n3 b\n4 c\n0\n"
        self.assertEqual(len(asp_programs.solve(text, n=3).answers), 3)
        run = asp_programs.solve(text, n=0)
        self.assertEqual(run.numbers, list(range(1, 9)))
        self.assertEqual(len(set(run.answers)), 8)

    def test_atoms_are_printed_in_order_of_first_appearance(self):
        # c first in the rule section, then a, then b; all facts.
        r = asp("1 4 0 0\n1 2 0 0\n1 3 0 0\n0\n2 a\n3 b\n4 c\n0\n")
        self.assertStatus(r, 10)
        self.assertEqual(r.lines, ["Answer: 1", "c a b "])

    def test_answer_without_named_true_atom_prints_an_empty_line(self):
        # {a}. with a false, and the fact b without a name.
        r = asp("3 1 2 0 0\n1 3 0 0\n1 1 1 0 2\n0\n2 a\n0\n")
        self.assertStatus(r, 10)
        self.assertEqual(r.lines, ["Answer: 1", ""])

    def test_answer_fixed_at_level_0_is_printed_once_with_n_0(self):
        r = asp("1 2 0 0\n1 3 1 0 2\n0\n2 a\n3 b\n0\n", n=0)
        self.assertStatus(r, 10)
        self.assertEqual(r.lines, ["Answer: 1", "a b "])

    def test_no_answer_set_found_while_reading(self):
        # a :- not b.  b :- not a.  :- a.  :- b.  Inconsistent at level 0.
        r = asp("1 2 1 1 3\n1 3 1 1 2\n1 1 1 0 2\n1 1 1 0 3\n0\n2 a\n3 b\n0\n")
        self.assertStatus(r, 20)
        self.assertEqual(r.lines, ["UNSATISFIABLE"])

    def test_no_answer_set_after_search(self):
        # Pigeons 3 into holes 2, as choices and constraints.
        b = asp_programs.ProgramBuilder()
        atom = {}
        for p in range(3):
            for h in range(2):
                atom[p, h] = 2 + len(atom)
        for p in range(3):
            b.choice([atom[p, 0], atom[p, 1]])
            b.constraint(negative=[atom[p, 0], atom[p, 1]])
        for h in range(2):
            for p in range(3):
                for q in range(p + 1, 3):
                    b.constraint(positive=[atom[p, h], atom[q, h]])
        r = asp(b.text(), n=0)
        self.assertStatus(r, 20)
        self.assertEqual(r.lines, ["UNSATISFIABLE"])

    def test_program_with_only_a_constraint_violated_at_level_0(self):
        r = asp("1 1 0 0\n0\n0\n")
        self.assertStatus(r, 20)
        self.assertEqual(r.lines, ["UNSATISFIABLE"])

    def test_unnamed_atoms_are_never_printed(self):
        # b :- a, c.  b :- d.  a.  {c; d}.  :- not c.  :- not d.  Atoms c and
        # d and the auxiliary body variable of the first rule have no name.
        r = asp("1 3 2 0 2 4\n1 3 1 0 5\n1 2 0 0\n3 2 4 5 0 0\n1 1 1 1 4\n1 1 1 1 5\n0\n2 a\n3 b\n0\n")
        self.assertStatus(r, 10)
        self.assertEqual(r.lines, ["Answer: 1", "b a "])

    def test_true_atom_defined_by_a_weight_rule_writes_skip_for_now(self):
        # x :- 1 {a, b}.  :- not x.  {a; b}.
        r = asp("2 2 2 0 1 3 4\n1 1 1 1 2\n3 2 3 4 0 0\n0\n2 x\n3 a\n4 b\n0\n", n=0)
        self.assertStatus(r, 10)
        self.assertEqual(r.lines[0], "SKIP FOR NOW")
        run = asp_programs.AspRun(r)
        self.assertEqual(sorted(map(sorted, run.answers)), [["a", "b", "x"], ["a", "x"], ["b", "x"]])

    def test_compressed_input_from_a_file(self):
        text = "1 2 1 1 3\n1 3 1 1 2\n0\n2 a\n3 b\n0\n"
        path = tessar_test.write_temp(self, "p.sm.gz", gzip.compress(text.encode()), binary_data=True)
        run = asp_programs.solve_file(path, n=0)
        self.assertEqual(run.status, 10)
        self.assertEqual(sorted(map(sorted, run.answers)), [["a"], ["b"]])

    def test_long_program_read_ahead_ends_at_its_symbol_table(self):
        # More than a block of rules, then megabytes the reader never reaches:
        # the thread reading ahead is stopped there, and the answer is that
        # of the program alone.
        rules = "".join("1 %d 0 0\n" % atom for atom in range(2, 150002))
        program = rules + "1 1 1 1 2\n0\n2 a\n3 b\n0\nB+\n0\nB-\n1\n0\n1\n"
        tail = "1\n" * (3 * 1048576)
        for name, data in (("long.sm", (program + tail).encode()),
                           ("long.sm.gz", gzip.compress((program + tail).encode(), mtime=0))):
            with self.subTest(input=name):
                path = tessar_test.write_temp(self, name, data, binary_data=True)
                r = tessar_test.run(["-mode=asp", "-n=0", path])
                self.assertEqual((r.status, r.stderr), (10, ""), msg=repr(r))
                self.assertEqual(r.lines, ["Answer: 1", "a b "])


class AspInterruptTest(TessarTestCase):
    def test_interrupt_during_enumeration_prints_s_unknown(self):
        # 2^40 answer sets: the enumeration is still running when the signal
        # arrives after the first answer.
        b = asp_programs.ProgramBuilder()
        atoms = list(range(2, 42))
        b.choice(atoms)
        for a in atoms:
            b.name(a, "x%d" % a)
        proc = subprocess.Popen([tessar_test.binary(), "-mode=asp", "-n=0"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        proc.stdin.write(b.text().encode())
        proc.stdin.close()
        first = proc.stdout.readline()
        self.assertEqual(first, b"Answer: 1\n")
        proc.send_signal(signal.SIGINT)
        rest = proc.stdout.read().decode()
        status = proc.wait(timeout=60)
        proc.stdout.close()
        proc.stderr.close()
        self.assertEqual(status, 1)
        self.assertTrue(rest.endswith("s UNKNOWN\n"), msg=rest[-200:])
        for line in rest.splitlines()[:-1]:
            self.assertTrue(line.startswith("Answer: ") or line.startswith("x") or line == "", msg=line)


if __name__ == "__main__":
    unittest.main()
