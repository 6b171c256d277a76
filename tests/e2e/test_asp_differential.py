"""Mode asp against clasp (a black box): with -n=0 the answer sets, each a
set of atom names, must be exactly clasp's, each printed once; a program
without answer sets must print "UNSATISFIABLE". Programs are random ground
programs written directly in the numeric format, and small encodings
grounded by gringo on random instances from fixed seeds."""

import random
import unittest

import asp_programs
from tessar_test import TessarTestCase

# Small encodings written for these tests; the last three have positive
# loops through aggregates (recursive #count and #sum).
ENCODINGS = {
    "coloring": """
col(1..k).
1 { color(X,C) : col(C) } 1 :- node(X).
:- edge(X,Y), color(X,C), color(Y,C).
""",
    "independent_set": """
{ in(X) } :- node(X).
:- edge(X,Y), in(X), in(Y).
:- #count { X : in(X) } < k.
""",
    "knapsack": """
{ take(I) : item(I) }.
:- #sum { W,I : take(I), weight(I,W) } > capacity.
:- #sum { V,I : take(I), value(I,V) } < goal.
""",
    "reachability": """
{ use(X,Y) } :- edge(X,Y).
reach(1).
reach(Y) :- reach(X), use(X,Y).
:- node(X), not reach(X).
:- #count { X,Y : use(X,Y) } > k.
""",
    "hamiltonian": """
1 { cycle(X,Y) : edge(X,Y) } 1 :- node(X).
1 { cycle(X,Y) : edge(X,Y) } 1 :- node(Y).
reached(Y) :- cycle(1,Y).
reached(Y) :- cycle(X,Y), reached(X).
:- node(Y), not reached(Y).
""",
    "loops_and_negation": """
{ seed(X) } :- node(X).
p(X) :- seed(X).
p(Y) :- p(X), edge(X,Y), not q(Y).
q(Y) :- q(X), edge(X,Y), not p(Y).
q(X) :- node(X), not seed(X), not p(X), X > 2.
good(X) :- node(X), 2 { p(Y) : edge(X,Y) }.
:- node(X), X <= 2, not good(X), not q(X).
""",
    "weighted_paths": """
{ open(X,Y) } :- edge(X,Y).
at(1).
at(Y) :- at(X), open(X,Y).
cost(C) :- C = #sum { W,X,Y : open(X,Y), weight(X,Y,W) }.
:- cost(C), C > budget.
:- node(X), X > n - 2, not at(X).
""",
    "recursive_count": """
{ seed(X) } :- node(X), X <= 2.
reach(X) :- seed(X).
reach(Y) :- node(Y), 2 #count { X : reach(X), edge(X,Y) }.
""",
    "recursive_sum": """
{ seed(X) } :- node(X), X <= 2.
{ open(X,Y) } :- edge(X,Y), X < Y.
on(X) :- seed(X).
on(Y) :- node(Y), #sum { W,X : on(X), edge(X,Y), weight(X,Y,W); 1,Y : open(Y,Z) } >= 3.
:- #count { X : on(X) } < 2.
""",
    "shared_aggregate_heads": """
{ p(X) } :- node(X).
good(X) :- node(X), 2 #count { Y : p(Y), edge(X,Y) }.
good(X) :- p(X), not bad(X).
good(X) :- edge(X,Y), good(Y), #sum { W,Y : weight(X,Y,W), p(Y) } >= 2.
bad(X) :- node(X), not good(X), X > 1.
""",
}


def graph_facts(rng, nodes, edges, directed=True):
    possible = nodes * (nodes - 1) // (1 if directed else 2)
    edges = min(edges, possible)
    pairs = set()
    while len(pairs) < edges:
        x, y = rng.randint(1, nodes), rng.randint(1, nodes)
        if x != y and (directed or (y, x) not in pairs):
            pairs.add((x, y))
    facts = ["node(1..%d)." % nodes]
    facts += ["edge(%d,%d)." % p for p in sorted(pairs)]
    return facts, sorted(pairs)


