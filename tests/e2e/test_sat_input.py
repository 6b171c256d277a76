"""DIMACS input of SAT mode: where the input comes from, every parse error
and header warning (one fixture per defect), and tokens that cross the
reader's 1 MiB refill boundary."""

import gzip
import os
import unittest

import tessar_test as tt

SAT = ["-mode=sat"]
FIXTURES = os.path.join(tt.FIXTURES, "sat")
BLOCK = 1048576


def fixture(name):
    return os.path.join(FIXTURES, name)


# File -> the exact standard error; every one ends with status 3 and prints
# nothing on standard output. The end of the input shows as the byte 255.
PARSE_ERRORS = {
    "header-not-cnf.cnf": b"PARSE ERROR! Unexpected char: w\n",
    "header-truncated.cnf": b"PARSE ERROR! Unexpected char: \xff\n",
    "header-only-p.cnf": b"PARSE ERROR! Unexpected char: \xff\n",
    "header-second-truncated.cnf": b"PARSE ERROR! Unexpected char: \xff\n",
    "header-double-space.cnf": b"PARSE ERROR! Unexpected char:  \n",
    "header-counts-missing.cnf": b"PARSE ERROR! Unexpected char: \xff\n",
    "header-count-not-number.cnf": b"PARSE ERROR! Unexpected char: x\n",
    "header-count-too-large.cnf": b"PARSE ERROR! Number does not fit in 32 bits: 99999999999\n",
    "clause-missing-zero.cnf": b"PARSE ERROR! Unexpected char: \xff\n",
    "clause-bad-char.cnf": b"PARSE ERROR! Unexpected char: a\n",
    "clause-comment-inside.cnf": b"PARSE ERROR! Unexpected char: c\n",
    "sign-without-digit.cnf": b"PARSE ERROR! Unexpected char:  \n",
    "double-sign.cnf": b"PARSE ERROR! Unexpected char: -\n",
    "percent-line.cnf": b"PARSE ERROR! Unexpected char: %\n",
    "number-too-large.cnf": b"PARSE ERROR! Number does not fit in 32 bits: 99999999999\n",
    "number-too-small.cnf": b"PARSE ERROR! Number does not fit in 32 bits: -2147483649\n",
    "number-very-long.cnf": b"PARSE ERROR! Number does not fit in 32 bits: "
                            b"1234567890123456789012345678901234567890123456789012345678901234...\n",
    "variable-too-large.cnf": b"PARSE ERROR! Variable number too large: 1073741825 (at most 1073741824)\n",
    "variable-int-min.cnf": b"PARSE ERROR! Variable number too large: -2147483648 (at most 1073741824)\n",
}

VARIABLES_WARNING = b"WARNING! DIMACS header mismatch: wrong number of variables.\n"
CLAUSES_WARNING = b"WARNING! DIMACS header mismatch: wrong number of clauses.\n"

# File -> (standard error, status, standard output lines or None when only
# the model is checked).
ACCEPTED = {
    "no-header.cnf": (VARIABLES_WARNING + CLAUSES_WARNING, 10, ["s SATISFIABLE", "c Model 1", "v -1 2"]),
    "header-too-many-variables.cnf": (VARIABLES_WARNING, 10, None),
    "header-too-many-clauses.cnf": (CLAUSES_WARNING, 10, ["s SATISFIABLE", "c Model 1", "v -1 2"]),
    "header-repeated.cnf": (b"", 10, ["s SATISFIABLE", "c Model 1", "v 1 -2"]),
    "tautology-and-plus-sign.cnf": (b"", 10, ["s SATISFIABLE", "c Model 1", "v -1 2 -3"]),
    "empty-clause.cnf": (b"", 20, ["UNSATISFIABLE"]),
}


class ParseErrors(tt.TessarTestCase):
    def test_every_defect_is_reported_with_status_3(self):
        for name, expected in sorted(PARSE_ERRORS.items()):
            with self.subTest(fixture=name):
                status, out, err = tt.run_raw(SAT + [fixture(name)])
                self.assertEqual((status, out, err), (3, b"", expected))

    def test_defects_read_from_standard_input(self):
        for name in ("percent-line.cnf", "number-too-large.cnf", "header-truncated.cnf"):
            with self.subTest(fixture=name):
                with open(fixture(name), "rb") as f:
                    status, out, err = tt.run_raw(SAT, f.read())
                self.assertEqual((status, out, err), (3, b"", PARSE_ERRORS[name]))

    def test_every_fixture_is_in_a_table(self):
        files = set(n for n in os.listdir(FIXTURES) if n.endswith(".cnf"))
        self.assertEqual(files, set(PARSE_ERRORS) | set(ACCEPTED))


