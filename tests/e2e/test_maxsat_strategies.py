"""Every core-processing strategy and the fast configuration end to end:
the same optimum as the brute force on random weighted partial instances,
every run checked independently (hard clauses, cost of the printed model,
bound lines)."""

import random
import unittest

import maxsat_support as ms
import tessar_test as tt
import test_maxsat_output
from test_maxsat_random import small_instances

STRATEGIES = ["one", "one-2", "one-neg", "one-wc", "one-neg-wc", "one-pmres", "one-pmres-2",
              "pmres", "pmres-reverse", "pmres-log", "pmres-split-conj", "kdyn", "oll"]
# Each option of the fast configuration alone, then the configuration itself.
FAST_OPTIONS = [["-maxsat-input-cost"], ["-maxsat-best-phase"], ["-maxsat-selectors"], ["-maxsat-min-budget=100"],
                ["-maxsat-level-gain=100"], ["-maxsat-strat=oll", "-maxsat-exhaust=50"],
                ["-maxsat-strat=oll", "-maxsat-exhaust=50", "-maxsat-level-gain=100", "-maxsat-disjcores=no"],
                ["-maxsat-strat=oll", "-maxsat-native-outputs"],
                ["-maxsat-fast", "-maxsat-native-outputs"],
                ["-maxsat-fast"], ["-maxsat-fast", "-maxsat-level-gain=100"],
                ["-maxsat-level-diversity=50"], ["-maxsat-fast", "-maxsat-level-diversity=30"],
                ["-maxsat-fast", "-maxsat-level-diversity=100", "-maxsat-disjcores=no"],
                ["-maxsat-fast", "-maxsat-level-spread=2"], ["-maxsat-level-gain=100", "-maxsat-level-spread=3"],
                ["-maxsat-fast", "-maxsat-min-share=0"], ["-maxsat-min-budget=100", "-maxsat-min-share=20"],
                ["-no-maxsat-trim"],
                ["-maxsat-fast", "-no-maxsat-trim", "-maxsat-min-budget=0", "-maxsat-exhaust=0",
                 "-maxsat-disjcores=no", "-no-maxsat-selectors"],
                ["-maxsat-fast", "-maxsat-selector-rule=relaxed"], ["-maxsat-selectors", "-maxsat-selector-rule=equal"],
                # Budgets of one or two conflicts, ended exactly: probes and
                # exhaustion end undecided again and again.
                ["-maxsat-fast", "-maxsat-strict-budget=all", "-maxsat-min-budget=1", "-maxsat-exhaust=1"],
                ["-maxsat-strict-budget=min", "-maxsat-min-budget=2"], ["-maxsat-fast", "-maxsat-strict-budget=long"],
                ["-maxsat-strat=oll", "-maxsat-wce"], ["-maxsat-fast", "-maxsat-wce"],
                ["-maxsat-fast", "-maxsat-wce", "-maxsat-disjcores=no", "-maxsat-level-gain=0", "-maxsat-exhaust=0"],
                ["-maxsat-strat=oll", "-maxsat-merge"], ["-maxsat-fast", "-maxsat-merge"],
                ["-maxsat-fast", "-maxsat-merge", "-maxsat-native-outputs"],
                ["-maxsat-fast", "-maxsat-merge", "-maxsat-level-gain=0", "-maxsat-disjcores=no"],
                ["-maxsat-max2sat-plain"], ["-maxsat-fast", "-maxsat-max2sat-plain", "-maxsat-merge"],
                ["-maxsat-pair-relax=clash"], ["-maxsat-fast", "-maxsat-pair-relax=clash"],
                ["-maxsat-pair-relax=xor"], ["-maxsat-fast", "-maxsat-pair-relax=no"],
                ["-maxsat-strat=oll", "-maxsat-pair-relax=clash", "-maxsat-merge", "-maxsat-local-search"],
                ["-maxsat-amo=0"], ["-maxsat-fast", "-maxsat-amo=0"], ["-maxsat-amo=50", "-maxsat-strat=oll"]]
