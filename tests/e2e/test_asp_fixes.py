"""Mode asp: the smallest programs that show each mended fault, with the
answer sets they must have (all of them, with -n=0)."""

import unittest

import asp_programs
from asp_programs import ProgramBuilder
from tessar_test import TessarTestCase


def names(*answer_sets):
    return sorted(sorted(a) for a in answer_sets)


class AspMendedFaultsTest(TessarTestCase):
    def assertAnswerSets(self, text, expected, n=0):
        run = asp_programs.solve(text, n=n)
        got = sorted(sorted(a) for a in run.answers)
        self.assertEqual(got, expected, msg=repr(run.run))
        if expected:
            self.assertEqual(run.status, 10, msg=repr(run.run))
        else:
            self.assertEqual(run.status, 20, msg=repr(run.run))
            self.assertTrue(run.unsatisfiable)
        self.assertEqual(run.run.stderr, "")
        return run

    def program(self, build, atom_names):
        b = ProgramBuilder()
        for atom, name in atom_names.items():
            b.name(atom, name)
        build(b)
        return b.text()

    def test_rule_with_its_head_negated_in_the_body(self):
        # a :- not a.  a.
        text = self.program(lambda b: (b.basic(2, negative=[2]), b.basic(2)), {2: "a"})
        self.assertAnswerSets(text, names({"a"}))
        # a.  a :- not a.
        text = self.program(lambda b: (b.basic(2), b.basic(2, negative=[2])), {2: "a"})
        self.assertAnswerSets(text, names({"a"}))
        # a :- not a.  alone has no answer set.
        text = self.program(lambda b: b.basic(2, negative=[2]), {2: "a"})
        self.assertAnswerSets(text, [])
        # a :- not a, b.  a :- c.  {b; c}.  b needs a, which needs c.
        text = self.program(lambda b: (b.basic(2, positive=[3], negative=[2]), b.basic(2, positive=[4]),
                                       b.choice([3, 4])), {2: "a", 3: "b", 4: "c"})
        self.assertAnswerSets(text, names(set(), {"a", "c"}, {"a", "b", "c"}))

    def test_cardinality_limit_as_a_weight_rule_with_a_constraint_on_its_head(self):
        # {p1; p2; p3; p4}.  x :- 3 {p1, p2, p3, p4}.  :- x.
        def build(b):
            b.choice([2, 3, 4, 5])
            b.count(6, 3, positive=[2, 3, 4, 5])
            b.constraint(positive=[6])
        run = self.assertAnswerSets(self.program(build, {2: "p1", 3: "p2", 4: "p3", 5: "p4", 6: "x"}),
                                    sorted(sorted(s) for s in _subsets(["p1", "p2", "p3", "p4"], 2)))
        for answer in run.answers:
            self.assertLessEqual(len(answer), 2)

    def test_weight_limit_written_by_the_grounder(self):
        if not asp_programs.HAVE_REFERENCE:
            self.skipTest("gringo and clasp are needed")
        text = asp_programs.ground("item(1..5). w(1,3). w(2,4). w(3,2). w(4,5). w(5,1).\n"
                                   "{ take(I) : item(I) }.\n"
                                   ":- #sum { W,I : take(I), w(I,W) } > 7.\n")
        run = asp_programs.solve(text, n=0)
        weights = {1: 3, 2: 4, 3: 2, 4: 5, 5: 1}
        taken = [sum(weights[int(a[5:-1])] for a in answer if a.startswith("take(")) for answer in run.answers]
        self.assertTrue(all(t <= 7 for t in taken), msg=taken)
        self.assertEqual(sorted(map(sorted, run.answers)), sorted(map(sorted, asp_programs.clasp_answer_sets(text))))

    def test_variables_of_weighted_constraints_survive_elimination(self):
        # {a; b; c}.  x :- 2 {a, b, c}.  :- not x.   With -n=1 no atom is
        # frozen for its name: a, b and c occur in the constraint only.
        def build(b):
            b.choice([2, 3, 4])
            b.count(5, 2, positive=[2, 3, 4])
            b.constraint(negative=[5])
        run = asp_programs.solve(self.program(build, {2: "a", 3: "b", 4: "c", 5: "x"}), n=1)
        self.assertEqual(run.status, 10)
        self.assertEqual(len(run.answers), 1)
        self.assertIn("x", run.answers[0])
        self.assertGreaterEqual(len(run.answers[0] & {"a", "b", "c"}), 2)

    def test_source_of_a_loop_survives_elimination(self):
        # a :- b.  b :- a.  a :- c.  {c}.  :- not a.   With -n=1, c must hold.
        def build(b):
            b.basic(2, positive=[3])
            b.basic(3, positive=[2])
            b.basic(2, positive=[4])
            b.choice([4])
            b.constraint(negative=[2])
        self.assertAnswerSets(self.program(build, {2: "a", 3: "b", 4: "c"}), names({"a", "b", "c"}), n=1)

    def test_fact_whose_other_rule_is_retired_in_the_closing_pass(self):
        # :- not d.  d :- not f.  b :- c.  b.
        def build(b):
            b.constraint(negative=[4])
            b.basic(4, negative=[6])
            b.basic(2, positive=[3])
            b.basic(2)
        self.assertAnswerSets(self.program(build, {2: "b", 3: "c", 4: "d", 6: "f"}), names({"b", "d"}))

    def test_atom_made_true_by_the_closing_pass_needs_its_body(self):
        # w :- v.  v :- a.  {a}.  :- not w.
        def build(b):
            b.basic(2, positive=[3])
            b.basic(3, positive=[4])
            b.choice([4])
            b.constraint(negative=[2])
        self.assertAnswerSets(self.program(build, {2: "w", 3: "v", 4: "a"}), names({"w", "v", "a"}))

    def test_atom_made_false_by_the_closing_pass_keeps_its_rule(self):
        # :- not f, e.  e :- not g.   (f and g have no rules)
        def build(b):
            b.constraint(positive=[5], negative=[6])
            b.basic(5, negative=[8])
        self.assertAnswerSets(self.program(build, {5: "e", 6: "f", 8: "g"}), [])

    def test_weight_rule_with_its_head_in_its_positive_body(self):
        # {q; r}.  p :- 2 {p, q, r}.   p cannot support itself.
        def build(b):
            b.choice([3, 4])
            b.weight(2, 2, positive=[2, 3, 4], weights=[1, 1, 1])
        self.assertAnswerSets(self.program(build, {2: "p", 3: "q", 4: "r"}),
                              names(set(), {"q"}, {"r"}, {"p", "q", "r"}))

    def test_only_unfounded_atoms_join_an_unfounded_set(self):
        # x :- y, z.  y :- x.  y :- a.  z :- x.  z :- b.  x :- c.  {a; b; c}.
        def build(b):
            b.basic(2, positive=[3, 4])
            b.basic(3, positive=[2])
            b.basic(3, positive=[5])
            b.basic(4, positive=[2])
            b.basic(4, positive=[6])
            b.basic(2, positive=[7])
            b.choice([5, 6, 7])
        text = self.program(build, {2: "x", 3: "y", 4: "z", 5: "a", 6: "b", 7: "c"})
        expected = []
        for a in (0, 1):
            for b_ in (0, 1):
                for c in (0, 1):
                    atoms = set()
                    if a:
                        atoms |= {"a", "y"}
                    if b_:
                        atoms |= {"b", "z"}
                    if c:
                        atoms |= {"c", "x", "y", "z"}
                    if "y" in atoms and "z" in atoms:
                        atoms.add("x")
                    if "x" in atoms:
                        atoms |= {"y", "z"}
                    expected.append(sorted(atoms))
        self.assertAnswerSets(text, sorted(expected))


def _subsets(items, most):
    out = [[]]
    for item in items:
        out += [s + [item] for s in out if len(s) < most]
    return out


if __name__ == "__main__":
    unittest.main()
