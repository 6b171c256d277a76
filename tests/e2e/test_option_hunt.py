"""A few instances of each seeded hunt: MaxSAT under random option sets
against brute force and clasp (option_hunt.py), enumeration and signals in
modes sat, pbs and asp against clasp (decision_hunt.py), mid-size
structured instances against cadical and clasp (scale_hunt.py), mutated
inputs of every reader (malformed_hunt.py), incremental sessions through
the library (library_hunt.py), large inputs loaded under signals and
inputs laid out against the reader's blocks (load_hunt.py), rare shapes
(long, binary and unit clauses, repeats, huge weights) against cadical, cbc
and clasp (shape_hunt.py), large batches watched alike on one core and on
many, against cadical (attach_hunt.py), programs grounded by gringo under
random settings against clasp (grounded_hunt.py); run them as scripts for
more instances."""

import unittest

import shutil

import asp_programs
import attach_hunt
import decision_hunt
import grounded_hunt
import library_hunt
import load_hunt
import malformed_hunt
import option_hunt
import scale_hunt
import shape_hunt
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

    def test_maxsat_exclusive_soft_clauses(self):
        if asp_programs.CLASP is None:
            self.skipTest("clasp missing")
        self.check(option_hunt, {"amo-tiny": 10, "amo": 2})

    def test_incremental_library_sessions(self):
        if asp_programs.CLASP is None or shutil.which("cadical") is None:
            self.skipTest("cadical or clasp missing")
        self.check(library_hunt, {"sat": 3, "maxsat": 3})

    def test_large_inputs_loaded_under_signals(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("gringo missing")
        self.check(load_hunt, {"sat": 1, "pbs": 1, "maxsat": 1, "asp": 1, "blocks": 4})

    def test_large_batches_alike_on_any_cores(self):
        runs, mismatches = attach_hunt.hunt(["mixed", "hot"], 2, seed=31, jobs=2)
        self.assertEqual([(kind, k, flags, reason) for kind, k, flags, reason, _ in mismatches], [])
        self.assertEqual(runs, {"mixed": 4, "hot": 4})

    def test_enumeration_and_signals(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("clasp or gringo missing")
        self.check(decision_hunt, {"sat": 4, "pbs": 4, "asp": 4, "signal": 6})

    def test_grounded_programs_under_random_settings(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("clasp or gringo missing")
        # weighted_paths is left to the script: some of its instances take
        # minutes (cost(C) :- C = #sum {...} beside a loop).
        kinds = sorted(set(grounded_hunt.ENCODINGS) - {"weighted_paths"})
        self.check(grounded_hunt, {kind: 3 for kind in kinds})

    def test_mid_size_structured_instances(self):
        if not asp_programs.HAVE_REFERENCE or shutil.which("cadical") is None:
            self.skipTest("cadical, clasp or gringo missing")
        self.check(scale_hunt, {"sat": 4, "pbs": 3, "maxsat": 3, "asp": 3, "signal": 4})

    def test_mutated_inputs(self):
        if not asp_programs.HAVE_REFERENCE or shutil.which("cadical") is None:
            self.skipTest("cadical, clasp or gringo missing")
        self.check(malformed_hunt, {"sat": 3, "pbs": 3, "maxsat": 3, "asp": 3})

    def test_rare_shapes_and_layouts(self):
        if asp_programs.CLASP is None or shutil.which("cadical") is None or shutil.which("cbc") is None:
            self.skipTest("cadical, cbc or clasp missing")
        self.check(shape_hunt, {"sat": 6, "maxsat": 6, "pbs": 4})


if __name__ == "__main__":
    unittest.main()