# What -maxsat-fast sets, spelled out, and for each technique a value that
# turns it off, given beside the switch (oll implies input costs).
FAST_SPELLED_OUT = ["-maxsat-strat=oll", "-maxsat-input-cost", "-maxsat-selectors", "-maxsat-min-budget=1000",
                    "-maxsat-level-gain=300", "-maxsat-exhaust=1000", "-K=0.3", "-maxsat-selector-rule=relaxed",
                    "-maxsat-level-spread=4", "-maxsat-strict-budget=long", "-maxsat-max2sat-plain", "-maxsat-pair-relax=xor",
                    "-maxsat-amo=90"]
FAST_TECHNIQUES_OFF = {0: "-maxsat-strat=pmres", 2: "-no-maxsat-selectors", 3: "-maxsat-min-budget=0",
                       4: "-maxsat-level-gain=0", 5: "-maxsat-exhaust=0", 6: "-K=0.8", 7: "-maxsat-selector-rule=always",
                       8: "-maxsat-level-spread=0", 9: "-maxsat-strict-budget=off", 10: "-no-maxsat-max2sat-plain",
                       11: "-maxsat-pair-relax=no", 12: "-maxsat-amo=-1"}
FAST_WITH_ONE_OFF = [["-maxsat-fast", off] for off in FAST_TECHNIQUES_OFF.values()]
# The solution-improving phase: linear search from the start (0) or after
# a few conflicts, on the relaxed costs of one-pmres and on oll's input
# costs; local search alone and with the rest.
IMPROVING_OPTIONS = [["-maxsat-linear=0"], ["-maxsat-linear=4"], ["-maxsat-local-search"],
                     ["-maxsat-linear=0", "-maxsat-local-search", "-maxsat-best-phase"],
                     ["-maxsat-fast", "-maxsat-linear=0"],
                     ["-maxsat-fast", "-maxsat-linear=4", "-maxsat-local-search", "-maxsat-best-phase"]]
CONFIGURATIONS = [["-maxsat-strat=" + s] for s in STRATEGIES] + FAST_OPTIONS + FAST_WITH_ONE_OFF + IMPROVING_OPTIONS


