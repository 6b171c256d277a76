"""A few instances of each seeded hunt: MaxSAT under random option sets
against brute force and clasp (option_hunt.py), enumeration and signals in
modes sat, pbs and asp against clasp (decision_hunt.py); run them as
scripts for more instances."""

import unittest

import asp_programs
import decision_hunt
import option_hunt
import tessar_test as tt


class OptionHunt(tt.TessarTestCase):
    def check(self, module, instances):
        for kind, count in instances.items():
            with self.subTest(kind=kind):
                runs, mismatches = module.hunt([kind], count, seed=31)
                self.assertEqual([(k, flags, reason) for _, k, flags, reason, _ in mismatches], [])
                self.assertGreater(runs[kind], 0)

    def test_maxsat_tiny_against_brute_force(self):
        self.check(option_hunt, {"tiny": 25})

    def test_maxsat_families_scaled_and_signalled(self):
        if asp_programs.CLASP is None:
            self.skipTest("clasp missing")
        self.check(option_hunt, {"family": 2, "scaled": 2, "signal": 3})

    def test_enumeration_and_signals(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("clasp or gringo missing")
        self.check(decision_hunt, {"sat": 4, "pbs": 4, "asp": 4, "signal": 6})


if __name__ == "__main__":
    unittest.main()
