"""OPB input of mode pbs: every parse error (one fixture per defect, exact
message, status 3), accepted notation, where the input comes from, and the
inputs whose answers depend on how constraints are read and added."""

import gzip
import os
import random
import unittest

import pb_support as pb
import tessar_test as tt

PBS = ["-mode=pbs"]
FIXTURES = os.path.join(tt.FIXTURES, "pbs")


def fixture(name):
    return os.path.join(FIXTURES, name)


# File -> the exact standard error. The end of the input shows as byte 255.
PARSE_ERRORS = {
    "relation-greater-without-equals.opb": b"PARSE ERROR! Unexpected char: 1\n",
    "relation-spaced.opb": b"PARSE ERROR! Unexpected char:  \n",
    "relation-at-most.opb": b"PARSE ERROR! Unexpected char: <\n",
    "relation-missing.opb": b"PARSE ERROR! Unexpected char: ;\n",
    "relation-truncated.opb": b"PARSE ERROR! Unexpected char: \xff\n",
    "literal-negated.opb": b"PARSE ERROR! Unexpected char: ~\n",
    "literal-not-x.opb": b"PARSE ERROR! Unexpected char: y\n",
    "coefficient-missing.opb": b"PARSE ERROR! Unexpected char: x\n",
    "variable-number-missing.opb": b"PARSE ERROR! Unexpected char: >\n",
    "variable-zero.opb": b"PARSE ERROR! Variable with non-positive index: x0\n",
    "variable-negative.opb": b"PARSE ERROR! Variable with non-positive index: x-2\n",
    "variable-too-large.opb": b"PARSE ERROR! Variable number too large: x1073741825 (at most 1073741824)\n",
    "bound-missing.opb": b"PARSE ERROR! Unexpected char: ;\n",
    "semicolon-missing-at-end.opb": b"PARSE ERROR! Unexpected char: \xff\n",
    "semicolon-missing-before-next.opb": b"PARSE ERROR! Unexpected char: +\n",
    "term-truncated.opb": b"PARSE ERROR! Unexpected char: \xff\n",
    "objective-line.opb": b"PARSE ERROR! Unexpected char: m\n",
    "text-after-constraint.opb": b"PARSE ERROR! Unexpected char: s\n",
    "coefficient-too-large.opb": b"PARSE ERROR! Number does not fit in 32 bits: 3000000000\n",
    "bound-too-small.opb": b"PARSE ERROR! Number does not fit in 32 bits: -2147483649\n",
    "sum-too-large.opb": b"PARSE ERROR! Constraint coefficients too large: their normalised sum 6000000000 "
                         b"does not fit in 32 bits\n",
}

# File -> (status, exact standard output lines, or None when the model is
# only checked against the constraints).
ACCEPTED = {
    "comments-and-blank-lines.opb": (10, None),
    "compact-terms.opb": (10, ["s SATISFIABLE", "c Model 1", "v 1 2"]),
    "tabs-and-crlf.opb": (10, ["s SATISFIABLE", "c Model 1", "v 1 2"]),
    "unsigned-coefficients.opb": (10, ["s SATISFIABLE", "c Model 1", "v -1 2"]),
    "empty.opb": (10, ["s SATISFIABLE", "c Model 1", "v"]),
    "comments-only.opb": (10, ["s SATISFIABLE", "c Model 1", "v"]),
    "variable-gap.opb": (10, ["s SATISFIABLE", "c Model 1", "v -1 -2 3"]),
    "infeasible-when-read.opb": (20, ["UNSATISFIABLE"]),
    "zero-coefficients.opb": (20, ["UNSATISFIABLE"]),
    "minimum-coefficients.opb": (10, None),
    # Units forced while reading sit on the trail behind pbHead; a backtrack
    # must not skip them.
    "root-literals-after-backtrack.opb": (20, ["s UNSATISFIABLE"]),
    # The reader's catch-up meets a conflict at level 0: unsatisfiable.
    "catch-up-conflict.opb": (20, ["UNSATISFIABLE"]),
    # Variables that occur only in a stored record must not be eliminated.
    "record-only-variables.opb": (10, None),
    # A variable twice in one constraint counts twice.
    "repeated-variable.opb": (20, None),
}


def read(name):
    with open(fixture(name), "rb") as f:
        return f.read()