class EveryStrategy(tt.TessarTestCase):
    def check(self, instance, result):
        outcome = ms.check_run(result.lines, result.status, instance)
        self.assertIsNone(ms.optimum_mismatch(outcome, ms.brute_force_optimum(instance), "brute force"))

    def check_all(self, configurations, instances):
        """Every instance under every configuration, against brute force."""
        for configuration in configurations:
            for i, instance in enumerate(instances):
                text = instance.classic()
                path = tt.write_temp(self, "instance.wcnf", text)
                with self.subTest(configuration=configuration, i=i, instance=text):
                    self.check(instance, tt.run(["-mode=maxsat"] + configuration + [path], timeout=60))

    def test_random_instances(self):
        instances = list(small_instances(4242, 36))
        for configuration in CONFIGURATIONS:
            for i, instance in enumerate(instances):
                text = instance.classic()
                path = tt.write_temp(self, "instance.wcnf", text)
                args = ["-mode=maxsat"] + configuration
                # Small chunks make the chunked strategies chain several constraints.
                if i % 2:
                    args.append("-maxsat-tag=3")
                if i % 3 == 0:
                    args.append("-maxsat-disjcores=no")
                with self.subTest(configuration=configuration, i=i, instance=text):
                    self.check(instance, tt.run(args + [path]))

    def test_many_soft_clauses_per_variable(self):
        # Optima of several units: cores reach relaxation outputs again and
        # again (deep totalizers, long chains).
        rng = random.Random(5)
        instances = []
        for _ in range(60):
            n = rng.randint(6, 14)
            instances.append(ms.random_instance(rng, n, rng.randint(0, n), rng.randint(4 * n, 8 * n),
                                                max_weight=rng.choice([1, 3, 10])))
        self.check_all(CONFIGURATIONS, instances)

    def test_unweighted_max2sat(self):
        # The shape of -maxsat-max2sat-plain: max-cuts of random graphs (two
        # clauses per edge) and random binary clauses, all soft and of one
        # weight; cores overlap, and merged totalizers view merged ones.
        rng = random.Random(23)
        instances = []
        for i in range(24):
            n = rng.randint(5, 13)
            if i % 2:
                edges = rng.sample([(u, v) for u in range(1, n + 1) for v in range(u + 1, n + 1)], 2 * n)
                soft = [c for u, v in edges for c in ([u, v], [-u, -v])]
            else:
                soft = [[rng.choice([-1, 1]) * v for v in rng.sample(range(1, n + 1), 2)] for _ in range(4 * n)]
            instance = ms.random_instance(rng, n, 0, 0)
            instance.soft = [(3 if i % 3 == 0 else 1, c) for c in soft]
            instances.append(instance)
        configurations = [["-maxsat-fast"], ["-maxsat-fast", "-maxsat-max2sat-plain"], ["-maxsat-max2sat-plain"],
                          ["-maxsat-strat=oll", "-maxsat-merge"], ["-maxsat-fast", "-maxsat-merge"],
                          ["-maxsat-fast", "-maxsat-merge", "-maxsat-max2sat-plain"],
                          ["-maxsat-fast", "-maxsat-merge", "-maxsat-native-outputs", "-maxsat-exhaust=5"],
                          ["-maxsat-fast", "-maxsat-pair-relax=clash"], ["-maxsat-pair-relax=xor"],
                          ["-maxsat-fast", "-maxsat-pair-relax=no"], ["-maxsat-pair-relax=xor", "-maxsat-local-search"],
                          ["-maxsat-fast", "-maxsat-merge", "-no-maxsat-max2sat-plain"]]
        self.check_all(configurations, instances)

    def test_exclusive_soft_clauses(self):
        # The shape of -maxsat-amo: weighted vertex covers of random graphs
        # (cliques of pairwise exclusive unit soft clauses, whose weights
        # split between overlapping groups), the same with longer soft
        # clauses and hard clauses beside them, and soft clauses of two
        # literals that hard implications make exclusive.
        rng = random.Random(31)
        instances = []
        for i in range(30):
            n = rng.randint(5, 12)
            density = rng.choice([0.3, 0.6, 0.9])
            edges = [[u, v] for u in range(1, n + 1) for v in range(u + 1, n + 1) if rng.random() < density]
            instance = ms.random_instance(rng, n, 0, 0)
            instance.hard = list(edges)
            instance.soft = [(rng.choice([1, 1, 2, 5, 9]), [-v]) for v in range(1, n + 1)]
            if i % 3 == 1:
                instance.hard += [[rng.choice([-1, 1]) * v for v in rng.sample(range(1, n + 1), 3)] for _ in range(n)]
                instance.soft += [(rng.randint(1, 4), [v, -u]) for u, v in rng.sample(edges, min(3, len(edges)))]
            elif i % 3 == 2:
                instance.hard = [[-u, v] for u, v in edges[: n]]
                instance.soft = [(rng.randint(1, 6), [v, w]) for v, w in edges[n : 3 * n]] + instance.soft[: n // 2]
            instances.append(instance)
        configurations = [["-maxsat-amo=0"], ["-maxsat-fast", "-maxsat-amo=0"], ["-maxsat-amo=0", "-maxsat-strat=pmres"],
                          ["-maxsat-amo=0", "-maxsat-disjcores=no", "-maxsat-tag=2"],
                          ["-maxsat-fast", "-maxsat-amo=0", "-maxsat-pair-relax=clash"],
                          ["-maxsat-fast", "-maxsat-amo=0", "-maxsat-wce", "-maxsat-merge"],
                          ["-maxsat-amo=0", "-maxsat-local-search"], ["-maxsat-fast", "-maxsat-amo=0", "-maxsat-linear=0"]]
        self.check_all(configurations, instances)

    def test_edge_case_instances(self):
        # The hand-written instances of the output tests, under every strategy.
        for name, text, lines, status in test_maxsat_output.ExactOutput.CASES:
            path = tt.write_temp(self, "case.wcnf", text)
            instance = ms.parse_wcnf(text)
            evaluation = text.startswith(("h", "c comment", "5"))
            for configuration in CONFIGURATIONS:
                with self.subTest(configuration=configuration, case=name):
                    result = tt.run(["-mode=maxsat"] + configuration + [path])
                    self.assertEqual(result.status, status, msg=repr(result))
                    if status == 10:
                        outcome = ms.check_run(result.lines, result.status, instance, evaluation)
                        self.assertEqual(outcome.value, ms.brute_force_optimum(instance))

    def test_local_search_reports_model_costs(self):
        # Local search prices the model it improved, after satisfying every
        # soft clause that a free flip satisfies: each "c ub" is then the
        # cost of a model, not only a bound on it as relaxation variables
        # set without need would make it.
        instances = [i for i in small_instances(77, 40) if len(i.soft) > 2]
        for instance in instances:
            text = instance.classic()
            path = tt.write_temp(self, "instance.wcnf", text)
            costs = ms.model_costs(instance)
            for configuration in [c for c in IMPROVING_OPTIONS if "-maxsat-local-search" in c]:
                with self.subTest(configuration=configuration, instance=text):
                    result = tt.run(["-mode=maxsat"] + configuration + [path])
                    self.check(instance, result)
                    ubs = [int(l[5:]) for l in result.lines if l.startswith("c ub ")]
                    self.assertEqual([u for u in ubs if u not in costs], [])


def search_trace(result):
    """The output lines and the search figures of -stats, without timings."""
    trace = [l for l in result.lines if not l.startswith("c stats")]
    for line in result.lines:
        if line.startswith("c stats summary search "):
            trace += [f for f in line.split() if f.startswith(("conflicts=", "decisions=", "propagations="))]
        elif line.startswith("c stats summary maxsat "):
            trace.append(line)
    return trace


class ExplicitOptionsUnderTheSwitch(tt.TessarTestCase):
    """An option given beside -maxsat-fast wins over the switch's value for
    it, and leaves the switch's other values as they are: the run is the
    same as the spelled-out configuration with that one value changed."""

    def test_each_technique_switched_off(self):
        rng = random.Random(99)
        instances = [ms.random_instance(rng, 40, 30, 160, max_weight=w) for w in (1, 1, 5, 30)]
        # Unit soft clauses only: the selector rule of the switch turns the
        # selectors off.
        instances.append(ms.random_instance(rng, 40, 40, 60, max_weight=5, max_len=1))
        # A satisfiable 3-SAT hard part near the threshold under unit soft
        # clauses: enough conflicts for restarts, and budgets that are not
        # strict, so that the restart factor counts.
        hidden = [rng.random() < 0.5 for _ in range(50)]
        planted = [c for c in tt.random_cnf(rng, 50, 400) if any((l > 0) == hidden[abs(l) - 1] for l in c)]
        instances.append(ms.Instance(50, planted[:210], [(1, [v]) for v in range(1, 51)]))
        # Unweighted MAX-2-SAT: the shape that -maxsat-max2sat-plain settles.
        max2sat = ms.random_instance(rng, 40, 0, 0)
        max2sat.soft = [(1, [rng.choice([-1, 1]) * v for v in rng.sample(range(1, 41), 2)]) for _ in range(200)]
        instances.append(max2sat)
        paths = [tt.write_temp(self, "instance%d.wcnf" % i, inst.classic()) for i, inst in enumerate(instances)]
        fast = [search_trace(tt.run(["-stats", "-maxsat-fast", p])) for p in paths]
        for k, off in FAST_TECHNIQUES_OFF.items():
            spelled = FAST_SPELLED_OUT[:k] + [off] + FAST_SPELLED_OUT[k + 1:]
            with self.subTest(off=off):
                switched = [search_trace(tt.run(["-stats", "-maxsat-fast", off, p])) for p in paths]
                # The changed value takes effect ...
                self.assertNotEqual(switched, fast)
                # ... and nothing else changes, whichever order the flags come in.
                # (On the MAX-2-SAT instance, the last, the spelled-out values
                # are given ones, which the shape rule leaves alone.)
                # The switch looks for exclusive groups only where every soft
                # clause is a unit.
                for i, (p, trace) in enumerate(zip(paths, switched)):
                    units = all(len(c) == 1 for _, c in instances[i].soft)
                    given = [a if units or a != "-maxsat-amo=90" else "-maxsat-amo=-1" for a in spelled]
                    if i < len(paths) - 1:
                        self.assertEqual(search_trace(tt.run(["-stats"] + given + [p])), trace)
                    self.assertEqual(search_trace(tt.run(["-stats", off, "-maxsat-fast", p])), trace)

    def test_core_shrinking_settings(self):
        # At their defaults the trimming and minimisation-share options leave
        # the switch's search as it is; other values change it.
        rng = random.Random(17)
        instances = [ms.random_instance(rng, 40, 30, 160, max_weight=1) for _ in range(3)]
        paths = [tt.write_temp(self, "instance%d.wcnf" % i, inst.classic()) for i, inst in enumerate(instances)]
        fast = [search_trace(tt.run(["-stats", "-maxsat-fast", p])) for p in paths]
        defaults = [search_trace(tt.run(["-stats", "-maxsat-fast", "-maxsat-trim", "-maxsat-min-share=100", p]))
                    for p in paths]
        self.assertEqual(defaults, fast)
        for changed in (["-no-maxsat-trim"], ["-maxsat-min-share=0"]):
            with self.subTest(changed=changed):
                traces = [search_trace(tt.run(["-stats", "-maxsat-fast"] + changed + [p])) for p in paths]
                self.assertNotEqual(traces, fast)


class SelectorRule(tt.TessarTestCase):
    """-maxsat-selector-rule decides from the soft clauses as read whether
    the selectors apply: the run is then the one with selectors, otherwise
    the one without, search figures included."""

    def test_rule_follows_the_soft_clauses(self):
        rng = random.Random(17)
        shapes = {"units, one weight": (1, 1), "units, weighted": (1, 20),
                  "clauses, one weight": (3, 1), "clauses, weighted": (3, 20)}
        # For each shape, whether the rule applies the selectors.
        cases = [("relaxed", "units, one weight", False), ("relaxed", "units, weighted", False),
                 ("relaxed", "clauses, one weight", True), ("relaxed", "clauses, weighted", True),
                 ("equal", "units, one weight", True), ("equal", "units, weighted", False),
                 ("equal", "clauses, one weight", True), ("equal", "clauses, weighted", False)]
        paths = {}
        for name, (length, weight) in shapes.items():
            if length == 1:
                # Units on distinct variables, so that no two merge into one
                # soft literal of a summed weight.
                instance = ms.random_instance(rng, 40, 60, 0)
                instance.soft = [(rng.randint(1, weight), [rng.choice([v, -v])]) for v in rng.sample(range(1, 41), 30)]
            else:
                # Every clause soft, of two or three literals: cores over
                # the relaxation variables.
                instance = ms.random_instance(rng, 30, 0, 180, max_weight=weight)
                instance.soft = [(w, c) for w, c in instance.soft if len(c) > 1] + [(weight, [1, 2, 3])]
            paths[name] = tt.write_temp(self, name.replace(" ", "").replace(",", "-") + ".wcnf", instance.classic())
        for rule, shape, applies in cases:
            with self.subTest(rule=rule, shape=shape):
                p = paths[shape]
                ruled = search_trace(tt.run(["-stats", "-maxsat-fast", "-maxsat-selector-rule=" + rule, p]))
                with_selectors = search_trace(tt.run(["-stats", "-maxsat-fast", "-maxsat-selector-rule=always", p]))
                without = search_trace(tt.run(["-stats", "-maxsat-fast", "-no-maxsat-selectors", p]))
                self.assertNotEqual(with_selectors, without)
                self.assertEqual(ruled, with_selectors if applies else without)


if __name__ == "__main__":
    unittest.main()
