"""Instances of awkward shapes (weights at the word limits, top-weight cases,
duplicates, empty clauses, K-model enumeration, engine settings at the ends
of their ranges) from fixed seeds, under the option combinations of each
mode, against brute force and clasp (the library in edge_shapes.py; run it
as a script for more instances)."""

import unittest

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


if __name__ == "__main__":
    unittest.main()