def instance(name, rng):
    if name == "coloring":
        facts, _ = graph_facts(rng, rng.randint(3, 6), rng.randint(3, 9), directed=False)
        return "\n".join(facts + ["#const k=%d." % rng.randint(2, 3)])
    if name == "independent_set":
        facts, _ = graph_facts(rng, rng.randint(4, 9), rng.randint(3, 12), directed=False)
        return "\n".join(facts + ["#const k=%d." % rng.randint(1, 4)])
    if name == "knapsack":
        items = rng.randint(3, 8)
        facts = ["item(1..%d)." % items]
        facts += ["weight(%d,%d). value(%d,%d)." % (i, rng.randint(1, 9), i, rng.randint(1, 9))
                  for i in range(1, items + 1)]
        facts += ["#const capacity=%d." % rng.randint(5, 20), "#const goal=%d." % rng.randint(5, 25)]
        return "\n".join(facts)
    if name == "reachability":
        facts, _ = graph_facts(rng, rng.randint(3, 5), rng.randint(3, 8))
        return "\n".join(facts + ["#const k=%d." % rng.randint(2, 6)])
    if name == "hamiltonian":
        nodes = rng.randint(3, 6)
        facts, _ = graph_facts(rng, nodes, rng.randint(nodes, min(nodes * (nodes - 1), 3 * nodes)))
        return "\n".join(facts)
    if name == "loops_and_negation":
        facts, _ = graph_facts(rng, rng.randint(3, 6), rng.randint(3, 10))
        return "\n".join(facts)
    if name in ("recursive_count", "recursive_sum", "shared_aggregate_heads"):
        facts, pairs = graph_facts(rng, rng.randint(3, 6), rng.randint(3, 10))
        facts += ["weight(%d,%d,%d)." % (x, y, rng.randint(0, 3)) for x, y in pairs]
        return "\n".join(facts)
    if name == "weighted_paths":
        nodes = rng.randint(3, 5)
        facts, pairs = graph_facts(rng, nodes, rng.randint(3, 8))
        facts += ["weight(%d,%d,%d)." % (x, y, rng.randint(1, 5)) for x, y in pairs]
        facts += ["#const budget=%d." % rng.randint(3, 12), "#const n=%d." % nodes]
        return "\n".join(facts)
    raise KeyError(name)


@unittest.skipUnless(asp_programs.HAVE_REFERENCE, "gringo and clasp are needed")
class AspDifferentialTest(TessarTestCase):
    def compare(self, text, label, n_one=True):
        expected = asp_programs.clasp_answer_sets(text)
        run = asp_programs.solve(text, n=0)
        context = "%s\n%s\n%r" % (label, text if len(text) < 4000 else text[:4000], run.run)
        self.assertEqual(run.run.stderr, "", msg=context)
        self.assertEqual(len(run.answers), len(set(run.answers)), msg="an answer set printed twice: " + context)
        self.assertEqual(set(run.answers), set(expected), msg=context)
        self.assertEqual(run.numbers, list(range(1, len(run.answers) + 1)), msg=context)
        if expected:
            self.assertEqual(run.status, 10, msg=context)
            self.assertFalse(run.unsatisfiable, msg=context)
        else:
            self.assertEqual(run.status, 20, msg=context)
            self.assertTrue(run.unsatisfiable, msg=context)
        if n_one:
            first = asp_programs.solve(text, n=1)
            if expected:
                self.assertEqual(first.status, 10, msg=context)
                self.assertEqual(len(first.answers), 1, msg=context)
                self.assertIn(first.answers[0], set(expected), msg=context)
            else:
                self.assertEqual(first.status, 20, msg=context)
        return len(expected)

    def compare_random(self, generate, sizes, label):
        """One program of each size, from the seeds 0, 1, ...; the generator
        makes both programs with answer sets and programs without."""
        found = 0
        for seed, atoms in enumerate(sizes):
            text = generate(random.Random(seed), atoms=atoms)
            found += self.compare(text, "%s, seed %d" % (label, seed), n_one=seed % 4 == 0) > 0
        self.assertGreater(found, len(sizes) // 5)
        self.assertLess(found, len(sizes) - len(sizes) // 5)

    def test_random_ground_programs(self):
        sizes = [5] * 60 + [8] * 80 + [12] * 60 + [16] * 20
        self.compare_random(asp_programs.random_program, sizes, "random program")

    def test_random_programs_with_loops_through_weight_rules(self):
        # Weight rules on loops and sharing heads, atom 1 heads, choices.
        sizes = [4] * 60 + [6] * 80 + [8] * 80 + [11] * 60 + [14] * 20
        self.compare_random(asp_programs.random_ground_program, sizes, "random program with loops")

    def test_grounded_encodings(self):
        for name, encoding in sorted(ENCODINGS.items()):
            rng = random.Random("tessar-" + name)
            with_answers = 0
            for k in range(14):
                facts = instance(name, rng)
                text = asp_programs.ground(encoding, facts)
                with_answers += self.compare(text, "%s instance %d:\n%s" % (name, k, facts), n_one=k % 3 == 0) > 0
            self.assertGreater(with_answers, 0, msg=name)


if __name__ == "__main__":
    unittest.main()
