"""tessar-flags at process level: the help listing, unknown flags, option
values and the input-file argument left after the flags."""

import unittest

import tessar_test as tt

TEXT = "p cnf 3 1\n1 2 3 0\n"


class Flags(tt.TessarTestCase):
    def test_help_lists_the_options_and_exits_0(self):
        result = tt.run(["--help"])
        self.assertEqual((result.status, result.stdout), (0, ""))
        self.assertIn("usage: ", result.stderr)
        for flag in ("-mode", "-n ", "-elim", "-K ", "--help-verb"):
            self.assertIn(flag, result.stderr)

    def test_unknown_flag_is_status_1(self):
        result = tt.run(["-mode=sat", "-no-such-flag", tt.write_temp(self, "f.cnf", TEXT)])
        self.assertEqual((result.status, result.stdout), (1, ""))
        self.assertEqual(result.stderr, "ERROR! Unknown flag \"no-such-flag\". Use '--help' for help.\n")

    def test_invalid_values_are_status_1(self):
        for flag in ("-n=-1", "-n=x", "-mode=nosuchmode", "-K=2"):
            with self.subTest(flag=flag):
                result = tt.run(["-mode=sat", flag], input_text=TEXT)
                self.assertEqual((result.status, result.stdout), (1, ""), msg=repr(result))
                self.assertNotEqual(result.stderr, "")

    def test_number_of_models(self):
        # Seven models of 1 2 3 without elimination.
        for args, count in ((["-n=1"], 1), ([], 1), (["-n=3"], 3), (["-n=0"], 7), (["-n=100"], 7)):
            with self.subTest(args=args):
                result = tt.run(["-mode=sat", "-no-elim"] + args, input_text=TEXT)
                self.assertEqual(result.status, 10)
                _, models = tt.model_blocks(self, result.lines)
                self.assertEqual(len(models), count)

    def test_flags_may_follow_the_file(self):
        path = tt.write_temp(self, "f.cnf", TEXT)
        result = tt.run([path, "-mode=sat", "-no-elim"])
        self.assertEqual((result.status, result.lines), (10, ["s SATISFIABLE", "c Model 1", "v -1 2 -3"]))


if __name__ == "__main__":
    unittest.main()
