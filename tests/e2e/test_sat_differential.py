"""SAT mode against cadical (run as a black box): random 3-SAT around the
satisfiability threshold and structured formulas (pigeonhole, parity
chains), with fixed seeds. The statuses must agree and every printed model
must satisfy its formula, checked here independently of both solvers."""

import os
import random
import shutil
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

import tessar_test as tt

CADICAL = shutil.which("cadical")


def random_instances():
    rng = random.Random(4260)
    for i in range(300):
        n = rng.randint(20, 80)
        m = int(round(n * rng.uniform(4.0, 4.5)))
        clauses = tt.random_cnf(rng, n, m, k=3)
        # Every fourth one also without elimination, to cover plain search.
        yield "random-%d" % i, n, clauses, i % 4 == 0


def structured_instances():
    rng = random.Random(99)
    for holes in range(2, 7):
        yield "php-%d-%d" % (holes + 1, holes), holes * (holes + 1), tt.pigeonhole(holes + 1, holes), True
        yield "php-%d-%d" % (holes, holes), holes * holes, tt.pigeonhole(holes, holes), True
    for i in range(10):
        n = rng.randint(8, 40)
        num_vars, clauses = tt.parity_chain(rng, n, rng.randint(0, 1), chunk=rng.choice([3, 4]))
        yield "parity-sat-%d" % i, num_vars, clauses, True
    for i in range(10):
        # Two chains over the same inputs that disagree on the parity.
        n = rng.randint(5, 11)
        first_vars, first = tt.parity_chain(rng, n, 0)
        second_vars, second = tt.parity_chain(rng, n, 1)
        shift = first_vars - n
        renamed = [[l + shift if l > n else (l - shift if l < -n else l) for l in c] for c in second]
        yield "parity-unsat-%d" % i, second_vars + shift, first + renamed, True


@unittest.skipIf(CADICAL is None, "cadical is not installed")
class AgainstCadical(tt.TessarTestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tessar-diff-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def solve(self, instance):
        name, num_vars, clauses, without_elimination = instance
        path = os.path.join(self.folder, name + ".cnf")
        with open(path, "w") as f:
            f.write(tt.cnf_text(num_vars, clauses))
        reference = subprocess.run([CADICAL, "-q", path], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, timeout=300).returncode
        runs = [tt.run(["-mode=sat", path])]
        if without_elimination:
            runs.append(tt.run(["-mode=sat", "-no-elim", path]))
        return instance, reference, runs

    def check(self, instance, reference, runs):
        name, num_vars, clauses, _ = instance
        self.assertIn(reference, (10, 20), "cadical failed on " + name)
        for result in runs:
            self.assertEqual(result.status, reference, msg="%s: %r" % (name, result))
            self.assertEqual(result.stderr, "")
            if reference == 20:
                self.assertIn(result.lines, (["s UNSATISFIABLE"], ["UNSATISFIABLE"]), msg=name)
                continue
            status_line, models = tt.model_blocks(self, result.lines)
            self.assertEqual((status_line, len(models)), ("s SATISFIABLE", 1), msg=name)
            self.assertEqual(set(models[0]), set(range(1, num_vars + 1)), msg=name)
            self.assertTrue(tt.satisfies(clauses, models[0]), msg="%s: wrong model" % name)

    def run_all(self, instances):
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            outcomes = list(pool.map(self.solve, instances))
        statuses = {10: 0, 20: 0}
        for instance, reference, runs in outcomes:
            with self.subTest(instance=instance[0]):
                self.check(instance, reference, runs)
            statuses[reference] = statuses.get(reference, 0) + 1
        return statuses

    def test_random_3sat_near_the_threshold(self):
        statuses = self.run_all(list(random_instances()))
        # Near the threshold both answers must be well represented.
        self.assertGreater(statuses[10], 50)
        self.assertGreater(statuses[20], 50)

    def test_structured_formulas(self):
        statuses = self.run_all(list(structured_instances()))
        self.assertGreater(statuses[10], 5)
        self.assertGreater(statuses[20], 5)


if __name__ == "__main__":
    unittest.main()