class ParseErrors(tt.TessarTestCase):
    def test_every_parse_error(self):
        for name, message in PARSE_ERRORS.items():
            with self.subTest(name):
                status, out, err = tt.run_raw(PBS + [fixture(name)])
                self.assertEqual(status, 3)
                self.assertEqual(err, message)
                self.assertEqual(out, b"")

    def test_parse_error_from_standard_input(self):
        status, out, err = tt.run_raw(PBS, read("literal-negated.opb"))
        self.assertEqual((status, out, err), (3, b"", PARSE_ERRORS["literal-negated.opb"]))

    def test_error_after_valid_constraints_still_stops(self):
        text = b"+1 x1 +1 x2 >= 1 ;\n+1 x1 >= 2 ;\n+1 x3 => 1 ;\n"
        status, out, err = tt.run_raw(PBS, text)
        self.assertEqual((status, out, err), (3, b"", b"PARSE ERROR! Unexpected char: >\n"))


class AcceptedInput(tt.TessarTestCase):
    def test_accepted_fixtures(self):
        for name, (status, lines) in ACCEPTED.items():
            with self.subTest(name):
                result = tt.run(PBS + [fixture(name)])
                self.assertStatus(result, status)
                self.assertEqual(result.stderr, "")
                if lines is not None:
                    self.assertEqual(result.lines, lines)
                if status == 10:
                    self.check_model(read(name).decode(), result)
                elif lines is None:
                    self.assertIn(result.lines, (["s UNSATISFIABLE"], ["UNSATISFIABLE"]))

    def check_model(self, text, result):
        constraints = pb.parse_opb(text)
        status_line, models = tt.model_blocks(self, result.lines)
        self.assertEqual(status_line, "s SATISFIABLE")
        self.assertEqual(len(models), 1)
        self.assertTrue(pb.pb_satisfies(constraints, models[0]), result)

    def test_gzip_file_and_standard_input_read_the_same(self):
        text = read("comments-and-blank-lines.opb")
        path = tt.write_temp(self, "compressed.opb.gz", gzip.compress(text), binary_data=True)
        from_file = tt.run(PBS + [fixture("comments-and-blank-lines.opb")])
        compressed = tt.run(PBS + [path])
        piped = tt.run(PBS, input_bytes=text)
        self.assertStatus(from_file, 10)
        self.assertEqual(compressed.lines, from_file.lines)
        self.assertEqual(piped.lines, from_file.lines)

    def test_model_line_lists_every_variable_read(self):
        # Variables 1..7 are created; only x7 is constrained.
        result = tt.run(PBS, "+1 x7 >= 1 ;\n")
        self.assertStatus(result, 10)
        self.assertEqual(result.lines, ["s SATISFIABLE", "c Model 1", "v -1 -2 -3 -4 -5 -6 7"])

    def test_constraint_across_the_refill_boundary(self):
        # Comment padding puts a term's digits across the 1 MiB block end.
        constraint = b"+1 x1 +1 x2 >= 2 ;\n"
        for shift in (3, 4, 8):
            with self.subTest(shift=shift):
                padding = b"*" + b"-" * (1048576 - shift - 2) + b"\n"
                result = tt.run(PBS, input_bytes=padding + constraint)
                self.assertStatus(result, 10)
                self.assertEqual(result.lines, ["s SATISFIABLE", "c Model 1", "v 1 2"])

    def test_minimum_coefficients_enumerate_exactly(self):
        # -2^31 x1 - 2^31 x2 >= -2^31: not both, three models.
        result = tt.run(PBS + ["-n=0", "-no-elim", fixture("minimum-coefficients.opb")])
        self.assertStatus(result, 10)
        _, models = tt.model_blocks(self, result.lines)
        self.assertEqual(sorted(tt.model_key(m, 2) for m in models),
                         [(False, False), (False, True), (True, False)])


class MangledInput(tt.TessarTestCase):
    def test_mangled_inputs_give_an_answer_or_a_parse_error(self):
        # Valid text with bytes replaced, inserted or dropped: every run ends
        # with an answer or one "PARSE ERROR! " line, never otherwise.
        base = read("comments-and-blank-lines.opb") + read("root-literals-after-backtrack.opb")
        alphabet = b"+-=<>;x*~ 0123456789\n\t\xff"
        rng = random.Random(7)
        for case in range(150):
            data = bytearray(base)
            for _ in range(rng.randint(1, 4)):
                position = rng.randrange(len(data) + 1)
                action = rng.random()
                if action < 0.4 and position < len(data):
                    data[position] = rng.choice(alphabet)
                elif action < 0.7:
                    data.insert(position, rng.choice(alphabet))
                elif position < len(data):
                    del data[position]
            with self.subTest(case=case):
                status, out, err = tt.run_raw(PBS, bytes(data))
                if status == 3:
                    self.assertEqual(out, b"")
                    self.assertTrue(err.startswith(b"PARSE ERROR! ") and err.endswith(b"\n"), err)
                    self.assertEqual(err.count(b"\n"), 1, err)
                else:
                    self.assertIn(status, (10, 20), (bytes(data), out, err))
                    self.assertEqual(err, b"")


if __name__ == "__main__":
    unittest.main()
