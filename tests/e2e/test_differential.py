"""Random small instances of every mode from fixed seeds, under every option
variant of the mode, compared with brute force, cadical or clasp (the
library in differential.py; run it as a script for more instances)."""

import unittest

import differential
import tessar_test as tt

# Instances per mode: a few hundred runs in all.
INSTANCES = {"sat": 12, "pbs": 10, "maxsat": 6, "asp": 12}


class Differential(tt.TessarTestCase):
    def check_mode(self, mode):
        if not differential.available(mode):
            self.skipTest("reference solver missing")
        runs, mismatches = differential.run_mode(mode, INSTANCES[mode], seed=11)
        self.assertEqual(runs, INSTANCES[mode] * len(differential.CONFIGURATIONS[mode]))
        self.assertEqual([(k, flags, reason) for k, flags, reason, _ in mismatches], [])

    def test_sat(self):
        self.check_mode("sat")

    def test_pbs(self):
        self.check_mode("pbs")

    def test_maxsat(self):
        self.check_mode("maxsat")

    def test_asp(self):
        self.check_mode("asp")


if __name__ == "__main__":
    unittest.main()