class AcceptedInput(tt.TessarTestCase):
    def test_warnings_and_accepted_oddities(self):
        for name, (expected_err, expected_status, expected_lines) in sorted(ACCEPTED.items()):
            with self.subTest(fixture=name):
                status, out, err = tt.run_raw(SAT + [fixture(name)])
                self.assertEqual(err, expected_err)
                self.assertEqual(status, expected_status)
                lines = out.decode().splitlines()
                if expected_lines is not None:
                    self.assertEqual(lines, expected_lines)
                with open(fixture(name)) as f:
                    clauses = tt.parse_cnf(f.read())
                if status == 10:
                    _, models = tt.model_blocks(self, lines)
                    self.assertTrue(tt.satisfies(clauses, models[0]))

    def test_header_larger_than_the_variables_used(self):
        # Only the variables read are listed in the model.
        status, out, _ = tt.run_raw(SAT + [fixture("header-too-many-variables.cnf")])
        self.assertEqual(status, 10)
        v_line = out.decode().splitlines()[2]
        self.assertEqual([abs(int(t)) for t in v_line.split()[1:]], [1, 2, 3])

    def test_empty_input_has_an_empty_model(self):
        for data in (b"", b"c nothing here\n", b"\n \t\n"):
            with self.subTest(data=data):
                result = tt.run(SAT, input_bytes=data)
                self.assertEqual((result.status, result.lines, result.stderr),
                                 (10, ["s SATISFIABLE", "c Model 1", "v"], ""))


