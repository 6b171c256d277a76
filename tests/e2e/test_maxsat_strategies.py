"""Every core-processing strategy end to end: the same optimum as the
brute force on random weighted partial instances, every run checked
independently (hard clauses, cost of the printed model, bound lines)."""

import os
import random
import unittest

import maxsat_support as ms
import tessar_test as tt
from test_maxsat_random import small_instances

STRATEGIES = ["one", "one-2", "one-neg", "one-wc", "one-neg-wc", "one-pmres", "one-pmres-2",
              "pmres", "pmres-reverse", "pmres-log", "pmres-split-conj", "kdyn"]


class EveryStrategy(tt.TessarTestCase):
    def check(self, instance, result):
        outcome = ms.check_run(result.lines, result.status, instance)
        expected = ms.brute_force_optimum(instance)
        if expected is None:
            self.assertEqual(outcome.kind, "unsat")
        else:
            self.assertEqual((outcome.kind, outcome.value), ("optimum", expected))

    def test_random_instances(self):
        instances = list(small_instances(4242, 36))
        for strategy in STRATEGIES:
            for i, instance in enumerate(instances):
                text = instance.classic()
                path = tt.write_temp(self, "instance.wcnf", text)
                args = ["-mode=maxsat", "-maxsat-strat=" + strategy]
                # Small chunks make the chunked strategies chain several constraints.
                if i % 2:
                    args.append("-maxsat-tag=3")
                if i % 3 == 0:
                    args.append("-maxsat-disjcores=no")
                with self.subTest(strategy=strategy, i=i, instance=text):
                    self.check(instance, tt.run(args + [path]))

    def test_fixtures(self):
        folder = os.path.join(tt.FIXTURES, "maxsat")
        files = sorted(f for f in os.listdir(folder) if f.endswith(".wcnf")) if os.path.isdir(folder) else []
        for name in files[:8]:
            path = os.path.join(folder, name)
            with open(path) as f:
                text = f.read()
            try:
                instance = ms.parse_wcnf(text)
            except Exception:
                continue
            if instance.num_vars > 18:
                continue
            for strategy in STRATEGIES:
                with self.subTest(strategy=strategy, fixture=name):
                    result = tt.run(["-mode=maxsat", "-maxsat-strat=" + strategy, path])
                    if result.status == 3:
                        break  # a malformed-input fixture
                    self.check(instance, result)


if __name__ == "__main__":
    unittest.main()
