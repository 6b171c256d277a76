"""Random weighted partial MaxSAT instances through the MaxSAT front end,
every run checked independently: small ones against a brute-force optimum,
larger ones against cbc on the 0-1 program, in both input notations, and
with the chunked strategies and disjoint-core policies selectable through
tessar-flags."""

import random
import shutil
import unittest

import maxsat_support as ms
import tessar_test as tt


def solve(testcase, text, args=None, name="instance.wcnf"):
    path = tt.write_temp(testcase, name, text)
    if args is None:
        return tt.run([path], name="tessar")
    return tt.run(list(args) + [path], name="tessar-flags")


def small_instances(seed, count):
    """Instances of up to 16 variables in several shapes: weighted partial,
    unweighted (equal weights, where input clauses serve as cores), few
    large weights (deep stratification), and mostly unit soft clauses with
    repeats and complements."""
    rng = random.Random(seed)
    for k in range(count):
        n = rng.choice([2, 3, 4, 5, 6, 8, 10, 12, 12, 14, 16]) if k % 8 else 16
        shape = k % 4
        hard = rng.randint(0, 2 * n) if k % 10 else rng.randint(3 * n, 6 * n)
        if shape == 0:
            inst = ms.random_instance(rng, n, hard, rng.randint(1, 3 * n), max_weight=10)
        elif shape == 1:
            inst = ms.random_instance(rng, n, hard, rng.randint(1, 3 * n), max_weight=1)
        elif shape == 2:
            inst = ms.random_instance(rng, n, hard, rng.randint(1, 2 * n), max_weight=3)
            inst.soft = [(w ** 4 * rng.choice([1, 1, 7]), c) for w, c in inst.soft]
        else:
            inst = ms.random_instance(rng, n, hard, rng.randint(1, 3 * n), max_weight=5, max_len=1)
            inst.soft += [(rng.randint(1, 5), [-c[0]]) for _, c in inst.soft[:n // 2]]
        yield inst


class AgainstBruteForce(tt.TessarTestCase):
    def check(self, instance, outcome):
        self.assertIsNone(ms.optimum_mismatch(outcome, ms.brute_force_optimum(instance), "brute force"))

    def test_configured_solver(self):
        for i, instance in enumerate(small_instances(20250101, 160)):
            text = instance.classic()
            with self.subTest(i=i, instance=text):
                result = solve(self, text)
                self.check(instance, ms.check_run(result.lines, result.status, instance))

    def test_unweighted_cnf_input(self):
        rng = random.Random(77)
        for i in range(30):
            n = rng.randint(3, 14)
            clauses = tt.random_cnf(rng, n, rng.randint(n, 5 * n), k=rng.choice([2, 3]))
            instance = ms.Instance(n, [], [(1, c) for c in clauses])
            text = instance.classic(weighted=False)
            with self.subTest(i=i, instance=text):
                result = solve(self, text, name="instance.cnf")
                self.check(instance, ms.check_run(result.lines, result.status, instance))

    def test_evaluation_notation(self):
        for i, instance in enumerate(small_instances(99, 40)):
            text = instance.evaluation()
            listed = ms.parse_wcnf(text)
            with self.subTest(i=i, instance=text):
                result = solve(self, text)
                self.check(instance, ms.check_run(result.lines, result.status, listed, evaluation=True))

    def test_chunked_strategies_and_policies(self):
        configurations = [
            ["-maxsat-strat=one-pmres", "-maxsat-tag=2"],
            ["-maxsat-strat=one-pmres", "-maxsat-disjcores=no"],
            ["-maxsat-strat=kdyn"],
            ["-maxsat-strat=one-pmres-2", "-maxsat-tag=3"],
            ["-maxsat-strat=one-pmres-2", "-maxsat-disjcores=all"],
        ]
        instances = list(small_instances(31337, 40))
        for args in configurations:
            for i, instance in enumerate(instances):
                text = instance.classic()
                with self.subTest(args=args, i=i, instance=text):
                    result = solve(self, text, ["-mode=maxsat"] + args)
                    self.check(instance, ms.check_run(result.lines, result.status, instance))


@unittest.skipUnless(shutil.which("cbc"), "cbc is not installed")
class AgainstCbc(tt.TessarTestCase):
    def test_larger_instances(self):
        rng = random.Random(5150)
        for i in range(12):
            n = rng.randint(30, 60)
            instance = ms.random_instance(rng, n, rng.randint(n // 2, 2 * n), rng.randint(2 * n, 4 * n),
                                          max_weight=rng.choice([1, 20, 1000]))
            text = instance.classic()
            with self.subTest(i=i, instance=text):
                result = solve(self, text)
                outcome = ms.check_run(result.lines, result.status, instance)
                self.assertIsNone(ms.optimum_mismatch(outcome, ms.cbc_optimum(instance), "cbc"))


if __name__ == "__main__":
    unittest.main()
