"""The interrupt path of `tessar` and of the fast configuration: a
termination signal during optimisation ends the run with "s UNKNOWN" and
status 1, after the bound lines printed so far and nothing else."""

import random
import signal
import unittest

import maxsat_support as ms
import tessar_test as tt


def hard_instance():
    # Random max-3-SAT well above the threshold: the first model comes at
    # once, proving its optimum takes the core-guided search far longer.
    rng = random.Random(1)
    clauses = tt.random_cnf(rng, 150, 1200, 3)
    return ms.Instance(150, [], [(rng.randint(1, 20), c) for c in clauses])


class Interrupt(tt.TessarTestCase):
    def interrupt_after_first_upper_bound(self, signal_number, command=("tessar",), upper_bounds=1):
        path = tt.write_temp(self, "hard.wcnf", hard_instance().classic())
        argv = [tt.binary(command[0])] + list(command[1:]) + [path]
        remaining = [upper_bounds]

        def enough(line):
            remaining[0] -= line.startswith("c ub ")
            return remaining[0] == 0

        status, lines, err = tt.interrupt_when(argv, enough, signal_number)
        self.assertEqual(status, 1, msg=(lines[-5:], err))
        self.assertEqual(lines[-1], "s UNKNOWN")
        self.assertTrue(all(l.startswith(("o ", "c ub ")) for l in lines[:-1]), lines[-5:])
        ms.check_run(lines, status, hard_instance())

    def test_sigterm(self):
        self.interrupt_after_first_upper_bound(signal.SIGTERM)

    def test_sigint(self):
        self.interrupt_after_first_upper_bound(signal.SIGINT)

    def test_fast_configuration(self):
        self.interrupt_after_first_upper_bound(signal.SIGTERM, ("tessar-flags", "-maxsat-fast"))
        self.interrupt_after_first_upper_bound(signal.SIGTERM,
                                               ("tessar-flags", "-maxsat-fast", "-maxsat-native-outputs"))
        # A technique of the switch turned off by an option given beside it.
        self.interrupt_after_first_upper_bound(signal.SIGTERM, ("tessar-flags", "-maxsat-fast", "-maxsat-exhaust=0"))
        self.interrupt_after_first_upper_bound(signal.SIGTERM,
                                               ("tessar-flags", "-maxsat-fast", "-maxsat-selector-rule=equal"))

    def test_solution_improving_phase(self):
        # Linear search from the first core-finding solve on, local search on
        # every model: the signal arrives after the first bound constraint's
        # model, while the next one is tightened.
        for improving in (("-maxsat-linear=0",), ("-maxsat-linear=0", "-maxsat-local-search", "-maxsat-best-phase")):
            with self.subTest(improving=improving):
                self.interrupt_after_first_upper_bound(signal.SIGINT, ("tessar-flags", "-maxsat-fast") + improving,
                                                       upper_bounds=2)


if __name__ == "__main__":
    unittest.main()