class InputSources(tt.TessarTestCase):
    TEXT = "p cnf 3 3\n1 2 0\n-1 0\n-2 3 0\n"
    LINES = ["s SATISFIABLE", "c Model 1", "v -1 2 3"]

    def check(self, result):
        self.assertEqual((result.status, result.lines, result.stderr), (10, self.LINES, ""))

    def test_file_and_standard_input(self):
        self.check(tt.run(SAT + [tt.write_temp(self, "f.cnf", self.TEXT)]))
        self.check(tt.run(SAT, input_text=self.TEXT))

    def test_gzip_file_and_gzip_standard_input(self):
        packed = gzip.compress(self.TEXT.encode())
        self.check(tt.run(SAT + [tt.write_temp(self, "f.cnf.gz", packed, binary_data=True)]))
        self.check(tt.run(SAT, input_bytes=packed))

    def test_missing_file_is_an_error_naming_it(self):
        path = os.path.join(FIXTURES, "no-such-file.cnf")
        result = tt.run(SAT + [path])
        self.assertEqual(result.status, 3)
        self.assertEqual(result.stdout, "")
        self.assertIn(path, result.stderr)

    def test_unreadable_streams_are_errors(self):
        packed = gzip.compress((self.TEXT * 2000).encode(), mtime=0)
        corrupt = packed[:20] + bytes(b ^ 0x5A for b in packed[20:60]) + packed[60:]
        cases = {
            "directory": FIXTURES,
            "truncated gzip": tt.write_temp(self, "t.cnf.gz", packed[:len(packed) // 2], binary_data=True),
            "corrupt gzip": tt.write_temp(self, "c.cnf.gz", corrupt, binary_data=True),
        }
        for what, path in cases.items():
            with self.subTest(case=what):
                result = tt.run(SAT + [path])
                self.assertEqual(result.status, 3, msg=repr(result))
                self.assertEqual(result.stdout, "")
                self.assertTrue(result.stderr.startswith("ERROR! Could not read the input: "), result.stderr)
        result = tt.run(SAT, input_bytes=packed[:len(packed) // 2])
        self.assertEqual((result.status, result.stdout), (3, ""))

    def test_extra_argument(self):
        path = tt.write_temp(self, "f.cnf", self.TEXT)
        for args in ([path, "second"], ["no-such-file", "second", "third"]):
            with self.subTest(args=args):
                result = tt.run(SAT + args)
                self.assertEqual((result.status, result.stdout, result.stderr),
                                 (255, "", "Extra argument: second\n"))


class RefillBoundary(tt.TessarTestCase):
    """A number split by the 1 MiB refill reads as if it were whole."""

    def test_tokens_across_the_block_boundary(self):
        # Units -12344 and 12345: the model must list 12345 variables with
        # 12345 true. The number is placed so that the boundary falls
        # before it, inside it, and right after it.
        prefix = "p cnf 12345 2\n-12344 0\n"
        for offset in (-7, -6, -5, -4, -3, -2, -1, 0):
            with self.subTest(offset=offset):
                start = BLOCK + offset  # where "12345 0" begins
                padding = start - len(prefix) - len("c \n")
                text = prefix + "c " + "x" * padding + "\n" + "12345 0\n"
                self.assertEqual(text.index("12345 0"), start)
                for data in (text.encode(), gzip.compress(text.encode())):
                    result = tt.run(SAT, input_bytes=data)
                    self.assertEqual(result.status, 10, msg=repr(result))
                    self.assertEqual(result.lines[:2], ["s SATISFIABLE", "c Model 1"])
                    values = tt.model_from_v_lines(result.lines[2:3])
                    self.assertEqual(len(values), 12345)
                    self.assertTrue(values[12345])
                    self.assertFalse(values[12344])

    def test_sign_split_from_its_digits(self):
        prefix = "p cnf 3 2\n1 2 0\n"
        start = BLOCK - 1  # the "-" is the last byte of the first block
        text = prefix + "c " + "x" * (start - len(prefix) - 3) + "\n" + "-3 0\n"
        self.assertEqual(text.index("-3 0"), start)
        result = tt.run(SAT, input_text=text)
        self.assertEqual(result.status, 10)
        values = tt.model_from_v_lines(result.lines[2:3])
        self.assertFalse(values[3])


class ReadingAhead(tt.TessarTestCase):
    """Inputs of several blocks, read ahead in threads of their own from a
    named file, a file redirected to standard input and a pipe: every way
    must give the same lines, errors and statuses."""

    def test_a_long_input_gives_one_answer_from_every_source(self):
        _, clauses = tt.planted_cnf(5, 90000, 270000)  # about 5.7 MB
        text = tt.cnf_text(90000, clauses).encode()
        self.assertGreater(len(text), 4 * BLOCK)
        for name, data in (("long.cnf", text), ("long.cnf.gz", gzip.compress(text, mtime=0))):
            for source, result in tt.run_from_every_source(self, SAT, name, data):
                with self.subTest(input=name, source=source):
                    self.assertEqual((result.status, result.stderr), (10, ""), msg=repr(result))
                    self.assertEqual(result.lines[:2], ["s SATISFIABLE", "c Model 1"])
                    self.assertTrue(tt.satisfies(clauses, tt.model_from_v_lines(result.lines[2:3])))

    def test_errors_halfway_through_a_long_input(self):
        # A parse error in the third block, with blocks behind it still being
        # read; the same before a truncation of the compressed stream, which
        # the parse error precedes; and the truncation alone.
        good = b"p cnf 3 0\n" + b"1 -2 3 0\n" * (BLOCK // 3)
        tail = b"-1 2 -3 0\n" * (BLOCK // 2)
        with_error = good + b"2 x 0\n" + tail
        cases = [
            ("error.cnf", with_error, "PARSE ERROR! Unexpected char: x\n"),
            ("error.cnf.gz", gzip.compress(with_error, mtime=0), "PARSE ERROR! Unexpected char: x\n"),
        ]
        packed = gzip.compress(with_error, mtime=1)
        cases.append(("truncated-after-error.cnf.gz", packed[:len(packed) * 9 // 10],
                      "PARSE ERROR! Unexpected char: x\n"))
        packed = gzip.compress(good + tail, mtime=0)
        cases.append(("truncated.cnf.gz", packed[:len(packed) * 9 // 10], "ERROR! Could not read the input: "))
        for name, data, message in cases:
            for source, result in tt.run_from_every_source(self, SAT, name, data):
                with self.subTest(input=name, source=source):
                    self.assertEqual((result.status, result.stdout), (3, ""), msg=repr(result))
                    if message.endswith("\n"):
                        self.assertEqual(result.stderr, message)
                    else:
                        self.assertTrue(result.stderr.startswith(message), result.stderr)


class ClauseLength(tt.TessarTestCase):
    """A clause must fit the 21-bit size field of the clause store: a longer
    one is an input error, not an abort."""

    def test_longest_clause_is_read_and_a_longer_one_rejected(self):
        longest = 2097151
        for count, status in ((longest, 10), (longest + 1, 3)):
            text = "p cnf %d 1\n%s 0\n" % (count, " ".join(map(str, range(1, count + 1))))
            result = tt.run(SAT + ["-n=1"], input_text=text)
            with self.subTest(count=count):
                self.assertEqual(result.status, status)
                if status == 3:
                    self.assertEqual(result.stderr, "PARSE ERROR! Clause too long: more than 2097151 literals\n")


if __name__ == "__main__":
    unittest.main()
